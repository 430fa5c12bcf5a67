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
#define ON_CONTROL(code, id, memberFxn) AFX_MSG_ENTRY_(WM_COMMAND, code, id, id, t->memberFxn())
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn)                                                                 \
    AFX_MSG_ENTRY_(WM_NOTIFY, (WORD)(code), id, id,                                                    \
                   t->memberFxn(((AFX_NOTIFY*)c.pExtra)->pNMHDR, ((AFX_NOTIFY*)c.pExtra)->pResult))
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                   \
    AFX_MSG_ENTRY_(WM_NOTIFY, (WORD)(code), id, idLast,                                                \
                   t->memberFxn(c.nID, ((AFX_NOTIFY*)c.pExtra)->pNMHDR, ((AFX_NOTIFY*)c.pExtra)->pResult))

// A message by number: LRESULT memberFxn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) AFX_WM_(message, c.result = t->memberFxn(c.wParam, c.lParam))
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) ON_MESSAGE(nMessageVariable, memberFxn)

// Window messages with their cracked arguments.
#define ON_WM_CREATE() AFX_WM_(WM_CREATE, c.result = t->OnCreate((LPCREATESTRUCT)c.lParam))
#define ON_WM_DESTROY() AFX_WM_(WM_DESTROY, t->OnDestroy())
#define ON_WM_NCDESTROY() AFX_WM_(WM_NCDESTROY, t->OnNcDestroy())
#define ON_WM_CLOSE() AFX_WM_(WM_CLOSE, t->OnClose())
#define ON_WM_PAINT() AFX_WM_(WM_PAINT, t->OnPaint())
#define ON_WM_ERASEBKGND() AFX_WM_(WM_ERASEBKGND, c.result = t->OnEraseBkgnd(CDC::FromHandle((HDC)c.wParam)))
// All seven WM_CTLCOLOR* messages; nCtlColor is the CTLCOLOR_* type of the control.
#define ON_WM_CTLCOLOR()                                                                               \
    AFX_WM_(WM_CTLCOLOR, c.result = (LRESULT)t->OnCtlColor(CDC::FromHandle((HDC)c.wParam),             \
                                                           CWnd::FromHandle((HWND)c.lParam),           \
                                                           c.message - WM_CTLCOLORMSGBOX))
#define ON_WM_TIMER() AFX_WM_(WM_TIMER, t->OnTimer((UINT_PTR)c.wParam))
#define ON_WM_DRAWITEM() AFX_WM_(WM_DRAWITEM, t->OnDrawItem((int)c.wParam, (LPDRAWITEMSTRUCT)c.lParam); c.result = TRUE)
#define ON_WM_MEASUREITEM()                                                                            \
    AFX_WM_(WM_MEASUREITEM, t->OnMeasureItem((int)c.wParam, (LPMEASUREITEMSTRUCT)c.lParam); c.result = TRUE)
#define ON_WM_INITMENU() AFX_WM_(WM_INITMENU, t->OnInitMenu(CMenu::FromHandle((HMENU)c.wParam)))
#define ON_WM_INITMENUPOPUP()                                                                          \
    AFX_WM_(WM_INITMENUPOPUP, t->OnInitMenuPopup(CMenu::FromHandle((HMENU)c.wParam), LOWORD(c.lParam), \
                                                 (BOOL)HIWORD(c.lParam)))
#define ON_WM_MENUSELECT()                                                                             \
    AFX_WM_(WM_MENUSELECT, t->OnMenuSelect(LOWORD(c.wParam), HIWORD(c.wParam), (HMENU)c.lParam))
#define ON_WM_CONTEXTMENU() AFX_WM_(WM_CONTEXTMENU, t->OnContextMenu(CWnd::FromHandle((HWND)c.wParam), AFX_PT_(c.lParam)))
#define ON_WM_WINDOWPOSCHANGED() AFX_WM_(WM_WINDOWPOSCHANGED, t->OnWindowPosChanged((WINDOWPOS*)c.lParam))
#define ON_WM_WINDOWPOSCHANGING() AFX_WM_(WM_WINDOWPOSCHANGING, t->OnWindowPosChanging((WINDOWPOS*)c.lParam))
#define ON_WM_GETMINMAXINFO() AFX_WM_(WM_GETMINMAXINFO, t->OnGetMinMaxInfo((MINMAXINFO*)c.lParam))
#define ON_WM_SIZE() AFX_WM_(WM_SIZE, t->OnSize((UINT)c.wParam, (short)LOWORD(c.lParam), (short)HIWORD(c.lParam)))
#define ON_WM_MOVE() AFX_WM_(WM_MOVE, t->OnMove((short)LOWORD(c.lParam), (short)HIWORD(c.lParam)))
#define ON_WM_SHOWWINDOW() AFX_WM_(WM_SHOWWINDOW, t->OnShowWindow((BOOL)c.wParam, (UINT)c.lParam))
#define ON_WM_ACTIVATE()                                                                               \
    AFX_WM_(WM_ACTIVATE, t->OnActivate(LOWORD(c.wParam), CWnd::FromHandle((HWND)c.lParam), (BOOL)HIWORD(c.wParam)))
