// The caption's buttons: presses, moves and releases, the capture (also taken
// away by another window), what a release sends, the window commands (close on
// a frame that destroys itself, restore of a maximised frame), a move or size
// loop in which the frame destroys itself, the icon area's system menu and the
// context menu.
#include "CaptionTestFrame.h"

using namespace captiontest;
using winharness::Pixels;

namespace {

const UINT kPlayerMessages[] = {WM_PLAYER_BACKWARD, WM_PLAYER_PLAY, WM_PLAYER_PAUSE, WM_PLAYER_STOP,
                                WM_PLAYER_FORWARD};

LPARAM Lp(CPoint p) { return MAKELPARAM((WORD)(short)p.x, (WORD)(short)p.y); }

void PressAt(TestFrame& frame, const CCaptionButton& button)
{
    frame.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, Lp(frame.CenterScreen(button)));
}

size_t PlayerMessages(const TestFrame& frame)
{
    size_t n = 0;
    for (UINT m : kPlayerMessages)
        n += frame.Count(m);
    return n;
}

std::vector<const CCaptionButton*> Pressed(const CTopCaption& c)
{
    std::vector<const CCaptionButton*> pressed;
    for (const CCaptionButton* b : {&c.m_btnBackward, &c.m_btnPlay, &c.m_btnPause, &c.m_btnStop, &c.m_btnForward,
                                    &c.m_btnMinimize, &c.m_btnMaximize, &c.m_btnRestore, &c.m_btnClose})
        if (b->m_bPressed)
            pressed.push_back(b);
    return pressed;
}

TEST(CaptionButtons, PressPlayMoveToStopReleaseSendsOnlyStop)
{
    TestFrame frame;
    ShowActive(frame);
    CTopCaption& c = frame.m_caption;
    PressAt(frame, c.m_btnPlay);
    EXPECT_EQ(::GetCapture(), frame.m_hWnd);
    EXPECT_EQ(Pressed(c), std::vector<const CCaptionButton*>{&c.m_btnPlay});
    EXPECT_EQ(frame.Count(WM_NCLBUTTONDOWN), 0u); // no default handling: no move

    frame.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(frame.CenterClient(c.m_btnStop)));
    EXPECT_EQ(Pressed(c), std::vector<const CCaptionButton*>{&c.m_btnStop});
    EXPECT_EQ(frame.Count(WM_MOUSEMOVE), 1u); // moves reach the frame

    frame.m_log.clear();
    frame.SendMessage(WM_LBUTTONUP, 0, Lp(frame.CenterClient(c.m_btnStop)));
    EXPECT_EQ(frame.Count(WM_PLAYER_STOP), 1u);
    EXPECT_EQ(PlayerMessages(frame), 1u);
    EXPECT_EQ(frame.Count(WM_SYSCOMMAND), 0u);
    EXPECT_EQ(frame.Count(WM_LBUTTONUP), 0u);
    EXPECT_NE(::GetCapture(), frame.m_hWnd);
    EXPECT_TRUE(Pressed(c).empty());
}

TEST(CaptionButtons, EachButtonSendsItsMessage)
{
    TestFrame frame;
    ShowActive(frame);
    CTopCaption& c = frame.m_caption;
    const struct
    {
        const CCaptionButton* button;
        UINT message;
    } cases[] = {{&c.m_btnBackward, WM_PLAYER_BACKWARD}, {&c.m_btnPlay, WM_PLAYER_PLAY},
                 {&c.m_btnPause, WM_PLAYER_PAUSE},       {&c.m_btnStop, WM_PLAYER_STOP},
                 {&c.m_btnForward, WM_PLAYER_FORWARD}};
    for (const auto& k : cases) {
        frame.m_log.clear();
        PressAt(frame, *k.button);
        frame.SendMessage(WM_LBUTTONUP, 0, Lp(frame.CenterClient(*k.button)));
        EXPECT_EQ(frame.Count(k.message), 1u) << std::hex << k.message;
        EXPECT_EQ(PlayerMessages(frame), 1u);
    }
}

TEST(CaptionButtons, AReleaseOffEveryButtonSendsNothing)
{
    TestFrame frame;
    ShowActive(frame);
    CTopCaption& c = frame.m_caption;
    PressAt(frame, c.m_btnPlay);
    frame.m_log.clear();
    frame.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(PlayerMessages(frame), 0u);
    EXPECT_EQ(frame.Count(WM_SYSCOMMAND), 0u);
    EXPECT_EQ(frame.Count(WM_LBUTTONUP), 1u); // the frame's own handling
    EXPECT_TRUE(Pressed(c).empty());
    EXPECT_NE(::GetCapture(), frame.m_hWnd);
}

