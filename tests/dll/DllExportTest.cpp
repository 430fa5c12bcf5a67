// The exported functions through the import library, each case on an empty
// device log, on five virtual outputs (ids 0-2 ports, 3 an FM synthesizer, 4 a
// port) and one input: results, state queries and the messages the device got.
#include <gtest/gtest.h>

#include <climits>

#include "DllTestUtil.h"
#include "OwnProcess.h"
#include "TembrelDLL.h"

using namespace dll_test;
using VirtDev::Kind;

namespace {

// The devices the library picks when it is given a number of zero or less; DllDeviceChoice checks
// 0 and -5 against this id.
const UINT kAutomaticDevice = 3;  // the FM synthesizer wins over the ports

// Each case starts on an emptied device log and ends with all playback, recording and wave
// stopped, and with every file made through Temp or Wave deleted.
class DllExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VirtDev::Available());
        // Clearing the log here is what lets tests compare counts and log indices from zero.
        VirtDev::ResetState();
    }
    void TearDown() override
    {
        // The stops come before the deletes, because a file still open while playing may stay
        // behind.
        MidiStop();
        MidiStopRecording();
        WaveStop();
        for (const std::string& path : m_files)
            DeleteFileA(path.c_str());
    }
    // Writes the bytes to a temporary file and records its path so TearDown removes it.
    std::string Temp(const std::string& name, const Bytes& bytes)
    {
        m_files.push_back(WriteTemp(name, bytes));
        return m_files.back();
    }
    std::string Wave(const std::string& name, DWORD ms)
    {
        m_files.push_back(WriteWave(name, ms));
        return m_files.back();
    }

    // Take(ms) gives the number of end notices that arrived within the wait: tests expect 1 when a
    // piece ends and 0 when nothing may be posted.
    NotifyWindow m_window;
    std::vector<std::string> m_files;
};

// The library's state before its first start: once in a process's life, so in a process of its own.
TEST_F(DllExports, BeforeAnyStartEveryQueryGivesItsDefault)
{
    // The body runs only when RanInChildProcess reports false, so these checks see a library that
    // no other test in the process has started.
    if (midi_test::RanInChildProcess())
        return;
    EXPECT_EQ(MidiObject(), 0);
    EXPECT_EQ(MidiOrWaveObject(), 0);
    EXPECT_EQ(WaveObject(), 0);
    EXPECT_EQ(MidiIsStopped(), 0);
    EXPECT_EQ(MidiIsPlaying(), 0);
    EXPECT_EQ(MidiIsPaused(), 0);
    EXPECT_EQ(MidiIsRecording(), 0);
    EXPECT_EQ(MidiGetTime(), 0u);
    EXPECT_EQ(MidiGetMaximumHMS(), 0u);
    for (int channel = 0; channel < 16; channel++)
        EXPECT_EQ(MidiGetChannelProgram(channel), nullptr);
    // The sentinel values show that, with no object, the call writes nothing through its pointers.
    BYTE note = 0xAB, level = 0xCD;
    MidiGetCurrentNoteAndVolume(0, &note, &level);
    EXPECT_EQ(note, 0xAB);
    EXPECT_EQ(level, 0xCD);
    // Stopping with nothing to stop still gives 1, and neither stop reaches the device.
    EXPECT_EQ(MidiStop(), 1);
    EXPECT_EQ(WaveStop(), 1);
    EXPECT_EQ(VirtDev::Count(), 0u) << VirtDev::Describe(VirtDev::Events());
}

TEST_F(DllExports, UnreadablePathLeavesAStoppedObjectAndPostsNothing)
{
    // A path that cannot be read still gives 1 and leaves an object, stopped, with no length, no
    // notice and no Note On sent.
    EXPECT_EQ(MidiPlayFile(m_window.Handle(), "Z:\\no\\such\\folder\\missing.mid", 1), 1);
    EXPECT_EQ(MidiObject(), 1);
    EXPECT_EQ(MidiIsStopped(), 1);
    EXPECT_EQ(MidiIsPlaying(), 0);
    EXPECT_EQ(MidiGetMaximumHMS(), 0u);
    EXPECT_EQ(m_window.Take(600), 0);
    for (DWORD msg : Shorts(VirtDev::Events()))
        EXPECT_FALSE(IsNoteOn(msg));
}

