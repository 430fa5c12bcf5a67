// CControlBar: a bar along an edge of a frame (toolbar, status bar, rebar,
// dialog bar) whose items follow the commands' states at idle; CDialogBar: a bar
// made from a dialog template; CReBar: a bar of bands holding other bars.
#pragma once
#include "FrameworkIds.h"
#include "Wnd.h"

class CBitmap;
class CFrameWnd;

// Bar styles (the bar's own style word; in the style passed to a bar's Create
// they ride in the low word, which the bar strips before making its window).
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ALL 0xFFFFL

class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)
public:
    ~CControlBar() override; // leaves its frame's bars

    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle & CBRS_ALL; }
    BOOL IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }

    // The bar's size: with bStretch across the whole frame (the length comes from
    // the frame), bHorz for a bar along the top or bottom.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Updates the bar's items through the commands' update handlers of pTarget.
    virtual void OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) = 0;

    // The frame that owns the bar (its owner, or the owner's frame), which knows
    // it among its bars from its making on; NULL when none or gone.
    CFrameWnd* m_pOwnerFrame = NULL;

protected:
    // The common start of every bar's creation: style bits kept, owner set (an
    // owner set before stays), the bar made known to its owner's frame.
    void InitBar(CWnd* pParentWnd, DWORD dwStyle);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    DWORD m_dwStyle = 0;

    DECLARE_MESSAGE_MAP()
};

class CDialogBar : public CControlBar
{
    DECLARE_DYNAMIC(CDialogBar)
public:
    // The dialog of the template as a bar of pParentWnd (shown, with the id nID).
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    BOOL Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // Enables the controls by their commands (buttons without a handler are greyed).
    void OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    // Notifications of the bar's controls that the bar's own map does not take go
    // to the bar's owner.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CSize m_sizeDefault; // the template's size
};

class CReBar : public CControlBar
{
    DECLARE_DYNAMIC(CReBar)
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwCtrlStyle = RBS_BANDBORDERS,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                UINT nID = AFX_IDW_REBAR);
    // A band holding pBar (a control bar or any window), with an optional text and
    // background bitmap and the band style.
    BOOL AddBar(CWnd* pBar, LPCSTR pszText = NULL, CBitmap* pbmp = NULL,
                DWORD dwStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    // The band index of the band holding hWndChild, or -1.
    int FindBand(HWND hWndChild) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CCmdTarget*, BOOL) override {} // the bars in the bands update themselves
};
