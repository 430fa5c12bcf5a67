// The player's application object and document: the recent list, the registry
// profile, opening files given in every form (root of a drive, 8.3, relative,
// long), and the About box.
#include "CorvanePlayer.h"
#include "CorvanePlayerDoc.h"
#include "QuistralVersion.h"
#include "WinHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The one application object every test shares; because it outlives each test, SetUp resets its
// registry key and recent list rather than relying on a fresh object.
CCorvanePlayerApp theApp;

// A plain view, so that the template can make a frame for the document.
class CPlainView : public CView
{
    DECLARE_DYNCREATE(CPlainView)
};
// DYNCREATE support lets RUNTIME_CLASS(CPlainView) be handed to a CSingleDocTemplate, which
// creates the view by its runtime class when it builds a frame.
IMPLEMENT_DYNCREATE(CPlainView, CView)

std::string Pid() { return std::to_string(GetCurrentProcessId()); }

// GetTempPathA returns the folder with a trailing backslash, for example "C:\Temp\", so dropping
// the last character gives "C:\Temp", ready for "\name" to be appended.
std::string TempDir()
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string s = dir;
    return s.substr(0, s.size() - 1); // without the trailing backslash
}

// CREATE_ALWAYS makes an empty file, truncating one already there. ASSERT_NE in a void helper
// returns only from this helper, so the calling test carries on after a failure.
void MakeFile(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    CloseHandle(h);
}

std::string CurrentDir()
{
    char dir[MAX_PATH * 2] = "";
    GetCurrentDirectoryA(sizeof dir, dir);
    return dir;
}

// A registry value of the player's profile as stored: its type and text or number.
struct Stored
{
    DWORD type = REG_NONE;
    std::string text;
    DWORD number = 0;
};
// Queries twice: first for the size, then for the data into a zero-filled buffer one byte longer,
// so a REG_SZ stored without its terminator still ends in a zero. If the key cannot be opened, the
// default Stored with type REG_NONE comes back.
Stored ReadStored(const std::string& key, const char* value)
{
    Stored s;
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return s;
    DWORD cb = 0;
    RegQueryValueExA(hKey, value, NULL, &s.type, NULL, &cb);
    std::vector<BYTE> data(cb + 1);
    RegQueryValueExA(hKey, value, NULL, &s.type, data.data(), &cb);
    RegCloseKey(hKey);
    if (s.type == REG_SZ)
        s.text = (const char*)data.data();
    if (s.type == REG_DWORD)
        memcpy(&s.number, data.data(), sizeof(DWORD));
    return s;
}

class PlayerApp : public ::testing::Test
{
protected:
    // The profile key carries the process id, so test processes running side by side never share
    // values; TearDown deletes the same tree under Software.
    void SetUp() override
    {
        theApp.InitNames();
        // A profile of this process: test processes run beside each other.
        m_strKey = "Corvane Tests\\PlayerApp " + Pid();
        theApp.SetRegistryKey(m_strKey.c_str());
        // theApp keeps its recent list from the previous test, so every entry is emptied here.
        for (CString& s : theApp.m_recentFiles)
            s.Empty();
        m_strOldDir = CurrentDir();
        m_strDir = TempDir() + "\\playerapp" + Pid();
        CreateDirectoryA(m_strDir.c_str(), NULL);
    }
    // The main window is destroyed and pending messages are pumped before anything is deleted. The
    // old current directory is restored first, since a folder that is the current directory cannot
    // be removed. Paths are removed newest first, so files go before the folders holding them; a
    // DeleteFileA failure means the path is a folder, which RemoveDirectoryA then takes.
    void TearDown() override
    {
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->DestroyWindow();
        winharness::PumpPending();
        SetCurrentDirectoryA(m_strOldDir.c_str());
        for (auto it = m_files.rbegin(); it != m_files.rend(); ++it)
            if (!DeleteFileA(it->c_str()))
                RemoveDirectoryA(it->c_str());
        RemoveDirectoryA(m_strDir.c_str());
        RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_strKey).c_str());
    }
    // Each made file or folder is recorded in m_files for TearDown to remove.
    std::string File(const std::string& name)
    {
        std::string path = m_strDir + "\\" + name;
        MakeFile(path);
        m_files.push_back(path);
        return path;
    }
    std::string Folder(const std::string& name)
    {
        std::string path = m_strDir + "\\" + name;
        CreateDirectoryA(path.c_str(), NULL);
        m_files.push_back(path);
        return path;
    }
    std::string DefaultDirectory() { return (LPCSTR)theApp.GetProfileString("Settings", "Default Directory", "<none>"); }

    std::string m_strKey, m_strDir, m_strOldDir;
    std::vector<std::string> m_files;
    // A document used without a template: tests call OnOpenDocument on it directly, with no frame
    // or view.
    CCorvanePlayerDoc m_doc;
};

