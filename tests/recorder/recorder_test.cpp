// The recorder end to end: the real winmm opens the virtual input device, the
// test injects what a keyboard would send, and the saved file is compared byte
// for byte with the layout of a saved recording.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "AllocationFailure.h"
#include "CallbackHold.h"
#include "ComputeCheck.h"
#include "MidiFile.h"
#include "MidiImage.h"
#include "MidiRecorder.h"
#include "ScratchFile.h"
#include "virtdev.h"

using namespace midi_test;
using VirtDev::Call;
using VirtDev::Kind;

namespace {

// The program runs with three inputs (VIRTMIDI_IN in CMakeLists.txt).
const UINT kLastInput = 2;

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Hex(const Bytes& b)
{
    std::string s;
    char t[4];
    for (BYTE x : b) {
        snprintf(t, sizeof t, "%02X ", x);
        s += t;
    }
    return s;
}

std::string ErrorText(MMRESULT code)
{
    char text[255] = "";
    midiInGetErrorTextA(code, text, sizeof text);
    return text;
}

size_t Succeeded(Kind kind)
{
    size_t n = 0;
    for (const VirtDev::Entry& e : VirtDev::Events(kind))
        n += e.result == MMSYSERR_NOERROR;
    return n;
}

// A recording's Set Tempo: 632000 us a quarter at 632 ticks a quarter, so a
// received millisecond written as a tick plays one millisecond.
const Bytes kRecordingTempo = {0x00, 0xFF, 0x51, 0x03, 0x09, 0xA4, 0xC0};
// The conductor's default, 600000 us, for a save without received input.
const Bytes kTempo = {0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0};
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
const Bytes kStart = {0x00, 0xFF, 0x21, 0x01, 0x00};

// The header of a saved recording: division 632.
Bytes Header(WORD format, WORD tracks)
{
    return HeaderChunk(format, tracks, 0x0278);
}

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VirtDev::Available());
        VirtDev::ResetState();
    }

    // Starts recording as the library's start of recording does.
    void Start(int device, HWND notify = NULL)
    {
        m_file.SetInputDevice(device);
        m_file.LLRecord(notify);
    }

    void Short(DWORD msg, DWORD stamp, MMRESULT expect = MMSYSERR_NOERROR, UINT device = kLastInput)
    {
        EXPECT_EQ(VirtDev::InjectShort(device, msg, stamp), expect) << std::hex << msg;
    }

    CMidiFile m_file;
};

