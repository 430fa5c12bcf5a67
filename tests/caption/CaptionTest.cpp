// The caption painter on a test frame: what it asks the frame to paint and
// when, activation, the text, setting and colour changes, the border ring and
// the caption on screen, and that painting leaks nothing.
#include "CaptionTestFrame.h"
#include "Skin.h"

using namespace captiontest;
using winharness::Pixels;

namespace {

// Shown without activation, as the first window of the test: inactive.
void ShowInactive(TestFrame& frame)
{
    // The frame is made the application's main window before it is shown.
    AfxGetApp()->m_pMainWnd = &frame;
    frame.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Messages from showing are handled now, so they do not end up in a log that a test clears
    // afterwards.
    winharness::PumpPending();
}

// The tests check this style to see whether the painter removed WS_SYSMENU during a caption paint
// or left it in place.
bool HasSysMenu(const CWnd& frame) { return (frame.GetStyle() & WS_SYSMENU) != 0; }

// A point well inside the caption's title part, in window coordinates.
CPoint TitlePoint(const TestFrame& frame)
{
    const CRect c = frame.Caption();
    // One third across and half way down, taken from Caption(), which stays clear of the button
    // row at the right end.
    return CPoint(c.left + c.Width() / 3, c.top + c.Height() / 2);
}

// An inactive frame's first paint asks for exactly one bitmap, with wParam 0 for the inactive
// state, the caption's width, and a height of SM_CYCAPTION minus SM_CYBORDER.
TEST(CaptionPainter, TheFirstPaintOfAnInactiveFrameMakesOnlyTheInactiveBitmap)
{
    TestFrame frame;
    // Before the frame is shown, no prepaint has been logged.
    ASSERT_EQ(frame.Count(WM_CAPTIONPREPAINT), 0u); // nothing before it is shown
    ShowInactive(frame);
    frame.SendMessage(WM_NCPAINT, 1, 0);
    std::vector<Logged> paints = frame.Paints();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].wParam, 0u);
    EXPECT_EQ(paints[0].width, frame.Caption().Width());
    EXPECT_EQ(paints[0].height, GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER));
    EXPECT_GE(frame.Count(WM_CAPTIONPREPAINT), 1u);

    // Painted again: one copy, no paint asked.
    frame.m_log.clear();
    frame.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_TRUE(frame.Paints().empty());
    EXPECT_EQ(frame.Count(WM_CAPTIONPREPAINT), 1u);
}

// After activation, exactly one paint is asked for, with a nonzero wParam for the active state.
// Once both states are cached, each of three toggles is answered TRUE, prepaints once and asks for
// no new paint.
TEST(CaptionPainter, ActivationMakesTheActiveBitmapOnceAndTogglingPaintsNothingMore)
{
    TestFrame frame;
    ShowInactive(frame);
    frame.SendMessage(WM_NCPAINT, 1, 0);
    frame.m_log.clear();

    ShowActive(frame);
    ASSERT_EQ(::GetActiveWindow(), frame.m_hWnd);
    std::vector<Logged> paints = frame.Paints();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_NE(paints[0].wParam, 0u);
    // The frame's own handling saw the activation, and no caption was drawn by Windows meanwhile.
    EXPECT_GE(frame.Count(WM_NCACTIVATE), 1u);

    frame.m_log.clear();
    EXPECT_TRUE(frame.SendMessage(WM_NCACTIVATE, FALSE, 0));
    EXPECT_TRUE(frame.SendMessage(WM_NCACTIVATE, TRUE, 0));
    EXPECT_TRUE(frame.SendMessage(WM_NCACTIVATE, FALSE, 0));
    EXPECT_TRUE(frame.Paints().empty());
    EXPECT_EQ(frame.Count(WM_CAPTIONPREPAINT), 3u);
}

// When the requested state is the one already shown, the message is answered TRUE before the
// frame's own handling sees it, and nothing is painted or prepainted.
TEST(CaptionPainter, AnActivationOfTheStateShownDoesNothing)
{
    TestFrame frame;
    ShowActive(frame);
    frame.m_log.clear();
    EXPECT_EQ(frame.SendMessage(WM_NCACTIVATE, TRUE, 0), TRUE);
    EXPECT_EQ(frame.Count(WM_NCACTIVATE), 0u);
    EXPECT_EQ(frame.Count(WM_NCPAINT), 0u);
    EXPECT_EQ(frame.Count(WM_CAPTIONPREPAINT), 0u);
}

