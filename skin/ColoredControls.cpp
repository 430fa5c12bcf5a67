#include "ColoredControls.h"
#include "Skin.h"

BEGIN_MESSAGE_MAP(CColoredListCtrl, CListCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CColoredListCtrl::OnEraseBkgnd(CDC* pDC) { return SkinEraseBackground(this, pDC); }

HBRUSH CColoredListCtrl::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    SetBkColor(RGB(255, 255, 255));
    SetTextColor(RGB(0, 0, 0));
    HBRUSH hbrSkin = SkinCtlColor(pDC, pWnd, nCtlColor);
    return hbrSkin ? hbrSkin : hbr;
}

BEGIN_MESSAGE_MAP(CColoredProgressCtrl, CProgressCtrl)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CColoredProgressCtrl::OnEraseBkgnd(CDC* pDC) { return SkinEraseBackground(this, pDC); }

BEGIN_MESSAGE_MAP(CColoredSliderCtrl, CSliderCtrl)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CColoredSliderCtrl::OnEraseBkgnd(CDC* pDC) { return SkinEraseBackground(this, pDC); }
