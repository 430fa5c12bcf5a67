// A control bar in pages of its own, which become unreadable when it is deleted
// (and stay reserved, so nothing else comes to live there): any touch of a
// deleted bar crashes the test. A handler can run at the bar's next change of
// place, size or visibility. A program that uses it lists FencedBar.cpp among
// its sources (it needs the framework, which testcommon does not link).
#pragma once
#include "Framework.h"

#include <cstddef>
#include <functional>

class CFencedBar : public CControlBar
{
public:
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    // A bar of nHeight along dwAlign in pParentWnd; its owner is the one set
    // before (SetOwner), else the parent.
    BOOL Create(CWnd* pParentWnd, DWORD dwAlign, int nHeight, UINT nID);
    void OnUpdateCmdUI(CCmdTarget*, BOOL) override {}

    std::function<void()> m_onMoved; // runs once, at the next WM_WINDOWPOSCHANGED

protected:
    afx_msg void OnWindowPosChanged(WINDOWPOS* pPos);
    DECLARE_MESSAGE_MAP()
};
