// The application object: the message loop with its idle updates and its end,
// names and resources, message boxes.
#include "Framework.h"
#include "WinHarness.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Ids of resources linked into the test program, loaded below by LoadString, LoadMenu and
// AfxMessageBox.
const UINT IDS_PROMPT = 100, IDR_TESTMENU = 128;

class CIdleWnd : public CWnd
{
public:
    // Counts WM_IDLEUPDATECMDUI and keeps its wParam, the disable flag the idle loop passed; the
    // test expects TRUE.
    int m_nIdleUpdates = 0;
    WPARAM m_lastDisable = 0;

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
    {
        m_nIdleUpdates++;
        m_lastDisable = wParam;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIdleWnd, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

// A bar that counts its updates.
class CIdleBar : public CControlBar
{
public:
    int m_nUpdates = 0;
    CCmdTarget* m_pTarget = NULL;
    BOOL Create(CWnd* pParentWnd)
    {
        // The bar is created as child id 1 of the window passed in, here the main window, while
        // its owner was set to the frame before this call.
        InitBar(pParentWnd, CBRS_ALIGN_TOP);
        return CWnd::CreateEx(0, NULL, "bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 10), pParentWnd, 1);
    }
    void OnUpdateCmdUI(CCmdTarget* pTarget, BOOL) override
    {
        // Records the target that was passed in; the test expects the owning frame rather than the
        // parent window.
        m_nUpdates++;
        m_pTarget = pTarget;
    }
};

TEST(App, IdleUpdatesReachTheMainWindowAndTheFramesBarsWhereverTheyAreAndTheLoopEndsWithIt)
{
    CWinApp app("IdleTest");
    CIdleWnd main;
    ASSERT_TRUE(main.CreateEx(0, NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, NULL, NULL));
    // A frame whose bar lives in another window (as an in-place frame's bars
    // live in the container's): the frame updates it.
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->CreateEx(0, NULL, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 220, 0, 200, 100, NULL, NULL));
    CIdleBar bar;
    bar.SetOwner(pFrame);
    ASSERT_TRUE(bar.Create(&main));
    // The frame finds the bar by id 1 through ownership, although the bar is a child of the main
    // window.
    EXPECT_EQ((CControlBar*)&bar, pFrame->GetControlBar(1));
    // A window that is not ours gets nothing.
    winharness::LogWindow foreign(RECT{0, 30, 50, 50}, WS_CHILD | WS_VISIBLE, main.m_hWnd);
    app.m_pMainWnd = &main;
    // Closing the main window (here from a timer inside the loop) ends the loop.
    struct CloseOnTimer
    {
        static void CALLBACK Proc(HWND hWnd, UINT, UINT_PTR id, DWORD)
        {
            ::KillTimer(hWnd, id);
            ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
        }
    };
    ::SetTimer(main.m_hWnd, 2, 300, CloseOnTimer::Proc);
    // Run returns 0 once the WM_CLOSE posted by the timer after 300 ms destroys the main window;
    // idle processing has run at least once by then.
    EXPECT_EQ(app.Run(), 0);
    // Destroying the main window also cleared app.m_pMainWnd and the wrapper's handle.
    EXPECT_EQ(app.m_pMainWnd, (CWnd*)NULL);
    EXPECT_EQ(main.m_hWnd, (HWND)NULL);
    EXPECT_GE(main.m_nIdleUpdates, 1);
    EXPECT_EQ(main.m_lastDisable, (WPARAM)TRUE);
    EXPECT_GE(bar.m_nUpdates, 1);
    EXPECT_EQ((CCmdTarget*)pFrame, bar.m_pTarget);
    EXPECT_FALSE(foreign.Received(WM_IDLEUPDATECMDUI));
    // The bar went with main, its parent; the separate frame has to be destroyed by hand.
    pFrame->DestroyWindow();
}

TEST(App, IdleFreesTheTemporaryObjects)
{
    CWinApp app("TempTest");
    HWND h = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, NULL, NULL, NULL, NULL);
    CWnd* pTemp = CWnd::FromHandle(h);
    // Within one idle cycle FromHandle returns the same temporary wrapper.
    EXPECT_EQ(CWnd::FromHandle(h), pTemp);
    // OnIdle(0) returns TRUE to ask for more idle time and OnIdle(1) returns FALSE. After the two
    // passes the old wrapper is gone, so only the handle of the new one is compared.
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_FALSE(app.OnIdle(1));
    // A new temporary object wraps the same handle.
    EXPECT_EQ(CWnd::FromHandle(h)->m_hWnd, h);
    ::DestroyWindow(h);
}

TEST(App, ExitClosesTheMainWindow)
{
    CWinApp app("ExitTest");
    winharness::LogWindow main;
    CWnd wrapper;
    ASSERT_TRUE(wrapper.Attach(main.hwnd()));
    app.m_pMainWnd = &wrapper;
    app.OnCmdMsg(ID_APP_EXIT, CN_COMMAND, NULL, NULL);
    EXPECT_TRUE(main.Received(WM_CLOSE));
    // The application and the wrapper let go of the handle before the LogWindow that created it is
    // destroyed.
    app.m_pMainWnd = NULL;
    wrapper.Detach();
}

TEST(App, TheTitleComesFromTheStringTableWhenTheApplicationHasNoName)
{
    CWinApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(NULL), NULL, (LPSTR) "", SW_SHOW));
    // With no name given, AfxWinInit takes the title from the string table and the exe name from
    // the module's file name.
    EXPECT_STREQ(app.m_pszAppName, "Core Test App");
    EXPECT_STREQ(app.m_pszExeName, "framework_core_test");
    EXPECT_EQ(AfxGetInstanceHandle(), ::GetModuleHandleA(NULL));
    EXPECT_EQ(AfxGetResourceHandle(), ::GetModuleHandleA(NULL));
    EXPECT_EQ(AfxGetMainWnd(), (CWnd*)NULL);
}

