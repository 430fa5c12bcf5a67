// OLE start-up, the application's life as a server, and the class factory of
// a document template with its registration.
#include "OleServer.h"
#include "DocTemplate.h"
#include "FrameWnd.h"
#include "WinApp.h"
#include <algorithm>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Start-up and the application's objects

static LONG s_nObjectCount;
// TRUE keeps a program alive when its last object goes; RegisterAll sets it FALSE.
static BOOL s_bUserCtrl = TRUE;
// Message-only window that runs calls posted from other threads on the thread that first called
// AfxOleInit.
static HWND s_hWndOle;  // on the thread that started OLE
static DWORD s_dwOleThread;

#define WM_OLE_CALL (WM_APP + 0x3F00)

static LRESULT CALLBACK OleCallProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam carries the function and lParam its argument, both posted by AfxOleCallOnUIThread.
    if (message == WM_OLE_CALL) {
        ((void (*)(void*))wParam)((void*)lParam);
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

BOOL AfxOleInit()
{
    // OLE is initialized on every call, but the window and its thread are set up only once.
    if (FAILED(::OleInitialize(NULL)))
        return FALSE;
    if (!s_hWndOle) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = OleCallProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "AfxOleCalls";
        ::RegisterClassA(&wc);
        // HWND_MESSAGE makes a window that is never shown and only receives messages.
        s_hWndOle = ::CreateWindowExA(0, wc.lpszClassName, NULL, 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        s_dwOleThread = ::GetCurrentThreadId();
    }
    return TRUE;
}

void AfxOleCallOnUIThread(void (*pfn)(void*), void* pArg)
{
    // The call runs at once before the window exists or on its own thread; from other threads it
    // is posted and returns without waiting.
    if (!s_hWndOle || ::GetCurrentThreadId() == s_dwOleThread)
        pfn(pArg);
    else
        ::PostMessageA(s_hWndOle, WM_OLE_CALL, (WPARAM)pfn, (LPARAM)pArg);
}

static void EndServer(void*)
{
    CWinApp* pApp = AfxGetApp();
    // Destroying the main window ends the loop; without one the quit message does.
    if (pApp && pApp->m_pMainWnd)
        pApp->m_pMainWnd->DestroyWindow(); // ends the message loop
    else
        ::PostQuitMessage(0);
}

void AfxOleLockApp() { ::InterlockedIncrement(&s_nObjectCount); }

void AfxOleUnlockApp()
{
    // The program ends only when the count reaches zero and OLE started it: after RegisterAll, a
    // LockServer(TRUE) then LockServer(FALSE) takes the count 1 to 0 and posts EndServer.
    if (::InterlockedDecrement(&s_nObjectCount) != 0 || s_bUserCtrl)
        return;
    // The last object of a program started by OLE: the program ends.
    AfxOleCallOnUIThread(EndServer, NULL);
}

void AfxOleSetUserCtrl(BOOL bUserCtrl) { s_bUserCtrl = bUserCtrl; }
BOOL AfxOleGetUserCtrl() { return s_bUserCtrl; }

// ---------------------------------------------------------------------------
// The class factory

static std::vector<COleTemplateServer*>& TemplateServers()
{
    // A function-level static is built on first use, so template servers made during static
    // start-up find it ready.
    static std::vector<COleTemplateServer*> servers;
    return servers;
}

class COleTemplateServer::XClassFactory : public IClassFactory
{
public:
    explicit XClassFactory(COleTemplateServer* pServer) : m_pServer(pServer) {}
    virtual ~XClassFactory() = default;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    // The factory lives as long as its template server.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    // Constant counts: the factory is deleted by its template server, never by a Release.
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = NULL;
        // Aggregation is refused, so only plain instances are made.
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        COleServerDoc* pDoc = NULL;
        HRESULT hrCreate = m_pServer->CreateDocument(&pDoc);
        if (FAILED(hrCreate))
            return hrCreate;
        IUnknown* pUnk = pDoc->GetUnknown();
        // Held across the query: a refused interface releases the new document.
        pUnk->AddRef();
        HRESULT hr = pUnk->QueryInterface(riid, ppv);
        // If the query failed, this drops the new object's count back to zero and its document
        // goes.
        pUnk->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL fLock) override
    {
        if (fLock)
            AfxOleLockApp();
        else
            AfxOleUnlockApp();
        return S_OK;
    }

private:
    COleTemplateServer* m_pServer;
};

COleTemplateServer::COleTemplateServer() : m_pFactory(new XClassFactory(this)) {}

// The factory is revoked before it is deleted so COM no longer holds it, and the server leaves the
// list.
COleTemplateServer::~COleTemplateServer()
{
    Revoke();
    auto& servers = TemplateServers();
    servers.erase(std::remove(servers.begin(), servers.end(), this), servers.end());
    delete m_pFactory;
}

static BOOL UnregisterAllServers()
{
    BOOL bDone = TRUE;
    for (COleTemplateServer* pServer : TemplateServers())
        bDone = pServer->Unregister() && bDone;
    return bDone;
}

void COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance)
{
    m_clsid = clsid;
    m_pDocTemplate = pDocTemplate;
    m_bMultiInstance = bMultiInstance;
    auto& servers = TemplateServers();
    // A template connected twice is listed once; each connection installs the application's
    // unregister hook.
    if (std::find(servers.begin(), servers.end(), this) == servers.end())
        servers.push_back(this);
    if (CWinApp* pApp = AfxGetApp())
        pApp->m_pfnUnregisterServers = UnregisterAllServers;
}

CLSID COleTemplateServer::ClassIDOf(CDocTemplate* pDocTemplate)
{
    // The first server for the template wins; a NULL or unconnected template gives CLSID_NULL.
    for (COleTemplateServer* pServer : TemplateServers())
        if (pDocTemplate && pServer->m_pDocTemplate == pDocTemplate)
            return pServer->m_clsid;
    return CLSID_NULL;
}

BOOL COleTemplateServer::Register()
{
    // A nonzero cookie means the factory is already registered, so repeated calls do nothing.
    if (m_dwRegister)
        return TRUE;
    HRESULT hr = ::CoRegisterClassObject(m_clsid, m_pFactory, CLSCTX_LOCAL_SERVER,
                                         m_bMultiInstance ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE, &m_dwRegister);
    if (FAILED(hr))
        m_dwRegister = 0;
    return SUCCEEDED(hr);
}

void COleTemplateServer::Revoke()
{
    if (m_dwRegister)
        ::CoRevokeClassObject(m_dwRegister);
    m_dwRegister = 0;
}

BOOL COleTemplateServer::RegisterAll()
{
    // Once registered as a server, the program ends with its last object.
    AfxOleSetUserCtrl(FALSE);
    BOOL bDone = TRUE;
    for (COleTemplateServer* pServer : TemplateServers())
        bDone = pServer->Register() && bDone;
    return bDone;
}

void COleTemplateServer::RevokeAll()
{
    for (COleTemplateServer* pServer : TemplateServers())
        pServer->Revoke();
}

HRESULT COleTemplateServer::CreateDocument(COleServerDoc** ppDoc)
{
    *ppDoc = NULL;
    // No template is reported as E_OUTOFMEMORY.
    if (!m_pDocTemplate)
        return E_OUTOFMEMORY;
    // A single-document server keeps one document: a second object is refused.
    CDocument* pOld = m_pDocTemplate->GetDocuments().empty() ? NULL : m_pDocTemplate->GetDocuments().front();
    // A single-document template that already has a document refuses the new object.
    if (pOld && dynamic_cast<CSingleDocTemplate*>(m_pDocTemplate))
        return CLASS_E_CLASSNOTAVAILABLE;
    CDocument* pDoc = m_pDocTemplate->OpenDocumentFile(NULL, FALSE);
    COleServerDoc* pServerDoc = dynamic_cast<COleServerDoc*>(pDoc);
    // A document of another type is closed again and reported as E_OUTOFMEMORY.
    if (!pServerDoc) {
        if (pDoc)
            pDoc->OnCloseDocument();
        return E_OUTOFMEMORY;
    }
    pServerDoc->SetEmbedded(TRUE);
    // While embedded the frame shows the embedded menu and accelerators.
    if (m_pDocTemplate->m_nIDServerResource && !pServerDoc->GetViews().empty())
        if (CFrameWnd* pFrame = pServerDoc->GetViews().front()->GetParentFrame()) {
            HINSTANCE hInst = AfxGetResourceHandle();
            LPCSTR lpszId = MAKEINTRESOURCEA(m_pDocTemplate->m_nIDServerResource);
            if (HMENU hMenu = ::LoadMenuA(hInst, lpszId)) {
                HMENU hOld = ::GetMenu(pFrame->m_hWnd);
                ::SetMenu(pFrame->m_hWnd, hMenu);
                // The replaced menu is no longer attached, so it is destroyed here.
                if (hOld)
                    ::DestroyMenu(hOld);
            }
            if (HACCEL hAccel = ::LoadAcceleratorsA(hInst, lpszId))
                pFrame->m_hAccelTable = hAccel;
        }
    *ppDoc = pServerDoc;
    return S_OK;
}

// ---------------------------------------------------------------------------
// Registration

static std::string GuidText(REFCLSID clsid)
{
    LPOLESTR pwsz = NULL;
    std::string text;
    // A failed conversion gives an empty string, which callers treat as failure; 64 characters
    // hold the braced GUID text.
    if (SUCCEEDED(::StringFromCLSID(clsid, &pwsz))) {
        char buf[64] = "";
        ::WideCharToMultiByte(CP_ACP, 0, pwsz, -1, buf, sizeof buf, NULL, NULL);
        text = buf;
        ::CoTaskMemFree(pwsz);
    }
    return text;
}