// The same piece from a path (length 0 or less) and from its image.
struct ImageCase {
    const char* name;
    // -1 selects the image bytes; 0 and -7 hand over the path with a length of zero or less, which
    // the library takes as a path.
    int length;  // -1: the file's length, else as given with the path
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

class DllPlayImage : public DllExports, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(DllPlayImage, PlaysTheSamePieceFromAPathOrAnImage)
{
    Bytes piece = Notes(3, 100, 24);
    std::string path = Temp("image.mid", piece);
    int length = GetParam().length;
    // For the path cases the length stays 0 or -7 as given; only the image case replaces it with
    // the byte count.
    const char* data = length < 0 ? reinterpret_cast<const char*>(piece.data()) : path.c_str();
    if (length < 0)
        length = int(piece.size());
    EXPECT_EQ(MidiPlay(m_window.Handle(), data, length, 1), 1);
    // Zeroing the caller's buffer after the call shows playback does not read it later: the full
    // note list below must still arrive.
    if (GetParam().length < 0)
        piece.assign(piece.size(), 0);  // the image was copied during the call
    EXPECT_EQ(MidiIsPlaying(), 1);
    // 250 is the last Note Off: the third note starts at 200 and ends 50 later.
    EXPECT_EQ(MidiGetMaximumHMS(), 250u);
    ASSERT_NE(MidiGetChannelProgram(0), nullptr);
    // Notes(3, 100, 24) sets program 24 on channel 0, whose General MIDI name this is.
    EXPECT_STREQ(MidiGetChannelProgram(0), "Acoustic Guitar (nylon)");
    EXPECT_EQ(m_window.Take(3000), 1);
    EXPECT_EQ(m_window.Odd(), 0);
    EXPECT_EQ(MidiIsStopped(), 1);

    // Short messages are packed status | data1 << 8 | data2 << 16; the first Note On is 0x90 | 60
    // << 8 | 100 << 16 = 0x00643C90.
    std::vector<DWORD> expected{0xC0 | 24 << 8};
    for (DWORD i = 0; i < 3; i++) {
        expected.push_back(0x90 | (60 + i) << 8 | 100 << 16);
        expected.push_back(0x80 | (60 + i) << 8);
    }
    // After the last Note Off the device gets the helper's closing list, in that order.
    std::vector<DWORD> closing = ClosingMessages();
    expected.insert(expected.end(), closing.begin(), closing.end());
    std::vector<VirtDev::Entry> log = VirtDev::Events();
    EXPECT_EQ(Shorts(log), expected) << VirtDev::Describe(log);
    // Number 1 opens device id 0, so every entry, opens and closes included, must name it.
    for (const VirtDev::Entry& e : log)
        EXPECT_EQ(e.device, 0u);
}

// The lambda gives each instance its case name as the test name.
INSTANTIATE_TEST_SUITE_P(Sources, DllPlayImage,
                         ::testing::Values(ImageCase{"Image", -1}, ImageCase{"PathLength0", 0},
                                           ImageCase{"PathNegativeLength", -7}),
                         [](const ::testing::TestParamInfo<ImageCase>& info) { return info.param.name; });

// device is the number passed to MidiPlayFile, id the virtual output expected to open.
struct DeviceCase {
    const char* name;
    int device;
    UINT id;
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.name; }

class DllDeviceChoice : public DllExports, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DllDeviceChoice, OpensTheOutputTheNumberSelects)
{
    std::string path = Temp("device.mid", Notes(2, 100));
    EXPECT_EQ(MidiPlayFile(m_window.Handle(), path.c_str(), GetParam().device), 1);
    EXPECT_EQ(MidiIsPlaying(), 1);
    std::vector<VirtDev::Entry> opens = VirtDev::Events(Kind::OutOpen);
    // Exactly one output is opened per piece; the whole log is printed if not.
    ASSERT_EQ(opens.size(), 1u) << VirtDev::Describe(VirtDev::Events());
    EXPECT_EQ(opens[0].device, GetParam().id);
    EXPECT_EQ(m_window.Take(3000), 1);
    for (const VirtDev::Entry& e : VirtDev::Events(Kind::OutShort))
        EXPECT_EQ(e.device, GetParam().id);
}