TEST(CaptionButtons, AQuickDoublePressOnAButtonIsTwoPressesAndNoMaximise)
{
    TestFrame frame;
    ShowActive(frame);
    CTopCaption& c = frame.m_caption;
    frame.m_log.clear();
    PressAt(frame, c.m_btnForward);
    frame.SendMessage(WM_LBUTTONUP, 0, Lp(frame.CenterClient(c.m_btnForward)));
    frame.SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, Lp(frame.CenterScreen(c.m_btnForward)));
    EXPECT_EQ(::GetCapture(), frame.m_hWnd);
    frame.SendMessage(WM_LBUTTONUP, 0, Lp(frame.CenterClient(c.m_btnForward)));
    EXPECT_EQ(frame.Count(WM_PLAYER_FORWARD), 2u);
    EXPECT_EQ(frame.Count(WM_NCLBUTTONDBLCLK), 0u);
    EXPECT_EQ(frame.Count(WM_SYSCOMMAND), 0u);
    EXPECT_FALSE(frame.IsZoomed());
}

TEST(CaptionButtons, ADoublePressOnTheTitleReachesTheFrame)
{
    TestFrame frame;
    ShowActive(frame);
    CRect window;
    frame.GetWindowRect(&window);
    const CRect cap = frame.Caption();
    const CPoint p(window.left + cap.left + cap.Width() / 3, window.top + cap.top + cap.Height() / 2);
    frame.m_log.clear();
    frame.SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, Lp(p));
    EXPECT_EQ(frame.Count(WM_NCLBUTTONDBLCLK), 1u);
    EXPECT_EQ(PlayerMessages(frame), 0u);
    EXPECT_NE(::GetCapture(), frame.m_hWnd);
}

TEST(CaptionButtons, APressOnTheTitleTakesNoCapture)
{
    TestFrame frame;
    ShowActive(frame);
    CRect window;
    frame.GetWindowRect(&window);
    const CRect cap = frame.Caption();
    const CPoint p(window.left + cap.left + cap.Width() / 3, window.top + cap.top + cap.Height() / 2);
    // The move loop ends at the release already waiting.
    ::PostMessageA(frame.m_hWnd, WM_LBUTTONUP, 0, 0);
    frame.m_log.clear();
    frame.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, Lp(p));
    EXPECT_EQ(frame.Count(WM_NCLBUTTONDOWN), 1u);
    EXPECT_NE(::GetCapture(), frame.m_hWnd);
    EXPECT_TRUE(Pressed(frame.m_caption).empty());
    winharness::PumpPending();
    EXPECT_EQ(PlayerMessages(frame), 0u);
}

TEST(CaptionButtons, APressedButtonIsDrawnOnePixelRightAndDown)
{
    TestFrame frame;
    ShowActive(frame);
    CTopCaption& c = frame.m_caption;
    const Pixels up = winharness::CaptureWindow(frame.m_hWnd);
    const CRect at = c.m_btnPlay.m_rect; // caption coordinates
    PressAt(frame, c.m_btnPlay);
    const Pixels down = winharness::CaptureWindow(frame.m_hWnd);
    EXPECT_EQ(CRect(c.m_btnPlay.m_rect), CRect(at.left + 1, at.top + 1, at.right + 1, at.bottom + 1));
    const CPoint origin = frame.Caption().TopLeft();
    // The inner picture area, its edge pixels left out.
    int differing = 0;
    for (int y = at.top + 2; y < at.bottom - 3; ++y)
        for (int x = at.left + 2; x < at.right - 3; ++x)
            if (!winharness::PixelNear(down, origin.x + x + 1, origin.y + y + 1, up.At(origin.x + x, origin.y + y)))
                ++differing;
    EXPECT_EQ(differing, 0);
    // And it is the picture (mostly amber), not the face.
    int picture = 0, inner = 0;
    for (int y = at.top + 1; y < at.bottom - 2; ++y)
        for (int x = at.left + 1; x < at.right - 2; ++x, ++inner)
            picture += !winharness::ColorNear(up.At(origin.x + x, origin.y + y), GetSysColor(COLOR_BTNFACE), 10);
    EXPECT_GT(picture, inner / 2);

    Pixels strip = down;
    strip.height = frame.Caption().bottom + 2;
    strip.bits.resize((size_t)strip.width * strip.height);
    winharness::SaveScreenshot(strip, "caption_play_pressed");
    frame.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
}

