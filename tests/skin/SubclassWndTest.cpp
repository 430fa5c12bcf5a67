// The window-procedure hook chain: how hooks link and unlink, what each sees,
// WM_NCDESTROY, and the thread's current-message state around hooked messages.
#include "SubclassWnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The answer is the sum, so tests can see that both values reached the target unchanged: 7 and 9
// give 16.
const UINT WM_PROBE = WM_APP + 1;  // answered by the target with wParam + lParam
const UINT WM_NESTED = WM_APP + 2; // answered by the target with 1
// The target gives no answer of its own for this one and passes it to DefWindowProcA, so tests
// check what arrived rather than the result.
const UINT WM_REWRITE = WM_APP + 3;

// What the order log records, in order of arrival: hook names and "T" for the target.
std::string g_order;

// One record per message seen, with a copy of AfxGetCurrentMessage() taken on arrival, so tests
// can compare the thread's current-message state at each level of nesting.
struct Seen
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    MSG current; // the current-message state at the time
};

// Returns the first record for message, or nullptr; later records of the same message are never
// reached.
const Seen* Find(const std::vector<Seen>& seen, UINT message)
{
    for (const Seen& s : seen)
        if (s.message == message)
            return &s;
    return nullptr;
}

// The target: a plain window whose own procedure records what reaches it.
std::vector<Seen> g_targetSeen;
// Filled by TargetProc when WM_NCDESTROY arrives: how many times it came, and which procedure the
// window had installed at that moment.
int g_targetNcDestroy = 0;
LONG_PTR g_procAtNcDestroy = 0;

// Records every message but appends "T" to the order log only for the three test messages, so
// creation and painting traffic stay out of g_order; it answers WM_PROBE and WM_NESTED itself and
// hands the rest to DefWindowProcA.
LRESULT CALLBACK TargetProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_targetSeen.push_back({message, wParam, lParam, *AfxGetCurrentMessage()});
    if (message == WM_PROBE || message == WM_NESTED || message == WM_REWRITE)
        g_order += "T";
    if (message == WM_NCDESTROY) {
        ++g_targetNcDestroy;
        g_procAtNcDestroy = ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
    }
    if (message == WM_PROBE)
        return (LRESULT)(wParam + lParam);
    if (message == WM_NESTED)
        return 1;
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

const char* TargetClass()
{
    // Registered once per process through a static initializer. If RegisterClassA fails, atom is 0
    // and TargetClass returns NULL, so window creation fails and the ASSERT in SetUp stops the
    // test.
    static ATOM atom = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = TargetProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "SkinHookTarget";
        return ::RegisterClassA(&wc);
    }();
    return atom ? "SkinHookTarget" : NULL;
}

// A hook that records every message it sees and lets a test answer some.
class TestHook : public CSubclassWnd
{
public:
    explicit TestHook(std::string name) : m_name(std::move(name)) {}

    using Handler = std::function<bool(TestHook&, UINT, WPARAM, LPARAM, LRESULT*)>;

    // Records the message, then lets m_handler answer it. A handler that returns true cuts the
    // chain short, so later hooks and the target never see the message; otherwise the base
    // WindowProc passes it on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_seen.push_back({message, wParam, lParam, *AfxGetCurrentMessage()});
        if (message == WM_PROBE || message == WM_NESTED || message == WM_REWRITE)
            g_order += m_name;
        LRESULT lResult = 0;
        if (m_handler && m_handler(*this, message, wParam, lParam, &lResult))
            return lResult;
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }

    // These expose the base's Default and WindowProc, so a handler can forward either the current
    // message as it now stands or values it chooses.
    LRESULT CallDefault() { return Default(); }
    LRESULT CallBase(UINT message, WPARAM wParam, LPARAM lParam) { return CSubclassWnd::WindowProc(message, wParam, lParam); }

    // These read the base's link fields, so tests can check the chain's shape and not only its
    // behaviour.
    CWnd* Hooked() const { return m_pWndHooked; }
    WNDPROC OldProc() const { return m_pOldWndProc; }
    CSubclassWnd* Next() const { return m_pNext; }
    size_t Count(UINT message) const
    {
        size_t n = 0;
        for (const Seen& s : m_seen)
            n += s.message == message;
        return n;
    }

    std::string m_name;
    std::vector<Seen> m_seen;
    Handler m_handler;
};