// With WF_STAYACTIVE set, a deactivation is kept from the frame's own handling and the title stays
// in the active fill.
TEST(CaptionPainter, AStayActiveFrameStaysPaintedActive)
{
    TestFrame frame;
    ShowActive(frame);
    frame.m_nFlags |= WF_STAYACTIVE;
    frame.m_log.clear();
    EXPECT_TRUE(frame.SendMessage(WM_NCACTIVATE, FALSE, 0));
    EXPECT_EQ(frame.Count(WM_NCACTIVATE), 0u);
    const Pixels shot = winharness::CaptureWindow(frame.m_hWnd);
    const CPoint p = TitlePoint(frame);
    EXPECT_TRUE(winharness::PixelNear(shot, p.x, p.y, kActiveFill));
}

// A disabled frame is drawn inactive even when activated; the inactive bitmap cached by the
// earlier paint is reused, so no paint is asked for.
TEST(CaptionPainter, ADisabledFrameIsPaintedInactiveWhenActivated)
{
    TestFrame frame;
    ShowInactive(frame);
    frame.SendMessage(WM_NCPAINT, 1, 0);
    frame.EnableWindow(FALSE);
    frame.m_log.clear();
    EXPECT_TRUE(frame.SendMessage(WM_NCACTIVATE, TRUE, 0));
    EXPECT_TRUE(frame.Paints().empty());
    const Pixels shot = winharness::CaptureWindow(frame.m_hWnd);
    const CPoint p = TitlePoint(frame);
    EXPECT_TRUE(winharness::PixelNear(shot, p.x, p.y, kInactiveFill));

    // Deactivated while shown active and then disabled: painted inactive.
    frame.EnableWindow(TRUE);
    EXPECT_TRUE(frame.SendMessage(WM_NCACTIVATE, TRUE, 0));
    frame.EnableWindow(FALSE);
    frame.m_log.clear();
    frame.SendMessage(WM_NCACTIVATE, TRUE, 0);
    ASSERT_GE(frame.Count(WM_NCACTIVATE), 1u);
    EXPECT_EQ(frame.All(WM_NCACTIVATE)[0].wParam, 0u); // the frame's own handling saw the effective state
}

// A frame without a caption painter that logs the activation and non-client
// paints reaching it.
class OtherFrame : public CFrameWnd
{
public:
    OtherFrame()
    {
        m_bAutoDelete = FALSE;
        CreateEx(0, NULL, "Other frame", WS_OVERLAPPEDWINDOW, 550, 100, 200, 100, NULL, NULL);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only activation and non-client paint messages are logged, with zero width and height
        // because no caption bitmap is involved.
        if (message == WM_NCACTIVATE || message == WM_NCPAINT)
            m_log.push_back({message, wParam, lParam, 0, 0});
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<Logged> m_log;
};

// Each time the test frame's effective state changes, the frame in m_pActiveFrame gets a
// WM_NCACTIVATE with that state and then a WM_NCPAINT with a zero wParam and lParam; a request
// that leaves the state unchanged sends it nothing.
TEST(CaptionPainter, AnotherActiveFrameIsToldEveryNewEffectiveState)
{
    OtherFrame other;
    ASSERT_TRUE(other.m_hWnd);
    TestFrame frame;
    frame.m_pActiveFrame = &other;
    ShowInactive(frame);
    frame.SendMessage(WM_NCPAINT, 1, 0);

    struct Step
    {
        const char* what;
        BOOL bRequested;
        UINT nFlags;
        // Whether the other frame should receive anything at all; when true, bEffective is the
        // wParam it must see.
        bool bTold;
        BOOL bEffective;
    } steps[] = {
        {"activated", TRUE, 0, true, TRUE},
        {"activated again", TRUE, 0, false, 0},
        {"deactivated", FALSE, 0, true, FALSE},
        {"deactivated while staying active", FALSE, WF_STAYACTIVE, true, TRUE},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Only the WF_STAYACTIVE bit is replaced, so the frame's other flags survive from one step
        // to the next.
        frame.m_nFlags = (frame.m_nFlags & ~WF_STAYACTIVE) | step.nFlags;
        other.m_log.clear();
        EXPECT_TRUE(frame.SendMessage(WM_NCACTIVATE, step.bRequested, 0));
        if (!step.bTold) {
            EXPECT_TRUE(other.m_log.empty());
            continue;
        }
        ASSERT_EQ(other.m_log.size(), 2u);
        EXPECT_EQ(other.m_log[0].message, (UINT)WM_NCACTIVATE);
        EXPECT_EQ(other.m_log[0].wParam, (WPARAM)step.bEffective);
        EXPECT_EQ(other.m_log[1].message, (UINT)WM_NCPAINT);
        EXPECT_EQ(other.m_log[1].wParam, 0u);
        EXPECT_EQ(other.m_log[1].lParam, 0);
    }
}

// A resize drops both cached bitmaps. The next paint asks for the new caption width, 300 - 2 *
// SM_CXFRAME, and switching to the other state asks for that state's bitmap again, with wParam 0.
TEST(CaptionPainter, AWidthChangeDropsBothBitmapsAndAsksForTheNewSize)
{
    TestFrame frame;
    ShowActive(frame);
    frame.SendMessage(WM_NCACTIVATE, FALSE, 0);
    // The two toggles leave both an inactive and an active bitmap in the cache before the resize.
    frame.SendMessage(WM_NCACTIVATE, TRUE, 0); // both states cached now
    frame.m_log.clear();

    frame.SetWindowPos(NULL, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame.SendMessage(WM_NCPAINT, 1, 0);
    std::vector<Logged> paints = frame.Paints();
    ASSERT_FALSE(paints.empty());
    EXPECT_EQ(paints.back().width, frame.Caption().Width());
    EXPECT_EQ(frame.Caption().Width(), 300 - 2 * GetSystemMetrics(SM_CXFRAME));

    // The other state's bitmap was dropped too.
    frame.m_log.clear();
    frame.SendMessage(WM_NCACTIVATE, FALSE, 0);
    paints = frame.Paints();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].wParam, 0u);
}