TEST_F(RecorderTest, SavedFileHoldsTheReceivedMessagesAtTheirTimeStamps)
{
    Start(0);
    ASSERT_TRUE(m_file.IsRecording()) << m_file.GetErrorText();

    const BYTE sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    EXPECT_EQ(VirtDev::InjectLong(kLastInput, sysex, sizeof sysex, 200), (MMRESULT)MMSYSERR_NOERROR);
    Short(0xF8, 300);        // timing clock
    Short(0xFE, 400);        // active sensing
    Short(0x643C90, 1000);   // Note On 60, velocity 100
    Short(0xF2, 1100);       // song position (system common)
    Short(0x403C80, 1500);   // Note Off 60, velocity 64
    Short(0x003E91, 1600);   // Note On 62 with velocity 0, channel 1
    // The one buffer is used up: a second System Exclusive is not received.
    const BYTE second[] = {0xF0, 0x01, 0x02, 0xF7};
    EXPECT_NE(VirtDev::InjectLong(kLastInput, second, sizeof second, 1700), (MMRESULT)MMSYSERR_NOERROR);
    Short(0x05C3, 1800);     // Program Change 5, channel 3
    Short(0x4000E2, 1900);   // Wheel, channel 2
    Short(0x7F07BF, 2000);   // Control Change 7 = 127, channel 15

    m_file.StopRecording();
    EXPECT_FALSE(m_file.IsRecording());
    std::string path = ScratchPath("corvane_rec_full.mid");
    m_file.SaveRecording(path.c_str());

    const Bytes expected = Cat({
        Header(1, 2),
        TrackChunk(Cat({kRecordingTempo, {0x81, 0x48, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, kEnd})),
        TrackChunk(Cat({kStart,
                      {0x87, 0x68, 0x90, 0x3C, 0x64},  // 1000
                      {0x83, 0x74, 0x80, 0x3C, 0x40},  // 1500
                      {0x64, 0x91, 0x3E, 0x00},        // 1600, velocity 0 as received
                      {0x81, 0x48, 0xC3, 0x05},        // 1800
                      {0x64, 0xE2, 0x00, 0x40},        // 1900
                      {0x64, 0xBF, 0x07, 0x7F},        // 2000
                      kEnd})),
    });
    Bytes saved = ReadFile(path);
    EXPECT_EQ(saved, expected) << "saved:    " << Hex(saved) << "\nexpected: " << Hex(expected);
    // For the independent reader (mido_check.py).
    char keep[MAX_PATH];
    if (GetEnvironmentVariableA("CORVANE_KEEP_RECORDING", keep, sizeof keep)) {
        EXPECT_TRUE(CopyFileA(path.c_str(), keep, FALSE));
    }

    // The object now holds the re-read recording and no input list.
    EXPECT_EQ(m_file.m_pInputHead, nullptr);
    EXPECT_EQ(m_file.m_wTracksInUse, 2);

    // The library's own reader sees the same events; the System Exclusive plays as F0 7E 7F 09 01 F7.
    CMidiFile back(path.c_str());
    back.Compute();
    ASSERT_EQ(back.m_wTracksInUse, 2);
    std::vector<std::pair<int, DWORD>> kinds;
    for (CMidiList* n = back.GetTrack(1)->GetFirst(); n; n = n->GetNext()) {
        kinds.push_back({n->GetKind(), n->GetAbsoluteTime()});
        // It plays at the speed it was played in: each event at its time stamp.
        EXPECT_EQ(n->GetTimeMs(), n->GetAbsoluteTime());
    }
    std::vector<std::pair<int, DWORD>> want = {{MIDI_KIND_START_OF_TRACK, 0}, {MIDI_KIND_NOTE_ON, 1000},
                                               {MIDI_KIND_NOTE_OFF, 1500},    {MIDI_KIND_NOTE_OFF, 1600},
                                               {MIDI_KIND_PROGRAM, 1800},     {MIDI_KIND_WHEEL, 1900},
                                               {MIDI_KIND_PARAMETER, 2000},   {MIDI_KIND_END_OF_TRACK, 2000}};
    EXPECT_EQ(kinds, want);
    CMidiList* ex = back.GetTrack(0)->GetFirst()->GetNext();
    ASSERT_EQ(ex->GetKind(), MIDI_KIND_SYSTEM_EXCLUSIVE);
    MIDIHDR* out = ex->GetLongMessage();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bytes(out->lpData, out->lpData + out->dwBufferLength), Bytes(sysex, sysex + sizeof sysex));
    DeleteFileA(path.c_str());
}

// The same messages at the same time stamps recorded twice, each recording
// saved and read back: Compute on the one gives what its passes, run one by
// one, give on the other.
TEST_F(RecorderTest, ComputeOfASavedRecordingGivesWhatItsPassesGive)
{
    CMidiFile other;
    CMidiFile* files[2] = {&m_file, &other};
    const std::string paths[2] = {ScratchPath("corvane_rec_walked.mid"), ScratchPath("corvane_rec_passes.mid")};
    for (int i = 0; i < 2; i++) {
        files[i]->SetInputDevice(0);
        files[i]->LLRecord(NULL);
        ASSERT_TRUE(files[i]->IsRecording()) << files[i]->GetErrorText();
        const BYTE sysex[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
        EXPECT_EQ(VirtDev::InjectLong(kLastInput, sysex, sizeof sysex, 700), (MMRESULT)MMSYSERR_NOERROR);
        Short(0x643C90, 0);
        Short(0x403C80, 480);
        Short(0x7F2499, 632);
        Short(0x05C0, 1264);
        Short(0x503E90, 2000);
        // A stamp behind the one before: the event is kept at the later time.
        Short(0x403E80, 1900);
        Short(0x5000E0, 3000);
        files[i]->StopRecording();
        files[i]->SaveRecording(paths[i].c_str());
        EXPECT_TRUE(files[i]->IsOk()) << files[i]->GetErrorText();
    }
    const Bytes saved = ReadFile(paths[0]);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved, ReadFile(paths[1]));
    EXPECT_EQ(m_file.m_wTracksInUse, 2);
    EXPECT_EQ(CompareComputeWithPasses(m_file, other), "");
    for (const std::string& path : paths)
        DeleteFileA(path.c_str());
}

