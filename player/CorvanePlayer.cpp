#include "CorvanePlayer.h"
#include "CommandLineInfo.h"
#include "CorvanePlayerDoc.h"
#include "CorvanePlayerView.h"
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

CCorvanePlayerApp::CCorvanePlayerApp() = default;

BOOL CCorvanePlayerApp::InitInstance()
{
    SetDllDirectoryA(""); // no DLL from the current directory
    InitCommonControls();

    if (!AfxSocketInit()) {
        AfxMessageBox(IDP_SOCKETS_INIT_FAILED);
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
    AddDocTemplate(pDocTemplate);

    // The shell opens files in a running player through DDE; the file type is
    // registered again on every start.
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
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
