#include "Wnd.h"
#include "Dc.h"
#include "Gdi.h"
#include "Menu.h"
#include "ThreadState.h"
#include "WinApp.h"
#include <mutex>
#include <set>
#include <string>
#include <vector>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

AFX_THREAD_STATE& AfxGetThreadState()
{
    // Allocated once per thread that uses windows; a trivial thread-local works
    // in a shared library too.
    static thread_local AFX_THREAD_STATE* pState;
    if (!pState)
        pState = new AFX_THREAD_STATE;
    return *pState;
}

MSG* AfxGetCurrentMessage() { return &AfxGetThreadState().msgCur; }

void AfxDeleteTempMaps()
{
    AFX_THREAD_STATE& st = AfxGetThreadState();
    // Swapped out first: a destructor must find no half-emptied map.
    auto wnds = std::move(st.tempWnd);
    auto dcs = std::move(st.tempDC);
    auto menus = std::move(st.tempMenu);
    auto gdis = std::move(st.tempGdi);
    st.tempWnd.clear();
    st.tempDC.clear();
    st.tempMenu.clear();
    st.tempGdi.clear();
    for (auto& e : wnds) {
        e.second->m_hWnd = NULL;
        delete e.second;
    }
    for (auto& e : dcs) {
        e.second->m_hDC = NULL;
        delete e.second;
    }
    for (auto& e : menus) {
        e.second->m_hMenu = NULL;
        delete e.second;
    }
    for (auto& e : gdis) {
        e.second->m_hObject = NULL;
        delete e.second;
    }
}

// ---------------------------------------------------------------------------
// The window procedure and creation

void (*g_pfnAfxRevokeDropTarget)(COleDropTarget* pDropTarget);

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);

    MSG& cur = AfxGetThreadState().msgCur;
    MSG saved = cur;
    cur.hwnd = hWnd;
    cur.message = message;
    cur.wParam = wParam;
    cur.lParam = lParam;
    LRESULT lResult = pWnd->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
        if (pWnd->m_pDropTarget && g_pfnAfxRevokeDropTarget)
            g_pfnAfxRevokeDropTarget(pWnd->m_pDropTarget);
        // The window is gone: the object is unmapped and gets its last call.
        CWinApp* pApp = AfxGetApp();
        if (pApp && pApp->m_pMainWnd == pWnd) {
            pApp->m_pMainWnd = NULL;
            ::PostQuitMessage(0);
        }
        pWnd->Detach();
        pWnd->m_pfnSuper = NULL;
        pWnd->PostNcDestroy();
    }
    cur = saved;
    return lResult;
}

static BOOL ClassNamesMatch(LPCSTR a, LPCSTR b)
{
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b))
        return IS_INTRESOURCE(a) != IS_INTRESOURCE(b) || a == b; // an atom and a name: not comparable here
    return lstrcmpiA(a, b) == 0;
}

static LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE& st = AfxGetThreadState();
    if (code == HCBT_CREATEWND && st.pWndInit) {
        const CREATESTRUCTA* lpcs = ((CBT_CREATEWNDA*)lParam)->lpcs;
        // Only the window being created, not one the system makes on the way.
        if (lpcs->hwndParent == st.pcsInit->hwndParent && ClassNamesMatch(lpcs->lpszClass, st.pcsInit->lpszClass)) {
            CWnd* pWnd = st.pWndInit;
            st.pWndInit = NULL;
            // Caught: the windows made inside this one's creation (its
            // children, a dialog's controls) need no hook of ours.
            ::UnhookWindowsHookEx(st.hHookInit);
            st.hHookInit = NULL;
            pWnd->SubclassWindow((HWND)wParam);
        }
    }
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

BOOL CWnd::CreateWithHook(const CREATESTRUCT& cs, HWND (*create)(const CREATESTRUCT& cs, void* arg), void* arg)
{
    AFX_THREAD_STATE& st = AfxGetThreadState();
    st.hHookInit = ::SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
    if (!st.hHookInit)
        return FALSE;
    st.pWndInit = this;
    st.pcsInit = &cs;
    HWND hWnd = create(cs, arg);
    st.pWndInit = NULL;
    st.pcsInit = NULL;
    if (st.hHookInit) { // the window was never caught
        ::UnhookWindowsHookEx(st.hHookInit);
        st.hHookInit = NULL;
    }
    // A failed creation has already unmapped the object (WM_NCDESTROY), and an
    // object that deletes itself then is gone: nothing of it is touched.
    return hWnd != NULL;
}

static HWND CreateWindowFromStruct(const CREATESTRUCT& cs, void*)
{
    return ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                             cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs))
        return FALSE;
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return CreateWithHook(cs, CreateWindowFromStruct, NULL);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, AfxHwnd(pParentWnd), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// The dialog procedure of framework dialogs: everything goes through the map
// first (AfxWndProc); the dialog manager's defaults do the rest.
static INT_PTR CALLBACK AfxDlgProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

struct DialogCreation
{
    LPCDLGTEMPLATE lpTemplate;
    HINSTANCE hInst;
};

static HWND CreateDialogFromTemplate(const CREATESTRUCT& cs, void* arg)
{
    const DialogCreation* d = (const DialogCreation*)arg;
    return ::CreateDialogIndirectParamA(d->hInst, d->lpTemplate, cs.hwndParent, AfxDlgProc, 0);
}

