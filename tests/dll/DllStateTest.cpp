// The exported calls as a state machine: from each start state (no object,
// stopped, playing, paused, recording; with or without a wave playing) one call,
// then the state queries and the devices opened and closed meanwhile, on the
// default virtual devices (output id 0, input id 0). Each case loads the library
// itself and frees it at the end (unloading deletes its objects), so every case
// starts from a library that has never played.
#include <gtest/gtest.h>

#include "DllTestUtil.h"
#include "TembrelDLL.h"

using namespace dll_test;
using VirtDev::Kind;

namespace {

enum class From { None, NoneWave, Stopped, Playing, Paused, Recording, PlayingWave };
enum class Call { Pause, Resume, Stop, Slide, SetSpeed, PlayFile, PlayLoop, StartRec, StopRec, SaveRec, WavePlay, WaveStop };

const char* Name(From from)
{
    // Indexed by the enum's value, so the names must stay in the order of From.
    static const char* names[] = {"None", "NoneWave", "Stopped", "Playing", "Paused", "Recording", "PlayingWave"};
    return names[int(from)];
}

const char* Name(Call call)
{
    // Indexed by the enum's value, so the names must stay in the order of Call.
    static const char* names[] = {"Pause",    "Resume",   "Stop",    "Slide",   "SetSpeed", "PlayFile",
                                  "PlayLoop", "StartRec", "StopRec", "SaveRec", "WavePlay", "WaveStop"};
    return names[int(call)];
}

// What the queries answer afterwards. play: 'n' no MIDI object, 's' stopped,
// 'p' playing, 'z' paused.
struct Answers {
    char play;
    bool recording;
    bool wave;
};

// Device calls during the call: opens and closes of output, input and wave.
struct Devices {
    // Counted only over the log entries recorded during the call itself; opens of the wave device
    // are not counted.
    int outOpen, outClose, inOpen, inClose, waveClose;
};

struct Case {
    From from;
    Call call;
    Answers after;
    Devices devices;
};

void PrintTo(const Case& c, std::ostream* out) { *out << Name(c.from) << "_" << Name(c.call); }

// Each row is a start state, one call, the answers of the queries afterwards and the device opens
// and closes made by the call. For example, a pause while playing closes the output and answers
// paused, while a pause while paused opens the output again and answers playing.
const Case kCases[] = {
    // No object: every call but a start does nothing.
    {From::None, Call::Pause, {'n', false, false}, {0, 0, 0, 0, 0}},
    {From::None, Call::Resume, {'n', false, false}, {0, 0, 0, 0, 0}},
    {From::None, Call::Stop, {'n', false, false}, {0, 0, 0, 0, 0}},
    {From::None, Call::Slide, {'n', false, false}, {0, 0, 0, 0, 0}},
    {From::None, Call::SetSpeed, {'n', false, false}, {0, 0, 0, 0, 0}},
    {From::None, Call::StopRec, {'n', false, false}, {0, 0, 0, 0, 0}},
    {From::None, Call::SaveRec, {'n', false, false}, {0, 0, 0, 0, 0}},
    {From::None, Call::WaveStop, {'n', false, false}, {0, 0, 0, 0, 0}},
    {From::None, Call::PlayFile, {'p', false, false}, {1, 0, 0, 0, 0}},
    {From::None, Call::StartRec, {'s', true, false}, {0, 0, 1, 0, 0}},
    {From::None, Call::WavePlay, {'n', false, true}, {0, 0, 0, 0, 0}},
    // A wave without a MIDI object: starts of MIDI stop it and keep the object.
    {From::NoneWave, Call::WaveStop, {'n', false, true}, {0, 0, 0, 0, 1}},
    {From::NoneWave, Call::Stop, {'n', false, true}, {0, 0, 0, 0, 0}},
    {From::NoneWave, Call::PlayFile, {'p', false, true}, {1, 0, 0, 0, 1}},
    {From::NoneWave, Call::StartRec, {'s', true, true}, {0, 0, 1, 0, 1}},
    {From::NoneWave, Call::WavePlay, {'n', false, true}, {0, 0, 0, 0, 1}},
    // Stopped (output closed).
    {From::Stopped, Call::Pause, {'s', false, false}, {0, 0, 0, 0, 0}},
    {From::Stopped, Call::Resume, {'p', false, false}, {1, 0, 0, 0, 0}},
    {From::Stopped, Call::Stop, {'s', false, false}, {0, 0, 0, 0, 0}},
    {From::Stopped, Call::Slide, {'p', false, false}, {1, 0, 0, 0, 0}},
    {From::Stopped, Call::PlayFile, {'p', false, false}, {1, 0, 0, 0, 0}},
    {From::Stopped, Call::StartRec, {'s', true, false}, {0, 0, 1, 0, 0}},
    // Playing.
    {From::Playing, Call::Pause, {'z', false, false}, {0, 1, 0, 0, 0}},
    {From::Playing, Call::Resume, {'p', false, false}, {0, 0, 0, 0, 0}},
    {From::Playing, Call::Stop, {'s', false, false}, {0, 1, 0, 0, 0}},
    {From::Playing, Call::Slide, {'p', false, false}, {0, 0, 0, 0, 0}},
    {From::Playing, Call::SetSpeed, {'p', false, false}, {0, 0, 0, 0, 0}},
    {From::Playing, Call::PlayFile, {'p', false, false}, {1, 1, 0, 0, 0}},
    {From::Playing, Call::PlayLoop, {'p', false, false}, {1, 1, 0, 0, 0}},
    {From::Playing, Call::StartRec, {'s', true, false}, {0, 1, 1, 0, 0}},
    {From::Playing, Call::StopRec, {'p', false, false}, {0, 0, 0, 0, 0}},
    {From::Playing, Call::WavePlay, {'p', false, true}, {0, 0, 0, 0, 0}},
    {From::Playing, Call::WaveStop, {'p', false, false}, {0, 0, 0, 0, 0}},
    // Paused (output closed).
    {From::Paused, Call::Pause, {'p', false, false}, {1, 0, 0, 0, 0}},
    {From::Paused, Call::Resume, {'p', false, false}, {1, 0, 0, 0, 0}},
    {From::Paused, Call::Stop, {'s', false, false}, {0, 0, 0, 0, 0}},
    {From::Paused, Call::Slide, {'p', false, false}, {1, 0, 0, 0, 0}},
    {From::Paused, Call::PlayFile, {'p', false, false}, {1, 0, 0, 0, 0}},
    {From::Paused, Call::StartRec, {'s', true, false}, {0, 0, 1, 0, 0}},
    // Recording: MidiStop and the transport leave it running; a resume plays the
    // empty recording object, which opens the output and stops at once.
    {From::Recording, Call::Stop, {'s', true, false}, {0, 0, 0, 0, 0}},
    {From::Recording, Call::Pause, {'s', true, false}, {0, 0, 0, 0, 0}},
    {From::Recording, Call::Resume, {'s', true, false}, {1, 1, 0, 0, 0}},
    {From::Recording, Call::StopRec, {'s', false, false}, {0, 0, 0, 1, 0}},
    {From::Recording, Call::SaveRec, {'s', false, false}, {0, 0, 0, 1, 0}},
    {From::Recording, Call::PlayFile, {'p', false, false}, {1, 0, 0, 1, 0}},
    {From::Recording, Call::StartRec, {'s', true, false}, {0, 0, 1, 1, 0}},
    {From::Recording, Call::WavePlay, {'s', true, true}, {0, 0, 0, 0, 0}},
    // MIDI and a wave playing together.
    {From::PlayingWave, Call::Stop, {'s', false, true}, {0, 1, 0, 0, 0}},
    {From::PlayingWave, Call::Pause, {'z', false, true}, {0, 1, 0, 0, 0}},
    {From::PlayingWave, Call::PlayFile, {'p', false, true}, {1, 1, 0, 0, 1}},
    {From::PlayingWave, Call::StartRec, {'s', true, true}, {0, 1, 1, 0, 1}},
    {From::PlayingWave, Call::WavePlay, {'p', false, true}, {0, 0, 0, 0, 1}},
    {From::PlayingWave, Call::WaveStop, {'p', false, true}, {0, 0, 0, 0, 1}},
};

// The exports this program calls, by name.
#define STATE_TEST_EXPORTS(X)                                                                                   \
    X(MidiObject) X(MidiOrWaveObject) X(WaveObject) X(MidiIsStopped) X(MidiIsPlaying) X(MidiIsPaused)          \
    X(MidiIsRecording) X(MidiPause) X(MidiResume) X(MidiStop) X(MidiSlide) X(MidiSetSpeed) X(MidiPlayFile)     \
    X(MidiPlayFileAndLoop) X(MidiStartRecording) X(MidiStopRecording) X(MidiSaveRecording) X(WavePlayFile)    \
    X(WaveStop)

// The library is loaded and freed by name in each case, which is what makes every case begin with
// a library that has never played.
const char kLibrary[] = "TembrelDLL.dll";

class DllState : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VirtDev::Available());
        VirtDev::ResetState();
        // A copy of the library still loaded here would carry state over from an earlier case, so
        // the case stops before loading it.
        ASSERT_EQ(GetModuleHandleA(kLibrary), nullptr) << "an earlier case did not free the library";
        m_dll = LoadLibraryA(kLibrary);
        ASSERT_NE(m_dll, nullptr);