// A positive number n opens id n - 1 (1 to 0, 3 to 2, 5 to 4); zero and negatives open the
// automatic device.
INSTANTIATE_TEST_SUITE_P(Numbers, DllDeviceChoice,
                         ::testing::Values(DeviceCase{"Zero", 0, kAutomaticDevice},
                                           DeviceCase{"Minus5", -5, kAutomaticDevice}, DeviceCase{"One", 1, 0},
                                           DeviceCase{"Three", 3, 2}, DeviceCase{"Five", 5, 4}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) { return info.param.name; });

TEST_F(DllExports, AnOutputThatCannotBeOpenedLeavesTheObjectStopped)
{
    std::string path = Temp("nodevice.mid", Notes(2, 100));
    // The library still makes an object, stopped, with no notice and no short message sent.
    EXPECT_EQ(MidiPlayFile(m_window.Handle(), path.c_str(), 9), 1);  // no id 8
    EXPECT_EQ(MidiObject(), 1);
    EXPECT_EQ(MidiIsStopped(), 1);
    EXPECT_EQ(m_window.Take(600), 0);
    EXPECT_EQ(VirtDev::Count(Kind::OutShort), 0u);
}

TEST_F(DllExports, StopThenResumePlaysFromTheStartWithoutLooping)
{
    std::string path = Temp("loop.mid", Notes(3, 100));
    MidiPlayFileAndLoop(m_window.Handle(), path.c_str(), 1);
    // One round takes about 250 + 300 ms; after 1.5 s it has wrapped at least once.
    Pump(1500);
    EXPECT_EQ(MidiIsPlaying(), 1);
    // A loop wrapping round posts no notice, so not even one has arrived.
    EXPECT_EQ(m_window.Take(1), 0);
    std::vector<DWORD> looped = Shorts(VirtDev::Events());
    // One round has three Note Ons; more than three proves it wrapped.
    EXPECT_GT(std::count_if(looped.begin(), looped.end(), IsNoteOn), 3);

    MidiStop();
    EXPECT_EQ(MidiIsStopped(), 1);
    // The log index before resuming splits what the resumed run sent from what the loop sent.
    size_t before = VirtDev::Count();
    MidiResume();
    EXPECT_EQ(MidiIsPlaying(), 1);
    // Resume after a stop ends with a notice, so the loop flag did not survive the stop.
    EXPECT_EQ(m_window.Take(3000), 1);
    EXPECT_EQ(MidiIsStopped(), 1);
    std::vector<VirtDev::Entry> log = VirtDev::Events();
    std::vector<DWORD> after = Shorts(std::vector<VirtDev::Entry>(log.begin() + before, log.end()));
    // A program change plus three notes on and off gives at least seven messages.
    ASSERT_GE(after.size(), 7u);
    EXPECT_EQ(after[0], 0xC0u);                            // the head again
    EXPECT_EQ(after[1], 0x90u | 60 << 8 | 100 << 16);  // first note
    EXPECT_EQ(std::count_if(after.begin(), after.end(), IsNoteOn), 3);
}

TEST_F(DllExports, NoteAndVolumeReadTwiceGivesTheLevelThenHalfOfIt)
{
    std::string path = Temp("level.mid", Piece({{0, {0x93, 67, 100}}, {5000, {0x83, 67, 0}}}));
    MidiPlayFile(m_window.Handle(), path.c_str(), 1);  // the first Note On goes out during the call
    BYTE note = 0, level = 0;
    // Each read halves the stored level, 100 then 50 then 25, while the note stays 67.
    MidiGetCurrentNoteAndVolume(3, &note, &level);
    EXPECT_EQ(note, 67);
    EXPECT_EQ(level, 100);
    MidiGetCurrentNoteAndVolume(3, &note, &level);
    EXPECT_EQ(note, 67);
    EXPECT_EQ(level, 50);
    MidiGetCurrentNoteAndVolume(3, &note, &level);
    EXPECT_EQ(level, 25);
    // Another channel has heard nothing.
    MidiGetCurrentNoteAndVolume(4, &note, &level);
    EXPECT_EQ(note, 0);
    EXPECT_EQ(level, 0);
}

TEST_F(DllExports, RecordingDuringPlaybackStopsItAndReplacesThePiece)
{
    // Twenty notes 200 ms apart are still playing when recording starts.
    std::string path = Temp("replaced.mid", Notes(20, 200, 5));
    MidiPlayFile(m_window.Handle(), path.c_str(), 1);
    ASSERT_EQ(MidiIsPlaying(), 1);
    EXPECT_NE(MidiGetMaximumHMS(), 0u);
    MidiStartRecording(m_window.Handle(), 1);
    EXPECT_EQ(MidiIsRecording(), 1);
    EXPECT_EQ(MidiIsStopped(), 1);
    EXPECT_EQ(MidiGetMaximumHMS(), 0u);
    EXPECT_EQ(MidiGetTime(), 0u);
    EXPECT_EQ(MidiGetChannelProgram(0), nullptr);
    // Starting to record closes the output once and clears the length, time and channel programs.
    EXPECT_EQ(VirtDev::Count(Kind::OutClose), 1u);
    size_t sent = VirtDev::Count(Kind::OutShort);
    Pump(500);
    // Nothing more goes out during half a second, and no end notice is posted.
    EXPECT_EQ(VirtDev::Count(Kind::OutShort), sent);
    EXPECT_EQ(m_window.Take(1), 0);
}

TEST_F(DllExports, PlayingDuringRecordingStopsItAndDiscardsWhatWasRecorded)
{
    std::string piece = Temp("after.mid", Notes(2, 100));
    std::string saved = TempPath("discarded.mid");
    m_files.push_back(saved);
    MidiStartRecording(m_window.Handle(), 1);
    ASSERT_EQ(MidiIsRecording(), 1);
    // The injected note has number 0x7B and velocity 0x55; the save below searches for those two
    // bytes side by side.
    ASSERT_EQ(VirtDev::InjectShort(0, 0x557B95), MMSYSERR_NOERROR);  // Note On 123 on channel 5
    ASSERT_EQ(VirtDev::InjectShort(0, 0x007B85), MMSYSERR_NOERROR);
    MidiPlayFile(m_window.Handle(), piece.c_str(), 1);
    EXPECT_EQ(MidiIsRecording(), 0);
    EXPECT_EQ(VirtDev::Count(Kind::InClose), 1u);
    // Playing closed the input, so further injections are refused.
    EXPECT_EQ(VirtDev::InjectShort(0, 0x557B95), MIDIERR_NOTREADY);
    EXPECT_EQ(m_window.Take(3000), 1);
    // A save now writes the played piece: nothing of the recording is left.
    MidiSaveRecording(saved.c_str());
    Bytes written = midi_test::ReadFile(saved);
    ASSERT_FALSE(written.empty());
    // Any adjacent 0x7B, 0x55 pair in the file would be the recorded Note On.
    for (size_t i = 0; i + 1 < written.size(); i++)
        EXPECT_FALSE(written[i] == 0x7B && written[i + 1] == 0x55) << "recorded note at " << i;
}

