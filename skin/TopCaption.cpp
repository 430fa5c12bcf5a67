/*
 * A caption hook that paints its own icon, window-command buttons and transport buttons, and
 * handles their mouse input. A left press on a drawn button captures the mouse and shows the
 * button pressed. Moves keep the pressed look under the pointer, and a release over a button
 * becomes a WM_SYSCOMMAND or player message to the main window. Repaint rebuilds the caption after
 * each state change, and anything unhandled goes to CCaptionPainter.
 */
#include "TopCaption.h"

CTopCaption::CTopCaption() { LoadButtonBitmaps(); }

void CTopCaption::LoadButtonBitmaps()
{
    m_btnClose.LoadBitmap(IDB_CAPTION_CLOSE);
    m_btnRestore.LoadBitmap(IDB_CAPTION_RESTORE);
    m_btnMinimize.LoadBitmap(IDB_CAPTION_MINIMIZE);
    m_btnMaximize.LoadBitmap(IDB_CAPTION_MAXIMIZE);
    m_btnBackward.LoadBitmap(IDB_BACKWARD);
    m_btnPlay.LoadBitmap(IDB_PLAY);
    m_btnPause.LoadBitmap(IDB_PAUSE);
    m_btnStop.LoadBitmap(IDB_STOP);
    m_btnForward.LoadBitmap(IDB_FORWARD);
}

LRESULT CTopCaption::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Sign extension through short keeps points left of or above the primary monitor negative. The
    // point is in screen coordinates for non-client messages and in client coordinates for
    // WM_MOUSEMOVE and WM_LBUTTONUP.
    const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
    switch (message) {
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        return 0;
    case WM_NCLBUTTONDOWN:
        OnNcLButtonDown(point);
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // The second press of a quick double press on the icon or a button is
        // a press like the first; elsewhere on the caption it maximises or
        // restores as usual.
        if (IsOnIconOrButton(point)) {
            OnNcLButtonDown(point);
            return 0;
        }
        return CCaptionPainter::WindowProc(message, wParam, lParam);
    case WM_NCRBUTTONDOWN:
        OnNcRButtonDown(point);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(point);
        return 0;
    case WM_CAPTURECHANGED:
        OnCaptureChanged((HWND)lParam);
        return CCaptionPainter::WindowProc(message, wParam, lParam);
    default:
        return CCaptionPainter::WindowProc(message, wParam, lParam);
    }
}

int CTopCaption::DrawIcon(CaptionPaintRequest* pRequest) { return DrawIconArea(pRequest, &m_btnIcon); }

int CTopCaption::DrawCaptionButtons(CaptionPaintRequest* pRequest)
{
    // Cleared first, so on a frame without a caption style, which returns 0 below, no button stays
    // hit-testable.
    for (CCaptionButton* pButton : m_search)
        pButton->m_bDrawn = FALSE;
    if (!(m_pWndHooked->GetStyle() & (WS_BORDER | WS_DLGFRAME)))
        return 0;
    int w = DrawSystemButtons(pRequest, &m_btnClose, &m_btnMaximize, &m_btnRestore, &m_btnMinimize);
    for (CCaptionButton* pButton : {&m_btnForward, &m_btnStop, &m_btnPause, &m_btnPlay, &m_btnBackward})
        w = w + DrawTransportButton(pRequest, pButton, w) - 2;
    return w;
}

int CTopCaption::DrawTransportButton(CaptionPaintRequest* pRequest, CCaptionButton* pButton, int nRight)
{
    const int cx = ::GetSystemMetrics(SM_CXSIZE);
    const int cy = ::GetSystemMetrics(SM_CYSIZE);
    const CRect box(pRequest->m_nWidth - cx - nRight, 2, pRequest->m_nWidth - 2 - nRight, cy - 2);
    DrawButton(pRequest->m_pDC, pButton, &box);
    return cx;
}

BOOL CTopCaption::HitTestScreen(CPoint point, const RECT& rect)
{
    CRect r(rect);
    CRect window;
    m_pWndHooked->GetWindowRect(&window);
    r.OffsetRect(window.TopLeft());
    // rect is relative to the caption area, and CCaptionArea gives that area's origin relative to
    // the window rectangle; the two offsets together bring rect to screen coordinates.
    r.OffsetRect(CCaptionArea(m_pWndHooked).TopLeft());
    return r.PtInRect(point);
}

BOOL CTopCaption::HitTestClient(CPoint point, const RECT& rect)
{
    m_pWndHooked->ClientToScreen(&point);
    return HitTestScreen(point, rect);
}

CCaptionButton* CTopCaption::FindButton(CPoint point)
{
    for (CCaptionButton* pButton : m_search)
        if (pButton->m_bDrawn && HitTestClient(point, pButton->m_rect))
            return pButton;
    return NULL;
}

void CTopCaption::Repaint()
{
    InvalidateCache();
    RenderCaption();
}

void CTopCaption::UpdateButtonStates(CPoint point)
{
    for (CCaptionButton* pButton : m_search)
        SetButtonPressed(pButton, pButton->m_bDrawn && HitTestClient(point, pButton->m_rect));
    Repaint();
}

void CTopCaption::PressButton(CCaptionButton* pButton, CPoint point)
{
    UpdateButtonStates(point);
    // All buttons are first set by position, so no other button stays down, and then this one is
    // forced down.
    SetButtonPressed(pButton, TRUE);
    Repaint();
}

void CTopCaption::ReleaseButton(CCaptionButton* pButton)
{
    SetButtonPressed(pButton, FALSE);
    Repaint();
}