// What the caption shows right after an interaction, as the interaction's own
// paints left it (read back without a redraw): every drawn button is up but
// the one the case leaves pushed, which shows the sunken push-button frame and
// its picture one pixel right and down.
struct DrawCase
{
    const char* name;
    void (*act)(TestFrame& frame);
    CCaptionButton CTopCaption::*pushed; // null: every button up
};
void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.name; }

void MoveTo(TestFrame& frame, const CCaptionButton& button)
{
    frame.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(frame.CenterClient(button)));
}

void ReleaseAt(TestFrame& frame, const CCaptionButton& button)
{
    frame.SendMessage(WM_LBUTTONUP, 0, Lp(frame.CenterClient(button)));
}

const CPoint kClientPoint(20, 20); // off every button

const DrawCase kDrawCases[] = {
    {"PressPlay", [](TestFrame& f) { PressAt(f, f.m_caption.m_btnPlay); }, &CTopCaption::m_btnPlay},
    {"PressClose", [](TestFrame& f) { PressAt(f, f.m_caption.m_btnClose); }, &CTopCaption::m_btnClose},
    {"PressMaximize", [](TestFrame& f) { PressAt(f, f.m_caption.m_btnMaximize); }, &CTopCaption::m_btnMaximize},
    {"ReleaseOverPlay",
     [](TestFrame& f) {
         PressAt(f, f.m_caption.m_btnPlay);
         ReleaseAt(f, f.m_caption.m_btnPlay);
     },
     nullptr},
    {"ReleaseOverStopAfterMovingThere",
     [](TestFrame& f) {
         PressAt(f, f.m_caption.m_btnPlay);
         MoveTo(f, f.m_caption.m_btnStop);
         ReleaseAt(f, f.m_caption.m_btnStop);
     },
     nullptr},
    {"ReleaseOffTheButtons",
     [](TestFrame& f) {
         PressAt(f, f.m_caption.m_btnPlay);
         f.SendMessage(WM_LBUTTONUP, 0, Lp(kClientPoint));
     },
     nullptr},
    {"PressedMoveOverStop",
     [](TestFrame& f) {
         PressAt(f, f.m_caption.m_btnPlay);
         MoveTo(f, f.m_caption.m_btnStop);
     },
     &CTopCaption::m_btnStop},
    {"PressedMoveOffTheButtons",
     [](TestFrame& f) {
         PressAt(f, f.m_caption.m_btnPlay);
         f.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(kClientPoint));
     },
     nullptr},
    {"PressedMoveOffAndBackOverPlay",
     [](TestFrame& f) {
         PressAt(f, f.m_caption.m_btnPlay);
         f.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(kClientPoint));
         MoveTo(f, f.m_caption.m_btnPlay);
     },
     &CTopCaption::m_btnPlay},
    {"CaptureTakenAway",
     [](TestFrame& f) {
         PressAt(f, f.m_caption.m_btnPlay);
         HWND other = ::CreateWindowA("STATIC", "other", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
         ::SetCapture(other);
         ::ReleaseCapture();
         ::DestroyWindow(other);
     },
     nullptr},
    {"HoverOverPlayWithoutAPress",
     [](TestFrame& f) { f.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, Lp(f.CenterScreen(f.m_caption.m_btnPlay))); },
     nullptr},
    {"HoverOverTheClientAreaWithoutAPress", [](TestFrame& f) { f.SendMessage(WM_MOUSEMOVE, 0, Lp(kClientPoint)); },
     nullptr},
};

class CaptionDrawing : public ::testing::TestWithParam<DrawCase>
{
};

