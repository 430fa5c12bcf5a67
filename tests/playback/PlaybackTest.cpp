// Playback: device choice, injected failures, play list, guards, races.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>

#include "MidiPlayer.h"
#include "OwnProcess.h"
#include "PlaybackHarness.h"

using namespace pb;
using midi_test::HeldCallback;
using midi_test::HoldNextCallback;
using midi_test::HookMidiCallbacks;
using midi_test::ReleaseCallback;
using midi_test::WaitCallbackHeld;
using midi_test::WaitCallbackReturned;
using VirtDev::Call;
using VirtDev::Entry;
using VirtDev::Kind;
using VirtDev::LongMode;

namespace {

// Three items at 0 ms, a volume controller, a program change and a Note On on channel 0, then the
// Note Off at 60. The failure tests rely on this order: the first short message sent is the
// controller, and index 2 is the Note On.
std::vector<Event> ShortPiece()
{
    return {{0, Short(0xB0, 7, 100)}, {0, Short(0xC0, 5)}, {0, Short(0x90, 60, 100)}, {60, Short(0x80, 60, 0)}};
}

bool Contains(const std::string& text, const char* line) { return text.find(line) != std::string::npos; }

// Checks a play that failed or had nothing to play: the piece is stopped, its output handle and
// flag are cleared, and each successful open has a successful close. At most the closing messages
// reached the device, and no MM_MCINOTIFY arrives within 600 ms.
void ExpectClosedWithoutNotice(Player& p, NotifyWindow& notify)
{
    EXPECT_TRUE(p.file.IsStopped());
    EXPECT_EQ(nullptr, p.file.m_hOutput);
    EXPECT_EQ(0, p.file.m_bOutputOpen);
    auto log = VirtDev::Events();
    size_t opened = 0, closed = 0;
    for (const Entry& e : log) {
        // Only opens and closes that succeeded are counted, because a failed open logs an entry
        // with its error but leaves nothing to close.
        opened += e.kind == Kind::OutOpen && e.result == MMSYSERR_NOERROR;
        closed += e.kind == Kind::OutClose && e.result == MMSYSERR_NOERROR;
    }
    EXPECT_EQ(opened, closed);
    // Either nothing reached the device (the open never succeeded), or only the 32 end messages
    // that the closing sends.
    EXPECT_TRUE(Sent(log).empty() || Messages(Sent(log)) == EndMessages()) << VirtDev::Describe(log);
    EXPECT_EQ(0, notify.Take(600));
}

// ---- device choice ----------------------------------------------------------------

struct ChoiceCase {
    // The driver's output devices as name:kind pairs separated by ';', with ids from 0 in the
    // order given.
    const char* devices;
    int device;    // given to the play call: 0 automatic, n the id n - 1
    int expected;  // id opened, -1 none
};

class PlaybackDeviceChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PlaybackDeviceChoice, MapperThenFmSynthesizerThenPortLastMatchWinsOrTheGivenId)
{
    // the driver reads its device set when it loads, before the first winmm call:
    // each set in a process of its own
    if (midi_test::RanInChildProcess())
        return;
    SetEnvironmentVariableA("VIRTMIDI_OUT", GetParam().devices);
    ASSERT_TRUE(VirtDev::Available());
    NotifyWindow notify;
    Player p(ShortPiece(), GetParam().device);
    // no device of the kinds looked for is a failure of the open
    EXPECT_EQ(GetParam().expected < 0 ? MIDIERR_NODEVICE : 0, p.file.LLPlay(notify.Handle()));
    ASSERT_TRUE(WaitStopped(p.file, 3000));
    auto opens = VirtDev::Events(Kind::OutOpen);
    if (GetParam().expected < 0) {
        EXPECT_TRUE(opens.empty());
        EXPECT_TRUE(Contains(ErrorText(p.file), "LLOpen the device is not ok"));
        EXPECT_TRUE(Contains(ErrorText(p.file), "LLPlay We cannot open the device"));
        EXPECT_EQ(0, notify.Take());
        return;
    }
    ASSERT_EQ(1u, opens.size());
    EXPECT_EQ(UINT(GetParam().expected), opens[0].device);
    // The OutOpen entry carries the open's flags in msg, and their callback type must be a
    // function.
    EXPECT_EQ(UINT(CALLBACK_FUNCTION), opens[0].msg & CALLBACK_TYPEMASK);
    // A play that runs to its end posts exactly one MM_MCINOTIFY.
    EXPECT_EQ(1, notify.Take());
}

