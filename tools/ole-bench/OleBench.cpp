// Cold start of an embedding (the container's create call until the object is
// returned) and of an in-place activation (DoVerb until the object is UI-active
// in the container), for the player and for a minimal server of the same shape,
// measured in the same run, one after the other. The activation is cut into steps
// at the container's own callbacks (the first call of each), and the first paint
// of the server's windows after DoVerb returned is timed on its own. Prints the
// medians and our figures as ratios of the peer's.
#include "StartProcess.h"
#include "TestContainer.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// kPeerKey spells kPeerClsid as the registry key main writes and deletes, so the two must change
// together.
const CLSID kPlayerClsid = {0x21C807A3, 0x6AF7, 0x11D3, {0x81, 0x4A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const CLSID kPeerClsid = {0x6E1F3B52, 0x0C2A, 0x4D7B, {0x9A, 0x41, 0x5B, 0x2C, 0x8E, 0x3F, 0x7A, 0x10}};
const char kPeerKey[] = "CLSID\\{6E1F3B52-0C2A-4D7B-9A41-5B2C8E3F7A10}";

// Directory of this executable with its trailing backslash, e.g. C:\b\ole_bench.exe gives C:\b\; a
// path without a backslash gives an empty string, since npos + 1 wraps to 0.
std::string Dir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

// Milliseconds on the performance counter; every time recorded here is a difference of two of
// these.
double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return c.QuadPart * 1000.0 / f.QuadPart;
}

// Dispatches everything queued for this thread without blocking, so incoming COM calls and the
// server's sent messages are handled while the code waits.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Matches by executable name only, case-insensitively, so any process of that name counts.
bool Running(const char* exe)
{
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof pe;
    bool found = false;
    for (BOOL ok = Process32First(snap, &pe); ok && !found; ok = Process32Next(snap, &pe))
        found = lstrcmpiA(pe.szExeFile, exe) == 0;
    CloseHandle(snap);
    return found;
}

// Waits at most 20 s for every process of that name to be gone, pumping meanwhile so a server
// still calling into this thread can finish.
void WaitForEnd(const char* exe)
{
    for (double start = Now(); Running(exe) && Now() - start < 20000;) {
        Pump();
        Sleep(10);
    }
}

// Returns the child's exit code, or -1 when it could not start; a child still running after 60 s
// reports STILL_ACTIVE, which is not 0 either.
int RunWait(const std::string& cmd)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!midi_test::StartProcess(NULL, cmd, FALSE, NULL, NULL, &si, &pi))
        return -1;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return (int)code;
}

// When each container callback first came during one activation, and how many
// came in all.
struct Marks
{
    double t0 = 0;
    std::map<std::string, double> first;
    int calls = 0;
    // Counts every call, but because map emplace keeps an existing key, only the first time of
    // each name is recorded, in ms after t0.
    void Mark(const char* name)
    {
        ++calls;
        first.emplace(name, Now() - t0);
    }
};

// Wraps the container's frame so each frame callback the server makes is stamped in the shared
// Marks before the base class handles it.
struct TimedFrame : TestContainer::Frame
{
    TimedFrame(HWND hwnd, Marks& marks) : Frame(hwnd), m(marks) {}
    STDMETHODIMP GetWindow(HWND* phwnd) override { m.Mark("frame GetWindow"); return Frame::GetWindow(phwnd); }
    STDMETHODIMP GetBorder(LPRECT p) override { m.Mark("GetBorder"); return Frame::GetBorder(p); }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS p) override
    {
        m.Mark("RequestBorderSpace");
        return Frame::RequestBorderSpace(p);
    }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS p) override
    {
        m.Mark(p ? "SetBorderSpace" : "SetBorderSpace(NULL)");
        return Frame::SetBorderSpace(p);
    }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* p, LPCOLESTR s) override
    {
        m.Mark("SetActiveObject");
        return Frame::SetActiveObject(p, s);
    }
    STDMETHODIMP InsertMenus(HMENU h, LPOLEMENUGROUPWIDTHS w) override
    {
        m.Mark("InsertMenus");
        return Frame::InsertMenus(h, w);
    }
    STDMETHODIMP SetMenu(HMENU h, HOLEMENU hole, HWND hwnd) override
    {
        m.Mark("SetMenu");
        return Frame::SetMenu(h, hole, hwnd);
    }
    STDMETHODIMP SetStatusText(LPCOLESTR s) override { m.Mark("SetStatusText"); return Frame::SetStatusText(s); }
    Marks& m;
};

// How many messages other threads sent into this thread's windows while an
// activation was timed (a synchronous round trip each), or -1 when not counting.
int g_sentMessages = -1;

// Installed by main on this thread only; counts a message only while Once holds the counter at 0
// or more, and only when another thread sent it (ISMEX_SEND).
LRESULT CALLBACK CallWndProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && g_sentMessages >= 0 && (InSendMessageEx(NULL) & ISMEX_SEND))
        ++g_sentMessages;
    return CallNextHookEx(NULL, code, wParam, lParam);
}

