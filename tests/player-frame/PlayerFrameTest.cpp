// The main frame in-process over a stand-in TembrelDLL.dll and the virtual MIDI
// driver: the device list, the options, the recent-file commands, the caption's
// messages on their way to the view, the caption fonts, and the erase and control
// colours of every skinned window when the message brings no DC.
#include "PlayerFrameFixture.h"

#include "Resource.h"
#include "Shortcut.h"
#include "Skin.h"
#include "TembrelStandIn.h"
#include "TopCaption.h"
#include "WinHarness.h"
#include "virtdev.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

class PlayerFrame : public PlayerFrameFixture
{
protected:
    void SetUp() override
    {
        PlayerFrameFixture::SetUp();
        // winmm asks the driver for its devices once a process: every case has these.
        SetEnvironmentVariableA("VIRTMIDI_OUT", "Port A:port|Synth B:synth|Square C:sqsynth|FM D:fmsynth|Map E:mapper|"
                                                "Table F:wavetable|Soft G:swsynth|Odd H:99");
        ASSERT_TRUE(VirtDev::Available());
        m_state = TembrelStandIn();
        *m_state = TembrelStandInState(); // nothing scripted or logged by an earlier case
    }
    HWND DeviceList() const { return GetDlgItem(Frame()->m_wndDeviceBar.m_hWnd, IDC_DEVICE_COMBO); }
    std::vector<std::string> DeviceTexts() const
    {
        std::vector<std::string> texts;
        const int n = (int)SendMessageA(DeviceList(), CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            char text[256] = "";
            SendMessageA(DeviceList(), CB_GETLBTEXT, i, (LPARAM)text);
            texts.push_back(text);
        }
        return texts;
    }
    int Selection() const { return (int)SendMessageA(DeviceList(), CB_GETCURSEL, 0, 0); }
    // Opens the popup at that position of the frame menu, as a click on it would.
    void InitPopup(int nPosition)
    {
        Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)GetSubMenu(GetMenu(Frame()->m_hWnd), nPosition), nPosition);
    }
    UINT MenuState(UINT nID) const { return GetMenuState(GetMenu(Frame()->m_hWnd), nID, MF_BYCOMMAND); }
    void ClearLog() { m_state->log[0] = 0; }
    std::string Log() const { return m_state->log; }

    TembrelStandInState* m_state = NULL;
};


TEST_F(PlayerFrame, DeviceListNamesEveryTechnology)
{
    ASSERT_TRUE(Open());
    const std::vector<std::string> expected = {
        "No Output Device Selected", "Port A (MIDI hardware port)", "Synth B (Synthesizer)",
        "Square C (Square Wave synthesizer)", "FM D (FM synthesizer)", "Map E (Microsoft MIDI mapper)",
        "Table F (Unknown)", "Soft G (Unknown)", "Odd H (Unknown)",
    };
    EXPECT_EQ(DeviceTexts(), expected);
    EXPECT_EQ(Selection(), 0);
}

TEST_F(PlayerFrame, DeviceThatCannotBeReadKeepsItsPosition)
{
    VirtDev::SetFail(VirtDev::Call::OutCaps, MMSYSERR_ERROR, 1);
    ASSERT_TRUE(Open());
    VirtDev::ClearFailures();
    const std::vector<std::string> expected = {
        "No Output Device Selected", "Port A (MIDI hardware port)", "Device 1 (Unknown)",
        "Square C (Square Wave synthesizer)", "FM D (FM synthesizer)", "Map E (Microsoft MIDI mapper)",
        "Table F (Unknown)", "Soft G (Unknown)", "Odd H (Unknown)",
    };
    EXPECT_EQ(DeviceTexts(), expected);
}

TEST_F(PlayerFrame, StoredDeviceIsSelectedWhenInRange)
{
    ASSERT_TRUE(Open());
    const struct { int stored, selection; } cases[] = {{0, 0}, {2, 2}, {8, 8}, {9, CB_ERR}, {10, CB_ERR}, {-1, CB_ERR}};
    for (const auto& c : cases) {
        SetSetting("Device", c.stored);
        Frame()->FillDeviceList();
        EXPECT_EQ(Selection(), c.selection) << c.stored;
        EXPECT_EQ(DeviceTexts().size(), 9u);
        EXPECT_EQ(Setting("Device"), c.stored); // kept until the user chooses
    }
}

