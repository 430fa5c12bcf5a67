// The player's view in-process, over a stand-in TembrelDLL.dll: what it plays,
// what it shows for the library's answers, the transport commands, the sliders
// and the recent list at the end of a piece.
#include "CorvanePlayer.h"
#include "CorvanePlayerDoc.h"
#include "CorvanePlayerView.h"
#include "TopCaption.h"
#include "Resource.h"
#include "TembrelStandIn.h"
#include "WinHarness.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

#include <string>
#include <vector>

namespace {

CCorvanePlayerApp theApp;

std::string Pid() { return std::to_string(GetCurrentProcessId()); }

class PlayerView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_state = TembrelStandIn();
        *m_state = TembrelStandInState(); // nothing scripted or logged by an earlier case
        theApp.InitNames();
        m_strKey = "Corvane Tests\\PlayerView " + Pid();
        theApp.SetRegistryKey(m_strKey.c_str());
        theApp.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CCorvanePlayerDoc),
                                                     RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CCorvanePlayerView)));
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        m_strFile = std::string(dir) + "playerview" + Pid() + ".mid";
        HANDLE h = CreateFileA(m_strFile.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        CloseHandle(h);
    }
    void TearDown() override
    {
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->DestroyWindow();
        winharness::PumpPending();
        DeleteFileA(m_strFile.c_str());
        RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_strKey).c_str());
    }

    // Opens the test's file (the view plays it) and clears the call log.
    CCorvanePlayerView* Open()
    {
        CDocument* pDoc = theApp.OpenDocumentFile(m_strFile.c_str());
        EXPECT_TRUE(pDoc);
        auto* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
        EXPECT_TRUE(pFrame);
        if (!pFrame)
            return NULL;
        auto* pView = static_cast<CCorvanePlayerView*>(pFrame->GetActiveView());
        EXPECT_TRUE(pView);
        return pView;
    }
    void ClearLog() { m_state->log[0] = 0; }
    std::string Log() const { return m_state->log; }

    static std::string Text(CWnd& wnd)
    {
        char text[1100] = "";
        GetWindowTextA(wnd.m_hWnd, text, sizeof text);
        return text;
    }
    static int RowImage(CCorvanePlayerView* pView, int row)
    {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        SendMessageA(pView->m_listChannels.m_hWnd, LVM_GETITEMA, 0, (LPARAM)&item);
        return item.iImage;
    }
    static std::string RowText(CCorvanePlayerView* pView, int row)
    {
        char text[128] = "";
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(pView->m_listChannels.m_hWnd, LVM_GETITEMTEXTA, row, (LPARAM)&item);
        return text;
    }
    void SetSetting(const char* name, int value) { theApp.WriteProfileInt("Settings", name, value); }

    TembrelStandInState* m_state = NULL;
    std::string m_strKey, m_strFile;
};

TEST(PlayerViewText, TimesAndLevelImages)
{
    const struct { DWORD ms; const char* text; } times[] = {
        {0, "00:00:00"}, {999, "00:00:00"}, {3725000, "01:02:05"}, {360000000, "100:00:00"},
        {0xFFFFFFFE, "1193:02:47"}, {0xFFFFFFFF, "99:99:99"},
    };
    for (const auto& t : times)
        EXPECT_STREQ(CCorvanePlayerView::TimeText(t.ms), t.text) << t.ms;
    const struct { BYTE level; int image; } levels[] = {
        {0, 2}, {1, 3}, {18, 3}, {19, 4}, {127, 10}, {0x80, 2}, {0x81, 3}, {0xFF, 10},
    };
    for (const auto& l : levels)
        EXPECT_EQ(CCorvanePlayerView::LevelImage(l.level), l.image) << (int)l.level;
}

TEST_F(PlayerView, OpeningAFilePlaysItLoopingOnTheStoredDevice)
{
    SetSetting("Device", 3);
    CCorvanePlayerView* pView = Open();
    ASSERT_TRUE(pView);
    EXPECT_EQ(Log(), "Stop PlayFileAndLoop(" + m_strFile + ",3) ");
    EXPECT_EQ(m_state->notify, pView->m_hWnd);
    EXPECT_EQ(Text(pView->m_editFileName), m_strFile);
    // The buttons take their pictures' size and four pixels more.
    CRect rect;
    pView->m_btnPlay.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 24);
    EXPECT_EQ(rect.Height(), 24);
    EXPECT_EQ(pView->m_listChannels.GetItemCount(), 16);
}

