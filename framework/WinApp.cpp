/*
 * Runs the application object's life. AfxWinMain fills in the instance, command line and names
 * through AfxWinInit, calls InitApplication and InitInstance, then lets Run pump messages until
 * WM_QUIT and returns ExitInstance's code. The constructor stores the object in a file-level
 * pointer that AfxGetApp and the other global helpers read. Each fetched message goes through
 * PumpMessage and PreTranslateMessage. When the queue is empty, OnIdle runs passes counted from 0,
 * and the count is reset by any message IsIdleMessage accepts. Every profile read and write opens
 * a key under HKEY_CURRENT_USER through GetSectionKey and closes it at once.
 */
#include "WinApp.h"
#include "FrameworkIds.h"
#include "RecentFileList.h"
#include "ThreadState.h"
#include "Wnd.h"
#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

static CWinApp* s_pApp;
// Set by AfxSetResourceHandle; while it is NULL, AfxGetResourceHandle falls back to the instance
// handle.
static HINSTANCE s_hInstResource;

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    // Without a name, m_pszAppName stays NULL until InitNames fills it from the title string or
    // the file name.
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    // The last application constructed is the one AfxGetApp returns.
    s_pApp = this;
}

CWinApp::~CWinApp()
{
    if (m_pfnDeleteTemplates)
        m_pfnDeleteTemplates(this);
    if (m_hDevMode)
        ::GlobalFree(m_hDevMode);
    if (m_hDevNames)
        ::GlobalFree(m_hDevNames);
    delete m_pRecentFileList;
    // The pointer is cleared only if it still points here, so an application constructed later
    // keeps its place.
    if (s_pApp == this)
        s_pApp = NULL;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance()
{
    // This runs on every exit path, including a failed start-up from AfxWinMain, so settings are
    // saved before the code is chosen.
    SaveStdProfileSettings();
    if (m_bRegistrationFailed)
        return 1;
    // PumpMessage forces message to WM_QUIT when GetMessage returns 0 or less, so the code is the
    // wParam of that last fetch; PostQuitMessage(3) gives 3.
    return m_msgCur.message == WM_QUIT ? (int)m_msgCur.wParam : 0;
}

// ---------------------------------------------------------------------------
// Message loop

int CWinApp::Run()
{
    // bIdle allows idle passes until OnIdle returns FALSE. lIdleCount numbers the passes from 0,
    // so pass 0 updates command states and pass 1 frees temporary maps before idle work stops.
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // PM_NOREMOVE only peeks, so the message stays queued for GetMessage in PumpMessage. Each
        // empty-queue pass calls OnIdle(0), then OnIdle(1), and the FALSE from pass 1 stops idle
        // work until an idle-starting message arrives.
        while (bIdle && !::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE))
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        // The do-while always pumps at least one message, blocking in GetMessage when nothing is
        // queued, then keeps pumping while the queue is non-empty.
        do {
            if (!PumpMessage())
                return ExitInstance();
            // Only messages IsIdleMessage accepts restart idle work at pass 0, so repeated moves
            // at one point do not rerun the updates.
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::PumpMessage()
{
    // GetMessage returns 0 for WM_QUIT and -1 on error; both end the loop.
    if (::GetMessageA(&m_msgCur, NULL, 0, 0) <= 0) {
        m_msgCur.message = WM_QUIT;
        return FALSE;
    }
    *AfxGetCurrentMessage() = m_msgCur;
    // TRUE means the message was consumed, for example by an accelerator, and it is neither
    // translated nor dispatched.
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    // hMain bounds the walk, so windows above the main window are not asked.
    HWND hMain = m_pMainWnd ? m_pMainWnd->m_hWnd : NULL;
    // The walk starts at the target and goes up through GetParent, stopping at the first object
    // that takes the message; handles with no permanent CWnd are passed over.
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hMain)
            break;
    }
    // The main window's accelerators, for keys in the main window or its children.
    if (m_pMainWnd && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        (pMsg->hwnd == hMain || ::IsChild(hMain, pMsg->hwnd))) {
        // Only keys for the main window itself or one of its descendants reach this table; keys in
        // another top-level window are not translated here.
        HACCEL hAccel = m_pMainWnd->GetDefaultAccelerator();
        if (hAccel && ::TranslateAcceleratorA(hMain, hAccel, pMsg))
            return TRUE;
    }
    return FALSE;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg)
{
    // Repeated mouse moves at one point, paints and the caret blink start no idle work.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // A move counts only if the point or the kind of move (client or non-client) changed.
        // m_ptCursorLast starts at (-1,-1), so the first move always counts.
        if (m_ptCursorLast == pMsg->pt && pMsg->message == m_nMsgLast)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // A count below 0 is treated like pass 0.
    if (lCount <= 0) {
        // Every shown frame of the thread updates the bars it owns, wherever they
        // are (an in-place frame's are in the container's window); a main window
        // that is no frame is asked itself. A frame may go during an update.
        std::vector<CWnd*> windows = AfxGetThreadState().frames;
        // A main window that is not a registered frame is added once, so it gets one update as
        // well.
        if (m_pMainWnd && std::find(windows.begin(), windows.end(), m_pMainWnd) == windows.end())
            windows.push_back(m_pMainWnd);
        for (CWnd* pWnd : windows) {
            // Each window is checked against the current list before it is sent the message, so a
            // frame removed by an earlier update is skipped; the main window is exempt from this
            // check.
            const std::vector<CWnd*>& frames = AfxGetThreadState().frames;
            if (pWnd != m_pMainWnd && std::find(frames.begin(), frames.end(), pWnd) == frames.end())
                continue;
            // Hidden windows and objects without a handle get no update.
            if (pWnd->m_hWnd && ::IsWindowVisible(pWnd->m_hWnd))
                pWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        }
        // TRUE makes Run call pass 1 if the queue is still empty.
        return TRUE;
    }
    // Pass 1 frees the temporary maps once. Every pass from 1 returns FALSE, which ends idle work.
    if (lCount == 1)
        AfxDeleteTempMaps();
    return FALSE;
}