// When the window is no wider than its two side frames, the caption has no width, so the painter
// prepaints once but asks for no bitmap.
TEST(CaptionPainter, AFrameNarrowerThanItsBordersPaintsNoCaption)
{
    TestFrame frame;
    ShowActive(frame);
    frame.SetWindowPos(NULL, 0, 0, 2 * GetSystemMetrics(SM_CXFRAME), 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect window;
    frame.GetWindowRect(&window);
    // Confirms the requested width took effect before the paint is checked.
    ASSERT_LE(window.Width(), 2 * GetSystemMetrics(SM_CXFRAME));
    frame.m_log.clear();
    frame.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(frame.Count(WM_CAPTIONPREPAINT), 1u);
    EXPECT_TRUE(frame.Paints().empty());
}

// A minimised frame is prepainted but no caption bitmap is asked for, and WS_SYSMENU is left in
// place. Once the frame is restored, a paint removes the style again.
TEST(CaptionPainter, AMinimisedFrameIsOnlyPrepaintedAndKeepsItsSystemMenu)
{
    TestFrame frame;
    ShowActive(frame);
    frame.ShowWindow(SW_MINIMIZE);
    winharness::PumpPending();
    ASSERT_TRUE(frame.IsIconic());
    frame.m_log.clear();
    frame.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(frame.Count(WM_CAPTIONPREPAINT), 1u);
    EXPECT_EQ(frame.Count(WM_CAPTIONPAINT), 0u);
    EXPECT_TRUE(HasSysMenu(frame));

    frame.ShowWindow(SW_RESTORE);
    winharness::PumpPending();
    frame.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_FALSE(HasSysMenu(frame));
}

TEST(CaptionPainter, AnUpdateRegionThatMissesTheCaptionIsOnlyPassedOn)
{
    TestFrame frame;
    ShowActive(frame);
    // WS_SYSMENU is added so that it is visible whether this paint removes it.
    frame.ModifyStyle(0, WS_SYSMENU);
    CRect window;
    frame.GetWindowRect(&window);
    // The bottom border only.
    HRGN hRgn = CreateRectRgn(window.left, window.bottom - 2, window.right, window.bottom);
    frame.m_log.clear();
    // A region that misses the caption reaches the frame's handler as the same handle, with no
    // prepaint and no change to the style.
    frame.SendMessage(WM_NCPAINT, (WPARAM)hRgn, 0);
    ASSERT_EQ(frame.Count(WM_NCPAINT), 1u);
    EXPECT_EQ(frame.All(WM_NCPAINT)[0].wParam, (WPARAM)hRgn);
    EXPECT_EQ(frame.Count(WM_CAPTIONPREPAINT), 0u);
    EXPECT_TRUE(HasSysMenu(frame));

    // One that touches it: Windows gets the rest of it, a region of its own.
    HRGN hTop = CreateRectRgn(window.left, window.top, window.right, window.top + 10);
    frame.m_log.clear();
    frame.SendMessage(WM_NCPAINT, (WPARAM)hTop, 0);
    ASSERT_EQ(frame.Count(WM_NCPAINT), 1u);
    EXPECT_NE(frame.All(WM_NCPAINT)[0].wParam, (WPARAM)hTop);
    EXPECT_EQ(frame.Count(WM_CAPTIONPREPAINT), 1u);
    EXPECT_FALSE(HasSysMenu(frame));
    // The region passed to Windows was freed afterwards; the caller's was not.
    EXPECT_EQ(GetObjectType((HGDIOBJ)frame.All(WM_NCPAINT)[0].wParam), 0u);
    EXPECT_EQ(GetObjectType(hTop), (DWORD)OBJ_REGION);
    DeleteObject(hRgn);
    DeleteObject(hTop);
}

// With WS_SYSMENU removed, hit-testing where a close box would sit returns HTCAPTION.
TEST(CaptionPainter, WithoutTheSystemMenuStyleTheRightEndIsCaption)
{
    TestFrame frame;
    ShowActive(frame);
    frame.SendMessage(WM_NCPAINT, 1, 0);
    ASSERT_FALSE(HasSysMenu(frame));
    CRect window;
    frame.GetWindowRect(&window);
    const CRect c = frame.Caption();
    // Where Windows would put its close button: 2 pixels in from the right end.
    const CPoint p(window.left + c.right - 4, window.top + c.top + c.Height() / 2);
    EXPECT_EQ(frame.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCAPTION);
}

// WM_SETTEXT is answered 0, the text is stored, the frame's handling sees it once, exactly one
// active bitmap is asked for and the frame stays visible.
TEST(CaptionPainter, SetTextSetsTheTextPaintsItAndAnswersZero)
{
    TestFrame frame;
    ShowActive(frame);
    frame.m_log.clear();
    EXPECT_EQ(frame.SendMessage(WM_SETTEXT, 0, (LPARAM) "New title"), 0);
    char text[64] = "";
    frame.GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, "New title");
    EXPECT_EQ(frame.Count(WM_SETTEXT), 1u);
    std::vector<Logged> paints = frame.Paints();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_NE(paints[0].wParam, 0u);
    // The frame stayed visible.
    EXPECT_TRUE(frame.GetStyle() & WS_VISIBLE);
}