TEST_F(DllExports, SavedRecordingHoldsWhatCameIn)
{
    std::string saved = TempPath("recorded.mid");
    m_files.push_back(saved);
    // Recording on 0 here, while other tests pass 1.
    MidiStartRecording(m_window.Handle(), 0);
    ASSERT_EQ(MidiIsRecording(), 1);
    ASSERT_EQ(VirtDev::InjectShort(0, 0x557B95, 10), MMSYSERR_NOERROR);
    ASSERT_EQ(VirtDev::InjectShort(0, 0x007B85, 20), MMSYSERR_NOERROR);
    // Saving also ends the recording.
    MidiSaveRecording(saved.c_str());
    EXPECT_EQ(MidiIsRecording(), 0);
    Bytes written = midi_test::ReadFile(saved);
    // More than 14 bytes: the MThd header chunk alone takes 14 (four id bytes, four length bytes,
    // six data bytes).
    ASSERT_GT(written.size(), 14u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 4), (Bytes{'M', 'T', 'h', 'd'}));
    bool found = false;
    for (size_t i = 0; i + 2 < written.size(); i++)
        found |= written[i] == 0x95 && written[i + 1] == 0x7B && written[i + 2] == 0x55;
    EXPECT_TRUE(found);
}

TEST_F(DllExports, WaveDuringMidiPlaybackLeavesTheMidiPlaying)
{
    std::string piece = Temp("withwave.mid", Notes(12, 100));
    std::string wave = Wave("withwave.wav", 3000);
    MidiPlayFile(m_window.Handle(), piece.c_str(), 1);
    // Note Ons sent during the play call, counted before the wave starts.
    size_t notesBefore = 0;
    for (DWORD msg : Shorts(VirtDev::Events()))
        notesBefore += IsNoteOn(msg);
    EXPECT_EQ(WavePlayFile(NULL, wave.c_str()), 1);
    EXPECT_EQ(WaveObject(), 1);
    EXPECT_EQ(MidiIsPlaying(), 1);
    EXPECT_EQ(m_window.Take(4000), 1);
    std::vector<VirtDev::Entry> log = VirtDev::Events();
    size_t notes = 0;
    for (DWORD msg : Shorts(log))
        notes += IsNoteOn(msg);
    EXPECT_EQ(notes, 12u);
    // Fewer than twelve before the wave means some notes came after it started, yet all twelve
    // arrived.
    EXPECT_LT(notesBefore, 12u);
    EXPECT_EQ(CountKind(log, Kind::WaveClose), 0u) << VirtDev::Describe(log);
}

TEST_F(DllExports, MidiPlaybackOrRecordingStopsTheWaveAndKeepsItsObject)
{
    std::string piece = Temp("stopswave.mid", Notes(2, 100));
    std::string wave = Wave("stopswave.wav", 10000);
    WavePlayFile(NULL, wave.c_str());
    // The wave must really be playing before the MIDI piece starts, else there is nothing to stop.
    ASSERT_TRUE(VirtDev::WaitForEvents(Kind::WaveStart, 1, 2000)) << VirtDev::Describe(VirtDev::Events());
    MidiPlayFile(m_window.Handle(), piece.c_str(), 1);
    // MIDI playback closes the wave output once but keeps the wave object.
    EXPECT_EQ(VirtDev::Count(Kind::WaveClose), 1u);
    EXPECT_EQ(WaveObject(), 1);
    // Stopped already: a second stop sends nothing.
    size_t before = VirtDev::Count();
    WaveStop();
    MidiStartRecording(m_window.Handle(), 1);
    std::vector<VirtDev::Entry> log = VirtDev::Events();
    // The check takes every kind from WaveOpen onward as a wave event: after the first stop,
    // neither a second WaveStop nor recording sends any.
    for (size_t i = before; i < log.size(); i++)
        EXPECT_LT(int(log[i].kind), int(Kind::WaveOpen)) << VirtDev::Describe(log[i]);
    EXPECT_EQ(WaveObject(), 1);
}

// No MIDI object yet: in a process of its own.
TEST_F(DllExports, WaveThatCannotBeOpenedLeavesAClosedObject)
{
    if (midi_test::RanInChildProcess())
        return;
    // A wave path that cannot be opened gives 1 and an object, but no MIDI object, no notice and
    // nothing at the device.
    EXPECT_EQ(WavePlayFile(m_window.Handle(), "Z:\\no\\such\\sound.wav"), 1);
    EXPECT_EQ(WaveObject(), 1);
    EXPECT_EQ(MidiOrWaveObject(), 1);
    EXPECT_EQ(MidiObject(), 0);
    EXPECT_EQ(m_window.Take(500), 0);
    EXPECT_EQ(VirtDev::Count(), 0u);
}