// A target window with its CWnd object.
struct Target
{
    // Attaches the raw window to a plain CWnd so SetHookedWindow has an object to take; if
    // creation fails, m_hWnd stays NULL, which SetUp checks.
    Target()
    {
        HWND hWnd = ::CreateWindowExA(0, TargetClass(), "target", WS_POPUP, 0, 0, 100, 80, NULL, NULL,
                                      ::GetModuleHandleA(NULL), NULL);
        wnd.Attach(hWnd);
    }
    // Detaches first so the CWnd holds no handle when it is destroyed; IsWindow skips a window
    // that a test has already destroyed.
    ~Target()
    {
        HWND hWnd = wnd.Detach();
        if (::IsWindow(hWnd))
            ::DestroyWindow(hWnd);
    }
    HWND hwnd() const { return wnd.m_hWnd; }
    LONG_PTR Proc() const { return ::GetWindowLongPtrA(wnd.m_hWnd, GWLP_WNDPROC); }
    CWnd wnd;
};

class HookChain : public ::testing::Test
{
protected:
    // The globals are shared by every test, so each test starts with an empty log and zero
    // counters. original keeps the target's class procedure from before any hook is attached.
    void SetUp() override
    {
        g_order.clear();
        g_targetSeen.clear();
        g_targetNcDestroy = 0;
        g_procAtNcDestroy = 0;
        ASSERT_NE(target.hwnd(), (HWND)NULL);
        original = target.Proc();
    }
    CSubclassWndMap& Map() { return CSubclassWndMap::GetSubclassWndMap(); }

    Target target;
    LONG_PTR original = 0;
};

TEST_F(HookChain, OneHookSeesEveryMessageAndPassesItOnUnchanged)
{
    TestHook a("A");
    EXPECT_TRUE(a.SetHookedWindow(&target.wnd));
    // Attaching replaces the window procedure with SubclassWindowProc and keeps the class
    // procedure as the hook's old procedure.
    EXPECT_EQ(target.Proc(), (LONG_PTR)SubclassWindowProc);
    EXPECT_EQ(a.OldProc(), (WNDPROC)original);

    // Drops whatever attaching caused, so the comparison below covers only the probe and the
    // traffic from SetWindowTextA.
    g_targetSeen.clear();
    EXPECT_EQ(::SendMessageA(target.hwnd(), WM_PROBE, 7, 9), 16);
    ::SetWindowTextA(target.hwnd(), "hooked");
    ASSERT_EQ(a.Count(WM_PROBE), 1u);
    ASSERT_EQ(a.Count(WM_SETTEXT), 1u);
    // Everything the target got passed the hook first, with the same values.
    ASSERT_EQ(a.m_seen.size(), g_targetSeen.size());
    // Comparing record by record checks the order as well as the count.
    for (size_t i = 0; i < a.m_seen.size(); ++i) {
        EXPECT_EQ(a.m_seen[i].message, g_targetSeen[i].message) << i;
        EXPECT_EQ(a.m_seen[i].wParam, g_targetSeen[i].wParam) << i;
        EXPECT_EQ(a.m_seen[i].lParam, g_targetSeen[i].lParam) << i;
    }
    char text[16] = {};
    ::GetWindowTextA(target.hwnd(), text, sizeof text);
    EXPECT_STREQ(text, "hooked");
    // Only the probe writes to the log here: the hook's "A", then the target's "T".
    EXPECT_EQ(g_order, "AT");

    EXPECT_TRUE(a.SetHookedWindow(NULL));
    // Detaching the only hook puts the class procedure back.
    EXPECT_EQ(target.Proc(), original);
}

TEST_F(HookChain, HookThatAnswersHidesTheMessageFromTheWindow)
{
    // B is attached last, so it sits at the front of the chain and sees each message before A.
    TestHook a("A"), b("B");
    a.SetHookedWindow(&target.wnd);
    b.SetHookedWindow(&target.wnd);
    b.m_handler = [](TestHook&, UINT message, WPARAM, LPARAM, LRESULT* pResult) {
        if (message != WM_PROBE)
            return false;
        *pResult = 1234;
        return true;
    };
    // B answers 1234 without calling the base, so A and the target never see the probe and the log
    // holds only "B".
    EXPECT_EQ(::SendMessageA(target.hwnd(), WM_PROBE, 1, 2), 1234);
    EXPECT_EQ(g_order, "B");
    EXPECT_EQ(a.Count(WM_PROBE), 0u);
}