#define ON_WM_ACTIVATEAPP() AFX_WM_(WM_ACTIVATEAPP, t->OnActivateApp((BOOL)c.wParam, (DWORD)c.lParam))
#define ON_WM_SETFOCUS() AFX_WM_(WM_SETFOCUS, t->OnSetFocus(CWnd::FromHandle((HWND)c.wParam)))
#define ON_WM_KILLFOCUS() AFX_WM_(WM_KILLFOCUS, t->OnKillFocus(CWnd::FromHandle((HWND)c.wParam)))
#define ON_WM_SETCURSOR()                                                                              \
    AFX_WM_(WM_SETCURSOR, c.result = t->OnSetCursor(CWnd::FromHandle((HWND)c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
#define ON_WM_SYSCOMMAND() AFX_WM_(WM_SYSCOMMAND, t->OnSysCommand((UINT)c.wParam, c.lParam))
#define ON_WM_DROPFILES() AFX_WM_(WM_DROPFILES, t->OnDropFiles((HDROP)c.wParam))
#define ON_WM_SYSCOLORCHANGE() AFX_WM_(WM_SYSCOLORCHANGE, t->OnSysColorChange())
#define ON_WM_SETTINGCHANGE() AFX_WM_(WM_SETTINGCHANGE, t->OnSettingChange((UINT)c.wParam, (LPCSTR)c.lParam))
#define ON_WM_KEYDOWN()                                                                                \
    AFX_WM_(WM_KEYDOWN, t->OnKeyDown((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)))
#define ON_WM_KEYUP() AFX_WM_(WM_KEYUP, t->OnKeyUp((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)))
#define ON_WM_CHAR() AFX_WM_(WM_CHAR, t->OnChar((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)))
#define ON_WM_CAPTURECHANGED() AFX_WM_(WM_CAPTURECHANGED, t->OnCaptureChanged(CWnd::FromHandle((HWND)c.lParam)))

// Mouse in the client area: (UINT nFlags, CPoint point).
#define ON_WM_MOUSEMOVE() AFX_WM_(WM_MOUSEMOVE, t->OnMouseMove((UINT)c.wParam, AFX_PT_(c.lParam)))
#define ON_WM_LBUTTONDOWN() AFX_WM_(WM_LBUTTONDOWN, t->OnLButtonDown((UINT)c.wParam, AFX_PT_(c.lParam)))
#define ON_WM_LBUTTONUP() AFX_WM_(WM_LBUTTONUP, t->OnLButtonUp((UINT)c.wParam, AFX_PT_(c.lParam)))
#define ON_WM_LBUTTONDBLCLK() AFX_WM_(WM_LBUTTONDBLCLK, t->OnLButtonDblClk((UINT)c.wParam, AFX_PT_(c.lParam)))
#define ON_WM_RBUTTONDOWN() AFX_WM_(WM_RBUTTONDOWN, t->OnRButtonDown((UINT)c.wParam, AFX_PT_(c.lParam)))
#define ON_WM_RBUTTONUP() AFX_WM_(WM_RBUTTONUP, t->OnRButtonUp((UINT)c.wParam, AFX_PT_(c.lParam)))
#define ON_WM_MOUSEWHEEL()                                                                             \
    AFX_WM_(WM_MOUSEWHEEL, c.result = t->OnMouseWheel(LOWORD(c.wParam), (short)HIWORD(c.wParam), AFX_PT_(c.lParam)))

// Non-client area.
#define ON_WM_NCPAINT() AFX_WM_(WM_NCPAINT, t->OnNcPaint())
#define ON_WM_NCACTIVATE() AFX_WM_(WM_NCACTIVATE, c.result = t->OnNcActivate((BOOL)c.wParam))
#define ON_WM_NCCALCSIZE() AFX_WM_(WM_NCCALCSIZE, t->OnNcCalcSize((BOOL)c.wParam, (NCCALCSIZE_PARAMS*)c.lParam))
#define ON_WM_NCHITTEST() AFX_WM_(WM_NCHITTEST, c.result = t->OnNcHitTest(AFX_PT_(c.lParam)))
#define ON_WM_NCMOUSEMOVE() AFX_WM_(WM_NCMOUSEMOVE, t->OnNcMouseMove((UINT)c.wParam, AFX_PT_(c.lParam)))
#define ON_WM_NCLBUTTONDOWN() AFX_WM_(WM_NCLBUTTONDOWN, t->OnNcLButtonDown((UINT)c.wParam, AFX_PT_(c.lParam)))
#define ON_WM_NCLBUTTONUP() AFX_WM_(WM_NCLBUTTONUP, t->OnNcLButtonUp((UINT)c.wParam, AFX_PT_(c.lParam)))
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM_(WM_NCLBUTTONDBLCLK, t->OnNcLButtonDblClk((UINT)c.wParam, AFX_PT_(c.lParam)))
#define ON_WM_NCRBUTTONDOWN() AFX_WM_(WM_NCRBUTTONDOWN, t->OnNcRButtonDown((UINT)c.wParam, AFX_PT_(c.lParam)))
#define ON_WM_NCRBUTTONUP() AFX_WM_(WM_NCRBUTTONUP, t->OnNcRButtonUp((UINT)c.wParam, AFX_PT_(c.lParam)))
