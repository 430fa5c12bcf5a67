// The object that containers hold for a COleServerDoc: the interfaces they
// call on the document.
#include "OleServer.h"
#include "Dc.h"
#include "DocTemplate.h"
#include "FrameWnd.h"
#include "OleFrame.h"
#include "View.h"
#include "WinApp.h"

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
    // The object starts with no holds (m_nRef is zero) and keeps a plain pointer to its document;
    // the document decides when the object goes, through OnFinalRelease or Detach.
    explicit COleServerDocObject(COleServerDoc* pDoc) : m_pDoc(pDoc) {}
    // Releases only what this object took itself: the two advise holders created on first Advise
    // or DAdvise and the storage kept by KeepStorage.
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
        // IUnknown is answered with the IOleObject pointer, the same one COleServerDoc::GetUnknown
        // returns, so identity comparisons by containers agree; IOleWindow maps to
        // IOleInPlaceObject and IPersist to IPersistStorage.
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
        // Every interface shares the one count in m_nRef, so the hold is taken on the object
        // whichever pointer was handed out.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)::InterlockedIncrement(&m_nRef); }
    // At zero an attached object hands its end to the document's OnFinalRelease; once Detach has
    // cleared m_pDoc the object deletes itself.
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = ::InterlockedDecrement(&m_nRef);
        if (n == 0) {
            if (m_pDoc)
                m_pDoc->OnFinalRelease(); // may delete the document, which lets this object go
            else
                delete this;
        }
        // Returns the decremented value held in n, because this object may already be deleted and
        // m_nRef must not be read.
        return (ULONG)n;
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* pClientSite) override
    {
        m_pDoc->SetClientSite(pClientSite);
        return S_OK;
    }
    // The caller gets its own reference, and a document with no site gives S_OK with a NULL
    // pointer.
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
        // The steps run in order: leave in-place mode, ask the container to save only when
        // modified and the option allows it, tell advise sinks the object closed, drop the site,
        // then cut the proxies.
        m_pDoc->DeactivateInPlace();
        if (dwSaveOption != OLECLOSE_NOSAVE && m_pDoc->IsModified() && m_pDoc->m_pClientSite)
            m_pDoc->m_pClientSite->SaveObject();
        if (m_pOleAdviseHolder)
            m_pOleAdviseHolder->SendOnClose();
        m_pDoc->SetClientSite(NULL);
        ::CoDisconnectObject(static_cast<IOleObject*>(this), 0);
        // This may be the last hold, so OnFinalRelease can run here; nothing after it touches
        // members.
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
        // A site passed to the verb takes precedence over the stored client site; both may be
        // NULL, which skips straight to the fallbacks below.
        IOleClientSite* pSite = pActiveSite ? pActiveSite : m_pDoc->m_pClientSite;
        switch (iVerb) {
        // Hiding leaves in-place mode and hides the frame of the first view, if there is one.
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
        // Three attempts in order: a DocObject site activates its own view, then an in-place site
        // activates the document, then the object opens in its own frame.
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
                // The flag is TRUE for every verb here but OLEIVERB_INPLACEACTIVATE, the same flag
                // that the view's UIActivate passes as TRUE and Show as FALSE.
                BOOL bDone = m_pDoc->ActivateInPlace(pIPSite, iVerb != OLEIVERB_INPLACEACTIVATE);
                pIPSite->Release();
                if (bDone)
                    return S_OK;
            }
            // The two activation-only verbs never fall back to a separate window; they report that
            // the verb cannot run now.
            if (iVerb == OLEIVERB_INPLACEACTIVATE || iVerb == OLEIVERB_UIACTIVATE)
                return OLEOBJ_S_CANNOT_DOVERB_NOW;
            return OpenInFrame();
        }
        default:
            // An unknown positive verb such as 5 gives OLEOBJ_S_INVALIDVERB, while an unknown
            // negative verb gives E_NOTIMPL.
            return iVerb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
        }
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override
    {
        // OLE reads the verbs from the class's Verb keys in the registry.
        return ::OleRegEnumVerbs(AfxServerDocClassID(m_pDoc), ppEnumOleVerb);
    }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* pClsid) override
    {
        if (!pClsid)
            return E_POINTER;
        *pClsid = AfxServerDocClassID(m_pDoc);
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) override
    {
        return ::OleRegGetUserType(AfxServerDocClassID(m_pDoc), dwFormOfType, pszUserType);
    }
    STDMETHODIMP SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override
    {
        if (!psizel)
            return E_POINTER;
        // Only the content aspect is stored; without an embedded item the size is dropped but S_OK
        // is still returned.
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
        // The base COleServerItem::OnGetExtent returns FALSE, so an item that does not supply its
        // size makes this E_FAIL.
        if (!pItem || !pItem->OnGetExtent((DVASPECT)dwDrawAspect, size))
            return E_FAIL;
        psizel->cx = size.cx;
        psizel->cy = size.cy;
        return S_OK;
    }
    STDMETHODIMP Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override
    {
        // The holder is made on the first Advise; any failure to create it is reported as
        // E_OUTOFMEMORY.
        if (!m_pOleAdviseHolder && FAILED(::CreateOleAdviseHolder(&m_pOleAdviseHolder)))
            return E_OUTOFMEMORY;
        return m_pOleAdviseHolder->Advise(pAdvSink, pdwConnection);
    }
    STDMETHODIMP Unadvise(DWORD dwConnection) override
    {
        // With no holder nothing was ever advised, so every cookie is unknown.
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
        return ::OleRegGetMiscStatus(AfxServerDocClassID(m_pDoc), dwAspect, pdwStatus);
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IDataObject: the item's picture as a metafile.
    STDMETHODIMP GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override
    {
        if (!pformatetcIn || !pmedium)
            return E_POINTER;
        // Only CF_METAFILEPICT with TYMED_MFPICT or CF_ENHMETAFILE with TYMED_ENHMF pass this
        // check.
        HRESULT hr = QueryGetData(pformatetcIn);
        if (hr != S_OK)
            return hr;
        COleServerItem* pItem = m_pDoc->GetEmbeddedItem();
        CSize size;
        if (!pItem || !pItem->OnGetExtent(DVASPECT_CONTENT, size))
            return E_FAIL;
        // Zeroing leaves pUnkForRelease NULL, so the receiver owns the handle and frees it with
        // ReleaseStgMedium.
        ZeroMemory(pmedium, sizeof *pmedium);
        if (pformatetcIn->cfFormat == CF_ENHMETAFILE) {
            // CreateEnhMetaFile takes the frame in hundredths of a millimetre, so the extent is
            // used in that unit: 2540 by 1270 gives a 25.4 by 12.7 mm picture.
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
        // Each step runs only if the one before succeeded, so the single check below covers a
        // failed metafile, allocation or lock.
        HGLOBAL hPict = hmf ? ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT)) : NULL;
        METAFILEPICT* pPict = hPict ? (METAFILEPICT*)::GlobalLock(hPict) : NULL;
        if (!pPict) {
            if (hPict)
                ::GlobalFree(hPict);
            if (hmf)
                ::DeleteMetaFile(hmf);
            return E_OUTOFMEMORY;
        }
        // MM_ANISOTROPIC with xExt and yExt gives the suggested size of the picture, in the same
        // units as the extent above.
        pPict->mm = MM_ANISOTROPIC;
        pPict->xExt = size.cx;
        pPict->yExt = size.cy;
        pPict->hMF = hmf;
        ::GlobalUnlock(hPict);
        pmedium->tymed = TYMED_MFPICT;
        pmedium->hMetaFilePict = hPict;
        return S_OK;
    }
    // Filling a caller's medium is not supported for any format.
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return DATA_E_FORMATETC; }
    STDMETHODIMP QueryGetData(FORMATETC* pformatetc) override
    {
        if (!pformatetc)
            return E_POINTER;
        // The aspect is checked first, so CF_METAFILEPICT asked for DVASPECT_ICON gets
        // DV_E_DVASPECT, not a format error.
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
        return ::OleRegEnumFormatEtc(AfxServerDocClassID(m_pDoc), dwDirection, ppenumFormatEtc);
    }
    STDMETHODIMP DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) override
    {
        if (!m_pDataAdviseHolder && FAILED(::CreateDataAdviseHolder(&m_pDataAdviseHolder)))
            return E_OUTOFMEMORY;
        // The holder is given this object so it can call GetData back when it sends data to a
        // sink.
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
    // A new object only keeps the storage; nothing is read.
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
        // The storage is kept only after a successful load; a failure reports STG_E_READFAULT and
        // keeps the old one.
        if (!m_pDoc->LoadFromStorage(pStg))
            return STG_E_READFAULT;
        KeepStorage(pStg);
        return S_OK;
    }
    STDMETHODIMP Save(IStorage* pStgSave, BOOL) override
    {
        if (!pStgSave)
            return E_POINTER;
        // The storage written here is not kept; SaveCompleted does that when the container passes
        // it.
        return m_pDoc->SaveToStorage(pStgSave) ? S_OK : STG_E_WRITEFAULT;
    }
    STDMETHODIMP SaveCompleted(IStorage* pStgNew) override
    {
        // A NULL storage keeps the current one; in both cases the modified flag clears and sinks
        // hear OnSave.
        if (pStgNew)
            KeepStorage(pStgNew);
        m_pDoc->SetModifiedFlag(FALSE);
        if (m_pOleAdviseHolder)
            m_pOleAdviseHolder->SendOnSave();
        return S_OK;
    }
    STDMETHODIMP HandsOffStorage() override
    {
        // Releasing the held storage lets the container move or replace it until SaveCompleted
        // passes one back.
        KeepStorage(NULL);
        return S_OK;
    }

    // IOleWindow, IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* phwnd) override
    {
        if (!phwnd)
            return E_POINTER;
        *phwnd = m_pDoc->m_pInPlaceFrame ? m_pDoc->m_pInPlaceFrame->m_hWnd : NULL;
        // The window is the in-place frame, so outside in-place activation this returns a NULL
        // handle with E_FAIL.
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
        // The border passed in is ignored; the frame only lays itself out again.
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
        // View state from a stream is not supported, so any stream or reserved value is refused.
        if (dwReserved != 0 || pstm)
            return E_INVALIDARG;
        // The DocObject server is made on the first view and kept by the document, so every call
        // returns the same single view.
        if (!m_pDoc->m_pDocObjectServer)
            m_pDoc->m_pDocObjectServer = m_pDoc->GetDocObjectServer(NULL);
        if (!m_pDoc->m_pDocObjectServer)
            return E_OUTOFMEMORY;
        IOleDocumentView* pView = m_pDoc->m_pDocObjectServer->GetView();
        if (pIPSite)
            pView->SetInPlaceSite(pIPSite);
        // The view's own count already holds the document's reference; this one is the caller's.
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
        // Clearing m_pDoc first means a later Release deletes this object itself instead of
        // calling into the departing document.
        m_pDoc = NULL;
        // Unheld, the object goes at once; otherwise the disconnection may bring the count to zero
        // through Release.
        if (m_nRef == 0)
            delete this;
        else
            ::CoDisconnectObject(static_cast<IOleObject*>(this), 0); // drops the proxies' holds
    }