// SubclassWindowProc with no map entry for the window falls back to default handling: TargetProc
// is skipped, so the probe gets DefWindowProc's 0 and g_targetSeen stays empty, while WM_SETTEXT
// still stores the text.
TEST_F(HookChain, MessageForAWindowWithoutChainGoesToDefWindowProc)
{
    // The procedure is ours, but no hook is attached.
    ::SetWindowLongPtrA(target.hwnd(), GWLP_WNDPROC, (LONG_PTR)SubclassWindowProc);
    g_targetSeen.clear();
    MSG before = *AfxGetCurrentMessage();
    EXPECT_TRUE(::SetWindowTextA(target.hwnd(), "plain"));
    EXPECT_EQ(::SendMessageA(target.hwnd(), WM_PROBE, 7, 9), 0);
    char text[16] = {};
    ::GetWindowTextA(target.hwnd(), text, sizeof text);
    EXPECT_STREQ(text, "plain");
    EXPECT_TRUE(g_targetSeen.empty());
    // With no hook running, the current-message state must come out byte for byte as it went in.
    EXPECT_EQ(memcmp(&before, AfxGetCurrentMessage(), sizeof(MSG)), 0);
    ::SetWindowLongPtrA(target.hwnd(), GWLP_WNDPROC, original);
}

// ---------------------------------------------------------------------------
// Link and unlink positions. Each step is an operation and the chains after it:
// "+A1" attaches hook A to window 1, "-A" sets A's window to NULL, "~A" destroys
// A; a chain is written front first ("BA": the map entry is B, B's next is A,
// A's next is NULL), "" for none.

struct ChainStep
{
    // Sign, then hook letter, then for '+' the window digit; op[1] is read for every operation.
    const char* op;
    // The expected chain text for the target and for the second window after this step.
    const char* chain1;
    const char* chain2;
};

struct ChainCase
{
    const char* name;
    std::vector<ChainStep> steps;
};

std::ostream& operator<<(std::ostream& os, const ChainCase& c) { return os << c.name; }

// Both a fixture and a parameterised suite, so each table row runs with fresh hooks A, B and C.
class HookChainTable : public HookChain, public ::testing::WithParamInterface<ChainCase>
{
protected:
    // The chain of a window as written in the table; stops at a hook not in the test.
    std::string ChainOf(HWND hWnd)
    {
        std::string s;
        // Walks from the map's entry along Next and names each hook by pointer identity in hooks.
        // A pointer not found is written as "?" and ends the walk, and the limit of 8 steps stops
        // a cycle from looping forever.
        CSubclassWnd* p = Map().FindFirst(hWnd);
        for (int n = 0; p && n < 8; ++n) {
            std::string name = "?";
            for (auto& h : hooks)
                if (h.second.get() == p)
                    name = h.first;
            s += name;
            if (name == "?")
                break;
            // The cast holds because the loop has already stopped at any pointer that is not one
            // of the test's hooks.
            p = static_cast<TestHook*>(p)->Next();
        }
        return s;
    }

    // Checks the chain, the installed procedure (SubclassWindowProc while any hook is linked,
    // otherwise the original), and that each listed hook points at this window and keeps this
    // window's original procedure.
    void CheckWindow(const Target& t, LONG_PTR originalProc, const std::string& expected, const char* which)
    {
        SCOPED_TRACE(which);
        EXPECT_EQ(ChainOf(t.hwnd()), expected);
        EXPECT_EQ(t.Proc(), expected.empty() ? originalProc : (LONG_PTR)SubclassWindowProc);
        for (char c : expected) {
            TestHook& h = *hooks[std::string(1, c)];
            EXPECT_EQ(h.Hooked(), &t.wnd) << h.m_name;
            EXPECT_EQ(h.OldProc(), (WNDPROC)originalProc) << h.m_name;
        }
    }

    // Owned by the map, so '~' can destroy a hook in the middle of a test by erasing it.
    std::map<std::string, std::unique_ptr<TestHook>> hooks;
};

