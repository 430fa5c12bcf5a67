// MidiSetSpeed measured on the virtual device: each message against the schedule
// that the last change of speed (or the start) anchored.
#include <gtest/gtest.h>

#include <climits>

#include "DllTestUtil.h"
#include "OnTime.h"
#include "TembrelDLL.h"

using namespace dll_test;
using midi_test::CheckTimes;
using midi_test::kEarlyMs;
using midi_test::kLateMs;
using midi_test::Timing;
using VirtDev::Kind;

namespace {

const uint32_t kGap = 400;

class DllSpeed : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VirtDev::Available());
        midi_test::WatchTimers(GetModuleHandleA("TembrelDLL.dll"));
        m_path = WriteTemp("speed.mid", Notes(60, kGap));
    }
    void TearDown() override
    {
        MidiStop();
        DeleteFileA(m_path.c_str());
    }

    static std::vector<VirtDev::Entry> Shorts() { return VirtDev::Events(Kind::OutShort); }

    static std::vector<VirtDev::Entry> NoteOns()
    {
        std::vector<VirtDev::Entry> out;
        for (const VirtDev::Entry& e : Shorts())
            if (IsNoteOn(e.msg))
                out.push_back(e);
        return out;
    }

    // Waits for short message index of the log; checks that it came as many
    // scaled half gaps after the message at anchor as lie between them (every
    // message after the first Note On is a Note On or Off, half a gap apart).
    static void ExpectOnSchedule(size_t anchor, size_t index, int percent, Timing& timing, const std::string& what)
    {
        ASSERT_TRUE(WaitFor([&] { return Shorts().size() > index; }, 5000)) << what;
        std::vector<VirtDev::Entry> shorts = Shorts();
        const double expected = double(index - anchor) * double(kGap / 2 * 100 / uint32_t(100 + percent));
        timing.Between(shorts[anchor].qpc, shorts[index].qpc, expected - kEarlyMs,
                       expected + kLateMs, what);
    }

    // A new speed anchors the schedule at the next message: checks the one a
    // gap after it.
    static void ExpectSpeed(int percent, Timing& timing, const std::string& what)
    {
        MidiSetSpeed(percent);
        const size_t anchor = Shorts().size();
        ExpectOnSchedule(anchor, anchor + 2, percent, timing, what);
    }

    // Plays the piece; its first Note On, after the start's pause, anchors the
    // schedule: checks the next Note On.
    void ExpectStart(Timing& timing, const std::string& what)
    {
        const size_t before = Shorts().size();
        MidiPlayFile(m_window.Handle(), m_path.c_str(), 1);
        size_t first = before;
        ASSERT_TRUE(WaitFor([&] {
            std::vector<VirtDev::Entry> shorts = Shorts();
            while (first < shorts.size() && !IsNoteOn(shorts[first].msg))
                ++first;
            return first < shorts.size();
        }, 5000)) << what;
        ExpectOnSchedule(first, first + 2, 0, timing, what);
    }

    NotifyWindow m_window;
    std::string m_path;
};

TEST_F(DllSpeed, ASecondSpeedReplacesTheFirstAndANewPieceStartsAtNormalSpeed)
{
    CheckTimes([&](Timing& timing) {
        ExpectStart(timing, "at first");
        ExpectSpeed(100, timing, "at +100 %");
        ExpectSpeed(0, timing, "at 0 %");
        ExpectSpeed(-50, timing, "at -50 %");
        MidiSetSpeed(100);
        ExpectStart(timing, "in the next piece");
    });
}

TEST_F(DllSpeed, SpeedsOfMinus100AndBelowAreIgnored)
{
    CheckTimes([&](Timing& timing) {
        MidiPlayFile(m_window.Handle(), m_path.c_str(), 1);
        MidiSetSpeed(100);
        const size_t anchor = Shorts().size();
        for (int percent : {-100, -101, -1000, INT_MIN}) {
            MidiSetSpeed(percent);
            // the schedule of +100 % goes on
            ExpectOnSchedule(anchor, Shorts().size() + 1, 100, timing, "after " + std::to_string(percent) + " %");
            EXPECT_EQ(MidiIsPlaying(), 1) << percent;
        }
    });
}

TEST_F(DllSpeed, TheLargestSpeedPlaysTheRestAtOnceAndEnds)
{
    CheckTimes([&](Timing& timing) {
        VirtDev::Clear();
        MidiPlayFile(m_window.Handle(), m_path.c_str(), 1);
        ASSERT_TRUE(WaitFor([] { return NoteOns().size() >= 2; }, 5000));
        MidiSetSpeed(INT_MAX);
        const LONGLONG start = midi_test::ClockNow();
        EXPECT_EQ(m_window.Take(5000), 1);
        timing.Between(start, midi_test::ClockNow(), 0, 2000, "the rest of the piece");
        EXPECT_EQ(MidiIsStopped(), 1);
        EXPECT_EQ(NoteOns().size(), 60u);
    });
}

} // namespace