BOOL CWnd::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (m_hWnd || !lpDialogTemplate)
        return FALSE;
    CREATESTRUCT cs = {};
    cs.hwndParent = AfxHwnd(pParentWnd);
    cs.lpszClass = (LPCSTR)WC_DIALOG;
    DialogCreation d = {lpDialogTemplate, hInst ? hInst : AfxGetResourceHandle()};
    return CreateWithHook(cs, CreateDialogFromTemplate, &d);
}

BOOL CWnd::CreateDlg(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRes = ::FindResourceA(hInst, lpszTemplateName, (LPCSTR)RT_DIALOG);
    HGLOBAL hData = hRes ? ::LoadResource(hInst, hRes) : NULL;
    return hData && CreateDlgIndirect((LPCDLGTEMPLATE)::LockResource(hData), pParentWnd, hInst);
}

BOOL CWnd::DestroyWindow() { return m_hWnd && ::DestroyWindow(m_hWnd); }

CWnd::~CWnd()
{
    // The window outlives its object only as a plain window: it is destroyed
    // while still mapped, so its last messages reach CWnd's own handling.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        ::DestroyWindow(m_hWnd);
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        Detach();
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex lock;
    static std::set<std::string> names;
    HINSTANCE hInst = AfxGetInstanceHandle();
    char name[128];
    wsprintfA(name, "Corvane:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor, (void*)hbrBackground,
              (void*)hIcon);
    std::lock_guard<std::mutex> guard(lock);
    auto it = names.find(name);
    if (it != names.end())
        return it->c_str();
    WNDCLASSA wc = {};
    if (!::GetClassInfoA(hInst, name, &wc)) {
        wc.style = nClassStyle;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInst;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = name;
        if (!::RegisterClassA(&wc))
            return NULL;
    }
    return names.insert(name).first->c_str();
}

// ---------------------------------------------------------------------------
// Handle map

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    AFX_THREAD_STATE& st = AfxGetThreadState();
    auto it = st.permanentWnd.find(hWnd);
    return it == st.permanentWnd.end() ? NULL : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    return AfxTempObject<CWnd>(AfxGetThreadState().tempWnd, hWnd, &CWnd::m_hWnd);
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd))
        return FALSE;
    AfxGetThreadState().permanentWnd[hWnd] = this;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd) {
        AFX_THREAD_STATE& st = AfxGetThreadState();
        auto it = st.permanentWnd.find(hWnd);
        if (it != st.permanentWnd.end() && it->second == this)
            st.permanentWnd.erase(it);
    }
    m_hWnd = NULL;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC oldProc = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    if (oldProc != AfxWndProc)
        m_pfnSuper = oldProc;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(AfxHwnd(pParent), (int)nID);
    return hWndControl && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return NULL;
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)(m_pfnSuper ? m_pfnSuper : ::DefWindowProcA));
    m_pfnSuper = NULL;
    return Detach();
}

// ---------------------------------------------------------------------------
// Dispatch

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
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
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const MSG* pMsg = AfxGetCurrentMessage();
    return DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

namespace {
// Asks a command's update handler whether the command is enabled, showing nothing.
class CQueryCmdUI : public CCmdUI
{
public:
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
    if (lParam == 0) {
        // From a menu (code 0) or an accelerator (code 1): a command that its
        // update handler disables is not run.
        if (nID == 0)
            return FALSE;
        CQueryCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        if (!state.m_bEnabled)
            return TRUE;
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
        state.m_nIndexMax = (UINT)::GetMenuItemCount(hMenu);
        state.m_nID = nID;
        state.DoUpdate(this, TRUE);
    }
}

// ---------------------------------------------------------------------------
// Default handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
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
    Default();
    // The window menu keeps its own states: its items are system commands.
    if (!bSysMenu && pPopupMenu)
        UpdateMenuCmdUI(pPopupMenu);
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }

// ---------------------------------------------------------------------------
// Helpers

static BOOL ModifyWindowLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongPtrA(hWnd, nIndex);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongPtrA(hWnd, nIndex, (LONG_PTR)dwNewStyle);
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

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
    CRect rcArea, rc;
    if (hCenter && !::IsIconic(hCenter)) {
        ::GetWindowRect(hCenter, &rcArea);
        if (GetStyle() & WS_CHILD)
            ::MapWindowPoints(NULL, hCenter, (LPPOINT)&rcArea, 2);
    } else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    GetWindowRect(&rc);
    int x = rcArea.left + (rcArea.Width() - rc.Width()) / 2;
    int y = rcArea.top + (rcArea.Height() - rc.Height()) / 2;
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::GetWindowText(CString& rString) const
{
    int n = ::GetWindowTextLengthA(m_hWnd);
    n = ::GetWindowTextA(m_hWnd, rString.GetBuffer(n), n + 1);
    rString.ReleaseBuffer(n);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    rString.Empty();
    if (hItem)
        FromHandle(hItem)->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) { SendMessage(WM_SETFONT, (WPARAM)(pFont ? pFont->m_hObject : NULL), bRedraw); }

CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : NULL); }

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }
