#include "OnTime.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

#include "CallbackHold.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace midi_test {

namespace {

// The probe's step: short enough that any stall of a millisecond or two that
// delays a message also delays one of its wake-ups.
const DWORD kProbeStepMs = 1;
// Threads of the probe: a busy machine delays one thread and not another (each
// core has its own queue), so that several see what the engine's threads may
// meet.
const int kProbeThreads = 2;
// Waits for a core shorter than this are not recorded as stalls.
const double kLeastWaitMs = 0.02;

double TicksPerMs()
{
    static const double ticks = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart) / 1e3;
    }();
    return ticks;
}

typedef MMRESULT(WINAPI* TimeSetEventFn)(UINT, UINT, LPTIMECALLBACK, DWORD_PTR, UINT);
typedef MMRESULT(WINAPI* TimeKillEventFn)(UINT);
typedef BOOL(WINAPI* ClockFn)(LARGE_INTEGER*);
typedef void(WINAPI* SectionFn)(LPCRITICAL_SECTION);
TimeSetEventFn g_realTimeSetEvent = nullptr;
TimeKillEventFn g_realTimeKillEvent = nullptr;
ClockFn g_realClock = nullptr;
SectionFn g_realEnter = nullptr;
SectionFn g_realLeave = nullptr;

// The watched state, under a lock that no watched call takes.
SRWLOCK g_watchedLock = SRWLOCK_INIT;
struct Locked {
    Locked() { AcquireSRWLockExclusive(&g_watchedLock); }
    ~Locked() { ReleaseSRWLockExclusive(&g_watchedLock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

// What the watched module's threads and timers showed since the last Timing
// began: the stalls, and the runs of the timers' callbacks (numbered by their
// place, from 1).
struct CallbackRun {
    DWORD thread;
    LONGLONG begin, end;
};
std::vector<Timing::Stall> g_stalls;
std::vector<CallbackRun> g_callbackRuns;
// The periodic timers of the watched modules not killed yet: while one lives,
// Wine's timer thread is awake, and a one-shot timer armed from any thread is
// served as late as the machine makes it.
std::vector<UINT> g_periodic;

// Whether this thread runs a watched timer callback now, and what a thread
// that runs watched code saw of itself: in slots of the system's own. The
// hooks run on threads this program did not make, and a thread-local
// variable of the compiler's allocates on a thread's first use, which on a
// new timer thread (Wine makes one whenever no timer was pending) held the
// engine's first callback for up to 5 ms on a busy machine.
DWORD g_inCallbackSlot = TlsAlloc();
bool InTimerCallback() { return TlsGetValue(g_inCallbackSlot) != nullptr; }

struct ThreadSeen {
    HANDLE schedstat;     // this thread's counts of the kernel
    LONGLONG clockReadAt; // its last reading of the clock in watched code
    double waitedAtRead;  // how long it had waited for a core then, ms
    int locksHeld;        // locks the watched code on this thread holds
    bool readLocked;      // that reading came while it held them
    LONGLONG sentAfter;   // the reading its last measured send followed
};
DWORD g_threadSlot = TlsAlloc();

// How long this thread has waited for a core since it began, in ms, as the
// kernel counts it; -1 where that cannot be read.
double WaitedForCoreMs(ThreadSeen* seen)
{
    if (seen->schedstat == INVALID_HANDLE_VALUE)
        return -1;
    char text[128];
    DWORD got = 0;
    SetFilePointer(seen->schedstat, 0, nullptr, FILE_BEGIN);
    if (!ReadFile(seen->schedstat, text, sizeof text - 1, &got, nullptr))
        return -1;
    text[got] = 0;
    unsigned long long running = 0, waiting = 0;
    if (std::sscanf(text, "%llu %llu", &running, &waiting) != 2)
        return -1;
    return double(waiting) / 1e6;
}

// This thread's record, freed when the thread ends. Opening the kernel's
// counts takes a while on a busy machine (up to tens of ms), so that the
// records are made outside the watched code's work: by a Timing for its own
// thread, and on Wine's timer thread from a timer of the watcher's own (see
// SeeTimerThread). A hook on another thread finds none.
ThreadSeen* Seen(bool make = false)
{
    ThreadSeen* seen = static_cast<ThreadSeen*>(TlsGetValue(g_threadSlot));
    if (!seen && make) {
        seen = static_cast<ThreadSeen*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ThreadSeen)));
        seen->schedstat = CreateFileA("Z:\\proc\\thread-self\\schedstat", GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        seen->waitedAtRead = -1;
        TlsSetValue(g_threadSlot, seen);
    }
    return seen;
}

void NTAPI ForgetEndedThread(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_THREAD_DETACH)
        return;
    ThreadSeen* seen = static_cast<ThreadSeen*>(TlsGetValue(g_threadSlot));
    if (!seen)
        return;
    TlsSetValue(g_threadSlot, nullptr);
    if (seen->schedstat != INVALID_HANDLE_VALUE)
        CloseHandle(seen->schedstat);
    HeapFree(GetProcessHeap(), 0, seen);
}
// Called by the loader on every thread's end (Wine's timer threads come and
// go with the plays).
const PIMAGE_TLS_CALLBACK forgetEndedThread __attribute__((section(".CRT$XLM"), used)) = ForgetEndedThread;

