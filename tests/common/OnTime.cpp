#include "OnTime.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

#include "CallbackHold.h"

#include <algorithm>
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

LONGLONG Now()
{
    LARGE_INTEGER q;
    QueryPerformanceCounter(&q);
    return q.QuadPart;
}

double TicksPerUs()
{
    static const double ticks = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart) / 1e6;
    }();
    return ticks;
}

// The worst lateness of a watched timer since the last Timing began, in us.
volatile LONG g_timerWorstUs = 0;

void RecordWorst(volatile LONG* worst, LONG lateUs)
{
    for (LONG seen = *worst; lateUs > seen; seen = *worst)
        InterlockedCompareExchange(worst, lateUs, seen);
}

typedef MMRESULT(WINAPI* TimeSetEventFn)(UINT, UINT, LPTIMECALLBACK, DWORD_PTR, UINT);
TimeSetEventFn g_realTimeSetEvent = nullptr;
thread_local bool t_inTimerCallback = false;

// One armed one-shot timer: freed by its callback (one killed before it fired
// stays, a few bytes).
struct WatchedTimer {
    LPTIMECALLBACK callback;
    DWORD_PTR user;
    LONGLONG due; // 0: armed from another thread, not measured
};

// When the last watched callback returned. Wine serves every timer from one
// thread: a callback that works on after arming its next timer delays that
// timer itself, which is the code under test, not the machine.
LONGLONG g_callbackEnd = 0;

void CALLBACK WatchedCallback(UINT id, UINT message, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2)
{
    WatchedTimer* timer = reinterpret_cast<WatchedTimer*>(user);
    if (timer->due != 0)
        RecordWorst(&g_timerWorstUs, LONG(double(Now() - std::max(timer->due, g_callbackEnd)) / TicksPerUs()));
    t_inTimerCallback = true;
    timer->callback(id, message, timer->user, dw1, dw2);
    t_inTimerCallback = false;
    g_callbackEnd = Now();
    delete timer;
}

MMRESULT WINAPI WatchedTimeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    if (flags & (TIME_PERIODIC | TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE))
        return g_realTimeSetEvent(delay, resolution, callback, user, flags);
    LONGLONG due = t_inTimerCallback ? Now() + LONGLONG(delay * TicksPerUs() * 1000) : 0;
    WatchedTimer* timer = new WatchedTimer{callback, user, due};
    MMRESULT id = g_realTimeSetEvent(delay, resolution, WatchedCallback, reinterpret_cast<DWORD_PTR>(timer), flags);
    if (id == 0)
        delete timer;
    return id;
}

} // namespace

void WatchTimers(HMODULE module)
{
    static std::vector<HMODULE> watched;
    if (std::find(watched.begin(), watched.end(), module) != watched.end())
        return;
    void* previous = PatchImport("winmm.dll", "timeSetEvent", reinterpret_cast<void*>(WatchedTimeSetEvent), module);
    ASSERT_NE(nullptr, previous);
    // winmm's own, or a hook of this program's that leads there
    if (!g_realTimeSetEvent)
        g_realTimeSetEvent = reinterpret_cast<TimeSetEventFn>(previous);
    watched.push_back(module);
}

Timing::Timing()
{
    InterlockedExchange(&g_timerWorstUs, 0);
    for (int i = 0; i < kProbeThreads; ++i)
        m_threads.push_back(CreateThread(nullptr, 0, Probe, this, 0, nullptr));
}

Timing::~Timing()
{
    StopProbe();
    for (HANDLE thread : m_threads)
        CloseHandle(thread);
}

DWORD WINAPI Timing::Probe(void* self)
{
    Timing* timing = static_cast<Timing*>(self);
    while (!timing->m_stop) {
        LONGLONG before = Now();
        Sleep(kProbeStepMs);
        RecordWorst(&timing->m_worstUs, LONG(double(Now() - before) / TicksPerUs()) - LONG(kProbeStepMs * 1000));
    }
    return 0;
}

void Timing::Between(double value, double lo, double hi, const std::string& what)
{
    if (value < lo)
        ADD_FAILURE() << what << ": " << value << " ms, early: below " << lo << " ms";
    m_late.push_back({value, hi, what});
}

void Timing::StopProbe()
{
    m_stop = true;
    WaitForMultipleObjects(DWORD(m_threads.size()), m_threads.data(), TRUE, INFINITE);
}

void Timing::Judge()
{
    StopProbe();
    const double allowance = std::max(m_worstUs, g_timerWorstUs) / 1000.0;
    std::ostringstream report;
    size_t misses = 0;
    for (const Late& late : m_late)
        if (late.value > late.hi + allowance && misses++ < 8)
            report << "  " << late.what << ": " << late.value << " ms, above " << late.hi << " ms\n";
    if (misses > 0)
        ADD_FAILURE() << misses << " times late by more than the " << allowance
                      << " ms the machine delayed a wait or a timer in the same run:\n"
                      << report.str();
}

void CheckTimes(const std::function<void(Timing&)>& scenario)
{
    Timing timing;
    scenario(timing);
    if (!::testing::Test::HasFatalFailure())
        timing.Judge();
}

} // namespace midi_test
