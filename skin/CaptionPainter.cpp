/*
 * Paints a frame's caption itself, by intercepting the hooked frame's non-client messages. Windows
 * paints everything but the caption, and the border ring and caption are drawn on top. The caption
 * comes from one of two cached bitmaps, inactive and active, each made once per size. When a
 * bitmap is new, the frame is sent the paint message with a CaptionPaintRequest to draw into it;
 * later renders only copy the bitmap. Title, colour and setting changes drop the cache.
 * DrawIconArea, DrawButton and DrawSystemButtons help a paint handler draw, and record each
 * button's rectangle and drawn state.
 */
#include "CaptionPainter.h"
#include "Skin.h"

BOOL CCaptionButton::LoadBitmap(UINT nIDResource)
{
    // LR_LOADMAP3DCOLORS maps the picture's grey shades to the current 3D colours. A failed load
    // leaves the button without a picture, which DrawButton fills with the button face.
    return m_bitmap.Attach(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource), IMAGE_BITMAP, 0, 0,
                                        LR_LOADMAP3DCOLORS));
}

CSize CCaptionArea::FrameSize(const CWnd* pWnd)
{
    // Resizable frames use the sizing border; all others use the dialog frame.
    if (pWnd->GetStyle() & WS_THICKFRAME)
        return CSize(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    return CSize(::GetSystemMetrics(SM_CXDLGFRAME), ::GetSystemMetrics(SM_CYDLGFRAME));
}

// The caption rectangle in window coordinates: the window rectangle moved to 0,0, inset by the
// frame at the sides and top, and one caption height less one border tall. For example, a window
// 400 wide with 4-pixel frames, SM_CYCAPTION 19 and SM_CYBORDER 1 gives 4,4 to 396,22.
CCaptionArea::CCaptionArea(const CWnd* pWnd)
{
    const CSize frame = FrameSize(pWnd);
    pWnd->GetWindowRect(this);
    MoveToXY(0, 0);
    left += frame.cx;
    right -= frame.cx;
    top += frame.cy;
    bottom = top + ::GetSystemMetrics(SM_CYCAPTION) - ::GetSystemMetrics(SM_CYBORDER);
}

IMPLEMENT_DYNAMIC(CCaptionPainter, CSubclassWnd)

BOOL CCaptionPainter::AttachToFrame(CFrameWnd* pFrame, UINT nPaintMessage)
{
    // The frame's own message that paints into the caption bitmap. It is also sent with zero
    // parameters after colour or setting changes.
    m_nPaintMessage = nPaintMessage;
    return SetHookedWindow(pFrame);
}

LRESULT CCaptionPainter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCPAINT:
        OnNcPaint((HRGN)wParam);
        return 0;
    case WM_NCACTIVATE:
        return OnNcActivate((BOOL)wParam);
    case WM_SETTEXT:
        OnSetText((LPCSTR)lParam);
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        // Colours or metrics may have changed, so the cached bitmaps are dropped and the frame
        // gets the paint message with no request before default handling.
        InvalidateCache();
        m_pWndHooked->SendMessage(m_nPaintMessage, 0, 0);
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    default:
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
}

