/*
 * Creates framework windows and registers their classes. CreateEx, and Create through it, fills a
 * CREATESTRUCT, lets PreCreateWindow change it, and hands it to CreateWithHook. CreateWithHook
 * installs a thread CBT hook so the new window is subclassed by its object before it gets
 * WM_NCCREATE. CreateDlg and CreateDlgIndirect take the same path with a dialog template. The
 * thread state's pWndInit, pcsInit and hHookInit hold the waiting object, its creation values and
 * the hook only for the length of one creation call. AfxRegisterClass keeps one registration per
 * class name, and AfxRegisterWndClass derives that name from the class values.
 */
#include "Wnd.h"
#include "ThreadState.h"
#include "WinApp.h"
#include <functional>
#include <mutex>
#include <set>
#include <string>

// ---------------------------------------------------------------------------
// Creation

static BOOL ClassNamesMatch(LPCSTR a, LPCSTR b)
{
    // Class names may be atoms (MAKEINTATOM values, as WC_DIALOG is). Two names compare
    // case-insensitively, two atoms only by value, and an atom against a name is let through as a
    // match.
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b))
        return IS_INTRESOURCE(a) != IS_INTRESOURCE(b) || a == b; // an atom and a name: not comparable here
    return lstrcmpiA(a, b) == 0;
}

static LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE& st = AfxGetThreadState();
    // HCBT_CREATEWND arrives before the new window receives any message. pWndInit is set only
    // while CreateWithHook waits, so other creations on the thread pass untouched.
    if (code == HCBT_CREATEWND && st.pWndInit) {
        const CREATESTRUCTA* lpcs = ((CBT_CREATEWNDA*)lParam)->lpcs;
        // Only the window being created, not one the system makes on the way.
        if (lpcs->hwndParent == st.pcsInit->hwndParent && ClassNamesMatch(lpcs->lpszClass, st.pcsInit->lpszClass)) {
            CWnd* pWnd = st.pWndInit;
            // Cleared together with the hook below, so one object is attached to one window only,
            // even if a window of the same parent and class is made during this creation.
            st.pWndInit = NULL;
            // Caught: the windows made inside this one's creation (its
            // children, a dialog's controls) need no hook of ours.
            ::UnhookWindowsHookEx(st.hHookInit);
            st.hHookInit = NULL;
            // wParam is the new window's handle. Subclassing here routes its WM_NCCREATE and
            // WM_CREATE through AfxWndProc and this object's message map.
            pWnd->SubclassWindow((HWND)wParam);
        }
    }
    // Passed on for every code so other CBT hooks still run. For a creation, the value returned
    // here decides whether it goes ahead, and it is the next hook's result, not ours.
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