// ---------------------------------------------------------------------------
// Recent list

TEST_F(PlayerApp, ReopenedFileBecomesFirstAndStaysWhereItWas)
{
    for (const char* p : {"C:\\a.mid", "C:\\b.mid", "C:\\c.mid"})
        theApp.AddToRecentList(p);
    // c, b, a: a stands third (entry 2).
    theApp.AddToRecentList("C:\\a.mid");
    // A repeated path is not removed: the new copy goes in front and the old one only shifts down,
    // from entry 2 to entry 3.
    const char* expected[] = {"C:\\a.mid", "C:\\c.mid", "C:\\b.mid", "C:\\a.mid", ""};
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(theApp.m_recentFiles[i], expected[i]) << i;
}

TEST_F(PlayerApp, SeventeenFilesDropTheFirst)
{
    // The list holds 16 entries: after 17 adds, song17 through song2 fill entries 0 to 15 and
    // song1 has dropped off the end.
    for (int i = 1; i <= 17; i++)
        theApp.AddToRecentList(("C:\\song" + std::to_string(i) + ".mid").c_str());
    EXPECT_STREQ(theApp.m_recentFiles[0], "C:\\song17.mid");
    EXPECT_STREQ(theApp.m_recentFiles[15], "C:\\song2.mid");
    for (const CString& s : theApp.m_recentFiles)
        EXPECT_STRNE(s, "C:\\song1.mid");
    // NULL puts an empty entry on top and shifts the others down like any other path.
    theApp.AddToRecentList(NULL);
    EXPECT_STREQ(theApp.m_recentFiles[0], "");
    EXPECT_STREQ(theApp.m_recentFiles[1], "C:\\song17.mid");
}

// ---------------------------------------------------------------------------
// Opening

TEST_F(PlayerApp, OpenRecordsFolderCurrentDirectoryAndRecentEntry)
{
    std::string music = Folder("Music");
    std::string song = music + "\\Song.mid";
    MakeFile(song);
    // The song is recorded after its folder, so reverse-order cleanup deletes it before the
    // folder.
    m_files.push_back(song);
    ASSERT_TRUE(m_doc.OnOpenDocument(song.c_str()));
    EXPECT_EQ(DefaultDirectory(), music);
    EXPECT_STRCASEEQ(CurrentDir().c_str(), music.c_str());
    EXPECT_STREQ(theApp.m_recentFiles[0], song.c_str());
    EXPECT_STREQ(theApp.m_recentFiles[1], "");
}

TEST_F(PlayerApp, EntryZeroIsLeftAndEntryFiveMovesUpAndStays)
{
    std::vector<std::string> songs;
    for (int i = 0; i < 6; i++)
        songs.push_back(File("s" + std::to_string(i) + ".mid"));
    // Opening s5 first and s0 last leaves s0 at entry 0 and s5 at entry 5.
    for (int i = 5; i >= 0; i--)
        ASSERT_TRUE(m_doc.OnOpenDocument(songs[(size_t)i].c_str()));
    // s0 .. s5 now stand at entries 0 .. 5.
    ASSERT_TRUE(m_doc.OnOpenDocument(songs[0].c_str()));
    for (int i = 0; i < 6; i++)
        EXPECT_STREQ(theApp.m_recentFiles[i], songs[(size_t)i].c_str()) << i;
    EXPECT_STREQ(theApp.m_recentFiles[6], "");
    ASSERT_TRUE(m_doc.OnOpenDocument(songs[5].c_str()));
    EXPECT_STREQ(theApp.m_recentFiles[0], songs[5].c_str());
    EXPECT_STREQ(theApp.m_recentFiles[1], songs[0].c_str());
    EXPECT_STREQ(theApp.m_recentFiles[6], songs[5].c_str());
}

TEST_F(PlayerApp, FileInTheRootOfADriveGivesTheDriveAsFolder)
{
    std::string song = "C:\\playerroot" + Pid() + ".mid";
    MakeFile(song);
    m_files.push_back(song);
    SetCurrentDirectoryA("C:\\windows");
    // After this, the process current directory is m_strDir, while drive C keeps C:\windows as its
    // own current directory. The check below shows that opening a file in a root leaves the
    // current directory alone.
    SetCurrentDirectoryA(m_strDir.c_str()); // a drive's own current directory stays C:\windows
    ASSERT_TRUE(m_doc.OnOpenDocument(song.c_str()));
    // The folder of a root file is the drive alone, "C:", with no trailing backslash.
    EXPECT_EQ(DefaultDirectory(), "C:");
    EXPECT_STRCASEEQ(CurrentDir().c_str(), m_strDir.c_str());
    EXPECT_STREQ(theApp.m_recentFiles[0], song.c_str());
}