// Nothing received: no input list, so the Set Tempo is the conductor's default.
TEST_F(RecorderTest, NothingReceivedGivesFormatZeroWithOneTrack)
{
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    Start(0, window);
    ASSERT_TRUE(m_file.IsRecording());
    Short(0xFE, 100);
    m_file.StopRecording();
    std::string path = ScratchPath("corvane_rec_empty.mid");
    m_file.SaveRecording(path.c_str());
    EXPECT_EQ(ReadFile(path), Cat({Header(0, 1), TrackChunk(Cat({kTempo, kEnd}))}));
    // The recorder posts nothing to its window.
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    DestroyWindow(window);
    DeleteFileA(path.c_str());
}

TEST_F(RecorderTest, ChannelMessagesOnlyGiveTwoTracks)
{
    Start(0);
    Short(0x7F4099, 0);
    Short(0x004089, 250);
    m_file.StopRecording();
    std::string path = ScratchPath("corvane_rec_notes.mid");
    m_file.SaveRecording(path.c_str());
    const Bytes notes = {0x00, 0x99, 0x40, 0x7F, 0x81, 0x7A, 0x89, 0x40, 0x00};  // at 0 and 250
    EXPECT_EQ(ReadFile(path), Cat({Header(1, 2), TrackChunk(Cat({kRecordingTempo, kEnd})),
                                   TrackChunk(Cat({kStart, notes, kEnd}))}));
    DeleteFileA(path.c_str());
}

TEST_F(RecorderTest, LongSystemExclusiveIsCutAtTheBuffer)
{
    Start(0);
    Bytes big(2000);
    big[0] = 0xF0;
    for (size_t i = 1; i < big.size(); i++)
        big[i] = BYTE(i % 0x80);
    big.back() = 0xF7;
    // The rest finds no buffer.
    EXPECT_EQ(VirtDev::InjectLong(kLastInput, big.data(), big.size(), 5), (MMRESULT)MMSYSERR_NOMEM);
    m_file.StopRecording();
    std::string path = ScratchPath("corvane_rec_big.mid");
    m_file.SaveRecording(path.c_str());

    // F0, length 1023, the 1023 bytes after F0 and no F7.
    Bytes event = {0x05, 0xF0, 0x87, 0x7F};
    event.insert(event.end(), big.begin() + 1, big.begin() + 1024);
    EXPECT_EQ(ReadFile(path), Cat({Header(0, 1), TrackChunk(Cat({kRecordingTempo, event, kEnd}))}));
    DeleteFileA(path.c_str());
}