// Timings alive now.
int g_timings = 0;

// Wine serves every timer from one thread, which it ends when no timer is
// pending and makes anew for the next one: the thread that serves a play is
// new to the watcher, and a watched periodic timer keeps it for the play's
// life. Its record is made by a timer of winmm's own (no hook of this
// program holds, fails or watches it) when a Timing begins and when a watched
// periodic timer starts while one lives. The time that takes held the timer
// thread from the watched timers: a stall.
void CALLBACK MakeTimerThreadSeen(UINT, UINT, DWORD_PTR done, DWORD_PTR, DWORD_PTR)
{
    const LONGLONG begin = ClockNow();
    Seen(true);
    const LONGLONG end = ClockNow();
    {
        Locked lock;
        g_stalls.push_back({begin, end, ClockMs(begin, end), "the timer thread, by the watcher opening its counts"});
    }
    if (done)
        SetEvent(reinterpret_cast<HANDLE>(done));
}

bool SeeTimerThread(HANDLE done)
{
    static const TimeSetEventFn winmm = reinterpret_cast<TimeSetEventFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("winmm.dll"), "timeSetEvent")));
    return winmm && winmm(1, 1, MakeTimerThreadSeen, reinterpret_cast<DWORD_PTR>(done), TIME_ONESHOT) != 0;
}

// The watched module reads the clock: a wait it arms next is computed from
// this reading.
BOOL WINAPI WatchedClock(LARGE_INTEGER* counter)
{
    // The kernel's counts first: reading them may block for a tick on a busy
    // machine (Wine's file read waits for a lock of its own), which must come
    // before the code's reading, not between it and what the code does next.
    ThreadSeen* seen = Seen();
    const double waited = seen ? WaitedForCoreMs(seen) : -1;
    BOOL done = g_realClock(counter);
    if (seen) {
        seen->waitedAtRead = waited;
        seen->clockReadAt = counter->QuadPart;
        seen->readLocked = seen->locksHeld > 0;
    }
    return done;
}

// The watched code leaves its locks after working from a reading of the
// clock (arming its timer, say): a thread the machine held in between kept a
// timer callback that waits for the lock from sending on time.
void WINAPI WatchedEnter(LPCRITICAL_SECTION section)
{
    g_realEnter(section);
    if (ThreadSeen* seen = Seen())
        ++seen->locksHeld;
}