TEST_F(PlayerFrame, ChoosingADeviceStoresItsPosition)
{
    ASSERT_TRUE(Open());
    ClearLog();
    for (int position : {2, 0, 3}) {
        SendMessageA(DeviceList(), CB_SETCURSEL, position, 0);
        // As the list tells its dialog bar, which passes it on to the frame.
        SendMessageA(Frame()->m_wndDeviceBar.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DEVICE_COMBO, CBN_SELENDOK),
                     (LPARAM)DeviceList());
        EXPECT_EQ(Setting("Device"), position);
    }
    EXPECT_EQ(Log(), ""); // the playing piece goes on
}

TEST_F(PlayerFrame, OptionsToggleTheProfileAndTheCheckMarks)
{
    ASSERT_TRUE(Open());
    const struct { UINT id; const char* name; int stored; int toggled; } cases[] = {
        {ID_PLAY_AND_LOOP, "Play Loop", -1, 0},   {ID_PLAY_AND_LOOP, "Play Loop", 8, 0},
        {ID_PLAY_AND_LOOP, "Play Loop", 0, 8},    {ID_PLAY_AND_LOOP, "Play Loop", 1, 0},
        {ID_PLAY_RECENT_LIST, "Play Recent", -1, 8}, {ID_PLAY_RECENT_LIST, "Play Recent", 8, 0},
        {ID_PLAY_RECENT_LIST, "Play Recent", 0, 8},  {ID_PLAY_RECENT_LIST, "Play Recent", 3, 0},
    };
    for (const auto& c : cases) {
        HKEY hKey;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\" + m_strKey + "\\CorvanePlayer\\Settings").c_str(), 0,
                                KEY_SET_VALUE, &hKey),
                  ERROR_SUCCESS);
        RegDeleteValueA(hKey, c.name); // a missing value reads as the option's default
        RegCloseKey(hKey);
        if (c.stored >= 0)
            SetSetting(c.name, c.stored);
        // The menu shows the stored value whenever it opens.
        InitPopup(0);
        const bool on = c.stored < 0 ? c.toggled == 0 : c.stored != 0;
        EXPECT_EQ((MenuState(c.id) & MF_CHECKED) != 0, on) << c.name << " " << c.stored;
        Frame()->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(Setting(c.name), c.toggled) << c.name << " " << c.stored;
        EXPECT_EQ((MenuState(c.id) & MF_CHECKED) != 0, c.toggled != 0) << c.name << " " << c.stored;
    }
}

TEST_F(PlayerFrame, SaveIsDisabledAndTheDeviceBarToggles)
{
    ASSERT_TRUE(Open());
    InitPopup(0);
    EXPECT_TRUE(MenuState(ID_FILE_SAVE) & MF_GRAYED);
    EXPECT_TRUE(MenuState(ID_FILE_SAVE_AS) & MF_GRAYED);
    EXPECT_FALSE(MenuState(ID_FILE_OPEN) & MF_GRAYED);
    for (bool visible : {false, true, false}) {
        Frame()->SendMessage(WM_COMMAND, ID_VIEW_DEVICEBAR, 0);
        EXPECT_EQ((Frame()->m_wndDeviceBar.GetStyle() & WS_VISIBLE) != 0, visible);
        InitPopup(2);
        EXPECT_EQ((MenuState(ID_VIEW_DEVICEBAR) & MF_CHECKED) != 0, visible);
    }
}

