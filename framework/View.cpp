/*
 * Implements CView, a child window tied to a document: Create stores the creation context so that
 * OnCreate, which runs inside window creation, can register the view with the context's document;
 * the destructor unregisters it. Painting goes through OnDraw, commands the view does not handle
 * fall back to its document, and the view detaches itself from its frame when destroyed. CFormView
 * builds the view from a dialog template instead, moves data through DoDataExchange, and can size
 * its frame to the template.
 */
#include "View.h"
#include "Dc.h"
#include "Document.h"
#include "FrameWnd.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const { return AfxGetParentFrame(m_hWnd); }

BOOL CView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID)
{
    return Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, NULL);
}

BOOL CView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID, CCreateContext* pContext)
{
    // The context must be set before CreateEx, since OnCreate reads it during creation.
    m_pCreateContext = pContext;
    BOOL bMade = CWnd::CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
    if (bMade)
        m_pCreateContext = NULL;
    return bMade;
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // A plain border is turned into a sunken client edge.
    if (cs.style & WS_BORDER) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_pCreateContext && m_pCreateContext->m_pCurrentDoc)
        m_pCreateContext->m_pCurrentDoc->AddView(this);
    // Cleared so that a later OnCreate does not register the view again.
    m_pCreateContext = NULL;
    return 0;
}

void CView::OnDestroy()
{
    // The frame is told first, so it does not keep a destroyed view as its active view.
    if (CFrameWnd* pFrame = GetParentFrame())
        if (pFrame->GetActiveView() == this)
            pFrame->SetActiveView(NULL, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The document is asked only when the window's own routing finds no handler.
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnInitialUpdate() { OnUpdate(NULL, 0, NULL); }

// By default any update repaints the whole view, background included.
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

// ---------------------------------------------------------------------------
// Forms

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : NULL;
    if (!hWndCtrl)
        Fail();
    return hWndCtrl;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // A control already attached is left alone, so repeated exchanges do not subclass it twice.
    if (rControl.m_hWnd)
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (hWndCtrl && !rControl.SubclassWindow(hWndCtrl))
        pDX->Fail();
}

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext)
{
    m_pCreateContext = pContext;
    // The class and window names are ignored; the template named in m_lpszTemplateName decides the
    // window.
    if (!CreateDlg(m_lpszTemplateName, pParentWnd))
        return FALSE; // a dialog that was made has deleted its view (PostNcDestroy)
    m_pCreateContext = NULL;
    CRect rcTemplate;
    GetWindowRect(&rcTemplate);
    // The dialog's size as first made is the template size that ResizeParentToFit works from.
    m_sizeTemplate = rcTemplate.Size();
    SetDlgCtrlID((int)nID);
    if (dwStyle & WS_BORDER)
        ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    SetWindowPos(NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNA);
    return TRUE;
}

BOOL CFormView::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CFormView::OnInitialUpdate()
{
    // The controls are filled from the data before the generic initial update repaints.
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

void CFormView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame)
        return;
    CRect rcView;
    GetWindowRect(&rcView);
    CSize size = m_sizeTemplate;
    // The client edge (if any) around the template's area.
    CRect rcClient;
    GetClientRect(&rcClient);
    size.cx += rcView.Width() - rcClient.Width();
    // Example: a 300x200 template in a 400x250 view whose client area is 396x246 gives 304x204;
    // with bShrinkOnly each side is capped at the view's current size.
    size.cy += rcView.Height() - rcClient.Height();
    if (bShrinkOnly) {
        size.cx = std::min<LONG>(size.cx, rcView.Width());
        size.cy = std::min<LONG>(size.cy, rcView.Height());
    }
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    // The frame grows or shrinks by exactly the view's change; a 500x400 frame here becomes
    // 404x354.
    pFrame->SetWindowPos(NULL, 0, 0, rcFrame.Width() + size.cx - rcView.Width(),
                         rcFrame.Height() + size.cy - rcView.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages are considered; the frame gets the first chance at them before dialog
    // navigation handles keys such as Tab.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    if (CFrameWnd* pFrame = GetParentFrame())
        if (pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}
