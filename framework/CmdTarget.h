// CCmdTarget: an object that receives commands through its message map, and
// CCmdUI: the update of one command's state where it shows (menu item, bar button).
#pragma once
#include "Object.h"
#include "MessageMap.h"

class CMenu;
class CWnd;

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Runs this object's handler for a command (nCode CN_COMMAND or a control code),
    // a command update (CN_UPDATE_COMMAND_UI, pExtra the CCmdUI) or a notification
    // (CN_NOTIFY_CODE(code), pExtra an AFX_NOTIFY). With pHandlerInfo it only reports
    // the handler. TRUE when handled. Classes that route further (a frame to its view,
    // document and application) override it and call the targets in their order.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP* GetThisMessageMap();

    // The entry of this object's map chain for a window message or command, or NULL.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};

class CCmdUI
{
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 unchecked, 1 checked
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget's update handler for the state; with bDisableIfNoHndler a command
    // that has neither an update handler nor a command handler is disabled.
    // TRUE when an update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;       // position of the item in m_pMenu, or of the button in its bar
    CMenu* m_pMenu = NULL;   // the menu holding the item, or NULL
    CWnd* m_pOther = NULL;   // the window (bar, control) showing the command, or NULL
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};
