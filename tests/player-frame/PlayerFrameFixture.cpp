/*
 * Sets up the player for each test: SetUp points the profile at a per-process registry key,
 * registers the template that builds frame and view, and makes the empty default file. Open loads
 * a file through that template. TearDown destroys the main window, deletes every file MakeFile
 * made, then removes the registry tree.
 */
#include "PlayerFrameFixture.h"

#include "CorvanePlayerDoc.h"
#include "Resource.h"
#include "WinHarness.h"

CCorvanePlayerApp theApp;

void PlayerFrameFixture::SetUp()
{
    theApp.InitNames();
    // The process id keeps concurrent test processes from sharing one profile key.
    m_strKey = "Corvane Tests\\PlayerFrame " + std::to_string(GetCurrentProcessId());
    theApp.SetRegistryKey(m_strKey.c_str());
    theApp.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CCorvanePlayerDoc),
                                                 RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CCorvanePlayerView)));
    m_strFile = MakeFile("playerframe.mid");
}

void PlayerFrameFixture::TearDown()
{
    if (theApp.m_pMainWnd)
        theApp.m_pMainWnd->DestroyWindow();
    // Handles messages queued by the destruction before the files are deleted.
    winharness::PumpPending();
    for (const std::string& file : m_files)
        DeleteFileA(file.c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_strKey).c_str());
}

std::string PlayerFrameFixture::MakeFile(const std::string& name)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // The process id is joined directly to the name, with no separator.
    const std::string path = std::string(dir) + std::to_string(GetCurrentProcessId()) + name;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << path;
    CloseHandle(h);
    m_files.push_back(path);
    return path;
}

CMainFrame* PlayerFrameFixture::Open(const char* pszPath)
{
    EXPECT_TRUE(theApp.OpenDocumentFile(pszPath ? pszPath : m_strFile.c_str()));
    CMainFrame* pFrame = Frame();
    EXPECT_TRUE(pFrame && pFrame->GetActiveView());
    // Returns NULL unless both the frame and its active view exist.
    return pFrame && pFrame->GetActiveView() ? pFrame : NULL;
}