void WINAPI WatchedLeave(LPCRITICAL_SECTION section)
{
    ThreadSeen* seen = Seen();
    const bool last = seen && seen->locksHeld > 0 && --seen->locksHeld == 0 && seen->readLocked;
    const LONGLONG released = ClockNow();
    g_realLeave(section);
    // the counts after the release, which a waiting callback must not wait for
    if (last) {
        seen->readLocked = false;
        const double waited = WaitedForCoreMs(seen) - seen->waitedAtRead;
        if (seen->waitedAtRead >= 0 && waited > kLeastWaitMs) {
            Locked lock;
            g_stalls.push_back({seen->clockReadAt, released, waited, "a thread holding the code's locks, waiting for a core"});
        }
    }
}

// How long the machine held this thread from the watched code's last reading
// of the clock up to until, as its counts show now.
double HeldSinceClockRead(ThreadSeen* seen, LONGLONG until)
{
    if (!seen || seen->clockReadAt == 0 || seen->waitedAtRead < 0)
        return 0;
    const double waited = WaitedForCoreMs(seen);
    if (waited < 0)
        return 0;
    return std::max(0.0, std::min(waited - seen->waitedAtRead, ClockMs(seen->clockReadAt, until)));
}

// A message the watched module sent after a reading of the clock, and how
// long the machine held the thread from that reading until the call returned:
// the device's log takes its time within the call, and the schedule that
// message anchors runs from that reading.
struct HeldSend {
    LONGLONG read, before, after;
    double heldMs;
};
std::vector<HeldSend> g_heldSends;

typedef MMRESULT(WINAPI* ShortMsgFn)(HMIDIOUT, DWORD);
typedef MMRESULT(WINAPI* LongMsgFn)(HMIDIOUT, LPMIDIHDR, UINT);
ShortMsgFn g_realShortMsg = nullptr;
LongMsgFn g_realLongMsg = nullptr;

// A send that returns this long after the reading it follows may have been
// held; sooner ones go on without a look at the kernel's counts.
const double kSendHeldMs = 0.2;

// Only the first send after a reading is looked at, and the counts are read
// after it: nothing of the watcher's comes between a reading and its send.
template <class Send>
MMRESULT WatchedSend(const Send& send)
{
    ThreadSeen* seen = Seen();
    if (!seen || seen->clockReadAt == 0 || seen->sentAfter == seen->clockReadAt)
        return send();
    seen->sentAfter = seen->clockReadAt;
    const LONGLONG before = ClockNow();
    const MMRESULT result = send();
    const LONGLONG after = ClockNow();
    if (ClockMs(seen->clockReadAt, after) < kSendHeldMs)
        return result;
    const double held = HeldSinceClockRead(seen, after);
    if (held > kLeastWaitMs) {
        Locked lock;
        g_heldSends.push_back({seen->clockReadAt, before, after, held});
    }
    return result;
}

MMRESULT WINAPI WatchedShortMsg(HMIDIOUT out, DWORD message)
{
    return WatchedSend([&] { return g_realShortMsg(out, message); });
}

MMRESULT WINAPI WatchedLongMsg(HMIDIOUT out, LPMIDIHDR header, UINT size)
{
    return WatchedSend([&] { return g_realLongMsg(out, header, size); });
}

// One armed one-shot timer: freed by its callback (one killed before it fired
// stays, a few bytes).
struct WatchedTimer {
    LPTIMECALLBACK callback;
    DWORD_PTR user;
    LONGLONG due; // 0: not measured
};

// When the last watched callback returned. Wine serves every timer from one
// thread: a callback that works on after arming its next timer delays that
// timer itself, which is the code under test, not the machine.
LONGLONG g_callbackEnd = 0;