class TimedContainer : public TestContainer
{
public:
    // marks is declared before m_frame, so it is already constructed when m_frame stores a
    // reference to it.
    TimedContainer() : m_frame(frame(), marks) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        marks.Mark("QueryInterface");
        return TestContainer::QueryInterface(riid, ppv);
    }
    STDMETHODIMP ShowObject() override { marks.Mark("ShowObject"); return TestContainer::ShowObject(); }
    STDMETHODIMP OnShowWindow(BOOL b) override { marks.Mark("OnShowWindow"); return TestContainer::OnShowWindow(b); }
    STDMETHODIMP GetWindow(HWND* phwnd) override { marks.Mark("site GetWindow"); return TestContainer::GetWindow(phwnd); }
    STDMETHODIMP CanInPlaceActivate() override
    {
        marks.Mark("CanInPlaceActivate");
        return TestContainer::CanInPlaceActivate();
    }
    STDMETHODIMP OnInPlaceActivate() override
    {
        marks.Mark("OnInPlaceActivate");
        return TestContainer::OnInPlaceActivate();
    }
    STDMETHODIMP OnUIActivate() override { marks.Mark("OnUIActivate"); return TestContainer::OnUIActivate(); }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                  LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override
    {
        marks.Mark("GetWindowContext");
        HRESULT hr = TestContainer::GetWindowContext(ppFrame, ppDoc, lprcPosRect, lprcClipRect, lpFrameInfo);
        *ppFrame = &m_frame;
        return hr;
    }
    STDMETHODIMP OnPosRectChange(LPCRECT p) override
    {
        marks.Mark("OnPosRectChange");
        return TestContainer::OnPosRectChange(p);
    }

    Marks marks;

private:
    TimedFrame m_frame;
};

// The steps of an activation, each ending at the first call of a callback (or
// at DoVerb's return); a server that never calls one adds that step's time to
// the next step it reaches.
struct Step
{
    const char* name;
    const char* end;
};
// Each step runs from the previous step's end to the first call of its end callback; "return" is
// the entry Once adds when the wait for UI activation ended.
const Step kSteps[] = {
    {"DoVerb reaches the server", "CanInPlaceActivate"},
    {"in-place activation begins", "OnInPlaceActivate"},
    {"window context", "GetWindowContext"},
    {"in-place window made", "OnUIActivate"},
    {"bars and device list", "GetBorder"},
    {"bars placed, border space", "SetBorderSpace"},
    {"menu merge", "SetMenu"},
    {"active object, view, focus", "return"},
};
const size_t kStepCount = sizeof kSteps / sizeof kSteps[0];

struct Times
{
    std::vector<double> create, activate, paint, calls, sent;
    std::vector<std::vector<double>> steps = std::vector<std::vector<double>>(kStepCount);
};