TEST_P(HookChainTable, LinksAndUnlinks)
{
    // A second window so that moves between windows can be checked, with its own original
    // procedure saved.
    Target second;
    LONG_PTR original2 = second.Proc();
    for (const char* n : {"A", "B", "C"})
        hooks[n] = std::make_unique<TestHook>(n);

    for (const ChainStep& step : GetParam().steps) {
        SCOPED_TRACE(step.op);
        // The hook's letter; for '~', erasing a name that is already gone does nothing.
        std::string name(1, step.op[1]);
        switch (step.op[0]) {
        case '+':
            // The window digit: '1' selects target, anything else selects second.
            EXPECT_TRUE(hooks[name]->SetHookedWindow(step.op[2] == '1' ? &target.wnd : &second.wnd));
            break;
        case '-':
            EXPECT_TRUE(hooks[name]->SetHookedWindow(NULL));
            break;
        case '~':
            hooks.erase(name);
            break;
        }
        // The shape first: with a hook linked to itself, a message would never return.
        CheckWindow(target, original, step.chain1, "window 1");
        CheckWindow(second, original2, step.chain2, "window 2");
        // A hook whose letter is in neither chain must have all three links cleared.
        std::string chains = std::string(step.chain1) + step.chain2;
        for (auto& h : hooks) {
            if (chains.find(h.first) == std::string::npos) {
                EXPECT_EQ(h.second->Hooked(), (CWnd*)NULL) << h.first;
                EXPECT_EQ(h.second->OldProc(), (WNDPROC)NULL) << h.first;
                EXPECT_EQ(h.second->Next(), (CSubclassWnd*)NULL) << h.first;
            }
        }
        // HasFailure also counts failures from earlier steps, so the first step with a wrong shape
        // ends the walk before any send.
        if (HasFailure())
            return;

        // Then the path of a message: the chain front first, then the window.
        g_order.clear();
        // 2+3=5 and 4+5=9 show that each probe reached its own window's procedure unchanged; the
        // log must list that chain's hooks front first, then "T".
        EXPECT_EQ(::SendMessageA(target.hwnd(), WM_PROBE, 2, 3), 5);
        EXPECT_EQ(g_order, std::string(step.chain1) + "T");
        g_order.clear();
        EXPECT_EQ(::SendMessageA(second.hwnd(), WM_PROBE, 4, 5), 9);
        EXPECT_EQ(g_order, std::string(step.chain2) + "T");
    }
}

