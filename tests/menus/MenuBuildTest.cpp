// The main frame's menus made owner-drawn: which record every item draws from
// after an opening, how the records are shared and when none is made.
#include "MenusTestSupport.h"

#include "Resource.h"

#include <set>

using namespace menutest;

namespace {

// Every item of hMenu and of its popups, with the matching item of the plain
// menu it was loaded as (same positions).
void ForEachItem(HMENU hMenu, HMENU hPlain, int nDepth,
                 const std::function<void(HMENU, HMENU, int, int)>& visit)
{
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        visit(hMenu, hPlain, i, nDepth);
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
            ForEachItem(hSub, ::GetSubMenu(hPlain, i), nDepth + 1, visit);
    }
}

std::string PlainText(HMENU hMenu, int nPos)
{
    char text[256] = "";
    ::GetMenuStringA(hMenu, nPos, text, sizeof text, MF_BYPOSITION);
    return text;
}

class MenuBuild : public MenuFrame
{
};

TEST_F(MenuBuild, EveryItemOfTheFrameMenuDrawsFromTheRecordOfItsText)
{
    CHILD_ONLY();
    InitMenu(FrameMenu());
    HMENU hPlain = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_TRUE(hPlain);
    int nSeparators = 0;
    ForEachItem(FrameMenu(), hPlain, 0, [&](HMENU hMenu, HMENU hPlainMenu, int nPos, int nDepth) {
        const Item item = ItemAt(hMenu, nPos);
        const Item plain = ItemAt(hPlainMenu, nPos);
        SCOPED_TRACE(PlainText(hPlainMenu, nPos) + " at depth " + std::to_string(nDepth));
        if (plain.id >= ID_RECENT_FILE_1 && plain.id <= ID_RECENT_FILE_16)
            return; // the recent entries are all empty: plain items (checked below)
        EXPECT_TRUE(item.type & MFT_OWNERDRAW);
        ASSERT_LT(item.data, (ULONG_PTR)MenuInformationCount);
        const CMenuInformation& record = MenuInformationTable[item.data];
        if (plain.type & MFT_SEPARATOR) {
            ++nSeparators;
            EXPECT_EQ(item.id, 0u);
            EXPECT_EQ((int)item.data, MenuSeparatorIndex);
            EXPECT_TRUE(record.m_bSeparator);
            return;
        }
        EXPECT_EQ(record.m_nItemData, (int)item.data);
        EXPECT_EQ(record.m_nDepth, nDepth);
        if (plain.subMenu) {
            // Still a popup, with its own items.
            EXPECT_EQ(item.subMenu, ::GetSubMenu(hMenu, nPos));
            ASSERT_TRUE(item.subMenu);
            EXPECT_EQ(::GetMenuItemCount(item.subMenu), ::GetMenuItemCount(plain.subMenu));
            EXPECT_TRUE(record.IsPopup());
        } else {
            EXPECT_EQ(item.id, plain.id);
            EXPECT_FALSE(record.IsPopup());
        }
        EXPECT_EQ(std::string(record.m_strText), PlainText(hPlainMenu, nPos));
    });
    ::DestroyMenu(hPlain);
    EXPECT_EQ(nSeparators, 7);
    // The first popup of the menu bar is record 0; one record serves every separator.
    EXPECT_EQ(std::string(MenuInformationTable[0].m_strText), "&File");
    EXPECT_TRUE(MenuInformationTable[0].IsPopup());
    int nSeparatorRecords = 0;
    for (int i = 0; i < MenuInformationCount; ++i)
        nSeparatorRecords += MenuInformationTable[i].m_bSeparator ? 1 : 0;
    EXPECT_EQ(nSeparatorRecords, 1);
}

TEST_F(MenuBuild, EmptyRecentEntriesStayPlainItems)
{
    CHILD_ONLY();
    InitMenu(FrameMenu());
    HMENU hRecent = ::GetSubMenu(FileMenu(), 11);
    ASSERT_TRUE(hRecent);
    ASSERT_EQ(::GetMenuItemCount(hRecent), 16);
    for (int i = 0; i < 16; ++i) {
        const Item item = ItemAt(hRecent, i);
        EXPECT_FALSE(item.type & MFT_OWNERDRAW) << i;
        EXPECT_EQ(item.id, (UINT)(ID_RECENT_FILE_1 + i));
        EXPECT_EQ(PlainText(hRecent, i), "") << i;
    }
}

