// Checks of when things happened, on a machine that may be busy.
//
// A late timer or a thread that waits for a core only ever delays a message,
// so a lower bound holds in every run: a time below it fails at once. An upper
// bound is judged against what the same run measured of the machine, and may
// be exceeded by no more than the worst delay seen in that run:
// - probe threads beside the scenario sleep in short steps and record how
//   late they woke;
// - the one-shot timers of a watched module that are armed from a timer's
//   callback (the timer thread's own chain, as a schedule re-arms itself)
//   record how late they fired against the delay they were armed with, or
//   against the end of the callback before when that came later (the timer
//   thread was busy with the code under test until then).
// A timer armed from any other thread is not a measure of the machine (Wine's
// timer thread may serve it late when no other timer is pending), nor is the
// delay the code asks for: a wrong speed or schedule, also one wrong in only
// some plays, fails in the run that has it, while a busy machine moves the
// allowance with the delays it causes. What does not depend on the machine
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
// How late a message may come beyond the worst delay of the same run: the
// engine arms whole milliseconds (up to 0.3 ms too long) and works from the
// timer's callback to the device (well under a millisecond here); a timer
// armed from another thread first wakes the timer thread, which neither the
// probes nor the timers' own chain show: a few milliseconds on a busy machine.
const double kLateMs = 4.0;

class Timing {
public:
    Timing();
    ~Timing();
    Timing(const Timing&) = delete;
    Timing& operator=(const Timing&) = delete;

    // lo <= value, checked at once, and value <= hi + the worst delay of the
    // run, checked by Judge.
    void Between(double value, double lo, double hi, const std::string& what);
    // Stops the probes and fails every upper bound exceeded by more than the
    // worst delay they and the watched timers saw.
    void Judge();

private:
    struct Late {
        double value, hi;
        std::string what;
    };
    static DWORD WINAPI Probe(void* self);
    void StopProbe();

    std::vector<Late> m_late;
    volatile bool m_stop = false;
    std::vector<HANDLE> m_threads;
    volatile LONG m_worstUs = 0;
};

// Measures the one-shot timers the module arms from timer callbacks (see
// above); once a module, before its first timer.
void WatchTimers(HMODULE module);

// Runs the scenario once and judges its times.
void CheckTimes(const std::function<void(Timing&)>& scenario);

} // namespace midi_test