TEST_F(RecorderTest, StopReturnsTheBufferBeforeReleasingItAndCloses)
{
    Start(0);
    ASSERT_TRUE(m_file.IsRecording());
    VirtDev::Clear();
    m_file.StopRecording();
    EXPECT_FALSE(m_file.IsRecording());
    EXPECT_EQ(m_file.m_pInputHeader, nullptr);

    std::vector<Kind> order;
    for (const VirtDev::Entry& e : VirtDev::Events())
        order.push_back(e.kind);
    std::vector<Kind> want = {Kind::InStop, Kind::InReset, Kind::InLongData, Kind::InUnprepare, Kind::InClose};
    EXPECT_EQ(order, want) << VirtDev::Describe(VirtDev::Events());
    for (const VirtDev::Entry& e : VirtDev::Events())
        EXPECT_EQ(e.result, (MMRESULT)MMSYSERR_NOERROR) << VirtDev::Describe(e);

    // Stopping again, or a stop of an object that never recorded, calls nothing.
    VirtDev::Clear();
    m_file.StopRecording();
    CMidiFile idle;
    idle.StopRecording();
    EXPECT_EQ(VirtDev::Count(), 0u);
    EXPECT_FALSE(idle.IsRecording());
    // Nothing arrives after the stop.
    Short(0x643C90, 10, MIDIERR_NOTREADY);
}

TEST_F(RecorderTest, DeviceNumberChoosesTheInput)
{
    struct Case {
        int device;
        UINT opened;
    } cases[] = {{0, kLastInput}, {-4, kLastInput}, {1, 0}, {2, 1}, {3, 2}};
    for (const Case& c : cases) {
        VirtDev::Clear();
        CMidiFile file;
        file.SetInputDevice(c.device);
        file.LLRecord(NULL);
        EXPECT_TRUE(file.IsRecording()) << c.device << ": " << file.GetErrorText();
        std::vector<VirtDev::Entry> opens = VirtDev::Events(Kind::InOpen);
        ASSERT_EQ(opens.size(), 1u) << c.device;
        EXPECT_EQ(opens[0].device, c.opened) << c.device;
        file.StopRecording();
    }
}

TEST_F(RecorderTest, StartWhileRecordingChangesNothing)
{
    Start(0);
    ASSERT_TRUE(m_file.IsRecording());
    VirtDev::Clear();
    EXPECT_EQ(m_file.LLRecord(NULL), 0);
    EXPECT_TRUE(m_file.IsRecording());
    EXPECT_EQ(VirtDev::Count(), 0u);
}

