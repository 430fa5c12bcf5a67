/*
 * Wraps device-context handles: a CDC deletes the DC it owns when it is destroyed, while CWindowDC
 * and CPaintDC detach their handle first, so the DC goes back through ReleaseDC or EndPaint
 * instead of DeleteDC. The selection calls wrap the displaced handle through FromHandle.
 */
#include "Dc.h"
#include "ThreadState.h"
#include "Wnd.h"

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC* CDC::FromHandle(HDC hDC) { return AfxTempObject<CDC>(AfxGetThreadState().tempDC, hDC, &CDC::m_hDC); }

CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC)
        return FALSE;
    // Attaching the handle already held keeps it; a different handle first deletes the owned DC.
    if (m_hDC != hDC)
        DeleteDC();
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = NULL;
    return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : NULL)); }

BOOL CDC::DeleteDC()
{
    HDC hDC = Detach();
    return hDC && ::DeleteDC(hDC);
}

CFont* CDC::SelectObject(CFont* pFont) { return CFont::FromHandle((HFONT)::SelectObject(m_hDC, pFont->m_hObject)); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) { return CBitmap::FromHandle((HBITMAP)::SelectObject(m_hDC, pBitmap->m_hObject)); }
CGdiObject* CDC::SelectObject(CGdiObject* pObject) { return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject)); }
CGdiObject* CDC::SelectStockObject(int nIndex) { return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex))); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(AfxHwnd(pWnd)) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(AfxHwnd(pWnd)) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC()
{
    // Detached first, so the base destructor's DeleteDC finds no handle to delete.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}
