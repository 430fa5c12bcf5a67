// Windows: the current-message state around messages, nested sends and Default;
// taking over a control of a dialog template; the handle map; windows destroyed
// by their own handlers.
#include "Framework.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Private messages in the WM_USER range, so RecordingProc records them instead of passing them to
// DefWindowProcA.
const UINT WM_OUTER = WM_USER + 1;
const UINT WM_INNER = WM_USER + 2;
const UINT WM_REWRITE = WM_USER + 3;

// Compares every field that the current-message checks depend on, including time and pt, which a
// send does not set.
bool SameMsg(const MSG& a, const MSG& b)
{
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.time == b.time && a.pt.x == b.pt.x && a.pt.y == b.pt.y;
}

// What the window's own (previous) procedure receives.
std::vector<MSG> g_superSeen;

// Returns 77 for user messages, so a test can tell that a reply came from the window's own
// procedure rather than from a framework handler.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER) {
        MSG m = {hWnd, message, wParam, lParam, 0, {0, 0}};
        g_superSeen.push_back(m);
        return 77;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// A second registration fails because the class already exists; the result is ignored, since the
// class name stays usable either way.
LPCSTR RecordingClass()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "FrameworkCoreRecording";
    ::RegisterClassA(&wc);
    return wc.lpszClassName;
}

