// Message maps: base entries through a derived map, the cracked arguments of each
// kind of entry, command ranges, and commands dropped when their update handler
// disables them.
#include "Framework.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Entries logged by each handler, joined by "|", so a test compares the whole sequence one message
// produced.
std::string g_log;

void Log(const char* fmt, ...)
{
    char buf[256];
    va_list args;
    va_start(args, fmt);
    // The fixed buffer cuts each entry at 255 characters.
    vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    if (!g_log.empty())
        g_log += "|";
    g_log += buf;
}

const UINT WM_TEST_MESSAGE = WM_USER + 100;
const UINT ID_BASE_COMMAND = 100;
const UINT ID_RANGE_FIRST = 200, ID_RANGE_LAST = 210;
const UINT ID_DISABLED = 300, ID_ENABLED = 301, ID_NO_HANDLER = 302;
const UINT IDC_COMBO = 1000, IDC_SLIDER = 1001;

class CBaseWnd : public CWnd
{
public:
    afx_msg void OnTimer(UINT_PTR nIDEvent) { Log("Timer %u", (unsigned)nIDEvent); }
    afx_msg void OnBaseCommand() { Log("BaseCommand"); }
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        Log("Create %s", lpcs->lpszName);
        return CWnd::OnCreate(lpcs);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_TIMER()
    ON_WM_CREATE()
    ON_COMMAND(ID_BASE_COMMAND, OnBaseCommand)
END_MESSAGE_MAP()

class CTestWnd : public CBaseWnd
{
public:
    // Returned by OnCtlColor, so the tests can check that this brush becomes the SendMessage
    // result.
    HBRUSH m_hbrCtl = (HBRUSH)::GetStockObject(GRAY_BRUSH);
    HACCEL m_hAccel = NULL;

    // The message loop asks for the accelerator table through this; NULL means no translation
    // until the accelerator test sets a table.
    HACCEL GetDefaultAccelerator() override { return m_hAccel; }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy) { Log("Size %u %d %d", nType, cx, cy); }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pt)
    {
        Log("ContextMenu %s %ld %ld", pWnd == this ? "self" : "other", pt.x, pt.y);
    }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        // The tests pass 0x1234 as the control handle in lParam; "ctl" shows the cracker wrapped
        // exactly that handle.
        Log("CtlColor %u %s %s", nCtlColor, pDC && pDC->m_hDC ? "dc" : "nodc",
            pWnd && pWnd->m_hWnd == (HWND)0x1234 ? "ctl" : "?");
        return m_hbrCtl;
    }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        Log("EraseBkgnd %s", pDC ? "dc" : "nodc");
        return TRUE;
    }
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpdis) { Log("DrawItem %d %u", nIDCtl, lpdis->itemID); }
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpmis)
    {
        Log("MeasureItem %d %u", nIDCtl, lpmis->itemID);
        // Written back through the struct, which the test reads after sending.
        lpmis->itemHeight = 33;
    }
    afx_msg void OnInitMenu(CMenu* pMenu) { Log("InitMenu %s", pMenu && pMenu->m_hMenu ? "menu" : "none"); }
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwp) { Log("WindowPosChanged %d %d", lpwp->cx, lpwp->cy); }
    afx_msg void OnDestroy()
    {
        Log("Destroy");
        CWnd::OnDestroy();
    }
    afx_msg LRESULT OnTestMessage(WPARAM wParam, LPARAM lParam)
    {
        Log("TestMessage %u %ld", (unsigned)wParam, (long)lParam);
        // Becomes the result of SendMessage.
        return 4711;
    }
    afx_msg void OnRange(UINT nID) { Log("Range %u", nID); }
    afx_msg void OnSelEndOk() { Log("SelEndOk"); }
    // The value stored in *pResult becomes the result of WM_NOTIFY.
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
    {
        Log("CustomDraw %u", (unsigned)pNMHDR->idFrom);
        *pResult = CDRF_NOTIFYITEMDRAW;
    }
    afx_msg void OnDisabled() { Log("Disabled ran"); }
    // Disabling in the update handler makes the message map drop ID_DISABLED's command from menus
    // and accelerators.
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnEnabled() { Log("Enabled ran"); }
    // Only checks the item, so ID_ENABLED's command still runs.
    afx_msg void OnUpdateEnabled(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestWnd, CBaseWnd)
    ON_WM_SIZE()
    ON_WM_CONTEXTMENU()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_INITMENU()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_TEST_MESSAGE, OnTestMessage)
    ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
    ON_CBN_SELENDOK(IDC_COMBO, OnSelEndOk)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_SLIDER, OnCustomDraw)
    ON_COMMAND(ID_DISABLED, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
    ON_COMMAND(ID_ENABLED, OnEnabled)
    ON_UPDATE_COMMAND_UI(ID_ENABLED, OnUpdateEnabled)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log is cleared before and after creation, so messages sent during CreateEx do not
        // leak into the tests' logs.
        g_log.clear();
        ASSERT_TRUE(wnd.CreateEx(0, NULL, "map", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, NULL, NULL));
        g_log.clear();
    }
    void TearDown() override
    {
        // The destroy test has already destroyed the window, leaving m_hWnd NULL.
        if (wnd.m_hWnd)
            wnd.DestroyWindow();
    }
    std::string Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult = NULL)
    {
        // Returns only what this one message logged.
        g_log.clear();
        LRESULT r = wnd.SendMessage(message, wParam, lParam);
        if (pResult)
            *pResult = r;
        return g_log;
    }
    CTestWnd wnd;
};

