/*
 * Implements ownership of a menu handle together with resource loading and text retrieval. Attach
 * replaces the held menu, DestroyMenu detaches and then destroys it, and FromHandle hands out a
 * temporary wrapper from the thread's temporary menu map.
 */
#include "Menu.h"
#include "Gdi.h"
#include "ThreadState.h"
#include "WinApp.h"
#include "Wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu* CMenu::FromHandle(HMENU hMenu) { return AfxTempObject<CMenu>(AfxGetThreadState().tempMenu, hMenu, &CMenu::m_hMenu); }

BOOL CMenu::Attach(HMENU hMenu)
{
    if (!hMenu)
        return FALSE;
    // Attaching a different menu destroys the held one first. Attaching the same handle again
    // keeps it instead of destroying it.
    if (m_hMenu != hMenu)
        DestroyMenu();
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    m_hMenu = NULL;
    return hMenu;
}

BOOL CMenu::DestroyMenu()
{
    HMENU hMenu = Detach();
    return hMenu && ::DestroyMenu(hMenu);
}

BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEA(nIDResource)); }

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) { return Attach(::LoadMenuA(AfxGetResourceHandle(), lpszResourceName)); }

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // The first call passes no buffer and returns the text length without the terminator. The
    // second call gets room for the terminator: for "Open", n = 4 and the buffer size passed is 5.
    int n = ::GetMenuStringA(m_hMenu, nIDItem, NULL, 0, nFlags);
    if (n <= 0) {
        rString.Empty();
        return 0;
    }
    n = ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(n), n + 1, nFlags);
    // The string is trimmed to the count actually copied, or to empty if the second call fails.
    rString.ReleaseBuffer(n > 0 ? n : 0);
    return rString.GetLength();
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, pBmpUnchecked ? (HBITMAP)pBmpUnchecked->m_hObject : NULL,
                                pBmpChecked ? (HBITMAP)pBmpChecked->m_hObject : NULL);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // The fifth argument of TrackPopupMenu is reserved and must be 0.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, AfxHwnd(pWnd), lpRect);
}