TEST_F(PlayerApp, ShortNameGoesToTheRecentListInLongForm)
{
    // The long-path prefix's question mark is no wildcard: the name is looked up
    // all the same.
    for (const std::string prefix : {"", "\\\\?\\"}) {
        SCOPED_TRACE(prefix);
        // Adding the prefix length, 0 or 4, gives each pass its own folder: "Long Folder Name0"
        // and "Long Folder Name4".
        std::string folder = Folder("Long Folder Name" + std::to_string(prefix.size()));
        std::string song = folder + "\\A Long Song Name.midi";
        MakeFile(song);
        m_files.push_back(song);
        char shortPath[MAX_PATH] = "";
        ASSERT_NE(GetShortPathNameA(song.c_str(), shortPath, MAX_PATH), 0u);
        std::string shortSong = shortPath;
        if (shortSong == song)
            GTEST_SKIP() << "no 8.3 names here";
        shortSong = prefix + shortSong;
        std::string shortFolder = shortSong.substr(0, shortSong.rfind('\\'));
        ASSERT_TRUE(m_doc.OnOpenDocument(shortSong.c_str()));
        // Only the file name is turned to its long form; the folder part stays short and keeps any
        // prefix, exactly as given.
        EXPECT_EQ(std::string((LPCSTR)theApp.m_recentFiles[0]), shortFolder + "\\A Long Song Name.midi");
        EXPECT_EQ(DefaultDirectory(), shortFolder);
    }
}

TEST_F(PlayerApp, PathWithoutFolderGetsNoBackslash)
{
    File("bare.mid");
    SetCurrentDirectoryA(m_strDir.c_str());
    // A bare name is neither made full nor given a folder: the default directory is written as an
    // empty string and the entry stays "bare.mid".
    ASSERT_TRUE(m_doc.OnOpenDocument("bare.mid"));
    EXPECT_EQ(DefaultDirectory(), "");
    EXPECT_STREQ(theApp.m_recentFiles[0], "bare.mid");
}

TEST_F(PlayerApp, FailedOpenChangesNothing)
{
    std::string kept = File("kept.mid");
    ASSERT_TRUE(m_doc.OnOpenDocument(kept.c_str()));
    std::string cwd = CurrentDir();
    for (const std::string& bad : {m_strDir + "\\missing.mid", m_strDir + "\\k*.mid"}) {
        // The watcher thread presses OK on any dialog the failing open puts up, so OnOpenDocument
        // can return; it is joined before the next path is tried.
        std::thread watcher([] { winharness::PressOkOnDialog(); });
        EXPECT_FALSE(m_doc.OnOpenDocument(bad.c_str())) << bad;
        watcher.join();
    }
    // Neither the missing file nor the wildcard name touched the default directory, the current
    // directory or the list.
    EXPECT_EQ(DefaultDirectory(), m_strDir);
    EXPECT_EQ(CurrentDir(), cwd);
    EXPECT_STREQ(theApp.m_recentFiles[0], kept.c_str());
    EXPECT_STREQ(theApp.m_recentFiles[1], "");
}

TEST_F(PlayerApp, LongPathIsTakenWhole)
{
    // Folders of 100 characters each, past 1024 characters in all.
    std::wstring wpath = L"\\\\?\\";
    std::string path = m_strDir;
    wpath += std::wstring(path.begin(), path.end());
    std::vector<std::wstring> made;
    while (path.size() < 1200) {
        std::string part(100, 'x');
        part[0] = (char)('a' + made.size());
        path += "\\" + part;
        wpath += L"\\" + std::wstring(part.begin(), part.end());
        ASSERT_TRUE(CreateDirectoryW(wpath.c_str(), NULL));
        made.push_back(wpath);
    }
    std::string song = path + "\\Song.mid";
    std::wstring wsong = wpath + L"\\Song.mid";
    HANDLE h = CreateFileW(wsong.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);

    // The document gets the plain path without the prefix and must handle it unshortened.
    EXPECT_TRUE(m_doc.OnOpenDocument(song.c_str()));
    EXPECT_STREQ(theApp.m_recentFiles[0], song.c_str());
    EXPECT_EQ(DefaultDirectory(), path);
    m_doc.SetPathName(song.c_str(), FALSE);
    EXPECT_STREQ(m_doc.GetPathName(), song.c_str());

    // These paths are not in m_files: they are too long for TearDown's ANSI calls, so they are
    // removed here with the wide calls, deepest first.
    DeleteFileW(wsong.c_str());
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        RemoveDirectoryW(it->c_str());
}

