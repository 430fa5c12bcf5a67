// Checks of when things happened, on a machine that may be busy.
//
// A late timer or a thread that waits for a core only ever delays a message,
// so a lower bound holds in every run: a time below it fails at once. It is
// taken from when the anchor was due: a message the watched module sent, which
// the machine held after the reading of the clock it was sent by (the kernel
// counts the thread's wait for a core from that reading to the device's log),
// anchors the schedule that much before it came, as the code does; no other
// wait moves it. An upper bound is judged against the stalls the same run
// measured during that wait (from when the thing was due to when it came; see
// Between), and may be exceeded by no more than the worst of them:
// - probe threads beside the scenario sleep in short steps and record when
//   and how late they woke;
// - the one-shot timers of a watched module that are armed from a timer's
//   callback (the timer thread's own chain, as a schedule re-arms itself), or
//   from any thread while a periodic timer of a watched module lives (it keeps
//   the timer thread awake), record when and how late they fired against the
//   delay they were armed with, or against the end of the callback before when
//   that came later (the timer thread was busy with the code under test until
//   then);
// - the kernel's count of how long a thread waited for a core (the test's own
//   thread and Wine's timer thread) shows what the machine held it while a
//   timer callback of the watched module ran, between the module's reading of
//   the clock and the timer it armed from it (the wait then starts later than
//   the module meant), and between that reading and the release of the locks
//   it held (a callback waiting for them is delayed as long);
// - the time the watcher itself takes on Wine's timer thread (opening a new
//   thread's counts) delays the watched timers as a late timer does.
// A stall before a wait began or after it ended excuses nothing of it. The
// allowance stops at kStallCeilingMs: a late wait that met a longer stall is
// not judged (an allowance that large would hide a wrong wait), and a run in
// which no more than half of its waits could be judged fails, or is played
// again where the check allows it (see CheckTimes). Each judged
// wait's allowance is printed and recorded as a property of the test, passed
// or not.
// Any other timer is not a measure of the machine (Wine's timer thread may
// serve a timer armed from outside its callbacks late when no other timer is
// pending), nor is the delay the code asks for: a wrong speed or schedule,
// also one wrong in only some plays, fails in the run that has it, while a
// busy machine moves the allowance of the waits it delays. What does not depend on the machine
// (order, contents, counts) is checked with the usual assertions.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace midi_test {

// How early a message of the playback engine may come against the message
// sent at an anchor of its schedule: the engine sends what its timer brings up
// to 0.9 ms before the due time and waits out any more (the timer sometimes
// fires up to a millisecond early), and on a busy machine the anchor's own
// message may go out a millisecond after the clock reading it anchors (seen:
// 0.35 ms with every core busy).
const double kEarlyMs = 2.0;
// How late a message may come beyond the stalls of its own wait: the engine
// arms whole milliseconds (up to 0.3 ms too long) and works from the timer's
// callback to the device (well under a millisecond here); a timer armed from
// another thread first wakes the timer thread, which neither the probes nor
// the timers' own chain show: a few milliseconds on a busy machine.
const double kLateMs = 4.0;
// The largest stall that may excuse a late message. With kLateMs it stays
// below 20 ms, so that no allowance covers a wait a tick or a step too long;
// a late wait that met a longer stall is left unjudged. On a loaded machine
// here most allowances stayed below 10 ms, with stalls of 12-25 ms now and
// then.
const double kStallCeilingMs = 12.0;

// The clock of every time judged here (QueryPerformanceCounter), as the
// virtual device's log takes it.
LONGLONG ClockNow();
double ClockMs(LONGLONG from, LONGLONG to);
LONGLONG ClockPlusMs(LONGLONG from, double ms);

class Timing {
public:
    Timing();
    ~Timing();
    Timing(const Timing&) = delete;
    Timing& operator=(const Timing&) = delete;

    // The time from one clock reading to a later one: lo <= it, checked at
    // once, and it <= hi + the worst stall of its wait, checked by Judge. A
    // from that is the arrival of a watched send the machine held is moved
    // back by that hold (see above). The stalls of its wait are those from lo
    // after from up to to: what the machine delayed before the thing was due
    // delayed nothing of it (code that keeps a schedule against a clock takes
    // an early delay back, and code that does not fails). A wait that ends in
    // a pause counted from when an earlier wait ended gives that end as due
    // (ms after from): the stalls from then on delay it.
    void Between(LONGLONG from, LONGLONG to, double lo, double hi, const std::string& what, double due = -1);
    // Stops the probes, prints each wait's allowance, and fails every upper
    // bound exceeded by more than the stalls of its wait, and the run when no
    // more than half of its waits could be judged, unless another play may
    // give the verdict (orAgain): then false, and nothing failed.
    bool Judge(bool orAgain = false);

    // One stall: a probe's wake-up, a watched timer or a thread of the
    // watched code held for ms somewhere between from and to.
    struct Stall {
        LONGLONG from, to;
        double ms;
        const char* what; // what was held
    };

private:
    struct Bound {
        LONGLONG from, to;
        double value, hi;
        std::string what;
    };
    struct Probe {
        Timing* timing;
        HANDLE thread;
        std::vector<Stall> stalls;
    };
    static DWORD WINAPI RunProbe(void* probe);
    void StopProbes();

    std::vector<Bound> m_bounds;
    volatile bool m_stop = false;
    std::vector<Probe> m_probes;
};

// Measures the one-shot timers the module arms, its readings of the clock, its
// locks and its sends to the output (see above), and numbers the callbacks of
// all its one-shot timers; once a module, before its first timer.
void WatchTimers(HMODULE module);
// Whether WatchTimers watches the module.
bool TimersWatched(HMODULE module);
// The watched one-shot timer callback that was running on the thread at that
// clock reading: callbacks are numbered from 1 as they begin while a Timing
// lives; 0 when none was.
unsigned TimerCallbackAt(DWORD thread, LONGLONG at);

// Runs the scenario and judges its times. A run that no more than half of
// whose waits could be judged, and nothing else failed in, is run again, up to
// plays in all (the scenario then starts from its own state again): a piece
// whose waits all fall within a few milliseconds meets one stall above the
// ceiling in all of them. Every judged run's verdict stands.
void CheckTimes(const std::function<void(Timing&)>& scenario, int plays = 1);

} // namespace midi_test
