/*
 * Keeps the per-thread maps that link Win32 handles to wrapper objects. A CWnd enters the
 * permanent map through Attach and leaves it through Detach. FromHandle returns the permanent
 * wrapper when one exists; otherwise it returns a temporary wrapper from the thread's temporary
 * map. AfxDeleteTempMaps deletes every temporary wrapper, so a pointer from FromHandle must not be
 * kept past that call. Subclassing attaches the window first, then installs AfxWndProc and keeps
 * the previous procedure in m_pfnSuper so UnsubclassWindow can put it back.
 */
#include "Wnd.h"
#include "Dc.h"
#include "Gdi.h"
#include "Menu.h"
#include "ThreadState.h"

AFX_THREAD_STATE& AfxGetThreadState()
{
    // Allocated once per thread that uses windows; a trivial thread-local works
    // in a shared library too.
    static thread_local AFX_THREAD_STATE* pState;
    // The state is created on first use. Each thread gets its own maps, so a handle looked up on
    // another thread finds no wrapper there.
    if (!pState)
        pState = new AFX_THREAD_STATE;
    return *pState;
}

// The wrappers of one temporary map, which is swapped out first: a destructor
// must find no half-emptied map.
template <class H, class T, class M>
static void DeleteTempMap(std::unordered_map<H, T*>& map, H M::*handleMember)
{
    std::unordered_map<H, T*> objects;
    objects.swap(map);
    for (auto& e : objects) {
        // The handle is cleared before the delete, so the destructor (CGdiObject's DeleteObject,
        // CMenu's DestroyMenu) finds nothing to destroy and the handle itself stays alive.
        e.second->*handleMember = NULL;
        delete e.second;
    }
}

void AfxDeleteTempMaps()
{
    AFX_THREAD_STATE& st = AfxGetThreadState();
    DeleteTempMap(st.tempWnd, &CWnd::m_hWnd);
    DeleteTempMap(st.tempDC, &CDC::m_hDC);
    DeleteTempMap(st.tempMenu, &CMenu::m_hMenu);
    DeleteTempMap(st.tempGdi, &CGdiObject::m_hObject);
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
    // Attach fails for a NULL handle, for an object that already holds a window, and for a window
    // that another object already holds.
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
        // The entry is erased only when it points to this object, so detaching never unmaps
        // another wrapper of the same window.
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
    // When AfxWndProc is already installed, m_pfnSuper is left unchanged, so the handler never
    // chains to itself.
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