// Each row is a sequence of steps, and the row's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Positions, HookChainTable,
    ::testing::Values(
        ChainCase{"FirstOfTwoLeavesFirst", {{"+A1", "A", ""}, {"+B1", "BA", ""}, {"-B", "A", ""}, {"-A", "", ""}}},
        ChainCase{"SecondOfTwoLeavesFirst", {{"+A1", "A", ""}, {"+B1", "BA", ""}, {"-A", "B", ""}, {"-B", "", ""}}},
        ChainCase{"MiddleOfThree",
                  {{"+A1", "A", ""}, {"+B1", "BA", ""}, {"+C1", "CBA", ""}, {"-B", "CA", ""}, {"-C", "A", ""}, {"-A", "", ""}}},
        ChainCase{"LastOfThree",
                  {{"+A1", "A", ""}, {"+B1", "BA", ""}, {"+C1", "CBA", ""}, {"-A", "CB", ""}, {"-C", "B", ""}, {"-B", "", ""}}},
        ChainCase{"TwoWindows", {{"+A1", "A", ""}, {"+B2", "A", "B"}, {"+C1", "CA", "B"}, {"-A", "C", "B"}, {"-B", "C", ""}, {"-C", "", ""}}},
        // Attaching a hook again to its own window changes nothing.
        ChainCase{"AttachedAgainToTheSameWindow", {{"+A1", "A", ""}, {"+A1", "A", ""}, {"+B1", "BA", ""}, {"+A1", "BA", ""}, {"+B1", "BA", ""}, {"-A", "B", ""}, {"-B", "", ""}}},
        // Attached to another window, a hook leaves its first chain.
        ChainCase{"MovedToAnotherWindow", {{"+A1", "A", ""}, {"+B1", "BA", ""}, {"+A2", "B", "A"}, {"+B2", "", "BA"}, {"+A1", "A", "B"}, {"-A", "", "B"}, {"-B", "", ""}}},
        ChainCase{"MovedFromTheMiddle", {{"+A1", "A", ""}, {"+B1", "BA", ""}, {"+C1", "CBA", ""}, {"+B2", "CA", "B"}, {"-C", "A", "B"}, {"-A", "", "B"}, {"-B", "", ""}}},
        // A hook in no chain: unlinking it does nothing.
        ChainCase{"UnlinkedWhileInNoChain", {{"-A", "", ""}, {"+B1", "B", ""}, {"-A", "B", ""}, {"+A1", "AB", ""}, {"-A", "B", ""}, {"-A", "B", ""}, {"-B", "", ""}}},
        // A hook destroyed while attached leaves its chain.
        ChainCase{"DestroyedWhileAttached", {{"+A1", "A", ""}, {"+B1", "BA", ""}, {"+C1", "CBA", ""}, {"~B", "CA", ""}, {"~C", "A", ""}, {"~A", "", ""}}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(HookChain, UnlinkingAHookThatWasNeverAttachedLeavesEveryChainAlone)
{
    // loose is never attached, so unlinking it must change neither the map's count nor the
    // target's one-hook chain and procedure.
    TestHook a("A"), loose("L");
    a.SetHookedWindow(&target.wnd);
    INT_PTR count = Map().GetCount();
    Map().Unlink(&loose);
    EXPECT_EQ(Map().GetCount(), count);
    EXPECT_EQ(Map().FindFirst(target.hwnd()), &a);
    EXPECT_EQ(a.Next(), (CSubclassWnd*)NULL);
    EXPECT_EQ(target.Proc(), (LONG_PTR)SubclassWindowProc);
}

TEST_F(HookChain, UnlinkAllLeavesFrontFirstAndPutsTheProcedureBack)
{
    // Three hooks on one window; UnlinkAll on the map must clear every one and restore the class
    // procedure, just as detaching each would.
    TestHook a("A"), b("B"), c("C");
    a.SetHookedWindow(&target.wnd);
    b.SetHookedWindow(&target.wnd);
    c.SetHookedWindow(&target.wnd);
    Map().UnlinkAll(target.hwnd());
    EXPECT_EQ(Map().FindFirst(target.hwnd()), (CSubclassWnd*)NULL);
    EXPECT_EQ(target.Proc(), original);
    for (TestHook* h : {&a, &b, &c}) {
        EXPECT_EQ(h->Hooked(), (CWnd*)NULL) << h->m_name;
        EXPECT_EQ(h->OldProc(), (WNDPROC)NULL) << h->m_name;
    }
}

// ---------------------------------------------------------------------------
// WM_NCDESTROY

TEST_F(HookChain, NcDestroyUnhooksEverythingAndReachesTheWindowOnce)
{
    // DestroyWindow sends WM_DESTROY, then WM_NCDESTROY. The hooks must see the first but not the
    // second, while the target gets WM_NCDESTROY exactly once and with its original procedure
    // already back in place.
    TestHook a("A"), b("B");
    a.SetHookedWindow(&target.wnd);
    b.SetHookedWindow(&target.wnd);
    HWND hWnd = target.hwnd();
    ASSERT_TRUE(::DestroyWindow(hWnd));

    EXPECT_EQ(g_targetNcDestroy, 1);
    // The hooks had left before the window's own procedure saw it.
    EXPECT_EQ(g_procAtNcDestroy, original);
    EXPECT_EQ(a.Count(WM_NCDESTROY), 0u);
    EXPECT_EQ(b.Count(WM_NCDESTROY), 0u);
    EXPECT_EQ(a.Count(WM_DESTROY), 1u);
    EXPECT_EQ(b.Count(WM_DESTROY), 1u);
    EXPECT_EQ(Map().FindFirst(hWnd), (CSubclassWnd*)NULL);
    for (TestHook* h : {&a, &b}) {
        EXPECT_EQ(h->Hooked(), (CWnd*)NULL) << h->m_name;
        EXPECT_EQ(h->OldProc(), (WNDPROC)NULL) << h->m_name;
        EXPECT_EQ(h->Next(), (CSubclassWnd*)NULL) << h->m_name;
    }
}

// A framework window: its own procedure is the framework's, which gives the
// object its last call after WM_NCDESTROY.
class FrameworkTarget : public CWnd
{
public:
    // Answers WM_PROBE with wParam*10+lParam, so 3 and 4 give 34, which tells its answer apart
    // from TargetProc's sum; it also counts WM_NCDESTROY and PostNcDestroy.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCDESTROY)
            ++ncDestroy;
        if (message == WM_PROBE) {
            ++probes;
            return (LRESULT)(wParam * 10 + lParam);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { ++postNcDestroy; }
    int ncDestroy = 0;
    int probes = 0;
    int postNcDestroy = 0;
};

TEST_F(HookChain, HooksOnAFrameworkWindow)
{
    FrameworkTarget wnd;
    // Created through the framework, so the hooks sit in front of the framework's procedure rather
    // than TargetProc.
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "framework", WS_POPUP, 0, 0, 100, 80, NULL, NULL));
    HWND hWnd = wnd.m_hWnd;
    TestHook a("A"), b("B");
    a.SetHookedWindow(&wnd);
    b.SetHookedWindow(&wnd);
    g_order.clear();
    EXPECT_EQ(::SendMessageA(hWnd, WM_PROBE, 3, 4), 34);
    // Neither hook answers, so B then A log themselves and the framework window answers; it never
    // writes to g_order.
    EXPECT_EQ(g_order, "BA");
    EXPECT_EQ(wnd.probes, 1);

    // Even with hooks attached, the framework's own WM_NCDESTROY handling must still run once:
    // PostNcDestroy is called, m_hWnd is cleared, and the hooks leave the map.
    ASSERT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.ncDestroy, 1);
    EXPECT_EQ(wnd.postNcDestroy, 1);
    EXPECT_EQ(wnd.m_hWnd, (HWND)NULL);
    EXPECT_EQ(a.Count(WM_NCDESTROY) + b.Count(WM_NCDESTROY), 0u);
    EXPECT_EQ(Map().FindFirst(hWnd), (CSubclassWnd*)NULL);
    EXPECT_EQ(a.Hooked(), (CWnd*)NULL);
    EXPECT_EQ(b.Hooked(), (CWnd*)NULL);
}

