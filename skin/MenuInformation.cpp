/*
 * Owner-drawn menu items are kept as records in a fixed global table, and each record's index is
 * the item data handed to the menu. The Init methods fill a record and then call the matching
 * Reapply or Update method, which turns the item into MF_OWNERDRAW with that index. Measure and
 * draw requests look the record up by that index. MeasureItem widens the shared icon column that
 * DrawBitmapColumn later leaves free, so column width depends on the items measured so far. Each
 * record owns its heap bitmaps and frees them on Reset, on reload and on destruction.
 */
#include "MenuInformation.h"

#include "CaptionPainter.h"
#include "Skin.h"

// Records are never handed back one by one. An index stays valid as item data for as long as the
// program runs.
CMenuInformation MenuInformationTable[MENU_INFORMATION_RECORDS];
int MenuInformationCount = 0;
int MenuInformationDepth = 0;
// Stays -1 until the first separator is recorded.
int MenuSeparatorIndex = -1;
int MenuColumnWidth = 0;
int MenuColumnHeight = 0;

CMenuInformation::CMenuInformation() : m_pItemBitmap(NULL), m_pCheckBitmap(NULL)
{
    // The pointers are set to NULL before Reset so that FreeBitmaps deletes nothing on a new
    // record.
    Reset();
}

CMenuInformation::~CMenuInformation()
{
    FreeBitmaps();
}

void CMenuInformation::Reset()
{
    m_hMenu = NULL;
    m_hSubMenu = NULL;
    m_bApplied = FALSE;
    m_bOwnerDraw = FALSE;
    m_bSeparator = FALSE;
    m_nPosition = -1;
    m_nItemData = -1;
    m_nCommandId = (UINT)-1;
    m_nDepth = -1;
    m_strText.Empty();
    FreeBitmaps();
}

// A popup item stays a popup only when its sub-menu is passed again: without
// MF_POPUP the change would drop (and on Windows destroy) the sub-menu.
BOOL CMenuInformation::InitPopupItem(int nPosition, int nDepth, CMenu* pMenu, const CString& strText,
                                     HMENU hSubMenu, int nItemData, BOOL bOwnerDraw)
{
    m_nPosition = nPosition;
    m_nDepth = nDepth;
    m_strText = strText;
    m_nItemData = nItemData;
    m_hMenu = pMenu->m_hMenu;
    m_hSubMenu = hSubMenu;
    m_bOwnerDraw = bOwnerDraw;
    // The sub-menu handle goes in as the new item id, so the item keeps its popup.
    ReapplyPopup(nItemData, nPosition, pMenu, hSubMenu);
    m_bApplied = TRUE;
    return TRUE;
}

BOOL CMenuInformation::InitCommandItem(int nPosition, int nDepth, UINT nCommandId, CMenu* pMenu,
                                       const CString& strText, int nIconId, int nItemData, BOOL bOwnerDraw)
{
    m_nPosition = nPosition;
    m_nCommandId = nCommandId;
    m_nDepth = nDepth;
    m_strText = strText;
    m_nItemData = nItemData;
    // An icon id of 0 or less means no icon. A failed load returns before m_bOwnerDraw and
    // m_bApplied are set, so the fresh record keeps FALSE and its item is left as it was.
    if (nIconId > 0) {
        if (!LoadItemBitmap((UINT)nIconId))
            return FALSE;
        // The same picture is used for both the checked and unchecked state. The menu gets only
        // its handle, so the record must keep the bitmap alive.
        pMenu->SetMenuItemBitmaps(nPosition, MF_BYPOSITION, m_pItemBitmap, m_pItemBitmap);
    }
    m_hMenu = pMenu->m_hMenu;
    m_bOwnerDraw = bOwnerDraw;
    // The empty text leaves m_strText as just set and only applies the owner-draw change.
    UpdateCommandItem(nItemData, nPosition, nCommandId, pMenu, CString());
    m_bApplied = TRUE;
    return TRUE;
}

BOOL CMenuInformation::InitSeparator(int nPosition, CMenu* pMenu, int, int nItemData, BOOL bOwnerDraw)
{
    // The icon argument is ignored, and m_nItemData is left untouched here.
    m_bSeparator = TRUE;
    m_nPosition = nPosition;
    m_hMenu = pMenu->m_hMenu;
    m_bOwnerDraw = bOwnerDraw;
    ReapplySeparator(nItemData, nPosition, pMenu);
    m_bApplied = TRUE;
    return TRUE;
}

