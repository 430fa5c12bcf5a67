// Checks of when things happened, on a machine that may be busy.
//
// A late timer or a thread that waits for a core only ever delays a message.
// A bound on times is therefore judged on the best of a few runs of the same
// scenario: the first run whose times all hold ends it, and only when every run
// missed a bound does the test fail, with what each run missed. A wrong speed,
// a wrong schedule or drift misses in every run. What does not depend on the
// machine (order, contents, counts) is checked with the usual assertions in
// every run.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace midi_test {

class Timing {
public:
    // Records a miss unless lo <= value <= hi; returns whether the bound held.
    bool Between(double value, double lo, double hi, const std::string& what);
    bool Near(double value, double expected, double tolerance, const std::string& what)
    {
        return Between(value, expected - tolerance, expected + tolerance, what);
    }
    bool Held() const { return m_misses.empty(); }
    const std::vector<std::string>& Misses() const { return m_misses; }

private:
    std::vector<std::string> m_misses;
};

// Runs the scenario until a run's times hold, at most runs times.
void RepeatUntilOnTime(const std::function<void(Timing&)>& scenario, int runs = 5);

} // namespace midi_test
