// The program's start: enough of the start-up to show the main window and play
// a file named on the command line.
#include <stdlib.h>
#include <windows.h>
#include <commctrl.h>

#include "CorvanePlayer.h"
#include "CorvanePlayerDoc.h"
#include "CorvanePlayerView.h"
#include "MainFrame.h"
#include "PlayerProfile.h"
#include "Resource.h"

namespace {

class CCorvanePlayerProgram : public CCorvanePlayerApp
{
public:
    BOOL InitInstance() override
    {
        SetDllDirectoryA(""); // no DLL from the current directory
        InitCommonControls();
        SetRegistryKey(PLAYER_REGISTRY_KEY);
        LoadStdProfileSettings(PLAYER_RECENT_FILES);
        for (int i = 0; i < PLAYER_RECENT_FILES; ++i) {
            char name[32];
            wsprintfA(name, PROFILE_RECENT_FILE_ENTRY, i + 1);
            m_recentFiles[i] = GetProfileString(PROFILE_RECENT_FILE_LIST, name, "");
        }
        AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CCorvanePlayerDoc), RUNTIME_CLASS(CMainFrame),
                                              RUNTIME_CLASS(CCorvanePlayerView)));
        // The first argument that is not a switch names the file to open.
        const char* pszFile = NULL;
        for (int i = 1; i < __argc && !pszFile; ++i)
            if (__argv[i][0] != '/' && __argv[i][0] != '-')
                pszFile = __argv[i];
        if (!OpenDocumentFile(pszFile))
            return FALSE;
        if (!m_pMainWnd)
            return FALSE;
        m_pMainWnd->ShowWindow(SW_SHOW);
        m_pMainWnd->UpdateWindow();
        return TRUE;
    }
};

CCorvanePlayerProgram theApp;

} // namespace