// Each failing step of the start leaves the recorder idle, with the system's
// text for the code and the step's line, and no device open.
TEST_F(RecorderTest, EveryInputFailureLeavesTheRecorderIdle)
{
    struct Case {
        Call call;
        MMRESULT code;
        int device;
        const char* line;
    } cases[] = {
        {Call::InCaps, MMSYSERR_NODRIVER, 0, "LLPlay We cannot open the device"},
        {Call::InOpen, MMSYSERR_ALLOCATED, 0, "LLPlay We cannot open the device"},
        {Call::InReset, MMSYSERR_INVALHANDLE, 0, "LLPlay We cannot open the device"},
        {Call::InPrepare, MMSYSERR_NOMEM, 0, "LLPlay We cannot prepare the header"},
        {Call::InAddBuffer, MIDIERR_STILLPLAYING, 0, "LLPlay We cannot add the header"},
        {Call::InStart, MMSYSERR_ERROR, 0, "LLPlay We cannot start"},
        {Call::InCaps, 0, 9, "LLPlay We cannot open the device"},  // no such device id
    };
    for (const Case& c : cases) {
        VirtDev::ResetState();
        if (c.code)
            VirtDev::FailNext(c.call, c.code);
        CMidiFile file;
        file.SetInputDevice(c.device);
        int result = file.LLRecord(NULL);
        SCOPED_TRACE(c.line);
        MMRESULT code = c.code ? c.code : MMSYSERR_BADDEVICEID;
        EXPECT_EQ(result, (int)code);
        EXPECT_FALSE(file.IsRecording());
        EXPECT_TRUE(file.IsError());
        EXPECT_EQ(std::string(file.GetErrorText()), ErrorText(code) + "\r\n" + c.line);
        EXPECT_EQ(file.m_bInputOpen, 0);
        EXPECT_EQ(file.m_pInputHeader, nullptr);
        EXPECT_EQ(Succeeded(Kind::InOpen), Succeeded(Kind::InClose)) << VirtDev::Describe(VirtDev::Events());
        EXPECT_EQ(VirtDev::Count(Kind::InPrepare), VirtDev::Count(Kind::InUnprepare));
        // The device is free again.
        HMIDIIN h;
        ASSERT_EQ(midiInOpen(&h, kLastInput, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_NOERROR);
        midiInClose(h);
    }
}

TEST_F(RecorderTest, AFailedSaveKeepsTheWholeRecording)
{
    Start(0);
    Short(0x643C90, 1000);
    m_file.StopRecording();

    std::string bad = "C:\\corvane\\no such dir\\rec.mid";
    m_file.SaveRecording(bad.c_str());
    EXPECT_TRUE(m_file.IsError());
    EXPECT_FALSE(FileExists(bad));
    m_file.SaveRecording(NULL);

    std::string path = ScratchPath("corvane_rec_retry.mid");
    m_file.SaveRecording(path.c_str());
    EXPECT_EQ(ReadFile(path), Cat({Header(1, 2), TrackChunk(Cat({kRecordingTempo, kEnd})),
                                   TrackChunk(Cat({kStart, {0x87, 0x68, 0x90, 0x3C, 0x64}, kEnd}))}));
    DeleteFileA(path.c_str());
}

// A save takes two allocations for its tempo, then two for each message (a
// node and its event). Whichever of them fails, no file is written with
// messages missing: the save reports it and keeps the whole recording.
TEST_F(RecorderTest, ASaveOutOfMemoryWritesNothingAndKeepsTheWholeRecording)
{
    Start(0);
    Short(0x643C90, 1000);
    const BYTE sysex[] = {0xF0, 0x43, 0xF7};
    VirtDev::InjectLong(kLastInput, sysex, sizeof sysex, 1100);
    Short(0x003C80, 1200);
    m_file.StopRecording();

    const std::string path = ScratchPath("corvane_rec_nomem.mid");
    DeleteFileA(path.c_str());
    const long kAllocations = 2 + 2 * 3;
    for (long k = 0; k < kAllocations; k++) {
        SCOPED_TRACE(k);
        {
            FailureScope failing(k);
            m_file.SaveRecording(path.c_str());
        }
        EXPECT_TRUE(m_file.IsError());
        EXPECT_STRNE(m_file.GetErrorText(), "");
        EXPECT_FALSE(FileExists(path));
        DeleteFileA(path.c_str());
    }

    m_file.SaveRecording(path.c_str());
    EXPECT_FALSE(m_file.IsError());
    EXPECT_EQ(ReadFile(path),
              Cat({Header(1, 2), TrackChunk(Cat({kRecordingTempo, {0x88, 0x4C, 0xF0, 0x02, 0x43, 0xF7}, kEnd})),
                   TrackChunk(Cat({kStart, {0x87, 0x68, 0x90, 0x3C, 0x64, 0x81, 0x48, 0x80, 0x3C, 0x00}, kEnd}))}));
    DeleteFileA(path.c_str());
}

TEST_F(RecorderTest, SecondSaveAddsOneMoreTempo)
{
    Start(0);
    const BYTE sysex[] = {0xF0, 0x43, 0xF7};
    VirtDev::InjectLong(kLastInput, sysex, sizeof sysex, 300);
    m_file.StopRecording();
    std::string path = ScratchPath("corvane_rec_twice.mid");
    m_file.SaveRecording(path.c_str());
    m_file.SaveRecording(path.c_str());
    EXPECT_EQ(ReadFile(path),
              Cat({Header(0, 1), TrackChunk(Cat({kRecordingTempo, {0x82, 0x2C, 0xF0, 0x02, 0x43, 0xF7}, kTempo,
                                                  kEnd}))}));
    DeleteFileA(path.c_str());
}

TEST_F(RecorderTest, SaveOfAPieceReadFromAFileNormalisesIt)
{
    // Two tracks, the second with a Start Of Track 0x20 and without an End Of Track.
    const Bytes image = Cat({Header(1, 2), TrackChunk(Cat({kTempo, kEnd})),
                                TrackChunk({0x00, 0xFF, 0x20, 0x01, 0x00, 0x10, 0x90, 0x40, 0x50})});
    CMidiFile piece(image.data(), (int)image.size());
    std::string path = ScratchPath("corvane_rec_piece.mid");
    piece.SaveRecording(path.c_str());
    EXPECT_EQ(ReadFile(path),
              Cat({Header(1, 2), TrackChunk(Cat({kTempo, kTempo, kEnd})),
                   TrackChunk(Cat({kStart, {0x10, 0x90, 0x40, 0x50}, kEnd}))}));
    DeleteFileA(path.c_str());
}

TEST_F(RecorderTest, SaveReadsBackIntoEmptyTracks)
{
    // The empty middle chunk leaves slot 1 unused; the written file packs the
    // tracks, so slot 2 must not keep its events when the file is read back.
    const Bytes image = Cat({Header(1, 3), TrackChunk(Cat({kTempo, kEnd})), TrackChunk({}),
                                TrackChunk(Cat({kStart, {0x10, 0x90, 0x40, 0x50}, kEnd}))});
    CMidiFile piece(image.data(), (int)image.size());
    std::string path = ScratchPath("corvane_rec_gap.mid");
    piece.SaveRecording(path.c_str());
    EXPECT_EQ(ReadFile(path), Cat({Header(1, 2), TrackChunk(Cat({kTempo, kTempo, kEnd})),
                                   TrackChunk(Cat({kStart, {0x10, 0x90, 0x40, 0x50}, kEnd}))}));
    EXPECT_STREQ(piece.m_pFileName, path.c_str());
    DeleteFileA(path.c_str());
}

// Appends on the driver's side and the stop on the caller's side meet under
// the record lock: every message the driver accepted is in the list, in order.
TEST_F(RecorderTest, MessagesArrivingDuringTheStopAreKeptInOrder)
{
    Start(0);
    ASSERT_TRUE(m_file.IsRecording());
    std::atomic<int> accepted{0};
    std::atomic<bool> go{false}, ended{false};
    std::thread keyboard([&] {
        while (!go) {
        }
        for (DWORD i = 0; i < 100000; i++) {
            if (VirtDev::InjectShort(kLastInput, 0x400090 | ((i % 128) << 8), i) != MMSYSERR_NOERROR)
                break;
            accepted++;
        }
        ended = true;
    });
    go = true;
    // A keyboard the driver refuses from the start ends at once: no waiting for it.
    while (accepted < 200 && !ended)
        Sleep(0);
    m_file.StopRecording();
    keyboard.join();
    ASSERT_GE(accepted.load(), 200) << "the input refused the messages before the stop";

    int count = 0;
    DWORD last = 0;
    for (CMidiInputChunk* item = m_file.m_pInputHead; item; item = item->GetNext()) {
        EXPECT_EQ(item->GetTime(), (DWORD)count);
        last = item->GetTime();
        count++;
    }
    EXPECT_EQ(count, accepted.load());
    EXPECT_EQ(m_file.m_pInputTail ? m_file.m_pInputTail->GetTime() : 0, last);
}

// A message that the driver has begun to deliver is held in the hook until the
// file has been deleted and its memory filled with the marker
// (FreedMemoryMarker.cpp); let go, it must find the file gone and do nothing.
TEST_F(RecorderTest, AnInputCallbackHeldPastTheDeleteDoesNothing)
{
    HookMidiCallbacks();
    CMidiFile* file = new CMidiFile;
    file->SetInputDevice(0);
    file->LLRecord(NULL);
    ASSERT_TRUE(file->IsRecording()) << file->GetErrorText();
    HoldNextCallback(HeldCallback::InputData);
    std::atomic<MMRESULT> injected{MMSYSERR_ERROR};
    std::thread keyboard([&] { injected = VirtDev::InjectShort(kLastInput, 0x643C90, 10); });
    bool held = WaitCallbackHeld(HeldCallback::InputData, 3000);
    if (held)
        delete file;
    ReleaseCallback(HeldCallback::InputData);
    bool returned = WaitCallbackReturned(HeldCallback::InputData, 3000);
    if (returned)
        keyboard.join();
    else
        keyboard.detach();
    ASSERT_TRUE(held);
    EXPECT_TRUE(returned);
    EXPECT_EQ(injected.load(), (MMRESULT)MMSYSERR_NOERROR);
}

// A driver that keeps the buffer through the reset: the close fails and says
// so, and the buffer with its header stays alive for the driver.
TEST_F(RecorderTest, ABufferTheDriverKeepsOutlivesTheFileAndTheFailedCloseIsReported)
{
    CMidiFile* file = new CMidiFile;
    file->SetInputDevice(0);
    file->LLRecord(NULL);
    ASSERT_TRUE(file->IsRecording()) << file->GetErrorText();
    VirtDev::SetFail(Call::InReset, MMSYSERR_ERROR);
    file->StopRecording();
    EXPECT_FALSE(file->IsRecording());
    EXPECT_EQ(std::string(file->GetErrorText()),
              ErrorText(MIDIERR_STILLPLAYING) + "\r\nLLPlay We cannot close the device");
    EXPECT_EQ(VirtDev::Count(Kind::InUnprepare), 0u);

    const MIDIHDR* queued = (const MIDIHDR*)VirtDev::Events(Kind::InAddBuffer)[0].header;
    delete file;
    // Still the buffer the driver was given, not freed memory.
    EXPECT_TRUE(queued->dwFlags & MHDR_INQUEUE);
    EXPECT_EQ(queued->dwBufferLength, MidiInputBufferSize);
    VirtDev::ClearFailures();
}

TEST(RecorderNoDevice, StartFailsAtThePrepareStep)
{
    // The driver reads its devices when it loads, at the process's first winmm call.
    SetEnvironmentVariableA("VIRTMIDI_IN", "none");
    if (midiInGetNumDevs() != 0)
        GTEST_SKIP() << "needs a process of its own (ctest runs each case alone)";
    CMidiFile file;
    file.SetInputDevice(0);
    file.LLRecord(NULL);
    EXPECT_FALSE(file.IsRecording());
    std::string text = file.GetErrorText();
    const std::string tail = "LLPlay We cannot prepare the header";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(file.m_pInputHeader, nullptr);
}

TEST(RecorderInputChunk, CopiesAtMostTheBuffer)
{
    BYTE data[8] = {0xF0, 1, 2, 3, 4, 5, 6, 0xF7};
    MIDIHDR h = {};
    h.lpData = (LPSTR)data;
    h.dwBufferLength = 4;
    h.dwBytesRecorded = 4000;  // a driver that reports more than the buffer
    CMidiInputChunk sysex(MIDI_KIND_SYSTEM_EXCLUSIVE, NULL, NULL, 7, &h);
    EXPECT_EQ(sysex.GetKind(), MIDI_KIND_SYSTEM_EXCLUSIVE);
    ASSERT_EQ(sysex.GetDataLength(), 4);
    EXPECT_EQ(Bytes(sysex.GetData(), sysex.GetData() + 4), Bytes(data, data + 4));
    EXPECT_EQ(sysex.GetTime(), 7u);

    h.dwBytesRecorded = 0;
    CMidiInputChunk empty(MIDI_KIND_SYSTEM_EXCLUSIVE, NULL, NULL, 0, &h);
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.GetDataLength(), 0);

    CMidiInputChunk note(0, NULL, NULL, 3, (DWORD)0x00403C93);
    EXPECT_EQ(note.GetKind(), MIDI_KIND_NOTE_ON);  // also with velocity 0
    EXPECT_EQ(note.GetStatus(), 0x93);
    EXPECT_EQ(note.GetData1(), 0x3C);
    EXPECT_EQ(note.GetData2(), 0x40);
    EXPECT_EQ(note.GetData3(), 0x00);
    EXPECT_EQ(note.GetData(), nullptr);
}

} // namespace
