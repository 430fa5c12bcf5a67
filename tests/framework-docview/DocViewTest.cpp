// Documents, views, frames, control bars and the single-document template, in
// real windows: command routing and updates, forms with taken-over controls, the
// layout of the bars, drops, shortcuts, titles and the document's life.
#include "DocViewTest.h"
#include "CommandLineInfo.h"
#include "FencedBar.h"
#include "Framework.h"
#include "Shortcut.h"
#include "WinHarness.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives one CWinApp-derived application through a single-document template in real windows and
// checks what happens through a shared call log and counters. Each fixture first replaces the
// application's template list with one CSingleDocTemplate over CTestDoc, CTestFrame and a chosen
// view class. NewDocument then builds the frame, view and document through OnFileNew. Handlers in
// the document, view, frame and application append their names to g_calls, so the order of the
// entries shows the command route. g_bBars must be set before a frame is created for that frame to
// get bars, and TearDown destroys the main window and pumps the queue before deleting the files a
// test made.
std::vector<std::string> g_calls; // handlers that ran, in order
bool g_bBars = false;              // frames made from now on get the bars
UINT g_nSelEndOk = 0;              // CBN_SELENDOK notifications that reached the frame

class CTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CTestDoc)
public:
    // s_nAlive counts live documents through the constructor and destructor, so tests can see when
    // the framework deletes the one document, e.g. 1 while the frame exists and 0 after
    // ID_APP_EXIT.
    CTestDoc() { s_nAlive++; }
    ~CTestDoc() override { s_nAlive--; }
    static int s_nAlive;
    // The single-document template reuses one document, so these counts keep growing across New
    // and Open instead of starting again, e.g. m_nNew is 2 after a second New.
    int m_nNew = 0, m_nOpen = 0;

    BOOL OnNewDocument() override
    {
        m_nNew++;
        return CDocument::OnNewDocument();
    }
    BOOL OnOpenDocument(LPCSTR lpszPathName) override
    {
        // The count rises before the base call, so it also counts opens that then fail.
        m_nOpen++;
        return CDocument::OnOpenDocument(lpszPathName);
    }

protected:
    afx_msg void OnDocCmd() { g_calls.push_back("doc"); }
    // The view maps this id too; the routing test expects only view-both, so the first handler on
    // the route ends the search.
    afx_msg void OnBothCmd() { g_calls.push_back("doc-both"); }
    DECLARE_MESSAGE_MAP()
};
int CTestDoc::s_nAlive = 0;
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_TEST_DOC_CMD, OnDocCmd)
    ON_COMMAND(ID_TEST_BOTH_CMD, OnBothCmd)
END_MESSAGE_MAP()

class CTestView : public CView
{
    DECLARE_DYNCREATE(CTestView)
public:
    // Rises once for each new or open of the reused document, because each one runs the initial
    // update again on the same view (1, 2, 3 in the reuse test).
    int m_nInitialUpdates = 0;
    int m_nUpdates = 0;
    void OnInitialUpdate() override
    {
        m_nInitialUpdates++;
        CView::OnInitialUpdate();
    }

protected:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        // Tests compare this against a saved value, since the initial update may already have
        // raised it.
        m_nUpdates++;
        CView::OnUpdate(pSender, lHint, pHint);
    }
    afx_msg void OnViewCmd() { g_calls.push_back("view"); }
    afx_msg void OnBothCmd() { g_calls.push_back("view-both"); }
    afx_msg void OnDisabledCmd() { g_calls.push_back("disabled"); }
    // Greying the command here also makes the framework refuse it when it arrives from a menu or
    // an accelerator, so OnDisabledCmd is expected never to append.
    afx_msg void OnUpdateDisabledCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_TEST_VIEW_CMD, OnViewCmd)
    ON_COMMAND(ID_TEST_BOTH_CMD, OnBothCmd)
    ON_COMMAND(ID_TEST_DISABLED_CMD, OnDisabledCmd)
    ON_UPDATE_COMMAND_UI(ID_TEST_DISABLED_CMD, OnUpdateDisabledCmd)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CTestFrame)
public:
    // These bars get windows only when g_bBars was set as the frame was created; otherwise they
    // stay empty objects.
    CToolBar m_wndToolBar;
    CDialogBar m_wndDlgBar;
    CReBar m_wndReBar;
    CStatusBar m_wndStatusBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        // The base frame is created first. Any failing bar step then returns -1, which aborts the
        // frame's creation. Adding the toolbar and the dialog bar as the two rebar bands makes the
        // rebar their parent, as BarsAndViewTileTheClientArea checks.
        if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        if (!g_bBars)
            return 0;
        // Pane 0 (ID_SEPARATOR) is the message pane and panes 1 to 3 are the Caps, Num and Scroll
        // Lock indicators, read by index in the status bar test; the count 4 given to
        // SetIndicators must match this array.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                                   AFX_IDW_TOOLBAR) ||
            !m_wndToolBar.LoadToolBar(IDR_TEST) ||
            !m_wndDlgBar.Create(this, IDD_TEST_BAR, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR) ||
            !m_wndReBar.Create(this, RBS_BANDBORDERS,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP, AFX_IDW_REBAR) ||
            !m_wndReBar.AddBar(&m_wndToolBar, NULL, NULL, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP) ||
            !m_wndReBar.AddBar(&m_wndDlgBar, NULL, NULL, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP) ||
            !m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
            !m_wndStatusBar.SetIndicators(indicators, 4))
            return -1;
        // The tooltip and flyby bits are added after creation; the toolbar test checks them
        // together with CBRS_ALIGN_TOP.
        m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
        return 0;
    }
    afx_msg void OnFrameCmd() { g_calls.push_back("frame"); }
    // Reached through the dialog bar, which passes its controls' notifications on to the frame.
    // g_nSelEndOk is never reset, so the one test that reads it expects exactly 1.
    afx_msg void OnSelEndOk() { g_nSelEndOk++; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_TEST_FRAME_CMD, OnFrameCmd)
    ON_CBN_SELENDOK(IDC_BAR_COMBO, OnSelEndOk)
