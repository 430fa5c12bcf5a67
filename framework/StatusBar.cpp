/*
 * Wraps the common status-bar control as a frame bar whose panes are either message panes
 * (ID_SEPARATOR) that share the free width or indicator panes sized to their text. CreateEx makes
 * the window and records its height; SetIndicators then builds m_panes, measures their texts and
 * hands them to the control. UpdateParts recomputes the part edges whenever the bar is resized,
 * and ShowPane pushes one stored text to the control. OnUpdateCmdUI lets command handlers enable
 * or retitle indicator panes through CStatusCmdUI, which calls back into EnablePane and
 * SetPaneText.
 */
#include "StatusBar.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    InitBar(pParentWnd, dwStyle);
    // The CBRS_ bits are bar flags handed to InitBar, so they are cleared before the window style
    // is built.
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NODIVIDER;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // The control finds its own height for its font; from then on the frame places it.
    SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    CRect rc;
    GetWindowRect(&rc);
    m_cyBar = rc.Height();
    ModifyStyle(0, CCS_NORESIZE);
    return TRUE;
}

// The texts of the key indicators when the program's resources have none.
static LPCSTR DefaultIndicatorText(UINT nID)
{
    switch (nID) {
    case ID_INDICATOR_CAPS:
        return "CAP";
    case ID_INDICATOR_NUM:
        return "NUM";
    case ID_INDICATOR_SCRL:
        return "SCRL";
    default:
        return "";
    }
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    HDC hDC = ::GetDC(m_hWnd);
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    // Texts are measured in the bar's own font, or in DEFAULT_GUI_FONT when the control reports
    // none, so the widths match what is drawn.
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont ? (HGDIOBJ)hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    BOOL bResult = TRUE;
    for (int i = 0; i < nIDCount; i++) {
        // A NULL id array yields nIDCount message panes.
        Pane pane = {lpIDArray ? lpIDArray[i] : ID_SEPARATOR, 0, CString(), TRUE};
        if (pane.nID != ID_SEPARATOR) {
            if (!pane.strText.LoadString(pane.nID))
                pane.strText = DefaultIndicatorText(pane.nID);
            // The pane is still added with an empty text; only the result reports that some
            // indicator had no text.
            if (pane.strText.IsEmpty())
                bResult = FALSE;
            SIZE size = {0, 0};
            ::GetTextExtentPoint32A(hDC, pane.strText, pane.strText.GetLength(), &size);
            pane.cxText = size.cx;
        }
        m_panes.push_back(pane);
    }
    ::SelectObject(hDC, hOldFont);
    ::ReleaseDC(m_hWnd, hDC);
    // Parts are laid out before the texts are sent, so each index has a part to receive its text.
    UpdateParts();
    for (int i = 0; i < GetCount(); i++)
        ShowPane(i);
    return bResult;
}

void CStatusBar::UpdateParts()
{
    if (m_panes.empty())
        return;
    int borders[3] = {0, 0, 0}; // horizontal, vertical, between panes
    SendMessage(SB_GETBORDERS, 0, (LPARAM)borders);
    CRect rc;
    GetClientRect(&rc);
    // The indicators at their text's width from the right; the message panes share the rest.
    int cxFixed = 0, nStretch = 0;
    for (const Pane& p : m_panes) {
        if (p.nID == ID_SEPARATOR)
            nStretch++;
        else
            cxFixed += p.cxText + 4 * borders[0] + borders[2] + 4;
    }
    // Example: client width 400, panes {separator, CAP 30, NUM 30} with borders {0,2,2}: each
    // indicator takes 30+0+2+4=36, cxFixed=72, and the single message pane gets 328, giving edges
    // 328, 364, -1.
    int cxStretch = nStretch ? std::max(0, rc.Width() - cxFixed) / nStretch : 0;
    std::vector<int> edges;
    int x = 0;
    for (const Pane& p : m_panes) {
        x += p.nID == ID_SEPARATOR ? cxStretch : p.cxText + 4 * borders[0] + borders[2] + 4;
        edges.push_back(x);
    }
    edges.back() = -1; // the last pane runs to the end
    SendMessage(SB_SETPARTS, (WPARAM)edges.size(), (LPARAM)edges.data());
}

void CStatusBar::ShowPane(int nIndex)
{
    const Pane& p = m_panes[(size_t)nIndex];
    // A disabled pane shows an empty text but keeps strText, so enabling it again brings the text
    // back.
    SendMessage(SB_SETTEXTA, (WPARAM)nIndex, (LPARAM)(p.bEnabled ? (LPCSTR)p.strText : ""));
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); i++)
        if (m_panes[(size_t)i].nID == nIDFind)
            return i;
    return -1;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& p = m_panes[(size_t)nIndex];
    CString strNew(lpszNewText);
    // An unchanged text causes no redraw; with bUpdate FALSE the new text appears only at the
    // pane's next ShowPane.
    if (p.strText == strNew)
        return TRUE;
    p.strText = strNew;
    if (bUpdate)
        ShowPane(nIndex);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return CString();
    return m_panes[(size_t)nIndex].strText;
}

void CStatusBar::EnablePane(int nIndex, BOOL bEnable)
{
    // Unlike SetPaneText, an index out of range throws here through at().
    Pane& p = m_panes.at((size_t)nIndex);
    // Compared as booleans, so any nonzero BOOL counts as enabled and, e.g., 2 after 1 changes
    // nothing.
    if (!p.bEnabled == !bEnable)
        return;
    p.bEnabled = bEnable;
    ShowPane(nIndex);
}

// The width asks the frame for the whole free width; the height is the one measured in CreateEx.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) { return CSize(32767, m_cyBar); }

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // The control keeps no stretch rule of its own, so the edges are redone for every new width.
    UpdateParts();
}

namespace {
// The update of a status pane: a disabled pane is empty, a text replaces the pane's.
class CStatusCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        m_pBar->EnablePane((int)m_nIndex, bOn);
        m_bEnableChanged = TRUE;
    }
    // Status panes have no checked state, so checks are ignored.
    void SetCheck(int) override {}
    void SetText(LPCSTR lpszText) override { m_pBar->SetPaneText((int)m_nIndex, lpszText); }

    CStatusBar* m_pBar = NULL;
};
} // namespace

void CStatusBar::OnUpdateCmdUI(CCmdTarget* pTarget, BOOL)
{
    CStatusCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    // Message panes are skipped, so command handlers reach only indicator panes.
    for (int i = 0; i < GetCount(); i++) {
        if (m_panes[(size_t)i].nID == ID_SEPARATOR)
            continue;
        state.m_nIndex = (UINT)i;
        state.m_nID = m_panes[(size_t)i].nID;
        // Panes are never greyed for want of a handler.
        state.DoUpdate(pTarget, FALSE);
    }
}