void CCaptionPainter::RenderCaption()
{
    CWnd* pFrame = m_pWndHooked;
    // Sent before any painting, even when the frame is minimised.
    pFrame->SendMessage(WM_CAPTIONPREPAINT, 0, 0);
    if (pFrame->IsIconic())
        return;

    const CCaptionArea area(pFrame);
    const int w = area.Width();
    const int h = area.Height();
    // A frame narrower than its two borders has no caption to paint.
    if (w <= 0 || h <= 0)
        return;

    CWindowDC dcWindow(pFrame);
    CDC dcMem;
    if (!dcWindow.m_hDC || !dcMem.CreateCompatibleDC(&dcWindow))
        return;

    // A new size invalidates both bitmaps, since each was made for the old size.
    if (w != m_cxCaption || h != m_cyCaption) {
        m_bmCaption[0].DeleteObject();
        m_bmCaption[1].DeleteObject();
        m_cxCaption = w;
        m_cyCaption = h;
    }
    // Slot 1 caches the active look and slot 0 the inactive one.
    CBitmap& bitmap = m_bmCaption[m_bActive ? 1 : 0];
    BOOL bNew = FALSE;
    if (!bitmap.m_hObject) {
        // Not made: nothing is copied, and the next render tries again.
        if (!bitmap.CreateCompatibleBitmap(&dcWindow, w, h))
            return;
        bNew = TRUE;
    }
    const HGDIOBJ hOld = dcMem.SelectObject(bitmap.m_hObject);
    if (!hOld) {
        // Never painted: made again at the next render.
        if (bNew)
            bitmap.DeleteObject();
        return;
    }
    // Only a newly made bitmap is painted by the frame; a cached one is copied as it stands.
    if (bNew) {
        CaptionPaintRequest request = {w, h, &dcMem};
        pFrame->SendMessage(m_nPaintMessage, m_bActive, (LPARAM)&request);
    }
    dcWindow.BitBlt(area.left, area.top, w, h, &dcMem, 0, 0, SRCCOPY);
    // Deselecting before dcMem is destroyed leaves the bitmap free to be selected again at the
    // next render.
    dcMem.SelectObject(hOld);
}

void CCaptionPainter::PaintFrameBorder()
{
    CWnd* pFrame = m_pWndHooked;
    const CSize frame = CCaptionArea::FrameSize(pFrame);
    CRect window;
    pFrame->GetWindowRect(&window);
    const int cx = window.Width();
    const int cy = window.Height();

    // The ring between the whole window and its inset by the frame size is the border. For
    // example, a 400 x 300 window with 4-pixel frames fills everything outside 4,4 to 396,296.
    CRgn outer, inner, ring;
    outer.CreateRectRgn(0, 0, cx, cy);
    inner.CreateRectRgn(frame.cx, frame.cy, cx - frame.cx, cy - frame.cy);
    ring.CreateRectRgn(0, 0, 0, 0);
    ring.CombineRgn(&outer, &inner, RGN_DIFF);

    HBRUSH hBrush = SkinBrushHighlight();
    // Without a brush the border stays as Windows painted it.
    if (!hBrush)
        return;
    CWindowDC dc(pFrame);
    ::FillRgn(dc.m_hDC, (HRGN)ring.m_hObject, hBrush);
}

void CCaptionPainter::OnNcPaint(HRGN hUpdate)
{
    CWnd* pFrame = m_pWndHooked;
    // A wParam of 1 means the whole window; any larger value is an update region in screen
    // coordinates, so the caption is moved to screen coordinates to be tested against it.
    const bool bRegion = (UINT_PTR)hUpdate > 1;
    CRect window;
    pFrame->GetWindowRect(&window);
    CRect caption = CCaptionArea(pFrame);
    caption.OffsetRect(window.TopLeft());

    // An update that misses the caption is left wholly to Windows.
    if (bRegion && !::RectInRegion(hUpdate, &caption)) {
        Default();
        return;
    }

    // Everything to update but the caption, for Windows to paint.
    CRgn captionRgn, rest;
    captionRgn.CreateRectRgnIndirect(&caption);
    rest.CreateRectRgn(0, 0, 0, 0);
    if (bRegion) {
        ::CombineRgn((HRGN)rest.m_hObject, hUpdate, (HRGN)captionRgn.m_hObject, RGN_DIFF);
    } else {
        CRgn windowRgn;
        windowRgn.CreateRectRgnIndirect(&window);
        rest.CombineRgn(&windowRgn, &captionRgn, RGN_DIFF);
    }

    // While not minimised Windows draws no system-menu icon nor buttons of its own.
    if (pFrame->IsIconic())
        pFrame->ModifyStyle(0, WS_SYSMENU);
    else
        pFrame->ModifyStyle(WS_SYSMENU, 0);

    // Default passes the current message on, so its wParam is swapped for the region without the
    // caption and restored afterwards; otherwise Windows would paint its own caption under the
    // bitmap.
    MSG* pMsg = AfxGetCurrentMessage();
    const WPARAM wParamSaved = pMsg->wParam;
    pMsg->wParam = (WPARAM)rest.m_hObject;
    Default();
    pMsg->wParam = wParamSaved;

    // The border and caption are painted after Windows, so they lie on top of its drawing.
    PaintFrameBorder();
    RenderCaption();
}

