// Per-thread state of the framework (internal): the current message, the
// window handle map and the temporary wrapper objects of FromHandle.
#pragma once
#include <windows.h>
#include <unordered_map>
#include <vector>

class CWnd;
class CDC;
class CMenu;
class CGdiObject;

struct AFX_THREAD_STATE
{
    MSG msgCur = {};
    std::unordered_map<HWND, CWnd*> permanentWnd;
    std::unordered_map<HWND, CWnd*> tempWnd;
    std::unordered_map<HDC, CDC*> tempDC;
    std::unordered_map<HMENU, CMenu*> tempMenu;
    std::unordered_map<HGDIOBJ, CGdiObject*> tempGdi;
    CWnd* pWndInit = NULL;                // the object whose window is being created
    const CREATESTRUCTA* pcsInit = NULL;  // and how
    HHOOK hHookInit = NULL;               // the hook that catches it, gone once it is caught
    std::vector<CWnd*> frames;            // the frames made on this thread (CFrameWnd), for the idle update
};

AFX_THREAD_STATE& AfxGetThreadState();

// The temporary wrapper of type T for handle h in map m (NULL for NULL).
template <class T, class Base, class H, class M>
T* AfxTempObject(std::unordered_map<H, Base*>& m, H h, H M::*handleMember)
{
    if (!h)
        return NULL;
    auto it = m.find(h);
    if (it != m.end())
        return static_cast<T*>(it->second);
    T* p = new T;
    p->*handleMember = h;
    m[h] = p;
    return p;
}