TEST_F(MessageMapTest, CreateReachesTheBaseMapsHandlerWithTheCreateStruct)
{
    CTestWnd other;
    g_log.clear();
    ASSERT_TRUE(other.CreateEx(0, NULL, "second", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // Creation logs further entries after Create, so only the first is compared; if find returns
    // npos, substr takes the whole log.
    EXPECT_EQ(g_log.substr(0, g_log.find("|")), "Create second");
    EXPECT_EQ(CWnd::FromHandlePermanent(other.m_hWnd), &other);
}

TEST_F(MessageMapTest, EntriesOfTheBaseMapAreReachedThroughTheDerivedMap)
{
    EXPECT_EQ(Send(WM_TIMER, 7, 0), "Timer 7");
    EXPECT_EQ(Send(WM_COMMAND, ID_BASE_COMMAND, 0), "BaseCommand");
}

TEST_F(MessageMapTest, EachKindOfEntryGetsItsCrackedArguments)
{
    DRAWITEMSTRUCT dis = {};
    dis.itemID = 17;
    MEASUREITEMSTRUCT mis = {};
    mis.itemID = 18;
    WINDOWPOS wp = {};
    wp.cx = 321;
    wp.cy = 123;
    HMENU hMenu = ::CreateMenu();
    HDC hdc = ::GetDC(wnd.m_hWnd);
    // A fake sender handle with id IDC_SLIDER and code NM_CUSTOMDRAW; only idFrom is logged, as
    // 1001.
    NMHDR nm = {(HWND)0x5678, IDC_SLIDER, (UINT)NM_CUSTOMDRAW};
    // Each case pairs a message with the log it must produce; "" means no handler ran.
    struct Case
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* log;
        LRESULT result; // checked unless -1
    } cases[] = {
        {WM_TIMER, 10, 0, "Timer 10", -1},
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), "Size 2 300 200", -1},
        {WM_CONTEXTMENU, (WPARAM)wnd.m_hWnd, MAKELPARAM(10, 20), "ContextMenu self 10 20", -1},
        {WM_CONTEXTMENU, (WPARAM)wnd.m_hWnd, MAKELPARAM(-100, -7), "ContextMenu self -100 -7", -1},
        {WM_CONTEXTMENU, (WPARAM)::GetDesktopWindow(), MAKELPARAM(500, 30), "ContextMenu other 500 30", -1},
        {WM_CTLCOLORMSGBOX, (WPARAM)hdc, 0x1234, "CtlColor 0 dc ctl", (LRESULT)wnd.m_hbrCtl},
        {WM_CTLCOLOREDIT, (WPARAM)hdc, 0x1234, "CtlColor 1 dc ctl", (LRESULT)wnd.m_hbrCtl},
        {WM_CTLCOLORLISTBOX, (WPARAM)hdc, 0x1234, "CtlColor 2 dc ctl", (LRESULT)wnd.m_hbrCtl},
        {WM_CTLCOLORBTN, (WPARAM)hdc, 0x1234, "CtlColor 3 dc ctl", (LRESULT)wnd.m_hbrCtl},
        {WM_CTLCOLORDLG, (WPARAM)hdc, 0x1234, "CtlColor 4 dc ctl", (LRESULT)wnd.m_hbrCtl},
        {WM_CTLCOLORSCROLLBAR, (WPARAM)hdc, 0x1234, "CtlColor 5 dc ctl", (LRESULT)wnd.m_hbrCtl},
        {WM_CTLCOLORSTATIC, (WPARAM)hdc, 0x1234, "CtlColor 6 dc ctl", (LRESULT)wnd.m_hbrCtl},
        {WM_ERASEBKGND, (WPARAM)hdc, 0, "EraseBkgnd dc", TRUE},
        {WM_DRAWITEM, 5, (LPARAM)&dis, "DrawItem 5 17", TRUE},
        {WM_MEASUREITEM, 6, (LPARAM)&mis, "MeasureItem 6 18", TRUE},
        {WM_INITMENU, (WPARAM)hMenu, 0, "InitMenu menu", -1},
        {WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp, "WindowPosChanged 321 123", -1},
        {WM_TEST_MESSAGE, 3, -9, "TestMessage 3 -9", 4711},
        {WM_COMMAND, ID_RANGE_FIRST, 0, "Range 200", -1},
        {WM_COMMAND, 205, 0, "Range 205", -1},
        {WM_COMMAND, ID_RANGE_LAST, 0, "Range 210", -1},
        {WM_COMMAND, ID_RANGE_LAST + 1, 0, "", -1},
        {WM_COMMAND, MAKEWPARAM(IDC_COMBO, CBN_SELENDOK), 0x1234, "SelEndOk", -1},
        {WM_COMMAND, MAKEWPARAM(IDC_COMBO, CBN_SELCHANGE), 0x1234, "", -1},
        {WM_NOTIFY, IDC_SLIDER, (LPARAM)&nm, "CustomDraw 1001", CDRF_NOTIFYITEMDRAW},
    };
    // MAKELPARAM(-100, -7) stores 16-bit words, which the cracker must sign-extend back to -100
    // and -7. Ids 200, 205 and 210 hit the range while 211 runs nothing, CBN_SELCHANGE is not
    // mapped, and the seven WM_CTLCOLOR messages give nCtlColor 0 to 6 in order.
    for (const Case& c : cases) {
        // Labels any failure with the expected log of its case.
        SCOPED_TRACE(c.log);
        LRESULT r = 0;
        EXPECT_EQ(Send(c.message, c.wParam, c.lParam, &r), c.log);
        if (c.result != -1) {
            EXPECT_EQ(r, c.result);
        }
    }
    // The 33 written by OnMeasureItem reached the caller's struct.
    EXPECT_EQ(mis.itemHeight, 33u);
    ::ReleaseDC(wnd.m_hWnd, hdc);
    ::DestroyMenu(hMenu);
}