TEST_F(PlayerFrame, RecentFileCommands)
{
    ASSERT_TRUE(Open());
    const std::string other = MakeFile("other.mid");
    const std::string missing = other + ".gone";
    theApp.m_recentFiles[0] = m_strFile.c_str();
    theApp.m_recentFiles[1] = missing.c_str();
    theApp.m_recentFiles[2] = "";
    theApp.m_recentFiles[15] = other.c_str();
    CDocument* pDoc = Frame()->GetActiveDocument();
    const CString strTitle = pDoc->GetTitle();
    EXPECT_EQ(Frame()->GetRecentFile(16), other.c_str());

    // An empty entry does nothing.
    ClearLog();
    Frame()->SendMessage(WM_COMMAND, ID_RECENT_FILE_1 + 2, 0);
    EXPECT_EQ(Log(), "");
    // A file that cannot be opened: the box, then nothing changes and nothing plays.
    std::thread watcher([] { winharness::PressOkOnDialog(); });
    Frame()->SendMessage(WM_COMMAND, ID_RECENT_FILE_1 + 1, 0);
    watcher.join();
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(pDoc->GetTitle(), strTitle);
    EXPECT_EQ(pDoc->GetPathName(), m_strFile.c_str());
    EXPECT_EQ(theApp.m_recentFiles[0], m_strFile.c_str());
    EXPECT_EQ(theApp.m_recentFiles[1], missing.c_str());
    // The last entry opens in the same document and plays.
    Frame()->SendMessage(WM_COMMAND, ID_RECENT_FILE_16, 0);
    EXPECT_EQ(Log(), "Stop PlayFileAndLoop(" + other + ",0) ");
    EXPECT_EQ(Frame()->GetActiveDocument(), pDoc);
    EXPECT_EQ(pDoc->GetPathName(), other.c_str());
    EXPECT_EQ(theApp.m_recentFiles[0], other.c_str());
    EXPECT_EQ(Frame()->GetDocumentTitle(), pDoc->GetTitle());
}

TEST_F(PlayerFrame, ARecentEntryNamingAShortcutOpensItsTarget)
{
    ASSERT_TRUE(SUCCEEDED(CoInitialize(NULL)));
    ASSERT_TRUE(Open());
    const std::string target = MakeFile("target.mid");
    const std::string link = MakeFile("shortcut to target.lnk");
    ASSERT_TRUE(midi_test::MakeShortcut(link, target));
    theApp.m_recentFiles[3] = link.c_str();
    CDocument* pDoc = Frame()->GetActiveDocument();
    ClearLog();
    Frame()->SendMessage(WM_COMMAND, ID_RECENT_FILE_1 + 3, 0);
    EXPECT_EQ(Log(), "Stop PlayFileAndLoop(" + target + ",0) ");
    EXPECT_EQ(pDoc->GetPathName(), target.c_str());
    EXPECT_EQ(theApp.m_recentFiles[0], target.c_str());
    CoUninitialize();
}

TEST_F(PlayerFrame, CaptionMessagesReachTheView)
{
    ASSERT_TRUE(Open());
    m_state->playing = TRUE;
    m_state->time = 0;
    const struct { UINT message; std::string log; } cases[] = {
        {WM_PLAYER_BACKWARD, "Slide(0) "}, {WM_PLAYER_FORWARD, "Slide(30) "}, {WM_PLAYER_PAUSE, "Pause "},
        {WM_PLAYER_STOP, "Stop "},         {WM_PLAYER_PLAY, "Stop PlayFileAndLoop(" + m_strFile + ",0) "},
    };
    for (const auto& c : cases) {
        ClearLog();
        EXPECT_EQ(Frame()->SendMessage(c.message, 0, 0), 0);
        EXPECT_EQ(Log(), c.log) << c.message;
    }
}

TEST_F(PlayerFrame, SystemMenuCommandsArePostedAsSystemCommands)
{
    ASSERT_TRUE(Open());
    winharness::PumpPending();
    const struct { WPARAM command; bool posted; } cases[] = {
        {SC_SIZE, true},  {SC_MOVE, true},     {SC_MINIMIZE, true},  {SC_MAXIMIZE, true},
        {SC_CLOSE, true}, {SC_RESTORE, true},  {SC_KEYMENU, false},  {SC_TASKLIST, false},
    };
    for (const auto& c : cases) {
        Frame()->SendMessage(WM_COMMAND, c.command, 0x1234);
        // Taken off the queue, not run: a move or size would wait for the mouse.
        MSG msg;
        const bool posted = PeekMessageA(&msg, Frame()->m_hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE);
        EXPECT_EQ(posted, c.posted) << std::hex << c.command;
        if (posted) {
            EXPECT_EQ(msg.wParam, c.command);
            EXPECT_EQ(msg.lParam, 0x1234);
        }
    }
}

