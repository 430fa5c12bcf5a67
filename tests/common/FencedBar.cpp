/*
 * Gives each control bar its own pages, made inaccessible on delete. Create registers the bar with
 * its parent through InitBar before creating the child window. OnWindowPosChanged runs m_onMoved
 * at most once.
 */
#include "FencedBar.h"

#include <new>

BEGIN_MESSAGE_MAP(CFencedBar, CControlBar)
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

void* CFencedBar::operator new(size_t size)
{
    void* p = ::VirtualAlloc(NULL, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void CFencedBar::operator delete(void* p, size_t size)
{
    DWORD dwOld;
    ::VirtualProtect(p, size, PAGE_NOACCESS, &dwOld);
}

BOOL CFencedBar::Create(CWnd* pParentWnd, DWORD dwAlign, int nHeight, UINT nID)
{
    InitBar(pParentWnd, dwAlign);
    return CWnd::CreateEx(0, NULL, "bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, nHeight), pParentWnd, nID);
}

void CFencedBar::OnWindowPosChanged(WINDOWPOS* pPos)
{
    CWnd::OnWindowPosChanged(pPos);
    // The handler is moved out and cleared before it runs, so it runs only once, and a new handler
    // that it sets is kept.
    if (std::function<void()> onMoved = std::move(m_onMoved)) {
        m_onMoved = nullptr;
        onMoved();
    }
}
