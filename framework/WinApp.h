// CWinApp: the application object of a program or shared library: start-up and
// exit, the message loop with idle processing, and the registry profile.
#pragma once
#include "CmdTarget.h"
#include "Geometry.h"
#include "String.h"
#include <vector>

class CWnd;
class CRecentFileList;
class CDocTemplate;
class CDocument;
class CCommandLineInfo;

class CWinApp : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinApp)
public:
    // Without a name the application's title is string 57344 (AFX_IDS_APP_TITLE),
    // else the program's file name.
    explicit CWinApp(LPCSTR lpszAppName = NULL);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // Saves the recent-file list; returns the exit code: WM_QUIT's, or 1 after a
    // registration that failed.
    virtual int ExitInstance();
    // The message loop: returns ExitInstance's code when WM_QUIT arrives.
    virtual int Run();
    // Messages fetched by the loop: the windows from the target up to the top pass
    // it to their PreTranslateMessage, then the main window's accelerators apply.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Idle work: pass 0 updates the commands that the bars of every shown frame
    // show (WM_IDLEUPDATECMDUI to the frames and the main window), pass 1 frees
    // temporary objects. TRUE for more passes.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PumpMessage(); // one message; FALSE on WM_QUIT
    virtual BOOL IsIdleMessage(MSG* pMsg);

    // Profile under HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>.
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // A REG_DWORD value; nDefault when missing or of another type.
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    // A REG_SZ value whole, of any length; lpszDefault when missing or of another type.
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = NULL);
    // A NULL value deletes the entry, a NULL entry the section.
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    HKEY GetAppRegistryKey(); // created when missing; the caller closes it. NULL without a registry key
    HKEY GetSectionKey(LPCSTR lpszSection);

    // Reads the recent-file list of nMaxMRU entries ("Recent File List", "File%d").
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCSTR lpszPathName);

    afx_msg void OnAppExit(); // ID_APP_EXIT: closes the main window

    // Documents (DocTemplate.cpp): the templates, owned by the application.
    void AddDocTemplate(CDocTemplate* pTemplate);
    // Opens the file, its path made full first, with the first template.
    CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    void CloseAllDocuments(BOOL bEndSession);
    afx_msg void OnFileNew();  // a new document of the first template
    afx_msg void OnFileOpen(); // the open dialog with the template's filter
    afx_msg void OnFilePrintSetup(); // the print setup dialog (PrintSetup.cpp)
    HGLOBAL m_hDevMode = NULL;      // the chosen printer, or NULL for the default one
    HGLOBAL m_hDevNames = NULL;
    std::vector<CDocTemplate*> m_templateList;
    // Frees the templates; set by AddDocTemplate, so that a module without
    // documents (the shared library) links none of their code.
    void (*m_pfnDeleteTemplates)(CWinApp* pApp) = NULL;

    // The command line and the shell (CommandLineInfo.cpp, DdeServer.cpp,
    // ShellRegistration.cpp).
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo); // FALSE: nothing more to do, end
    void EnableShellOpen(); // answers the shell's DDE commands
    // FALSE when a type's keys could not all be written (or removed).
    BOOL RegisterShellFileTypes(BOOL bCompat = FALSE);
    BOOL UnregisterShellFileTypes();
    virtual BOOL OnDDECommand(LPSTR lpszCommand); // [open("path")], [print(...)], [printto(...)]
    // Removes the registration of the application's document servers, FALSE when
    // a key stays; set when a server is connected to a template (OLE programs only).
    BOOL (*m_pfnUnregisterServers)() = NULL;
    // A step of /Regserver or /Unregserver failed (an installer without the
    // rights): the program ends with a non-zero code.
    BOOL m_bRegistrationFailed = FALSE;
    CCommandLineInfo* m_pCmdInfo = NULL; // the print command in progress, for its printer
    BOOL m_bShellOpen = FALSE;

    LPCSTR m_pszAppName = NULL;
    LPCSTR m_pszRegistryKey = NULL;
    LPCSTR m_pszProfileName = NULL;
    LPCSTR m_pszExeName = NULL;
    HINSTANCE m_hInstance = NULL;
    LPSTR m_lpCmdLine = NULL;
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = NULL;
    CRecentFileList* m_pRecentFileList = NULL;
    UINT m_nNumPreviewPages = 0; // "Settings" "PreviewPages"
    MSG m_msgCur = {};

    void InitNames(); // exe name, and the title when the constructor had none

    DECLARE_MESSAGE_MAP()

private:
    CString m_strAppName, m_strRegistryKey, m_strExeName;
    CPoint m_ptCursorLast = CPoint(-1, -1);
    UINT m_nMsgLast = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// Sets the application's instance, command line and names before InitInstance.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// The program's entry: InitApplication, InitInstance, then Run (or ExitInstance when
// start-up fails).
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// A message box over the main window with the application's title.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// Module state: our layer keeps no per-module state, so switching to a
// module's state is a no-op kept for the shape of the exported functions.
struct AFX_MODULE_STATE {};
AFX_MODULE_STATE* AfxGetStaticModuleState();

class AFX_MAINTAIN_STATE2
{
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE*) {}
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)
