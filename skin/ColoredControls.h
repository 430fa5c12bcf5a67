// The bars and controls in the skin's colours: the skin picture as their
// background, and the skin brush for their children (the bars keep the text
// colour of the bar's own handler; the list is set back to white and black).
// The main frame holds the four bars, the player view the controls.
#pragma once
#include "Framework.h"

class CColoredDialogBar : public CDialogBar
{
public:
    CColoredDialogBar() = default;
    ~CColoredDialogBar() override = default;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};

class CColoredReBar : public CReBar
{
public:
    CColoredReBar() = default;
    ~CColoredReBar() override = default;

protected:
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

class CColoredStatusBar : public CStatusBar
{
public:
    CColoredStatusBar() = default;
    ~CColoredStatusBar() override = default;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};

class CColoredToolBar : public CToolBar
{
public:
    CColoredToolBar() = default;
    ~CColoredToolBar() override = default;

protected:
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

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
