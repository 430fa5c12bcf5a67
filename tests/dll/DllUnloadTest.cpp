// Unloading TembrelDLL.dll: FreeLibrary in the middle of playback, of a long
// message or of a recording stops and closes the MIDI devices before it
// returns, and nothing runs or is sent after it; with a wave playing as well it
// returns without waiting for the wave; a process that exits while the library
// plays ends cleanly; the library's crash reporter comes and goes with it.
// This program loads the library itself (LoadLibrary, GetProcAddress).
#include <gtest/gtest.h>

#include "DllTestUtil.h"
#include "OwnProcess.h"
#include "StartProcess.h"
#include "TembrelDLL.h"

using namespace dll_test;
using VirtDev::Kind;

namespace {

// Signatures of the library's exports as this program calls them through GetProcAddress; only the
// argument and return types are relied on here.
typedef int(WINAPI* PlayFn)(HWND, const char*, int, int);
typedef void(WINAPI* StartRecordingFn)(HWND, int);
typedef int(WINAPI* WavePlayFileFn)(HWND, const char*);
typedef TEMBRELBOOL(WINAPI* QueryFn)(void);
typedef int(WINAPI* StopFn)(void);

// The library is loaded and freed by this name, so the GetModuleHandleA checks in SetUp and after
// FreeLibrary look at the same module.
const char kLibrary[] = "TembrelDLL.dll";

// Notes every 50 ms for 5 s, a System Exclusive at 300 ms.
Bytes LongPiece()
{
    std::vector<Event> events{{0, {0xC0, 0}}, {300, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}};
    // 100 notes: note i starts at i * 50 ms and ends 25 ms later, on key 40 + i % 40, so the keys
    // run 40..79 twice and the last note starts at 4950 ms. Playback is still busy long after the
    // 200 or 300 ms the cases wait before unloading.
    for (uint32_t i = 0; i < 100; i++) {
        events.push_back({i * 50, {0x90, uint8_t(40 + i % 40), 90}});
        events.push_back({i * 50 + 25, {0x80, uint8_t(40 + i % 40), 0}});
    }
    return Piece(events);
}

// Keeps only the entries whose kind is ordered before Kind::WaveOpen. The test uses this to drop
// wave entries, so a wave still playing after FreeLibrary is not counted as activity.
std::vector<VirtDev::Entry> MidiEntries(const std::vector<VirtDev::Entry>& log)
{
    std::vector<VirtDev::Entry> out;
    for (const VirtDev::Entry& e : log)
        if (e.kind < Kind::WaveOpen)
            out.push_back(e);
    return out;
}

// What is under way at the moment FreeLibrary is called, one value per instantiated case.
enum class Activity { Playing, LongNever, LongDelay, Recording, WaveAndMidi, StoppedWaveAndMidi };

struct UnloadCase {
    const char* name;
    Activity activity;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const UnloadCase& c, std::ostream* out) { *out << c.name; }

class DllUnload : public ::testing::TestWithParam<UnloadCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VirtDev::Available());
        VirtDev::ResetState();
        // The module must not be loaded yet. The LoadLibraryA below then raises its reference
        // count from zero, and the single FreeLibrary in the test really unloads it.
        ASSERT_EQ(GetModuleHandleA(kLibrary), nullptr);
        m_dll = LoadLibraryA(kLibrary);
        ASSERT_NE(m_dll, nullptr);
    }
    // Removes the file written by the wave cases; in the other cases there is no file and the
    // result is ignored.
    void TearDown() override { DeleteFileA(m_wave.c_str()); }

    template <class F>
    F Export(const char* name)
    {
        // GetProcAddress yields a function pointer of another type, so the cast goes through
        // void*. A missing export gives null, which only Play checks before calling.
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_dll, name)));
    }
    void Play()
    {
        PlayFn play = Export<PlayFn>("MidiPlay");
        ASSERT_NE(play, nullptr);
        m_piece = LongPiece();
        // The call must return 1, and the library must then report that it is playing.
        EXPECT_EQ(play(m_window.Handle(), reinterpret_cast<const char*>(m_piece.data()), int(m_piece.size()), 1), 1);
        EXPECT_EQ(Export<QueryFn>("MidiIsPlaying")(), 1);
    }

    HMODULE m_dll = NULL;
    NotifyWindow m_window;
    Bytes m_piece;
    // Built from the same name the wave cases pass to WriteWave, so WavePlayFile opens that file
    // and TearDown deletes it.
    std::string m_wave = TempPath("unload.wav");
};