TEST_F(PlayerView, PlaySettingsChooseTheCall)
{
    const struct { int recent, loop; const char* call; } cases[] = {
        {0, 8, "PlayFileAndLoop"}, {0, 0, "PlayFile"}, {8, 8, "PlayFile"}, {8, 0, "PlayFile"}, {1, 1, "PlayFile"},
    };
    CCorvanePlayerView* pView = Open();
    ASSERT_TRUE(pView);
    for (const auto& c : cases) {
        SetSetting("Play Recent", c.recent);
        SetSetting("Play Loop", c.loop);
        ClearLog();
        pView->SendMessage(WM_PLAYER_PLAY, 0, 0);
        EXPECT_EQ(Log(), std::string("Stop ") + c.call + "(" + m_strFile + ",0) ") << c.recent << " " << c.loop;
    }
}

TEST_F(PlayerView, DisplayWithoutAPiece)
{
    CCorvanePlayerView* pView = Open();
    ASSERT_TRUE(pView);
    m_state->object = FALSE; // the library holds no piece
    pView->UpdateDisplay();
    EXPECT_EQ(Text(pView->m_editState), "Empty");
    EXPECT_EQ(Text(pView->m_editElapsed), "00:00:00");
    EXPECT_EQ(Text(pView->m_editTotal), "99:99:99");
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(RowImage(pView, i), 2);
        EXPECT_EQ(RowText(pView, i), "");
    }
    pView->ShowChannelPrograms();
    EXPECT_EQ(RowText(pView, 5), "N/A");
    // Nothing to seek, pause or speed up.
    ClearLog();
    for (UINT id : {IDC_BACKWARD, IDC_FORWARD, IDC_PAUSE})
        pView->SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(Log(), "");
    // An empty path plays nothing and starts no timer.
    m_state->logPolls = TRUE;
    pView->KillTimer(CCorvanePlayerView::DISPLAY_TIMER);
    ClearLog();
    pView->PlayFile("");
    EXPECT_EQ(Text(pView->m_editFileName), "No File");
    winharness::PumpFor(700);
    EXPECT_EQ(Log(), "");
}

TEST_F(PlayerView, DisplayOfAPlayingPiece)
{
    CCorvanePlayerView* pView = Open();
    ASSERT_TRUE(pView);
    m_state->playing = TRUE;
    m_state->time = 3725000;
    m_state->total = 4000000;
    const BYTE levels[16] = {0, 1, 18, 127, 19, 0x80};
    memcpy(m_state->levels, levels, sizeof levels);
    pView->UpdateDisplay();
    EXPECT_EQ(Text(pView->m_editState), "Playing");
    EXPECT_EQ(Text(pView->m_editElapsed), "01:02:05");
    EXPECT_EQ(Text(pView->m_editTotal), "01:06:40");
    EXPECT_EQ(pView->m_progress.GetPos(), 3725);
    EXPECT_EQ(pView->m_sliderPosition.GetRangeMax(), 4000);
    EXPECT_EQ(pView->m_sliderSpeed.GetRangeMax(), 100);
    const int images[6] = {2, 3, 3, 10, 4, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(RowImage(pView, i), images[i]) << i;
    // A later answer overwrites the state text.
    m_state->paused = TRUE;
    pView->UpdateDisplay();
    EXPECT_EQ(Text(pView->m_editState), "Paused");
    m_state->stopped = TRUE;
    pView->UpdateDisplay();
    EXPECT_EQ(Text(pView->m_editState), "Stopped");
}

TEST_F(PlayerView, UnknownLengthShowsNinesAndKeepsTheThumb)
{
    CCorvanePlayerView* pView = Open();
    ASSERT_TRUE(pView);
    m_state->total = 0xFFFFFFFF;
    m_state->time = 0xFFFFFFFF;
    pView->UpdateDisplay();
    EXPECT_EQ(Text(pView->m_editTotal), "99:99:99");
    EXPECT_EQ(Text(pView->m_editElapsed), "99:99:99");
    EXPECT_EQ(pView->m_sliderPosition.GetRangeMax(), 4294967);
    pView->m_sliderPosition.SetPos(1234);
    pView->m_sliderSpeed.SetPos(40);
    pView->UpdateDisplay();
    EXPECT_EQ(pView->m_sliderPosition.GetPos(), 1234);
    EXPECT_EQ(pView->m_sliderSpeed.GetPos(), 40);
    // A piece of another length puts the thumb back to 0; the speed stays.
    m_state->total = 60000;
    pView->UpdateDisplay();
    EXPECT_EQ(pView->m_sliderPosition.GetPos(), 0);
    EXPECT_EQ(pView->m_sliderSpeed.GetPos(), 40);
}

TEST_F(PlayerView, TransportCommands)
{
    CCorvanePlayerView* pView = Open();
    ASSERT_TRUE(pView);
    const struct { UINT id; BOOL playing, paused; DWORD time; const char* log; } cases[] = {
        {IDC_PAUSE, TRUE, FALSE, 0, "Pause "},
        {IDC_PAUSE, FALSE, TRUE, 0, "Resume "},
        {IDC_PAUSE, FALSE, FALSE, 0, ""},
        {IDC_BACKWARD, TRUE, FALSE, 10000, "Slide(0) "},
        {IDC_BACKWARD, TRUE, FALSE, 29999, "Slide(0) "},
        {IDC_BACKWARD, TRUE, FALSE, 50000, "Slide(20) "},
        {IDC_FORWARD, TRUE, FALSE, 50999, "Slide(80) "},
        {IDC_STOP, TRUE, FALSE, 0, "Stop "},
    };
    for (const auto& c : cases) {
        m_state->playing = c.playing;
        m_state->paused = c.paused;
        m_state->time = c.time;
        ClearLog();
        pView->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(Log(), c.log) << c.id << " at " << c.time;
    }
    // The caption's messages do the same.
    const struct { UINT message; const char* log; } caption[] = {
        {WM_PLAYER_BACKWARD, "Slide(0) "}, {WM_PLAYER_FORWARD, "Slide(30) "}, {WM_PLAYER_PAUSE, "Pause "},
        {WM_PLAYER_STOP, "Stop "},
    };
    m_state->playing = TRUE;
    m_state->time = 0;
    for (const auto& c : caption) {
        ClearLog();
        EXPECT_EQ(pView->SendMessage(c.message, 0, 0), 0);
        EXPECT_EQ(Log(), c.log) << c.message;
    }
}

// What a transport button of the form shows once an interaction and the paints
// it caused are done (read back without a redraw): its picture two pixels in
// from every side on the raised push-button frame when up, on the sunken frame
// and one pixel right and down when pushed. The dotted focus ring that a
// button with the focus shows two pixels in is the system's and left out, and
// so is what a neighbour overlaps (the form's recent buttons reach into the
// bottom of the Backward and Forward buttons): it shows whichever painted last.
struct ButtonCase
{
    const char* name;
    void (*act)(HWND button);
    bool pushed;
};
void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

const LPARAM kInside = MAKELPARAM(12, 12), kOutside = MAKELPARAM(40, 12);

void Down(HWND b) { SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, kInside); }