TEST_P(CaptionDrawing, ShowsEveryButtonAsTheInteractionLeftIt)
{
    TestFrame frame;
    ShowActive(frame);
    CTopCaption& c = frame.m_caption;
    const Pixels up = winharness::CaptureWindow(frame.m_hWnd);
    CCaptionButton* buttons[] = {&c.m_btnBackward, &c.m_btnPlay,     &c.m_btnPause,    &c.m_btnStop, &c.m_btnForward,
                                 &c.m_btnMinimize, &c.m_btnMaximize, &c.m_btnClose};
    std::vector<CRect> boxes; // where each button is drawn up, in window coordinates
    for (CCaptionButton* b : buttons) {
        ASSERT_TRUE(b->m_bDrawn);
        CRect box(b->m_rect);
        box.OffsetRect(frame.Caption().TopLeft());
        boxes.push_back(box);
    }

    GetParam().act(frame);
    const Pixels shown = winharness::ShownWindow(frame.m_hWnd);
    frame.SendMessage(WM_LBUTTONUP, 0, Lp(kClientPoint)); // no capture is left behind

    for (size_t i = 0; i < boxes.size(); ++i) {
        const CRect& box = boxes[i];
        // Every pixel of the box is compared: an empty box, or one outside the
        // picture, would leave nothing to judge.
        ASSERT_TRUE(box.Width() > 3 && box.Height() > 3 && box.left >= 0 && box.top >= 0 &&
                    box.right <= shown.width && box.bottom <= shown.height)
            << "button " << i << " drawn at (" << box.left << ", " << box.top << ")-(" << box.right << ", "
            << box.bottom << ") in a " << shown.width << " x " << shown.height << " picture";
        const int p = GetParam().pushed && buttons[i] == &(c.*GetParam().pushed) ? 1 : 0;
        const Pixels edge = winharness::PushButtonFrame(box.Size(), p != 0);
        // The picture fills the box but for its frame: one pixel at the top and
        // left and two at the bottom and right when up, moved by one when pushed.
        const CRect picture(box.left + 1 + p, box.top + 1 + p, box.right - 2 + p, box.bottom - 2 + p);
        int wrong = 0;
        CPoint first(-1, -1);
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const COLORREF expected = picture.PtInRect(CPoint(x, y)) ? up.At(x - p, y - p)
                                                                          : edge.At(x - box.left, y - box.top);
                if (!winharness::PixelNear(shown, x, y, expected)) {
                    if (!wrong++)
                        first = CPoint(x, y);
                }
            }
        EXPECT_EQ(wrong, 0) << "button " << i << (p ? " pushed" : " up") << ": " << wrong << " of "
                            << box.Width() * box.Height() << " pixels differ, the first at (" << first.x << ", "
                            << first.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Interactions, CaptionDrawing, ::testing::ValuesIn(kDrawCases),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(CaptionButtons, CloseOnAFrameThatDestroysItself)
{
    TestFrame* frame = new TestFrame;
    frame->m_bDeleteSelf = true;
    ShowActive(*frame);
    const HWND hWnd = frame->m_hWnd;
    const int destroyed = g_framesDestroyed;
    const CPoint close = frame->CenterClient(frame->m_caption.m_btnClose);
    frame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, Lp(frame->CenterScreen(frame->m_caption.m_btnClose)));
    // The frame's memory cannot be touched once it is deleted: any touch after the close crashes.
    ::SendMessageA(hWnd, WM_LBUTTONUP, 0, Lp(close));
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(g_framesDestroyed, destroyed + 1);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    winharness::PumpPending();
}