TEST_P(DllUnload, FreeLibraryStopsAndClosesEverythingBeforeItReturns)
{
    Activity activity = GetParam().activity;
    // A wave still playing at the unload stays open for the rest of the process.
    if (activity == Activity::WaveAndMidi && midi_test::RanInChildProcess()) {
        EXPECT_TRUE(FreeLibrary(m_dll)); // this process's copy, unused
        return;
    }
    switch (activity) {
    case Activity::Playing:
        Play();
        // 200 ms of pumping lets the notes at 0, 50, 100 and 150 ms go out, but not the System
        // Exclusive due at 300 ms.
        Pump(200);
        break;
    case Activity::LongNever:
    case Activity::LongDelay:
        // Never: the device keeps the long message without reporting it done. Delay: it reports
        // done only after 3000. Either way the message is still pending when the library is freed.
        if (activity == Activity::LongNever)
            VirtDev::SetLongMode(VirtDev::LongMode::Never);
        else
            VirtDev::SetLongMode(VirtDev::LongMode::Delay, 3000);
        Play();
        // The first long message is the one due at 300 ms, well inside the 3000 allowed for it to
        // reach the device.
        ASSERT_TRUE(VirtDev::WaitForEvents(Kind::OutLong, 1, 3000));
        Pump(100);
        EXPECT_EQ(VirtDev::Count(Kind::OutLongDone), 0u);
        break;
    case Activity::Recording:
        Export<StartRecordingFn>("MidiStartRecording")(m_window.Handle(), 1);
        ASSERT_EQ(Export<QueryFn>("MidiIsRecording")(), 1);
        // While input is open the device accepts an injected short message; after the unload the
        // same call must fail.
        ASSERT_EQ(VirtDev::InjectShort(0, 0x403C90), MMSYSERR_NOERROR);
        break;
    case Activity::WaveAndMidi:
    case Activity::StoppedWaveAndMidi:
        Play();
        WriteWave("unload.wav", 3000);
        Export<WavePlayFileFn>("WavePlayFile")(NULL, m_wave.c_str());
        // The unload starts only once the wave has really started.
        ASSERT_TRUE(VirtDev::WaitForEvents(Kind::WaveStart, 1, 2000));
        if (activity == Activity::StoppedWaveAndMidi) {
            // With the wave stopped and closed first, only MIDI playback is busy at the unload.
            Export<StopFn>("WaveStop")();
            ASSERT_EQ(VirtDev::Count(Kind::WaveClose), 1u);
        }
        break;
    }

    // GetTickCount wraps around, but the unsigned difference below stays correct across the wrap.
    DWORD start = GetTickCount();
    EXPECT_TRUE(FreeLibrary(m_dll));
    // The unload must return within 5 s whatever is pending, a playing wave included.
    EXPECT_LT(GetTickCount() - start, 5000u);
    // No handle left means the reference count reached zero and the module is gone.
    EXPECT_EQ(GetModuleHandleA(kLibrary), nullptr);
    std::vector<VirtDev::Entry> atReturn = VirtDev::Events();

    // Whatever a timer or driver would still have done comes now. A wave that
    // plays is left to the media control interface (nothing of the library runs
    // for it): only MIDI entries count.
    Pump(activity == Activity::LongDelay ? 4000 : 1500);
    // Any MIDI entry beyond those present at return happened after FreeLibrary returned, and it
    // fails the size check. The message lists just those extra entries; std::min keeps the start
    // iterator inside log.
    std::vector<VirtDev::Entry> log = MidiEntries(VirtDev::Events());
    atReturn = MidiEntries(atReturn);
    EXPECT_EQ(log.size(), atReturn.size()) << "after FreeLibrary:\n"
                                           << VirtDev::Describe(std::vector<VirtDev::Entry>(
                                                  log.begin() + std::min(log.size(), atReturn.size()), log.end()));

    if (activity == Activity::Recording) {
        EXPECT_EQ(CountKind(log, Kind::InClose), 1u) << VirtDev::Describe(log);
        // The unload closed the input, so injecting now fails with MIDIERR_NOTREADY instead of the
        // MMSYSERR_NOERROR seen before.
        EXPECT_EQ(VirtDev::InjectShort(0, 0x403C90), MIDIERR_NOTREADY);
    } else {
        EXPECT_EQ(CountKind(log, Kind::OutClose), 1u) << VirtDev::Describe(log);
        // Find returns log.size() when no entry of the kind follows the given position, so these
        // checks mean no short or long message went out after the close.
        size_t close = Find(log, Kind::OutClose);
        EXPECT_EQ(Find(log, Kind::OutShort, close + 1), log.size());
        EXPECT_EQ(Find(log, Kind::OutLong, close + 1), log.size());
        // The closing messages went out before the close.
        std::vector<DWORD> sent = Shorts(std::vector<VirtDev::Entry>(log.begin(), log.begin() + close));
        // The last 32 shorts before the close must equal ClosingMessages(), in order.
        ASSERT_GE(sent.size(), 32u);
        EXPECT_EQ(std::vector<DWORD>(sent.end() - 32, sent.end()), ClosingMessages());
    }
    if (activity == Activity::LongNever || activity == Activity::LongDelay) {
        EXPECT_EQ(CountKind(log, Kind::OutLongDone), 1u) << "the reset hands the long message back";
    }
    // Take counts the notifications posted to the test window; 0 means nothing reached it once the
    // library was gone.
    EXPECT_EQ(m_window.Take(1), 0);
}

