#include "CorvanePlayer.h"
#include "CommandLineInfo.h"
#include "CorvanePlayerDoc.h"
#include "CorvanePlayerView.h"
#include "IpFrame.h"
#include "MainFrame.h"
#include "QuistralVersion.h"
#include "Resource.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(CCorvanePlayerApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
    ON_COMMAND(ID_HELP_ABOUT, OnAbout)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

// {21C807A3-6AF7-11D3-814A-444553540000}
const CLSID CLSID_CorvanePlayerDocument = {0x21C807A3, 0x6AF7, 0x11D3, {0x81, 0x4A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

CCorvanePlayerApp::CCorvanePlayerApp() = default;

BOOL CCorvanePlayerApp::InitInstance()
{
    SetDllDirectoryA(""); // no DLL from the current directory
    InitCommonControls();

    if (!AfxSocketInit()) {
        AfxMessageBox(IDP_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED);
        return FALSE;
    }
    AfxEnableControlContainer();

    SetRegistryKey(PLAYER_REGISTRY_KEY);
    LoadStdProfileSettings(PLAYER_RECENT_FILES);
    for (int i = 0; i < PLAYER_RECENT_FILES; i++) {
        char name[32];
        wsprintfA(name, PROFILE_RECENT_FILE_ENTRY, i + 1);
        m_recentFiles[i] = GetProfileString(PROFILE_RECENT_FILE_LIST, name, "");
    }

    CSingleDocTemplate* pDocTemplate = new CSingleDocTemplate(
        IDR_MAINFRAME, RUNTIME_CLASS(CCorvanePlayerDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CCorvanePlayerView));
    pDocTemplate->SetServerInfo(IDR_SRVR_EMBEDDED, IDR_SRVR_INPLACE, RUNTIME_CLASS(CInPlaceFrame));
    AddDocTemplate(pDocTemplate);
    // One object a process: a second container starts a second player.
    m_server.ConnectTemplate(CLSID_CorvanePlayerDocument, pDocTemplate, TRUE);

    // The shell opens files in a running player through DDE; the file type is
    // registered again on every start.
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated) {
        // Started by OLE: no window until a container asks; the program ends
        // with its last object.
        COleTemplateServer::RegisterAll();
        return TRUE;
    }
    // Written on every start; for /Regserver a failure is the program's result.
    if (!m_server.UpdateRegistry(OAT_DOC_OBJECT_SERVER) && cmdInfo.m_nShellCommand == CCommandLineInfo::AppRegister)
        m_bRegistrationFailed = TRUE;
    // A command with nothing more to do (registration, printing, a file that
    // does not open) ends the program; so does one that made no window.
    if (!ProcessShellCommand(cmdInfo) || !m_pMainWnd)
        return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->DragAcceptFiles(TRUE);
    return TRUE;
}

void CCorvanePlayerApp::AddToRecentList(LPCSTR lpszPath)
{
    for (int i = PLAYER_RECENT_FILES - 1; i > 0; i--)
        m_recentFiles[i] = m_recentFiles[i - 1];
    m_recentFiles[0] = lpszPath;
}

void CCorvanePlayerApp::OnAbout() { QuistralVersionAbout(0, m_hInstance, IDR_MAINFRAME, IDB_ABOUT); }