TEST_F(MessageMapTest, DestroyRunsTheHandlerAndUnmapsTheWindow)
{
    HWND hWnd = wnd.m_hWnd;
    g_log.clear();
    EXPECT_TRUE(wnd.DestroyWindow());
    // The handler ran, and nothing else logged during destruction.
    EXPECT_EQ(g_log, "Destroy");
    EXPECT_EQ(wnd.m_hWnd, (HWND)NULL);
    // The handle is no longer in the permanent map.
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), (CWnd*)NULL);
}

TEST_F(MessageMapTest, ACommandItsUpdateHandlerDisablesIsNotRunFromAMenuOrAnAccelerator)
{
    // Menus send code 0, accelerators code 1, both without a control.
    EXPECT_EQ(Send(WM_COMMAND, MAKEWPARAM(ID_DISABLED, 0), 0), "");
    EXPECT_EQ(Send(WM_COMMAND, MAKEWPARAM(ID_DISABLED, 1), 0), "");
    // ID_ENABLED's update handler only checks it, so its command runs for both codes.
    EXPECT_EQ(Send(WM_COMMAND, MAKEWPARAM(ID_ENABLED, 0), 0), "Enabled ran");
    EXPECT_EQ(Send(WM_COMMAND, MAKEWPARAM(ID_ENABLED, 1), 0), "Enabled ran");
}