// Runs default handling with WS_VISIBLE cleared, so Windows updates its state (active flag, title)
// without drawing a standard caption. The style is restored only if it was set.
LRESULT CCaptionPainter::DefaultInvisible()
{
    CWnd* pFrame = m_pWndHooked;
    const LONG_PTR style = ::GetWindowLongPtrA(pFrame->m_hWnd, GWL_STYLE);
    if (style & WS_VISIBLE)
        ::SetWindowLongPtrA(pFrame->m_hWnd, GWL_STYLE, style & ~(LONG_PTR)WS_VISIBLE);
    const LRESULT lResult = Default();
    if (style & WS_VISIBLE)
        ::SetWindowLongPtrA(pFrame->m_hWnd, GWL_STYLE, style);
    return lResult;
}

BOOL CCaptionPainter::OnNcActivate(BOOL bActive)
{
    CFrameWnd* pFrame = GetFrame();
    // A disabled frame always looks inactive, and one flagged WF_STAYACTIVE always looks active.
    // An unchanged look needs no repaint.
    BOOL bEffective = bActive;
    if (!pFrame->IsWindowEnabled())
        bEffective = FALSE;
    else if (pFrame->m_nFlags & WF_STAYACTIVE)
        bEffective = TRUE;
    if (bEffective == m_bActive)
        return TRUE;

    // A frame whose active frame is another one shows the state there too.
    CFrameWnd* pActiveFrame = pFrame->GetActiveFrame();
    if (pActiveFrame && pActiveFrame != pFrame && pActiveFrame->m_hWnd) {
        pActiveFrame->SendMessage(WM_NCACTIVATE, (WPARAM)bEffective, 0);
        pActiveFrame->SendMessage(WM_NCPAINT, 0, 0);
    }

    MSG* pMsg = AfxGetCurrentMessage();
    const WPARAM wParamSaved = pMsg->wParam;
    // Windows is given the effective state, not the one that was asked for.
    pMsg->wParam = bEffective;
    DefaultInvisible();
    pMsg->wParam = wParamSaved;

    // The state is stored before the repaint, so RenderCaption picks the matching bitmap.
    m_bActive = bEffective;
    pFrame->SendMessage(WM_NCPAINT, 0, 0);
    return TRUE;
}

void CCaptionPainter::OnSetText(LPCSTR)
{
    DefaultInvisible();
    m_pWndHooked->SendMessage(WM_NCPAINT, 0, 0);
    // The cache is dropped after the title is stored, so the render paints the new title into a
    // fresh bitmap.
    InvalidateCache();
    RenderCaption();
}

int CCaptionPainter::DrawIconArea(CaptionPaintRequest* pRequest, CCaptionButton* pButton)
{
    // Draws the class's small icon at 2,1, two pixels smaller than a caption button, and makes its
    // area the button's rectangle. Returns SM_CXSIZE, the width taken at the left.
    const int cx = ::GetSystemMetrics(SM_CXSIZE);
    const int cy = ::GetSystemMetrics(SM_CYSIZE);
    HICON hIcon = (HICON)::GetClassLongPtrA(m_pWndHooked->m_hWnd, GCLP_HICONSM);
    if (hIcon)
        ::DrawIconEx(pRequest->m_pDC->m_hDC, 2, 1, hIcon, cx - 2, cy - 2, 0, NULL, DI_NORMAL);
    ::SetRect(&pButton->m_rect, 2, 1, cx, cy - 1);
    pButton->m_bDrawn = TRUE;
    return cx;
}