BOOL CMenuInformation::ReapplyPopup(int nItemData, int nPosition, CMenu* pMenu, HMENU hSubMenu)
{
    if (m_bOwnerDraw)
        pMenu->ModifyMenu(nPosition, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP, (UINT_PTR)hSubMenu,
                          (LPCSTR)(INT_PTR)nItemData);
    return TRUE;
}

BOOL CMenuInformation::UpdateCommandItem(int nItemData, int nPosition, UINT nCommandId, CMenu* pMenu,
                                         const CString& strText)
{
    // An empty text keeps the stored one.
    if (!strText.IsEmpty())
        m_strText = strText;
    if (m_bOwnerDraw)
        pMenu->ModifyMenu(nPosition, MF_BYPOSITION | MF_OWNERDRAW, nCommandId, (LPCSTR)(INT_PTR)nItemData);
    return TRUE;
}

// The separator becomes an owner-drawn item with id 0, which later walks
// still read as a separator.
BOOL CMenuInformation::ReapplySeparator(int nItemData, int nPosition, CMenu* pMenu)
{
    if (m_bOwnerDraw)
        pMenu->ModifyMenu(nPosition, MF_BYPOSITION | MF_OWNERDRAW, 0, (LPCSTR)(INT_PTR)nItemData);
    return TRUE;
}

CSize CMenuInformation::MeasureItem(CWnd* pWnd)
{
    CSize size(0, 0);
    CDC* pDC = pWnd->GetWindowDC();
    if (!pDC)
        return size;
    if (m_bSeparator) {
        // A separator is a fixed 2 x 2 and gets no icon column added.
        size = CSize(2, 2);
    } else {
        CGdiObject* pOldFont = pDC->SelectStockObject(ANSI_VAR_FONT);
        size = pDC->GetTextExtent(m_strText);
        if (m_pItemBitmap) {
            const CSize icon = m_pItemBitmap->GetSize();
            // For example, a 16 x 16 icon makes the column 24 wide and 24 high. A text of 40 x 13
            // then measures 64 x 24.
            if (icon.cx + 8 > MenuColumnWidth)
                MenuColumnWidth = icon.cx + 8;
            MenuColumnHeight = icon.cy + 8;
        }
        size.cx += MenuColumnWidth;
        if (MenuColumnHeight > size.cy)
            size.cy = MenuColumnHeight;
        if (pOldFont)
            pDC->SelectObject(pOldFont);
    }
    pWnd->ReleaseDC(pDC);
    return size;
}

void CMenuInformation::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDCArg dc(lpDrawItemStruct->hDC);
    CDC* pDC = dc;
    const UINT action = lpDrawItemStruct->itemAction;
    const UINT state = lpDrawItemStruct->itemState;
    CRect rect(lpDrawItemStruct->rcItem);

    HBRUSH hBrush;
    COLORREF crText;
    // The highlight is used only for a select or focus change of a selected item. A whole-item
    // redraw gets the normal background even when the item is selected.
    if ((action & (ODA_SELECT | ODA_FOCUS)) && (state & ODS_SELECTED)) {
        hBrush = SkinBrushHighlight();
        crText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        // The menu bar's first item, drawn whole, paints the band under all of them.
        if (!(action & (ODA_SELECT | ODA_FOCUS)) && (action & ODA_DRAWENTIRE) && m_nItemData == 0 &&
            !(state & (ODS_SELECTED | ODS_FOCUS)))
            FillMenuBarBackground(lpDrawItemStruct);
        hBrush = SkinBrushBackground();
        crText = ::GetSysColor(COLOR_MENUTEXT);
    }
    // Grey replaces either text colour.
    if (state & (ODS_GRAYED | ODS_DISABLED))
        crText = ::GetSysColor(COLOR_GRAYTEXT);

    HGDIOBJ hOldBrush = hBrush ? pDC->SelectObject((HGDIOBJ)hBrush) : NULL;
    const COLORREF crOldText = pDC->SetTextColor(crText);
    // DrawBitmapColumn fills the whole item with the background first. The text area then starts
    // after the width it returns, which is 0 on the menu bar.
    rect.left += DrawBitmapColumn(lpDrawItemStruct);
    if (m_bSeparator) {
        ::FillRect(pDC->m_hDC, &rect, SkinBrushSeparator());
    } else {
        ::FillRect(pDC->m_hDC, &rect, hBrush);
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        // DT_NOPREFIX is not given, so "&" marks a mnemonic and "&&" shows a single "&". Text that
        // is too long ends in an ellipsis.
        pDC->DrawText(m_strText, &rect, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_END_ELLIPSIS);
        pDC->SetBkMode(nOldMode);
    }
    pDC->SetTextColor(crOldText);
    if (hOldBrush)
        pDC->SelectObject(hOldBrush);
}

