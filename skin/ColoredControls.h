// The player view's controls in the skin's colours: the skin picture as their
// background, and for the list the skin brush for its children.
#pragma once
#include "Framework.h"

class CColoredListCtrl : public CListCtrl
{
public:
    CColoredListCtrl() = default;
    ~CColoredListCtrl() override = default;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // Sets the list back to white with black text before returning the skin brush.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};

class CColoredProgressCtrl : public CProgressCtrl
{
public:
    CColoredProgressCtrl() = default;
    ~CColoredProgressCtrl() override = default;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

class CColoredSliderCtrl : public CSliderCtrl
{
public:
    CColoredSliderCtrl() = default;
    ~CColoredSliderCtrl() override = default;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
