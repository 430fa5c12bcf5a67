// The main frame's owner-drawn menus: every menu the frame shows (its menu bar
// with the popups below, the context menu and the system menu it tracks) is
// made owner-drawn from the records of MenuInformationTable, and drawn by them.
#include "MainFrame.h"

#include "MenuInformation.h"
#include "Resource.h"
#include "TopCaption.h"

namespace {

// The icon of a command.
int CommandIcon(UINT nCommandId)
{
    static const struct { UINT id; int icon; } icons[] = {
        {ID_FILE_NEW, IDB_MENU_NEW},
        {ID_FILE_OPEN, IDB_MENU_OPEN},
        {ID_FILE_SAVE, IDB_MENU_SAVE},
        {ID_FILE_SAVE_AS, IDB_MENU_SAVE_AS},
        {ID_FILE_PRINT_SETUP, IDB_MENU_PRINT_SETUP},
        {ID_FILE_PRINT, IDB_MENU_PRINT},
        {ID_FILE_PRINT_PREVIEW, IDB_MENU_PRINT_PREVIEW},
        {ID_FILE_SEND_MAIL, IDB_MENU_SEND_MAIL},
        {ID_EDIT_COPY, IDB_MENU_COPY},
        {ID_EDIT_CUT, IDB_MENU_CUT},
        {ID_EDIT_PASTE, IDB_MENU_PASTE},
        {ID_EDIT_UNDO, IDB_MENU_UNDO},
        {ID_APP_ABOUT, IDB_MENU_ABOUT},
        {ID_HELP_ABOUT, IDB_MENU_ABOUT},
        {ID_APP_EXIT, IDB_CAPTION_CLOSE},
        {SC_CLOSE, IDB_CAPTION_CLOSE},
        {ID_HELP, IDB_MENU_HELP},
        {SC_SIZE, IDB_MENU_SIZE_MOVE},
        {SC_MOVE, IDB_MENU_SIZE_MOVE},
        {SC_MINIMIZE, IDB_CAPTION_MINIMIZE},
        {SC_MAXIMIZE, IDB_CAPTION_MAXIMIZE},
        {SC_RESTORE, IDB_CAPTION_RESTORE},
    };
    if (nCommandId >= ID_RECENT_FILE_1 && nCommandId <= ID_RECENT_FILE_16)
        return IDB_MENU_RECENT_FILE;
    for (const auto& entry : icons)
        if (entry.id == nCommandId)
            return entry.icon;
    return IDB_MENU_COMMAND;
}

// The owner-draw requests that a record answers: menu items whose item data is
// a record index.
bool IsMenuRecordRequest(int nIDCtl, UINT nCtlType, ULONG_PTR itemData)
{
    return nIDCtl == 0 && nCtlType == ODT_MENU && itemData < MENU_INFORMATION_RECORDS;
}

} // namespace

void CMainFrame::SetupOwnerDrawMainMenu()
{
    if (CMenu* pMenu = GetMenu())
        BuildOwnerDrawMenu(pMenu);
}

void CMainFrame::OnInitMenu(CMenu* pMenu)
{
    CFrameWnd::OnInitMenu(pMenu);
    CMenu* pFrameMenu = GetMenu();
    if (pFrameMenu)
        BuildOwnerDrawMenu(pFrameMenu);
    // A menu tracked with this frame as owner: the context menu or the system menu.
    if (pMenu && pMenu->m_hMenu != (pFrameMenu ? pFrameMenu->m_hMenu : NULL)) {
        ++MenuInformationDepth;
        BuildOwnerDrawMenu(pMenu);
        --MenuInformationDepth;
    }
}

void CMainFrame::BuildOwnerDrawMenu(CMenu* pMenu)
{
    for (int nPos = 0;; ++nPos) {
        const UINT nID = pMenu->GetMenuItemID(nPos);
        CString strText;
        if (nID == (UINT)-1) {
            // A popup, or the end of the menu.
            CMenu* pPopup = pMenu->GetSubMenu(nPos);
            if (!pPopup)
                break;
            pMenu->GetMenuString(nPos, strText, MF_BYPOSITION);
            if (!strText.IsEmpty()) {
                const int i = FindMenuInformation(strText, true);
                if (i >= 0) {
                    MenuInformationTable[i].ReapplyPopup(i, nPos, pMenu, pPopup->m_hMenu);
                } else if (MenuInformationCount < MENU_INFORMATION_RECORDS) {
                    MenuInformationTable[MenuInformationCount].InitPopupItem(
                        nPos, MenuInformationDepth, pMenu, strText, pPopup->m_hMenu, MenuInformationCount, TRUE);
                    ++MenuInformationCount;
                }
            }
            ++MenuInformationDepth;
            BuildOwnerDrawMenu(pPopup);
            --MenuInformationDepth;
        } else if (nID == 0) {
            // Every separator of every menu shows the record of the first one met.
            if (MenuSeparatorIndex == -1) {
                if (MenuInformationCount < MENU_INFORMATION_RECORDS) {
                    MenuSeparatorIndex = MenuInformationCount;
                    MenuInformationTable[MenuSeparatorIndex].InitSeparator(nPos, pMenu, -1, MenuSeparatorIndex, TRUE);
                    ++MenuInformationCount;
                }
            } else {
                MenuInformationTable[MenuSeparatorIndex].ReapplySeparator(MenuSeparatorIndex, nPos, pMenu);
            }
        } else {
            const int nIcon = CommandIcon(nID);
            // A recent-file command shows the current entry of the recent list,
            // literally: an "&" in the path is no mnemonic.
            if (nID >= ID_RECENT_FILE_1 && nID <= ID_RECENT_FILE_16) {
                CString strPath = GetRecentFile((int)(nID - ID_RECENT_FILE_1) + 1);
                strPath.Replace("&", "&&");
                pMenu->ModifyMenu(nPos, MF_BYPOSITION | MF_STRING, nID, strPath);
            }
            pMenu->GetMenuString(nPos, strText, MF_BYPOSITION);
            if (strText.IsEmpty())
                continue;
            const int i = FindMenuInformation(strText, false);
            if (i >= 0) {
                MenuInformationTable[i].UpdateCommandItem(i, nPos, nID, pMenu, strText);
            } else if (MenuInformationCount < MENU_INFORMATION_RECORDS) {
                MenuInformationTable[MenuInformationCount].InitCommandItem(
                    nPos, MenuInformationDepth, nID, pMenu, strText, nIcon, MenuInformationCount, TRUE);
                ++MenuInformationCount;
            }
        }
    }
}

int CMainFrame::FindMenuInformation(CString strText, bool bPopup)
{
    for (int i = 0; i < MenuInformationCount; ++i)
        if (MenuInformationTable[i].m_strText == strText && (MenuInformationTable[i].IsPopup() != FALSE) == bPopup)
            return i;
    return -1;
}

void CMainFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (IsMenuRecordRequest(nIDCtl, lpMeasureItemStruct->CtlType, lpMeasureItemStruct->itemData)) {
        const CSize size = MenuInformationTable[lpMeasureItemStruct->itemData].MeasureItem(this);
        lpMeasureItemStruct->itemWidth = (UINT)size.cx;
        lpMeasureItemStruct->itemHeight = (UINT)size.cy;
    }
    CFrameWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CMainFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (IsMenuRecordRequest(nIDCtl, lpDrawItemStruct->CtlType, lpDrawItemStruct->itemData))
        MenuInformationTable[lpDrawItemStruct->itemData].DrawItem(lpDrawItemStruct);
    else
        CFrameWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}
