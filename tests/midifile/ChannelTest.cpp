// Channel records, the program cache and the locks.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "MidiFileTestUtil.h"

using namespace midi_test;

namespace {

// Packs a short message with status in the low byte, then note, then velocity: Note(0x93, 60, 100)
// is 0x643C93.
DWORD Note(BYTE status, BYTE note, BYTE velocity) { return status | (note << 8) | (velocity << 16); }

TEST(MidiFileChannel, LevelRules)
{
    CMidiFile file;
    CMidiChannel* channel = file.GetChannel(3);
    ASSERT_NE(nullptr, channel);
    BYTE note = 0, level = 0;
    // Velocity 100 on channel 3 becomes the level, and 60 the note.
    channel->NoteOn(Note(0x93, 60, 100));
    channel->GetNoteAndLevel(&note, &level);
    EXPECT_EQ(60, note);
    EXPECT_EQ(100, level);
    channel->DecayLevel();  // the query's halving
    channel->DecayLevel();  // a Note Off
    channel->GetNoteAndLevel(&note, &level);
    // Two halvings: 100 to 50 to 25.
    EXPECT_EQ(25, level);
    channel->NoteOn(Note(0x93, 62, 30));
    channel->GetNoteAndLevel(&note, &level);
    // Velocity 30 is above the decayed 25, so it replaces the level.
    EXPECT_EQ(30, level);
    channel->NoteOn(Note(0x93, 64, 20));
    channel->GetNoteAndLevel(&note, &level);
    // Velocity 20 is below 30, so the level stays while the note still follows the newest Note On.
    EXPECT_EQ(30, level);
    EXPECT_EQ(64, note);
    // Both outputs may be null without a fault.
    channel->GetNoteAndLevel(nullptr, nullptr);
}

// Channel 0 gets program 7, yet Compute alone leaves every channel's program unknown; only a query
// finds it.
TEST(MidiFileChannel, NumbersOutside0To15GiveNothing)
{
    Bytes image = SmfImage(96, {Cat({{0x00, 0xC0, 0x07}, NoteOn(0, 0, 60, 100)})});
    CMidiFile file(image.data(), (int)image.size());
    file.Compute();
    for (int channel : {-1, 16, 255, 1000, -100000})
        EXPECT_EQ(nullptr, file.GetChannel(channel)) << channel;
    for (int channel : {-1, 16, 256, 1000})
        EXPECT_EQ(nullptr, file.GetChannelProgram(channel)) << channel;
    for (int channel = 0; channel < 16; channel++)
        EXPECT_FALSE(file.GetChannel(channel)->IsProgramKnown()) << channel;
}

TEST(MidiFileChannel, ProgramIsFoundOnceAndCached)
{
    Bytes image = SmfImage(96, {Cat({NoteOn(0, 0, 60, 100)}),
                                Cat({{0x00, 0xC5, 0x07}, {0x10, 0xC5, 0x00}, {0x00, 0xC2, 0x28}})});
    CMidiFile file(image.data(), (int)image.size());
    file.Compute();
    // The first Program Change on the channel is the one named and cached.
    EXPECT_STREQ("Clavinet", file.GetChannelProgram(5));
    EXPECT_TRUE(file.GetChannel(5)->IsProgramKnown());
    EXPECT_EQ(7, file.GetChannel(5)->GetProgram());
    EXPECT_STREQ("Clavinet", file.GetChannelProgram(5));
    EXPECT_STREQ("Violin", file.GetChannelProgram(2));
    // Without a Program Change: NULL at every query, nothing cached.
    EXPECT_EQ(nullptr, file.GetChannelProgram(0));
    // A second query also gives NULL, so a failed lookup is repeated rather than cached.
    EXPECT_EQ(nullptr, file.GetChannelProgram(0));
    EXPECT_FALSE(file.GetChannel(0)->IsProgramKnown());
}

TEST(MidiFileChannel, ProgramAbove127IsNamedUnknownAtFirst)
{
    // The data byte 0xC8 (200) is above 127 and is kept as it is.
    Bytes image = SmfImage(96, {Cat({{0x00, 0xC1, 0xC8}})});
    CMidiFile file(image.data(), (int)image.size());
    file.Compute();
    EXPECT_STREQ("Unknown Instrument", file.GetChannelProgram(1));
    EXPECT_EQ(200, file.GetChannel(1)->GetProgram());
}

TEST(MidiFileChannel, SetDevicesTakeTheNumberMinusOne)
{
    CMidiFile file;
    EXPECT_EQ(-1, file.m_nOutputDeviceIndex);
    EXPECT_EQ(-1, file.m_nInputDeviceIndex);
    file.SetOutputDevice(3);
    // 0 minus one is -1, the same as the unset value.
    file.SetInputDevice(0);
    EXPECT_EQ(2, file.m_nOutputDeviceIndex);
    EXPECT_EQ(-1, file.m_nInputDeviceIndex);
}

struct LockArgs {
    CMidiFile* file;
    // Set to 1 by the other thread only after it holds the play lock.
    volatile LONG* entered;
};

DWORD WINAPI TakePlayLock(void* p)
{
    LockArgs* a = (LockArgs*)p;
    a->file->LockPlay();
    InterlockedExchange(a->entered, 1);
    a->file->UnlockPlay();
    return 0;
}

// The play lock counts its entries per thread, so two LockPlay calls need two UnlockPlay calls
// before another thread can enter.
TEST(MidiFileLock, ReentrantAndExcludesOtherThreads)
{
    CMidiFile file;
    EXPECT_NE(0, file.LockPlay());
    EXPECT_NE(0, file.LockPlay());  // again on the same thread
    volatile LONG entered = 0;
    LockArgs args = {&file, &entered};
    HANDLE thread = CreateThread(nullptr, 0, TakePlayLock, &args, 0, nullptr);
    // Gives the thread time to block on the lock.
    Sleep(100);
    EXPECT_EQ(0, entered);
    EXPECT_NE(0, file.UnlockPlay());
    Sleep(50);
    EXPECT_EQ(0, entered);  // still held once
    file.UnlockPlay();
    // The thread can only finish after it has taken and released the lock.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    EXPECT_EQ(1, entered);
    CloseHandle(thread);
    // The record lock is a second, independent lock.
    EXPECT_NE(0, file.LockRecord());
    EXPECT_NE(0, file.UnlockRecord());
}

} // namespace
