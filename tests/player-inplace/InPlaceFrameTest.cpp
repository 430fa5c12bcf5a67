// The player's document active in place inside a container of the same
// process: the shared menu with our groups between the container's, Save and
// Save As greyed in the context menu, the frame's drop target refusing drops,
// and saves that never write over the opened file.
#include "CorvanePlayer.h"
#include "CorvanePlayerDoc.h"
#include "CorvanePlayerView.h"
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

// The in-place frame with its drop target in reach of the tests.
class TestInPlaceFrame : public CInPlaceFrame
{
    DECLARE_DYNCREATE(TestInPlaceFrame)
public:
    COleDropTarget& DropTarget() { return m_dropTarget; }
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
    HWND hPopup = FindWindowA("#32768", NULL);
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

} // namespace
