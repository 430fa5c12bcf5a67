#include "CorvanePlayer.h"
#include "QuistralVersion.h"
#include "Resource.h"

BEGIN_MESSAGE_MAP(CCorvanePlayerApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
    ON_COMMAND(ID_HELP_ABOUT, OnAbout)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CCorvanePlayerApp::CCorvanePlayerApp() = default;

void CCorvanePlayerApp::AddToRecentList(LPCSTR lpszPath)
{
    for (int i = PLAYER_RECENT_FILES - 1; i > 0; i--)
        m_recentFiles[i] = m_recentFiles[i - 1];
    m_recentFiles[0] = lpszPath;
}

void CCorvanePlayerApp::OnAbout() { QuistralVersionAbout(0, m_hInstance, IDR_MAINFRAME, IDB_ABOUT); }