#define BIND_EXPORT(name)                                                                                       \
        name = reinterpret_cast<decltype(name)>(reinterpret_cast<void*>(GetProcAddress(m_dll, #name)));       \
        ASSERT_NE(name, nullptr) << #name;
        // Binds each export listed in STATE_TEST_EXPORTS to the member of the same name; a missing
        // export fails SetUp, naming the export.
        STATE_TEST_EXPORTS(BIND_EXPORT)
#undef BIND_EXPORT
        m_piece = WriteTemp("state.mid", Notes(40, 250));
        m_wave = WriteWave("state.wav", 20000);
    }
    void TearDown() override
    {
        // When loading failed the exports are not bound, so nothing is called. Otherwise MIDI,
        // recording and wave are all stopped before the library is freed.
        if (m_dll) {
            MidiStop();
            MidiStopRecording();
            WaveStop();
            EXPECT_TRUE(FreeLibrary(m_dll));
        }
        DeleteFileA(m_piece.c_str());
        DeleteFileA(m_wave.c_str());
        // Only a SaveRec from Recording makes this file; it is deleted in every case.
        DeleteFileA(m_saved.c_str());
    }

    // Enter uses the same exports as the call; its device events come before the count taken in
    // the test, so they are not counted against the case.
    void Enter(From from)
    {
        switch (from) {
        case From::None:
            break;
        case From::NoneWave:
            WavePlayFile(NULL, m_wave.c_str());
            break;
        case From::Stopped:
            // Playing then stopping leaves a MIDI object with the output closed.
            MidiPlayFile(m_window.Handle(), m_piece.c_str(), 1);
            MidiStop();
            break;
        case From::Playing:
            MidiPlayFile(m_window.Handle(), m_piece.c_str(), 1);
            break;
        case From::Paused:
            MidiPlayFile(m_window.Handle(), m_piece.c_str(), 1);
            MidiPause();
            break;
        case From::Recording:
            // Recording starts with no piece loaded.
            MidiStartRecording(m_window.Handle(), 1);
            break;
        case From::PlayingWave:
            MidiPlayFile(m_window.Handle(), m_piece.c_str(), 1);
            WavePlayFile(NULL, m_wave.c_str());
            break;
        }
    }

    void Do(Call call)
    {
        // Only the return values that the rows depend on are checked; the other calls are made for
        // their effect alone.
        switch (call) {
        case Call::Pause:
            MidiPause();
            break;
        case Call::Resume:
            MidiResume();
            break;
        case Call::Stop:
            EXPECT_EQ(MidiStop(), 1);
            break;
        case Call::Slide:
            MidiSlide(2);
            break;
        case Call::SetSpeed:
            MidiSetSpeed(100);
            break;
        case Call::PlayFile:
            EXPECT_EQ(MidiPlayFile(m_window.Handle(), m_piece.c_str(), 1), 1);
            break;
        case Call::PlayLoop:
            EXPECT_EQ(MidiPlayFileAndLoop(m_window.Handle(), m_piece.c_str(), 1), 1);
            break;
        case Call::StartRec:
            MidiStartRecording(m_window.Handle(), 1);
            break;
        case Call::StopRec:
            MidiStopRecording();
            break;
        case Call::SaveRec:
            MidiSaveRecording(m_saved.c_str());
            break;
        case Call::WavePlay:
            EXPECT_EQ(WavePlayFile(NULL, m_wave.c_str()), 1);
            break;
        case Call::WaveStop:
            EXPECT_EQ(WaveStop(), 1);
            break;
        }
    }

    // The calls of a case go to the library it loaded: these hide the import library's names.
#define DECLARE_EXPORT(name) decltype(&::name) name = nullptr;
    STATE_TEST_EXPORTS(DECLARE_EXPORT)
#undef DECLARE_EXPORT

    HMODULE m_dll = NULL;
    NotifyWindow m_window;
    // m_saved gets its path when the fixture is built, so TearDown can delete it even if SetUp
    // stopped early.
    std::string m_piece, m_wave, m_saved = TempPath("saved.mid");
};

TEST_P(DllState, AnswersAndDevicesAfterTheCall)
{
    const Case& c = GetParam();
    Enter(c.from);
    // The count of entries before the call marks where the call's own entries begin: the device
    // counts, the trace and the closing check all start there.
    size_t before = VirtDev::Count();
    Do(c.call);
    std::vector<VirtDev::Entry> log = VirtDev::Events();
    std::string trace = VirtDev::Describe(std::vector<VirtDev::Entry>(log.begin() + before, log.end()));

    // 'n' is the only answer with no MIDI object; the other three states each have one.
    bool object = c.after.play != 'n';
    EXPECT_EQ(MidiObject(), object);
    EXPECT_EQ(WaveObject(), c.after.wave);
    EXPECT_EQ(MidiOrWaveObject(), object || c.after.wave);
    EXPECT_EQ(MidiIsStopped(), c.after.play == 's');
    EXPECT_EQ(MidiIsPlaying(), c.after.play == 'p');
    EXPECT_EQ(MidiIsPaused(), c.after.play == 'z');
    EXPECT_EQ(MidiIsRecording(), c.after.recording);
    // Booleans are 0 or 1, nothing else.
    EXPECT_LE(MidiObject() | MidiIsStopped() | MidiIsPlaying() | MidiIsPaused() | MidiIsRecording() |
                  WaveObject() | MidiOrWaveObject(),
              1);

    EXPECT_EQ(int(CountKind(log, Kind::OutOpen, before)), c.devices.outOpen) << trace;
    EXPECT_EQ(int(CountKind(log, Kind::OutClose, before)), c.devices.outClose) << trace;
    EXPECT_EQ(int(CountKind(log, Kind::InOpen, before)), c.devices.inOpen) << trace;
    EXPECT_EQ(int(CountKind(log, Kind::InClose, before)), c.devices.inClose) << trace;
    EXPECT_EQ(int(CountKind(log, Kind::WaveClose, before)), c.devices.waveClose) << trace;
    // Every close of the output follows the closing messages, and a piece that
    // does not play afterwards sends nothing more.
    std::vector<VirtDev::Entry> call(log.begin() + before, log.end());
    // For each close of the output in the call's entries, the last 32 short messages sent during
    // the call before that close must be the closing messages; the short messages sent during
    // Enter are left out. Find returns the size when no further close exists, which ends the loop.
    for (size_t close = Find(call, Kind::OutClose); close < call.size(); close = Find(call, Kind::OutClose, close + 1)) {
        std::vector<DWORD> sent = Shorts(std::vector<VirtDev::Entry>(call.begin(), call.begin() + close));
        ASSERT_GE(sent.size(), 32u) << trace;
        EXPECT_EQ(std::vector<DWORD>(sent.end() - 32, sent.end()), ClosingMessages()) << trace;
    }
    // When nothing is left playing, 400 ms more of pumping must send no further short message,
    // across the whole log.
    if (c.after.play != 'p') {
        size_t shorts = CountKind(log, Kind::OutShort);
        Pump(400);
        EXPECT_EQ(VirtDev::Count(Kind::OutShort), shorts);
    }
    if (c.call == Call::SaveRec) {
        // The file may exist only when saving from a recording.
        EXPECT_EQ(FileExists(m_saved), c.from == From::Recording);
    }
    // From no object, a call that starts nothing must leave the whole log empty, not only the
    // call's part of it: it opened no device at all.
    if (c.from == From::None && !object && !c.after.wave) {
        EXPECT_EQ(log.size(), 0u) << trace;
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, DllState, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The test name matches PrintTo, start state and call joined by an
                             // underscore.
                             return std::string(Name(info.param.from)) + "_" + Name(info.param.call);
                         });

} // namespace
