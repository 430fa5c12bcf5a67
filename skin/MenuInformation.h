// Owner-drawn menus in the skin's look. Every item the main frame makes owner-
// drawn carries as its item data the index of a CMenuInformation record in
// MenuInformationTable; records are keyed by the item's text, so the same text
// in any menu, built again and again, is drawn from the same record.
#pragma once
#include "Framework.h"
#include "SkinResourceIds.h"

#define MENU_INFORMATION_RECORDS 1024

class CMenuInformation : public CObject
{
public:
    CMenuInformation(); // empty text, then Reset
    ~CMenuInformation() override;
    CMenuInformation(const CMenuInformation&) = delete;
    CMenuInformation& operator=(const CMenuInformation&) = delete;

    void Reset();

    // Making a record and applying it to an item (all by position in pMenu;
    // the item data handed to the menu is nItemData). TRUE, except when the
    // command's icon cannot be loaded: the record then keeps its text but is
    // never made owner-drawn.
    BOOL InitPopupItem(int nPosition, int nDepth, CMenu* pMenu, const CString& strText, HMENU hSubMenu,
                       int nItemData, BOOL bOwnerDraw);
    BOOL InitCommandItem(int nPosition, int nDepth, UINT nCommandId, CMenu* pMenu, const CString& strText,
                         int nIconId, int nItemData, BOOL bOwnerDraw);
    BOOL InitSeparator(int nPosition, CMenu* pMenu, int nIconId, int nItemData, BOOL bOwnerDraw);
    // Applying a record made before to another item (or the same one again).
    BOOL ReapplyPopup(int nItemData, int nPosition, CMenu* pMenu, HMENU hSubMenu);
    BOOL UpdateCommandItem(int nItemData, int nPosition, UINT nCommandId, CMenu* pMenu, const CString& strText);
    BOOL ReapplySeparator(int nItemData, int nPosition, CMenu* pMenu);

    // The item's size, measured in pWnd's whole-window DC with ANSI_VAR_FONT;
    // 0 x 0 without a DC. Widens the shared icon column to the icon.
    CSize MeasureItem(CWnd* pWnd);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Background and icon column; returns the width to leave free (0 at the menu bar).
    int DrawBitmapColumn(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // The whole band of the main window's menu bar, in the request's DC.
    void FillMenuBarBackground(LPDRAWITEMSTRUCT lpDrawItemStruct);

    // From the resource module; on failure the record has no bitmap of that kind.
    BOOL LoadItemBitmap(UINT nBitmapId);
    BOOL LoadCheckBitmap();
    void FreeBitmaps();

    BOOL SetPosition(int nPosition) { m_nPosition = nPosition; return TRUE; }
    BOOL SetCommandId(UINT nCommandId) { m_nCommandId = nCommandId; return TRUE; }
    BOOL SetDepth(int nDepth) { m_nDepth = nDepth; return TRUE; }
    BOOL SetText(LPCSTR lpszText) { m_strText = lpszText; return TRUE; }
    CString GetText() const { return m_strText; }
    BOOL IsPopup() const { return m_hSubMenu != NULL; }

    HMENU m_hMenu;           // the menu that held the item when the record was made; not owned
    HMENU m_hSubMenu;        // the item's popup, in a popup record
    BOOL m_bApplied;
    BOOL m_bOwnerDraw;
    BOOL m_bSeparator;
    int m_nPosition;
    int m_nItemData;         // the record's own index (not set in the separator record)
    UINT m_nCommandId;
    int m_nDepth;            // 0 the menu bar, 1 its popups and tracked menus, 2 and more nested popups
    CString m_strText;       // exactly as the menu holds it
    CBitmap* m_pItemBitmap;  // owned
    CBitmap* m_pCheckBitmap; // owned, loaded when the item is first drawn checked

private:
    void FreeBitmap(CBitmap*& pBitmap);
    BOOL LoadBitmap(CBitmap*& pBitmap, UINT nBitmapId);
};

extern CMenuInformation MenuInformationTable[MENU_INFORMATION_RECORDS];
extern int MenuInformationCount;  // records in use; the next record is taken here
extern int MenuInformationDepth;  // depth of the menu being built
extern int MenuSeparatorIndex;    // the one record every separator shares, or -1
extern int MenuColumnWidth;       // the icon column of all items; only grows
extern int MenuColumnHeight;      // follows the last measured icon
