/*
 * Links hooks into per-window chains: a process-wide map from window handle to the front hook,
 * m_pNext to the next hook, and the same saved window procedure in every hook of a window.
 * SubclassWindowProc, installed by a window's first Insert, calls the front hook's virtual
 * WindowProc. Each base WindowProc forwards down the chain until the last hook calls the saved
 * procedure.
 */
#include "SubclassWnd.h"

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

CSubclassWnd::~CSubclassWnd()
{
    // A hook destroyed while attached would leave a dangling entry behind.
    SetHookedWindow(NULL);
}

BOOL CSubclassWnd::SetHookedWindow(CWnd* pWnd)
{
    // Only a repeated attach to the same window does nothing; NULL always goes on to detach.
    if (pWnd && pWnd == m_pWndHooked)
        return TRUE;
    CSubclassWndMap& map = CSubclassWndMap::GetSubclassWndMap();
    if (m_pWndHooked) {
        // One chain at a time: linked twice, the hook would pass messages to itself.
        map.Unlink(this);
        m_pWndHooked = NULL;
        m_pOldWndProc = NULL;
        m_pNext = NULL;
    }
    if (pWnd) {
        map.Insert(pWnd->m_hWnd, this);
        m_pWndHooked = pWnd;
    }
    return TRUE;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pNext)
        return m_pNext->WindowProc(message, wParam, lParam);
    return ::CallWindowProcA(m_pOldWndProc, AfxHwnd(m_pWndHooked), message, wParam, lParam);
}

LRESULT CSubclassWnd::Default()
{
    const MSG* pMsg = AfxGetCurrentMessage();
    // The non-virtual call skips this hook's own override, so the message goes to the next hook
    // rather than back into this one.
    return CSubclassWnd::WindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

CSubclassWndMap& CSubclassWndMap::GetSubclassWndMap()
{
    static CSubclassWndMap map(10);
    return map;
}

CSubclassWnd* CSubclassWndMap::FindFirst(HWND hWnd) const
{
    void* p = NULL;
    return Lookup(hWnd, p) ? (CSubclassWnd*)p : NULL;
}

void CSubclassWndMap::Insert(HWND hWnd, CSubclassWnd* pHook)
{
    // The new hook goes in front. Because it copies the saved procedure from its successor, only a
    // window's first hook replaces the procedure, and whichever hook leaves last can restore it.
    pHook->m_pNext = FindFirst(hWnd);
    SetAt(hWnd, pHook);
    if (pHook->m_pNext)
        pHook->m_pOldWndProc = pHook->m_pNext->m_pOldWndProc;
    else
        pHook->m_pOldWndProc =
            (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)SubclassWindowProc);
}

void CSubclassWndMap::Unlink(CSubclassWnd* pHook)
{
    HWND hWnd = AfxHwnd(pHook->m_pWndHooked);
    CSubclassWnd* pFirst = FindFirst(hWnd);
    if (!pFirst)
        return;
    if (pFirst == pHook) {
        if (pHook->m_pNext) {
            SetAt(hWnd, pHook->m_pNext);
        } else {
            RemoveKey(hWnd);
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)pHook->m_pOldWndProc);
        }
        return;
    }
    for (CSubclassWnd* p = pFirst; p->m_pNext; p = p->m_pNext) {
        if (p->m_pNext == pHook) {
            p->m_pNext = pHook->m_pNext;
            return;
        }
    }
}

void CSubclassWndMap::UnlinkAll(HWND hWnd)
{
    while (CSubclassWnd* pHook = FindFirst(hWnd))
        pHook->SetHookedWindow(NULL);
}

LRESULT CALLBACK SubclassWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG* pCur = AfxGetCurrentMessage();
    // The thread's current message is overwritten while the hooks run, so Default inside a hook
    // sees this message. It is restored afterwards, so an outer message that sent this one still
    // sees its own.
    const MSG saved = *pCur;
    pCur->hwnd = hWnd;
    pCur->message = message;
    pCur->wParam = wParam;
    pCur->lParam = lParam;

    CSubclassWndMap& map = CSubclassWndMap::GetSubclassWndMap();
    CSubclassWnd* pFirst = map.FindFirst(hWnd);
    LRESULT lResult;
    if (!pFirst) {
        lResult = ::DefWindowProcA(hWnd, message, wParam, lParam);
    } else if (message == WM_NCDESTROY) {
        // The hooks leave first; only the window's own procedure sees the end.
        WNDPROC pfnOld = pFirst->m_pOldWndProc;
        // The saved procedure is read first because detaching clears m_pOldWndProc in each hook.
        map.UnlinkAll(hWnd);
        lResult = ::CallWindowProcA(pfnOld, hWnd, message, wParam, lParam);
    } else {
        lResult = pFirst->WindowProc(message, wParam, lParam);
    }

    *pCur = saved;
    return lResult;
}