void CALLBACK WatchedCallback(UINT id, UINT message, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2)
{
    WatchedTimer* timer = reinterpret_cast<WatchedTimer*>(user);
    ThreadSeen* seen = Seen();
    // the counts first: a read that blocks for a tick delays the code under
    // test as a late timer does, and is measured so
    const double waitedBefore = seen ? WaitedForCoreMs(seen) : -1;
    const LONGLONG begin = ClockNow();
    size_t run;
    {
        Locked lock;
        if (timer->due != 0) {
            const LONGLONG due = std::max(timer->due, g_callbackEnd);
            g_stalls.push_back({due, begin, ClockMs(due, begin), "a watched timer, firing late"});
        }
        run = g_callbackRuns.size();
        g_callbackRuns.push_back({GetCurrentThreadId(), begin, 0});
    }
    TlsSetValue(g_inCallbackSlot, timer);
    timer->callback(id, message, timer->user, dw1, dw2);
    TlsSetValue(g_inCallbackSlot, nullptr);
    // the end before the counts: the timer thread's next timer waits for the
    // code under test, not for the watcher
    g_callbackEnd = ClockNow();
    const double waited = seen ? WaitedForCoreMs(seen) - waitedBefore : 0;
    {
        Locked lock;
        // what the machine held the timer thread while the callback ran
        if (waitedBefore >= 0 && waited > kLeastWaitMs)
            g_stalls.push_back({begin, g_callbackEnd, waited, "the timer thread in a callback, waiting for a core"});
        // a Timing that began meanwhile has cleared the list
        if (run < g_callbackRuns.size() && g_callbackRuns[run].begin == begin)
            g_callbackRuns[run].end = g_callbackEnd;
    }
    delete timer;
}

MMRESULT WINAPI WatchedTimeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    if (flags & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE))
        return g_realTimeSetEvent(delay, resolution, callback, user, flags);
    if (flags & TIME_PERIODIC) {
        MMRESULT id = g_realTimeSetEvent(delay, resolution, callback, user, flags);
        if (id != 0 && g_realTimeKillEvent) {
            bool timed;
            {
                Locked lock;
                g_periodic.push_back(id);
                timed = g_timings > 0;
            }
            if (timed)
                SeeTimerThread(nullptr);
        }
        return id;
    }
    ThreadSeen* seen = Seen();
    bool measured = InTimerCallback();
    if (!measured) {
        Locked lock;
        measured = !g_periodic.empty();
    }
    // due as the code meant it: from its reading of the clock, which the
    // machine may have held the thread after (a time taken before the counts
    // are read, so that a read that blocks makes the timer late, as it does)
    const LONGLONG now = ClockNow();
    LONGLONG due = measured ? ClockPlusMs(now, delay - HeldSinceClockRead(seen, now)) : 0;
    WatchedTimer* timer = new WatchedTimer{callback, user, due};
    MMRESULT id = g_realTimeSetEvent(delay, resolution, WatchedCallback, reinterpret_cast<DWORD_PTR>(timer), flags);
    if (id == 0)
        delete timer;
    return id;
}

MMRESULT WINAPI WatchedTimeKillEvent(UINT id)
{
    {
        Locked lock;
        g_periodic.erase(std::remove(g_periodic.begin(), g_periodic.end(), id), g_periodic.end());
    }
    return g_realTimeKillEvent(id);
}

std::vector<HMODULE> g_watchedModules;

// Replaces the module's import of winmm's call by the hook. The first target
// found is the call the hook passes on to: winmm's own, or a hook of this
// program's that leads there. False when the module does not import it.
template <class Fn>
bool PatchWinmm(const char* name, void* hook, HMODULE module, Fn& real)
{
    void* previous = PatchImport("winmm.dll", name, hook, module);
    if (previous && !real)
        real = reinterpret_cast<Fn>(previous);
    return previous != nullptr;
}

void* Kernel32(const char* name) { return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)); }

} // namespace

LONGLONG ClockNow()
{
    LARGE_INTEGER q;
    (g_realClock ? g_realClock : QueryPerformanceCounter)(&q);
    return q.QuadPart;
}

double ClockMs(LONGLONG from, LONGLONG to) { return double(to - from) / TicksPerMs(); }

LONGLONG ClockPlusMs(LONGLONG from, double ms) { return from + LONGLONG(ms * TicksPerMs()); }