void CCaptionPainter::DrawButton(CDC* pDC, CCaptionButton* pButton, const RECT* pBox)
{
    CRect box(pBox);
    ::DrawFrameControl(pDC->m_hDC, &box, DFC_BUTTON, DFCS_BUTTONPUSH | (pButton->m_bPressed ? DFCS_PUSHED : 0));
    box = *pBox;
    // The frame is drawn at the box, but the picture and recorded rectangle shift one pixel down
    // and right when pressed.
    if (pButton->m_bPressed)
        box.OffsetRect(1, 1);
    pButton->m_rect = box;
    pButton->m_bDrawn = TRUE;

    const CRect inner(box.left + 1, box.top + 1, box.right - 2, box.bottom - 2);
    BITMAP bm;
    if (!pButton->m_bitmap.m_hObject || !pButton->m_bitmap.GetBitmap(&bm)) {
        // No picture: the button face.
        ::FillRect(pDC->m_hDC, &inner, ::GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    // The picture from its top-left corner, as much of it as the box is large
    // (never more than the picture has).
    const int cxSource = box.Width() < bm.bmWidth ? box.Width() : bm.bmWidth;
    const int cySource = box.Height() < bm.bmHeight ? box.Height() : bm.bmHeight;
    SkinDrawBitmap(pDC, inner, &pButton->m_bitmap, cxSource, cySource);
}

int CCaptionPainter::DrawSystemButtons(CaptionPaintRequest* pRequest, CCaptionButton* pClose,
                                       CCaptionButton* pMaximize, CCaptionButton* pRestore,
                                       CCaptionButton* pMinimize)
{
    // All four are cleared first, so a button not drawn this time is not left marked as drawn.
    pClose->m_bDrawn = pMaximize->m_bDrawn = pRestore->m_bDrawn = pMinimize->m_bDrawn = FALSE;
    CWnd* pFrame = m_pWndHooked;
    const DWORD style = pFrame->GetStyle();
    // A frame with neither border nor dialog frame gets no buttons, and the width taken is 0.
    if (!(style & (WS_BORDER | WS_DLGFRAME)))
        return 0;
    const int cx = ::GetSystemMetrics(SM_CXSIZE);
    const int cy = ::GetSystemMetrics(SM_CYSIZE);
    // The Close box runs from one SM_CXSIZE left of the right edge to 2 short of it, inset 2
    // pixels at top and bottom.
    CRect box(pRequest->m_nWidth - cx, 2, pRequest->m_nWidth - 2, cy - 2);
    DrawButton(pRequest->m_pDC, pClose, &box);
    // The maximise slot is one full button width further left. It is also used for the
    // context-help style, and shows Restore when the frame is zoomed.
    if ((style & WS_MAXIMIZEBOX) || (pFrame->GetExStyle() & WS_EX_CONTEXTHELP)) {
        box.OffsetRect(-cx, 0);
        DrawButton(pRequest->m_pDC, pFrame->IsZoomed() ? pRestore : pMaximize, &box);
    }
    if (style & WS_MINIMIZEBOX) {
        // Minimise sits 2 pixels closer, so it adjoins the button to its right.
        box.OffsetRect(-(cx - 2), 0);
        DrawButton(pRequest->m_pDC, pMinimize, &box);
    }
    // The width taken at the right, from the leftmost button to the caption's end, less 2. For
    // example, width 400 and SM_CXSIZE 18 with all three buttons give lefts of 382, 364 and 348,
    // so the result is 400 - 348 - 2 = 50.
    return pRequest->m_nWidth - box.left - 2;
}