TEST_F(PlayerApp, RelativeAndShortPathsThroughTheFrameworkAreMadeFull)
{
    // With a template registered, OpenDocumentFile builds a frame and view. The frame becomes
    // m_pMainWnd, and TearDown destroys it.
    theApp.AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CCorvanePlayerDoc), RUNTIME_CLASS(CFrameWnd),
                                                 RUNTIME_CLASS(CPlainView)));
    std::string song = File("Relative Song Name.mid");
    SetCurrentDirectoryA(m_strDir.c_str());
    // A name relative to the current directory: the framework makes it full before the document
    // sees it.
    CDocument* pDoc = theApp.OpenDocumentFile("Relative Song Name.mid");
    ASSERT_NE(pDoc, nullptr);
    EXPECT_STREQ(pDoc->GetPathName(), song.c_str());
    EXPECT_STREQ(theApp.m_recentFiles[0], song.c_str());
    EXPECT_EQ(DefaultDirectory(), m_strDir);
    EXPECT_EQ(dynamic_cast<CFrameWnd*>(theApp.m_pMainWnd)->GetActiveDocument(), pDoc);

    char shortPath[MAX_PATH] = "";
    GetShortPathNameA(song.c_str(), shortPath, MAX_PATH);
    std::string shortName = std::string(shortPath).substr(std::string(shortPath).rfind('\\') + 1);
    // Without an 8.3 name, the short name equals the long one and the second half has nothing to
    // show.
    if (shortName == "Relative Song Name.mid")
        return;
    // The single-document template hands back the same document object for the second open.
    EXPECT_EQ(theApp.OpenDocumentFile(shortName.c_str()), pDoc);
    EXPECT_STREQ(pDoc->GetPathName(), (m_strDir + "\\" + shortName).c_str()); // as given, made full
    EXPECT_STREQ(theApp.m_recentFiles[0], song.c_str());                       // the long name
}

// ---------------------------------------------------------------------------
// Profile

TEST_F(PlayerApp, ProfileValuesLiveUnderThePlayersKeyWithTheirTypes)
{
    // This test uses the player's real key rather than the per-process one, so it clears the tree
    // before and after.
    theApp.SetRegistryKey(PLAYER_REGISTRY_KEY);
    std::string base = "Software\\Quistral Software\\Corvane Player - Program\\CorvanePlayer\\";
    RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
    EXPECT_STREQ(theApp.m_pszProfileName, "CorvanePlayer");
    // Missing values give the table's defaults.
    EXPECT_EQ(theApp.GetProfileInt("Settings", "Device", 0), 0u);
    EXPECT_EQ(theApp.GetProfileInt("Settings", "Play Loop", 8), 8u);
    EXPECT_EQ(theApp.GetProfileInt("Settings", "Play Recent", 0), 0u);
    EXPECT_STREQ(theApp.GetProfileString("Settings", "Default Directory"), "");

    theApp.WriteProfileInt("Settings", "Device", 3);
    theApp.WriteProfileInt("Settings", "Play Loop", 0);
    std::string song = File("profile.mid");
    ASSERT_TRUE(m_doc.OnOpenDocument(song.c_str()));
    Stored device = ReadStored(base + "Settings", "Device");
    EXPECT_EQ(device.type, (DWORD)REG_DWORD);
    EXPECT_EQ(device.number, 3u);
    EXPECT_EQ(ReadStored(base + "Settings", "Play Loop").number, 0u);
    Stored dir = ReadStored(base + "Settings", "Default Directory");
    EXPECT_EQ(dir.type, (DWORD)REG_SZ);
    EXPECT_EQ(dir.text, m_strDir);

    // The framework's recent-file list: read at start, written at exit, File1 newest.
    theApp.WriteProfileString("Recent File List", "File1", "C:\\one.mid");
    theApp.WriteProfileString("Recent File List", "File2", "C:\\two.mid");
    // LoadStdProfileSettings(16) reads File1 and File2 into a 16-slot list. SetPathName with TRUE
    // then puts the song in front, and ExitInstance writes the list back as File1 to File3,
    // leaving no File4.
    theApp.LoadStdProfileSettings(16);
    EXPECT_EQ(theApp.m_pRecentFileList->GetSize(), 16);
    m_doc.SetPathName(song.c_str(), TRUE);
    theApp.m_nNumPreviewPages = 2;
    // ExitInstance also saves the standard settings, which include m_nNumPreviewPages as
    // "PreviewPages".
    theApp.ExitInstance();
    EXPECT_EQ(ReadStored(base + "Recent File List", "File1").text, song);
    EXPECT_EQ(ReadStored(base + "Recent File List", "File2").text, "C:\\one.mid");
    EXPECT_EQ(ReadStored(base + "Recent File List", "File3").text, "C:\\two.mid");
    EXPECT_EQ(ReadStored(base + "Recent File List", "File4").type, (DWORD)REG_NONE);
    EXPECT_EQ(ReadStored(base + "Settings", "PreviewPages").number, 2u);
    RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
}

