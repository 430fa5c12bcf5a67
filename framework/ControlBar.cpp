/*
 * Gives control bars their common creation, colouring and idle updating, and implements a bar made
 * from a dialog template and a rebar of bands. InitBar keeps the bar's style, sets its owner and
 * registers the bar with the owner's frame; the destructor undoes that registration. At idle the
 * bar gets WM_IDLEUPDATECMDUI and runs OnUpdateCmdUI against its owner window. There the dialog
 * bar drives each child control through a CCmdUI. The rebar wraps the common control and inserts
 * other windows as bands, each sized from its own layout.
 */
#include "ControlBar.h"
#include "Dc.h"
#include "FrameWnd.h"
#include "Gdi.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CReBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::~CControlBar()
{
    if (m_pOwnerFrame)
        m_pOwnerFrame->RemoveControlBar(this);
}

void CControlBar::InitBar(CWnd* pParentWnd, DWORD dwStyle)
{
    // Only the low word's bar styles are kept; the window style bits go to the window itself.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (!m_hWndOwner)
        SetOwner(pParentWnd);
    // The owner may itself be the frame; otherwise the owner's parent frame is used.
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(m_hWndOwner));
    if (!pFrame)
        pFrame = AfxGetParentFrame(m_hWndOwner);
    // A bar already known to that frame is neither removed nor added again.
    if (pFrame == m_pOwnerFrame)
        return;
    if (m_pOwnerFrame)
        m_pOwnerFrame->RemoveControlBar(this);
    if (pFrame)
        pFrame->AddControlBar(this);
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL)
{
    // Without a layout of its own, a bar is as big as its window is now.
    CRect rc;
    GetWindowRect(&rc);
    return rc.Size();
}

HBRUSH CControlBar::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    // pDC may be NULL. The button-face brush is returned either way, so the control paints in the
    // bar's colour.
    if (pDC) {
        pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        pDC->SetBkColor(::GetSysColor(COLOR_BTNFACE));
    }
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // A hidden bar skips the update.
    if (!IsVisible())
        return 0;
    // The owner's routing (a frame asks its view, document and application).
    CWnd* pTarget = CWnd::FromHandlePermanent(AfxHwnd(GetOwner()));
    // Only an owner with a permanent framework object takes part. wParam passes on as
    // bDisableIfNoHndler.
    if (pTarget)
        OnUpdateCmdUI(pTarget, (BOOL)wParam);
    return 0;
}

