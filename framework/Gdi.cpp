/*
 * Wraps GDI handles: FromHandle maps a raw handle to a wrapper kept in the thread's temporary GDI
 * table, while Attach, Detach and DeleteObject manage a handle that the wrapper owns. Bitmaps are
 * loaded from the resource module or made compatible with a DC. Point-size fonts take their height
 * in tenths of a point, and it is converted to the logical units of a DC (or of the screen) before
 * the font is made.
 */
#include "Gdi.h"
#include "Dc.h"
#include "ThreadState.h"
#include "WinApp.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

template <class T> static T* TempGdi(HGDIOBJ h)
{
    // The wrapper is looked up or made in the thread state's table for GDI handles, with the
    // handle stored in m_hObject.
    return AfxTempObject<T>(AfxGetThreadState().tempGdi, h, &CGdiObject::m_hObject);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return TempGdi<CGdiObject>(hObject); }
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return TempGdi<CBitmap>(hBitmap); }
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return TempGdi<CBrush>(hBrush); }
CFont* CFont::FromHandle(HFONT hFont) { return TempGdi<CFont>(hFont); }
CRgn* CRgn::FromHandle(HRGN hRgn) { return TempGdi<CRgn>(hRgn); }

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // A NULL handle is rejected and leaves any current handle in place.
    if (!hObject)
        return FALSE;
    // Attaching the handle already held keeps it and frees nothing.
    if (m_hObject != hObject)
        DeleteObject(); // an object attached again lets go of (and frees) the old handle
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    m_hObject = NULL;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    // The wrapper is emptied first, so it holds no handle even when the GDI delete fails. An empty
    // wrapper gives FALSE.
    HGDIOBJ hObject = Detach();
    return hObject && ::DeleteObject(hObject);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEA(nIDResource)); }

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName) { return Attach(::LoadBitmapA(AfxGetResourceHandle(), lpszResourceName)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

CSize CBitmap::GetSize() const
{
    BITMAP bm = {};
    // A wrapper without a handle, or one whose query fails, gives a size of 0 by 0.
    if (!m_hObject || !GetBitmap(&bm))
        return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // lfHeight holds tenths of a point until the conversion below; for example, 120 means 12
    // points.
    lf.lfHeight = nPointSize;
    lstrcpynA(lf.lfFaceName, lpszFaceName ? lpszFaceName : "", LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC)
{
    HDC hDC = pDC ? pDC->m_hDC : ::GetDC(NULL);
    // Tenths of a point to logical units of the DC: device pixels first, then
    // through the DC's mapping; the height is that of the character cell.
    LOGFONTA lf = *lpLogFont;
    // Worked case: at 96 pixels per inch, 120 tenths gives MulDiv(96, 120, 720) = 16 device
    // pixels, and in a text mapping the height becomes -16. The origin is converted too and
    // subtracted, so the mapping's offset cancels, and abs covers a y axis that points up.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &pt, 1);
    ::DPtoLP(hDC, &ptOrg, 1);
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    // The screen DC is released only when it was borrowed here; a DC passed in is left alone.
    if (!pDC)
        ::ReleaseDC(NULL, hDC);
    return CreateFontIndirect(&lf);
}