const ButtonCase kButtonCases[] = {
    {"Press", Down, true},
    {"Release",
     [](HWND b) {
         Down(b);
         SendMessageA(b, WM_LBUTTONUP, 0, kInside);
     },
     false},
    {"ReleaseOutside",
     [](HWND b) {
         Down(b);
         SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, kOutside);
         SendMessageA(b, WM_LBUTTONUP, 0, kOutside);
     },
     false},
    {"PressedMoveOutside",
     [](HWND b) {
         Down(b);
         SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, kOutside);
     },
     false},
    {"PressedMoveOutsideAndBack",
     [](HWND b) {
         Down(b);
         SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, kOutside);
         SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, kInside);
     },
     true},
    {"CaptureTakenAway",
     [](HWND b) {
         Down(b);
         HWND other = CreateWindowA("STATIC", "other", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
         SetCapture(other);
         ReleaseCapture();
         DestroyWindow(other);
     },
     false},
    {"HoverWithoutAPress", [](HWND b) { SendMessageA(b, WM_MOUSEMOVE, 0, kInside); }, false},
};

class PlayerViewButton : public PlayerView, public ::testing::WithParamInterface<ButtonCase>
{
};

// The pixels of a bitmap.
winharness::Pixels BitmapPixels(HBITMAP hBitmap)
{
    BITMAP bm = {};
    GetObjectA(hBitmap, sizeof bm, &bm);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, hBitmap);
    winharness::Pixels pixels = winharness::CaptureDC(dc, 0, 0, bm.bmWidth, bm.bmHeight);
    SelectObject(dc, old);
    DeleteDC(dc);
    return pixels;
}