TEST_F(MenuBuild, RecentItemsShowTheListOfEachOpening)
{
    CHILD_ONLY();
    theApp.m_recentFiles[2] = "C:\\Music\\three.mid";
    InitMenu(FrameMenu());
    HMENU hRecent = ::GetSubMenu(FileMenu(), 11);
    CMenuInformation* pThree = RecordOf(hRecent, 2);
    ASSERT_TRUE(pThree);
    EXPECT_EQ(std::string(pThree->m_strText), "C:\\Music\\three.mid");
    EXPECT_EQ(pThree->m_nCommandId, (UINT)ID_RECENT_FILE_1 + 2);
    ASSERT_TRUE(pThree->m_pItemBitmap);
    EXPECT_EQ(pThree->m_pItemBitmap->GetSize(), CSize(13, 17));
    EXPECT_EQ(pThree->m_nDepth, 2);

    // The path moves to the top and another takes its place.
    theApp.m_recentFiles[0] = "C:\\Music\\three.mid";
    theApp.m_recentFiles[2] = "C:\\Music\\other.mid";
    const int nCount = MenuInformationCount;
    InitMenu(FrameMenu());
    EXPECT_EQ(RecordOf(hRecent, 0), pThree);
    CMenuInformation* pOther = RecordOf(hRecent, 2);
    ASSERT_TRUE(pOther);
    EXPECT_NE(pOther, pThree);
    EXPECT_EQ(std::string(pOther->m_strText), "C:\\Music\\other.mid");
    EXPECT_EQ(MenuInformationCount, nCount + 1);
    EXPECT_EQ(ItemAt(hRecent, 0).id, (UINT)ID_RECENT_FILE_1);

    // An entry emptied again: a plain item with an empty text.
    theApp.m_recentFiles[2].Empty();
    InitMenu(FrameMenu());
    EXPECT_FALSE(ItemAt(hRecent, 2).type & MFT_OWNERDRAW);
    EXPECT_EQ(PlainText(hRecent, 2), "");
}

TEST_F(MenuBuild, RecordsKeepTheirMenuOnceTheTemporaryWrappersAreGone)
{
    CHILD_ONLY();
    theApp.m_recentFiles[0] = "C:\\Music\\kept.mid";
    InitMenu(FrameMenu());
    HMENU hRecent = ::GetSubMenu(FileMenu(), 11);
    // The idle time frees the temporary menu objects of the build; new ones
    // for other menus may take their memory.
    AfxDeleteTempMaps();
    HMENU hOther = ::CreatePopupMenu();
    for (int i = 0; i < 16; ++i)
        CMenu::FromHandle(hOther);
    EXPECT_EQ(MenuInformationTable[0].m_hMenu, FrameMenu());
    ASSERT_TRUE(RecordOf(FileMenu(), 0));
    EXPECT_EQ(RecordOf(FileMenu(), 0)->m_hMenu, FileMenu());
    ASSERT_TRUE(RecordOf(hRecent, 0));
    EXPECT_EQ(RecordOf(hRecent, 0)->m_hMenu, hRecent);
    EXPECT_EQ(MenuInformationTable[MenuSeparatorIndex].m_hMenu, FileMenu());
    AfxDeleteTempMaps();
    ::DestroyMenu(hOther);
}

TEST_F(MenuBuild, TheContextMenuReusesTheFileRecords)
{
    CHILD_ONLY();
    InitMenu(FrameMenu());
    const int nCount = MenuInformationCount;
    HMENU hContext = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_POPUP_MENU));
    ASSERT_TRUE(hContext);
    HMENU hPopup = ::GetSubMenu(hContext, 0);
    InitMenu(hPopup);
    EXPECT_EQ(MenuInformationCount, nCount);
    ASSERT_EQ(::GetMenuItemCount(hPopup), ::GetMenuItemCount(FileMenu()));
    for (int i = 0; i < ::GetMenuItemCount(hPopup); ++i) {
        EXPECT_TRUE(ItemAt(hPopup, i).type & MFT_OWNERDRAW) << i;
        EXPECT_EQ(ItemAt(hPopup, i).data, ItemAt(FileMenu(), i).data) << i;
    }
    ASSERT_TRUE(::GetSubMenu(hPopup, 11));
    EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(hPopup, 11)), 16);
    ::DestroyMenu(hContext);
}