// Snapshots the current message on entry to WM_OUTER and again after nested sends, for comparison
// against each other.
class CStateWnd : public CWnd
{
public:
    MSG m_during = {}, m_afterNested = {};
    CWnd* m_pOther = NULL;

protected:
    afx_msg LRESULT OnOuter(WPARAM, LPARAM)
    {
        // Taken before any nested send, so this is the outer message as delivered.
        m_during = *AfxGetCurrentMessage();
        SendMessage(WM_INNER, 5, 6);
        if (m_pOther)
            m_pOther->SendMessage(WM_INNER, 7, 8);
        // Taken after both nested sends have returned; it must equal m_during, so each send has to
        // restore the message it replaced.
        m_afterNested = *AfxGetCurrentMessage();
        return 1;
    }
    afx_msg LRESULT OnInner(WPARAM wParam, LPARAM)
    {
        // Inside a nested send, the current message is the inner one, not WM_OUTER.
        EXPECT_EQ(AfxGetCurrentMessage()->message, WM_INNER);
        EXPECT_EQ(AfxGetCurrentMessage()->wParam, wParam);
        return 2;
    }
    afx_msg LRESULT OnRewrite(WPARAM, LPARAM)
    {
        // Default passes the current message on to the window's previous procedure, so this edit
        // is what that procedure receives.
        AfxGetCurrentMessage()->wParam = 99;
        return Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStateWnd, CWnd)
    ON_MESSAGE(WM_OUTER, OnOuter)
    ON_MESSAGE(WM_INNER, OnInner)
    ON_MESSAGE(WM_REWRITE, OnRewrite)
END_MESSAGE_MAP()

TEST(CurrentMessage, HoldsTheMessageDuringItAndAgainAfterNestedSends)
{
    // Two windows, so the nested send goes both to the same window and to another one.
    CStateWnd wnd, other;
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "state", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    ASSERT_TRUE(other.CreateEx(0, NULL, "other", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    wnd.m_pOther = &other;
    MSG before = *AfxGetCurrentMessage();
    // Distinctive time and pt.x values let the check after the send show that even fields a send
    // never sets were restored.
    before.time = 1234;
    before.pt.x = 56;
    *AfxGetCurrentMessage() = before;

    EXPECT_EQ(wnd.SendMessage(WM_OUTER, 11, 22), 1);

    EXPECT_EQ(wnd.m_during.hwnd, wnd.m_hWnd);
    EXPECT_EQ(wnd.m_during.message, WM_OUTER);
    EXPECT_EQ(wnd.m_during.wParam, 11u);
    EXPECT_EQ(wnd.m_during.lParam, 22);
    EXPECT_TRUE(SameMsg(wnd.m_afterNested, wnd.m_during));
    EXPECT_TRUE(SameMsg(*AfxGetCurrentMessage(), before));
}

TEST(CurrentMessage, ARewrittenWParamReachesTheWindowsOwnProcedureThroughDefault)
{
    CStateWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, RecordingClass(), "rewrite", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    g_superSeen.clear();
    MSG before = *AfxGetCurrentMessage();
    // The 77 comes from RecordingProc through Default, and the recorded wParam is the rewritten 99
    // rather than 1.
    EXPECT_EQ(wnd.SendMessage(WM_REWRITE, 1, 2), 77);
    ASSERT_EQ(g_superSeen.size(), 1u);
    EXPECT_EQ(g_superSeen[0].message, WM_REWRITE);
    EXPECT_EQ(g_superSeen[0].wParam, 99u);
    EXPECT_EQ(g_superSeen[0].lParam, 2);
    EXPECT_TRUE(SameMsg(*AfxGetCurrentMessage(), before));
    // A message without an entry goes to the window's own procedure unchanged.
    EXPECT_EQ(wnd.SendMessage(WM_USER + 50, 3, 4), 77);
    ASSERT_EQ(g_superSeen.size(), 2u);
    EXPECT_EQ(g_superSeen[1].wParam, 3u);
}

TEST(CurrentMessage, AHookInFrontOfTheFrameworksProcedureSeesItsOwnValuesRestored)
{
    // A procedure installed over ours (as a hook chain does) that calls ours.
    static WNDPROC s_framework;
    // Statics because a function in a local struct cannot reach the test's locals.
    static MSG s_afterInner;
    struct Hook
    {
        static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
        {
            // The hook saves the current message, installs its own values, and restores them after
            // calling on, as a hook chain is expected to do.
            MSG& cur = *AfxGetCurrentMessage();
            MSG saved = cur;
            cur.hwnd = h;
            cur.message = m;
            cur.wParam = w;
            cur.lParam = l;
            LRESULT r = ::CallWindowProcA(s_framework, h, m, w, l);
            // Read after the framework procedure returns, to show that it left the hook's values
            // in place rather than clearing them.
            if (m == WM_OUTER)
                s_afterInner = cur;
            cur = saved;
            return r;
        }
    };
    CStateWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "hooked", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // SetWindowLongPtrA returns the previous procedure, which for a window made by CreateEx is
    // AfxWndProc.
    s_framework = (WNDPROC)::SetWindowLongPtrA(wnd.m_hWnd, GWLP_WNDPROC, (LONG_PTR)Hook::Proc);
    EXPECT_EQ(s_framework, (WNDPROC)AfxWndProc);
    EXPECT_EQ(wnd.SendMessage(WM_OUTER, 1, 2), 1);
    EXPECT_EQ(s_afterInner.message, WM_OUTER);
    EXPECT_EQ(s_afterInner.wParam, 1u);
    ::SetWindowLongPtrA(wnd.m_hWnd, GWLP_WNDPROC, (LONG_PTR)s_framework);
}

// ---------------------------------------------------------------------------
// A dialog template built in memory: an edit control 1001 and a button 1002.

void Align(std::vector<WORD>& t, size_t bytes)
{
    // Pads with zero WORDs until the byte size is a multiple of bytes; each DLGITEMTEMPLATE must
    // begin on a DWORD boundary.
    while ((t.size() * 2) % bytes)
        t.push_back(0);
}

// Widens each character to a WORD, and the do-while also writes the terminating NUL; the unsigned
// char cast keeps bytes above 127 from sign-extending.
void AddString(std::vector<WORD>& t, const char* s)
{
    do
        t.push_back((WORD)(unsigned char)*s);
    while (*s++);
}

void AddItem(std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls,
             const char* text)
{
    Align(t, 4);
    DLGITEMTEMPLATE it = {style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
    const WORD* w = (const WORD*)&it;
    t.insert(t.end(), w, w + sizeof(it) / 2);
    // 0xFFFF marks the next WORD as a predefined class ordinal: 0x0081 is an edit control and
    // 0x0080 a button.
    t.push_back(0xFFFF);
    t.push_back(cls);
    AddString(t, text);
    t.push_back(0); // no creation data
}

std::vector<WORD> DialogTemplate()
{
    std::vector<WORD> t;
    // Fields: style, extended style, item count 2, then x, y, cx, cy; DS_SETFONT requires the
    // point size and typeface written after the title.
    DLGTEMPLATE dt = {WS_POPUP | DS_SETFONT, 0, 2, 0, 0, 200, 100};
    const WORD* w = (const WORD*)&dt;
    t.insert(t.end(), w, w + sizeof(dt) / 2);
    t.push_back(0); // menu
    t.push_back(0); // class
    AddString(t, "Template");
    // Point size of the font named on the next line.
    t.push_back(8);
    AddString(t, "MS Shell Dlg");
    AddItem(t, ES_AUTOHSCROLL | WS_BORDER, 5, 5, 100, 14, 1001, 0x0081, "");
    AddItem(t, BS_PUSHBUTTON, 5, 25, 50, 14, 1002, 0x0080, "Push");
    return t;
}

std::string g_log;

// Each handler logs and then calls Default, so the edit's own procedure still applies the change.
class CLoggingEdit : public CWnd
{
protected:
    afx_msg LRESULT OnSetText(WPARAM, LPARAM lParam)
    {
        // WM_SETTEXT carries the new text in lParam.
        g_log += std::string("SetText ") + (const char*)lParam + "|";
        return Default();
    }
    afx_msg LRESULT OnChar(WPARAM wParam, LPARAM)
    {
        g_log += "Char " + std::string(1, (char)wParam) + "|";
        return Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLoggingEdit, CWnd)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_CHAR, OnChar)
END_MESSAGE_MAP()

class CTemplateDlg : public CWnd
{
protected:
    afx_msg void OnPush() { g_log += "Push|"; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTemplateDlg, CWnd)
    ON_COMMAND(1002, OnPush)
END_MESSAGE_MAP()

TEST(Subclass, AControlOfADialogTemplateSendsToOurMapAndDefaultReachesItsOwnProcedure)
{
    std::vector<WORD> t = DialogTemplate();
    CTemplateDlg dlg;
    ASSERT_TRUE(dlg.CreateDlgIndirect((LPCDLGTEMPLATE)t.data(), NULL, ::GetModuleHandleA(NULL)));
    // The dialog is created mapped to this object permanently, so its messages pass through its
    // map.
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
    HWND hEdit = ::GetDlgItem(dlg.m_hWnd, 1001);
    ASSERT_NE(hEdit, (HWND)NULL);
    // The edit's procedure is saved before subclassing, to check later that it is chained to and
    // then restored.
    WNDPROC editProc = (WNDPROC)::GetWindowLongPtrA(hEdit, GWLP_WNDPROC);

    CLoggingEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(1001, &dlg));
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), &edit);
    // The previous procedure is kept as the super procedure that Default calls.
    EXPECT_EQ(*edit.GetSuperWndProcAddr(), editProc);
    g_log.clear();
    edit.SetWindowText("hello");
    edit.SendMessage(WM_CHAR, '!', 1);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(g_log, "SetText hello|Char !|");
    EXPECT_EQ(text, "!hello"); // typed at the caret, which SetWindowText put at the start

    // The dialog's own messages pass through its map: the button's click is a command.
    g_log.clear();
    ::SendMessageA(::GetDlgItem(dlg.m_hWnd, 1002), BM_CLICK, 0, 0);
    EXPECT_EQ(g_log, "Push|");

    // Given back, the control runs on its own procedure again.
    EXPECT_EQ(edit.UnsubclassWindow(), hEdit);
    // Unsubclassing puts back exactly the procedure saved before.
    EXPECT_EQ((WNDPROC)::GetWindowLongPtrA(hEdit, GWLP_WNDPROC), editProc);
    g_log.clear();
    ::SetWindowTextA(hEdit, "again");
    // The log stays empty because messages no longer pass through CLoggingEdit's map.
    EXPECT_EQ(g_log, "");
    EXPECT_TRUE(dlg.DestroyWindow());
    // DestroyWindow also clears m_hWnd.
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);
}

// ---------------------------------------------------------------------------
// Handle map and destruction

TEST(HandleMap, FromHandleOfNullIsNullAndOfAForeignWindowATemporaryObject)
{
    EXPECT_EQ(CWnd::FromHandle(NULL), (CWnd*)NULL);
    EXPECT_EQ(CWnd::FromHandlePermanent(NULL), (CWnd*)NULL);
    HWND hForeign = ::CreateWindowExA(0, "STATIC", "x", WS_POPUP, 0, 0, 5, 5, NULL, NULL, NULL, NULL);
    ASSERT_NE(hForeign, (HWND)NULL);
    CWnd* pTemp = CWnd::FromHandle(hForeign);
    ASSERT_NE(pTemp, (CWnd*)NULL);
    EXPECT_EQ(pTemp->m_hWnd, hForeign);
    // Within one temporary-map lifetime, the same handle gives back the same temporary object.
    EXPECT_EQ(CWnd::FromHandle(hForeign), pTemp);
    // A temporary wrapper is never a permanent mapping.
    EXPECT_EQ(CWnd::FromHandlePermanent(hForeign), (CWnd*)NULL);
    // The temporary object only wraps the handle: freeing it leaves the window.
    AfxDeleteTempMaps();
    EXPECT_TRUE(::IsWindow(hForeign));
    ::DestroyWindow(hForeign);
    // A handle of a destroyed window is not a window of ours either.
    EXPECT_EQ(CWnd::FromHandlePermanent(hForeign), (CWnd*)NULL);
    AfxDeleteTempMaps();
}

TEST(HandleMap, AttachAndDetachMapAndUnmapWithoutTouchingTheWindow)
{
    HWND h = ::CreateWindowExA(0, "STATIC", "x", WS_POPUP, 0, 0, 5, 5, NULL, NULL, NULL, NULL);
    CWnd wnd;
    EXPECT_TRUE(wnd.Attach(h));
    // The handle is already mapped to wnd, so a second object cannot attach to it.
    EXPECT_FALSE(CWnd().Attach(h)); // one object per window
    // FromHandle finds the permanent mapping first, rather than creating a temporary object.
    EXPECT_EQ(CWnd::FromHandle(h), &wnd);
    EXPECT_EQ(wnd.Detach(), h);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), (CWnd*)NULL);
    EXPECT_TRUE(::IsWindow(h));
    ::DestroyWindow(h);
}

