#include "OnTime.h"

#include <gtest/gtest.h>

#include <sstream>

namespace midi_test {

bool Timing::Between(double value, double lo, double hi, const std::string& what)
{
    if (value >= lo && value <= hi)
        return true;
    std::ostringstream text;
    text << what << ": " << value << " ms, not within [" << lo << ", " << hi << "]";
    m_misses.push_back(text.str());
    return false;
}

void RepeatUntilOnTime(const std::function<void(Timing&)>& scenario, int runs)
{
    std::ostringstream report;
    for (int run = 1; run <= runs; ++run) {
        Timing timing;
        scenario(timing);
        if (::testing::Test::HasFatalFailure())
            return;
        if (timing.Held()) {
            if (run > 1)
                std::cout << "[   TIME   ] on time in run " << run << " of " << runs << "\n" << report.str();
            return;
        }
        report << "run " << run << " missed " << timing.Misses().size() << ":\n";
        size_t shown = 0;
        for (const std::string& miss : timing.Misses())
            if (shown++ < 8)
                report << "  " << miss << "\n";
    }
    ADD_FAILURE() << "no run of " << runs << " kept its times\n" << report.str();
}

} // namespace midi_test