TEST_F(MenuBuild, RecordsAreSharedBySameTextAndSamePopupTest)
{
    CHILD_ONLY();
    InitMenu(FrameMenu());
    // "About" (File) and "&About CorvanePlayer..." (Help): two records, one icon each.
    CMenuInformation* pAbout = RecordOf(FileMenu(), 16);
    CMenuInformation* pHelpAbout = RecordOf(::GetSubMenu(FrameMenu(), 3), 0);
    ASSERT_TRUE(pAbout && pHelpAbout);
    EXPECT_NE(pAbout, pHelpAbout);
    EXPECT_EQ(std::string(pAbout->m_strText), "About");
    EXPECT_EQ(std::string(pHelpAbout->m_strText), "&About CorvanePlayer...");
    ASSERT_TRUE(pAbout->m_pItemBitmap && pHelpAbout->m_pItemBitmap);
    EXPECT_EQ(pHelpAbout->m_pItemBitmap->GetSize(), CSize(16, 16));

    // A tracked menu of the test's own.
    CMenu menu, same, empty;
    ASSERT_TRUE(menu.CreatePopupMenu() && same.CreatePopupMenu() && empty.CreatePopupMenu());
    same.AppendMenu(MF_STRING, 40001, "Inside");
    empty.AppendMenu(MF_STRING, 40002, "Inside the nameless");
    menu.AppendMenu(MF_STRING, 40003, "&New\tCtrl+N");         // the text of File's New
    menu.AppendMenu(MF_POPUP, (UINT_PTR)same.Detach(), "Same"); // a popup and a command
    menu.AppendMenu(MF_STRING, 40004, "Same");                  // with one text
    menu.AppendMenu(MF_POPUP, (UINT_PTR)empty.m_hMenu, "");     // a popup without a text
    menu.AppendMenu(MF_SEPARATOR);
    const HMENU hEmpty = empty.Detach();
    const int nCount = MenuInformationCount;
    InitMenu(menu);

    CMenuInformation* pNew = RecordOf(menu, 0);
    EXPECT_EQ(pNew, RecordOf(FileMenu(), 0));
    ASSERT_TRUE(pNew);
    EXPECT_EQ(pNew->m_nCommandId, (UINT)ID_FILE_NEW); // the record keeps what it was made with
    EXPECT_EQ(ItemAt(menu, 0).id, 40003u);            // the item keeps its own command
    CMenuInformation* pSamePopup = RecordOf(menu, 1);
    CMenuInformation* pSameCommand = RecordOf(menu, 2);
    ASSERT_TRUE(pSamePopup && pSameCommand);
    EXPECT_NE(pSamePopup, pSameCommand);
    EXPECT_TRUE(pSamePopup->IsPopup());
    EXPECT_FALSE(pSameCommand->IsPopup());
    EXPECT_EQ(pSamePopup->m_nDepth, 1);
    // No record for the nameless popup, which stays as it was, with its items built.
    EXPECT_FALSE(ItemAt(menu, 3).type & MFT_OWNERDRAW);
    EXPECT_EQ(::GetSubMenu(menu, 3), hEmpty);
    CMenuInformation* pInside = RecordOf(hEmpty, 0);
    ASSERT_TRUE(pInside);
    EXPECT_EQ(pInside->m_nDepth, 2);
    EXPECT_EQ((int)ItemAt(menu, 4).data, MenuSeparatorIndex);
    // Same popup (1), its item (1), same command (1), the nameless popup's item (1).
    EXPECT_EQ(MenuInformationCount, nCount + 4);
}