// A window object that deletes itself at the end, as frames do.
int g_postNcDestroyCalls;
// Counts messages that reach WindowProc after OnNcDestroy has run, which must stay 0.
int g_messagesAfterNcDestroy;

// s_alive counts live instances, so the test can see that delete this actually ran.
class CSelfDeletingWnd : public CWnd
{
public:
    bool m_bDestroyed = false;
    static int s_alive;
    CSelfDeletingWnd() { s_alive++; }
    ~CSelfDeletingWnd() override { s_alive--; }

protected:
    // The object is deleted here, so no code that runs later may touch its members.
    void PostNcDestroy() override
    {
        g_postNcDestroyCalls++;
        delete this;
    }
    // Destroys the window from inside its own command handler, so the object is deleted while the
    // handler is still on the stack.
    afx_msg void OnCloseCommand() { DestroyWindow(); }
    afx_msg LRESULT OnNcDestroy(WPARAM, LPARAM)
    {
        m_bDestroyed = true;
        return Default();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // m_bDestroyed is read before forwarding to CWnd::WindowProc.
        if (m_bDestroyed)
            g_messagesAfterNcDestroy++;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};
int CSelfDeletingWnd::s_alive;

BEGIN_MESSAGE_MAP(CSelfDeletingWnd, CWnd)
    ON_COMMAND(500, OnCloseCommand)
    ON_MESSAGE(WM_NCDESTROY, OnNcDestroy)
END_MESSAGE_MAP()

TEST(Destruction, AWindowThatDestroysItselfInACommandHandlerIsNotTouchedAfterwards)
{
    g_postNcDestroyCalls = g_messagesAfterNcDestroy = 0;
    CSelfDeletingWnd* pWnd = new CSelfDeletingWnd;
    ASSERT_TRUE(pWnd->CreateEx(0, NULL, "self", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, NULL, NULL));
    HWND h = pWnd->m_hWnd;
    // A button's click in the window, then the menu command that closes it.
    ::SendMessageA(h, WM_COMMAND, 500, 0);
    // 0 live instances shows the object deleted itself during the send.
    EXPECT_EQ(CSelfDeletingWnd::s_alive, 0);
    EXPECT_EQ(g_postNcDestroyCalls, 1);
    EXPECT_EQ(g_messagesAfterNcDestroy, 0);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(CWnd::FromHandlePermanent(h), (CWnd*)NULL);
    // Messages for the destroyed window go nowhere.
    EXPECT_EQ(::SendMessageA(h, WM_COMMAND, 500, 0), 0);
    EXPECT_FALSE(::PostMessageA(h, WM_COMMAND, 500, 0));
}

class CFailing : public CWnd
{
protected:
    // Returning -1 from WM_CREATE makes Windows destroy the window and the creation call fail.
    afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFailing, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(Destruction, AWindowWhoseCreationFailsIsUnmappedAndCreateExFails)
{
    CFailing wnd;
    EXPECT_FALSE(wnd.CreateEx(0, NULL, "fail", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // The failed creation leaves no handle attached to the object.
    EXPECT_EQ(wnd.m_hWnd, (HWND)NULL);
}

TEST(Destruction, AnObjectDestroyedBeforeItsWindowDestroysTheWindow)
{
    HWND h;
    {
        // Destroying the object at the end of the scope also destroys its window and removes the
        // mapping.
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, NULL, "scoped", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
        h = wnd.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(CWnd::FromHandlePermanent(h), (CWnd*)NULL);
}

} // namespace

namespace {

TEST(WindowMembers, StylesRectanglesTextAndTheSystemMenu)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "members", WS_OVERLAPPEDWINDOW, 10, 20, 200, 120, NULL, NULL));
    // Removes the maximize box and adds WS_CLIPCHILDREN; SWP_FRAMECHANGED asks Windows to redraw
    // the frame after the style change.
    EXPECT_TRUE(wnd.ModifyStyle(WS_MAXIMIZEBOX, WS_CLIPCHILDREN, SWP_FRAMECHANGED));
    // WS_CLIPCHILDREN is already set, so nothing changes and the call returns FALSE.
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_CLIPCHILDREN)); // nothing changes
    EXPECT_EQ(wnd.GetStyle() & (WS_MAXIMIZEBOX | WS_CLIPCHILDREN), (DWORD)WS_CLIPCHILDREN);
    EXPECT_TRUE(wnd.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    EXPECT_TRUE(wnd.GetExStyle() & WS_EX_TOOLWINDOW);
    CRect rc;
    wnd.GetWindowRect(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(10, 20));
    CPoint origin(0, 0);
    wnd.ClientToScreen(&origin);
    // The client origin in screen coordinates lies inside the window rectangle.
    EXPECT_TRUE(rc.PtInRect(origin));
    wnd.SetWindowText("new title");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(text, "new title");
    EXPECT_FALSE(wnd.IsIconic());
    EXPECT_FALSE(wnd.IsZoomed());
    EXPECT_TRUE(wnd.IsWindowEnabled());
    CMenu* pSys = wnd.GetSystemMenu(FALSE);
    ASSERT_NE(pSys, (CMenu*)NULL);
    EXPECT_EQ(pSys->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // For a timer owned by a window, SetTimer returns the requested id, 10.
    EXPECT_EQ(wnd.SetTimer(10, 1000), (UINT_PTR)10);
    EXPECT_TRUE(wnd.KillTimer(10));
    // The window was created with a NULL parent.
    EXPECT_EQ(wnd.GetParent(), (CWnd*)NULL);
}

} // namespace