static std::string ModulePath()
{
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameA(NULL, buf.data(), (DWORD)buf.size());
        // GetModuleFileNameA returns the buffer size when it truncates: a 300-character path in
        // 260 characters gives 260, the buffer grows to 520 and then 300 is returned.
        if (n == 0)
            return std::string();
        if (n < buf.size())
            return std::string(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

// Written through HKEY_CLASSES_ROOT, where COM reads classes.
static BOOL SetClassesValue(const std::string& key, LPCSTR lpszName, const std::string& value)
{
    HKEY hKey = NULL;
    // Missing keys on the path are created.
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return FALSE;
    // The size counts the terminating null, as REG_SZ requires.
    LONG err = ::RegSetValueExA(hKey, lpszName, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
    ::RegCloseKey(hKey);
    return err == ERROR_SUCCESS;
}

BOOL COleTemplateServer::UpdateRegistry(OLE_APPTYPE nAppType)
{
    if (!m_pDocTemplate)
        return FALSE;
    CString strProgId, strTypeName, strShortName, strExt, strFilter;
    // Only the ProgID is required; the other strings may come back empty.
    if (!m_pDocTemplate->GetDocString(strProgId, CDocTemplate::regFileTypeId))
        return FALSE;
    m_pDocTemplate->GetDocString(strTypeName, CDocTemplate::regFileTypeName);
    m_pDocTemplate->GetDocString(strShortName, CDocTemplate::windowTitle);
    m_pDocTemplate->GetDocString(strExt, CDocTemplate::filterExt);
    m_pDocTemplate->GetDocString(strFilter, CDocTemplate::filterName);
    const std::string progId(strProgId), clsid = GuidText(m_clsid), exe = ModulePath();
    if (clsid.empty() || exe.empty())
        return FALSE;
    const std::string key = "CLSID\\" + clsid;
    const std::string quoted = "\"" + exe + "\"";
    const std::string appName = AfxGetApp() && AfxGetApp()->m_pszAppName ? AfxGetApp()->m_pszAppName : "";

    struct Entry { std::string key; LPCSTR name; std::string value; };
    // A NULL name writes each key's default value.
    std::vector<Entry> entries = {
        {key, NULL, std::string(strTypeName)},
        {key + "\\LocalServer32", NULL, quoted},
        {key + "\\ProgID", NULL, progId},
        {key + "\\InprocHandler32", NULL, "ole32.dll"},
        {key + "\\DefaultIcon", NULL, quoted + ",0"},
        {key + "\\AuxUserType\\2", NULL, std::string(strShortName)},
        {key + "\\AuxUserType\\3", NULL, appName},
        {key + "\\Verb\\0", NULL, "&Edit,0,2"},
        {key + "\\Verb\\1", NULL, "&Open,0,2"},
        {key + "\\MiscStatus", NULL, std::to_string(OLEMISC_RECOMPOSEONRESIZE | OLEMISC_SETCLIENTSITEFIRST)},
        {progId, NULL, std::string(strTypeName)},
        {progId + "\\CLSID", NULL, clsid},
    };
    // Only server types are marked as insertable, under both the class and the ProgID.
    if (nAppType == OAT_INPLACE_SERVER || nAppType == OAT_SERVER || nAppType == OAT_DOC_OBJECT_SERVER) {
        entries.push_back({key + "\\Insertable", NULL, ""});
        entries.push_back({progId + "\\Insertable", NULL, ""});
    }
    // A DocObject server also gets its DocObject key and, when the template has an extension, the
    // extension with its filter name.
    if (nAppType == OAT_DOC_OBJECT_SERVER) {
        entries.push_back({key + "\\DocObject", NULL, "0"});
        if (!strExt.IsEmpty())
            entries.push_back({key + "\\DefaultExtension", NULL, std::string(strExt) + ", " + std::string(strFilter)});
    }
    BOOL bDone = TRUE;
    for (const Entry& e : entries)
        bDone = SetClassesValue(e.key, e.name, e.value) && bDone;
    return bDone;
}

BOOL COleTemplateServer::Unregister()
{
    const std::string clsid = GuidText(m_clsid);
    if (clsid.empty())
        return FALSE;
    LONG err = ::RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid).c_str());
    // A missing tree counts as done, so unregistering twice still succeeds.
    BOOL bDone = err == ERROR_SUCCESS || err == ERROR_FILE_NOT_FOUND;
    CString strProgId;
    if (m_pDocTemplate && m_pDocTemplate->GetDocString(strProgId, CDocTemplate::regFileTypeId)) {
        // The type's shell verbs belong to the shell registration: only the
        // server's keys go.
        for (LPCSTR sub : {"\\CLSID", "\\Insertable"}) {
            // Failures are combined as above, so each key is tried.
            err = ::RegDeleteTreeA(HKEY_CLASSES_ROOT, (std::string(strProgId) + sub).c_str());
            bDone = (err == ERROR_SUCCESS || err == ERROR_FILE_NOT_FOUND) && bDone;
        }
    }
    return bDone;
}