// ---------------------------------------------------------------------------
// The current-message state

MSG Sentinel()
{
    // Every field is set to a nonzero value unlike those of the test messages, so ExpectSameMsg
    // catches any field that is overwritten and not restored.
    MSG m = {};
    m.hwnd = (HWND)(INT_PTR)0x1234;
    m.message = 0x0777;
    m.wParam = 0x1111;
    m.lParam = 0x2222;
    m.time = 4242;
    m.pt.x = 55;
    m.pt.y = 66;
    return m;
}

// Compares the seven fields one by one, so members of MSG outside them do not affect the result.
void ExpectSameMsg(const MSG& actual, const MSG& expected)
{
    EXPECT_EQ(actual.hwnd, expected.hwnd);
    EXPECT_EQ(actual.message, expected.message);
    EXPECT_EQ(actual.wParam, expected.wParam);
    EXPECT_EQ(actual.lParam, expected.lParam);
    EXPECT_EQ(actual.time, expected.time);
    EXPECT_EQ(actual.pt.x, expected.pt.x);
    EXPECT_EQ(actual.pt.y, expected.pt.y);
}

TEST_F(HookChain, CurrentMessageIsSetForTheHookAndRestoredAfterANestedSend)
{
    TestHook a("A");
    a.SetHookedWindow(&target.wnd);
    HWND hWnd = target.hwnd();
    MSG inner = {}, afterNested = {};
    // Inside the probe the handler sends WM_NESTED, takes what A recorded for it and the state
    // once it returns, then forwards the probe with CallDefault so the target answers 5+6=11.
    a.m_handler = [&](TestHook& self, UINT message, WPARAM, LPARAM, LRESULT* pResult) {
        if (message != WM_PROBE)
            return false;
        EXPECT_EQ(::SendMessageA(hWnd, WM_NESTED, 21, 22), 1);
        if (const Seen* s = Find(self.m_seen, WM_NESTED))
            inner = s->current;
        afterNested = *AfxGetCurrentMessage();
        *pResult = self.CallDefault();
        return true;
    };
    *AfxGetCurrentMessage() = Sentinel();
    EXPECT_EQ(::SendMessageA(hWnd, WM_PROBE, 5, 6), 11);

    // Outside: all seven fields as before the send.
    ExpectSameMsg(*AfxGetCurrentMessage(), Sentinel());
    // The outer message while the hook ran, and again after the nested send.
    MSG outer = Sentinel();
    // Expected: hwnd, message and both parameters replaced, with time and pt kept from the
    // sentinel.
    outer.hwnd = hWnd;
    outer.message = WM_PROBE;
    outer.wParam = 5;
    outer.lParam = 6;
    ASSERT_NE(Find(a.m_seen, WM_PROBE), nullptr);
    ExpectSameMsg(Find(a.m_seen, WM_PROBE)->current, outer);
    ExpectSameMsg(afterNested, outer);
    // The nested message ran with its own values (time and point kept).
    MSG nested = Sentinel();
    nested.hwnd = hWnd;
    nested.message = WM_NESTED;
    nested.wParam = 21;
    nested.lParam = 22;
    ExpectSameMsg(inner, nested);
    // A for the probe, A for the nested send, T for the nested message, then T for the probe after
    // CallDefault.
    EXPECT_EQ(g_order, "AATT"); // the nested message passed the hook too
    ASSERT_NE(Find(g_targetSeen, WM_PROBE), nullptr);
    // The target received the probe's own wParam, since this handler did not rewrite it.
    EXPECT_EQ(Find(g_targetSeen, WM_PROBE)->wParam, 5u);
}