void WatchTimers(HMODULE module)
{
    if (TimersWatched(module))
        return;
    if (!g_realClock) {
        g_realClock = reinterpret_cast<ClockFn>(Kernel32("QueryPerformanceCounter"));
        g_realEnter = reinterpret_cast<SectionFn>(Kernel32("EnterCriticalSection"));
        g_realLeave = reinterpret_cast<SectionFn>(Kernel32("LeaveCriticalSection"));
    }
    ASSERT_TRUE(PatchWinmm("timeSetEvent", reinterpret_cast<void*>(WatchedTimeSetEvent), module, g_realTimeSetEvent));
    // without it the periodic timers cannot be followed: then only timers armed
    // from a timer's callback are measured
    PatchWinmm("timeKillEvent", reinterpret_cast<void*>(WatchedTimeKillEvent), module, g_realTimeKillEvent);
    PatchWinmm("midiOutShortMsg", reinterpret_cast<void*>(WatchedShortMsg), module, g_realShortMsg);
    PatchWinmm("midiOutLongMsg", reinterpret_cast<void*>(WatchedLongMsg), module, g_realLongMsg);
    PatchImport("kernel32.dll", "QueryPerformanceCounter", reinterpret_cast<void*>(WatchedClock), module);
    PatchImport("kernel32.dll", "EnterCriticalSection", reinterpret_cast<void*>(WatchedEnter), module);
    PatchImport("kernel32.dll", "LeaveCriticalSection", reinterpret_cast<void*>(WatchedLeave), module);
    g_watchedModules.push_back(module);
}

bool TimersWatched(HMODULE module)
{
    return std::find(g_watchedModules.begin(), g_watchedModules.end(), module) != g_watchedModules.end();
}

unsigned TimerCallbackAt(DWORD thread, LONGLONG at)
{
    Locked lock;
    for (size_t i = 0; i < g_callbackRuns.size(); ++i) {
        const CallbackRun& run = g_callbackRuns[i];
        if (run.thread == thread && run.begin <= at && (run.end == 0 || at <= run.end))
            return unsigned(i + 1);
    }
    return 0;
}

Timing::Timing()
{
    Seen(true);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (SeeTimerThread(done))
        WaitForSingleObject(done, 2000);
    CloseHandle(done);
    {
        Locked lock;
        ++g_timings;
        g_stalls.clear();
        g_callbackRuns.clear();
        g_heldSends.clear();
    }
    m_probes.resize(kProbeThreads);
    for (Probe& probe : m_probes) {
        probe.timing = this;
        probe.stalls.reserve(1 << 15);
    }
    for (Probe& probe : m_probes)
        probe.thread = CreateThread(nullptr, 0, RunProbe, &probe, 0, nullptr);
}

Timing::~Timing()
{
    {
        Locked lock;
        --g_timings;
    }
    StopProbes();
    for (Probe& probe : m_probes)
        CloseHandle(probe.thread);
}

DWORD WINAPI Timing::RunProbe(void* self)
{
    Probe* probe = static_cast<Probe*>(self);
    while (!probe->timing->m_stop) {
        const LONGLONG before = ClockNow();
        Sleep(kProbeStepMs);
        const LONGLONG after = ClockNow();
        const double late = ClockMs(before, after) - kProbeStepMs;
        if (late > 0)
            probe->stalls.push_back({before, after, late, "a probe, waking late"});
    }
    return 0;
}

void Timing::Between(LONGLONG from, LONGLONG to, double lo, double hi, const std::string& what, double due)
{
    // from the reading of the clock a message anchoring the schedule was sent by
    double held = 0;
    {
        Locked lock;
        for (const HeldSend& send : g_heldSends)
            if (send.before <= from && from <= send.after)
                held = std::min(send.heldMs, ClockMs(send.read, from));
    }
    std::string named = what;
    if (held > 0) {
        from = ClockPlusMs(from, -held);
        std::ostringstream note;
        note << " (from " << held << " ms before its anchor came: the machine held the anchor's sender so long)";
        named += note.str();
    }
    const double value = ClockMs(from, to);
    if (value < lo)
        ADD_FAILURE() << named << ": " << value << " ms, early: below " << lo << " ms";
    // a stall that ended before the thing was due delayed nothing of it
    if (due < 0)
        due = lo;
    m_bounds.push_back({due > 0 ? ClockPlusMs(from, due) : from, to, value, hi, named});
}

