/*
 * Keeps one process-wide set of skin bitmaps and pattern brushes, created by the first erase,
 * control-colour or brush call and never freed before exit. Erase handlers paint the background
 * picture over a window's client area through SkinDrawBitmap. Control-colour handlers get the
 * brush cut from the brush strip. The accessors hand out raw brush handles that stay owned by
 * these statics.
 */
#include "Skin.h"

namespace {

bool s_bLoaded = false;
CBitmap s_bmpBackground;
CBitmap s_bmpBrush;
CBitmap s_bmpHighlight;
CBitmap s_bmpSeparator;
CBrush s_brushBackground;
CBrush s_brushHighlight;
CBrush s_brushSeparator;

} // namespace

void SkinLoadResources()
{
    if (s_bLoaded)
        return;
    s_bmpBackground.LoadBitmap(IDB_SKIN_BACKGROUND);
    s_bmpBrush.LoadBitmap(IDB_SKIN_BRUSH);
    s_bmpHighlight.LoadBitmap(IDB_SKIN_HIGHLIGHT);
    s_bmpSeparator.LoadBitmap(IDB_SKIN_SEPARATOR);
    // An empty bitmap makes no brush, so that brush stays empty.
    s_brushBackground.CreatePatternBrush(&s_bmpBrush);
    s_brushHighlight.CreatePatternBrush(&s_bmpHighlight);
    s_brushSeparator.CreatePatternBrush(&s_bmpSeparator);
    s_bLoaded = true;
}

BOOL SkinEraseBackground(CWnd* pWnd, CDC* pDC)
{
    // An erase without a DC (any program can send one) has nothing to paint into:
    // not erased, and the window's own erase answers it.
    if (!pDC)
        return FALSE;
    SkinLoadResources();
    CRect rcClient;
    pWnd->GetClientRect(&rcClient);
    // GetObject on an empty bitmap object leaves the structure as it was.
    BITMAP bm = {};
    // Without a background picture the window still counts as erased, filled with the system 3D
    // face colour instead.
    if (!s_bmpBackground.GetBitmap(&bm)) {
        ::FillRect(pDC->m_hDC, &rcClient, ::GetSysColorBrush(COLOR_3DFACE));
        return TRUE;
    }
    // The whole bitmap is the source, so the 160 x 120 picture on a 640 x 480 client area takes
    // the StretchBlt path.
    SkinDrawBitmap(pDC, rcClient, &s_bmpBackground, bm.bmWidth, bm.bmHeight);
    return TRUE;
}

BOOL SkinDrawBitmap(CDC* pDC, const RECT& rcDest, CBitmap* pBitmap, int cxSource, int cySource)
{
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(pDC))
        return FALSE;
    const HGDIOBJ hOld = dcMem.SelectObject(pBitmap->m_hObject);
    if (!hOld)
        return FALSE;
    const int cx = rcDest.right - rcDest.left;
    const int cy = rcDest.bottom - rcDest.top;
    // Equal sizes copy pixel for pixel; any difference, a zero-sized destination included, goes
    // through StretchBlt, which scales the source to fit.
    const BOOL bDone = cx == cxSource && cy == cySource
                           ? pDC->BitBlt(rcDest.left, rcDest.top, cx, cy, &dcMem, 0, 0, SRCCOPY)
                           : pDC->StretchBlt(rcDest.left, rcDest.top, cx, cy, &dcMem, 0, 0, cxSource, cySource,
                                             SRCCOPY);
    // The previous object goes back before dcMem is destroyed, so the skin bitmap is not left
    // selected into a deleted DC.
    dcMem.SelectObject(hOld);
    return bDone;
}

HBRUSH SkinCtlColor(CDC* pDC, CWnd*, UINT)
{
    SkinLoadResources();
    if (pDC)
        pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)s_brushBackground.m_hObject;
}

HBRUSH SkinOrBase(HBRUSH hbrBase, CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbrSkin = SkinCtlColor(pDC, pWnd, nCtlColor);
    return hbrSkin ? hbrSkin : hbrBase;
}

HBRUSH SkinBrushBackground()
{
    SkinLoadResources();
    return (HBRUSH)s_brushBackground.m_hObject;
}

HBRUSH SkinBrushHighlight()
{
    SkinLoadResources();
    return (HBRUSH)s_brushHighlight.m_hObject;
}

HBRUSH SkinBrushSeparator()
{
    SkinLoadResources();
    return (HBRUSH)s_brushSeparator.m_hObject;
}
