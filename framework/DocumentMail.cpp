// Send mail: the document's file as an attachment through the system's simple
// mail interface, from mapi32.dll of the system folder only.
#include "Document.h"
#include "WinApp.h"
#include "Wnd.h"
#include <mapi.h>
#include <string>

// Mail counts as present only when the value "MAPI" under the messaging subsystem key is a string
// whose first character is '1'. A missing key, a missing value or a value of another type gives
// FALSE.
static BOOL SystemHasMail()
{
    char value[8] = "";
    // One byte is kept out of the size passed to the registry, so the zero-filled buffer stays
    // terminated even when the value fills it.
    DWORD cb = sizeof(value) - 1, dwType = 0;
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows Messaging Subsystem", 0, KEY_READ, &hKey) !=
        ERROR_SUCCESS)
        return FALSE;
    LONG err = ::RegQueryValueExA(hKey, "MAPI", NULL, &dwType, (BYTE*)value, &cb);
    ::RegCloseKey(hKey);
    return err == ERROR_SUCCESS && dwType == REG_SZ && value[0] == '1';
}

static HMODULE LoadSystemMapi()
{
    char dir[MAX_PATH];
    // A zero return is a failure, and a return of MAX_PATH or more means the folder name did not
    // fit. Either way no library is loaded.
    UINT n = ::GetSystemDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return NULL;
    return ::LoadLibraryExA((std::string(dir) + "\\mapi32.dll").c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void CDocument::OnUpdateFileSendMail(CCmdUI* pCmdUI) { pCmdUI->Enable(SystemHasMail()); }

void COleDocument::OnFileSendMail()
{
    // The library is loaded only when the registry says mail is present. Without its MAPISendMail
    // entry the library is freed again and the user is told.
    HMODULE hMapi = SystemHasMail() ? LoadSystemMapi() : NULL;
    LPMAPISENDMAIL pfnSendMail = hMapi ? (LPMAPISENDMAIL)(void*)::GetProcAddress(hMapi, "MAPISendMail") : NULL;
    if (!pfnSendMail) {
        if (hMapi)
            ::FreeLibrary(hMapi);
        AfxMessageBox("No mail system is installed.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MapiFileDesc file = {};
    // A position of -1 asks the mail client not to place the attachment at any particular point in
    // the body text.
    file.nPosition = (ULONG)-1;
    file.lpszPathName = (LPSTR)(LPCSTR)m_strPathName;
    file.lpszFileName = (LPSTR)(LPCSTR)m_strTitle;
    MapiMessage message = {};
    // A document without a path is sent as a message with no attachment.
    if (!m_strPathName.IsEmpty()) {
        message.nFileCount = 1;
        message.lpFiles = &file;
    }
    // The user may be asked to log on, and edits the message in the client's dialog owned by the
    // main window. The result of the call is not checked.
    pfnSendMail(0, (ULONG_PTR)AfxHwnd(AfxGetMainWnd()), &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    ::FreeLibrary(hMapi);
}
