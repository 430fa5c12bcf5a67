// The 15 exports that the player imports, bound by the loader through the
// import library (check_exports.py --imports checks this program's import
// table), called the way the player's view calls them.
#include <gtest/gtest.h>

#include "DllTestUtil.h"
#include "TembrelDLL.h"

using namespace dll_test;
using VirtDev::Kind;

namespace {

// Channel 0 plays 16 notes 200 ms apart; channel 1 has a program and no notes.
Bytes ViewPiece()
{
    std::vector<Event> events{{0, {0xC0, 24}}, {0, {0xC1, 40}}};
    for (uint32_t i = 0; i < 16; i++) {
        events.push_back({i * 200, {0x90, uint8_t(60 + i), 100}});
        events.push_back({i * 200 + 100, {0x80, uint8_t(60 + i), 0}});
    }
    return Piece(events);
}

TEST(DllImports, TheLibraryIsBoundBeforeTheProgramRuns)
{
    EXPECT_NE(GetModuleHandleA("TembrelDLL.dll"), nullptr);
}

TEST(DllImports, TheViewsCallsPlayPauseSeekAndStopAPiece)
{
    ASSERT_TRUE(VirtDev::Available());
    NotifyWindow window;
    std::string path = WriteTemp("view.mid", ViewPiece());

    EXPECT_EQ(MidiStop(), 1);
    EXPECT_EQ(MidiObject(), 0);
    EXPECT_EQ(MidiPlayFile(window.Handle(), path.c_str(), 1), 1);
    EXPECT_EQ(MidiObject(), 1);
    EXPECT_EQ(MidiIsPlaying(), 1);
    EXPECT_EQ(MidiIsPaused(), 0);
    EXPECT_EQ(MidiIsStopped(), 0);
    EXPECT_EQ(MidiGetMaximumHMS(), 3100u);
    EXPECT_STREQ(MidiGetChannelProgram(0), "Acoustic Guitar (nylon)");
    EXPECT_STREQ(MidiGetChannelProgram(1), "Violin");
    for (int channel = 2; channel < 16; channel++)
        EXPECT_EQ(MidiGetChannelProgram(channel), nullptr) << channel;
    BYTE note = 0, level = 0;
    MidiGetCurrentNoteAndVolume(0, &note, &level);
    EXPECT_EQ(note, 60);
    EXPECT_EQ(level, 100);

    Pump(500);
    DWORD time = MidiGetTime();
    EXPECT_GT(time, 0u);
    EXPECT_LT(time, 1000u);

    MidiPause();
    EXPECT_EQ(MidiIsPaused(), 1);
    time = MidiGetTime();
    Pump(300);
    EXPECT_EQ(MidiGetTime(), time) << "a pause keeps the time";
    MidiResume();
    EXPECT_EQ(MidiIsPlaying(), 1);

    MidiSlide(2);
    EXPECT_TRUE(WaitFor([] { return MidiGetTime() >= 2000; }, 2000)) << MidiGetTime();
    EXPECT_EQ(MidiIsPlaying(), 1);
    MidiSetSpeed(100);
    EXPECT_EQ(window.Take(3000), 1);
    EXPECT_EQ(window.Odd(), 0);
    EXPECT_EQ(MidiIsStopped(), 1);
    EXPECT_EQ(MidiGetTime(), 3100u);

    // Looping: the end of the piece posts nothing and it starts again.
    EXPECT_EQ(MidiPlayFileAndLoop(window.Handle(), path.c_str(), 1), 1);
    MidiSlide(3);
    EXPECT_EQ(window.Take(1500), 1);  // the earlier notice is the only one
    EXPECT_EQ(MidiIsPlaying(), 1);
    EXPECT_LT(MidiGetTime(), 3000u);
    EXPECT_EQ(MidiStop(), 1);
    EXPECT_EQ(MidiIsStopped(), 1);
    EXPECT_EQ(MidiObject(), 1);
    EXPECT_EQ(MidiGetMaximumHMS(), 3100u);
    DeleteFileA(path.c_str());
}

} // namespace