void CWinApp::OnAppExit()
{
    // WM_CLOSE goes through the main window's close handling instead of destroying the window
    // directly.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---------------------------------------------------------------------------
// Profile

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    // A NULL key is stored as empty, and an empty key leaves m_pszRegistryKey NULL. GetSectionKey
    // then returns NULL, so reads give their defaults and writes fail.
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey.IsEmpty() ? NULL : (LPCSTR)m_strRegistryKey;
    // A profile name set before is kept. If m_pszAppName is still NULL, GetSectionKey stays off
    // because it needs both names.
    if (!m_pszProfileName)
        m_pszProfileName = m_pszAppName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString strKey;
    strKey.LoadString(nIDRegistryKey);
    SetRegistryKey(strKey);
}

// An empty section selects the application's own key.
HKEY CWinApp::GetAppRegistryKey() { return GetSectionKey(""); }

HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    // A NULL section gives NULL. This is distinct from an empty one, which names the application
    // key.
    if (!m_pszRegistryKey || !m_pszProfileName || !lpszSection)
        return NULL;
    // One call for the whole path (the application's key is made on the way):
    // every profile read and write goes through here.
    CString strPath;
    // Key Tools, profile Editor and section Settings give Software\Tools\Editor\Settings. An empty
    // section drops the last part.
    strPath.Format(*lpszSection ? "Software\\%s\\%s\\%s" : "Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName,
                   lpszSection);
    HKEY hKey = NULL;
    // RegCreateKeyEx opens the key or creates it together with any missing parents; the caller
    // must close the returned handle.
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, strPath, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL,
                          &hKey, NULL) != ERROR_SUCCESS)
        return NULL;
    return hKey;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return (UINT)nDefault;
    // cb starts at 4, so a longer value fails with ERROR_MORE_DATA and gives the default.
    DWORD dwType = 0, dwValue = 0, cb = sizeof(dwValue);
    LONG err = ::RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, (BYTE*)&dwValue, &cb);
    ::RegCloseKey(hKey);
    // A value of another type or size, such as a REG_SZ "5", yields nDefault. A default of -1
    // comes back as 0xFFFFFFFF.
    return err == ERROR_SUCCESS && dwType == REG_DWORD && cb == sizeof(dwValue) ? (UINT)dwValue : (UINT)nDefault;
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return FALSE;
    // Negative numbers are stored by their bit pattern: -1 is written as 0xFFFFFFFF.
    DWORD dwValue = (DWORD)nValue;
    LONG err = ::RegSetValueExA(hKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
    ::RegCloseKey(hKey);
    return err == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    CString strDefault(lpszDefault);
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return strDefault;
    // Most values fit the first buffer; a longer one is read again whole,
    // whatever its length (it may grow between the calls).
    std::vector<char> buf(MAX_PATH);
    DWORD dwType = 0, cb = (DWORD)buf.size();
    LONG err = ::RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, (BYTE*)buf.data(), &cb);
    // ERROR_MORE_DATA sets cb to the needed size, and the buffer gets one extra byte. For a
    // 300-byte value, the 260-byte first read fails, the buffer becomes 301 and the read repeats;
    // it repeats again if the value grew meanwhile.
    while (err == ERROR_MORE_DATA) {
        buf.assign((size_t)cb + 1, '\0');
        cb = (DWORD)buf.size();
        err = ::RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, (BYTE*)buf.data(), &cb);
    }
    ::RegCloseKey(hKey);
    // A REG_EXPAND_SZ or any other type gives the default even when data was read.
    if (err != ERROR_SUCCESS || dwType != REG_SZ)
        return strDefault;
    // The data need not end with a terminator: no more than cb bytes are taken.
    size_t n = 0;
    // The copy stops at the first NUL or after cb bytes. Data "ab" with a NUL and cb 3 gives "ab";
    // data "ab" with no NUL and cb 2 also gives "ab" without reading past the data.
    while (n < cb && n < buf.size() && buf[n])
        n++;
    return CString(buf.data(), (int)n);
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (!lpszSection)
        return FALSE;
    // The whole subtree of the section under the application key is removed; a section already
    // gone counts as success.
    if (!lpszEntry) {
        HKEY hAppKey = GetAppRegistryKey();
        if (!hAppKey)
            return FALSE;
        LONG err = ::RegDeleteTreeA(hAppKey, lpszSection);
        ::RegCloseKey(hAppKey);
        return err == ERROR_SUCCESS || err == ERROR_FILE_NOT_FOUND;
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return FALSE;
    LONG err;
    // Deleting a missing entry also succeeds, so the delete can be repeated.
    if (!lpszValue) {
        err = ::RegDeleteValueA(hKey, lpszEntry);
        if (err == ERROR_FILE_NOT_FOUND)
            err = ERROR_SUCCESS;
    } else
        err = ::RegSetValueExA(hKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue, (DWORD)lstrlenA(lpszValue) + 1);
    ::RegCloseKey(hKey);
    return err == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // Any existing list is discarded first, so a second call replaces the list.
    delete m_pRecentFileList;
    m_pRecentFileList = NULL;
    // With nMaxMRU 0 there is no list, and AddToRecentFileList then ignores paths.
    if (nMaxMRU) {
        m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", (int)nMaxMRU);
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    // A count of 0 is never written, so an earlier stored count stays in the registry.
    if (m_nNumPreviewPages != 0)
        WriteProfileInt("Settings", "PreviewPages", (int)m_nNumPreviewPages);
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    // NULL and empty paths are ignored.
    if (m_pRecentFileList && lpszPathName && *lpszPathName)
        m_pRecentFileList->Add(lpszPathName);
}

// ---------------------------------------------------------------------------
// Global helpers

CWinApp* AfxGetApp() { return s_pApp; }

CWnd* AfxGetMainWnd() { return s_pApp ? s_pApp->m_pMainWnd : NULL; }

// Before AfxWinInit, or without an application, this falls back to the executable's module handle.
HINSTANCE AfxGetInstanceHandle() { return s_pApp && s_pApp->m_hInstance ? s_pApp->m_hInstance : ::GetModuleHandleA(NULL); }

HINSTANCE AfxGetResourceHandle() { return s_hInstResource ? s_hInstResource : AfxGetInstanceHandle(); }

void AfxSetResourceHandle(HINSTANCE hInstResource) { s_hInstResource = hInstResource; }

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    // InitNames needs m_hInstance set first, because it reads the module file name from it;
    // hPrevInstance is ignored.
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    pApp->InitNames();
    return TRUE;
}