int CMenuInformation::DrawBitmapColumn(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDCArg dc(lpDrawItemStruct->hDC);
    CDC* pDC = dc;
    const RECT& item = lpDrawItemStruct->rcItem;
    ::FillRect(pDC->m_hDC, &item, SkinBrushBackground());
    // Menu-bar items get no column at all, even when they have an icon.
    if (m_nDepth == 0)
        return 0;
    // Items without an icon still leave the column free, so their text lines up with items that
    // have one.
    if (!m_pItemBitmap)
        return MenuColumnWidth;
    CBitmap* pPicture = m_pItemBitmap;
    // The check picture is loaded the first time it is needed. If that load fails, the item's own
    // icon is shown instead.
    if (lpDrawItemStruct->itemState & ODS_CHECKED) {
        if (!m_pCheckBitmap)
            LoadCheckBitmap();
        if (m_pCheckBitmap)
            pPicture = m_pCheckBitmap;
    }
    const CSize picture = pPicture->GetSize();
    // For a 16 x 16 picture with the item at (0,0), the push frame is (4,4)-(24,24) and the
    // picture goes at (5,5)-(21,21).
    CRect frame(item.left + 4, item.top + 4, item.left + picture.cx + 8, item.top + picture.cy + 8);
    if (lpDrawItemStruct->itemState & ODS_SELECTED)
        pDC->DrawFrameControl(&frame, DFC_BUTTON, DFCS_BUTTONPUSH);
    const CRect dest(item.left + 5, item.top + 5, item.left + 5 + picture.cx, item.top + 5 + picture.cy);
    SkinDrawBitmap(pDC, dest, pPicture, picture.cx, picture.cy);
    return MenuColumnWidth;
}

void CMenuInformation::FillMenuBarBackground(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    if (!pMainWnd || !pMainWnd->m_hWnd)
        return; // no main window (embedded, or before one is made)
    const CSize frame = CCaptionArea::FrameSize(pMainWnd);
    CRect band;
    pMainWnd->GetClientRect(&band);
    // The client rectangle is moved right by the side border. The band starts below the top border
    // and the caption and is one menu bar high.
    band.OffsetRect(frame.cx, 0);
    band.top = frame.cy + ::GetSystemMetrics(SM_CYCAPTION);
    band.bottom = band.top + ::GetSystemMetrics(SM_CYMENU);
    ::FillRect(lpDrawItemStruct->hDC, &band, SkinBrushBackground());
}

BOOL CMenuInformation::LoadItemBitmap(UINT nBitmapId)
{
    return LoadBitmap(m_pItemBitmap, nBitmapId);
}

BOOL CMenuInformation::LoadCheckBitmap()
{
    return LoadBitmap(m_pCheckBitmap, IDB_MENU_CHECK);
}

void CMenuInformation::FreeBitmaps()
{
    FreeBitmap(m_pItemBitmap);
    FreeBitmap(m_pCheckBitmap);
}

void CMenuInformation::FreeBitmap(CBitmap*& pBitmap)
{
    // Deleting NULL does nothing, so freeing twice is harmless.
    delete pBitmap; // deletes the bitmap object
    pBitmap = NULL;
}

BOOL CMenuInformation::LoadBitmap(CBitmap*& pBitmap, UINT nBitmapId)
{
    // Any previous bitmap is freed first. After a failed load the pointer is left NULL.
    FreeBitmap(pBitmap);
    pBitmap = new CBitmap;
    if (pBitmap->LoadBitmap(nBitmapId))
        return TRUE;
    FreeBitmap(pBitmap);
    return FALSE;
}