TEST_F(MessageMapTest, AnAcceleratorKeyThroughTheMessageLoopIsDroppedWhenDisabled)
{
    // Ctrl+D maps to the disabled command and Ctrl+E to the enabled one.
    ACCEL accels[] = {{FVIRTKEY | FCONTROL, 'D', (WORD)ID_DISABLED}, {FVIRTKEY | FCONTROL, 'E', (WORD)ID_ENABLED}};
    wnd.m_hAccel = ::CreateAcceleratorTableA(accels, 2);
    CWinApp app("accel");
    app.m_pMainWnd = &wnd;
    BYTE keys[256] = {};
    // Marks Ctrl as down in this thread's key state, which accelerator translation reads, as no
    // real key is pressed.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    for (UINT key : {'D', 'E'}) {
        g_log.clear();
        ::PostMessageA(wnd.m_hWnd, WM_KEYDOWN, key, 1);
        // PumpMessage takes the one posted key, with lParam 1 as its repeat count, and translates
        // it through GetDefaultAccelerator.
        ASSERT_TRUE(app.PumpMessage());
        // 'D' produces nothing because its update handler disables the command.
        EXPECT_EQ(g_log, key == 'D' ? "" : "Enabled ran");
    }
    // Cleared before app goes out of scope, while wnd lives on in the fixture.
    app.m_pMainWnd = NULL;
    ::DestroyAcceleratorTable(wnd.m_hAccel);
}

TEST_F(MessageMapTest, InitMenuPopupRunsUpdateHandlersAndDisablesCommandsWithoutHandlers)
{
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, ID_DISABLED, "Disabled");
    popup.AppendMenu(MF_STRING, ID_ENABLED, "Enabled");
    popup.AppendMenu(MF_STRING, ID_NO_HANDLER, "No handler");
    popup.AppendMenu(MF_STRING, ID_BASE_COMMAND, "Base handler");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, SC_CLOSE, "Close");
    // HIWORD FALSE marks an ordinary popup, so each item's command state is updated.
    wnd.SendMessage(WM_INITMENUPOPUP, (WPARAM)popup.m_hMenu, MAKELPARAM(0, FALSE));
    EXPECT_EQ(popup.GetMenuState(ID_DISABLED, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_EQ(popup.GetMenuState(ID_ENABLED, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), (UINT)MF_CHECKED);
    // An id without any handler is grayed. The base map's handler counts as a handler, and
    // SC_CLOSE is left as it was.
    EXPECT_EQ(popup.GetMenuState(ID_NO_HANDLER, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_EQ(popup.GetMenuState(ID_BASE_COMMAND, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(popup.GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // A window menu (system menu) keeps its items' states.
    CMenu sys;
    ASSERT_TRUE(sys.CreatePopupMenu());
    sys.AppendMenu(MF_STRING, ID_NO_HANDLER, "Item");
    // HIWORD TRUE marks a window menu, whose items keep their state even without a handler.
    wnd.SendMessage(WM_INITMENUPOPUP, (WPARAM)sys.m_hMenu, MAKELPARAM(0, TRUE));
    EXPECT_EQ(sys.GetMenuState(ID_NO_HANDLER, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

} // namespace
