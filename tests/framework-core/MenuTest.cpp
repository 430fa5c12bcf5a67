// Menus: items, sub-menus, states, and a tracked popup whose items the owner's
// update handlers set.
#include "Framework.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

const UINT ID_PLAY = 32771, ID_STOP = 32772, ID_ORPHAN = 32773;

// A menu template: "&File" with Play, a separator and Stop; "&Help" with About.
std::vector<WORD> MenuTemplate()
{
    // Builds an in-memory menu template: a header of two zero WORDs, then the items in order.
    std::vector<WORD> t = {0, 0}; // version, header size
    // A popup item has flags and text only, while a command item also has an id after its flags.
    // Text takes one WORD per char, cast through unsigned char so bytes of 128 and up do not
    // sign-extend. The do-while also writes the terminating zero, so empty text gives a single 0.
    auto item = [&t](WORD flags, WORD id, const char* text, bool popup) {
        t.push_back(flags);
        if (!popup)
            t.push_back(id);
        do
            t.push_back((WORD)(unsigned char)*text);
        while (*text++);
    };
    item(MF_POPUP, 0, "&File", true);
    item(MF_STRING, ID_PLAY, "&Play", false);
    item(MF_SEPARATOR, 0, "", false);
    item(MF_STRING, ID_ORPHAN, "Orphan", false);
    // MF_END marks the last item of a level: Stop ends the File popup, Help ends the top level,
    // and About ends the Help popup.
    item(MF_STRING | MF_END, ID_STOP, "&Stop", false);
    item(MF_POPUP | MF_END, 0, "&Help", true);
    item(MF_STRING | MF_END, ID_APP_ABOUT, "&About", false);
    return t;
}

