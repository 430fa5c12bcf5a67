// CStatusBar: the bar at the bottom of a frame with the message pane (first) and
// indicator panes, e.g. the key states "CAP", "NUM" and "SCRL".
#pragma once
#include "ControlBar.h"
#include <vector>

class CStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CStatusBar)
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id: ID_SEPARATOR is a message pane that takes the free width,
    // any other id shows its string (the key indicators have texts of their own)
    // at the width of that text.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return (int)m_panes.size(); }
    UINT GetItemID(int nIndex) const { return m_panes.at((size_t)nIndex).nID; }
    int CommandToIndex(UINT nIDFind) const;
    BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    // A pane's shown state: a disabled pane shows no text.
    void EnablePane(int nIndex, BOOL bEnable);
    void GetItemRect(int nIndex, LPRECT lpRect) const { ::SendMessageA(m_hWnd, SB_GETRECT, (WPARAM)nIndex, (LPARAM)lpRect); }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    struct Pane
    {
        UINT nID;
        int cxText; // width of the pane's text, 0 for the message pane
        CString strText;
        BOOL bEnabled;
    };
    void UpdateParts(); // the panes' edges for the bar's width
    void ShowPane(int nIndex);

    afx_msg void OnSize(UINT nType, int cx, int cy);

    std::vector<Pane> m_panes;
    int m_cyBar = 0;

    DECLARE_MESSAGE_MAP()
};