// ---------------------------------------------------------------------------
// About

// The About box of this process once it shows (up to 5 s), or NULL.
HWND WaitForBox()
{
    // 500 tries 10 ms apart give the 5 s limit.
    HWND hBox = NULL;
    for (int i = 0; i < 500 && !hBox; i++) {
        hBox = winharness::FindDialogOf();
        if (!hBox)
            Sleep(10);
    }
    return hBox;
}

TEST_F(PlayerApp, AboutCommandOpensTheAboutBoxWhichClosesWithOk)
{
    std::string title, name;
    // OnCmdMsg below runs the modal box on this thread and returns only once the box closes, so a
    // second thread reads its texts and clicks OK.
    std::thread watcher([&] {
        HWND hBox = WaitForBox();
        if (!hBox)
            return;
        char text[256] = "";
        GetWindowTextA(hBox, text, sizeof text);
        title = text;
        GetDlgItemTextA(hBox, IDC_QUISTRAL_NAME, text, sizeof text);
        name = text;
        SendMessageA(GetDlgItem(hBox, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(theApp.OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, NULL, NULL));
    watcher.join();
    EXPECT_NE(title.find("CorvanePlayer"), std::string::npos) << title;
    EXPECT_NE(name.find("CorvanePlayer"), std::string::npos) << name;
    // The Help menu's item runs the same command.
    AFX_CMDHANDLERINFO info = {};
    // With a handler-info pointer, OnCmdMsg only looks up the handler and fills in the info
    // without running it, so no box opens here and no watcher is needed.
    EXPECT_TRUE(theApp.OnCmdMsg(32782, CN_COMMAND, NULL, &info));
    EXPECT_EQ(info.pTarget, &theApp);
}

TEST_F(PlayerApp, TheAboutBoxIsModalOverTheActiveMainWindow)
{
    theApp.AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CCorvanePlayerDoc), RUNTIME_CLASS(CFrameWnd),
                                                 RUNTIME_CLASS(CPlainView)));
    // OnFileNew makes the main frame through the template.
    theApp.OnFileNew();
    ASSERT_TRUE(theApp.m_pMainWnd);
    const HWND hMain = theApp.m_pMainWnd->m_hWnd;
    // This thread's active window, whichever window of another program is in the foreground.
    winharness::ForegroundElsewhere elsewhere;
    // SW_SHOWNA shows the frame without activating it; SetActiveWindow then makes it this thread's
    // active window, which the box should take as its owner.
    theApp.m_pMainWnd->ShowWindow(SW_SHOWNA);
    SetActiveWindow(hMain);
    ASSERT_EQ(GetActiveWindow(), hMain);
    HWND owner = NULL;
    bool mainEnabled = true;
    int boxes = 0;
    std::thread watcher([&] {
        HWND hBox = WaitForBox();
        if (!hBox)
            return;
        owner = GetWindow(hBox, GW_OWNER);
        mainEnabled = IsWindowEnabled(hMain) != FALSE;
        // Counts each top-level window of this process whose class is "#32770", the class of
        // standard dialogs.
        winharness::FindTopWindowOf(GetCurrentProcessId(), [&](HWND hwnd) {
            char cls[32];
            boxes += GetClassNameA(hwnd, cls, sizeof cls) && strcmp(cls, "#32770") == 0;
            return false;
        });
        SendMessageA(GetDlgItem(hBox, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(theApp.OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, NULL, NULL));
    watcher.join();
    // The player cannot be used, nor a second box opened, while the box is up.
    EXPECT_EQ(owner, hMain);
    EXPECT_FALSE(mainEnabled);
    EXPECT_EQ(boxes, 1);
    // Once the box is closed, the main window is enabled again.
    EXPECT_TRUE(IsWindowEnabled(hMain));
}

} // namespace