TEST(CaptionButtons, ACaptureTakenByAnotherWindowLeavesNoButtonPushed)
{
    TestFrame frame;
    ShowActive(frame);
    CTopCaption& c = frame.m_caption;
    const CRect up = c.m_btnPlay.m_rect;
    PressAt(frame, c.m_btnPlay);
    ASSERT_EQ(Pressed(c), std::vector<const CCaptionButton*>{&c.m_btnPlay});
    ASSERT_EQ(::GetCapture(), frame.m_hWnd);

    HWND other = ::CreateWindowA("STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(other);
    frame.m_log.clear();
    ::SetCapture(other);
    EXPECT_TRUE(Pressed(c).empty());
    EXPECT_EQ(frame.Count(WM_CAPTURECHANGED), 1u); // the frame still sees it
    EXPECT_GE(frame.Paints().size(), 1u);          // and the caption is painted again
    EXPECT_EQ(CRect(c.m_btnPlay.m_rect), up);      // with the button up

    // Later renders keep it up, and the release elsewhere sends nothing.
    frame.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(CRect(c.m_btnPlay.m_rect), up);
    ::ReleaseCapture();
    ::DestroyWindow(other);
    EXPECT_EQ(PlayerMessages(frame), 0u);
    EXPECT_TRUE(Pressed(c).empty());
}

TEST(CaptionButtons, TheFrameTakingTheCaptureBackKeepsThePress)
{
    TestFrame frame;
    ShowActive(frame);
    CTopCaption& c = frame.m_caption;
    PressAt(frame, c.m_btnStop);
    frame.SetCapture(); // the frame has it already: nothing changes
    EXPECT_EQ(Pressed(c), std::vector<const CCaptionButton*>{&c.m_btnStop});
    frame.SendMessage(WM_LBUTTONUP, 0, Lp(frame.CenterClient(c.m_btnStop)));
    EXPECT_EQ(frame.Count(WM_PLAYER_STOP), 1u);
    EXPECT_TRUE(Pressed(c).empty());
}

// A press on the title or on the border starts Windows' move or size loop;
// the frame is destroyed (and deleted) inside it, from a timer.
struct LoopCase
{
    const char* name;
    UINT hitTest;
};

TestFrame* g_loopFrame;
bool g_loopSeen;
void CALLBACK DestroyInLoop(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    g_loopSeen = g_loopFrame->Count(WM_ENTERSIZEMOVE) == 1;
    ::DestroyWindow(g_loopFrame->m_hWnd);
    // And the loop ends at the release.
    ::PostMessageA(NULL, WM_LBUTTONUP, 0, 0);
}

class CaptionLoop : public ::testing::TestWithParam<LoopCase>
{
};

TEST_P(CaptionLoop, AFrameDestroyedInsideTheLoopIsNotTouchedAfterIt)
{
    TestFrame* frame = new TestFrame;
    frame->m_bDeleteSelf = true;
    ShowActive(*frame);
    const HWND hWnd = frame->m_hWnd;
    const int destroyed = g_framesDestroyed;
    CRect window;
    frame->GetWindowRect(&window);
    const CRect cap = frame->Caption();
    const CPoint p = GetParam().hitTest == HTCAPTION
                         ? CPoint(window.left + cap.left + cap.Width() / 3, window.top + cap.top + cap.Height() / 2)
                         : CPoint(window.right - 2, window.bottom - 2);
    g_loopFrame = frame;
    g_loopSeen = false;
    const UINT_PTR timer = ::SetTimer(NULL, 0, 100, DestroyInLoop);
    // The frame's memory cannot be touched once it is deleted: any touch after the loop crashes.
    ::SendMessageA(hWnd, WM_NCLBUTTONDOWN, GetParam().hitTest, Lp(p));
    ::KillTimer(NULL, timer);
    EXPECT_TRUE(g_loopSeen);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(g_framesDestroyed, destroyed + 1);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    winharness::PumpPending();
}

INSTANTIATE_TEST_SUITE_P(Loops, CaptionLoop,
                         ::testing::Values(LoopCase{"Move", HTCAPTION}, LoopCase{"Size", HTBOTTOMRIGHT}),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST(CaptionButtons, TheMaximisedFrameRestores)
{
    TestFrame frame;
    ShowActive(frame);
    CTopCaption& c = frame.m_caption;
    frame.ShowWindow(SW_MAXIMIZE);
    winharness::PumpPending();
    ASSERT_TRUE(frame.IsZoomed());
    frame.SendMessage(WM_NCPAINT, 1, 0);
    ASSERT_TRUE(c.m_btnRestore.m_bDrawn);
    ASSERT_FALSE(c.m_btnMaximize.m_bDrawn);
    // Even where the maximise button was last drawn at the same place.
    c.m_btnMaximize.m_rect = c.m_btnRestore.m_rect;
    PressAt(frame, c.m_btnRestore);
    EXPECT_EQ(Pressed(c), std::vector<const CCaptionButton*>{&c.m_btnRestore});
    frame.m_log.clear();
    frame.SendMessage(WM_LBUTTONUP, 0, Lp(frame.CenterClient(c.m_btnRestore)));
    ASSERT_EQ(frame.Count(WM_SYSCOMMAND), 1u);
    EXPECT_EQ(frame.All(WM_SYSCOMMAND)[0].wParam & 0xFFF0, (WPARAM)SC_RESTORE);
    EXPECT_FALSE(frame.IsZoomed());

    // Restored, the maximise button is back.
    frame.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_TRUE(c.m_btnMaximize.m_bDrawn);
    PressAt(frame, c.m_btnMaximize);
    frame.m_log.clear();
    frame.SendMessage(WM_LBUTTONUP, 0, Lp(frame.CenterClient(c.m_btnMaximize)));
    ASSERT_EQ(frame.Count(WM_SYSCOMMAND), 1u);
    EXPECT_EQ(frame.All(WM_SYSCOMMAND)[0].wParam & 0xFFF0, (WPARAM)SC_MAXIMIZE);
    EXPECT_TRUE(frame.IsZoomed());
}

TEST(CaptionButtons, MinimiseMinimises)
{
    TestFrame frame;
    ShowActive(frame);
    PressAt(frame, frame.m_caption.m_btnMinimize);
    frame.m_log.clear();
    frame.SendMessage(WM_LBUTTONUP, 0, Lp(frame.CenterClient(frame.m_caption.m_btnMinimize)));
    ASSERT_EQ(frame.Count(WM_SYSCOMMAND), 1u);
    EXPECT_EQ(frame.All(WM_SYSCOMMAND)[0].wParam & 0xFFF0, (WPARAM)SC_MINIMIZE);
    EXPECT_TRUE(frame.IsIconic());
}

// The command ids of a menu's items in order (-1 for a sub-menu, 0 for a separator).
std::vector<UINT> ItemIds(HMENU hMenu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        ids.push_back(::GetMenuItemID(hMenu, i));
    return ids;
}

// The popup menu window shown while a menu is tracked and its items, found and
// ended from a timer.
CRect g_popup;
std::vector<UINT> g_popupIds;
void CALLBACK EndMenuTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND hPopup = winharness::OpenPopupMenu();
    if (hPopup) {
        ::GetWindowRect(hPopup, &g_popup);
        g_popupIds = ItemIds((HMENU)::SendMessageA(hPopup, MN_GETHMENU, 0, 0));
        ::KillTimer(NULL, id);
        ::EndMenu();
    }
}

CRect TrackAndEnd(TestFrame& frame, UINT message, CPoint screen)
{
    g_popup = CRect();
    g_popupIds.clear();
    const UINT_PTR timer = ::SetTimer(NULL, 0, 100, EndMenuTimer);
    const DWORD start = GetTickCount();
    frame.SendMessage(message, HTCAPTION, Lp(screen));
    ::KillTimer(NULL, timer);
    EXPECT_LT(GetTickCount() - start, 5000u);
    return g_popup;
}

TEST(CaptionButtons, TheIconAreaOpensTheSystemMenuBelowTheCaption)
{
    TestFrame frame;
    ShowActive(frame);
    ASSERT_FALSE(frame.GetStyle() & WS_SYSMENU);
    const CRect popup = TrackAndEnd(frame, WM_NCLBUTTONDOWN, frame.CenterScreen(frame.m_caption.m_btnIcon));
    ASSERT_FALSE(popup.IsRectEmpty());
    CRect window;
    frame.GetWindowRect(&window);
    EXPECT_EQ(popup.left, window.left + GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(popup.top, window.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) +
                             GetSystemMetrics(SM_CYBORDER));
    EXPECT_FALSE(frame.GetStyle() & WS_SYSMENU);
    EXPECT_NE(::GetCapture(), frame.m_hWnd);
}

TEST(CaptionButtons, ARightPressOpensTheContextMenuAtThePointer)
{
    TestFrame frame;
    ShowActive(frame);
    CRect window;
    frame.GetWindowRect(&window);
    const CPoint p(window.left + 150, window.top + 2); // the top border
    frame.m_log.clear();
    const CRect popup = TrackAndEnd(frame, WM_NCRBUTTONDOWN, p);
    ASSERT_FALSE(popup.IsRectEmpty());
    EXPECT_EQ(popup.TopLeft(), p);
    EXPECT_EQ(frame.Count(WM_NCRBUTTONDOWN), 0u); // Windows' own handling never runs
    EXPECT_GE(frame.Count(WM_INITMENUPOPUP), 1u);  // owned by the frame

    // The player's context menu: the first sub-menu of menu 176.
    HMENU hMenu = ::LoadMenuA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDR_POPUP_MENU));
    ASSERT_TRUE(hMenu);
    const std::vector<UINT> expected = ItemIds(::GetSubMenu(hMenu, 0));
    ::DestroyMenu(hMenu);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected[0], (UINT)ID_FILE_NEW);
    EXPECT_EQ(g_popupIds, expected);
}

} // namespace
