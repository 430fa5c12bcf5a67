// COleServerDoc: the document's object that containers hold, with the
// interfaces they call, its in-place activation and its storage.
#include "OleServer.h"
#include "Dc.h"
#include "DocTemplate.h"
#include "FrameWnd.h"
#include "FrameworkIds.h"
#include "OleFrame.h"
#include "View.h"
#include "WinApp.h"
#include <set>
#include <string>

IMPLEMENT_DYNAMIC(COleServerDoc, COleDocument)

BEGIN_MESSAGE_MAP(COleServerDoc, COleDocument)
    ON_COMMAND(ID_FILE_UPDATE, OnFileUpdate)
    ON_COMMAND(ID_FILE_SAVE_COPY_AS, OnFileSaveCopyAs)
END_MESSAGE_MAP()

static const wchar_t kContentsStream[] = L"Contents";

// The class id of the document: the one its template server was connected with.
static CLSID DocumentClassID(COleServerDoc* pDoc);

// ---------------------------------------------------------------------------
// The object the containers hold

class COleServerDocObject : public IOleObject,
                            public IDataObject,
                            public IPersistStorage,
                            public IOleInPlaceObject,
                            public IOleInPlaceActiveObject,
                            public IOleDocument
{
public:
    explicit COleServerDocObject(COleServerDoc* pDoc) : m_pDoc(pDoc) {}
    virtual ~COleServerDocObject()
    {
        if (m_pOleAdviseHolder)
            m_pOleAdviseHolder->Release();
        if (m_pDataAdviseHolder)
            m_pDataAdviseHolder->Release();
        if (m_pStorage)
            m_pStorage->Release();
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = NULL;
        if (riid == IID_IUnknown || riid == IID_IOleObject)
            *ppv = static_cast<IOleObject*>(this);
        else if (riid == IID_IDataObject)
            *ppv = static_cast<IDataObject*>(this);
        else if (riid == IID_IPersistStorage || riid == IID_IPersist)
            *ppv = static_cast<IPersistStorage*>(this);
        else if (riid == IID_IOleInPlaceObject || riid == IID_IOleWindow)
            *ppv = static_cast<IOleInPlaceObject*>(this);
        else if (riid == IID_IOleInPlaceActiveObject)
            *ppv = static_cast<IOleInPlaceActiveObject*>(this);
        else if (riid == IID_IOleDocument)
            *ppv = static_cast<IOleDocument*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)::InterlockedIncrement(&m_nRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = ::InterlockedDecrement(&m_nRef);
        if (n == 0) {
            if (m_pDoc)
                m_pDoc->OnFinalRelease(); // may delete the document, which lets this object go
            else
                delete this;
        }
        return (ULONG)n;
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* pClientSite) override
    {
        m_pDoc->SetClientSite(pClientSite);
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** ppClientSite) override
    {
        if (!ppClientSite)
            return E_POINTER;
        *ppClientSite = m_pDoc->m_pClientSite;
        if (*ppClientSite)
            (*ppClientSite)->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD dwSaveOption) override
    {
        AddRef(); // the disconnection below may release the containers' last hold
        m_pDoc->DeactivateInPlace();
        if (dwSaveOption != OLECLOSE_NOSAVE && m_pDoc->IsModified() && m_pDoc->m_pClientSite)
            m_pDoc->m_pClientSite->SaveObject();
        if (m_pOleAdviseHolder)
            m_pOleAdviseHolder->SendOnClose();
        m_pDoc->SetClientSite(NULL);
        ::CoDisconnectObject(static_cast<IOleObject*>(this), 0);
        Release();
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** ppmk) override
    {
        if (ppmk)
            *ppmk = NULL;
        return E_NOTIMPL;
    }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject** ppDataObject) override
    {
        if (ppDataObject)
            *ppDataObject = NULL;
        return E_NOTIMPL;
    }
    STDMETHODIMP DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND, LPCRECT) override
    {
        IOleClientSite* pSite = pActiveSite ? pActiveSite : m_pDoc->m_pClientSite;
        switch (iVerb) {
        case OLEIVERB_HIDE:
            m_pDoc->DeactivateInPlace();
            if (CFrameWnd* pFrame = MainFrameOf(m_pDoc))
                pFrame->ShowWindow(SW_HIDE);
            return S_OK;
        case OLEIVERB_OPEN:
            return OpenInFrame();
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_INPLACEACTIVATE:
        case OLEIVERB_UIACTIVATE: {
            // A DocObject container makes its own view of the document.
            IOleDocumentSite* pDocSite = NULL;
            if (pSite && SUCCEEDED(pSite->QueryInterface(IID_IOleDocumentSite, (void**)&pDocSite))) {
                HRESULT hr = pDocSite->ActivateMe(NULL);
                pDocSite->Release();
                if (SUCCEEDED(hr))
                    return S_OK;
            }
            IOleInPlaceSite* pIPSite = NULL;
            if (pSite && SUCCEEDED(pSite->QueryInterface(IID_IOleInPlaceSite, (void**)&pIPSite))) {
                BOOL bDone = m_pDoc->ActivateInPlace(pIPSite, iVerb != OLEIVERB_INPLACEACTIVATE);
                pIPSite->Release();
                if (bDone)
                    return S_OK;
            }
            if (iVerb == OLEIVERB_INPLACEACTIVATE || iVerb == OLEIVERB_UIACTIVATE)
                return OLEOBJ_S_CANNOT_DOVERB_NOW;
            return OpenInFrame();
        }
        default:
            return iVerb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
        }
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override
    {
        return ::OleRegEnumVerbs(DocumentClassID(m_pDoc), ppEnumOleVerb);
    }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* pClsid) override
    {
        if (!pClsid)
            return E_POINTER;
        *pClsid = DocumentClassID(m_pDoc);
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) override
    {
        return ::OleRegGetUserType(DocumentClassID(m_pDoc), dwFormOfType, pszUserType);
    }
    STDMETHODIMP SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override
    {
        if (!psizel)
            return E_POINTER;
        if (dwDrawAspect != DVASPECT_CONTENT)
            return E_FAIL;
        if (COleServerItem* pItem = m_pDoc->GetEmbeddedItem())
            pItem->m_sizeExtent = CSize(psizel->cx, psizel->cy);
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override
    {
        if (!psizel)
            return E_POINTER;
        COleServerItem* pItem = m_pDoc->GetEmbeddedItem();
        CSize size;
        if (!pItem || !pItem->OnGetExtent((DVASPECT)dwDrawAspect, size))
            return E_FAIL;
        psizel->cx = size.cx;
        psizel->cy = size.cy;
        return S_OK;
    }
    STDMETHODIMP Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override
    {
        if (!m_pOleAdviseHolder && FAILED(::CreateOleAdviseHolder(&m_pOleAdviseHolder)))
            return E_OUTOFMEMORY;
        return m_pOleAdviseHolder->Advise(pAdvSink, pdwConnection);
    }
    STDMETHODIMP Unadvise(DWORD dwConnection) override
    {
        return m_pOleAdviseHolder ? m_pOleAdviseHolder->Unadvise(dwConnection) : OLE_E_NOCONNECTION;
    }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** ppenumAdvise) override
    {
        if (ppenumAdvise)
            *ppenumAdvise = NULL;
        return m_pOleAdviseHolder ? m_pOleAdviseHolder->EnumAdvise(ppenumAdvise) : E_FAIL;
    }
    STDMETHODIMP GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override
    {
        return ::OleRegGetMiscStatus(DocumentClassID(m_pDoc), dwAspect, pdwStatus);
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IDataObject: the item's picture as a metafile.
    STDMETHODIMP GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override
    {
        if (!pformatetcIn || !pmedium)
            return E_POINTER;
        HRESULT hr = QueryGetData(pformatetcIn);
        if (hr != S_OK)
            return hr;
        COleServerItem* pItem = m_pDoc->GetEmbeddedItem();
        CSize size;
        if (!pItem || !pItem->OnGetExtent(DVASPECT_CONTENT, size))
            return E_FAIL;
        ZeroMemory(pmedium, sizeof *pmedium);
        if (pformatetcIn->cfFormat == CF_ENHMETAFILE) {
            RECT rcFrame = {0, 0, size.cx, size.cy};
            HDC hdc = ::CreateEnhMetaFileA(NULL, NULL, &rcFrame, NULL);
            if (!hdc)
                return E_OUTOFMEMORY;
            DrawItem(pItem, hdc, size);
            pmedium->hEnhMetaFile = ::CloseEnhMetaFile(hdc);
            pmedium->tymed = TYMED_ENHMF;
            return pmedium->hEnhMetaFile ? S_OK : E_OUTOFMEMORY;
        }
        HDC hdc = ::CreateMetaFileA(NULL);
        if (!hdc)
            return E_OUTOFMEMORY;
        DrawItem(pItem, hdc, size);
        HMETAFILE hmf = ::CloseMetaFile(hdc);
        HGLOBAL hPict = hmf ? ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT)) : NULL;
        METAFILEPICT* pPict = hPict ? (METAFILEPICT*)::GlobalLock(hPict) : NULL;
        if (!pPict) {
            if (hPict)
                ::GlobalFree(hPict);
            if (hmf)
                ::DeleteMetaFile(hmf);
            return E_OUTOFMEMORY;
        }
        pPict->mm = MM_ANISOTROPIC;
        pPict->xExt = size.cx;
        pPict->yExt = size.cy;
        pPict->hMF = hmf;
        ::GlobalUnlock(hPict);
        pmedium->tymed = TYMED_MFPICT;
        pmedium->hMetaFilePict = hPict;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return DATA_E_FORMATETC; }
    STDMETHODIMP QueryGetData(FORMATETC* pformatetc) override
    {
        if (!pformatetc)
            return E_POINTER;
        if (pformatetc->dwAspect != DVASPECT_CONTENT)
            return DV_E_DVASPECT;
        if (pformatetc->cfFormat == CF_METAFILEPICT)
            return (pformatetc->tymed & TYMED_MFPICT) ? S_OK : DV_E_TYMED;
        if (pformatetc->cfFormat == CF_ENHMETAFILE)
            return (pformatetc->tymed & TYMED_ENHMF) ? S_OK : DV_E_TYMED;
        return DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pformatetcOut) override
    {
        if (pformatetcOut)
            pformatetcOut->ptd = NULL;
        return DATA_S_SAMEFORMATETC;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override
    {
        return ::OleRegEnumFormatEtc(DocumentClassID(m_pDoc), dwDirection, ppenumFormatEtc);
    }
    STDMETHODIMP DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) override
    {
        if (!m_pDataAdviseHolder && FAILED(::CreateDataAdviseHolder(&m_pDataAdviseHolder)))
            return E_OUTOFMEMORY;
        return m_pDataAdviseHolder->Advise(this, pformatetc, advf, pAdvSink, pdwConnection);
    }
    STDMETHODIMP DUnadvise(DWORD dwConnection) override
    {
        return m_pDataAdviseHolder ? m_pDataAdviseHolder->Unadvise(dwConnection) : OLE_E_NOCONNECTION;
    }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** ppenumAdvise) override
    {
        if (ppenumAdvise)
            *ppenumAdvise = NULL;
        return m_pDataAdviseHolder ? m_pDataAdviseHolder->EnumAdvise(ppenumAdvise) : E_FAIL;
    }

    // IPersistStorage: the container's storage.
    STDMETHODIMP GetClassID(CLSID* pClassID) override { return GetUserClassID(pClassID); }
    STDMETHODIMP IsDirty() override { return m_pDoc->IsModified() ? S_OK : S_FALSE; }
    STDMETHODIMP InitNew(IStorage* pStg) override
    {
        if (!pStg)
            return E_POINTER;
        KeepStorage(pStg);
        return S_OK;
    }
    STDMETHODIMP Load(IStorage* pStg) override
    {
        if (!pStg)
            return E_POINTER;
        if (!m_pDoc->LoadFromStorage(pStg))
            return STG_E_READFAULT;
        KeepStorage(pStg);
        return S_OK;
    }
    STDMETHODIMP Save(IStorage* pStgSave, BOOL) override
    {
        if (!pStgSave)
            return E_POINTER;
        return m_pDoc->SaveToStorage(pStgSave) ? S_OK : STG_E_WRITEFAULT;
    }
    STDMETHODIMP SaveCompleted(IStorage* pStgNew) override
    {
        if (pStgNew)
            KeepStorage(pStgNew);
        m_pDoc->SetModifiedFlag(FALSE);
        if (m_pOleAdviseHolder)
            m_pOleAdviseHolder->SendOnSave();
        return S_OK;
    }
    STDMETHODIMP HandsOffStorage() override
    {
        KeepStorage(NULL);
        return S_OK;
    }

    // IOleWindow, IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* phwnd) override
    {
        if (!phwnd)
            return E_POINTER;
        *phwnd = m_pDoc->m_pInPlaceFrame ? m_pDoc->m_pInPlaceFrame->m_hWnd : NULL;
        return *phwnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override
    {
        m_pDoc->DeactivateInPlace();
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override
    {
        m_pDoc->DeactivateUI();
        return S_OK;
    }
    STDMETHODIMP SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override
    {
        if (!lprcPosRect)
            return E_POINTER;
        if (m_pDoc->m_pInPlaceFrame)
            m_pDoc->m_pInPlaceFrame->RepositionFrame(lprcPosRect, lprcClipRect ? lprcClipRect : lprcPosRect);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }

    // IOleInPlaceActiveObject: keys reach this process's own message loop.
    STDMETHODIMP TranslateAccelerator(LPMSG) override { return S_FALSE; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override
    {
        if (m_pDoc->m_pInPlaceFrame)
            m_pDoc->m_pInPlaceFrame->RecalcLayout();
        return S_OK;
    }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IOleDocument
    STDMETHODIMP CreateView(IOleInPlaceSite* pIPSite, IStream* pstm, DWORD dwReserved,
                            IOleDocumentView** ppView) override
    {
        if (!ppView)
            return E_POINTER;
        *ppView = NULL;
        if (dwReserved != 0 || pstm)
            return E_INVALIDARG;
        if (!m_pDoc->m_pDocObjectServer)
            m_pDoc->m_pDocObjectServer = m_pDoc->GetDocObjectServer(NULL);
        if (!m_pDoc->m_pDocObjectServer)
            return E_OUTOFMEMORY;
        IOleDocumentView* pView = m_pDoc->m_pDocObjectServer->GetView();
        if (pIPSite)
            pView->SetInPlaceSite(pIPSite);
        pView->AddRef();
        *ppView = pView;
        return S_OK;
    }
    STDMETHODIMP GetDocMiscStatus(DWORD* pdwStatus) override
    {
        if (!pdwStatus)
            return E_POINTER;
        *pdwStatus = DOCMISC_NOFILESUPPORT;
        return S_OK;
    }
    STDMETHODIMP EnumViews(IEnumOleDocumentViews** ppEnum, IOleDocumentView** ppView) override
    {
        if (ppEnum)
            *ppEnum = NULL;
        if (!ppView)
            return E_POINTER;
        *ppView = m_pDoc->m_pDocObjectServer ? m_pDoc->m_pDocObjectServer->GetView() : NULL;
        if (!*ppView)
            return E_FAIL;
        (*ppView)->AddRef();
        return S_OK;
    }

    // The document is going: the object goes with the last hold on it.
    LONG RefCount() const { return m_nRef; }
    void Detach()
    {
        m_pDoc = NULL;
        if (m_nRef == 0)
            delete this;
        else
            ::CoDisconnectObject(static_cast<IOleObject*>(this), 0); // drops the proxies' holds
    }

private:
    static CFrameWnd* MainFrameOf(COleServerDoc* pDoc)
    {
        return pDoc->GetViews().empty() ? NULL : pDoc->GetViews().front()->GetParentFrame();
    }
    HRESULT OpenInFrame()
    {
        m_pDoc->DeactivateInPlace();
        CFrameWnd* pFrame = MainFrameOf(m_pDoc);
        if (!pFrame)
            return E_FAIL;
        pFrame->ActivateFrame(SW_SHOW);
        if (m_pDoc->m_pClientSite) {
            m_pDoc->m_pClientSite->ShowObject();
            m_pDoc->m_pClientSite->OnShowWindow(TRUE);
        }
        return S_OK;
    }
    static void DrawItem(COleServerItem* pItem, HDC hdc, CSize size)
    {
        CDCArg dc(hdc); // not owned: the metafile is closed by the caller
        pItem->OnDraw(dc, size);
    }
    void KeepStorage(IStorage* pStg)
    {
        if (pStg)
            pStg->AddRef();
        if (m_pStorage)
            m_pStorage->Release();
        m_pStorage = pStg;
    }

    COleServerDoc* m_pDoc;
    LONG m_nRef = 0;
    IOleAdviseHolder* m_pOleAdviseHolder = NULL;
    IDataAdviseHolder* m_pDataAdviseHolder = NULL;
    IStorage* m_pStorage = NULL;
};

// ---------------------------------------------------------------------------
// The document

static std::set<COleServerDoc*>& LiveServerDocs()
{
    static std::set<COleServerDoc*> docs;
    return docs;
}

COleServerDoc::COleServerDoc() : m_pObject(new COleServerDocObject(this))
{
    AfxOleLockApp();
    LiveServerDocs().insert(this);
}

COleServerDoc::~COleServerDoc()
{
    LiveServerDocs().erase(this);
    DeactivateInPlace();
    SetClientSite(NULL);
    if (m_pDocObjectServer) {
        m_pDocObjectServer->ReleaseDocument();
        m_pDocObjectServer->GetView()->Release();
    }
    if (m_pEmbeddedItem && m_pEmbeddedItem->m_bAutoDelete)
        delete m_pEmbeddedItem;
    m_pObject->Detach();
    AfxOleUnlockApp();
}

COleServerItem* COleServerDoc::GetEmbeddedItem()
{
    if (!m_pEmbeddedItem)
        m_pEmbeddedItem = OnGetEmbeddedItem();
    return m_pEmbeddedItem;
}

CDocObjectServer* COleServerDoc::GetDocObjectServer(LPOLEDOCUMENTSITE) { return NULL; }

IUnknown* COleServerDoc::GetUnknown() { return static_cast<IOleObject*>(m_pObject); }
IOleInPlaceActiveObject* COleServerDoc::GetInPlaceActiveObject()
{
    return static_cast<IOleInPlaceActiveObject*>(m_pObject);
}

void COleServerDoc::SetClientSite(IOleClientSite* pSite)
{
    if (pSite)
        pSite->AddRef();
    if (m_pClientSite)
        m_pClientSite->Release();
    m_pClientSite = pSite;
    // A DocObject container's site: the view it will show.
    IOleDocumentSite* pDocSite = NULL;
    if (pSite && !m_pDocObjectServer && SUCCEEDED(pSite->QueryInterface(IID_IOleDocumentSite, (void**)&pDocSite))) {
        m_pDocObjectServer = GetDocObjectServer(pDocSite);
        pDocSite->Release();
    }
}

// On the document's own thread, when nothing took the object again meanwhile.
static void CloseReleasedDocument(void* pArg)
{
    COleServerDoc* pDoc = (COleServerDoc*)pArg;
    if (LiveServerDocs().count(pDoc) && pDoc->GetUnknownRefCount() == 0)
        pDoc->OnCloseDocument();
}

LONG COleServerDoc::GetUnknownRefCount() const { return m_pObject->RefCount(); }

void COleServerDoc::OnFinalRelease()
{
    if (m_bEmbedded)
        AfxOleCallOnUIThread(CloseReleasedDocument, this);
}

void COleServerDoc::OnCloseDocument()
{
    DeactivateInPlace();
    COleDocument::OnCloseDocument();
}

// ---------------------------------------------------------------------------
// In place

BOOL COleServerDoc::ActivateInPlace(IOleInPlaceSite* pSite, BOOL bUIActivate)
{
    if (m_pInPlaceFrame && m_pInPlaceSite != pSite)
        DeactivateInPlace();
    if (!m_pInPlaceFrame) {
        CDocTemplate* pTemplate = GetDocTemplate();
        if (!pTemplate || !pTemplate->m_pOleFrameClass || GetViews().empty())
            return FALSE;
        if (pSite->CanInPlaceActivate() != S_OK || FAILED(pSite->OnInPlaceActivate()))
            return FALSE;
        pSite->AddRef();
        m_pInPlaceSite = pSite;
        COleIPFrameWnd* pFrame = AfxCreateWindowObject<COleIPFrameWnd>(
            pTemplate->m_pOleFrameClass,
            [&](COleIPFrameWnd* p) { return p->CreateInPlace(this, pSite, pTemplate->m_nIDInPlaceResource); });
        if (!pFrame) {
            DeactivateInPlace();
            return FALSE;
        }
        m_pInPlaceFrame = pFrame;
    }
    // The bars, their layout and the menus come before the view moves in: under
    // Wine every window made or moved below the container's windows makes the
    // process check each window that holds a cached device context, which costs
    // server round trips for a window whose ancestors live in another process.
    // While the view's controls still live in our own frame they cost nothing.
    if (bUIActivate && !m_pInPlaceFrame->ActivateUI()) {
        DeactivateInPlace();
        return FALSE;
    }
    CView* pView = GetViews().empty() ? NULL : GetViews().front();
    if (pView && ::GetParent(pView->m_hWnd) != m_pInPlaceFrame->m_hWnd) {
        // The view moves into the in-place frame.
        COleIPFrameWnd* pFrame = m_pInPlaceFrame;
        m_hWndViewParent = ::GetParent(pView->m_hWnd);
        ::SetParent(pView->m_hWnd, pFrame->m_hWnd);
        pFrame->SetActiveView(pView, FALSE);
        pFrame->RecalcLayout(FALSE); // the bars in the container's frame stay where they are
        pView->ShowWindow(SW_SHOW);
        pFrame->ShowWindow(SW_SHOW);
        if (bUIActivate)
            pView->SetFocus();
    }
    return TRUE;
}

void COleServerDoc::DeactivateUI()
{
    if (m_pInPlaceFrame)
        m_pInPlaceFrame->DeactivateUI();
}

void COleServerDoc::OnDeactivateUI(BOOL)
{
    DeactivateInPlace();
}

void COleServerDoc::DeactivateInPlace()
{
    COleIPFrameWnd* pFrame = m_pInPlaceFrame;
    if (pFrame) {
        pFrame->DeactivateUI();
        // The view goes back to its own frame before the in-place frame goes.
        if (!GetViews().empty()) {
            CView* pView = GetViews().front();
            if (::GetParent(pView->m_hWnd) == pFrame->m_hWnd) {
                pFrame->SetActiveView(NULL, FALSE);
                ::SetParent(pView->m_hWnd, m_hWndViewParent);
                if (CFrameWnd* pOwnFrame = pView->GetParentFrame()) {
                    pOwnFrame->SetActiveView(pView, FALSE);
                    pOwnFrame->RecalcLayout();
                }
            }
        }
        m_pInPlaceFrame = NULL;
        pFrame->DestroyWindow(); // deletes the frame and its bars
    }
    if (m_pInPlaceSite) {
        IOleInPlaceSite* pSite = m_pInPlaceSite;
        m_pInPlaceSite = NULL;
        pSite->OnInPlaceDeactivate();
        pSite->Release();
    }
}

// ---------------------------------------------------------------------------
// Storage and saving

BOOL COleServerDoc::SaveToStorage(IStorage* pStorage)
{
    ::WriteClassStg(pStorage, DocumentClassID(this));
    IStream* pStream = NULL;
    if (FAILED(pStorage->CreateStream(kContentsStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                      &pStream)))
        return FALSE;
    SerializeContents(pStream, CArchive::store);
    pStream->Release();
    return SUCCEEDED(pStorage->Commit(STGC_DEFAULT));
}

BOOL COleServerDoc::LoadFromStorage(IStorage* pStorage)
{
    IStream* pStream = NULL;
    if (FAILED(pStorage->OpenStream(kContentsStream, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream)))
        return FALSE;
    SerializeContents(pStream, CArchive::load);
    pStream->Release();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The stream "Contents" holds what the embedded item serializes, or the
// document itself when it has no item.
void COleServerDoc::SerializeContents(IStream* pStream, UINT nMode)
{
    CArchive ar(pStream, nMode);
    ar.m_pDocument = this;
    if (COleServerItem* pItem = GetEmbeddedItem())
        pItem->Serialize(ar);
    else
        Serialize(ar);
}

// The same file, whatever the spelling of its path.
static BOOL SameFile(LPCSTR a, LPCSTR b)
{
    BY_HANDLE_FILE_INFORMATION ia = {}, ib = {};
    auto info = [](LPCSTR path, BY_HANDLE_FILE_INFORMATION& fi) {
        HANDLE h = ::CreateFileW(AfxWiden(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return FALSE;
        BOOL bDone = ::GetFileInformationByHandle(h, &fi);
        ::CloseHandle(h);
        return bDone;
    };
    if (!info(a, ia) || !info(b, ib))
        return lstrcmpiA(AfxFullPath(a), AfxFullPath(b)) == 0;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

BOOL COleServerDoc::OnSaveDocument(LPCSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName)
        return FALSE;
    // The opened file is not a compound file: writing one over it would lose it.
    if (!m_strPathName.IsEmpty() && SameFile(lpszPathName, m_strPathName) &&
        ::StgIsStorageFile(AfxWiden(m_strPathName).c_str()) != S_OK)
        return FALSE;
    if (!IsCompoundFile())
        return COleDocument::OnSaveDocument(lpszPathName);
    IStorage* pStorage = NULL;
    if (FAILED(::StgCreateDocfile(AfxWiden(lpszPathName).c_str(),
                                  STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, 0,
                                  &pStorage)))
        return FALSE;
    BOOL bDone = SaveToStorage(pStorage);
    pStorage->Release();
    if (bDone)
        SetModifiedFlag(FALSE);
    return bDone;
}

void COleServerDoc::OnFileUpdate()
{
    if (m_pClientSite)
        m_pClientSite->SaveObject();
}

void COleServerDoc::OnFileSaveCopyAs()
{
    CString strPath;
    if (!AfxDoPromptFileName(strPath, GetDocTemplate(), FALSE))
        return;
    if (!OnSaveDocument(strPath))
        AfxMessageBox("The copy could not be saved there.", MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------------------

static CLSID DocumentClassID(COleServerDoc* pDoc)
{
    return COleTemplateServer::ClassIDOf(pDoc ? pDoc->GetDocTemplate() : NULL);
}
