// CView: a window showing a document, the first target of the commands of its
// frame; CFormView: a view made from a dialog template, its controls taken over
// by DoDataExchange (DDX_Control).
#pragma once
#include "Wnd.h"

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CPrintInfo; // the state of a print job (printing)
class CView;

// What a frame is created for: the view class to make and its document.
struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass = NULL;
    CDocument* m_pCurrentDoc = NULL;
};

// Default style of a view pane: its border becomes a sunken client edge.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)
public:
    ~CView() override; // leaves its document

    CDocument* GetDocument() const { return m_pDocument; }
    // The frame holding the view (the nearest frame among its parents), or NULL.
    CFrameWnd* GetParentFrame() const;

    // Made with pContext: the view joins pContext's document at WM_CREATE.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID) override;
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override; // deletes the view with m_bAutoDelete

    // Commands: the view's own map, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void OnInitialUpdate(); // once the frame is ready, and again for each new or opened document
    virtual void OnDraw(CDC*) {}

    // Printing: the steps of a print job (the engine is the printing support's).
    virtual BOOL OnPreparePrinting(CPrintInfo*) { return TRUE; }
    virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
    virtual void OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
    virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
    // Shows the print dialog (not for a direct print or a preview); FALSE on cancel.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    afx_msg void OnFilePrint();        // ID_FILE_PRINT and ID_FILE_PRINT_DIRECT
    afx_msg void OnFilePrintPreview(); // ID_FILE_PRINT_PREVIEW

    BOOL m_bAutoDelete = TRUE;

protected:
    friend class CDocument;
    friend class CFrameWnd;

    // Called by the document's UpdateAllViews; the base repaints the view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL, CView*, CView*) {}

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();

    CDocument* m_pDocument = NULL;
    CCreateContext* m_pCreateContext = NULL; // while being created

    DECLARE_MESSAGE_MAP()
};

// Data exchange between a form and its controls.
class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control nIDC of the form; a missing control fails the exchange.
    HWND PrepareCtrl(int nIDC);
    void Fail() { m_bFailed = TRUE; }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;
};

// Takes over control nIDC of the form with rControl (once): the control's
// messages pass through rControl's message map.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CFormView : public CView
{
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)) {}
    explicit CFormView(LPCSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {}

    // The dialog of the template as a child of pParentWnd with the id nID.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext) override;
    using CView::Create;

    // DoDataExchange, then OnUpdate.
    void OnInitialUpdate() override;
    // Exchanges data with the controls; FALSE when the exchange failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Sizes the parent frame so that the view has the template's size; with
    // bShrinkOnly the view never grows.
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);
    // The frame's accelerators first, then the dialog keys (tab, arrows).
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CSize GetTemplateSize() const { return m_sizeTemplate; }

protected:
    virtual void DoDataExchange(CDataExchange*) {}

    LPCSTR m_lpszTemplateName;
    CSize m_sizeTemplate; // the dialog's size as made from the template, in pixels
};