// ---------------------------------------------------------------------------
// Dialog bar

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    return Create(pParentWnd, MAKEINTRESOURCEA(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    InitBar(pParentWnd, nStyle);
    if (!CreateDlg(lpszTemplateName, pParentWnd))
        return FALSE;
    CRect rc;
    GetWindowRect(&rc);
    // The size right after creation is the template's size, and it stays the bar's fixed size.
    m_sizeDefault = rc.Size();
    SetDlgCtrlID((int)nID);
    ModifyStyle(0, WS_CLIPSIBLINGS);
    // Visible from the start; the frame's layout gives it its place.
    SetWindowPos(NULL, 0, 0, m_sizeDefault.cx, m_sizeDefault.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (!bStretch)
        return m_sizeDefault;
    // 32767 leaves the length open for the frame's layout to set. A horizontal bar keeps the
    // template's height; a vertical bar keeps its width.
    return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
}

LRESULT CDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        LRESULT lResult = 0;
        // The bar's own map goes first. The rest is sent to the owner unless the bar is its own
        // owner, which would send the message back to itself.
        if (OnWndMsg(message, wParam, lParam, &lResult))
            return lResult;
        HWND hOwner = AfxHwnd(GetOwner());
        if (hOwner && hOwner != m_hWnd)
            return ::SendMessageA(hOwner, message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace {
// The update of a dialog bar's control: enables or checks the control.
class CDialogBarCmdUI : public CCmdUI
{
public:
    void SetCheck(int nCheck) override
    {
        // Only a control that reports itself a button gets BM_SETCHECK. nCheck passes through
        // unchanged, so 2 sets the indeterminate state.
        if (::SendMessageA(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            ::SendMessageA(m_pOther->m_hWnd, BM_SETCHECK, (WPARAM)nCheck, 0);
    }
};
} // namespace

void CDialogBar::OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CDialogBarCmdUI state;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        // Ids are read as 16-bit values. Children with id 0 or 0xFFFF are skipped, so they never
        // reach a handler.
        UINT nID = (UINT)(WORD)::GetDlgCtrlID(hChild);
        if (nID == 0 || nID == 0xFFFF)
            continue;
        // One CCmdUI is reused for all children, with only its id and window changed each time.
        state.m_nID = nID;
        state.m_pOther = CWnd::FromHandle(hChild);
        // Only buttons are greyed for want of a handler: a list or an edit box
        // reports through notifications, not commands.
        BOOL bButton = (::SendMessageA(hChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) != 0;
        state.DoUpdate(pTarget, bDisableIfNoHndler && bButton);
    }
}

// ---------------------------------------------------------------------------
// Rebar

BOOL CReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    // The rebar and bar classes are registered before the window is made.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_COOL_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    InitBar(pParentWnd, dwStyle);
    // The bar style bits are removed. CCS_NOPARENTALIGN and CCS_NORESIZE leave position and size
    // to the frame's layout.
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
    if (!CWnd::CreateEx(0, REBARCLASSNAMEA, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    SendMessage(RB_SETPARENT, (WPARAM)m_hWndOwner); // notifications to the owner, as a toolbar's
    return TRUE;
}

BOOL CReBar::AddBar(CWnd* pBar, LPCSTR pszText, CBitmap* pbmp, DWORD dwStyle)
{
    if (!pBar || !pBar->m_hWnd)
        return FALSE;
    CSize size;
    // A control bar gives its unstretched horizontal size; any other window gives its current
    // size. That size is both the band's minimum child size and its width.
    CControlBar* pControlBar = dynamic_cast<CControlBar*>(pBar);
    if (pControlBar)
        size = pControlBar->CalcFixedLayout(FALSE, TRUE);
    else {
        CRect rc;
        pBar->GetWindowRect(&rc);
        size = rc.Size();
    }
    REBARBANDINFOA rbbi = {};
    rbbi.cbSize = sizeof(rbbi);
    rbbi.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID;
    rbbi.fStyle = dwStyle;
    rbbi.hwndChild = pBar->m_hWnd;
    rbbi.cxMinChild = (UINT)size.cx;
    rbbi.cyMinChild = (UINT)size.cy;
    rbbi.cx = (UINT)size.cx;
    rbbi.wID = (UINT)pBar->GetDlgCtrlID();
    if (pszText) {
        rbbi.fMask |= RBBIM_TEXT;
        rbbi.lpText = (LPSTR)pszText;
    }
    if (pbmp && pbmp->m_hObject) {
        rbbi.fMask |= RBBIM_BACKGROUND;
        rbbi.hbmBack = (HBITMAP)pbmp->m_hObject;
    }
    // Index -1 appends the band at the end; a nonzero result means it was inserted.
    return (BOOL)SendMessage(RB_INSERTBANDA, (WPARAM)-1, (LPARAM)&rbbi);
}

int CReBar::FindBand(HWND hWndChild) const
{
    int nCount = (int)::SendMessageA(m_hWnd, RB_GETBANDCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++) {
        REBARBANDINFOA rbbi = {};
        rbbi.cbSize = sizeof(rbbi);
        rbbi.fMask = RBBIM_CHILD;
        // A band whose info cannot be read is passed over.
        if (::SendMessageA(m_hWnd, RB_GETBANDINFOA, (WPARAM)i, (LPARAM)&rbbi) && rbbi.hwndChild == hWndChild)
            return i;
    }
    return -1;
}

CSize CReBar::CalcFixedLayout(BOOL, BOOL)
{
    CRect rc;
    GetWindowRect(&rc);
    // The width is the window's own; the height is what the control reports for its rows of bands.
    return CSize(rc.Width(), (int)SendMessage(RB_GETBARHEIGHT));
}