private:
    static CFrameWnd* MainFrameOf(COleServerDoc* pDoc)
    {
        // The frame of the first view stands for the document's window; a document without views
        // has none.
        return pDoc->GetViews().empty() ? NULL : pDoc->GetViews().front()->GetParentFrame();
    }
    HRESULT OpenInFrame()
    {
        // In-place mode is left first, then the frame is shown, then the container is told to show
        // the object and mark its site as open.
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
        // Wraps the metafile DC for the item's drawing code without taking ownership.
        CDCArg dc(hdc); // not owned: the metafile is closed by the caller
        pItem->OnDraw(dc, size);
    }
    void KeepStorage(IStorage* pStg)
    {
        // The new storage is held before the old is released, so passing the storage already kept
        // never drops it to zero.
        if (pStg)
            pStg->AddRef();
        if (m_pStorage)
            m_pStorage->Release();
        m_pStorage = pStg;
    }

    // Not owned; cleared by Detach when the document goes.
    COleServerDoc* m_pDoc;
    LONG m_nRef = 0;
    IOleAdviseHolder* m_pOleAdviseHolder = NULL;
    IDataAdviseHolder* m_pDataAdviseHolder = NULL;
    IStorage* m_pStorage = NULL;
};

// The new object has no holds until a caller queries or adds a reference.
COleServerDocObject* AfxNewServerDocObject(COleServerDoc* pDoc) { return new COleServerDocObject(pDoc); }

void AfxDetachServerDocObject(COleServerDocObject* pObject) { pObject->Detach(); }

// The same IOleObject pointer that QueryInterface gives for IID_IUnknown.
IUnknown* COleServerDoc::GetUnknown() { return static_cast<IOleObject*>(m_pObject); }
IOleInPlaceActiveObject* COleServerDoc::GetInPlaceActiveObject()
{
    return static_cast<IOleInPlaceActiveObject*>(m_pObject);
}

LONG COleServerDoc::GetUnknownRefCount() const { return m_pObject->RefCount(); }