// Whether a visible window in the container's frame still waits for a paint.
bool PaintPending(HWND hwnd)
{
    // Walks the child windows depth-first, skipping hidden windows and all below them;
    // GetUpdateRect with NULL only asks whether an update region is left.
    for (HWND h = GetWindow(hwnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && (GetUpdateRect(h, NULL, FALSE) || PaintPending(h)))
            return true;
    return false;
}

// One cold embedding and in-place activation; false when a step failed.
bool Once(REFCLSID clsid, const char* exe, Times& t)
{
    // Waiting for the previous server to end makes the create call below start a new process, so
    // t1 - t0 is a cold start.
    WaitForEnd(exe);
    IOleObject* object = NULL;
    double t0 = Now();
    if (FAILED(CoCreateInstance(clsid, NULL, CLSCTX_LOCAL_SERVER, IID_IOleObject, (void**)&object)))
        return false;
    double t1 = Now();
    bool ok;
    {
        // Scoped so the container is destroyed only after the object was closed and released.
        TimedContainer container;
        object->SetClientSite(&container);
        RECT rc = container.posRect();
        // Drains what SetClientSite caused, then resets the marks so only callbacks made during
        // DoVerb count, and starts counting sent messages.
        Pump();
        double t2 = Now();
        container.marks.t0 = t2;
        container.marks.first.clear();
        container.marks.calls = 0;
        g_sentMessages = 0;
        ok = SUCCEEDED(object->DoVerb(OLEIVERB_SHOW, NULL, &container, 0, container.site(), &rc));
        // DoVerb may return before activation is complete; pumping lets the remaining callbacks
        // arrive until the container reports uiActive, for at most 20 s.
        while (ok && !container.uiActive && Now() - t2 < 20000)
            Pump();
        double t3 = Now();
        container.marks.first.emplace("return", t3 - t2);
        const int calls = container.marks.calls;
        const int sent = g_sentMessages;
        g_sentMessages = -1;
        ok = ok && container.uiActive;
        // Waits up to 5 s for every visible window under the frame to be painted; Sleep(0) yields
        // the processor to the server meanwhile.
        while (ok && PaintPending(container.frame()) && Now() - t3 < 5000) {
            Pump();
            Sleep(0);
        }
        double t4 = Now();
        object->Close(OLECLOSE_NOSAVE);
        object->Release();
        WaitForEnd(exe);
        t.create.push_back(t1 - t0);
        t.activate.push_back(t3 - t2);
        t.paint.push_back(t4 - t3);
        t.calls.push_back(calls);
        t.sent.push_back((double)sent);
        double last = 0;
        // Example: CanInPlaceActivate at 5 ms, OnInPlaceActivate at 7, no GetWindowContext,
        // OnUIActivate at 20 gives steps 5, 2, -1 and 13, so the missing step's time lands in the
        // next one.
        for (size_t i = 0; i < kStepCount; ++i) {
            auto it = container.marks.first.find(kSteps[i].end);
            // A callback that came out of order ends no step.
            if (it == container.marks.first.end() || it->second < last) {
                t.steps[i].push_back(-1);
                continue;
            }
            t.steps[i].push_back(it->second - last);
            last = it->second;
        }
    }
    return ok;
}

// The median of the values that were measured (-1: not reached), or -1.
double Median(std::vector<double> v)
{
    // Drops the -1 markers, then takes the upper middle: {3, -1, 1, 4, 2} becomes {1, 2, 3, 4} and
    // gives 3; nothing measured gives -1.
    v.erase(std::remove(v.begin(), v.end(), -1.0), v.end());
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void Row(const char* name, const std::vector<double>& ours, const std::vector<double>& theirs)
{
    double a = Median(ours), b = Median(theirs);
    char sa[32] = "-", sb[32] = "-", sr[32] = "-";
    if (a >= 0)
        snprintf(sa, sizeof sa, "%.1f", a);
    if (b >= 0)
        snprintf(sb, sizeof sb, "%.1f", b);
    // The ratio needs both medians and a nonzero divisor; otherwise "-" stays.
    if (a >= 0 && b > 0)
        snprintf(sr, sizeof sr, "%.2f", a / b);
    printf("  %-62s %8s %8s %6s\n", name, sa, sb, sr);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? atoi(argv[1]) : 5;
    if (FAILED(OleInitialize(NULL)))
        return 1;
    const std::string player = Dir() + "CorvanePlayer.exe", peer = Dir() + "ole_bench_peer.exe";
    // The player registers itself and must exit with 0; the peer gets a LocalServer32 entry by
    // hand, holding its quoted path with a size that counts the terminating NUL.
    if (RunWait("\"" + player + "\" /Regserver") != 0) {
        fprintf(stderr, "the player could not register\n");
        return 1;
    }
    HKEY key = NULL;
    std::string server = "\"" + peer + "\"";
    RegCreateKeyExA(HKEY_CLASSES_ROOT, (std::string(kPeerKey) + "\\LocalServer32").c_str(), 0, NULL, 0, KEY_SET_VALUE,
                    NULL, &key, NULL);
    RegSetValueExA(key, NULL, 0, REG_SZ, (const BYTE*)server.c_str(), (DWORD)server.size() + 1);
    RegCloseKey(key);

    SetWindowsHookExA(WH_CALLWNDPROC, CallWndProc, NULL, GetCurrentThreadId());
    Times ours, theirs;
    bool ok = true;
    // Player and peer alternate within each run under the same conditions; the first failed run
    // stops the loop.
    for (int i = 0; i < runs && ok; ++i)
        ok = Once(kPlayerClsid, "CorvanePlayer.exe", ours) && Once(kPeerClsid, "ole_bench_peer.exe", theirs);

    // Both registrations are removed before the failure check, so a failed run leaves neither
    // behind.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kPeerKey);
    RunWait("\"" + player + "\" /Unregserver");
    if (!ok) {
        fprintf(stderr, "a run failed\n");
        return 1;
    }
    printf("cold embedding (create call to object), median of %d: ours %.1f ms, minimal server %.1f ms, ratio %.2f\n",
           runs, Median(ours.create), Median(theirs.create), Median(ours.create) / Median(theirs.create));
    printf("in-place activation (DoVerb to UI-active), median of %d: ours %.1f ms, minimal server %.1f ms, ratio %.2f\n",
           runs, Median(ours.activate), Median(theirs.activate), Median(ours.activate) / Median(theirs.activate));
    printf("steps of the activation (ms, medians; each ends at the container's first callback named):\n");
    printf("  %-62s %8s %8s %6s\n", "step", "ours", "minimal", "ratio");
    for (size_t i = 0; i < kStepCount; ++i)
        Row((std::string(kSteps[i].name) + " (" + kSteps[i].end + ")").c_str(), ours.steps[i], theirs.steps[i]);
    Row("total", ours.activate, theirs.activate);
    Row("calls into the container", ours.calls, theirs.calls);
    Row("messages sent into the container's windows", ours.sent, theirs.sent);
    Row("then the first paint of its windows", ours.paint, theirs.paint);
    OleUninitialize();
    return 0;
}