TEST(Menu, ItemsSubMenusAndStates)
{
    std::vector<WORD> t = MenuTemplate();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenuIndirect(t.data()));
    // Two top-level items; File holds four: Play, the separator, Orphan and Stop.
    EXPECT_EQ(menu.GetMenuItemCount(), 2u);
    CMenu* pFile = menu.GetSubMenu(0);
    ASSERT_NE(pFile, (CMenu*)NULL);
    EXPECT_EQ(pFile->GetMenuItemCount(), 4u);
    EXPECT_EQ(pFile->GetMenuItemID(0), ID_PLAY);
    // A separator has id 0, and an item with a sub-menu reports -1.
    EXPECT_EQ(pFile->GetMenuItemID(1), 0u);
    EXPECT_EQ(menu.GetMenuItemID(0), (UINT)-1);
    CString text;
    // Returns the text length, 5 for "&Help".
    EXPECT_EQ(menu.GetMenuString(1, text, MF_BYPOSITION), 5);
    EXPECT_EQ(text, "&Help");
    // FromHandle gives back the same temporary wrapper GetSubMenu returned.
    EXPECT_EQ(CMenu::FromHandle(pFile->m_hMenu), pFile);

    pFile->CheckMenuItem(ID_PLAY, MF_BYCOMMAND | MF_CHECKED);
    pFile->EnableMenuItem(ID_STOP, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_TRUE(pFile->SetDefaultItem(ID_PLAY));
    EXPECT_EQ(pFile->GetMenuState(ID_PLAY, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
    EXPECT_EQ(pFile->GetMenuState(ID_STOP, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_EQ(pFile->GetDefaultItem(0), ID_PLAY);

    // Owner-drawn top-level item, keeping its sub-menu.
    CMenu* pHelp = menu.GetSubMenu(1);
    // With MF_OWNERDRAW the last argument is item data, not text, so 7 comes back as dwItemData.
    // Passing the sub-menu's handle keeps it attached.
    EXPECT_TRUE(menu.ModifyMenu(1, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP, (UINT_PTR)pHelp->m_hMenu, (LPCSTR)7));
    EXPECT_EQ(menu.GetSubMenu(1)->m_hMenu, pHelp->m_hMenu);
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_FTYPE | MIIM_DATA;
    ASSERT_TRUE(menu.GetMenuItemInfo(1, &mii, TRUE));
    EXPECT_TRUE(mii.fType & MFT_OWNERDRAW);
    EXPECT_EQ(mii.dwItemData, 7u);

    CBitmap check;
    ASSERT_TRUE(check.CreateBitmap(13, 13, 1, 1, NULL));
    // The same bitmap serves as both the checked and unchecked mark; the checked one is read back.
    EXPECT_TRUE(pFile->SetMenuItemBitmaps(ID_PLAY, MF_BYCOMMAND, &check, &check));
    mii.fMask = MIIM_CHECKMARKS;
    ASSERT_TRUE(pFile->GetMenuItemInfo(ID_PLAY, &mii));
    EXPECT_EQ(mii.hbmpChecked, (HBITMAP)check.m_hObject);

    HMENU h = menu.m_hMenu;
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(menu.m_hMenu, (HMENU)NULL);
    EXPECT_FALSE(::IsMenu(h));
    // m_hMenu is already NULL, so a second destroy fails.
    EXPECT_FALSE(menu.DestroyMenu());
    EXPECT_EQ(CMenu::FromHandle(NULL), (CMenu*)NULL);
}

class COwnerWnd : public CWnd
{
public:
    // Filled by the timer callback while the popup is open, then checked after TrackPopupMenu
    // returns.
    UINT m_playState = 0, m_stopState = 0, m_orphanState = 0, m_aboutState = 0;
    CMenu* m_pTracked = NULL;
    int m_nPlays = 0;

protected:
    afx_msg void OnPlay() { m_nPlays++; }
    afx_msg void OnStop() {}
    afx_msg void OnUpdateStop(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdatePlay(CCmdUI* pCmdUI)
    {
        pCmdUI->SetCheck(1);
        pCmdUI->SetText("&Play now");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
    ON_COMMAND(ID_PLAY, OnPlay)
    ON_UPDATE_COMMAND_UI(ID_PLAY, OnUpdatePlay)
    ON_COMMAND(ID_STOP, OnStop)
    ON_UPDATE_COMMAND_UI(ID_STOP, OnUpdateStop)
END_MESSAGE_MAP()

COwnerWnd* g_pOwner;

// Runs inside TrackPopupMenu's modal loop 200 ms after it starts, when the owner's update handlers
// have already set the items. EndMenu then closes the popup, so TrackPopupMenu returns.
void CALLBACK ReadStatesAndClose(HWND, UINT, UINT_PTR id, DWORD)
{
    CMenu* m = g_pOwner->m_pTracked;
    g_pOwner->m_playState = m->GetMenuState(ID_PLAY, MF_BYCOMMAND);
    g_pOwner->m_stopState = m->GetMenuState(ID_STOP, MF_BYCOMMAND);
    g_pOwner->m_orphanState = m->GetMenuState(ID_ORPHAN, MF_BYCOMMAND);
    ::KillTimer(NULL, id);
    ::EndMenu();
}

TEST(Menu, ATrackedPopupShowsTheStatesOfItsOwnersUpdateHandlers)
{
    std::vector<WORD> t = MenuTemplate();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenuIndirect(t.data()));
    COwnerWnd owner;
    // The timer callback gets no context, so it reaches the owner through this global.
    g_pOwner = &owner;
    ASSERT_TRUE(owner.CreateEx(0, NULL, "owner", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, NULL, NULL));
    owner.SetForegroundWindow();
    owner.m_pTracked = menu.GetSubMenu(0);
    ::SetTimer(NULL, 0, 200, ReadStatesAndClose);
    owner.m_pTracked->TrackPopupMenu(TPM_RIGHTBUTTON, 120, 120, &owner);
    EXPECT_EQ(owner.m_playState & (MF_CHECKED | MF_GRAYED), (UINT)MF_CHECKED);
    EXPECT_EQ(owner.m_stopState & MF_GRAYED, (UINT)MF_GRAYED);
    // Orphan has no command handler in the owner's map, so it is grayed.
    EXPECT_EQ(owner.m_orphanState & MF_GRAYED, (UINT)MF_GRAYED);
    CString text;
    owner.m_pTracked->GetMenuString(ID_PLAY, text, MF_BYCOMMAND);
    // SetText in the update handler replaced the item's text.
    EXPECT_EQ(text, "&Play now");
}

} // namespace