END_MESSAGE_MAP()

class CTestApp : public CWinApp
{
public:
    CTestApp() = default;

protected:
    afx_msg void OnAppCmd() { g_calls.push_back("app"); }
    afx_msg void OnAccelOn() { g_calls.push_back("accel-on"); }
    afx_msg void OnAccelOff() { g_calls.push_back("accel-off"); }
    // The application ends the route; greying ID_TEST_ACCEL_OFF here makes its accelerator do
    // nothing, and the key test expects only accel-on.
    afx_msg void OnUpdateAccelOff(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
// ID_FILE_NEW goes straight to the base handler, which enables its menu item and toolbar button.
// ID_FILE_OPEN has no entry on any map, and the update test expects it greyed.
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_TEST_APP_CMD, OnAppCmd)
    ON_COMMAND(ID_TEST_ACCEL_ON, OnAccelOn)
    ON_COMMAND(ID_TEST_ACCEL_OFF, OnAccelOff)
    ON_UPDATE_COMMAND_UI(ID_TEST_ACCEL_OFF, OnUpdateAccelOff)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
END_MESSAGE_MAP()

CTestApp theApp;

// The application's own loop for what is waiting: PreTranslateMessage (the
// frame's accelerators), then dispatch. True when WM_QUIT came.
bool PumpApp()
{
    bool bQuit = false;
    MSG msg;
    // Draining continues after WM_QUIT, so messages queued behind it are still handled; the flag
    // only records that WM_QUIT was seen.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            bQuit = true;
            continue;
        }
        // PreTranslateMessage gets each message first, so accelerator keys become WM_COMMAND
        // there; only messages it does not take are translated and dispatched.
        if (!theApp.PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return bQuit;
}

// A file of the test in the temporary folder, named after the process.
std::string TempFile(const std::string& name, bool bCreate = true)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // The process id keeps test processes running side by side apart, e.g. docview1234_song.tst.
    // GetTempPathA's result already ends with a backslash, so the name is appended directly.
    std::string path = std::string(dir) + "docview" + std::to_string(GetCurrentProcessId()) + "_" + name;
    if (bCreate) {
        // CREATE_ALWAYS empties any leftover file of the same name; the handle is closed at once
        // because only the file's existence matters.
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        CloseHandle(h);
    }
    return path;
}

std::string Text(HWND hwnd)
{
    // Longer texts are cut to 511 characters, and a failed read leaves the empty starting buffer.
    char text[512] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// A drop of the files posted to the window, built in this process as the shell
// builds it: DROPFILES followed by the ANSI names, each ended by a zero, and a
// final zero.
void PostDrop(HWND hWnd, const std::vector<std::string>& files)
{
    std::string names;
    // Each name keeps its own zero because '\0' is appended as a character, and one more zero ends
    // the list, e.g. {"a","b"} gives a\0b\0\0.
    for (const std::string& file : files)
        names += file + '\0';
    names += '\0';
    // GMEM_ZEROINIT leaves fWide and the drop point zero, so the names are read as ANSI; pFiles is
    // the offset from the start of the block to the first name.
    HGLOBAL hDrop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
    DROPFILES* pDrop = (DROPFILES*)GlobalLock(hDrop);
    pDrop->pFiles = sizeof(DROPFILES);
    memcpy((char*)pDrop + sizeof(DROPFILES), names.data(), names.size());
    GlobalUnlock(hDrop);
    // Posted rather than sent, so the drop is handled only when a pump such as PumpApp runs.
    PostMessageA(hWnd, WM_DROPFILES, (WPARAM)hDrop, 0);
}

class DocView : public ::testing::Test
{
protected:
    // Every test starts from the plain CTestView template; derived fixtures can swap the view
    // class by calling UseTemplate themselves.
    void SetUp() override { UseTemplate(RUNTIME_CLASS(CTestView)); }
    // The application's one template, with views of the class.
    void UseTemplate(CRuntimeClass* pViewClass)
    {
        // Clears the log and resets the application's names, then deletes and removes every
        // template so exactly one remains. Built from IDR_TEST, the template's string supplies the
        // seven fields checked in TemplateStringHasSevenFields.
        g_calls.clear();
        theApp.InitNames();
        for (CDocTemplate* pTemplate : theApp.m_templateList)
            delete pTemplate;
        theApp.m_templateList.clear();
        theApp.AddDocTemplate(
            new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame), pViewClass));
    }
    void TearDown() override
    {
        // m_pMainWnd is already null when no frame was made or the test closed it, e.g. after
        // ID_APP_EXIT. The pump then handles what the destruction queued, including any WM_QUIT,
        // so that a later test's pump does not receive it.
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->DestroyWindow();
        PumpApp();
        for (const std::string& f : m_files)
            DeleteFileA(f.c_str());
    }

    CTestDoc* NewDocument()
    {
        // OnFileNew returns nothing, so the document is read back from the template afterwards;
        // NULL means the new failed.
        theApp.OnFileNew();
        return Document();
    }
    CTestDoc* Document()
    {
        // Only the template's first document is read, and an empty list gives NULL.
        const auto& docs = theApp.m_templateList.front()->GetDocuments();
        return docs.empty() ? NULL : static_cast<CTestDoc*>(docs.front());
    }
    CTestFrame* Frame() { return static_cast<CTestFrame*>(theApp.m_pMainWnd); }
    // Both casts rely on the template's classes; under FormFrame the active view is a CTestForm,
    // which is why that fixture uses Form() instead.
    CTestView* View() { return static_cast<CTestView*>(Frame()->GetActiveView()); }
    std::string File(const std::string& name)
    {
        m_files.push_back(TempFile(name));
        return m_files.back();
    }
    // The state of the menu item with the id after the popup holding it opened.
    UINT MenuState(UINT nID)
    {
        // Finds the first top-level popup holding the id, then sends WM_INITMENUPOPUP so the frame
        // runs the update handlers along the route before the state is read. The popup's index
        // goes in the low word and FALSE marks it as no system menu. (UINT)-1 means no popup holds
        // the id, and the update test treats that as a failure.
        HMENU hMenu = GetMenu(Frame()->m_hWnd);
        for (int i = 0; i < GetMenuItemCount(hMenu); i++) {
            HMENU hPopup = GetSubMenu(hMenu, i);
            if (GetMenuState(hPopup, nID, MF_BYCOMMAND) == (UINT)-1)
                continue;
            Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)hPopup, MAKELPARAM(i, FALSE));
            return GetMenuState(hPopup, nID, MF_BYCOMMAND);
        }
        return (UINT)-1;
    }

    // Only paths collected here are deleted in TearDown, so files named straight through TempFile
    // must be pushed in by hand.
    std::vector<std::string> m_files;
};

// ---------------------------------------------------------------------------
// Routing

TEST_F(DocView, CommandsRouteThroughViewDocumentFrameAndApplication)
{
    ASSERT_NE(NewDocument(), nullptr);
    HWND hFrame = Frame()->m_hWnd;
    const UINT ids[] = {ID_TEST_VIEW_CMD, ID_TEST_DOC_CMD, ID_TEST_FRAME_CMD, ID_TEST_APP_CMD, ID_TEST_BOTH_CMD};
    // Each id is sent to the frame, which offers it to the active view, then the document, then
    // the frame and then the application. Each handler appends its name, and the id that both the
    // view and the document map logs only view-both.
    for (UINT id : ids)
        SendMessageA(hFrame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"view", "doc", "frame", "app", "view-both"}));
}

TEST_F(DocView, UpdateHandlersSetTheMenuItemsAlongTheRoute)
{
    ASSERT_NE(NewDocument(), nullptr);
    // Ids with a handler anywhere on the route are expected enabled. ID_TEST_DISABLED_CMD is
    // greyed by its update handler, and the no-handler id and ID_FILE_OPEN are greyed because
    // nothing maps them.
    const struct {
        UINT id;
        bool enabled;
    } cases[] = {
        {ID_FILE_NEW, true},           {ID_TEST_VIEW_CMD, true},       {ID_TEST_DOC_CMD, true},
        {ID_TEST_FRAME_CMD, true},     {ID_TEST_APP_CMD, true},        {ID_TEST_DISABLED_CMD, false},
        {ID_TEST_NOHANDLER_CMD, false}, {ID_APP_EXIT, true},           {ID_FILE_OPEN, false},
    };
    for (const auto& c : cases) {
        UINT state = MenuState(c.id);
        ASSERT_NE(state, (UINT)-1) << c.id;
        EXPECT_EQ((state & MF_GRAYED) == 0, c.enabled) << c.id;
    }
}

TEST_F(DocView, DisabledCommandFromMenuOrAcceleratorIsNotRun)
{
    ASSERT_NE(NewDocument(), nullptr);
    HWND hFrame = Frame()->m_hWnd;
    // Whether the command comes from a menu or an accelerator, the update handler must be
    // consulted before anything runs.
    SendMessageA(hFrame, WM_COMMAND, MAKEWPARAM(ID_TEST_DISABLED_CMD, 0), 0); // menu
    SendMessageA(hFrame, WM_COMMAND, MAKEWPARAM(ID_TEST_DISABLED_CMD, 1), 0); // accelerator
    EXPECT_TRUE(g_calls.empty());

    // Keys through the frame's accelerators: Ctrl+E enabled, Ctrl+D disabled.
    BYTE keys[256] = {};
    // Ctrl is marked down in this thread's key state so the accelerator table sees Ctrl+D and
    // Ctrl+E. The keys are posted so they pass through PumpApp and PreTranslateMessage instead of
    // going straight to the window, and Ctrl is released afterwards so later tests are not
    // affected.
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageA(hFrame, WM_KEYDOWN, 'D', 1);
    PostMessageA(hFrame, WM_KEYDOWN, 'E', 1);
    PumpApp();
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"accel-on"}));
}

TEST_F(DocView, ExitCommandClosesTheMainFrameAndEndsTheApplication)
{
    ASSERT_NE(NewDocument(), nullptr);
    HWND hFrame = Frame()->m_hWnd;
    EXPECT_EQ(CTestDoc::s_nAlive, 1);
    // The test expects the exit to finish inside SendMessage: window gone, m_pMainWnd cleared and
    // document deleted, with WM_QUIT left in the queue for the pump.
    SendMessageA(hFrame, WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
    EXPECT_FALSE(IsWindow(hFrame));
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(CTestDoc::s_nAlive, 0);
    EXPECT_TRUE(PumpApp()); // WM_QUIT
}

// ---------------------------------------------------------------------------
// Template, document and frame

TEST_F(DocView, TemplateStringHasSevenFields)
{
    CDocTemplate* pTemplate = theApp.m_templateList.front();
    const char* expected[] = {"DocTest", "", "Doc", "Test Files (*.tst)", ".tst", "DocTest.Document", "Test Document"};
    // Field i of the template string is read through DocStringIndex i. GetDocString is expected to
    // return true only for a non-empty field, so index 1, whose expected text is empty, expects
    // false.
    for (int i = 0; i < 7; i++) {
        CString s;
        EXPECT_EQ(pTemplate->GetDocString(s, (CDocTemplate::DocStringIndex)i), expected[i][0] != 0) << i;
        EXPECT_STREQ(s, expected[i]) << i;
    }
}

TEST_F(DocView, OneDocumentIsReusedForEveryNewAndOpenAndEachGetsAnInitialUpdate)
{
    // One document and one frame serve the whole sequence. The open and the second New reuse them,
    // each adds an initial update and resets the title, and s_nAlive stays 1.
    CTestDoc* pDoc = NewDocument();
    ASSERT_NE(pDoc, nullptr);
    CFrameWnd* pFrame = Frame();
    EXPECT_EQ(View()->m_nInitialUpdates, 1);
    EXPECT_STREQ(pDoc->GetTitle(), "Untitled");
    EXPECT_EQ(Text(pFrame->m_hWnd), "Untitled - DocTest");
    EXPECT_TRUE(IsWindowVisible(pFrame->m_hWnd));

    std::string path = File("song.tst");
    EXPECT_EQ(theApp.OpenDocumentFile(path.c_str()), pDoc);
    EXPECT_EQ(Frame(), pFrame);
    EXPECT_EQ(pDoc->m_nOpen, 1);
    EXPECT_EQ(View()->m_nInitialUpdates, 2);
    EXPECT_STREQ(pDoc->GetPathName(), path.c_str());
    // The title is the part after the last backslash, e.g. ...\docview42_song.tst gives
    // docview42_song.tst, and the caption puts it before the application name.
    std::string name = path.substr(path.rfind('\\') + 1);
    EXPECT_STREQ(pDoc->GetTitle(), name.c_str());
    EXPECT_EQ(Text(pFrame->m_hWnd), name + " - DocTest");

    theApp.OnFileNew();
    EXPECT_EQ(Document(), pDoc);
    EXPECT_EQ(pDoc->m_nNew, 2);
    EXPECT_EQ(View()->m_nInitialUpdates, 3);
    EXPECT_STREQ(pDoc->GetPathName(), "");
    EXPECT_EQ(CTestDoc::s_nAlive, 1);
}

TEST_F(DocView, RelativePathIsMadeFullAndGoesToTheRecentList)
{
    // Loading the settings with 4 creates m_pRecentFileList, which the last check reads.
    theApp.LoadStdProfileSettings(4);
    std::string path = File("relative.tst");
    std::string dir = path.substr(0, path.rfind('\\'));
    std::string name = path.substr(path.rfind('\\') + 1);
    char old[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, old);
    // The directory changes only around the open and is restored before the next assertion can
    // return early, so a failure does not leave later tests running in the temp folder.
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    CDocument* pDoc = theApp.OpenDocumentFile(name.c_str());
    SetCurrentDirectoryA(old);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_STREQ(pDoc->GetPathName(), path.c_str());
    EXPECT_STREQ((*theApp.m_pRecentFileList)[0], path.c_str());
}

// Presses OK on the message box that this thread opens.
struct MessageBoxWatcher
{
    std::string text;
    std::thread thread;
    MessageBoxWatcher()
        : thread([this] {
              // Polls 500 times at 10 ms, about five seconds, and treats any window FindDialogOf
              // returns as the box. It then takes the first non-empty Static child as the message
              // text and posts IDOK to close the box; if no box appears, the text stays empty.
              for (int i = 0; i < 500; i++) {
                  HWND hBox = winharness::FindDialogOf();
                  if (hBox) {
                      HWND hStatic = FindWindowExA(hBox, NULL, "Static", NULL);
                      // Empty Static children of the box are skipped until one with text is found.
                      while (hStatic && Text(hStatic).empty())
                          hStatic = FindWindowExA(hBox, hStatic, "Static", NULL);
                      text = hStatic ? Text(hStatic) : "";
                      PostMessageA(hBox, WM_COMMAND, IDOK, 0);
                      return;
                  }
                  Sleep(10);
              }
          })
    {
    }
    ~MessageBoxWatcher()
    {
        // Covers tests that never joined the thread; destroying a joinable std::thread would end
        // the program.
        if (thread.joinable())
            thread.join();
    }
};

TEST_F(DocView, OpeningAMissingFileTellsTheUserAndKeepsTheDocument)
{
    CTestDoc* pDoc = NewDocument();
    ASSERT_NE(pDoc, nullptr);
    std::string missing = TempFile("missing.tst", false);
    MessageBoxWatcher watcher;
    // The open blocks in the message box until the watcher presses OK, then returns NULL. The
    // existing document keeps its empty path and its single initial update.
    EXPECT_EQ(theApp.OpenDocumentFile(missing.c_str()), nullptr);
    watcher.thread.join();
    EXPECT_NE(watcher.text.find("missing.tst"), std::string::npos) << watcher.text;
    EXPECT_EQ(Document(), pDoc);
    EXPECT_STREQ(pDoc->GetPathName(), "");
    EXPECT_EQ(View()->m_nInitialUpdates, 1);
}

TEST_F(DocView, FirstOpenOfAMissingFileMakesNoFrame)
{
    std::string missing = TempFile("missing.tst", false);
    MessageBoxWatcher watcher;
    // With no document yet, the failed first open must leave no main window; the pump lets any
    // queued destruction finish before s_nAlive is read.
    EXPECT_EQ(theApp.OpenDocumentFile(missing.c_str()), nullptr);
    watcher.thread.join();
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    PumpApp();
    EXPECT_EQ(CTestDoc::s_nAlive, 0);
}

TEST_F(DocView, UpdateAllViewsSkipsTheSender)
{
    CTestDoc* pDoc = NewDocument();
    ASSERT_NE(pDoc, nullptr);
    int n = View()->m_nUpdates;
    // A NULL sender updates every view, so the one view counts one more; naming the view itself as
    // sender skips it, and the count stays n + 1.
    pDoc->UpdateAllViews(NULL);
    EXPECT_EQ(View()->m_nUpdates, n + 1);
    pDoc->UpdateAllViews(View());
    EXPECT_EQ(View()->m_nUpdates, n + 1);
}

TEST_F(DocView, FrameClassCarriesTheLargeAndTheSmallIcon)
{
    ASSERT_NE(NewDocument(), nullptr);
    HWND hFrame = Frame()->m_hWnd;
    const struct {
        int index;
        int metric;
    } cases[] = {{GCLP_HICON, SM_CXICON}, {GCLP_HICONSM, SM_CXSMICON}};
    for (const auto& c : cases) {
        // Each class icon is checked by the width of its colour bitmap against the matching system
        // metric, large for GCLP_HICON and small for GCLP_HICONSM.
        HICON hIcon = (HICON)GetClassLongPtrA(hFrame, c.index);
        ASSERT_NE(hIcon, nullptr) << c.index;
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(hIcon, &info));
        BITMAP bm = {};
        GetObjectA(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, GetSystemMetrics(c.metric)) << c.index;
        // GetIconInfo hands out copies of both bitmaps, which the caller must delete.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    EXPECT_NE(GetMenu(hFrame), nullptr);
    EXPECT_NE(Frame()->GetDefaultAccelerator(), nullptr);
}

TEST_F(DocView, DroppedFilesOpenTheFirst)
{
    ASSERT_NE(NewDocument(), nullptr);
    std::string first = File("first.tst"), second = File("second.tst");
    // Both names arrive in one drop, but the test expects only the first file to be opened, and
    // opened once.
    PostDrop(Frame()->m_hWnd, {first, second});
    PumpApp();
    EXPECT_STREQ(Document()->GetPathName(), first.c_str());
    EXPECT_EQ(Document()->m_nOpen, 1);
}

// ---------------------------------------------------------------------------
// Shortcuts: every way in opens a shortcut's target

enum class Way { Open, CommandLine, Drop, Dde };

class Shortcuts : public DocView, public ::testing::WithParamInterface<Way>
{
protected:
    void SetUp() override
    {
        DocView::SetUp();
        // COM is initialised for the shortcut work of every test. The recent list is loaded before
        // the document so each way of opening can record the target, and TearDown releases COM
        // only after the frame is gone.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(NULL)));
        theApp.LoadStdProfileSettings(4);
        ASSERT_NE(NewDocument(), nullptr);
    }
    void TearDown() override
    {
        DocView::TearDown();
        CoUninitialize();
    }
    // Opens the path the way of the test.
    void OpenThe(const std::string& path)
    {
        switch (GetParam()) {
        case Way::Open:
            theApp.OpenDocumentFile(path.c_str());
            break;
        case Way::CommandLine: {
            // ParseCommandLine reads the process's __argc and __argv, so they are swapped for a
            // two-entry list with a trailing NULL and restored before ProcessShellCommand acts on
            // the parsed info.
            char* argv[] = {(char*)"program.exe", (char*)path.c_str(), NULL};
            int savedArgc = __argc;
            char** savedArgv = __argv;
            __argc = 2;
            __argv = argv;
            CCommandLineInfo info;
            theApp.ParseCommandLine(info);
            __argc = savedArgc;
            __argv = savedArgv;
            theApp.ProcessShellCommand(info);
            break;
        }
        case Way::Drop: {
            PostDrop(Frame()->m_hWnd, {path});
            PumpApp();
            break;
        }
        case Way::Dde: {
            // The command text is [open("path")]. OnDDECommand takes a writable char pointer, so
            // the string's own buffer is passed.
            std::string command = "[open(\"" + path + "\")]";
            theApp.OnDDECommand(&command[0]);
            break;
        }
        }
    }
};

TEST_P(Shortcuts, AShortcutOpensItsTargetWithItsTitleAndRecentEntry)
{
    std::string target = File("target song.tst");
    // The link is only named, so MakeShortcut writes it, and pushing it to m_files has TearDown
    // delete it. Every way must end with the target's path, title and recent entry, not the
    // link's, after exactly one open.
    std::string link = TempFile("shortcut to song.lnk", false);
    m_files.push_back(link);
    ASSERT_TRUE(midi_test::MakeShortcut(link, target));
    OpenThe(link);
    EXPECT_STREQ(Document()->GetPathName(), target.c_str());
    EXPECT_EQ(std::string(Document()->GetTitle()), target.substr(target.rfind('\\') + 1));
    EXPECT_STREQ((*theApp.m_pRecentFileList)[0], target.c_str());
    EXPECT_EQ(Document()->m_nOpen, 1);
}

TEST_P(Shortcuts, AFileThatIsNoShortcutIsOpenedAsGiven)
{
    // Named like a shortcut, but not one.
    std::string fake = File("not a shortcut.lnk");
    // A file with the .lnk suffix that is not a real shortcut must open under its own path.
    OpenThe(fake);
    EXPECT_STREQ(Document()->GetPathName(), fake.c_str());
    EXPECT_STREQ((*theApp.m_pRecentFileList)[0], fake.c_str());
}

std::string WayName(const ::testing::TestParamInfo<Way>& info)
{
    // Names follow the enum's order so the cast indexes the right one; any new Way needs a name
    // here too.
    const char* const names[] = {"Open", "CommandLine", "Drop", "Dde"};
    return names[(int)info.param];
}

INSTANTIATE_TEST_SUITE_P(Ways, Shortcuts, ::testing::Values(Way::Open, Way::CommandLine, Way::Drop, Way::Dde),
                         WayName);

// ---------------------------------------------------------------------------
// Control bars

struct BarFrame : DocView
{
    void SetUp() override
    {
        DocView::SetUp();
        // g_bBars is set before NewDocument so that CTestFrame::OnCreate builds the bars. The
        // frame is then sized to 640 by 480 and the pending messages are pumped, so the layout is
        // settled before anything is measured.
        g_bBars = true;
        ASSERT_NE(NewDocument(), nullptr);
        Frame()->SetWindowPos(NULL, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOMOVE);
        winharness::PumpPending();
    }
    void TearDown() override
    {
        g_bBars = false;
        DocView::TearDown();
    }
    CRect ClientRectOf(HWND hWnd)
    {
        // Maps both corners of the window's screen rectangle into the frame's client coordinates
        // at once.
        CRect rc;
        GetWindowRect(hWnd, &rc);
        MapWindowPoints(NULL, Frame()->m_hWnd, (LPPOINT)&rc, 2);
        return rc;
    }
    // The rebar on top, the status bar at the bottom and the view between cover
    // the client area exactly.
    void ExpectTiled(bool bStatusBar)
    {
        // Each rectangle must lie inside the client area, be non-empty and span its full width,
        // and no two may overlap. Given that, an equal total area proves there is no gap; e.g. a
        // 600-wide, 400-high client split into 50, 330 and 20 gives 240000. The order checks then
        // put the rebar at the top, the view right below it and the last rectangle on the bottom
        // edge.
        CRect rcClient;
        GetClientRect(Frame()->m_hWnd, &rcClient);
        std::vector<CRect> rects = {ClientRectOf(Frame()->m_wndReBar.m_hWnd), ClientRectOf(View()->m_hWnd)};
        if (bStatusBar)
            rects.push_back(ClientRectOf(Frame()->m_wndStatusBar.m_hWnd));
        long area = 0;
        for (size_t i = 0; i < rects.size(); i++) {
            CRect inter;
            EXPECT_TRUE(inter.IntersectRect(&rects[i], &rcClient) && inter == rects[i]) << i;
            EXPECT_GT(rects[i].Height(), 0) << i;
            EXPECT_EQ(rects[i].Width(), rcClient.Width()) << i;
            area += rects[i].Width() * rects[i].Height();
            for (size_t j = i + 1; j < rects.size(); j++)
                EXPECT_FALSE(inter.IntersectRect(&rects[i], &rects[j])) << i << " " << j;
        }
        EXPECT_EQ(area, rcClient.Width() * rcClient.Height());
        EXPECT_EQ(rects[0].top, 0);
        EXPECT_EQ(rects[1].top, rects[0].bottom);
        EXPECT_EQ(bStatusBar ? rects[2].bottom : rects[1].bottom, rcClient.bottom);
    }
};

TEST_F(BarFrame, BarsAndViewTileTheClientArea)
{
    ExpectTiled(true);
    // The rebar holds the toolbar and the dialog bar as its two bands.
    EXPECT_EQ(SendMessageA(Frame()->m_wndReBar.m_hWnd, RB_GETBANDCOUNT, 0, 0), 2);
    EXPECT_EQ(GetParent(Frame()->m_wndToolBar.m_hWnd), Frame()->m_wndReBar.m_hWnd);
    EXPECT_EQ(GetParent(Frame()->m_wndDlgBar.m_hWnd), Frame()->m_wndReBar.m_hWnd);
    // A resize must rerun the layout so the tiling still holds at the new size.
    Frame()->SetWindowPos(NULL, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOMOVE);
    ExpectTiled(true);
    winharness::SaveScreenshot(winharness::CaptureWindow(Frame()->m_hWnd), "docview_bars");
}

TEST_F(BarFrame, ToolBarComesFromTheToolbarResource)
{
    CToolBar& tb = Frame()->m_wndToolBar;
    // The resource gives four items with a separator, id 0, third.
    ASSERT_EQ(tb.GetCount(), 4);
    const UINT ids[] = {ID_FILE_NEW, ID_TEST_DISABLED_CMD, 0, ID_TEST_VIEW_CMD};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(tb.GetItemID(i), ids[i]) << i;
    EXPECT_EQ(LOWORD(tb.SendMessage(TB_GETBUTTONSIZE)), 16 + 7);
    EXPECT_EQ(tb.GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY),
              (DWORD)(CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY));
    // The buttons follow the commands' states at idle.
    theApp.OnIdle(0);
    EXPECT_TRUE(tb.SendMessage(TB_ISBUTTONENABLED, ID_FILE_NEW));
    EXPECT_FALSE(tb.SendMessage(TB_ISBUTTONENABLED, ID_TEST_DISABLED_CMD));
    EXPECT_TRUE(tb.SendMessage(TB_ISBUTTONENABLED, ID_TEST_VIEW_CMD));
    // A click is a command of the frame's route.
    SendMessageA(Frame()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_TEST_VIEW_CMD, BN_CLICKED), (LPARAM)tb.m_hWnd);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"view"}));
}

TEST_F(BarFrame, StatusBarIndicatorsFollowTheKeyStates)
{
    CStatusBar& sb = Frame()->m_wndStatusBar;
    ASSERT_EQ(sb.GetCount(), 4);
    EXPECT_EQ(SendMessageA(sb.m_hWnd, SB_GETPARTS, 0, 0), 4);
    const int vks[] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};
    const char* texts[] = {"CAP", "NUM", "SCRL"};
    // Runs twice. First the three lock keys are off and the panes are expected empty; then their
    // toggled bit (1) is set and CAP, NUM and SCRL are expected. OnIdle is what refreshes the
    // panes from the key state.
    for (int on = 0; on < 2; on++) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        for (int vk : vks)
            keys[vk] = on ? 1 : 0;
        SetKeyboardState(keys);
        theApp.OnIdle(0);
        for (int i = 0; i < 3; i++) {
            char text[64] = "";
            SendMessageA(sb.m_hWnd, SB_GETTEXTA, (WPARAM)(i + 1), (LPARAM)text);
            EXPECT_STREQ(text, on ? texts[i] : "") << i;
        }
    }
    // The indicator panes are as wide as their texts, at the right.
    CRect rcCap, rcScrl, rcClient;
    sb.GetItemRect(1, &rcCap);
    sb.GetItemRect(3, &rcScrl);
    sb.GetClientRect(&rcClient);
    // The first indicator must start past the middle and the last must end within 30 pixels of the
    // right edge, leaving the stretch on the left to the message pane.
    EXPECT_GT(rcCap.left, rcClient.Width() / 2);
    EXPECT_GE(rcScrl.right, rcClient.right - 30);
}

TEST_F(BarFrame, MessagePaneShowsTheCommandsPrompt)
{
    CStatusBar& sb = Frame()->m_wndStatusBar;
    HMENU hFile = GetSubMenu(GetMenu(Frame()->m_hWnd), 0);
    EXPECT_STREQ(sb.GetPaneText(0), "Idle here");
    // WM_MENUSELECT for the command shows its prompt in pane 0; flags 0xFFFF with a null menu, the
    // menu-closed form, brings back the idle text.
    Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_VIEW_CMD, MF_STRING), (LPARAM)hFile);
    EXPECT_STREQ(sb.GetPaneText(0), "Runs the view's command");
    Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_STREQ(sb.GetPaneText(0), "Idle here");
}

TEST_F(BarFrame, ViewTogglesShowAndHideTheBarsWithCheckMarks)
{
    HWND hFrame = Frame()->m_hWnd;
    // Each toggle is checked by both the menu's check mark and the bar's visibility; with the
    // status bar hidden, the view must reach the bottom.
    EXPECT_TRUE(MenuState(ID_VIEW_STATUS_BAR) & MF_CHECKED);
    SendMessageA(hFrame, WM_COMMAND, MAKEWPARAM(ID_VIEW_STATUS_BAR, 0), 0);
    EXPECT_FALSE(Frame()->m_wndStatusBar.IsVisible());
    EXPECT_FALSE(MenuState(ID_VIEW_STATUS_BAR) & MF_CHECKED);
    ExpectTiled(false);

    // The toolbar sits in a rebar band: the band goes with it and the rebar shrinks.
    int cyReBar = ClientRectOf(Frame()->m_wndReBar.m_hWnd).Height();
    EXPECT_TRUE(MenuState(ID_VIEW_TOOLBAR) & MF_CHECKED);
    SendMessageA(hFrame, WM_COMMAND, MAKEWPARAM(ID_VIEW_TOOLBAR, 0), 0);
    EXPECT_FALSE(Frame()->m_wndToolBar.IsVisible());
    EXPECT_FALSE(MenuState(ID_VIEW_TOOLBAR) & MF_CHECKED);
    // The rebar's size change is laid out through queued messages, so they are pumped before
    // measuring.
    winharness::PumpPending();
    EXPECT_LE(ClientRectOf(Frame()->m_wndReBar.m_hWnd).Height(), cyReBar);
    ExpectTiled(false);

    // FALSE as the delay shows the status bar at once; toggling the toolbar again must restore the
    // rebar's first height.
    Frame()->ShowControlBar(&Frame()->m_wndStatusBar, TRUE, FALSE);
    SendMessageA(hFrame, WM_COMMAND, MAKEWPARAM(ID_VIEW_TOOLBAR, 0), 0);
    winharness::PumpPending();
    EXPECT_TRUE(Frame()->m_wndStatusBar.IsVisible());
    EXPECT_TRUE(Frame()->m_wndToolBar.IsVisible());
    EXPECT_EQ(ClientRectOf(Frame()->m_wndReBar.m_hWnd).Height(), cyReBar);
    ExpectTiled(true);

    // A delayed change is laid out at idle.
    Frame()->ShowControlBar(&Frame()->m_wndStatusBar, FALSE, TRUE);
    // The tiling is checked only after OnIdle(0), which lays out the delayed change.
    theApp.OnIdle(0);
    ExpectTiled(false);
}

TEST_F(BarFrame, DialogBarNotificationsReachItsOwner)
{
    HWND hCombo = GetDlgItem(Frame()->m_wndDlgBar.m_hWnd, IDC_BAR_COMBO);
    ASSERT_NE(hCombo, nullptr);
    // Sent to the dialog bar rather than the frame; the counter rising shows the bar passed the
    // notification on to the frame's map.
    SendMessageA(Frame()->m_wndDlgBar.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BAR_COMBO, CBN_SELENDOK), (LPARAM)hCombo);
    EXPECT_EQ(g_nSelEndOk, 1u);
    // A button of the bar without a handler is greyed at idle; the list is not.
    theApp.OnIdle(0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Frame()->m_wndDlgBar.m_hWnd, IDC_BAR_BUTTON)));
    EXPECT_TRUE(IsWindowEnabled(hCombo));
}

TEST_F(BarFrame, ControlBarColoursItsControls)
{
    HDC hdc = GetDC(Frame()->m_wndDlgBar.m_hWnd);
    // The text colour is first set to an unusual value, so the check proves the bar's handler
    // replaced it with the button-text colour and returned the button-face brush.
    SetTextColor(hdc, RGB(1, 2, 3));
    HBRUSH hbr = (HBRUSH)SendMessageA(Frame()->m_wndDlgBar.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)hdc,
                                      (LPARAM)GetDlgItem(Frame()->m_wndDlgBar.m_hWnd, IDC_BAR_COMBO));
    EXPECT_EQ(hbr, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(GetTextColor(hdc), GetSysColor(COLOR_BTNTEXT));
    ReleaseDC(Frame()->m_wndDlgBar.m_hWnd, hdc);
}

TEST(FrameLayout, ABarDestroyedWhileAnotherIsMovedIsNotTouchedAndTheRestAreStillPlaced)
{
    // A plain frame gets three CFencedBar bars with ids 1 to 3. The first bar's move deletes the
    // second during RecalcLayout. The layout must then leave the dead bar alone, GetControlBar
    // must no longer find id 2, and the top bar must still be placed 20 high and the bottom bar 30
    // high.
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->CreateEx(0, NULL, "layout", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL));
    CFencedBar* pTop = new CFencedBar;
    CFencedBar* pGone = new CFencedBar;
    CFencedBar* pBottom = new CFencedBar;
    ASSERT_TRUE(pTop->Create(pFrame, CBRS_ALIGN_TOP, 20, 1));
    ASSERT_TRUE(pGone->Create(pFrame, CBRS_ALIGN_TOP, 25, 2));
    ASSERT_TRUE(pBottom->Create(pFrame, CBRS_ALIGN_BOTTOM, 30, 3));
    // The first bar's move destroys the second one, later in the frame's list.
    pTop->m_onMoved = [&] {
        delete pGone;
        // Cleared so that the check and the deletes at the end never touch the freed bar.
        pGone = NULL;
    };
    pFrame->RecalcLayout();
    EXPECT_FALSE(pGone);
    EXPECT_EQ(pFrame->GetControlBar(2), (CControlBar*)NULL);
    CRect rcClient, rcTop, rcBottom;
    pFrame->GetClientRect(&rcClient);
    pTop->GetWindowRect(&rcTop);
    pBottom->GetWindowRect(&rcBottom);
    pFrame->ScreenToClient(&rcTop);
    pFrame->ScreenToClient(&rcBottom);
    // The top bar runs from y 0 to 20 across the width, and the bottom bar takes the last 30
    // pixels, e.g. 150 to 180 in a client area 180 high.
    EXPECT_EQ(rcTop, CRect(0, 0, rcClient.right, 20));
    EXPECT_EQ(rcBottom, CRect(0, rcClient.bottom - 30, rcClient.right, rcClient.bottom));
    delete pTop;
    delete pBottom;
    pFrame->DestroyWindow();
}

// ---------------------------------------------------------------------------
// Forms

// A control of the form taken over by DDX_Control: its own map sees its messages.
class CCountingButton : public CWnd
{
public:
    // DDX_Control attaches this object to the form's button, so messages sent to that window go
    // through this map first. OnPing's 42 shows the map's result reaches SendMessage.
    int m_nPings = 0;

protected:
    afx_msg LRESULT OnPing(WPARAM, LPARAM)
    {
        m_nPings++;
        return 42;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingButton, CWnd)
    ON_MESSAGE(WM_USER + 7, OnPing)
END_MESSAGE_MAP()

class CTestForm : public CFormView
{
    DECLARE_DYNCREATE(CTestForm)
public:
    // The dialog template IDD_TEST_FORM supplies the controls that DoDataExchange takes over.
    CTestForm() : CFormView(IDD_TEST_FORM) {}
    CCountingButton m_button;
    CWnd m_edit;
    int m_nExchanges = 0, m_nUpdates = 0, m_nClicks = 0;
    using CFormView::ResizeParentToFit;

protected:
    // Runs on each initial update. DDX_Control attaches both members on the first run, and the
    // test expects a second run to keep the same handle rather than attach again.
    void DoDataExchange(CDataExchange* pDX) override
    {
        m_nExchanges++;
        DDX_Control(pDX, IDC_FORM_BUTTON, m_button);
        DDX_Control(pDX, IDC_FORM_EDIT, m_edit);
    }
    // Only counts updates and does not call the base.
    void OnUpdate(CView*, LPARAM, CObject*) override { m_nUpdates++; }
    // ON_COMMAND with the control's id catches the button's BN_CLICKED, which arrives as a
    // WM_COMMAND carrying that id.
    afx_msg void OnClicked() { m_nClicks++; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestForm, CFormView)
BEGIN_MESSAGE_MAP(CTestForm, CFormView)
    ON_COMMAND(IDC_FORM_BUTTON, OnClicked)
END_MESSAGE_MAP()

struct FormFrame : DocView
{
    void SetUp() override
    {
        // DocView::SetUp is not called; UseTemplate is called directly with the form class, so the
        // document's view is a CTestForm.
        UseTemplate(RUNTIME_CLASS(CTestForm));
        ASSERT_NE(NewDocument(), nullptr);
    }
    // The dynamic_cast gives NULL when the active view is no form, which the tests assert against.
    CTestForm* Form() { return dynamic_cast<CTestForm*>(Frame()->GetActiveView()); }
};

TEST_F(FormFrame, InitialUpdateExchangesThenUpdatesAndControlsReachTheirMaps)
{
    CTestForm* pForm = Form();
    ASSERT_NE(pForm, nullptr);
    // The form is the frame's first pane, so it gets AFX_IDW_PANE_FIRST as its id.
    EXPECT_EQ(pForm->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(pForm->m_nExchanges, 1);
    EXPECT_EQ(pForm->m_nUpdates, 1);
    HWND hButton = GetDlgItem(pForm->m_hWnd, IDC_FORM_BUTTON);
    ASSERT_EQ(pForm->m_button.m_hWnd, hButton);
    // A permanent map entry for the handle shows the button is attached to m_button, not wrapped
    // by a temporary object.
    EXPECT_EQ(CWnd::FromHandlePermanent(hButton), &pForm->m_button);
    EXPECT_EQ(SendMessageA(hButton, WM_USER + 7, 0, 0), 42);
    EXPECT_EQ(pForm->m_button.m_nPings, 1);
    // The control's own procedure still does the rest.
    EXPECT_EQ(Text(hButton), "Press");
    SetWindowTextA(hButton, "Pressed");
    EXPECT_EQ(Text(hButton), "Pressed");
    // BM_CLICK makes the button notify the form, which reaches OnClicked through the ON_COMMAND
    // entry.
    SendMessageA(hButton, BM_CLICK, 0, 0);
    EXPECT_EQ(pForm->m_nClicks, 1);
    // A second update exchanges again without taking the controls twice.
    theApp.OnFileNew();
    EXPECT_EQ(pForm->m_nExchanges, 2);
    EXPECT_EQ(pForm->m_button.m_hWnd, hButton);
}

TEST_F(FormFrame, ResizeParentToFitShrinksToTheTemplate)
{
    CTestForm* pForm = Form();
    ASSERT_NE(pForm, nullptr);
    // The view's client size is compared against this template size after each fit.
    CSize sizeTemplate = pForm->GetTemplateSize();
    ASSERT_GT(sizeTemplate.cx, 0);
    auto viewClient = [&] {
        CRect rc;
        pForm->GetClientRect(&rc);
        return rc.Size();
    };
    // Larger than the template: shrinks to it.
    Frame()->SetWindowPos(NULL, 0, 0, sizeTemplate.cx + 300, sizeTemplate.cy + 300, SWP_NOZORDER | SWP_NOMOVE);
    // TRUE only shrinks, so a frame 300 larger each way is fitted down to the template.
    pForm->ResizeParentToFit(TRUE);
    EXPECT_EQ(viewClient(), sizeTemplate);
    // Smaller: shrink-only keeps it; a full fit grows it.
    Frame()->SetWindowPos(NULL, 0, 0, sizeTemplate.cx / 2 + 50, sizeTemplate.cy / 2 + 50, SWP_NOZORDER | SWP_NOMOVE);
    CSize sizeSmall = viewClient();
    // Half the template plus 50 must still leave the view narrower than the template, otherwise
    // the shrink-only case would test nothing.
    ASSERT_LT(sizeSmall.cx, sizeTemplate.cx);
    pForm->ResizeParentToFit(TRUE);
    EXPECT_EQ(viewClient(), sizeSmall);
    // FALSE fits both ways and grows the view back to the template size.
    pForm->ResizeParentToFit(FALSE);
    EXPECT_EQ(viewClient(), sizeTemplate);
}

} // namespace