void CWinApp::InitNames()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(m_hInstance, path, MAX_PATH);
    CString strPath(path);
    // The code takes the part after the last backslash, then drops the extension:
    // C:\Tools\edit.exe gives edit. A name starting with a dot is kept whole, since nDot must be
    // above 0.
    CString strName = strPath.Mid(strPath.ReverseFind('\\') + 1);
    int nDot = strName.ReverseFind('.');
    m_strExeName = nDot > 0 ? strName.Left(nDot) : strName;
    m_pszExeName = m_strExeName;
    // A name given to the constructor wins; otherwise the title string is used, and failing that
    // the exe name.
    if (!m_pszAppName) {
        if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE))
            m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName;
    }
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    // Without an application object the program returns -1 before any initialization.
    if (!pApp || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
        return -1;
    // On a failed start-up, a main window made in InitInstance is destroyed, which clears
    // m_pMainWnd in AfxWndProc. ExitInstance still runs to save settings and choose the code.
    if (!pApp->InitApplication() || !pApp->InitInstance()) {
        if (pApp->m_pMainWnd)
            pApp->m_pMainWnd->DestroyWindow();
        return pApp->ExitInstance();
    }
    return pApp->Run();
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    CWinApp* pApp = AfxGetApp();
    CWnd* pMain = AfxGetMainWnd();
    // The main window owns the box only while it is enabled, for example not while a modal dialog
    // disables it; otherwise the active window owns it.
    HWND hOwner = pMain && ::IsWindowEnabled(pMain->m_hWnd) ? pMain->m_hWnd : ::GetActiveWindow();
    return ::MessageBoxA(hOwner, lpszText, pApp && pApp->m_pszAppName ? pApp->m_pszAppName : "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString strPrompt;
    strPrompt.LoadString(nIDPrompt);
    // The default help id (UINT)-1 means the prompt's own id is passed on.
    return AfxMessageBox(strPrompt, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}

AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    // One function-local static, so every caller gets the same address.
    static AFX_MODULE_STATE state;
    return &state;
}
