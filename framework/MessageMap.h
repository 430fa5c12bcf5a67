// Message maps: tables of the messages, commands and notifications a class handles.
//
// BEGIN_MESSAGE_MAP(Class, Base) ... END_MESSAGE_MAP() defines the table; each
// entry carries a small function that cracks the message's arguments and calls
// the handler with the conventional signature. A table is chained to the base
// class's table, so entries of a base map are reached through a derived one.
#pragma once
#include <windows.h>
#include <commctrl.h>

class CCmdTarget;
class CCmdUI;

// Command notification codes of OnCmdMsg besides the control notification codes.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
// WM_NOTIFY notifications reach OnCmdMsg with nCode = MAKELONG(code, WM_NOTIFY).
#define CN_NOTIFY_CODE(code) ((int)MAKELONG((WORD)(code), WM_NOTIFY))

// The one entry for all seven WM_CTLCOLOR* messages uses the old message number.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
// Sent by the application at idle to the main window and its descendants: update
// the command states they show (wParam: TRUE to disable commands without handler).
#define WM_IDLEUPDATECMDUI 0x0363

struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Everything a cracker needs: the message and, for commands, id, code and extra.
struct AFX_MSGCALL
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    UINT nID;
    void* pExtra; // CCmdUI* for updates, AFX_NOTIFY* for notifications
};

typedef void (*AFX_PMSGCRACK)(CCmdTarget* pTarget, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage; // window message, or WM_COMMAND / WM_NOTIFY for commands and notifications
    UINT nCode;    // control or notification code, CN_UPDATE_COMMAND_UI for update handlers
    UINT nID;      // first command or control id
    UINT nLastID;  // last id of a range (== nID otherwise)
    AFX_PMSGCRACK pfn; // NULL marks the end of a table
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)(); // NULL for the root
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                                                                          \
protected:                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;                                                  \
                                                                                                       \
protected:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                 \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                    \
    {                                                                                                  \
        typedef theClass ThisClass;                                                                    \
        typedef baseClass TheBaseClass;                                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                              \
    {0, 0, 0, 0, NULL}};                                                                               \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
        return &messageMap;                                                                            \
    }

// Internal: an entry whose cracker runs `call` with `t` the typed target and `c` the AFX_MSGCALL.
#define AFX_MSG_ENTRY_(msg, code, id, lastId, call)                                                    \
    {(UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(lastId),                                            \
     [](CCmdTarget* t_, AFX_MSGCALL& c) { ThisClass* t = static_cast<ThisClass*>(t_); (void)c; call; }},
#define AFX_WM_(msg, call) AFX_MSG_ENTRY_(msg, 0, 0, 0, call)
#define AFX_PT_(lp) CPoint((LPARAM)(lp))

// Commands, updates and notifications.
#define ON_COMMAND(id, memberFxn) AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, id, t->memberFxn())
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                        \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, idLast, t->memberFxn(c.nID))
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                            \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, t->memberFxn((CCmdUI*)c.pExtra))
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                              \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, t->memberFxn((CCmdUI*)c.pExtra))
#define ON_CBN_SELENDOK(id, memberFxn) AFX_MSG_ENTRY_(WM_COMMAND, CBN_SELENDOK, id, id, t->memberFxn())
#define ON_NOTIFY(code, id, memberFxn)                                                                 \
    AFX_MSG_ENTRY_(WM_NOTIFY, (WORD)(code), id, id,                                                    \
                   t->memberFxn(((AFX_NOTIFY*)c.pExtra)->pNMHDR, ((AFX_NOTIFY*)c.pExtra)->pResult))

// A message by number: LRESULT memberFxn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) AFX_WM_(message, c.result = t->memberFxn(c.wParam, c.lParam))

// Window messages with their cracked arguments.
#define ON_WM_CREATE() AFX_WM_(WM_CREATE, c.result = t->OnCreate((LPCREATESTRUCT)c.lParam))
#define ON_WM_DESTROY() AFX_WM_(WM_DESTROY, t->OnDestroy())
#define ON_WM_CLOSE() AFX_WM_(WM_CLOSE, t->OnClose())
#define ON_WM_PAINT() AFX_WM_(WM_PAINT, t->OnPaint())
#define ON_WM_ERASEBKGND()                                                                             \
    AFX_WM_(WM_ERASEBKGND, CDCArg dc((HDC)c.wParam); c.result = t->OnEraseBkgnd(dc))
// All seven WM_CTLCOLOR* messages; nCtlColor is the CTLCOLOR_* type of the control.
#define ON_WM_CTLCOLOR()                                                                               \
    AFX_WM_(WM_CTLCOLOR, CDCArg dc((HDC)c.wParam); CWndArg wnd((HWND)c.lParam);                        \
            c.result = (LRESULT)t->OnCtlColor(dc, wnd, c.message - WM_CTLCOLORMSGBOX))
#define ON_WM_TIMER() AFX_WM_(WM_TIMER, t->OnTimer((UINT_PTR)c.wParam))
#define ON_WM_DRAWITEM() AFX_WM_(WM_DRAWITEM, t->OnDrawItem((int)c.wParam, (LPDRAWITEMSTRUCT)c.lParam); c.result = TRUE)
#define ON_WM_MEASUREITEM()                                                                            \
    AFX_WM_(WM_MEASUREITEM, t->OnMeasureItem((int)c.wParam, (LPMEASUREITEMSTRUCT)c.lParam); c.result = TRUE)
#define ON_WM_INITMENU() AFX_WM_(WM_INITMENU, CMenuArg menu((HMENU)c.wParam); t->OnInitMenu(menu))
#define ON_WM_INITMENUPOPUP()                                                                          \
    AFX_WM_(WM_INITMENUPOPUP, CMenuArg menu((HMENU)c.wParam);                                          \
            t->OnInitMenuPopup(menu, LOWORD(c.lParam), (BOOL)HIWORD(c.lParam)))
#define ON_WM_MENUSELECT()                                                                             \
    AFX_WM_(WM_MENUSELECT, t->OnMenuSelect(LOWORD(c.wParam), HIWORD(c.wParam), (HMENU)c.lParam))
#define ON_WM_CONTEXTMENU()                                                                            \
    AFX_WM_(WM_CONTEXTMENU, CWndArg wnd((HWND)c.wParam); t->OnContextMenu(wnd, AFX_PT_(c.lParam)))
#define ON_WM_WINDOWPOSCHANGED() AFX_WM_(WM_WINDOWPOSCHANGED, t->OnWindowPosChanged((WINDOWPOS*)c.lParam))
#define ON_WM_SIZE() AFX_WM_(WM_SIZE, t->OnSize((UINT)c.wParam, (short)LOWORD(c.lParam), (short)HIWORD(c.lParam)))
#define ON_WM_SETFOCUS() AFX_WM_(WM_SETFOCUS, CWndArg wnd((HWND)c.wParam); t->OnSetFocus(wnd))
#define ON_WM_DROPFILES() AFX_WM_(WM_DROPFILES, t->OnDropFiles((HDROP)c.wParam))