TEST_F(PlayerFrame, AMoveEnablesTheSystemMenuAgain)
{
    ASSERT_TRUE(Open());
    HMENU hSystem = GetSystemMenu(Frame()->m_hWnd, FALSE);
    ASSERT_TRUE(hSystem);
    const UINT commands[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MAXIMIZE, SC_MINIMIZE, SC_CLOSE};
    for (bool iconic : {false, true}) {
        if (iconic)
            Frame()->ShowWindow(SW_MINIMIZE);
        for (UINT id : commands)
            EnableMenuItem(hSystem, id, MF_BYCOMMAND | MF_GRAYED);
        SetMenuDefaultItem(hSystem, (UINT)-1, FALSE);
        Frame()->SetWindowPos(NULL, 30, 30, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
        for (UINT id : commands)
            EXPECT_EQ((GetMenuState(hSystem, id, MF_BYCOMMAND) & MF_GRAYED) == 0, !iconic) << iconic << " " << id;
        EXPECT_EQ(GetMenuDefaultItem(hSystem, FALSE, 0), iconic ? (UINT)-1 : SC_CLOSE) << iconic;
    }
}

TEST_F(PlayerFrame, CaptionIsAttachedAndTheFontsComeFromTheSystem)
{
    ASSERT_TRUE(Open());
    // The gradient comes from the system folder's library.
    ASSERT_TRUE(Frame()->m_hImageLibrary);
    EXPECT_TRUE(Frame()->m_pfnGradientFill);
    char system[MAX_PATH], library[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    GetModuleFileNameA(Frame()->m_hImageLibrary, library, MAX_PATH);
    EXPECT_EQ(lstrcmpiA(library, (std::string(system) + "\\msimg32.dll").c_str()), 0) << library;
    // The size without the last field is understood; one the system does not
    // know gives the default GUI font.
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    const LOGFONTA caption = CMainFrame::CaptionLogFont();
    EXPECT_STREQ(caption.lfFaceName, metrics.lfCaptionFont.lfFaceName);
    EXPECT_EQ(caption.lfHeight, metrics.lfCaptionFont.lfHeight);
    EXPECT_EQ(caption.lfWeight, metrics.lfCaptionFont.lfWeight);
    LOGFONTA gui = {};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    for (UINT size : {500u, 0u, 1u}) {
        const LOGFONTA fallback = CMainFrame::CaptionLogFont(size);
        EXPECT_STREQ(fallback.lfFaceName, gui.lfFaceName) << size;
        EXPECT_EQ(fallback.lfHeight, gui.lfHeight) << size;
    }
    // Dropped when the settings change, made again at the next paint.
    EXPECT_EQ(Frame()->SendMessage(WM_CAPTIONPAINT, 0, 0), 0);
    EXPECT_FALSE(Frame()->m_fontCaption.m_hObject);
    EXPECT_FALSE(Frame()->m_fontTitle.m_hObject);
    Frame()->CreateCaptionFonts();
    LOGFONTA title = {};
    ASSERT_TRUE(Frame()->m_fontTitle.GetLogFont(&title));
    EXPECT_STREQ(title.lfFaceName, "Brush-Script");
    EXPECT_EQ(title.lfWeight, FW_BOLD);
    EXPECT_EQ(title.lfHeight, caption.lfHeight);
    EXPECT_EQ(title.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(Frame()->SendMessage(WM_CAPTIONPAINT, 0, 0), 0);
    EXPECT_FALSE(Frame()->m_fontCaption.m_hObject);
    EXPECT_FALSE(Frame()->m_fontTitle.m_hObject);
    EXPECT_EQ(Frame()->SendMessage(WM_CAPTIONPREPAINT, 0, 0), 0);
    // The caption hooks the frame: a settings change reaches it first, and it
    // has the frame drop its fonts.
    Frame()->CreateCaptionFonts();
    ASSERT_TRUE(Frame()->m_fontCaption.m_hObject);
    Frame()->SendMessage(WM_SETTINGCHANGE, 0, 0);
    EXPECT_FALSE(Frame()->m_fontCaption.m_hObject);
}

// ---------------------------------------------------------------------------
// Any program can send an erase or a control-colour message without a DC. Every
// skinned window of the player (frame, view, bars, controls) paints nothing then
// and answers as its own procedure does; with a DC it still shows the picture.

struct SkinnedWindow
{
    const char* name;
    std::function<CWnd*(CMainFrame*)> get;
};

std::ostream& operator<<(std::ostream& os, const SkinnedWindow& w) { return os << w.name; }

CCorvanePlayerView* ViewOf(CMainFrame* pFrame) { return static_cast<CCorvanePlayerView*>(pFrame->GetActiveView()); }

const SkinnedWindow kSkinnedWindows[] = {
    {"MainFrame", [](CMainFrame* f) -> CWnd* { return f; }},
    {"View", [](CMainFrame* f) -> CWnd* { return ViewOf(f); }},
    {"StatusBar", [](CMainFrame* f) -> CWnd* { return &f->m_wndStatusBar; }},
    {"ToolBar", [](CMainFrame* f) -> CWnd* { return &f->m_wndToolBar; }},
    {"ReBar", [](CMainFrame* f) -> CWnd* { return &f->m_wndReBar; }},
    {"DeviceBar", [](CMainFrame* f) -> CWnd* { return &f->m_wndDeviceBar; }},
    {"ChannelList", [](CMainFrame* f) -> CWnd* { return &ViewOf(f)->m_listChannels; }},
    {"PositionSlider", [](CMainFrame* f) -> CWnd* { return &ViewOf(f)->m_sliderPosition; }},
    {"Progress", [](CMainFrame* f) -> CWnd* { return &ViewOf(f)->m_progress; }},
};

class PlayerSkinnedWindow : public PlayerFrame, public ::testing::WithParamInterface<SkinnedWindow>
{
};

TEST_P(PlayerSkinnedWindow, AMessageWithoutADcIsAnsweredAsTheWindowsOwnProcedureDoes)
{
    ASSERT_TRUE(Open());
    CWnd* pWnd = GetParam().get(Frame());
    ASSERT_TRUE(pWnd && pWnd->m_hWnd);
    const HWND hWnd = pWnd->m_hWnd;

    // Erased by nobody: the answer of the procedure under the skin (Wine's default
    // erase answers 1 for a class with a background brush, 0 without one).
    EXPECT_EQ(::SendMessageA(hWnd, WM_ERASEBKGND, 0, 0), pWnd->DefWindowProc(WM_ERASEBKGND, 0, 0));
    // The control colours give the brush they give with a DC.
    HDC hdcMem = ::CreateCompatibleDC(NULL);
    for (UINT message : {WM_CTLCOLORDLG, WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT}) {
        const LRESULT withDc = ::SendMessageA(hWnd, message, (WPARAM)hdcMem, (LPARAM)hWnd);
        EXPECT_EQ(::SendMessageA(hWnd, message, 0, (LPARAM)hWnd), withDc) << std::hex << message;
    }
    ::DeleteDC(hdcMem);

    // With a DC, the skin's picture as before.
    CRect rcClient;
    pWnd->GetClientRect(&rcClient);
    ASSERT_GT(rcClient.Width(), 0);
    ASSERT_GT(rcClient.Height(), 0);
    const COLORREF sentinel = RGB(1, 2, 3);
    auto painted = [&](const std::function<void(HDC)>& paint) {
        HDC hdcScreen = ::GetDC(NULL);
        HDC hdc = ::CreateCompatibleDC(hdcScreen);
        HBITMAP hbm = ::CreateCompatibleBitmap(hdcScreen, rcClient.Width(), rcClient.Height());
        ::ReleaseDC(NULL, hdcScreen);
        HGDIOBJ hOld = ::SelectObject(hdc, hbm);
        HBRUSH hbr = ::CreateSolidBrush(sentinel);
        ::FillRect(hdc, &rcClient, hbr);
        ::DeleteObject(hbr);
        paint(hdc);
        winharness::Pixels pixels = winharness::CaptureDC(hdc, 0, 0, rcClient.Width(), rcClient.Height());
        ::SelectObject(hdc, hOld);
        ::DeleteObject(hbm);
        ::DeleteDC(hdc);
        return pixels;
    };
    LRESULT result = FALSE;
    const winharness::Pixels erased = painted([&](HDC hdc) { result = ::SendMessageA(hWnd, WM_ERASEBKGND, (WPARAM)hdc, 0); });
    const winharness::Pixels skin = painted([&](HDC hdc) { SkinEraseBackground(pWnd, CDC::FromHandle(hdc)); });
    EXPECT_EQ(result, TRUE);
    EXPECT_FALSE(winharness::ColorNear(skin.At(0, 0), sentinel, 0));
    EXPECT_TRUE(erased.bits == skin.bits);
}

INSTANTIATE_TEST_SUITE_P(Windows, PlayerSkinnedWindow, ::testing::ValuesIn(kSkinnedWindows),
                         [](const ::testing::TestParamInfo<SkinnedWindow>& info) { return std::string(info.param.name); });

} // namespace
