// Window-procedure hooks: objects that see every message of a window another
// object owns before that window's own procedure does.
//
// The hooks of one window form a chain, newest first; the window's own procedure
// is the end of it. The first hook of a window installs SubclassWindowProc in
// place of the window's procedure; the last one to leave puts it back. A hook
// leaves by SetHookedWindow(NULL), by its window's WM_NCDESTROY (which no hook
// sees) or by its own destruction.
#pragma once
#include "Framework.h"

class CSubclassWndMap;

class CSubclassWnd : public CObject
{
    DECLARE_DYNAMIC(CSubclassWnd)
public:
    CSubclassWnd() = default;
    ~CSubclassWnd() override; // leaves its chain if it is still in one
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // A window: puts the hook at the front of that window's chain (leaving the
    // chain it was in first; already on that window, nothing changes).
    // NULL: takes the hook out of its chain. Always TRUE.
    BOOL SetHookedWindow(CWnd* pWnd);

    // Passes the message on: to the next hook, or at the end of the chain to the
    // window's previous procedure. Hooks override it and call this one (or
    // Default) for what they let through.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // The current message, with the values now in the thread's current-message
    // state, to the rest of the chain.
    LRESULT Default();

    CWnd* m_pWndHooked = NULL;       // NULL while not attached
    WNDPROC m_pOldWndProc = NULL;    // the procedure the window's first hook replaced
    CSubclassWnd* m_pNext = NULL;    // the hook after this one, NULL at the end

    friend class CSubclassWndMap;
    friend LRESULT CALLBACK SubclassWindowProc(HWND, UINT, WPARAM, LPARAM);
};

// The process's one table from a window handle to the first hook of its chain.
class CSubclassWndMap : public CMapPtrToPtr
{
public:
    explicit CSubclassWndMap(int nBlockSize) : CMapPtrToPtr(nBlockSize) {}
    ~CSubclassWndMap() override = default;

    static CSubclassWndMap& GetSubclassWndMap();

    CSubclassWnd* FindFirst(HWND hWnd) const;
    void Insert(HWND hWnd, CSubclassWnd* pHook);
    // Takes the hook out of its chain; a hook in no chain is left alone.
    void Unlink(CSubclassWnd* pHook);
    // Every hook of the window, front first; the last puts the procedure back.
    void UnlinkAll(HWND hWnd);
};

// The procedure of every hooked window.
LRESULT CALLBACK SubclassWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
