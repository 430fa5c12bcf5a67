// The smallest local server of the player's shape, for the embedding benchmark:
// one object a process (single use), an in-place child window in the site's
// window on DoVerb, and the end of the process with the object's last release.
#include <ole2.h>

// {6E1F3B52-0C2A-4D7B-9A41-5B2C8E3F7A10}
static const CLSID kPeerClsid = {0x6E1F3B52, 0x0C2A, 0x4D7B, {0x9A, 0x41, 0x5B, 0x2C, 0x8E, 0x3F, 0x7A, 0x10}};

// The one embedded object of the process lives inside the static factory, so Release never deletes
// it. When the count drops to zero, Release posts WM_QUIT to the thread that built the object,
// which ends WinMain's loop and the process.
class PeerObject : public IOleObject
{
public:
    virtual ~PeerObject() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = (riid == IID_IUnknown || riid == IID_IOleObject) ? this : NULL;
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&m_ref); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = InterlockedDecrement(&m_ref);
        if (n == 0)
            PostThreadMessageA(m_thread, WM_QUIT, 0, 0);
        return (ULONG)n;
    }
    // Takes a reference on the new site before releasing the old one, so setting the site that is
    // already held keeps it alive; NULL just drops the current site.
    STDMETHODIMP SetClientSite(IOleClientSite* pSite) override
    {
        if (pSite)
            pSite->AddRef();
        if (m_site)
            m_site->Release();
        m_site = pSite;
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** pp) override { *pp = m_site; if (m_site) m_site->AddRef(); return S_OK; }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // The AddRef holds the count above zero while Deactivate releases the in-place site and
    // CoDisconnectObject drops the references kept for remote clients. The closing Release is then
    // the one that can reach zero and post WM_QUIT.
    STDMETHODIMP Close(DWORD) override
    {
        AddRef();
        Deactivate();
        SetClientSite(NULL);
        CoDisconnectObject(this, 0);
        Release();
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // Activates in the order the site expects: CanInPlaceActivate, OnInPlaceActivate, the window
    // context, a visible STATIC child of the site's window at the position rectangle, then
    // OnUIActivate. The queried site stays in m_ipSite until Deactivate releases it; frame and
    // document are only borrowed.
    STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite* pActive, LONG, HWND, LPCRECT) override
    {
        IOleClientSite* pSite = pActive ? pActive : m_site;
        if (!pSite || FAILED(pSite->QueryInterface(IID_IOleInPlaceSite, (void**)&m_ipSite)))
            return E_FAIL;
        if (m_ipSite->CanInPlaceActivate() != S_OK)
            return E_FAIL;
        m_ipSite->OnInPlaceActivate();
        HWND hwndSite = NULL;
        m_ipSite->GetWindow(&hwndSite);
        IOleInPlaceFrame* pFrame = NULL;
        IOleInPlaceUIWindow* pDoc = NULL;
        RECT pos, clip;
        OLEINPLACEFRAMEINFO info = {};
        info.cb = sizeof info;
        m_ipSite->GetWindowContext(&pFrame, &pDoc, &pos, &clip, &info);
        m_hwnd = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, pos.left, pos.top, pos.right - pos.left,
                                 pos.bottom - pos.top, hwndSite, NULL, GetModuleHandleA(NULL), NULL);
        m_ipSite->OnUIActivate();
        if (pFrame)
            pFrame->Release();
        if (pDoc)
            pDoc->Release();
        return S_OK;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* p) override { *p = kPeerClsid; return S_OK; }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL* p) override { p->cx = p->cy = 3000; return S_OK; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* p) override { *p = 0; return S_OK; }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // Read at construction; the factory is a static local of WinMain, so this is the thread that
    // runs the message loop.
    DWORD m_thread = GetCurrentThreadId();

private:
    // Undoes DoVerb in reverse: destroys the child window, then reports UI and in-place
    // deactivation before releasing the site; a second call finds both members NULL and does
    // nothing.
    void Deactivate()
    {
        if (m_hwnd)
            DestroyWindow(m_hwnd);
        m_hwnd = NULL;
        if (m_ipSite) {
            m_ipSite->OnUIDeactivate(FALSE);
            m_ipSite->OnInPlaceDeactivate();
            m_ipSite->Release();
            m_ipSite = NULL;
        }
    }
    LONG m_ref = 0;
    IOleClientSite* m_site = NULL;
    IOleInPlaceSite* m_ipSite = NULL;
    HWND m_hwnd = NULL;
};

// AddRef and Release count nothing because the factory is static and lasts as long as the process;
// every CreateInstance hands out the same m_object.
class PeerFactory : public IClassFactory
{
public:
    virtual ~PeerFactory() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = (riid == IID_IUnknown || riid == IID_IClassFactory) ? this : NULL;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override
    {
        if (pOuter)
            return CLASS_E_NOAGGREGATION;
        return m_object.QueryInterface(riid, ppv);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
    PeerObject m_object;
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (FAILED(OleInitialize(NULL)))
        return 1;
    static PeerFactory factory;
    DWORD cookie = 0;
    // REGCLS_SINGLEUSE: once one client has connected, COM starts a new process for the next
    // creation, so each creation is a cold start.
    if (FAILED(CoRegisterClassObject(kPeerClsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie)))
        return 2;
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Reached after WM_QUIT from the object's last Release.
    CoRevokeClassObject(cookie);
    OleUninitialize();
    return 0;
}