// The lambda turns each case's name into the test-name suffix, e.g. ".../Playback".
INSTANTIATE_TEST_SUITE_P(During, DllUnload,
                         ::testing::Values(UnloadCase{"Playback", Activity::Playing},
                                           UnloadCase{"LongMessageNeverDone", Activity::LongNever},
                                           UnloadCase{"LongMessageDelayed", Activity::LongDelay},
                                           UnloadCase{"Recording", Activity::Recording},
                                           UnloadCase{"WaveAndMidi", Activity::WaveAndMidi},
                                           UnloadCase{"StoppedWaveAndMidi", Activity::StoppedWaveAndMidi}),
                         [](const ::testing::TestParamInfo<UnloadCase>& info) { return info.param.name; });

TEST(DllReload, ALibraryLoadedAgainStartsWithoutObjectsAndPlays)
{
    ASSERT_TRUE(VirtDev::Available());
    VirtDev::ResetState();
    NotifyWindow window;
    Bytes piece = Notes(2, 100);
    // Two rounds each load, play and free the library. Every load must start with MidiObject() at
    // 0, although the previous round left it at 1.
    for (int round = 0; round < 2; round++) {
        HMODULE dll = LoadLibraryA(kLibrary);
        ASSERT_NE(dll, nullptr);
        auto object = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(GetProcAddress(dll, "MidiObject")));
        auto play = reinterpret_cast<PlayFn>(reinterpret_cast<void*>(GetProcAddress(dll, "MidiPlay")));
        ASSERT_NE(object, nullptr);
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(object(), 0) << round;
        play(window.Handle(), reinterpret_cast<const char*>(piece.data()), int(piece.size()), 1);
        EXPECT_EQ(object(), 1) << round;
        // Each round waits up to 3000 for the playback notification and expects round + 1 from
        // Take.
        EXPECT_EQ(window.Take(3000, round + 1), round + 1);
        EXPECT_TRUE(FreeLibrary(dll));
    }
    // One output open and one close per round: each load opens the device afresh and each
    // FreeLibrary closes it.
    EXPECT_EQ(VirtDev::Count(Kind::OutOpen), 2u);
    EXPECT_EQ(VirtDev::Count(Kind::OutClose), 2u);
}

// Passes every exception on, so installing it changes nothing but the filter pointer under test.
LONG WINAPI TestFilter(EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; }

TEST(DllCrashReporter, LoadingInstallsItsFilterAndFreeLibraryRestoresThePreviousOne)
{
    SetUnhandledExceptionFilter(TestFilter);
    HMODULE dll = LoadLibraryA(kLibrary);
    ASSERT_NE(dll, nullptr);
    // Setting a filter returns the previous one, which after the load is the filter the library
    // installed in place of TestFilter.
    LPTOP_LEVEL_EXCEPTION_FILTER installed = SetUnhandledExceptionFilter(TestFilter);
    EXPECT_NE(installed, TestFilter);
    HMODULE owner = NULL;
    // FROM_ADDRESS finds the module containing the filter's code. UNCHANGED_REFCOUNT keeps the
    // lookup from adding a reference that would keep the library loaded past FreeLibrary.
    EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCSTR>(installed), &owner));
    EXPECT_EQ(owner, dll) << "the filter is the library's own";
    // Puts the library's filter back on top, so FreeLibrary finds the state it left and can
    // restore TestFilter.
    SetUnhandledExceptionFilter(installed);
    EXPECT_TRUE(FreeLibrary(dll));
    // Passing NULL both reads the current filter and clears it, so later tests run without
    // TestFilter installed.
    EXPECT_EQ(SetUnhandledExceptionFilter(NULL), TestFilter);
}

// A child that plays (or records) through the import library and exits.
struct ExitCase {
    const char* name;
    const char* mode;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class DllProcessExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(DllProcessExit, ExitsCleanlyWhileTheLibraryIsBusy)
{
    // The child program lies beside this executable. Its path is quoted in case the directory
    // contains spaces, and the mode argument chooses what the child is doing when it exits.
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, MAX_PATH);
    std::string dir(self);
    dir = dir.substr(0, dir.rfind('\\'));
    std::string command = "\"" + dir + "\\dll_exit_child.exe\" " + GetParam().mode;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(midi_test::StartProcess(NULL, command, FALSE, NULL, NULL, &startup, &process)) << GetLastError();
    // A child hanging on exit would otherwise block the suite. After 30 s it is killed with code
    // 99, so the exit-code check fails as well.
    DWORD wait = WaitForSingleObject(process.hProcess, 30000);
    EXPECT_EQ(wait, WAIT_OBJECT_0) << "the child hangs";
    if (wait != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 99);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 7u) << "1: the child's set-up failed; other codes: a crash";
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

INSTANTIATE_TEST_SUITE_P(Modes, DllProcessExit,
                         ::testing::Values(ExitCase{"ReturnFromMainWhilePlaying", "play"},
                                           ExitCase{"ExitProcessWhilePlaying", "exit"},
                                           ExitCase{"WhileALongMessageIsPending", "long"},
                                           ExitCase{"WhileRecording", "record"},
                                           ExitCase{"WhileWaveAndMidiPlay", "wave"}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

} // namespace