TEST_P(PlayerViewButton, EachTransportButtonIsDrawnAsTheInteractionLeftIt)
{
    CCorvanePlayerView* pView = Open();
    ASSERT_TRUE(pView);
    // A press holds the capture until the release. Were this thread the
    // foreground thread, another program taking the foreground meanwhile (as
    // the test programs beside do) would deactivate the frame and take the
    // focus from the button, which then lets the capture go and shows up. With
    // the foreground elsewhere, the frame stays this thread's active window.
    winharness::ForegroundElsewhere elsewhere;
    SetActiveWindow(theApp.m_pMainWnd->m_hWnd);
    ASSERT_EQ(GetActiveWindow(), theApp.m_pMainWnd->m_hWnd);
    m_state->playing = TRUE;
    for (CButton* pButton : {&pView->m_btnBackward, &pView->m_btnPlay, &pView->m_btnPause, &pView->m_btnStop,
                             &pView->m_btnForward}) {
        const HWND b = pButton->m_hWnd;
        SCOPED_TRACE(Text(*pButton));
        winharness::PumpPending();
        GetParam().act(b);
        winharness::PumpPending(); // the paints the interaction asked for
        const winharness::Pixels shown = winharness::ShownWindow(b);
        const bool focus = GetFocus() == b;
        // Said with a failure: whether the button still held its state (a lost
        // capture or focus unpushes it) or its paint went missing.
        const bool capture = GetCapture() == b, pushed = (SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
        SendMessageA(b, WM_LBUTTONUP, 0, kOutside); // no capture is left behind

        const winharness::Pixels picture = BitmapPixels((HBITMAP)SendMessageA(b, BM_GETIMAGE, IMAGE_BITMAP, 0));
        ASSERT_EQ(picture.width, 20);
        ASSERT_EQ(shown.width, picture.width + 4);
        ASSERT_EQ(shown.height, picture.height + 4);
        const int p = GetParam().pushed ? 1 : 0;
        const winharness::Pixels frame = winharness::PushButtonFrame({shown.width, shown.height}, GetParam().pushed);
        const RECT ring = {2, 2, shown.width - 2, shown.height - 2};
        std::vector<RECT> overlapped; // in the button's coordinates
        RECT own;
        GetWindowRect(b, &own);
        for (HWND w = GetWindow(pView->m_hWnd, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            RECT r, common;
            GetWindowRect(w, &r);
            if (w != b && IsWindowVisible(w) && IntersectRect(&common, &r, &own)) {
                OffsetRect(&common, -own.left, -own.top);
                overlapped.push_back(common);
            }
        }
        int wrong = 0, checked = 0;
        POINT first = {-1, -1};
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const bool onRing = (x == ring.left || x == ring.right - 1 || y == ring.top || y == ring.bottom - 1) &&
                                    x >= ring.left && x < ring.right && y >= ring.top && y < ring.bottom;
                bool covered = false;
                for (const RECT& r : overlapped)
                    covered |= PtInRect(&r, POINT{x, y}) != FALSE;
                if ((focus && onRing) || covered)
                    continue;
                const int px = x - 2 - p, py = y - 2 - p;
                const bool inPicture = px >= 0 && px < picture.width && py >= 0 && py < picture.height;
                ++checked;
                if (!winharness::PixelNear(shown, x, y, inPicture ? picture.At(px, py) : frame.At(x, y)) && !wrong++)
                    first = {x, y};
            }
        // Most of the button must be seen to judge it (its neighbours overlap
        // the outer buttons by a few columns): a sibling over it would leave
        // nothing to check.
        const int area = shown.width * shown.height;
        EXPECT_GE(3 * checked, 2 * area) << "only " << checked << " of " << area
                                         << " pixels of the button are not covered by a sibling"
                                         << (focus ? " or its focus ring" : "");
        EXPECT_EQ(wrong, 0) << wrong << " of " << checked << " pixels differ, the first at (" << first.x << ", "
                            << first.y << "); capture " << capture << ", pushed " << pushed << ", focus " << focus
                            << ", foreground thread " << (GetWindowThreadProcessId(GetForegroundWindow(), NULL) ==
                                                          GetCurrentThreadId());
        if (wrong)
            winharness::SaveScreenshot(shown, std::string("player_view_button_") + GetParam().name + "_" +
                                                  std::to_string(GetDlgCtrlID(b)));
    }
}

INSTANTIATE_TEST_SUITE_P(Interactions, PlayerViewButton, ::testing::ValuesIn(kButtonCases),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerView, ThePrintCommandsHaveTheirHandlers)
{
    CCorvanePlayerView* pView = Open();
    ASSERT_TRUE(pView);
    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW}) {
        AFX_CMDHANDLERINFO info = {};
        EXPECT_TRUE(pView->OnCmdMsg(id, CN_COMMAND, NULL, &info)) << id;
    }
}