// Traced: in the first case the mapper D at id 3 beats the FM synth B. In the second the later
// mapper M2, id 2, wins. With no mapper, the last FM synth F2, id 2, wins. With neither, the last
// port P2, id 2, wins. Only synth-like kinds gives -1 and MIDIERR_NODEVICE. A given device 3 opens
// id 2 whatever its kind, and device 1 opens id 0 even beside a mapper.
INSTANTIATE_TEST_SUITE_P(
    Devices, PlaybackDeviceChoice,
    ::testing::Values(ChoiceCase{"A:port;B:fmsynth;C:port;D:mapper;E:synth", 0, 3},
                      ChoiceCase{"M1:mapper;P:port;M2:mapper;S:swsynth", 0, 2},
                      ChoiceCase{"P:port;F1:fmsynth;F2:fmsynth;P2:port", 0, 2},
                      ChoiceCase{"P1:port;S:synth;P2:port;W:swsynth", 0, 2},
                      ChoiceCase{"S:synth;Q:sqsynth;W:wavetable;X:swsynth", 0, -1},
                      ChoiceCase{"S:synth;Q:sqsynth;W:wavetable", 3, 2},
                      ChoiceCase{"P:port;M:mapper", 1, 0}));

// ---- failures -----------------------------------------------------------------------

class PlaybackFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VirtDev::Available());
        // Resets the virtual device before each test, so the counts, Find calls and log.back()
        // checks see only this test's entries.
        VirtDev::ResetState();
    }
    NotifyWindow notify;
};

TEST_F(PlaybackFailure, ACapabilityQueryThatFailsStopsWithTheOutputClosed)
{
    // SetFail makes every capability query fail, not just the next one, so the automatic search
    // finds no device. No open is logged, and the id stays UINT(-1).
    VirtDev::SetFail(Call::OutCaps, MMSYSERR_NODRIVER);
    Player p(ShortPiece(), -1);
    EXPECT_EQ(MMRESULT(MMSYSERR_NODRIVER), MMRESULT(p.file.LLPlay(notify.Handle())));
    EXPECT_TRUE(Contains(ErrorText(p.file), "LLOpen unable to find a device\r\nLLPlay We cannot open the device"));
    EXPECT_EQ(UINT(-1), p.file.m_uOutputDeviceId);
    EXPECT_TRUE(VirtDev::Events(Kind::OutOpen).empty());
    ExpectClosedWithoutNotice(p, notify);
}

TEST_F(PlaybackFailure, AnOpenThatFailsLeavesNoHandle)
{
    // Only the next open fails. Its result comes back from LLPlay unchanged, and the error text
    // gains the open line before the play line.
    VirtDev::FailNext(Call::OutOpen, MMSYSERR_ALLOCATED);
    Player p(ShortPiece());
    EXPECT_EQ(MMRESULT(MMSYSERR_ALLOCATED), MMRESULT(p.file.LLPlay(notify.Handle())));
    EXPECT_TRUE(p.file.IsError());
    EXPECT_TRUE(Contains(ErrorText(p.file), "\r\nLLOpen open fails\r\nLLPlay We cannot open the device"));
    EXPECT_EQ(UINT(-1), p.file.m_uOutputDeviceId);
    ExpectClosedWithoutNotice(p, notify);
}

TEST_F(PlaybackFailure, AResetThatFailsAfterTheOpenStopsAndCloses)
{
    // The device was opened before the reset failed, so it must still be closed once, with the
    // close as the last call the driver logs.
    VirtDev::FailNext(Call::OutReset, MMSYSERR_ERROR);
    Player p(ShortPiece());
    EXPECT_EQ(MMRESULT(MMSYSERR_ERROR), MMRESULT(p.file.LLPlay(notify.Handle())));
    EXPECT_TRUE(Contains(ErrorText(p.file), "LLOpen reset fails\r\nLLPlay We cannot open the device"));
    auto log = VirtDev::Events();
    EXPECT_EQ(1u, CountKind(log, Kind::OutClose));
    EXPECT_EQ(Kind::OutClose, log.back().kind);
    ExpectClosedWithoutNotice(p, notify);
}