TEST_F(MenuBuild, TheSystemMenuIsBuiltWithItsCommandsEnabled)
{
    CHILD_ONLY();
    HMENU hSystem = ::GetSystemMenu(m_pFrame->m_hWnd, FALSE);
    ASSERT_TRUE(hSystem);
    ::EnableMenuItem(hSystem, SC_MOVE, MF_BYCOMMAND | MF_GRAYED);
    InitMenu(hSystem);
    int nCommands = 0;
    for (int i = 0; i < ::GetMenuItemCount(hSystem); ++i) {
        const Item item = ItemAt(hSystem, i);
        EXPECT_TRUE(item.type & MFT_OWNERDRAW) << i;
        if (item.id == 0) {
            EXPECT_EQ((int)item.data, MenuSeparatorIndex) << i;
            continue;
        }
        ++nCommands;
        EXPECT_EQ(::GetMenuState(hSystem, i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), 0u) << i;
        CMenuInformation* pRecord = RecordOf(hSystem, i);
        ASSERT_TRUE(pRecord);
        EXPECT_EQ(pRecord->m_nDepth, 1);
        if (item.id == SC_CLOSE || item.id == SC_MOVE) {
            ASSERT_TRUE(pRecord->m_pItemBitmap);
            EXPECT_EQ(pRecord->m_pItemBitmap->GetSize(), CSize(20, 20));
        }
    }
    EXPECT_GE(nCommands, 6);
}

TEST_F(MenuBuild, AFullTableLeavesNewTextsPlain)
{
    CHILD_ONLY();
    InitMenu(FrameMenu());
    const ULONG_PTR newData = ItemAt(FileMenu(), 0).data;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    const int nRoom = MENU_INFORMATION_RECORDS - MenuInformationCount;
    for (int i = 0; i <= nRoom; ++i)
        menu.AppendMenu(MF_STRING, 41000 + i, ("Item " + std::to_string(i)).c_str());
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 40001, "Under a popup made too late");
    menu.AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), "A popup made too late");
    InitMenu(menu);
    EXPECT_EQ(MenuInformationCount, MENU_INFORMATION_RECORDS);
    EXPECT_TRUE(ItemAt(menu, nRoom - 1).type & MFT_OWNERDRAW);
    EXPECT_EQ(ItemAt(menu, nRoom - 1).data, (ULONG_PTR)MENU_INFORMATION_RECORDS - 1);
    EXPECT_FALSE(ItemAt(menu, nRoom).type & MFT_OWNERDRAW);     // the 1025th text
    EXPECT_FALSE(ItemAt(menu, nRoom + 1).type & MFT_OWNERDRAW); // and the popup
    EXPECT_TRUE(::GetSubMenu(menu, nRoom + 1));
    // The texts that have records keep them.
    InitMenu(FrameMenu());
    EXPECT_EQ(ItemAt(FileMenu(), 0).data, newData);
    for (int i = 0; i < ::GetMenuItemCount(FileMenu()); ++i)
        EXPECT_TRUE(ItemAt(FileMenu(), i).type & MFT_OWNERDRAW) << i;
    InitMenu(menu);
    EXPECT_TRUE(ItemAt(menu, 0).type & MFT_OWNERDRAW);
}

TEST_F(MenuBuild, ACommandWhoseIconFailsStaysPlainForGood)
{
    CHILD_ONLY();
    InitMenu(FrameMenu());
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 40001, "No picture for this one");
    const HINSTANCE hResources = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleA("kernel32.dll")); // holds no bitmaps
    const int nCount = MenuInformationCount;
    InitMenu(menu);
    AfxSetResourceHandle(hResources);
    EXPECT_EQ(MenuInformationCount, nCount + 1);
    EXPECT_EQ(std::string(MenuInformationTable[nCount].m_strText), "No picture for this one");
    EXPECT_FALSE(ItemAt(menu, 0).type & MFT_OWNERDRAW);
    // Found again by its text, and still plain with the pictures back.
    InitMenu(menu);
    EXPECT_EQ(MenuInformationCount, nCount + 1);
    EXPECT_FALSE(ItemAt(menu, 0).type & MFT_OWNERDRAW);
}

} // namespace