// Mended faults: out-of-range and null arguments do nothing harmful.

TEST_F(DllExports, ChannelQueriesOutsideTheChannelsGiveNothing)
{
    // Program 0 and a held note on channel 0, so in-range queries have something to return.
    std::string path = Temp("channels.mid", Piece({{0, {0xC0, 0}}, {0, {0x90, 60, 90}}, {3000, {0x80, 60, 0}}}));
    auto outside = [] {
        // Negative, just past 15, byte-sized and extreme values all count as outside.
        for (int channel : {-1, 16, 17, 255, 256, INT_MAX, INT_MIN}) {
            EXPECT_EQ(MidiGetChannelProgram(channel), nullptr) << channel;
            BYTE note = 0xAB, level = 0xCD;
            MidiGetCurrentNoteAndVolume(channel, &note, &level);
            EXPECT_EQ(note, 0xAB) << channel;
            EXPECT_EQ(level, 0xCD) << channel;
        }
        BYTE value = 0xAB;
        // Null out-pointers, alone or with a valid one, must neither write nor crash.
        MidiGetCurrentNoteAndVolume(0, NULL, NULL);
        MidiGetCurrentNoteAndVolume(0, &value, NULL);
        MidiGetCurrentNoteAndVolume(0, NULL, &value);
        EXPECT_EQ(value, 0xAB);
    };
    outside();  // without a MIDI object
    MidiPlayFile(m_window.Handle(), path.c_str(), 1);
    outside();  // with one
    // Program 0 is General MIDI's Acoustic Grand Piano.
    EXPECT_STREQ(MidiGetChannelProgram(0), "Acoustic Grand Piano");
    BYTE note = 0, level = 0;
    MidiGetCurrentNoteAndVolume(0, &note, &level);  // the calls with a null out-pointer did not halve the level
    EXPECT_EQ(note, 60);
    EXPECT_EQ(level, 90);
}

TEST_F(DllExports, PositiveLengthWithNullDataIsAnEmptyPiece)
{
    // A null pointer with a positive length gives an empty piece: an object, stopped, with length
    // 0.
    EXPECT_EQ(MidiPlay(m_window.Handle(), NULL, 100, 1), 1);
    EXPECT_EQ(MidiObject(), 1);
    EXPECT_EQ(MidiIsStopped(), 1);
    EXPECT_EQ(MidiGetMaximumHMS(), 0u);
    // Looping an empty piece stays stopped rather than spinning.
    EXPECT_EQ(MidiPlayAndLoop(m_window.Handle(), NULL, INT_MAX, 1), 1);
    EXPECT_EQ(MidiIsStopped(), 1);
    EXPECT_EQ(m_window.Take(500), 0);
    for (DWORD msg : Shorts(VirtDev::Events()))
        EXPECT_FALSE(IsNoteOn(msg));
}

TEST_F(DllExports, NullPathsEverywhereAreHarmless)
{
    // Each null or empty path gives 1 and a stopped object; saving with a null path ends the
    // recording.
    EXPECT_NO_THROW({
        EXPECT_EQ(MidiPlayFile(m_window.Handle(), NULL, 1), 1);
        EXPECT_EQ(MidiIsStopped(), 1);
        EXPECT_EQ(MidiPlayFileAndLoop(m_window.Handle(), NULL, 0), 1);
        EXPECT_EQ(MidiIsStopped(), 1);
        EXPECT_EQ(MidiPlay(m_window.Handle(), NULL, 0, -1), 1);
        EXPECT_EQ(MidiIsStopped(), 1);
        EXPECT_EQ(MidiPlayAndLoop(m_window.Handle(), NULL, -3, 1), 1);
        EXPECT_EQ(MidiIsStopped(), 1);
        MidiSaveRecording(NULL);
        MidiStartRecording(m_window.Handle(), 1);
        MidiSaveRecording(NULL);
        EXPECT_EQ(MidiIsRecording(), 0);
        EXPECT_EQ(WavePlayFile(m_window.Handle(), NULL), 1);
        EXPECT_EQ(WaveObject(), 1);
        EXPECT_EQ(WavePlayFile(NULL, ""), 1);
        EXPECT_EQ(MidiPlayFile(NULL, "", 1), 1);
        EXPECT_EQ(MidiIsStopped(), 1);
    });
    EXPECT_EQ(MidiGetMaximumHMS(), 0u);
    EXPECT_EQ(m_window.Take(500), 0);
}