TEST_F(PlaybackFailure, AShortMessageThatFailsLetsTheBatchGoOn)
{
    // The first short message, the volume controller, fails. The program change and the Note On
    // behind it in the same batch are still sent.
    VirtDev::FailNext(Call::OutShort, MMSYSERR_ERROR);
    Player p(ShortPiece());
    EXPECT_EQ(0, p.file.LLPlay(notify.Handle()));
    ASSERT_TRUE(WaitStopped(p.file, 3000));
    EXPECT_TRUE(Contains(ErrorText(p.file), "\r\nLLPlayChunk midiOutShortMsg error"));
    auto shorts = VirtDev::Events(Kind::OutShort);
    // The piece's four messages plus the 32 end messages: All Sound Off and Reset All Controllers
    // on each of 16 channels.
    ASSERT_EQ(4u + 32u, shorts.size());
    EXPECT_NE(MMRESULT(MMSYSERR_NOERROR), shorts[0].result);
    // Packed short messages put the status in the low byte, data 1 at bits 8 to 15 and data 2 at
    // bits 16 to 23. Program 5 on channel 0 is 0x05C0.
    EXPECT_EQ(0xC0u | 5 << 8, shorts[1].msg);
    EXPECT_EQ(0x90u | 60 << 8 | 100 << 16, shorts[2].msg);
    EXPECT_EQ(1, notify.Take());
}

// Which driver call fails once, and the error line that failure must leave in the piece's error
// text.
struct LongFailure {
    Call call;
    const char* line;
};

class PlaybackLongFailure : public PlaybackFailure, public ::testing::WithParamInterface<LongFailure> {};

// Only the first System Exclusive, at 50 ms, hits the failure. It is dropped, and the one at 100
// ms goes out as the single long message, logged as 0xF0 between the controller and the Note Off.
TEST_P(PlaybackLongFailure, ThatSysExIsSkippedAndPlaybackGoesOn)
{
    VirtDev::FailNext(GetParam().call, MMSYSERR_NOMEM);
    std::vector<Event> events = {{0, Short(0x90, 60, 100)}, {50, SysEx({0x7D, 0x01, 0xF7})},
                                 {50, Short(0xB0, 7, 50)},  {100, SysEx({0x7D, 0x02, 0xF7})},
                                 {150, Short(0x80, 60, 0)}};
    Player p(events);
    EXPECT_EQ(0, p.file.LLPlay(notify.Handle()));
    ASSERT_TRUE(WaitStopped(p.file, 3000));
    EXPECT_TRUE(Contains(ErrorText(p.file), GetParam().line));
    auto log = VirtDev::Events();
    std::vector<DWORD> sent = Messages(Sent(log));
    std::vector<DWORD> expected = {0x90 | 60 << 8 | 100 << 16, 0xB0 | 7 << 8 | 50 << 16, 0xF0, 0x80 | 60 << 8};
    std::vector<DWORD> end = EndMessages();
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(expected, sent);
    // Only successful prepares need an unprepare: a failed prepare leaves nothing to undo, while a
    // failed send still leaves a prepared header.
    size_t prepared = 0;
    for (const Entry& e : VirtDev::Events(Kind::OutPrepare))
        prepared += e.result == MMSYSERR_NOERROR;
    EXPECT_EQ(prepared, VirtDev::Events(Kind::OutUnprepare).size());
    EXPECT_EQ(1, notify.Take());
}

INSTANTIATE_TEST_SUITE_P(Calls, PlaybackLongFailure,
                         ::testing::Values(LongFailure{Call::OutPrepare, "LLPlayChunk midiOutPrepareHeader error"},
                                           LongFailure{Call::OutLong, "LLPlayChunk midiOutLongMsg error"}));

