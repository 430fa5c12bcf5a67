/*
 * Finds command, update and notification handlers in a chain of message maps and calls them, and
 * carries a command's enabled, checked and text state to a menu item or window. FindMessageEntry
 * walks from the object's own map through each base map. OnCmdMsg picks the message kind from the
 * code, then either reports the handler or calls it. DoUpdate first calls OnCmdMsg for the update
 * handler and, when nothing changed the enabling, calls it again only to ask whether a command
 * handler exists.
 */
#include "CmdTarget.h"
#include "Menu.h"
#include "Wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The base map has one entry whose pfn is NULL and no base map, so every chain walk ends here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, NULL}};
    static const AFX_MSGMAP messageMap = {NULL, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    // A derived map's entries are checked before its base's, so a derived handler for the same
    // message and id wins. An entry covers a range of ids: nID 105 matches an entry with nID 100
    // and nLastID 110.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL)
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfn; e++)
            if (e->nMessage == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
    return NULL;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMessage = WM_COMMAND;
    UINT nEntryCode = (UINT)nCode;
    // A notification code carries WM_NOTIFY in its high word and the notify code in its low word.
    // CN_UPDATE_COMMAND_UI is excluded first, so it is never read that way.
    if (nCode != (int)CN_UPDATE_COMMAND_UI && HIWORD(nCode) == WM_NOTIFY) {
        nMessage = WM_NOTIFY;
        nEntryCode = LOWORD(nCode);
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(nMessage, nEntryCode, nID);
    if (!pEntry)
        return FALSE;
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = pEntry;
        return TRUE;
    }
    CCmdUI* pCmdUI = nEntryCode == CN_UPDATE_COMMAND_UI ? (CCmdUI*)pExtra : NULL;
    if (pCmdUI)
        pCmdUI->m_bContinueRouting = FALSE;
    AFX_MSGCALL call = {nMessage, 0, 0, 0, nID, pExtra};
    pEntry->pfn(this, call);
    // Nothing of this object is touched after the handler: it may have deleted it.
    return pCmdUI ? !pCmdUI->m_bContinueRouting : TRUE;
}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu)
        ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    else if (m_pOther)
        ::EnableWindow(m_pOther->m_hWnd, bOn);
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu)
        ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    else if (m_pOther)
        ::SendMessageA(m_pOther->m_hWnd, BM_SETCHECK, nCheck ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCSTR lpszText)
{
    if (m_pMenu) {
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_STRING;
        mii.dwTypeData = (LPSTR)lpszText;
        ::SetMenuItemInfoA(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii);
    } else if (m_pOther)
        ::SetWindowTextA(m_pOther->m_hWnd, lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    m_bEnableChanged = FALSE;
    BOOL bHandled = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, NULL);
    // System commands (the caption's menu) are never disabled for want of a handler.
    if (bDisableIfNoHndler && !m_bEnableChanged && m_nID < 0xF000) {
        AFX_CMDHANDLERINFO info = {NULL, NULL};
        // m_bEnableChanged still FALSE means no handler called Enable. The item is then enabled
        // only when a command handler exists; with info passed, that handler is only looked up,
        // not run.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bHandled;
}