TEST_F(PlayerView, StopKeepsTheTimerSoTheStateTurnsToStopped)
{
    CCorvanePlayerView* pView = Open();
    ASSERT_TRUE(pView);
    m_state->playing = TRUE;
    ASSERT_TRUE(winharness::PumpUntil([&] { return Text(pView->m_editState) == "Playing"; }, 1500));
    pView->SendMessage(WM_COMMAND, IDC_STOP, 0);
    m_state->playing = FALSE;
    m_state->stopped = TRUE;
    // Only the view's 500 ms timer can bring the new state to the box.
    ASSERT_TRUE(winharness::PumpUntil([&] { return Text(pView->m_editState) == "Stopped"; }, 1500));
    // Play after Stop plays the document's file again.
    ClearLog();
    pView->SendMessage(WM_COMMAND, IDC_PLAY, 0);
    EXPECT_EQ(Log(), "Stop PlayFileAndLoop(" + m_strFile + ",0) ");
}

TEST_F(PlayerView, SliderReleasesSeekAndSetTheSpeed)
{
    CCorvanePlayerView* pView = Open();
    ASSERT_TRUE(pView);
    m_state->total = 100000;
    pView->UpdateDisplay();
    pView->m_sliderPosition.SetPos(42);
    pView->m_sliderSpeed.SetPos(65);
    ClearLog();
    for (CWnd* pSlider : {(CWnd*)&pView->m_sliderPosition, (CWnd*)&pView->m_sliderSpeed}) {
        NMHDR header = {pSlider->m_hWnd, (UINT_PTR)GetDlgCtrlID(pSlider->m_hWnd), (UINT)NM_RELEASEDCAPTURE};
        EXPECT_EQ(pView->SendMessage(WM_NOTIFY, header.idFrom, (LPARAM)&header), 0);
    }
    EXPECT_EQ(Log(), "Slide(42) SetSpeed(65) ");
}

// The end of a piece over a recent list with gaps: entries 0, 1 and 3 hold paths.
TEST_F(PlayerView, EndOfPieceStepsThroughTheRecentList)
{
    CCorvanePlayerView* pView = Open();
    ASSERT_TRUE(pView);
    for (CString& s : theApp.m_recentFiles)
        s.Empty();
    theApp.m_recentFiles[0] = "C:\\a.mid";
    theApp.m_recentFiles[1] = "C:\\b.mid";
    theApp.m_recentFiles[3] = "C:\\d.mid";
    const struct { int recent, loop; UINT message; int index, after; const char* log; } cases[] = {
        {0, 8, MM_MCINOTIFY, 0, 1, ""},
        {0, 0, IDC_RECENT_NEXT, 4, 5, ""},
        {8, 8, MM_MCINOTIFY, 0, 1, "PlayFile(C:\\b.mid,0) "},
        {8, 8, MM_MCINOTIFY, 1, 0, "PlayFile(C:\\a.mid,0) "},     // entry 2 is empty
        {8, 0, MM_MCINOTIFY, 1, 2, ""},                            // an empty entry plays nothing
        {8, 0, MM_MCINOTIFY, 2, 3, "PlayFile(C:\\d.mid,0) "},
        {8, 8, MM_MCINOTIFY, 15, 0, "PlayFile(C:\\a.mid,0) "},    // past the end: wraps
        {8, 0, MM_MCINOTIFY, 15, 16, ""},                          // past the end: stops, index kept
        {8, 0, IDC_RECENT_PREVIOUS, 16, 15, ""},                   // entry 15 is empty
        {8, 8, IDC_RECENT_PREVIOUS, 0, 0, "PlayFile(C:\\a.mid,0) "}, // -1 becomes 0
        {8, 0, IDC_RECENT_PREVIOUS, 2, 1, "PlayFile(C:\\b.mid,0) "},
        {0, 8, IDC_RECENT_PREVIOUS, 0, 0, ""},                     // -1 becomes 0 before the setting is read
    };
    for (const auto& c : cases) {
        SetSetting("Play Recent", c.recent);
        SetSetting("Play Loop", c.loop);
        pView->m_nRecentIndex = c.index;
        ClearLog();
        if (c.message == MM_MCINOTIFY)
            EXPECT_EQ(pView->SendMessage(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0), 0);
        else
            pView->SendMessage(WM_COMMAND, c.message, 0);
        SCOPED_TRACE(std::to_string(c.recent) + "/" + std::to_string(c.loop) + " at " + std::to_string(c.index));
        EXPECT_EQ(pView->m_nRecentIndex, c.after);
        EXPECT_EQ(Log(), c.log);
    }
    // A recent entry played shows its path, while the document keeps its own.
    EXPECT_EQ(Text(pView->m_editFileName), "C:\\b.mid");
    EXPECT_STREQ(pView->GetDocument()->GetPathName(), m_strFile.c_str());
}

} // namespace
