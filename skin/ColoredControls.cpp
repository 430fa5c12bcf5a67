/*
 * Each coloured bar and control gets the same two handlers. Erasing paints the skin background
 * first and falls back to the class's own erase only when SkinEraseBackground returns zero. The
 * control-colour handler lets the base handler set up the DC and pick its brush, then passes that
 * brush to SkinOrBase, whose result is the brush the child is painted with.
 */
#include "ColoredControls.h"
#include "Skin.h"

BEGIN_MESSAGE_MAP(CColoredDialogBar, CDialogBar)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CColoredDialogBar::OnEraseBkgnd(CDC* pDC)
{
    // The || short-circuits, so the base erase runs only when the skin erase reports nothing
    // painted; the result is the first nonzero value.
    return SkinEraseBackground(this, pDC) || CDialogBar::OnEraseBkgnd(pDC);
}

HBRUSH CColoredDialogBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base handler is called first so that the text colour it sets on pDC is already in place
    // before SkinOrBase chooses the brush.
    return SkinOrBase(CControlBar::OnCtlColor(pDC, pWnd, nCtlColor), pDC, pWnd, nCtlColor);
}

BEGIN_MESSAGE_MAP(CColoredReBar, CReBar)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

HBRUSH CColoredReBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return SkinOrBase(CControlBar::OnCtlColor(pDC, pWnd, nCtlColor), pDC, pWnd, nCtlColor);
}

BOOL CColoredReBar::OnEraseBkgnd(CDC* pDC)
{
    return SkinEraseBackground(this, pDC) || CReBar::OnEraseBkgnd(pDC);
}

BEGIN_MESSAGE_MAP(CColoredStatusBar, CStatusBar)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CColoredStatusBar::OnEraseBkgnd(CDC* pDC)
{
    return SkinEraseBackground(this, pDC) || CStatusBar::OnEraseBkgnd(pDC);
}

HBRUSH CColoredStatusBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return SkinOrBase(CControlBar::OnCtlColor(pDC, pWnd, nCtlColor), pDC, pWnd, nCtlColor);
}

BEGIN_MESSAGE_MAP(CColoredToolBar, CToolBar)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

HBRUSH CColoredToolBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return SkinOrBase(CControlBar::OnCtlColor(pDC, pWnd, nCtlColor), pDC, pWnd, nCtlColor);
}

BOOL CColoredToolBar::OnEraseBkgnd(CDC* pDC)
{
    return SkinEraseBackground(this, pDC) || CToolBar::OnEraseBkgnd(pDC);
}

BEGIN_MESSAGE_MAP(CColoredListCtrl, CListCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CColoredListCtrl::OnEraseBkgnd(CDC* pDC)
{
    return SkinEraseBackground(this, pDC) || CListCtrl::OnEraseBkgnd(pDC);
}

HBRUSH CColoredListCtrl::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    // These are the list control's own SetBkColor and SetTextColor, so they change the list's
    // colours, not pDC's. They run on every control-colour request, before the skin brush is
    // chosen.
    SetBkColor(RGB(255, 255, 255));
    SetTextColor(RGB(0, 0, 0));
    return SkinOrBase(hbr, pDC, pWnd, nCtlColor);
}

BEGIN_MESSAGE_MAP(CColoredProgressCtrl, CProgressCtrl)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CColoredProgressCtrl::OnEraseBkgnd(CDC* pDC)
{
    return SkinEraseBackground(this, pDC) || CProgressCtrl::OnEraseBkgnd(pDC);
}

BEGIN_MESSAGE_MAP(CColoredSliderCtrl, CSliderCtrl)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CColoredSliderCtrl::OnEraseBkgnd(CDC* pDC)
{
    return SkinEraseBackground(this, pDC) || CSliderCtrl::OnEraseBkgnd(pDC);
}