void Timing::StopProbes()
{
    m_stop = true;
    for (Probe& probe : m_probes)
        WaitForSingleObject(probe.thread, INFINITE);
}

bool Timing::Judge(bool orAgain)
{
    StopProbes();
    std::vector<Stall> stalls;
    {
        Locked lock;
        stalls = g_stalls;
    }
    for (const Probe& probe : m_probes)
        stalls.insert(stalls.end(), probe.stalls.begin(), probe.stalls.end());
    // the messages of one batch share their wait: a run is judged by its waits
    std::vector<std::pair<LONGLONG, LONGLONG>> waits, judgedWaits;
    std::ostringstream lines, misses, allowances;
    size_t late = 0;
    double most = 0;
    for (const Bound& bound : m_bounds) {
        double allowance = 0;
        const char* held = "nothing";
        for (const Stall& stall : stalls)
            if (stall.to >= bound.from && stall.from <= bound.to && stall.ms > allowance) {
                allowance = stall.ms;
                held = stall.what;
            }
        const std::pair<LONGLONG, LONGLONG> wait(bound.from, LONGLONG(bound.hi * 1000));
        if (std::find(waits.begin(), waits.end(), wait) == waits.end())
            waits.push_back(wait);
        lines << "[ on time  ] " << bound.what << ": " << bound.value << " ms";
        // on time needs no excuse; a late one needs one, up to the ceiling
        if (allowance > kStallCeilingMs && bound.value > bound.hi) {
            lines << ", not judged: a stall of " << allowance << " ms in its wait (" << held << "), above the "
                  << kStallCeilingMs << " ms that may excuse it\n";
            allowances << (allowances.tellp() > 0 ? " " : "") << "-";
            continue;
        }
        if (std::find(judgedWaits.begin(), judgedWaits.end(), wait) == judgedWaits.end())
            judgedWaits.push_back(wait);
        allowance = std::min(allowance, kStallCeilingMs);
        most = std::max(most, allowance);
        lines << ", at most " << bound.hi << " + " << allowance << " ms\n";
        allowances << (allowances.tellp() > 0 ? " " : "") << allowance;
        if (bound.value > bound.hi + allowance && late++ < 8)
            misses << "  " << bound.what << ": " << bound.value << " ms, above " << bound.hi << " ms and the "
                   << allowance << " ms the machine stalled in its wait (" << held << ")\n";
    }
    std::printf("%s[ on time  ] %u of %u waits judged, the largest allowance %g ms\n", lines.str().c_str(),
                unsigned(judgedWaits.size()), unsigned(waits.size()), most);
    std::fflush(stdout);
    ::testing::Test::RecordProperty("waits_judged",
                                    std::to_string(judgedWaits.size()) + " of " + std::to_string(waits.size()));
    ::testing::Test::RecordProperty("allowances_ms", allowances.str());
    if (late > 0)
        ADD_FAILURE() << late << " times late by more than the machine stalled during the wait:\n" << misses.str();
    if (judgedWaits.size() * 2 > waits.size() || waits.empty())
        return true;
    // a late wait has failed already
    if (orAgain && !::testing::Test::HasFailure()) {
        std::printf("[ on time  ] only %u of %u waits could be judged: played again\n", unsigned(judgedWaits.size()),
                    unsigned(waits.size()));
        return false;
    }
    ADD_FAILURE() << "only " << judgedWaits.size() << " of " << waits.size()
                  << " waits could be judged: the others met stalls above " << kStallCeilingMs << " ms";
    return true;
}

void CheckTimes(const std::function<void(Timing&)>& scenario, int plays)
{
    for (int play = 1;; ++play) {
        Timing timing;
        scenario(timing);
        if (::testing::Test::HasFatalFailure() || timing.Judge(play < plays))
            return;
    }
}

} // namespace midi_test