// The first long message is F0 43 12 00 with no F7 added. The F7 event's packet 43 12 00 F7 goes
// out as a second long message with no F0 added. The last event, 3C 00, is note 60 at velocity 0
// under running status 0x90, sent with its full status byte.
TEST_F(PlaybackFailure, ASplitSystemExclusiveGoesOutAsItsPacketsAsTheyStand)
{
    // F0 starts the message, each F7 event continues it; notes under running status around them.
    std::vector<Event> events = {{0, Short(0x90, 60, 100)},
                                 {20, SysEx({0x43, 0x12, 0x00})},
                                 {40, Bytes{0xF7, 0x04, 0x43, 0x12, 0x00, 0xF7}},
                                 {60, Bytes{0x3C, 0x00}}};
    Player p(events);
    EXPECT_EQ(0, p.file.LLPlay(notify.Handle()));
    ASSERT_TRUE(WaitStopped(p.file, 3000));
    std::vector<Entry> sent = Sent();
    std::vector<DWORD> expected = {0x90 | 60 << 8 | 100 << 16, 0xF0, 0xF0, 0x90 | 60 << 8};
    std::vector<DWORD> end = EndMessages();
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(expected, Messages(sent)) << VirtDev::Describe(sent);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ((Bytes{0xF0, 0x43, 0x12, 0x00}), sent[1].bytes);
    EXPECT_EQ((Bytes{0x43, 0x12, 0x00, 0xF7}), sent[2].bytes);
    EXPECT_EQ(1, notify.Take());
}

// ---- the play list ----------------------------------------------------------------------

TEST_F(PlaybackFailure, APieceWithNothingToPlayStopsWithoutNotice)
{
    // Only a text and a marker meta event: the play list is empty, so LLPlay returns 0 with no
    // play head, closes and posts nothing.
    std::vector<Event> events = {{0, Bytes{0xFF, 0x01, 0x01, 'x'}}, {10, Bytes{0xFF, 0x06, 0x01, 'y'}}};
    Player p(events);
    EXPECT_EQ(0, p.file.LLPlay(notify.Handle()));
    EXPECT_EQ(nullptr, p.file.m_pPlayHead);
    ExpectClosedWithoutNotice(p, notify);
}

// Traced: the channel 0 volume at 20 ms and at 70 ms repeats the value already sent and is left
// out, and so is the second identical pitch bend. The channel 1 volume differs by channel and is
// kept. 90 and then 100 are changes and are kept, and both duplicate Note Ons and Note Offs go
// out.
TEST_F(PlaybackFailure, RepeatedControllerMessagesOfAChannelAreLeftOutNotesAlwaysKept)
{
    std::vector<Event> events = {{0, Short(0xB0, 7, 100)},  {10, Short(0xB1, 7, 100)}, {20, Short(0xB0, 7, 100)},
                                 {30, Short(0x90, 60, 99)}, {40, Short(0x90, 60, 99)}, {45, Short(0x80, 60, 0)},
                                 {46, Short(0x80, 60, 0)},  {50, Short(0xB0, 7, 90)},  {60, Short(0xB0, 7, 100)},
                                 {70, Short(0xB0, 7, 100)}, {80, Short(0xE0, 0, 64)},  {90, Short(0xE0, 0, 64)}};
    Player p(events);
    p.file.SetStartDelay(0);
    EXPECT_EQ(0, p.file.LLPlay(notify.Handle()));
    ASSERT_TRUE(WaitStopped(p.file, 3000));
    std::vector<DWORD> expected = {0xB0 | 7 << 8 | 100 << 16, 0xB1 | 7 << 8 | 100 << 16, 0x90 | 60 << 8 | 99 << 16,
                                   0x90 | 60 << 8 | 99 << 16, 0x80 | 60 << 8,           0x80 | 60 << 8,
                                   0xB0 | 7 << 8 | 90 << 16,  0xB0 | 7 << 8 | 100 << 16, 0xE0 | 64 << 16};
    std::vector<DWORD> end = EndMessages();
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(expected, Messages(Sent()));
}

TEST_F(PlaybackFailure, ChannelLevelsFollowTheNotesSent)
{
    std::vector<Event> events = {{0, Short(0x92, 64, 100)}, {10, Short(0x92, 65, 30)}, {20, Short(0x82, 65, 0)}};
    Player p(events);
    p.file.SetStartDelay(0);
    EXPECT_EQ(0, p.file.LLPlay(notify.Handle()));
    ASSERT_TRUE(WaitStopped(p.file, 3000));
    BYTE note = 0, level = 0;
    // Index 2 is the channel of statuses 0x92 and 0x82. The note it reports is the last one sent,
    // 65, even after that note's Note Off.
    p.file.GetChannel(2)->GetNoteAndLevel(&note, &level);
    EXPECT_EQ(65, note);
    EXPECT_EQ(50, level);
}

// ---- waits and speeds ---------------------------------------------------------------------