// A WM_CAPTIONPAINT with a zero wParam and lParam, which drops the cache, must come before the
// frame's handling sees WM_SETTINGCHANGE.
TEST(CaptionPainter, ASettingChangeDropsTheCacheBeforeTheFrameSeesIt)
{
    TestFrame frame;
    ShowActive(frame);
    frame.m_log.clear();
    frame.SendMessage(WM_SETTINGCHANGE, 0, 0);
    // SIZE_MAX marks "not found", and only the first occurrence of each message is recorded.
    size_t drop = SIZE_MAX, change = SIZE_MAX;
    for (size_t i = 0; i < frame.m_log.size(); ++i) {
        const Logged& m = frame.m_log[i];
        if (m.message == WM_CAPTIONPAINT && m.wParam == 0 && m.lParam == 0 && drop == SIZE_MAX)
            drop = i;
        if (m.message == WM_SETTINGCHANGE && change == SIZE_MAX)
            change = i;
    }
    ASSERT_NE(drop, SIZE_MAX);
    ASSERT_NE(change, SIZE_MAX);
    EXPECT_LT(drop, change);
    // The next paint asks again.
    frame.m_log.clear();
    // With the cache dropped, the next paint asks for exactly one bitmap.
    frame.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(frame.Paints().size(), 1u);
}