TEST(App, ResourcesLoadFromTheResourceModule)
{
    CString s;
    EXPECT_TRUE(s.LoadString(IDS_PROMPT));
    EXPECT_EQ(s, "A prompt from the string table: caf\xe9");
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_TESTMENU));
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(2), (UINT)ID_APP_EXIT);
}

std::string g_boxText, g_boxTitle;

void CALLBACK ReadAndCloseBox(HWND, UINT, UINT_PTR id, DWORD)
{
    // This process's box: a box of another test program beside must not be closed.
    HWND hBox = winharness::FindDialogOf();
    // While no box is up yet, the timer stays alive and the callback runs again on its next tick.
    // Posting IDOK ends the modal box, so AfxMessageBox returns IDOK.
    if (!hBox)
        return;
    char buf[256] = "";
    ::GetDlgItemTextA(hBox, 0xFFFF, buf, sizeof buf);
    g_boxText = buf;
    ::GetWindowTextA(hBox, buf, sizeof buf);
    g_boxTitle = buf;
    ::KillTimer(NULL, id);
    ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
}

TEST(App, AMessageBoxByStringIdShowsTheStringUnderTheApplicationsTitle)
{
    CWinApp app("Box Test");
    ::SetTimer(NULL, 0, 100, ReadAndCloseBox);
    // The thread timer set above fires inside the message box's own modal loop, which is what lets
    // the callback read and close it.
    EXPECT_EQ(AfxMessageBox(IDS_PROMPT, MB_OK), IDOK);
    EXPECT_EQ(g_boxTitle, "Box Test");
    EXPECT_EQ(g_boxText, "A prompt from the string table: caf\xe9");
    ::SetTimer(NULL, 0, 100, ReadAndCloseBox);
    EXPECT_EQ(AfxMessageBox("Plain text"), IDOK);
    EXPECT_EQ(g_boxText, "Plain text");
}

} // namespace