ULONGLONG NowUs()
{
    LARGE_INTEGER f, now;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&now);
    // Seconds and remainder are scaled apart because counter times 1000000 would overflow 64 bits.
    // At a 10 MHz counter that happens after about 10.7 days of uptime.
    return ULONGLONG(now.QuadPart / f.QuadPart) * 1000000 + ULONGLONG(now.QuadPart % f.QuadPart) * 1000000 / f.QuadPart;
}

// Speeds given before a play, and the speed its waits show at the device.
struct SpeedCase {
    const char* name;
    // Each value is given to SetSpeed in order, before the play.
    std::vector<int> given;
    // The percent the oracle scales the waits by, which is what the device should show.
    int shown;
    uint32_t delta; // between the piece's three items
};

// Names each case in test output by its name field.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class PlaybackSpeeds : public PlaybackFailure, public ::testing::WithParamInterface<SpeedCase> {
protected:
    void SetUp() override
    {
        PlaybackFailure::SetUp();
        // Watches this program's timers, so ExpectTimeline can tell whether each batch was sent by
        // one run of one timer callback.
        midi_test::WatchTimers(GetModuleHandleA(nullptr));
    }
};

// Speeds of -100 and below leave the speed before them (no wait is divided by
// zero or less), the largest one leaves the shortest wait, 1 ms, and -99 makes
// every wait a hundred times as long. At the largest speed the play lasts 3 ms:
// one stall can leave all of it unjudged, so it may be played three times.
TEST_P(PlaybackSpeeds, TheWaitsSentFollowTheSpeedThatHolds)
{
    midi_test::CheckTimes([&](midi_test::Timing& timing) {
        // Clears the log at each of the up to three runs, so Sent() holds only this run's
        // messages.
        VirtDev::Clear();
        const uint32_t delta = GetParam().delta;
        std::vector<Event> events = {{0, Short(0x90, 60, 100)}, {delta, Short(0x90, 62, 100)},
                                     {2 * delta, Short(0x80, 60, 0)}};
        Player p(events);
        for (int percent : GetParam().given)
            p.file.SetSpeed(percent);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        ASSERT_TRUE(WaitStopped(p.file, 3000));
        Rules rules;
        rules.speed = GetParam().shown;
        ExpectTimeline(Oracle(events, rules), Sent(), timing);
    }, 3);
}