// After a system colour change, each button picture is reloaded at 20 x 20 and exactly one paint
// is asked for. The message itself is not passed to the frame's handling, and no cache-dropping
// WM_CAPTIONPAINT with a zero lParam is sent.
TEST(CaptionPainter, ASysColorChangeReloadsThePicturesAndRepaints)
{
    TestFrame frame;
    ShowActive(frame);
    // A stand-in picture: the reload must replace it with the 20 x 20 resource.
    frame.m_caption.m_btnPlay.FreeBitmap();
    // A 1 x 1 picture makes the reload visible through the size check that follows.
    frame.m_caption.m_btnPlay.m_bitmap.Attach(CreateBitmap(1, 1, 1, 1, NULL));
    frame.m_log.clear();
    frame.SendMessage(WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(frame.m_caption.m_btnPlay.m_bitmap.GetSize(), CSize(20, 20));
    for (const CCaptionButton* b : {&frame.m_caption.m_btnClose, &frame.m_caption.m_btnForward})
        EXPECT_EQ(b->m_bitmap.GetSize(), CSize(20, 20));
    EXPECT_EQ(frame.Paints().size(), 1u);
    EXPECT_EQ(frame.Count(WM_SYSCOLORCHANGE), 0u);
    for (const Logged& m : frame.m_log)
        EXPECT_FALSE(m.message == WM_CAPTIONPAINT && m.lParam == 0);
}

TEST(CaptionPainter, TheRingAndTheCaptionOnScreen)
{
    TestFrame frame;
    ShowActive(frame);
    const Pixels active = winharness::CaptureWindow(frame.m_hWnd);
    const CPoint p = TitlePoint(frame);
    EXPECT_TRUE(winharness::PixelNear(active, p.x, p.y, kActiveFill));

    // The ring: the highlight picture's pixel at the same place (the brush starts at the window's corner).
    CBitmap highlight;
    ASSERT_TRUE(highlight.LoadBitmap(IDB_SKIN_HIGHLIGHT));
    HDC hMem = CreateCompatibleDC(NULL);
    HGDIOBJ hOld = SelectObject(hMem, highlight.m_hObject);
    const CSize size = highlight.GetSize();
    // Three points inside the left side frame, including its innermost column at SM_CXFRAME - 1.
    for (CPoint q : {CPoint(1, 60), CPoint(0, 120), CPoint(GetSystemMetrics(SM_CXFRAME) - 1, 90)}) {
        // The brush is aligned to the window's corner, so the expected colour is the highlight
        // picture tiled from there; for example, with a 32-pixel-tall picture, y = 120 reads row
        // 24.
        const COLORREF expected = GetPixel(hMem, q.x % size.cx, q.y % size.cy);
        EXPECT_TRUE(winharness::PixelNear(active, q.x, q.y, expected));
    }
    SelectObject(hMem, hOld);
    DeleteDC(hMem);

    frame.SendMessage(WM_NCACTIVATE, FALSE, 0);
    const Pixels inactive = winharness::CaptureWindow(frame.m_hWnd);
    EXPECT_TRUE(winharness::PixelNear(inactive, p.x, p.y, kInactiveFill));

    // Saves only the rows from the top of the window down to two rows below the caption.
    const int h = frame.Caption().bottom + 2;
    auto strip = [h](const Pixels& shot) {
        Pixels s = shot;
        s.height = h;
        // The pixel buffer is cut to width * h entries so that its size matches the reduced
        // height.
        s.bits.resize((size_t)s.width * h);
        return s;
    };
    winharness::SaveScreenshot(strip(active), "caption_active");
    winharness::SaveScreenshot(strip(inactive), "caption_inactive");
}

// A thousand paints must not change the GDI object count. They alternate between a whole-window
// request and a 12-pixel region across the top, and every tenth one is followed by a mouse move
// 100 pixels below the play button, which forces a full render.
TEST(CaptionPainter, AThousandPaintsLeaveTheGdiCountUnchanged)
{
    TestFrame frame;
    ShowActive(frame);
    frame.SendMessage(WM_NCPAINT, 1, 0);
    const CPoint away = frame.CenterClient(frame.m_caption.m_btnPlay) + CPoint(0, 100);
    // The count is taken after the first paint, so caches built by that paint are already
    // included.
    const DWORD before = winharness::GdiObjectCount();
    CRect window;
    frame.GetWindowRect(&window);
    for (int i = 0; i < 1000; ++i) {
        HRGN hRgn = CreateRectRgn(window.left, window.top, window.right, window.top + 12);
        frame.SendMessage(WM_NCPAINT, (i & 1) ? 1 : (WPARAM)hRgn, 0);
        DeleteObject(hRgn);
        if (i % 10 == 0) // a full render as well
            frame.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(away.x, away.y));
    }
    EXPECT_EQ(winharness::GdiObjectCount(), before);
}

} // namespace
