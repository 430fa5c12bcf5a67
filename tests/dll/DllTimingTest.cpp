// MidiSetSpeed measured on the virtual device: the gaps between Note Ons.
#include <gtest/gtest.h>

#include <climits>

#include "DllTestUtil.h"
#include "OnTime.h"
#include "TembrelDLL.h"

using namespace dll_test;
using midi_test::RepeatUntilOnTime;
using midi_test::Timing;
using VirtDev::Kind;

namespace {

const uint32_t kGap = 400;
const double kTolerance = 30;

class DllSpeed : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VirtDev::Available());
        m_path = WriteTemp("speed.mid", Notes(60, kGap));
    }
    void TearDown() override
    {
        MidiStop();
        DeleteFileA(m_path.c_str());
    }

    static std::vector<VirtDev::Entry> NoteOns()
    {
        std::vector<VirtDev::Entry> out;
        for (const VirtDev::Entry& e : VirtDev::Events(Kind::OutShort))
            if (IsNoteOn(e.msg))
                out.push_back(e);
        return out;
    }

    // Waits for two more Note Ons and returns the gap between them in ms.
    static double NextGap()
    {
        size_t start = NoteOns().size();
        if (!WaitFor([&] { return NoteOns().size() >= start + 2; }, 5000))
            return -1;
        std::vector<VirtDev::Entry> notes = NoteOns();
        return VirtDev::MsBetween(notes[start].qpc, notes[start + 1].qpc);
    }

    NotifyWindow m_window;
    std::string m_path;
};

TEST_F(DllSpeed, ASecondSpeedReplacesTheFirstAndANewPieceStartsAtNormalSpeed)
{
    RepeatUntilOnTime([&](Timing& timing) {
        MidiPlayFile(m_window.Handle(), m_path.c_str(), 1);
        timing.Near(NextGap(), kGap, kTolerance, "at first");
        MidiSetSpeed(100);
        timing.Near(NextGap(), kGap / 2, kTolerance, "at +100 %");
        MidiSetSpeed(0);
        timing.Near(NextGap(), kGap, kTolerance, "at 0 %");
        MidiSetSpeed(-50);
        timing.Near(NextGap(), kGap * 2, kTolerance, "at -50 %");
        MidiSetSpeed(100);
        MidiPlayFile(m_window.Handle(), m_path.c_str(), 1);
        timing.Near(NextGap(), kGap, kTolerance, "in the next piece");
    });
}

TEST_F(DllSpeed, SpeedsOfMinus100AndBelowAreIgnored)
{
    RepeatUntilOnTime([&](Timing& timing) {
        MidiPlayFile(m_window.Handle(), m_path.c_str(), 1);
        MidiSetSpeed(100);
        timing.Near(NextGap(), kGap / 2, kTolerance, "at +100 %");
        for (int percent : {-100, -101, -1000, INT_MIN}) {
            MidiSetSpeed(percent);
            timing.Near(NextGap(), kGap / 2, kTolerance, "after " + std::to_string(percent) + " %");
            EXPECT_EQ(MidiIsPlaying(), 1) << percent;
        }
    });
}

TEST_F(DllSpeed, TheLargestSpeedPlaysTheRestAtOnceAndEnds)
{
    RepeatUntilOnTime([&](Timing& timing) {
        VirtDev::Clear();
        MidiPlayFile(m_window.Handle(), m_path.c_str(), 1);
        NextGap();
        MidiSetSpeed(INT_MAX);
        DWORD start = GetTickCount();
        EXPECT_EQ(m_window.Take(5000), 1);
        timing.Between(GetTickCount() - start, 0, 2000, "the rest of the piece");
        EXPECT_EQ(MidiIsStopped(), 1);
        EXPECT_EQ(NoteOns().size(), 60u);
    });
}

} // namespace