TEST_F(DllExports, HostileArgumentsThrowNothingOutOfAnyExport)
{
    std::string path = Temp("hostile.mid", Notes(4, 100));
    // Extreme numbers, pause and slide mixed, and a handle that is no window, in one run.
    EXPECT_NO_THROW({
        MidiPlayFile(m_window.Handle(), path.c_str(), INT_MIN);
        MidiSlide(INT_MIN);
        MidiSlide(INT_MAX);
        MidiSetSpeed(INT_MIN);
        MidiSetSpeed(INT_MAX);
        MidiPause();
        MidiSlide(-1);
        MidiResume();
        MidiPlayFile(m_window.Handle(), path.c_str(), INT_MAX);
        MidiStartRecording(m_window.Handle(), INT_MIN);
        MidiStartRecording(m_window.Handle(), INT_MAX);
        MidiPlayFileAndLoop((HWND)(intptr_t)0x1234, path.c_str(), 1);  // not a window
        MidiSetSpeed(-99);
        MidiGetTime();
        MidiStop();
    });
    // After all that, a final stop still leaves the object stopped.
    EXPECT_EQ(MidiIsStopped(), 1);
}

TEST_F(DllExports, SlideBeforeTheStartSeeksToTheStart)
{
    std::string path = Temp("slidestart.mid", Notes(30, 200));
    MidiPlayFile(m_window.Handle(), path.c_str(), 1);
    Pump(1200);
    // More than 600 ms in, so a slide back has ground to cover.
    ASSERT_GT(MidiGetTime(), 600u);
    size_t before = VirtDev::Count();
    MidiSlide(-5);
    EXPECT_EQ(MidiIsPlaying(), 1);
    Pump(600);
    std::vector<VirtDev::Entry> log = VirtDev::Events();
    std::vector<DWORD> after = Shorts(std::vector<VirtDev::Entry>(log.begin() + before, log.end()));
    ASSERT_GE(after.size(), 17u);
    std::vector<DWORD> soundOff = ClosingMessages();
    soundOff.resize(16);
    // A slide first sends the first sixteen closing messages, then playback restarts from the head
    // with program change 0xC0.
    EXPECT_EQ(std::vector<DWORD>(after.begin(), after.begin() + 16), soundOff);
    EXPECT_EQ(after[16], 0xC0u) << "playback goes on from the head";
}

TEST_F(DllExports, SlideFarBeyondTheEndEndsThePieceWithoutNotes)
{
    std::string path = Temp("slideend.mid", Notes(30, 200));
    MidiPlayFile(m_window.Handle(), path.c_str(), 1);
    size_t before = VirtDev::Count();
    // A slide far past the end sends no Note On, and the piece still ends with one notice.
    MidiSlide(INT_MAX);
    EXPECT_EQ(MidiIsPlaying(), 1);
    EXPECT_EQ(m_window.Take(3000), 1);
    EXPECT_EQ(MidiIsStopped(), 1);
    std::vector<VirtDev::Entry> log = VirtDev::Events();
    std::vector<DWORD> after = Shorts(std::vector<VirtDev::Entry>(log.begin() + before, log.end()));
    EXPECT_EQ(std::count_if(after.begin(), after.end(), IsNoteOn), 0) << VirtDev::Describe(log);
    // Thirty notes 200 ms apart: the last starts at 5800 and ends 100 ms later, at 5900.
    EXPECT_EQ(MidiGetTime(), 200u * 29 + 100);  // the last item
}

} // namespace