// In the first case SetSpeed(100) holds and the two speeds at or below -100 are ignored. In the
// slowest case the 3 ms deltas become 300 ms waits.
INSTANTIATE_TEST_SUITE_P(Given, PlaybackSpeeds,
                         ::testing::Values(SpeedCase{"DoubleThenTooSlowOnes", {100, -100, INT_MIN}, 100, 40},
                                           SpeedCase{"Largest", {INT_MAX}, INT_MAX - 100, 40},
                                           SpeedCase{"Slowest", {-99}, -99, 3}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

// Traced: tempo 0xFFFFFF is 16777215 us a quarter, so one tick at division 1 is 16777.215 ms. 3000
// ticks are 50331645 ms, and times 100 they are 5033164500 ms, past the 4294967295 ms a 32-bit
// count holds.
TEST_F(PlaybackFailure, AWaitOfMoreThan12HoursIsComputedIn64BitsAndArmedInSteps)
{
    // division 1 and 16.78 s a quarter: 3000 ticks are 50331645 ms, x100 at the slowest speed
    Bytes track = midi_test::Cat({midi_test::Tempo(0, 0xFFFFFF), midi_test::NoteOn(0, 0, 60, 100),
                                  midi_test::NoteOn(3000, 0, 62, 100), midi_test::EndOfTrack(0)});
    Bytes image = midi_test::SmfImage(1, {track});
    CMidiFile file(image.data(), int(image.size()));
    file.SetOutputDevice(1);
    file.SetSpeed(-99);
    ULONGLONG before = NowUs();
    EXPECT_EQ(0, file.LLPlay(notify.Handle()));
    EXPECT_TRUE(file.IsPlaying());
    // The wait is too long for one timer, so it is armed in steps, with one timer pending at a
    // time.
    EXPECT_EQ(1, file.m_bTimerStep);
    EXPECT_EQ(1, TimerPending);
    // The due time is compared with NowUs, taken as microseconds of the same performance-counter
    // clock. The 2 s tolerance covers whatever LLPlay spends before it returns.
    double dueSeconds = double(file.m_qwDueTime - before) / 1e6;
    EXPECT_NEAR(5033164500.0 / 1000.0, dueSeconds, 2.0);
    // Stopping must kill the pending step timer.
    file.Stop();
    EXPECT_EQ(0, TimerPending);
}

// ---- late completions and races --------------------------------------------------------------

TEST_F(PlaybackFailure, ALongMessageReturnedByPauseDoesNotAdvanceThePiece)
{
    // The driver never returns long messages on its own, so the piece waits on the System
    // Exclusive until Pause resets the device.
    VirtDev::SetLongMode(LongMode::Never);
    std::vector<Event> events = {{0, Short(0x90, 60, 100)}, {100, SysEx({0x7D, 0x01, 0xF7})}, {200, Short(0x80, 60, 0)}};
    Player p(events);
    EXPECT_EQ(0, p.file.LLPlay(notify.Handle()));
    ASSERT_TRUE(VirtDev::WaitForEvents(Kind::OutLong, 1, 2000));
    Sleep(50);
    p.file.Pause();
    auto log = VirtDev::Events();
    // returned by the reset, unprepared, then closed
    size_t done = Find(log, Kind::OutLongDone);
    ASSERT_LT(done, log.size());
    EXPECT_EQ(1u, log[done].msg);
    size_t unprepare = Find(log, Kind::OutUnprepare, done);
    EXPECT_LT(unprepare, Find(log, Kind::OutClose, done));
    EXPECT_EQ(MMSYSERR_NOERROR, log[unprepare].result);
    // 400 ms of silence shows the returned message did not move the paused piece on.
    Sleep(400);
    EXPECT_EQ(log.size(), VirtDev::Count());
    EXPECT_TRUE(p.file.IsPaused());
    // From here long messages complete at once, so the resumed play can run to its end.
    VirtDev::SetLongMode(LongMode::Immediate);
    p.file.Resume();
    ASSERT_TRUE(WaitStopped(p.file, 3000));
    std::vector<DWORD> sent = Messages(Sent());
    // Exactly two messages of note 60 go out in all, counting its Note Ons and its Note Offs
    // together.
    EXPECT_EQ(2, std::count(sent.begin(), sent.end(), DWORD(0x80 | 60 << 8)) +
                     std::count(sent.begin(), sent.end(), DWORD(0x90 | 60 << 8 | 100 << 16)));
    EXPECT_EQ(1, notify.Take());
}

TEST_F(PlaybackFailure, DeletingAPlayingPieceClosesTheDeviceAndNothingFollows)
{
    // Each mode is tried. After LLPlay returns, 30 ms is enough for the System Exclusive at 20 ms
    // to be sent, then returned at once, after 300 ms, or never.
    for (LongMode mode : {LongMode::Immediate, LongMode::Delay, LongMode::Never}) {
        VirtDev::ResetState();
        VirtDev::SetLongMode(mode, 300);
        std::vector<Event> events = {{0, Short(0x90, 60, 100)}, {20, SysEx({0x7D, 0xF7})}, {40, Short(0x90, 62, 100)}};
        auto* p = new Player(events);
        p->file.LLPlay(notify.Handle());
        Sleep(30);
        delete p;
        auto log = VirtDev::Events();
        EXPECT_EQ(Kind::OutClose, log.back().kind);
        EXPECT_EQ(CountKind(log, Kind::OutPrepare), CountKind(log, Kind::OutUnprepare));
        // Longer than the 300 ms completion of the Delay mode, so a late completion would show up
        // as a new entry.
        Sleep(400);
        EXPECT_EQ(log.size(), VirtDev::Count());
    }
}

// ---- callbacks held back past the delete ---------------------------------------------------
// A callback that the timer or the driver has begun to deliver is held in the
// hook until the piece has been deleted and its memory filled with the marker
// (FreedMemoryMarker.cpp); let go, it must find the piece gone and do nothing.

void ExpectHeldPastTheDeleteDoesNothing(NotifyWindow& notify, HeldCallback kind, const std::vector<Event>& events)
{
    // Without the start delay the held callback comes early. The piece is deleted while it is
    // held, and any entry logged after its release would come from the freed piece.
    auto* p = new Player(events);
    p->file.SetStartDelay(0);
    HoldNextCallback(kind);
    ASSERT_EQ(0, p->file.LLPlay(notify.Handle()));
    ASSERT_TRUE(WaitCallbackHeld(kind, 3000));
    delete p;
    size_t logged = VirtDev::Count();
    ReleaseCallback(kind);
    ASSERT_TRUE(WaitCallbackReturned(kind, 3000));
    // Gives anything the released callback started time to reach the device before the count is
    // compared.
    Sleep(100);
    EXPECT_EQ(logged, VirtDev::Count()) << VirtDev::Describe(VirtDev::Events());
}

TEST_F(PlaybackFailure, ATimerCallbackHeldPastTheDeleteDoesNothing)
{
    // Timer callbacks must pass the hook's gate for one of them to be held.
    HookTimer();
    ExpectHeldPastTheDeleteDoesNothing(
        notify, HeldCallback::Timer,
        {{0, Short(0x90, 60, 100)}, {30, Short(0x80, 60, 0)}, {60, Short(0x90, 62, 100)}});
}

TEST_F(PlaybackFailure, ADriverCallbackHeldPastTheDeleteDoesNothing)
{
    // The driver's completion callback must pass the hook for it to be held.
    HookMidiCallbacks();
    // the driver returns the long message from its own thread
    VirtDev::SetLongMode(LongMode::Delay, 30);
    ExpectHeldPastTheDeleteDoesNothing(
        notify, HeldCallback::OutputDone,
        {{0, Short(0x90, 60, 100)}, {20, SysEx({0x7D, 0x01, 0xF7})}, {40, Short(0x80, 60, 0)}});
}

// ---- a driver that keeps a buffer ------------------------------------------------------------

// The device stays taken in the driver for the rest of the process: a process of its own.
TEST_F(PlaybackFailure, ALongMessageTheDriverKeepsOutlivesThePieceAndTheFailedCloseIsReported)
{
    if (midi_test::RanInChildProcess())
        return;
    VirtDev::SetLongMode(LongMode::Never);
    std::vector<Event> events = {{0, Short(0x90, 60, 100)}, {20, SysEx({0x7D, 0x01, 0xF7})}, {40, Short(0x80, 60, 0)}};
    auto* p = new Player(events);
    p->file.SetStartDelay(0);
    ASSERT_EQ(0, p->file.LLPlay(notify.Handle()));
    ASSERT_TRUE(VirtDev::WaitForEvents(Kind::OutLong, 1, 3000));
    // the driver keeps the buffer through every reset: the close cannot succeed
    VirtDev::SetFail(Call::OutReset, MMSYSERR_ERROR);
    p->file.Stop();
    const std::string line = "LLPlay We cannot close the device";
    char stillPlaying[256] = "";
    // The system's own text for the code, so the check does not depend on its wording.
    midiOutGetErrorTextA(MIDIERR_STILLPLAYING, stillPlaying, sizeof stillPlaying);
    EXPECT_EQ(std::string(stillPlaying) + "\r\n" + line, ErrorText(p->file));
    auto log = VirtDev::Events();
    EXPECT_EQ(MMRESULT(MIDIERR_STILLPLAYING), log.back().result) << VirtDev::Describe(log.back());
    // no unprepare of a header the driver still holds
    EXPECT_EQ(0u, CountKind(log, Kind::OutUnprepare)) << VirtDev::Describe(log);

    // The header pointer is taken from the log before the delete, so its contents can be read
    // after the piece is gone.
    const MIDIHDR* held = reinterpret_cast<const MIDIHDR*>(VirtDev::Events(Kind::OutLong)[0].header);
    delete p;
    // the header and its bytes are still the message's, not freed memory
    EXPECT_TRUE(held->dwFlags & MHDR_INQUEUE);
    ASSERT_EQ(4u, held->dwBufferLength);
    EXPECT_EQ((Bytes{0xF0, 0x7D, 0x01, 0xF7}), Bytes(held->lpData, held->lpData + 4));
    // Clears the persistent reset failure set with SetFail above.
    VirtDev::ClearFailures();
}

// Random transport operations from the caller's thread while the timer and the
// driver play; PLAYBACK_STRESS_SECONDS sets the length (default 4).
TEST_F(PlaybackFailure, RandomOperationsNeverCrashHangOrSendAfterStop)
{
    const char* env = getenv("PLAYBACK_STRESS_SECONDS");
    // Without the variable the stress runs 4 s; a value atoi reads as 0 runs no operation.
    DWORD seconds = env ? DWORD(atoi(env)) : 4;
    // A fixed seed repeats the same choices, though the timing still varies from run to run.
    std::mt19937 random(12345);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<Event> events;
    // 200 notes on channels cycling through 16, each 10 ms long, every 15 ms, with a System
    // Exclusive on every seventh and a volume change on every fifth. The piece lasts 2995 ms.
    for (int i = 0; i < 200; ++i) {
        events.push_back({uint32_t(i * 15), Short(uint8_t(0x90 | i % 16), uint8_t(40 + i % 50), 90)});
        events.push_back({uint32_t(i * 15 + 10), Short(uint8_t(0x80 | i % 16), uint8_t(40 + i % 50), 0)});
        if (i % 7 == 0)
            events.push_back({uint32_t(i * 15 + 5), SysEx({0x7D, uint8_t(i % 100), 0xF7})});
        if (i % 5 == 0)
            events.push_back({uint32_t(i * 15), Short(uint8_t(0xB0 | i % 16), 7, uint8_t(i % 128))});
    }
    Player* p = nullptr;
    // After a stop or delete, no short or long message may appear past this log index. It is
    // checked before the next operation, after the sleep of up to 59 ms.
    size_t quiet = SIZE_MAX; // log size when the piece was stopped or deleted
    auto checkQuiet = [&] {
        if (quiet == SIZE_MAX)
            return;
        auto log = VirtDev::Events();
        for (size_t i = quiet; i < log.size(); ++i)
            ASSERT_TRUE(log[i].kind != Kind::OutShort && log[i].kind != Kind::OutLong)
                << "sent after stop: " << VirtDev::Describe(log[i]);
    };
    DWORD start = GetTickCount();
    int operations = 0;
    while (GetTickCount() - start < seconds * 1000) {
        checkQuiet();
        // An ASSERT inside checkQuiet only leaves the lambda, so the loop must stop here on a
        // fatal failure.
        if (HasFatalFailure())
            break;
        // The next operation may start sound again, so the quiet mark is cleared first.
        quiet = SIZE_MAX;
        ++operations;
        // Seven of the ten picks are transport operations; the other three change how the driver
        // returns long messages.
        switch (pick(10)) {
        case 0:
            // Deleting a null pointer does nothing, so the first new piece needs no special case.
            delete p;
            p = new Player(events);
            if (pick(2))
                p->file.LLPlayAndLoop(notify.Handle());
            else
                p->file.LLPlay(notify.Handle());
            break;
        case 1:
            if (p)
                p->file.Pause();
            break;
        case 2:
            if (p)
                p->file.Resume();
            break;
        case 3:
            if (p)
                p->file.LLSlide(pick(4));
            break;
        case 4:
            if (p)
                p->file.SetSpeed(pick(250) - 60);
            break;
        case 5:
            if (p) {
                p->file.Stop();
                quiet = VirtDev::Count();
            }
            break;
        case 6:
            delete p;
            p = nullptr;
            quiet = VirtDev::Count();
            break;
        default: {
            static const LongMode modes[] = {LongMode::Immediate, LongMode::Wire, LongMode::Delay, LongMode::Never};
            // Completion delays from 0 to 79 ms.
            VirtDev::SetLongMode(modes[pick(4)], DWORD(pick(80)));
            break;
        }
        }
        Sleep(DWORD(pick(60)));
    }
    // The last operation may have been a stop or delete, so it gets its own check.
    checkQuiet();
    delete p;
    auto log = VirtDev::Events();
    // Every open is closed, every successful prepare has a successful unprepare, and no close
    // failed.
    EXPECT_EQ(CountKind(log, Kind::OutOpen), CountKind(log, Kind::OutClose));
    size_t prepared = 0, unprepared = 0;
    for (const Entry& e : log) {
        prepared += e.kind == Kind::OutPrepare && e.result == MMSYSERR_NOERROR;
        unprepared += e.kind == Kind::OutUnprepare && e.result == MMSYSERR_NOERROR;
    }
    EXPECT_EQ(prepared, unprepared);
    for (const Entry& e : log)
        if (e.kind == Kind::OutClose) {
            EXPECT_EQ(MMSYSERR_NOERROR, e.result) << VirtDev::Describe(e);
        }
    // The count of successful prepares is printed as the number of long messages.
    printf("%d operations, %zu log entries, %zu long messages\n", operations, log.size(), prepared);
}

} // namespace
