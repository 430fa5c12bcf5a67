/*
 * Routes window messages to CWnd objects. AfxWndProc finds the permanent object for the handle,
 * records the message as the thread's current one and calls WindowProc, which tries OnWndMsg's
 * message map before the default procedure. OnWndMsg turns WM_COMMAND and WM_NOTIFY into command
 * routing through OnCmdMsg, and menu and accelerator commands are first checked against their
 * update handlers. The default handlers replay the current message through Default, which is why
 * AfxWndProc saves and restores it around nested calls. Small helpers wrap style changes, window
 * text, menus and device contexts.
 */
#include "Wnd.h"
#include "Dc.h"
#include "Gdi.h"
#include "Menu.h"
#include "ThreadState.h"
#include "WinApp.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

MSG* AfxGetCurrentMessage() { return &AfxGetThreadState().msgCur; }

// ---------------------------------------------------------------------------
// The window procedure

void (*g_pfnAfxRevokeDropTarget)(COleDropTarget* pDropTarget);

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handle with no permanent object gets default processing.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);

    MSG& cur = AfxGetThreadState().msgCur;
    // saved keeps the outer message, so after a nested message returns, Default in the outer
    // handler still replays the outer message.
    MSG saved = cur;
    cur.hwnd = hWnd;
    cur.message = message;
    cur.wParam = wParam;
    cur.lParam = lParam;
    LRESULT lResult = pWnd->WindowProc(message, wParam, lParam);
    // Cleanup runs only if the handle still maps to the same object, so an object detached during
    // handling is not cleaned up here.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
        if (pWnd->m_pDropTarget && g_pfnAfxRevokeDropTarget)
            g_pfnAfxRevokeDropTarget(pWnd->m_pDropTarget);
        // The window is gone: the object is unmapped and gets its last call.
        CWinApp* pApp = AfxGetApp();
        // Destroying the main window ends the loop: PostQuitMessage(0) makes GetMessage in Run
        // return 0, and ExitInstance then returns 0.
        if (pApp && pApp->m_pMainWnd == pWnd) {
            pApp->m_pMainWnd = NULL;
            ::PostQuitMessage(0);
        }
        // Unmapping and clearing the super procedure come before PostNcDestroy, which may delete
        // the object; pWnd is not touched after that call.
        pWnd->Detach();
        pWnd->m_pfnSuper = NULL;
        pWnd->PostNcDestroy();
    }
    cur = saved;
    return lResult;
}

// ---------------------------------------------------------------------------
// Dispatch

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // Messages the map does not handle go to DefWindowProc, which is the subclassed procedure if
    // there is one.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        LRESULT lResult = 0;
        if (!OnNotify(wParam, lParam, &lResult))
            return FALSE;
        *pResult = lResult;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(message, 0, 0);
    // A control-colour message without its own entry falls back to a WM_CTLCOLOR entry, so one
    // handler can serve every kind.
    if (!pEntry && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        pEntry = FindMessageEntry(WM_CTLCOLOR, 0, 0);
    if (!pEntry)
        return FALSE;
    AFX_MSGCALL call = {message, wParam, lParam, 0, 0, NULL};
    pEntry->pfn(this, call); // may destroy and delete this object: only locals from here on
    *pResult = call.result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window passes messages to its previous procedure instead of DefWindowProcA.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // This replays the thread's current message, so it must be called from inside that message's
    // handler.
    const MSG* pMsg = AfxGetCurrentMessage();
    return DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

namespace {
// Asks a command's update handler whether the command is enabled, showing nothing.
class CQueryCmdUI : public CCmdUI
{
public:
    // Only Enable is recorded; check and text calls are dropped, so the query changes nothing on
    // screen.
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetText(LPCSTR) override {}

    BOOL m_bEnabled = TRUE;
};
} // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    // lParam 0 means no control sent the command.
    if (lParam == 0) {
        // From a menu (code 0) or an accelerator (code 1): a command that its
        // update handler disables is not run.
        if (nID == 0)
            return FALSE;
        // If no update handler answers, m_bEnabled stays TRUE and the command runs.
        CQueryCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        // A disabled command is reported as handled, so it never reaches the default procedure.
        if (!state.m_bEnabled)
            return TRUE;
        // Accelerator code 1 becomes CN_COMMAND, so handlers see menu and accelerator commands
        // alike.
        nCode = CN_COMMAND;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    if (!pNMHDR)
        return FALSE;
    AFX_NOTIFY notify = {pResult, pNMHDR};
    // Notification codes go through CN_NOTIFY_CODE so that handlers can tell them from commands;
    // the handler writes its result through pResult.
    return OnCmdMsg((UINT)pNMHDR->idFrom, CN_NOTIFY_CODE(pNMHDR->code), &notify, NULL);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::UpdateMenuCmdUI(CMenu* pMenu)
{
    HMENU hMenu = pMenu->m_hMenu;
    CCmdUI state;
    state.m_pMenu = pMenu;
    // The count is read again each time: an update handler may add or remove items.
    for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
        UINT nID = ::GetMenuItemID(hMenu, i);
        if (nID == 0 || nID == (UINT)-1) // separator or sub-menu
            continue;
        state.m_nIndex = (UINT)i;
        state.m_nID = nID;
        state.DoUpdate(this, TRUE);
    }
}

// ---------------------------------------------------------------------------
// Default handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    // Default runs first, so the system prepares the popup before the item states are set.
    Default();
    // The window menu keeps its own states: its items are system commands.
    if (!bSysMenu && pPopupMenu)
        UpdateMenuCmdUI(pPopupMenu);
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }

// ---------------------------------------------------------------------------
// Helpers

static BOOL ModifyWindowLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    // FALSE is returned without touching the window when the bits already match, for example when
    // removing WS_BORDER from a window that lacks it.
    DWORD dwStyle = (DWORD)::GetWindowLongPtrA(hWnd, nIndex);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongPtrA(hWnd, nIndex, (LONG_PTR)dwNewStyle);
    // Flags such as SWP_FRAMECHANGED ride on a no-move, no-size SetWindowPos so that the frame is
    // recalculated for the new style.
    if (nFlags)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyWindowLong(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyWindowLong(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::GetWindowText(CString& rString) const
{
    // The length is read first to size the buffer, and ReleaseBuffer takes the count actually
    // copied.
    int n = ::GetWindowTextLengthA(m_hWnd);
    n = ::GetWindowTextA(m_hWnd, rString.GetBuffer(n), n + 1);
    rString.ReleaseBuffer(n);
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : NULL); }

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

// GA_ROOT follows parents to the top-level window, which may be this window itself.
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

// A NULL device context gives 0 without calling ReleaseDC.
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }
