// The player's document active in place inside a container of the same
// process: the shared menu with our groups between the container's, the bars
// (made once, shown at every UI activation, commanding the in-place frame,
// updated at idle), Save and Save As greyed in the context menu, the frame's
// drop target refusing drops and revoked with the frame's window, the view
// object's last release, and saves that never write over the opened file.
#include "CorvanePlayer.h"
#include "CorvanePlayerDoc.h"
#include "CorvanePlayerView.h"
#include "FencedBar.h"
#include "IpFrame.h"
#include "Resource.h"
#include "TestContainer.h"
#include "WinHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

CCorvanePlayerApp theApp;

// The in-place frame with its bars and drop target in reach of the tests, and
// the commands that reach it.
class TestInPlaceFrame : public CInPlaceFrame
{
    DECLARE_DYNCREATE(TestInPlaceFrame)
public:
    COleDropTarget& DropTarget() { return m_dropTarget; }
    CToolBar& ToolBar() { return m_wndToolBar; }
    CReBar& ReBar() { return m_wndReBar; }
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CInPlaceFrame::OnCommand(wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(TestInPlaceFrame, CInPlaceFrame)

std::string Pid() { return std::to_string(GetCurrentProcessId()); }

class PlayerInPlaceFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        theApp.InitNames();
        m_strKey = "Corvane Tests\\PlayerInPlace " + Pid();
        theApp.SetRegistryKey(m_strKey.c_str());
        auto* pTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CCorvanePlayerDoc), RUNTIME_CLASS(CFrameWnd),
                                                 RUNTIME_CLASS(CCorvanePlayerView));
        pTemplate->SetServerInfo(IDR_SRVR_EMBEDDED, IDR_SRVR_INPLACE, RUNTIME_CLASS(TestInPlaceFrame));
        theApp.AddDocTemplate(pTemplate);
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        m_strFile = std::string(dir) + "inplace" + Pid() + ".mid";
        m_strCopy = std::string(dir) + "inplace copy" + Pid() + ".mid";
        std::ofstream(m_strFile, std::ios::binary) << std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
        m_pDoc = dynamic_cast<COleServerDoc*>(theApp.OpenDocumentFile(m_strFile.c_str()));
        ASSERT_NE(m_pDoc, nullptr);
        m_container.reset(new TestContainer);
        ASSERT_TRUE(m_pDoc->ActivateInPlace(m_container.get(), TRUE));
        m_pFrame = dynamic_cast<TestInPlaceFrame*>(m_pDoc->GetInPlaceFrame());
        ASSERT_NE(m_pFrame, nullptr);
    }

    void TearDown() override
    {
        if (m_pDoc)
            m_pDoc->DeactivateInPlace();
        m_container.reset();
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->DestroyWindow();
        winharness::PumpPending();
        DeleteFileA(m_strFile.c_str());
        DeleteFileA(m_strCopy.c_str());
        RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_strKey).c_str());
    }

    std::string m_strKey, m_strFile, m_strCopy;
    COleServerDoc* m_pDoc = NULL;
    TestInPlaceFrame* m_pFrame = NULL;
    std::unique_ptr<TestContainer> m_container;
};

TEST_F(PlayerInPlaceFrame, TheSharedMenuHoldsOurGroupsBetweenTheContainers)
{
    const TestContainer::Frame& f = *m_container->frameObject;
    EXPECT_TRUE(f.insertMenusOk);
    EXPECT_EQ((std::vector<std::string>{"&File", "&Edit", "&Container", "&View", "&Window", "&Help"}), f.menuBar);
    EXPECT_TRUE(f.descriptorSet);
    // Our popups are menu 4's: Edit holds Undo first, Help the About item.
    HMENU hEdit = GetSubMenu(f.sharedMenu, 1);
    EXPECT_EQ((UINT)ID_EDIT_UNDO, GetMenuItemID(hEdit, 0));
    EXPECT_EQ((UINT)ID_APP_ABOUT, GetMenuItemID(GetSubMenu(f.sharedMenu, 5), 0));
    // Leaving UI activation takes our groups out again.
    m_pDoc->DeactivateUI();
    EXPECT_EQ((HMENU)NULL, f.sharedMenu);
    EXPECT_EQ(1, m_container->uiDeactivations);
}

struct MenuCheck
{
    bool shown = false;
    UINT save = 0, saveAs = 0, open = 0;
};
MenuCheck g_menu;

void CALLBACK ReadPopup(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND hPopup = winharness::OpenPopupMenu();
    if (!hPopup)
        return;
    KillTimer(NULL, id);
    HMENU hMenu = (HMENU)SendMessageA(hPopup, MN_GETHMENU, 0, 0);
    g_menu.shown = true;
    g_menu.save = GetMenuState(hMenu, ID_FILE_SAVE, MF_BYCOMMAND);
    g_menu.saveAs = GetMenuState(hMenu, ID_FILE_SAVE_AS, MF_BYCOMMAND);
    g_menu.open = GetMenuState(hMenu, ID_FILE_OPEN, MF_BYCOMMAND);
    EndMenu();
}

TEST_F(PlayerInPlaceFrame, SaveAndSaveAsAreGreyedInTheContextMenu)
{
    g_menu = MenuCheck();
    RECT rc;
    GetClientRect(m_pFrame->m_hWnd, &rc);
    POINT pt = {rc.right / 2, rc.bottom / 2};
    ClientToScreen(m_pFrame->m_hWnd, &pt);
    UINT_PTR timer = SetTimer(NULL, 0, 50, ReadPopup);
    SendMessageA(m_pFrame->m_hWnd, WM_CONTEXTMENU, (WPARAM)m_pFrame->m_hWnd, MAKELPARAM(pt.x, pt.y));
    KillTimer(NULL, timer);
    ASSERT_TRUE(g_menu.shown);
    EXPECT_TRUE(g_menu.save & MF_GRAYED);
    EXPECT_TRUE(g_menu.saveAs & MF_GRAYED);
    EXPECT_FALSE(g_menu.open & MF_GRAYED);

    // From the keyboard (-1, -1), outside the frame: nothing is shown.
    g_menu = MenuCheck();
    timer = SetTimer(NULL, 0, 50, ReadPopup);
    SendMessageA(m_pFrame->m_hWnd, WM_CONTEXTMENU, (WPARAM)m_pFrame->m_hWnd, MAKELPARAM(-1, -1));
    winharness::PumpFor(200);
    KillTimer(NULL, timer);
    EXPECT_FALSE(g_menu.shown);
}

class FileData : public IDataObject
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = (riid == IID_IUnknown || riid == IID_IDataObject) ? this : NULL;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { ++reads; return DV_E_FORMATETC; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { ++reads; return DV_E_FORMATETC; }
    STDMETHODIMP QueryGetData(FORMATETC* f) override { return f->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    virtual ~FileData() = default;
    int reads = 0;
};

TEST_F(PlayerInPlaceFrame, TheFramesDropTargetRefusesAFileDrop)
{
    // Registered on the frame: a second registration is refused.
    EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, RegisterDragDrop(m_pFrame->m_hWnd, m_pFrame->DropTarget().GetInterface()));
    IDropTarget* target = m_pFrame->DropTarget().GetInterface();
    FileData data;
    POINTL pt = {100, 100};
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    EXPECT_EQ(S_OK, target->DragEnter(&data, MK_LBUTTON, pt, &effect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, effect);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, target->DragOver(MK_LBUTTON, pt, &effect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, effect);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, target->Drop(&data, 0, pt, &effect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, effect);
    EXPECT_EQ(0, data.reads);
    // The document stays as it was.
    EXPECT_EQ(AfxFullPath(m_strFile.c_str()), m_pDoc->GetPathName());
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FILETIME WriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA fad = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &fad);
    return fad.ftLastWriteTime;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

TEST_F(PlayerInPlaceFrame, SavesNeverWriteOverTheOpenedFile)
{
    const std::string before = Bytes(m_strFile);
    const FILETIME timeBefore = WriteTime(m_strFile);
    Sleep(20);
    // The opened file, under its own path and under another spelling of it.
    char shortPath[MAX_PATH] = "";
    GetShortPathNameA(m_strFile.c_str(), shortPath, MAX_PATH);
    for (const std::string& path : {m_strFile, std::string(shortPath)}) {
        EXPECT_FALSE(m_pDoc->OnSaveDocument(path.c_str())) << path;
        EXPECT_EQ(before, Bytes(m_strFile)) << path;
        const FILETIME timeAfter = WriteTime(m_strFile);
        EXPECT_EQ(0, CompareFileTime(&timeBefore, &timeAfter)) << path;
    }
    // A copy elsewhere is a compound file; the opened file stays as it was.
    EXPECT_TRUE(m_pDoc->OnSaveDocument(m_strCopy.c_str()));
    EXPECT_EQ(S_OK, StgIsStorageFile(Wide(m_strCopy).c_str()));
    EXPECT_EQ(before, Bytes(m_strFile));
    // Into a container's storage it works.
    ILockBytes* bytes = NULL;
    IStorage* stg = NULL;
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(NULL, TRUE, &bytes));
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg));
    EXPECT_TRUE(m_pDoc->SaveToStorage(stg));
    stg->Release();
    bytes->Release();
}

// The bars in the container's frame and what they show.
struct BarsSeen
{
    bool rebarVisible = false, toolbarVisible = false;
    HWND rebar = NULL, toolbar = NULL;
    int borderTop = -1;
};

BarsSeen SeeBars(TestInPlaceFrame* pFrame, TestContainer& container)
{
    BarsSeen seen;
    seen.toolbar = pFrame->ToolBar().m_hWnd;
    seen.rebar = pFrame->ReBar().m_hWnd;
    seen.rebarVisible = seen.rebar && GetParent(seen.rebar) == container.frame() && IsWindowVisible(seen.rebar);
    seen.toolbarVisible = seen.toolbar && IsWindowVisible(seen.toolbar);
    seen.borderTop = container.frameObject->border.top;
    return seen;
}

TEST_F(PlayerInPlaceFrame, UIActivationAgainShowsTheSameBarsAndKeepsTheObjectInPlace)
{
    const BarsSeen first = SeeBars(m_pFrame, *m_container);
    ASSERT_TRUE(first.rebarVisible);
    ASSERT_TRUE(first.toolbarVisible);
    RECT rcBar;
    GetWindowRect(first.rebar, &rcBar);
    EXPECT_EQ(rcBar.bottom - rcBar.top, first.borderTop);
    HWND hView = m_pDoc->GetViews().front()->m_hWnd;
    for (int round = 0; round < 3; ++round) {
        // The focus leaves the object: the bars hide, the frame and view stay.
        m_pDoc->DeactivateUI();
        EXPECT_FALSE(m_container->uiActive) << round;
        EXPECT_FALSE(IsWindowVisible(first.rebar)) << round;
        EXPECT_EQ(m_pFrame, m_pDoc->GetInPlaceFrame()) << round;
        // It comes back: the same bars are shown again.
        ASSERT_TRUE(m_pDoc->ActivateInPlace(m_container.get(), TRUE)) << round;
        EXPECT_TRUE(m_container->uiActive) << round;
        EXPECT_TRUE(m_container->inPlaceActive) << round;
        EXPECT_EQ(0, m_container->inPlaceDeactivations) << round;
        ASSERT_EQ(m_pFrame, m_pDoc->GetInPlaceFrame()) << round;
        const BarsSeen again = SeeBars(m_pFrame, *m_container);
        EXPECT_EQ(first.rebar, again.rebar) << round;
        EXPECT_EQ(first.toolbar, again.toolbar) << round;
        EXPECT_TRUE(again.rebarVisible) << round;
        EXPECT_TRUE(again.toolbarVisible) << round;
        EXPECT_EQ(first.borderTop, again.borderTop) << round;
        EXPECT_EQ(m_pFrame->m_hWnd, GetParent(hView)) << round;
        EXPECT_TRUE(IsWindowVisible(hView)) << round;
    }
}

TEST_F(PlayerInPlaceFrame, ADocObjectViewUIActivatedAgainKeepsItsFrameAndBars)
{
    IOleDocument* pDocument = NULL;
    ASSERT_EQ(S_OK, m_pDoc->GetUnknown()->QueryInterface(IID_IOleDocument, (void**)&pDocument));
    IOleDocumentView* pView = NULL;
    ASSERT_EQ(S_OK, pDocument->CreateView(m_container.get(), NULL, 0, &pView));
    const BarsSeen first = SeeBars(m_pFrame, *m_container);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(S_OK, pView->UIActivate(FALSE)) << round;
        EXPECT_FALSE(m_container->uiActive) << round;
        EXPECT_EQ(S_OK, pView->UIActivate(TRUE)) << round;
        EXPECT_TRUE(m_container->uiActive) << round;
        EXPECT_EQ(0, m_container->inPlaceDeactivations) << round;
        ASSERT_EQ(m_pFrame, m_pDoc->GetInPlaceFrame()) << round;
        const BarsSeen again = SeeBars(m_pFrame, *m_container);
        EXPECT_EQ(first.rebar, again.rebar) << round;
        EXPECT_TRUE(again.rebarVisible) << round;
        EXPECT_TRUE(again.toolbarVisible) << round;
    }
    EXPECT_EQ(S_OK, pView->CloseView(0));
    pView->Release();
    pDocument->Release();
}

// A click on the toolbar button at the index.
void ClickButton(CToolBar& toolBar, int index)
{
    RECT rc;
    toolBar.GetItemRect(index, &rc);
    LPARAM pt = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    SendMessageA(toolBar.m_hWnd, WM_MOUSEMOVE, 0, pt);
    SendMessageA(toolBar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    SendMessageA(toolBar.m_hWnd, WM_LBUTTONUP, 0, pt);
}

TEST_F(PlayerInPlaceFrame, ToolbarClicksCommandTheInPlaceFrameNotTheContainer)
{
    CToolBar& toolBar = m_pFrame->ToolBar();
    ASSERT_EQ(5, toolBar.GetCount());
    m_pFrame->commands.clear(); // the device list's notifications while it was filled
    // Cut, Copy, Paste (About would open its box).
    for (int i = 0; i < 3; ++i)
        ClickButton(toolBar, i);
    EXPECT_EQ((std::vector<UINT>{ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}), m_pFrame->commands);
    EXPECT_TRUE(m_container->frameCommands.empty());
}

TEST_F(PlayerInPlaceFrame, TheBarsAreTheFramesUpdatedAtIdleAndViewToolbarTogglesTheToolbar)
{
    CToolBar& toolBar = m_pFrame->ToolBar();
    EXPECT_EQ((CControlBar*)&toolBar, m_pFrame->GetControlBar(AFX_IDW_TOOLBAR));
    EXPECT_EQ((CControlBar*)&m_pFrame->ReBar(), m_pFrame->GetControlBar(AFX_IDW_REBAR));
    EXPECT_NE(nullptr, m_pFrame->GetControlBar(AFX_IDW_DIALOGBAR));
    // At idle the buttons follow their commands: Cut, Copy and Paste have no
    // handler in place, About has the application's.
    theApp.OnIdle(0);
    EXPECT_FALSE(SendMessageA(toolBar.m_hWnd, TB_ISBUTTONENABLED, ID_EDIT_CUT, 0));
    EXPECT_FALSE(SendMessageA(toolBar.m_hWnd, TB_ISBUTTONENABLED, ID_EDIT_COPY, 0));
    EXPECT_FALSE(SendMessageA(toolBar.m_hWnd, TB_ISBUTTONENABLED, ID_EDIT_PASTE, 0));
    EXPECT_TRUE(SendMessageA(toolBar.m_hWnd, TB_ISBUTTONENABLED, ID_APP_ABOUT, 0));

    // View > Toolbar hides the toolbar's band and shows it again.
    const int band = m_pFrame->ReBar().FindBand(toolBar.m_hWnd);
    ASSERT_GE(band, 0);
    auto bandHidden = [&] {
        REBARBANDINFOA rbbi = {};
        rbbi.cbSize = sizeof rbbi;
        rbbi.fMask = RBBIM_STYLE;
        SendMessageA(m_pFrame->ReBar().m_hWnd, RB_GETBANDINFOA, band, (LPARAM)&rbbi);
        return (rbbi.fStyle & RBBS_HIDDEN) != 0;
    };
    SendMessageA(m_pFrame->m_hWnd, WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_FALSE(IsWindowVisible(toolBar.m_hWnd));
    EXPECT_TRUE(bandHidden());
    SendMessageA(m_pFrame->m_hWnd, WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_TRUE(IsWindowVisible(toolBar.m_hWnd));
    EXPECT_FALSE(bandHidden());
    // The bars still take the room they are given at the top.
    RECT rcBar;
    GetWindowRect(m_pFrame->ReBar().m_hWnd, &rcBar);
    EXPECT_EQ(rcBar.bottom - rcBar.top, m_container->frameObject->border.top);
}

// A rectangle's (or border widths') left, top, right and bottom.
using Edges = std::vector<LONG>;
Edges EdgesOf(const RECT& rc) { return {rc.left, rc.top, rc.right, rc.bottom}; }

// A window's rectangle in the client coordinates of hWndParent.
Edges ClientRectIn(HWND hWnd, HWND hWndParent)
{
    RECT rc;
    GetWindowRect(hWnd, &rc);
    MapWindowPoints(NULL, hWndParent, (POINT*)&rc, 2);
    return EdgesOf(rc);
}

// Whether hWnd lies above hWndBelow among their parent's children.
bool Above(HWND hWnd, HWND hWndBelow)
{
    for (HWND h = GetWindow(hWnd, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h == hWndBelow)
            return true;
    return false;
}

TEST_F(PlayerInPlaceFrame, ContainerBarsStackAlongTheirEdgesAboveTheContainersWindowsAndHiddenOnesTakeNoRoom)
{
    // A second bar at the top, after the rebar, and one at the bottom, each a bar
    // of the in-place frame in the container's frame window.
    HWND hContainer = m_container->frame();
    CWnd* pContainer = CWnd::FromHandle(hContainer);
    CToolBar topBar;
    topBar.SetOwner(m_pFrame);
    ASSERT_TRUE(topBar.CreateEx(pContainer, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                                AFX_IDW_TOOLBAR + 1));
    ASSERT_TRUE(topBar.LoadToolBar(IDR_SRVR_INPLACE));
    CStatusBar bottomBar;
    bottomBar.SetOwner(m_pFrame);
    ASSERT_TRUE(bottomBar.Create(pContainer));
    HWND hReBar = m_pFrame->ReBar().m_hWnd;
    // Wherever they were in the z-order, the layout puts them above the site.
    for (HWND h : {hReBar, topBar.m_hWnd, bottomBar.m_hWnd})
        SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_pFrame->RecalcLayout();

    RECT rcClient;
    GetClientRect(hContainer, &rcClient);
    const Edges rcReBar = ClientRectIn(hReBar, hContainer);
    const Edges rcTop = ClientRectIn(topBar.m_hWnd, hContainer);
    const Edges rcBottom = ClientRectIn(bottomBar.m_hWnd, hContainer);
    const LONG cyReBar = rcReBar[3] - rcReBar[1];
    const LONG cyTop = rcTop[3] - rcTop[1];
    const LONG cyBottom = rcBottom[3] - rcBottom[1];
    ASSERT_GT(cyReBar, 0);
    ASSERT_GT(cyTop, 0);
    ASSERT_GT(cyBottom, 0);
    // In the order of their making, each across the whole width.
    EXPECT_EQ((Edges{0, 0, rcClient.right, cyReBar}), rcReBar);
    EXPECT_EQ((Edges{0, cyReBar, rcClient.right, cyReBar + cyTop}), rcTop);
    EXPECT_EQ((Edges{0, rcClient.bottom - cyBottom, rcClient.right, rcClient.bottom}), rcBottom);
    const BORDERWIDTHS& border = m_container->frameObject->border;
    EXPECT_EQ((Edges{0, cyReBar + cyTop, 0, cyBottom}), EdgesOf(border));
    for (HWND h : {hReBar, topBar.m_hWnd, bottomBar.m_hWnd})
        EXPECT_TRUE(Above(h, m_container->site()));

    // A bar hidden by the user takes no room; the bars after it move up.
    m_pFrame->ShowControlBar(&m_pFrame->ReBar(), FALSE, FALSE);
    EXPECT_EQ((Edges{0, cyTop, 0, cyBottom}), EdgesOf(border));
    EXPECT_EQ((Edges{0, 0, rcClient.right, cyTop}), ClientRectIn(topBar.m_hWnd, hContainer));
    m_pFrame->ShowControlBar(&topBar, FALSE, FALSE);
    m_pFrame->ShowControlBar(&bottomBar, FALSE, FALSE);
    EXPECT_EQ((Edges{0, 0, 0, 0}), EdgesOf(border));
    m_pFrame->ShowControlBar(&m_pFrame->ReBar(), TRUE, FALSE);
    EXPECT_EQ((Edges{0, cyReBar, 0, 0}), EdgesOf(border));
    EXPECT_EQ(rcReBar, ClientRectIn(hReBar, hContainer));

    topBar.DestroyWindow();
    bottomBar.DestroyWindow();
}

// Two fenced bars of the in-place frame in the container's frame, after the
// rebar: the first one's next show or hide deletes the second, which the frame
// then must not touch.
struct ContainerFencedBars
{
    ContainerFencedBars(CFrameWnd* pOwner, HWND hContainer)
    {
        CWnd* pContainer = CWnd::FromHandle(hContainer);
        for (CFencedBar** ppBar : {&pFirst, &pGone}) {
            *ppBar = new CFencedBar;
            (*ppBar)->SetOwner(pOwner);
        }
        made = pFirst->Create(pContainer, CBRS_ALIGN_TOP, 12, AFX_IDW_TOOLBAR + 10) &&
               pGone->Create(pContainer, CBRS_ALIGN_TOP, 14, AFX_IDW_TOOLBAR + 11);
    }
    ~ContainerFencedBars()
    {
        delete pFirst;
        delete pGone;
    }
    // At the first bar's next change, the second goes (its window too).
    void GoneWithFirstsNextChange()
    {
        pFirst->m_onMoved = [this] {
            firstVisibleThen = pFirst->IsVisible() != FALSE;
            delete pGone;
            pGone = NULL;
        };
    }
    CFencedBar* pFirst = NULL;
    CFencedBar* pGone = NULL;
    bool made = false, firstVisibleThen = false;
};

TEST_F(PlayerInPlaceFrame, ABarDeletedWhileTheBarsAreHiddenIsNotTouchedAndTheOthersStillHide)
{
    ContainerFencedBars bars(m_pFrame, m_container->frame());
    ASSERT_TRUE(bars.made);
    m_pFrame->RecalcLayout();
    ASSERT_TRUE(bars.pFirst->IsVisible());
    bars.GoneWithFirstsNextChange();
    m_pDoc->DeactivateUI();
    EXPECT_EQ(bars.pGone, (CFencedBar*)NULL);
    EXPECT_FALSE(bars.firstVisibleThen); // it went while the first one was hidden
    EXPECT_FALSE(m_pFrame->HasControlBar(bars.pGone));
    EXPECT_FALSE(bars.pFirst->IsVisible());
    EXPECT_FALSE(IsWindowVisible(m_pFrame->ReBar().m_hWnd));
    // The next activation shows those that are left.
    ASSERT_TRUE(m_pDoc->ActivateInPlace(m_container.get(), TRUE));
    EXPECT_TRUE(bars.pFirst->IsVisible());
    EXPECT_TRUE(IsWindowVisible(m_pFrame->ReBar().m_hWnd));
}

TEST_F(PlayerInPlaceFrame, ABarDeletedWhileTheBarsAreShownAgainIsNotTouchedAndTheOthersStillShow)
{
    ContainerFencedBars bars(m_pFrame, m_container->frame());
    ASSERT_TRUE(bars.made);
    m_pFrame->RecalcLayout();
    m_pDoc->DeactivateUI();
    ASSERT_FALSE(bars.pFirst->IsVisible());
    ASSERT_FALSE(bars.pGone->IsVisible());
    bars.GoneWithFirstsNextChange();
    ASSERT_TRUE(m_pDoc->ActivateInPlace(m_container.get(), TRUE));
    EXPECT_EQ(bars.pGone, (CFencedBar*)NULL);
    EXPECT_FALSE(m_pFrame->HasControlBar(bars.pGone));
    EXPECT_TRUE(bars.pFirst->IsVisible());
    EXPECT_TRUE(IsWindowVisible(m_pFrame->ReBar().m_hWnd));
    // The bars left stack in the container's frame, the rebar above the first.
    RECT rcReBar, rcFirst;
    GetWindowRect(m_pFrame->ReBar().m_hWnd, &rcReBar);
    GetWindowRect(bars.pFirst->m_hWnd, &rcFirst);
    EXPECT_EQ(rcReBar.bottom, rcFirst.top);
    EXPECT_EQ(12, rcFirst.bottom - rcFirst.top);
    EXPECT_EQ(m_container->frameObject->border.top, (rcReBar.bottom - rcReBar.top) + 12);
}

// The drop target after the frame window has handled its WM_NCDESTROY, while
// the window still exists.
struct NcDestroyProbe
{
    HWND hWnd = NULL;
    bool seen = false;
    HRESULT hrRegister = E_FAIL;
    IDropTarget* target = NULL;
};
NcDestroyProbe g_ncDestroy;

LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* p = (const CWPRETSTRUCT*)lParam;
    if (code == HC_ACTION && p->message == WM_NCDESTROY && p->hwnd == g_ncDestroy.hWnd) {
        g_ncDestroy.seen = true;
        // Free for a registration again only when ours was revoked.
        g_ncDestroy.hrRegister = RegisterDragDrop(p->hwnd, g_ncDestroy.target);
        if (g_ncDestroy.hrRegister == S_OK)
            RevokeDragDrop(p->hwnd);
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// A window whose object outlives it, with a drop target.
class DropWnd : public CWnd
{
public:
    COleDropTarget dropTarget;
};

TEST(DropTarget, IsRevokedWhenItsWindowGoesNotWhenItsObjectDoes)
{
    ASSERT_TRUE(AfxOleInit());
    DropWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "drop", WS_POPUP, 0, 0, 50, 50, NULL, NULL));
    ASSERT_TRUE(wnd.dropTarget.Register(&wnd));
    g_ncDestroy = NcDestroyProbe();
    g_ncDestroy.hWnd = wnd.m_hWnd;
    COleDropTarget other;
    g_ncDestroy.target = other.GetInterface();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, AfterMessage, NULL, GetCurrentThreadId());
    ASSERT_NE(hook, (HHOOK)NULL);
    EXPECT_TRUE(wnd.DestroyWindow());
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(g_ncDestroy.seen);
    EXPECT_EQ(S_OK, g_ncDestroy.hrRegister);
    // Free for another window.
    DropWnd second;
    ASSERT_TRUE(second.CreateEx(0, NULL, "drop", WS_POPUP, 0, 0, 50, 50, NULL, NULL));
    EXPECT_TRUE(wnd.dropTarget.Register(&second));
    wnd.dropTarget.Revoke();
}

TEST_F(PlayerInPlaceFrame, TheDropTargetIsRevokedWhileTheFramesWindowStillExists)
{
    g_ncDestroy = NcDestroyProbe();
    g_ncDestroy.hWnd = m_pFrame->m_hWnd;
    COleDropTarget other;
    g_ncDestroy.target = other.GetInterface();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, AfterMessage, NULL, GetCurrentThreadId());
    ASSERT_NE(hook, (HHOOK)NULL);
    m_pDoc->DeactivateInPlace();
    UnhookWindowsHookEx(hook);
    m_pFrame = NULL;
    EXPECT_TRUE(g_ncDestroy.seen);
    EXPECT_EQ(S_OK, g_ncDestroy.hrRegister);
}

// An in-place site that notes the thread of its latest release.
class ThreadSite : public IOleInPlaceSite
{
public:
    explicit ThreadSite(TestContainer* container) : m_container(container) {}
    virtual ~ThreadSite() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return m_container->QueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&refs); }
    STDMETHODIMP_(ULONG) Release() override
    {
        lastReleaseThread = GetCurrentThreadId();
        return (ULONG)InterlockedDecrement(&refs);
    }
    STDMETHODIMP GetWindow(HWND* phwnd) override { return m_container->GetWindow(phwnd); }
    STDMETHODIMP ContextSensitiveHelp(BOOL b) override { return m_container->ContextSensitiveHelp(b); }
    STDMETHODIMP CanInPlaceActivate() override { return m_container->CanInPlaceActivate(); }
    STDMETHODIMP OnInPlaceActivate() override { return m_container->OnInPlaceActivate(); }
    STDMETHODIMP OnUIActivate() override { return m_container->OnUIActivate(); }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** f, IOleInPlaceUIWindow** d, LPRECT p, LPRECT c,
                                  LPOLEINPLACEFRAMEINFO i) override
    {
        return m_container->GetWindowContext(f, d, p, c, i);
    }
    STDMETHODIMP Scroll(SIZE s) override { return m_container->Scroll(s); }
    STDMETHODIMP OnUIDeactivate(BOOL b) override { return m_container->OnUIDeactivate(b); }
    STDMETHODIMP OnInPlaceDeactivate() override { return m_container->OnInPlaceDeactivate(); }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

    LONG refs = 1; // the test's
    DWORD lastReleaseThread = 0;