TEST_F(HookChain, RewrittenWParamPassesDownTheChainThroughDefault)
{
    TestHook a("A"), b("B");
    a.SetHookedWindow(&target.wnd);
    b.SetHookedWindow(&target.wnd);
    b.m_handler = [](TestHook& self, UINT message, WPARAM, LPARAM, LRESULT* pResult) {
        if (message != WM_REWRITE)
            return false;
        // Default forwards the current message, so changing its wParam changes what A and the
        // target receive: 1 becomes 99, and lParam stays 2.
        AfxGetCurrentMessage()->wParam = 99;
        *pResult = self.CallDefault();
        return true;
    };
    *AfxGetCurrentMessage() = Sentinel();
    ::SendMessageA(target.hwnd(), WM_REWRITE, 1, 2);
    EXPECT_EQ(g_order, "BAT");
    ASSERT_EQ(a.Count(WM_REWRITE), 1u);
    EXPECT_EQ(a.m_seen.back().wParam, 99u);
    EXPECT_EQ(a.m_seen.back().lParam, 2);
    ASSERT_FALSE(g_targetSeen.empty());
    EXPECT_EQ(g_targetSeen.back().message, WM_REWRITE);
    EXPECT_EQ(g_targetSeen.back().wParam, 99u);
    EXPECT_EQ(g_targetSeen.back().lParam, 2);
    // Once the send returns, the whole sentinel is back, including the wParam the handler changed.
    ExpectSameMsg(*AfxGetCurrentMessage(), Sentinel());
}

TEST_F(HookChain, BaseWindowProcPassesTheValuesAHookChooses)
{
    TestHook a("A"), b("B");
    a.SetHookedWindow(&target.wnd);
    b.SetHookedWindow(&target.wnd);
    // CallBase sends its own arguments on, so A and the target get 101, and the target answers
    // 101+2=103.
    b.m_handler = [](TestHook& self, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
        if (message != WM_PROBE)
            return false;
        *pResult = self.CallBase(message, wParam + 100, lParam);
        return true;
    };
    EXPECT_EQ(::SendMessageA(target.hwnd(), WM_PROBE, 1, 2), 103);
    EXPECT_EQ(g_order, "BAT");
    EXPECT_EQ(a.m_seen.back().wParam, 101u);
}

TEST(SubclassWnd, RunTimeClassAndFreshState)
{
    // A new hook reports CSubclassWnd as its runtime class and has all links null, and the map
    // accessor returns the same object on every call.
    TestHook h("H");
    EXPECT_TRUE(h.IsKindOf(RUNTIME_CLASS(CSubclassWnd)));
    EXPECT_TRUE(h.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_STREQ(h.GetRuntimeClass()->m_lpszClassName, "CSubclassWnd");
    EXPECT_EQ(h.Hooked(), (CWnd*)NULL);
    EXPECT_EQ(h.OldProc(), (WNDPROC)NULL);
    EXPECT_EQ(h.Next(), (CSubclassWnd*)NULL);
    EXPECT_EQ(&CSubclassWndMap::GetSubclassWndMap(), &CSubclassWndMap::GetSubclassWndMap());
}

} // namespace
