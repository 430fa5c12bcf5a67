// CWnd: a window of the framework. Windows made by CreateEx (or taken over by
// SubclassWindow) run through the framework's one window procedure, which keeps
// the thread's current-message state and dispatches through the message map.
#pragma once
#include "CmdTarget.h"
#include "Geometry.h"
#include "String.h"
#include <functional>

class CDC;
class CMenu;
class CFont;
class COleDropTarget;

// m_nFlags bits.
#define WF_STAYACTIVE 0x0020 // keep the caption drawn active (a popup of the window has the activation)

// The thread's current-message state: the message the framework is processing
// (window, message, wParam, lParam; time and point of the last message fetched).
// The framework's window procedure sets it for every message and restores it
// afterwards, so it is right again after a nested SendMessage. Writable: a hook
// may change wParam and call Default to pass the new value on.
MSG* AfxGetCurrentMessage();

// The framework's window procedure, installed on every window of ours.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers a window class of this module (AfxGetInstanceHandle) once: the first
// call for a name runs init, which fills in all but the size, instance and name;
// a class of the name registered before is taken as it is. Returns the name, kept
// for the life of the process, or NULL when the class cannot be registered.
LPCSTR AfxRegisterClass(LPCSTR lpszClassName, const std::function<void(WNDCLASSEXA& wc)>& init);

// Registers (once) and names a window class whose procedure is the default one;
// windows of it made by CWnd::CreateEx run through AfxWndProc.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = NULL, HBRUSH hbrBackground = NULL, HICON hIcon = NULL);

// Frees the temporary CWnd, CDC, CMenu and GDI objects of FromHandle (done at idle).
void AfxDeleteTempMaps();

// Revokes the drop target of a window that is going; set by the first
// registration of one, so that a module without drop targets links no OLE.
extern void (*g_pfnAfxRevokeDropTarget)(COleDropTarget* pDropTarget);

class CWnd;
// The handle of a window object, NULL for no object.
inline HWND AfxHwnd(const CWnd* pWnd);

class CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    ~CWnd() override; // destroys a window still attached to the object
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = NULL;
    UINT m_nFlags = 0;

    // Handle map of the thread: the object of a window of ours, otherwise a
    // temporary object freed at idle. NULL for NULL.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    operator HWND() const { return m_hWnd; }
    BOOL Attach(HWND hWnd);   // maps the handle to this object (no procedure change)
    HWND Detach();
    // Takes over an existing window (a control of a dialog template): its messages
    // pass through this object's map; Default reaches the window's own procedure.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Creation. lpszClassName NULL: a class of AfxRegisterWndClass.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x,
                          int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = NULL);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID);
    // A modeless dialog from a template, as this window (its controls are children).
    BOOL CreateDlg(LPCSTR lpszTemplateName, CWnd* pParentWnd);
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow() {}
    // The last call for a window: after WM_NCDESTROY, when the object is no longer
    // mapped. Objects that delete themselves do it here.
    virtual void PostNcDestroy() {}

    // Message handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual HACCEL GetDefaultAccelerator() { return NULL; } // the accelerators the message loop translates
    // The current message, with the values now in the current-message state, to the
    // window's previous procedure.
    LRESULT Default();
    WNDPROC* GetSuperWndProcAddr() { return &m_pfnSuper; }
    static const MSG* GetCurrentMessage() { return AfxGetCurrentMessage(); }
    // Updates the menu's items through their update handlers (auto-disabling
    // commands without handler, but never system commands).
    void UpdateMenuCmdUI(CMenu* pMenu);

    // Styles.
    DWORD GetStyle() const { return (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) { return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) { return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags); }
    static BOOL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);

    // Rectangles and coordinates.
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, NULL, (LPPOINT)lpRect, 2); }
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)lpRect, 2); }
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const { ::MapWindowPoints(m_hWnd, AfxHwnd(pwndTo), lpPoint, nCount); }
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, AfxHwnd(pwndTo), (LPPOINT)lpRect, 2); }
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) { ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint); }
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE) { MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint); }
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) { return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : NULL, x, y, cx, cy, nFlags); }

    // Text and font.
    void SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const { return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount); }
    void GetWindowText(CString& rString) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon) { return (HICON)SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, (LPARAM)hIcon); }

    // State, show and redraw.
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void SetRedraw(BOOL bRedraw = TRUE) { SendMessage(WM_SETREDRAW, bRedraw, 0); }
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, HRGN hrgnUpdate = NULL, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) { return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }

    // Focus, capture, timers.
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = NULL) { return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer); }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

    // Menus.
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    CMenu* GetSystemMenu(BOOL bRevert) const;

    // Parent, owner, children.
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    // The owner the framework routes to: the one set by SetOwner, else the window's own.
    CWnd* GetOwner() const { return m_hWndOwner ? FromHandle(m_hWndOwner) : FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
    void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = AfxHwnd(pOwnerWnd); }
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
    CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID); }

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return ::SendMessageA(m_hWnd, message, wParam, lParam); }
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // Device contexts.
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);

protected:
    // Handlers with the framework's default: each passes the message to Default.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnInitMenu(CMenu* pMenu);
    // Default, then the update handlers for the popup's items (not for a system menu).
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDropFiles(HDROP hDropInfo);

    WNDPROC m_pfnSuper = NULL; // the procedure the window had before ours (NULL: DefWindowProc)
    HWND m_hWndOwner = NULL;
    // The drop target registered on the window: revoked at WM_NCDESTROY, while
    // the window still exists.
    COleDropTarget* m_pDropTarget = NULL;
    friend class COleDropTarget;

    DECLARE_MESSAGE_MAP()

private:
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    BOOL CreateWithHook(const CREATESTRUCT& cs, HWND (*create)(const CREATESTRUCT& cs, void* arg), void* arg);
};

inline HWND AfxHwnd(const CWnd* pWnd) { return pWnd ? pWnd->m_hWnd : NULL; }

// A window argument of a message handler: the window's object when it is one of
// ours, otherwise an object over the handle on the stack for the handler's call.
// NULL for NULL.
class CWndArg
{
public:
    explicit CWndArg(HWND hWnd) : m_pWnd(CWnd::FromHandlePermanent(hWnd))
    {
        if (!m_pWnd && hWnd) {
            m_wnd.m_hWnd = hWnd;
            m_pWnd = &m_wnd;
        }
    }
    ~CWndArg() { m_wnd.m_hWnd = NULL; }
    CWndArg(const CWndArg&) = delete;
    CWndArg& operator=(const CWndArg&) = delete;
    operator CWnd*() const { return m_pWnd; }

private:
    CWnd m_wnd;
    CWnd* m_pWnd;
};

// Makes an object of pClass as a T (a frame or a view, which deletes itself when
// its window goes) and its window by create(pObject). Until the window is made the
// object is not deleted automatically: a failed creation leaves it to this call,
// which deletes it. NULL when the class is not a T or the creation fails.
template <class T, class Create> T* AfxCreateWindowObject(CRuntimeClass* pClass, Create create)
{
    CObject* pObject = pClass ? pClass->CreateObject() : NULL;
    T* pWnd = dynamic_cast<T*>(pObject);
    if (!pWnd) {
        delete pObject;
        return NULL;
    }
    pWnd->m_bAutoDelete = FALSE;
    if (!create(pWnd)) {
        delete pWnd;
        return NULL;
    }
    pWnd->m_bAutoDelete = TRUE;
    return pWnd;
}
