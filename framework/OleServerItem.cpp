// The embedded item of a server document and the view of a DocObject container.
#include "OleServer.h"
#include "OleFrame.h"

IMPLEMENT_DYNAMIC(COleServerItem, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocObjectServerItem, COleServerItem)

COleServerItem::COleServerItem(COleServerDoc* pServerDoc, BOOL bAutoDelete)
    : m_bAutoDelete(bAutoDelete), m_pServerDoc(pServerDoc)
{
}

COleServerItem::~COleServerItem() = default;

// Returning FALSE makes the object's GetExtent and GetData fail with E_FAIL until a subclass
// reports a size.
BOOL COleServerItem::OnGetExtent(DVASPECT, CSize&) { return FALSE; }

// ---------------------------------------------------------------------------
// CDocObjectServer

class CDocObjectServer::XDocumentView : public IOleDocumentView
{
public:
    // The server owns this view and deletes it in its destructor; the view keeps only a plain
    // pointer back.
    explicit XDocumentView(CDocObjectServer* pServer) : m_pServer(pServer) {}
    virtual ~XDocumentView() = default;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = NULL;
        if (riid != IID_IUnknown && riid != IID_IOleDocumentView)
            return E_NOINTERFACE;
        *ppv = static_cast<IOleDocumentView*>(this);
        AddRef();
        return S_OK;
    }
    // Counted as the document's object is: COM may release from its own threads,
    // and the last release hands the deletion to the documents' thread.
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)::InterlockedIncrement(&m_nRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // Returns n, not m_nRef, since the deletion may already have run on this thread.
        LONG n = ::InterlockedDecrement(&m_nRef);
        if (n == 0)
            AfxOleCallOnUIThread(DeleteServer, m_pServer);
        return (ULONG)n;
    }

    // A different site replaces the old one after leaving in-place mode; the same site again is a
    // no-op; NULL just releases the old one.
    STDMETHODIMP SetInPlaceSite(IOleInPlaceSite* pIPSite) override
    {
        COleServerDoc* pDoc = m_pServer->m_pDoc;
        if (m_pServer->m_pViewSite && m_pServer->m_pViewSite != pIPSite) {
            if (pDoc)
                pDoc->DeactivateInPlace();
            m_pServer->m_pViewSite->Release();
            m_pServer->m_pViewSite = NULL;
        }
        // A new site is taken only when the slot is empty, so a repeated call does not add a
        // second reference.
        if (pIPSite && !m_pServer->m_pViewSite) {
            pIPSite->AddRef();
            m_pServer->m_pViewSite = pIPSite;
        }
        return S_OK;
    }
    STDMETHODIMP GetInPlaceSite(IOleInPlaceSite** ppIPSite) override
    {
        if (!ppIPSite)
            return E_POINTER;
        *ppIPSite = m_pServer->m_pViewSite;
        if (*ppIPSite)
            (*ppIPSite)->AddRef();
        return S_OK;
    }
    STDMETHODIMP GetDocument(IUnknown** ppunk) override
    {
        if (!ppunk)
            return E_POINTER;
        *ppunk = m_pServer->m_pDoc ? m_pServer->m_pDoc->GetUnknown() : NULL;
        // After the server has lost its document there is none to hand out, so E_UNEXPECTED.
        if (!*ppunk)
            return E_UNEXPECTED;
        (*ppunk)->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetRect(LPRECT prcView) override
    {
        if (!prcView)
            return E_POINTER;
        // The rectangle is stored even when not active in place and serves both as position and
        // clip for the frame.
        m_pServer->m_rcView = *prcView;
        COleServerDoc* pDoc = m_pServer->m_pDoc;
        if (pDoc && pDoc->GetInPlaceFrame())
            pDoc->GetInPlaceFrame()->RepositionFrame(prcView, prcView);
        return S_OK;
    }
    STDMETHODIMP GetRect(LPRECT prcView) override
    {
        if (!prcView)
            return E_POINTER;
        *prcView = m_pServer->m_rcView;
        return S_OK;
    }
    STDMETHODIMP SetRectComplex(LPRECT, LPRECT, LPRECT, LPRECT) override { return E_NOTIMPL; }
    STDMETHODIMP Show(BOOL fShow) override
    {
        COleServerDoc* pDoc = m_pServer->m_pDoc;
        if (!pDoc)
            return E_UNEXPECTED;
        // Hiding always succeeds; showing needs a site and activates without UI, which UIActivate
        // adds.
        if (!fShow) {
            pDoc->DeactivateInPlace();
            return S_OK;
        }
        if (!m_pServer->m_pViewSite)
            return E_UNEXPECTED;
        return pDoc->ActivateInPlace(m_pServer->m_pViewSite, FALSE) ? S_OK : E_FAIL;
    }
    STDMETHODIMP UIActivate(BOOL fUIActivate) override
    {
        COleServerDoc* pDoc = m_pServer->m_pDoc;
        if (!pDoc)
            return E_UNEXPECTED;
        // Dropping UI keeps the document active in place.
        if (!fUIActivate) {
            pDoc->DeactivateUI();
            return S_OK;
        }
        if (!m_pServer->m_pViewSite)
            return E_UNEXPECTED;
        return pDoc->ActivateInPlace(m_pServer->m_pViewSite, TRUE) ? S_OK : E_FAIL;
    }
    STDMETHODIMP Open() override { return E_NOTIMPL; }
    STDMETHODIMP CloseView(DWORD) override
    {
        // The view is hidden before its site is released, so deactivation still has the site to
        // report to.
        Show(FALSE);
        return SetInPlaceSite(NULL);
    }
    // View state is neither written nor read; both calls succeed with nothing done.
    STDMETHODIMP SaveViewState(LPSTREAM) override { return S_OK; }
    STDMETHODIMP ApplyViewState(LPSTREAM) override { return S_OK; }
    STDMETHODIMP Clone(IOleInPlaceSite*, IOleDocumentView** ppViewNew) override
    {
        if (ppViewNew)
            *ppViewNew = NULL;
        return E_NOTIMPL;
    }

private:
    // Deleting the server deletes this view through its destructor.
    static void DeleteServer(void* pServer) { delete (CDocObjectServer*)pServer; } // deletes this view too

    CDocObjectServer* m_pServer;
    LONG m_nRef = 1; // the document's hold
};

CDocObjectServer::CDocObjectServer(COleServerDoc* pDoc, LPOLEDOCUMENTSITE pDocSite)
    : m_pDoc(pDoc), m_pDocSite(pDocSite), m_pView(new XDocumentView(this))
{
    // The document site is held for the server's lifetime and released in the destructor.
    if (m_pDocSite)
        m_pDocSite->AddRef();
}

CDocObjectServer::~CDocObjectServer()
{
    // Both sites are released before the view object is deleted.
    if (m_pViewSite)
        m_pViewSite->Release();
    if (m_pDocSite)
        m_pDocSite->Release();
    delete m_pView;
}

// No reference is added here; callers such as CreateView and EnumViews add the caller's own.
IOleDocumentView* CDocObjectServer::GetView() { return m_pView; }