BOOL CWnd::CreateWithHook(const CREATESTRUCT& cs, HWND (*create)(const CREATESTRUCT& cs, void* arg), void* arg)
{
    AFX_THREAD_STATE& st = AfxGetThreadState();
    // A hook of this thread only (no module, current thread id), so creations on other threads are
    // not seen.
    st.hHookInit = ::SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
    if (!st.hHookInit)
        return FALSE;
    st.pWndInit = this;
    // pcsInit points at the caller's CREATESTRUCT, which is valid only until create returns; that
    // is why both fields are cleared right after the call.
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
    // An object holds one window, so a creation on an attached object fails without touching it.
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
    // A derived class may change any field, including the class; FALSE cancels before anything is
    // created.
    if (!PreCreateWindow(cs))
        return FALSE;
    // Default class: double-click messages, arrow cursor, and the window color as background (a
    // system color index plus one, as Win32 class brushes take it). The same values each time map
    // to one registered class.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return CreateWithHook(cs, CreateWindowFromStruct, NULL);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Rect to origin and size: {10, 20, 110, 70} gives x 10, y 20, width 100, height 50. nID goes
    // in the menu slot, where Win32 takes a child's control ID.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, AfxHwnd(pParentWnd), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID)
{
    // WS_CHILD is forced and the extended style is 0, so this form always makes a child whose
    // control ID is nID.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// The dialog procedure of framework dialogs: everything goes through the map
// first (AfxWndProc); the dialog manager's defaults do the rest.
static INT_PTR CALLBACK AfxDlgProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Carries the template and its module through CreateWithHook's untyped argument to
// CreateDialogFromTemplate.
struct DialogCreation
{
    LPCDLGTEMPLATE lpTemplate;
    HINSTANCE hInst;
};

static HWND CreateDialogFromTemplate(const CREATESTRUCT& cs, void* arg)
{
    const DialogCreation* d = (const DialogCreation*)arg;
    // Only the parent is taken from cs; the template gives the dialog's style, size and controls.
    // The init parameter is 0.
    return ::CreateDialogIndirectParamA(d->hInst, d->lpTemplate, cs.hwndParent, AfxDlgProc, 0);
}

BOOL CWnd::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    // Fails on an attached object or a null template, as when CreateDlg's LockResource yields
    // NULL.
    if (m_hWnd || !lpDialogTemplate)
        return FALSE;
    CREATESTRUCT cs = {};
    cs.hwndParent = AfxHwnd(pParentWnd);
    // Only parent and class are set because they are all the hook compares.
    cs.lpszClass = (LPCSTR)WC_DIALOG;
    // NULL hInst means the resource module, the one CreateDlg searches.
    DialogCreation d = {lpDialogTemplate, hInst ? hInst : AfxGetResourceHandle()};
    return CreateWithHook(cs, CreateDialogFromTemplate, &d);
}

BOOL CWnd::CreateDlg(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRes = ::FindResourceA(hInst, lpszTemplateName, (LPCSTR)RT_DIALOG);
    HGLOBAL hData = hRes ? ::LoadResource(hInst, hRes) : NULL;
    // A template not found or not loaded gives FALSE without reaching CreateDlgIndirect.
    return hData && CreateDlgIndirect((LPCDLGTEMPLATE)::LockResource(hData), pParentWnd, hInst);
}

// FALSE for an object with no window; otherwise the result is Win32's, and the window's
// WM_NCDESTROY unmaps the object.
BOOL CWnd::DestroyWindow() { return m_hWnd && ::DestroyWindow(m_hWnd); }

CWnd::~CWnd()
{
    // The window outlives its object only as a plain window: it is destroyed
    // while still mapped, so its last messages reach CWnd's own handling.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        ::DestroyWindow(m_hWnd);
    // Still mapped only if the destroy did not unmap it; detaching then keeps the map from
    // pointing at the freed object.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        Detach();
}

LPCSTR AfxRegisterClass(LPCSTR lpszClassName, const std::function<void(WNDCLASSEXA& wc)>& init)
{
    // Function-local statics, built on the first call and shared by all threads. The set also owns
    // the returned strings, whose pointers stay valid because set nodes never move.
    static std::mutex lock;
    static std::set<std::string> names;
    std::lock_guard<std::mutex> guard(lock);
    // lpszClassName must be a name, not an atom, since it is made into a std::string.
    auto it = names.find(lpszClassName);
    if (it != names.end())
        return it->c_str();
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    // A class of this name already registered in the module is used as it is, and init never runs.
    if (!::GetClassInfoExA(hInst, lpszClassName, &wc)) {
        wc = {};
        // init starts from a zeroed structure and runs under the lock, so it must not register a
        // class itself (std::mutex is not recursive).
        init(wc);
        wc.cbSize = sizeof(wc);
        wc.hInstance = hInst;
        wc.lpszClassName = lpszClassName;
        // A failed registration leaves the name out of the set, so a later call tries again.
        if (!::RegisterClassExA(&wc))
            return NULL;
    }
    return names.insert(lpszClassName).first->c_str();
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    char name[128];
    // The name encodes the module and every class value, so equal arguments share one registration
    // and any difference makes a new class.
    wsprintfA(name, "Corvane:%p:%x:%p:%p:%p", (void*)AfxGetInstanceHandle(), nClassStyle, (void*)hCursor,
              (void*)hbrBackground, (void*)hIcon);
    return AfxRegisterClass(name, [&](WNDCLASSEXA& wc) {
        wc.style = nClassStyle;
        // DefWindowProcA is the procedure the window has before CreateEx's hook subclasses it, and
        // so the one Default reaches.
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
    });
}
