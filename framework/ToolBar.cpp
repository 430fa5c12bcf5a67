/*
 * Wraps the common toolbar control as a frame bar. CreateEx makes the window and must run before
 * LoadToolBar, which reads the button layout from an RT_TOOLBAR resource, loads the bitmap of the
 * same name, replaces any earlier buttons and keeps the bitmap in m_hbmImageWell, which the object
 * owns until the next load or its destruction. CalcFixedLayout reports the button row's size to
 * the frame, and OnUpdateCmdUI lets command handlers enable and check buttons through CToolCmdUI,
 * which addresses them by command id.
 */
#include "ToolBar.h"
#include "WinApp.h"
#include <vector>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::~CToolBar()
{
    DestroyWindow(); // the buttons' bitmap goes after the window that shows it
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    InitBar(pParentWnd, dwStyle);
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
    // m_dwStyle is read only after InitBar has run with dwStyle.
    if (m_dwStyle & CBRS_TOOLTIPS)
        dwWndStyle |= TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // The control must know the TBBUTTON size before any button is added.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // Commands and notifications go to the owner, which need not be the parent
    // (an in-place frame's bars live in the container's frame).
    SendMessage(TB_SETPARENT, (WPARAM)m_hWndOwner);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCEA(nIDResource)); }

BOOL CToolBar::LoadToolBar(LPCSTR lpszResourceName)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, lpszResourceName, RT_TOOLBAR);
    HGLOBAL hGlobal = hRsrc ? ::LoadResource(hInst, hRsrc) : NULL;
    const WORD* pData = hGlobal ? (const WORD*)::LockResource(hGlobal) : NULL;
    DWORD cbData = hRsrc ? ::SizeofResource(hInst, hRsrc) : 0;
    // Version 1, width, height, count, then count ids.
    if (!pData || cbData < 4 * sizeof(WORD) || pData[0] != 1 || cbData < (4u + pData[3]) * sizeof(WORD))
        return FALSE;
    int cxImage = pData[1], cyImage = pData[2], nCount = pData[3];
    const WORD* pIDs = pData + 4;

    // LR_LOADMAP3DCOLORS maps the bitmap's grey shades to the current 3D system colours.
    HBITMAP hbm = (HBITMAP)::LoadImageA(hInst, lpszResourceName, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
    if (!hbm)
        return FALSE;
    // The buttons of an earlier load go first.
    for (int i = GetCount() - 1; i >= 0; i--)
        SendMessage(TB_DELETEBUTTON, (WPARAM)i);
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(cxImage, cyImage));
    // Each button is 7 pixels larger than its image, e.g. 23x22 for 16x15 images.
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(cxImage + 7, cyImage + 7));

    int nImages = 0;
    std::vector<TBBUTTON> buttons((size_t)nCount);
    for (int i = 0; i < nCount; i++) {
        TBBUTTON& b = buttons[(size_t)i];
        b = TBBUTTON{};
        b.idCommand = pIDs[i];
        if (pIDs[i] == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
            // For a separator iBitmap holds its width in pixels rather than an image index.
            b.iBitmap = 6; // separator width
        } else {
            b.fsStyle = TBSTYLE_BUTTON;
            b.fsState = TBSTATE_ENABLED;
            // Images are numbered only for real buttons, so the bitmap holds one picture per
            // non-separator id, in order.
            b.iBitmap = nImages++;
        }
    }
    // On a reload the control switches to the new bitmap before the old one is deleted.
    if (m_hbmImageWell) {
        TBREPLACEBITMAP rb = {NULL, (UINT_PTR)m_hbmImageWell, NULL, (UINT_PTR)hbm, nImages};
        SendMessage(TB_REPLACEBITMAP, 0, (LPARAM)&rb);
        ::DeleteObject(m_hbmImageWell);
    } else {
        TBADDBITMAP ab = {NULL, (UINT_PTR)hbm};
        SendMessage(TB_ADDBITMAP, (WPARAM)nImages, (LPARAM)&ab);
    }
    m_hbmImageWell = hbm;
    // The result is the control's answer to adding the buttons.
    return (BOOL)SendMessage(TB_ADDBUTTONSA, (WPARAM)nCount, (LPARAM)buttons.data());
}

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON b = {};
    ::SendMessageA(m_hWnd, TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&b);
    return (UINT)b.idCommand;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    int cx = 0;
    int nCount = GetCount();
    if (nCount > 0) {
        CRect rc;
        GetItemRect(nCount - 1, &rc);
        // The width runs to the right edge of the last button; the height is the HIWORD of the
        // button size.
        cx = rc.right;
    }
    int cy = HIWORD(SendMessage(TB_GETBUTTONSIZE));
    if (bStretch)
        return bHorz ? CSize(32767, cy) : CSize(cx, 32767);
    return CSize(cx, cy);
}

namespace {
// The update of a toolbar button.
class CToolCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        ::SendMessageA(m_pOther->m_hWnd, TB_ENABLEBUTTON, m_nID, MAKELPARAM(bOn ? TRUE : FALSE, 0));
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override
    {
        ::SendMessageA(m_pOther->m_hWnd, TB_CHECKBUTTON, m_nID, MAKELPARAM(nCheck ? TRUE : FALSE, 0));
    }
    void SetText(LPCSTR) override {}
};
} // namespace

void CToolBar::OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetCount();
    for (int i = 0; i < (int)state.m_nIndexMax; i++) {
        TBBUTTON b = {};
        // Separators, and indexes the control cannot return, get no update.
        if (!SendMessage(TB_GETBUTTON, (WPARAM)i, (LPARAM)&b) || (b.fsStyle & TBSTYLE_SEP))
            continue;
        state.m_nIndex = (UINT)i;
        state.m_nID = (UINT)b.idCommand;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