private:
    TestContainer* m_container;
};

TEST_F(PlayerInPlaceFrame, TheViewObjectCountsAcrossThreadsAndGoesOnTheDocumentsThread)
{
    IOleDocument* pDocument = NULL;
    ASSERT_EQ(S_OK, m_pDoc->GetUnknown()->QueryInterface(IID_IOleDocument, (void**)&pDocument));
    ThreadSite site(m_container.get());
    IOleDocumentView* pView = NULL;
    ASSERT_EQ(S_OK, pDocument->CreateView(&site, NULL, 0, &pView));
    pDocument->Release();
    EXPECT_EQ(2, site.refs);

    // Holds taken and dropped on several threads at once add up.
    struct Hammer
    {
        static DWORD WINAPI Run(void* p)
        {
            IOleDocumentView* v = (IOleDocumentView*)p;
            for (int i = 0; i < 200000; ++i) {
                v->AddRef();
                v->Release();
            }
            return 0;
        }
    };
    HANDLE threads[4];
    for (HANDLE& h : threads)
        h = CreateThread(NULL, 0, Hammer::Run, pView, 0, NULL);
    WaitForMultipleObjects(4, threads, TRUE, INFINITE);
    for (HANDLE h : threads)
        CloseHandle(h);
    pView->AddRef();
    EXPECT_EQ(2u, pView->Release()); // the document's hold and ours

    // The document goes; the last hold is dropped on another thread, and the
    // view goes, releasing its site, on the document's thread.
    m_pDoc->OnCloseDocument();
    m_pDoc = NULL;
    m_pFrame = NULL;
    struct LastRelease
    {
        static DWORD WINAPI Run(void* p)
        {
            ((IOleDocumentView*)p)->Release();
            return 0;
        }
    };
    HANDLE last = CreateThread(NULL, 0, LastRelease::Run, pView, 0, NULL);
    WaitForSingleObject(last, INFINITE);
    CloseHandle(last);
    EXPECT_TRUE(winharness::PumpUntil([&] { return site.refs == 1; }, 5000));
    EXPECT_EQ(GetCurrentThreadId(), site.lastReleaseThread);
}

} // namespace