BOOL CTopCaption::IsOnIconOrButton(CPoint point)
{
    if (HitTestScreen(point, m_btnIcon.m_rect))
        return TRUE;
    CPoint client = point;
    m_pWndHooked->ScreenToClient(&client);
    return FindButton(client) != NULL;
}

void CTopCaption::OnNcLButtonDown(CPoint point)
{
    CWnd* pFrame = m_pWndHooked;
    if (HitTestScreen(point, m_btnIcon.m_rect)) {
        // The system menu right below the caption's left end.
        pFrame->ModifyStyle(0, WS_SYSMENU);
        const HWND hFrame = pFrame->m_hWnd;
        if (CMenu* pMenu = pFrame->GetSystemMenu(FALSE)) {
            const CSize frame = CCaptionArea::FrameSize(pFrame);
            CRect window;
            pFrame->GetWindowRect(&window);
            // The menu opens at the window's left edge inside the frame, one caption height plus a
            // border below the frame's top.
            pMenu->TrackPopupMenu(TPM_RIGHTBUTTON, window.left + frame.cx,
                                  window.top + frame.cy + ::GetSystemMetrics(SM_CYCAPTION) +
                                      ::GetSystemMetrics(SM_CYBORDER),
                                  pFrame);
        }
        // The frame, and this caption with it, may be gone once the menu has closed.
        if (::IsWindow(hFrame))
            pFrame->ModifyStyle(WS_SYSMENU, 0);
        return;
    }
    CPoint client = point;
    pFrame->ScreenToClient(&client);
    if (CCaptionButton* pButton = FindButton(client)) {
        // No default handling: a press on a button never starts a move.
        pFrame->SetCapture();
        PressButton(pButton, client);
        return;
    }
    // The move, size or menu loop may end with the frame destroyed.
    const HWND hFrame = pFrame->m_hWnd;
    // Elsewhere the press goes down the chain to the window's own procedure, which may run a move
    // or size loop that returns only when the loop ends.
    Default();
    if (::IsWindow(hFrame))
        UpdateButtonStates(client);
}

void TrackContextMenu(CWnd* pOwner, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_POPUP_MENU))
        return;
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, pOwner);
}

void CTopCaption::OnNcRButtonDown(CPoint point) { TrackContextMenu(m_pWndHooked, point); }

void CTopCaption::OnMouseMove(CPoint point)
{
    Default();
    UpdateButtonStates(point);
}

void CTopCaption::OnLButtonUp(CPoint point)
{
    ::ReleaseCapture();
    // Releasing the capture sends WM_CAPTURECHANGED with no new owner, which clears every pressed
    // look; this call then presses again whatever button lies under the pointer.
    UpdateButtonStates(point);
    CCaptionButton* pButton = FindButton(point);
    if (!pButton) {
        // A release away from every button goes to the window's own procedure, and the looks are
        // refreshed after it returns.
        Default();
        UpdateButtonStates(point);
        return;
    }
    ReleaseButton(pButton);

    // Transport buttons choose their own message with wParam 0, and window-command buttons keep
    // WM_SYSCOMMAND and choose the command. FindButton returns only members of m_search, so the
    // final else is m_btnClose.
    UINT message = WM_SYSCOMMAND;
    WPARAM wParam = 0;
    if (pButton == &m_btnBackward)
        message = WM_PLAYER_BACKWARD;
    else if (pButton == &m_btnPlay)
        message = WM_PLAYER_PLAY;
    else if (pButton == &m_btnPause)
        message = WM_PLAYER_PAUSE;
    else if (pButton == &m_btnStop)
        message = WM_PLAYER_STOP;
    else if (pButton == &m_btnForward)
        message = WM_PLAYER_FORWARD;
    else if (pButton == &m_btnMinimize)
        wParam = SC_MINIMIZE;
    else if (pButton == &m_btnMaximize)
        wParam = SC_MAXIMIZE;
    else if (pButton == &m_btnRestore)
        wParam = SC_RESTORE;
    else
        wParam = SC_CLOSE;
    // The last step: the frame, and this caption with it, may be destroyed inside the send.
    ::SendMessageA(AfxHwnd(AfxGetMainWnd()), message, wParam, 0);
}

void CTopCaption::OnCaptureChanged(HWND hWndNew)
{
    if (hWndNew == m_pWndHooked->m_hWnd)
        return;
    // Taken away between press and release: the release will not come here.
    BOOL bPressed = FALSE;
    for (CCaptionButton* pButton : m_search) {
        bPressed |= pButton->m_bPressed;
        SetButtonPressed(pButton, FALSE);
    }
    if (bPressed)
        Repaint();
}

void CTopCaption::OnSysColorChange()
{
    for (CCaptionButton* pButton : m_search)
        pButton->FreeBitmap();
    LoadButtonBitmaps();
    Repaint();
}

int ColorLightness(COLORREF color)
{
    const int r = GetRValue(color);
    const int g = GetGValue(color);
    const int b = GetBValue(color);
    const int hi = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int lo = r < g ? (r < b ? r : b) : (g < b ? g : b);
    // HLS lightness is (max + min) / 2 scaled from 255 to 240, that is (max + min) * 240 / 510,
    // with 255 added to round half up. White gives 240, pure red (255, 0, 0) gives 61455 / 510 =
    // 120, and black gives 0.
    return ((hi + lo) * 240 + 255) / 510;
}

void FillSolidBox(CDC* pDC, int x, int y, int nWidth, int nHeight, COLORREF color)
{
    CBrush brush(color);
    // The previous brush is selected back before the temporary brush is destroyed at the end of
    // the call.
    HGDIOBJ hOld = pDC->SelectObject(brush.m_hObject);
    pDC->PatBlt(x, y, nWidth, nHeight, PATCOPY);
    pDC->SelectObject(hOld);
}
