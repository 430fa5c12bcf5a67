// Playback end to end through the virtual device: what was sent and when.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "PlaybackHarness.h"

using namespace pb;
using midi_test::CheckTimes;
using midi_test::kEarlyMs;
using midi_test::kLateMs;
using midi_test::Timing;
using VirtDev::Entry;
using VirtDev::Kind;
using VirtDev::LongMode;

namespace {

class PlaybackTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VirtDev::Available());
        VirtDev::ResetState();
        midi_test::WatchTimers(GetModuleHandleA(nullptr));
    }
    NotifyWindow notify;
};

std::vector<Event> ControllersThenNote()
{
    return {{0, Short(0xB0, 7, 100)},
            {500, Short(0xB0, 10, 64)},
            {1000, Short(0xB0, 11, 90)},
            {2000, Short(0x90, 60, 100)},
            {2500, Short(0x80, 60, 0)}};
}

TEST_F(PlaybackTiming, ItemsBeforeTheFirstNoteOnGo20MsApartThenThePauseThenTheSchedule)
{
    CheckTimes([&](Timing& timing) {
        auto events = ControllersThenNote();
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        ASSERT_TRUE(WaitStopped(p.file, 5000));
        auto log = VirtDev::Events();
        ExpectTimeline(Oracle(events, Rules()), Sent(log), timing);
        // the device was opened once, reset, and reset and closed at the end, after the last message
        EXPECT_EQ(1u, CountKind(log, Kind::OutOpen));
        EXPECT_EQ(1u, CountKind(log, Kind::OutClose));
        EXPECT_EQ(2u, CountKind(log, Kind::OutReset));
        EXPECT_EQ(Kind::OutClose, log.back().kind);
        EXPECT_EQ(Kind::OutReset, log[log.size() - 2].kind);
        EXPECT_EQ(1, notify.Take());
        EXPECT_EQ(2500u, p.file.GetTime());
    });
}

TEST_F(PlaybackTiming, AFirstNoteOnAtZeroWaits250MsOnTheCallersThread)
{
    CheckTimes([&](Timing& timing) {
        std::vector<Event> events = {{0, Short(0x90, 60, 100)}, {100, Short(0x80, 60, 0)}};
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        auto log = VirtDev::Events();
        size_t reset = Find(log, Kind::OutReset);
        size_t note = Find(log, Kind::OutShort);
        ASSERT_LT(note, log.size());
        EXPECT_EQ(GetCurrentThreadId(), log[note].thread);
        timing.Between(log[reset].qpc, log[note].qpc, 250.0 - kEarlyMs, 250.0 + kLateMs,
                       "the pause before the first Note On");
        ASSERT_TRUE(WaitStopped(p.file, 3000));
        ExpectTimeline(Oracle(events, Rules()), Sent(), timing);
    });
}

TEST_F(PlaybackTiming, ItemsOfOneTimeGoOutInOneBatchLowerTrackFirst)
{
    CheckTimes([&](Timing& timing) {
        std::vector<Event> events = {{0, Short(0xC0, 5), 1},
                                     {0, Short(0xC1, 7), 0},
                                     {100, Short(0x91, 64, 80), 1},
                                     {100, Short(0x90, 60, 90), 0},
                                     {100, Short(0xB0, 7, 99), 1},
                                     {300, Short(0x80, 60, 0), 0},
                                     {300, Short(0x81, 64, 0), 1}};
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        ASSERT_TRUE(WaitStopped(p.file, 3000));
        auto sent = Sent();
        ExpectTimeline(Oracle(events, Rules()), sent, timing);
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(0xC1u | 7 << 8, sent[0].msg); // track 0 before track 1 at the same time
    });
}

// A large piece takes a while to build its play list (tens of ms here): the
// schedule starts with its first message, so that the 20 ms before the first
// Note On and that Note On's pause stay whole.
TEST_F(PlaybackTiming, TheScheduleOfALargePieceStartsWithItsFirstMessage)
{
    CheckTimes([&](Timing& timing) {
        VirtDev::Clear();
        std::vector<Event> events = {{0, Short(0xB0, 7, 100)}, {100, Short(0x90, 60, 100)}};
        for (int i = 0; i < 100000; ++i)
            events.push_back({uint32_t(60000 + i / 16), Short(uint8_t(0x80 | i % 16), uint8_t(i % 128), 0)});
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        ASSERT_TRUE(WaitSent(2, 3000));
        p.file.Stop();
        auto sent = Sent();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(Packed(events[0].bytes), sent[0].msg);
        EXPECT_EQ(Packed(events[1].bytes), sent[1].msg);
        // the pause begins when the timer of the 20 ms fires: what delays that
        // timer delays the Note On, and a stall above the ceiling there
        // leaves the only wait unjudged, so it may be played three times
        timing.Between(sent[0].qpc, sent[1].qpc, 270.0 - kEarlyMs, 270.0 + kLateMs,
                       "the first Note On, 20 ms and its pause after the first message", 20.0 - kEarlyMs);
    }, 3);
}

class PlaybackSpeed : public PlaybackTiming, public ::testing::WithParamInterface<int> {};

TEST_P(PlaybackSpeed, WaitsAreScaledButNotThePauses)
{
    CheckTimes([&](Timing& timing) {
        std::vector<Event> events = {{0, Short(0xB0, 7, 100)},  {10, Short(0xB0, 10, 64)}, {20, Short(0x90, 60, 100)},
                                     {21, Short(0x90, 62, 100)}, {421, Short(0x80, 60, 0)}, {821, Short(0x80, 62, 0)}};
        Player p(events);
        p.file.SetSpeed(GetParam());
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        ASSERT_TRUE(WaitStopped(p.file, 5000));
        Rules rules;
        rules.speed = GetParam();
        ExpectTimeline(Oracle(events, rules), Sent(), timing);
    });
}

INSTANTIATE_TEST_SUITE_P(Percent, PlaybackSpeed, ::testing::Values(0, 100, -50));

TEST_F(PlaybackTiming, SpeedChangesDuringPlaybackApplyToTheNextWaits)
{
    CheckTimes([&](Timing& timing) {
        std::vector<Event> events;
        for (int i = 0; i < 8; ++i)
            events.push_back({uint32_t(i * 300), Short(0x90, uint8_t(60 + i), 100)});
        Player p(events);
        p.file.SetSpeed(100);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        ASSERT_TRUE(WaitSent(3, 3000));
        p.file.SetSpeed(0);
        ASSERT_TRUE(WaitStopped(p.file, 5000));
        auto sent = Sent();
        ASSERT_EQ(8u + 32u, sent.size());
        // from the first Note On, the waits armed before the change run at double
        // speed; the change anchors the schedule at the next Note On, from which
        // the waits are the piece's own
        for (int i = 1; i <= 3; ++i)
            timing.Between(sent[0].qpc, sent[i].qpc, i * 150.0 - kEarlyMs, i * 150.0 + kLateMs,
                           "Note On " + std::to_string(i) + " at double speed");
        for (int i = 4; i < 8; ++i)
            timing.Between(sent[3].qpc, sent[i].qpc, (i - 3) * 300.0 - kEarlyMs, (i - 3) * 300.0 + kLateMs,
                           "Note On " + std::to_string(i) + " at normal speed");
    });
}

TEST_F(PlaybackTiming, WaitsFollowTheScheduleSoLatenessDoesNotAddUp)
{
    CheckTimes([&](Timing& timing) {
        std::vector<Event> events;
        for (int i = 0; i < 300; ++i)
            events.push_back({uint32_t(i * 10), Short(0x90 | (i % 16), uint8_t(40 + i % 40), 100)});
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        ASSERT_TRUE(WaitStopped(p.file, 8000));
        ExpectTimeline(Oracle(events, Rules()), Sent(), timing);
    });
}

TEST_F(PlaybackTiming, ALoopingPieceStartsAgain20MsAfterItsLastBatchWithoutEndMessage)
{
    CheckTimes([&](Timing& timing) {
        std::vector<Event> events = {{0, Short(0xB0, 7, 100)}, {100, Short(0x90, 60, 100)}, {200, Short(0x80, 60, 0)}};
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlayAndLoop(notify.Handle()));
        ASSERT_TRUE(WaitSent(6, 3000));
        Sleep(100);
        p.file.Stop();
        auto sent = Sent();
        ASSERT_GE(sent.size(), 6u + 32u);
        // one round: head, 20 ms, pause, note on, its delta, note off; then the head 20 ms later
        std::vector<Expect> round = Oracle(events, Rules(), false);
        std::vector<Entry> first(sent.begin(), sent.begin() + 3), second(sent.begin() + 3, sent.begin() + 6);
        ExpectTimeline(round, first, timing);
        ExpectTimeline(round, second, timing);
        timing.Between(sent[2].qpc, sent[3].qpc, 20.0 - kEarlyMs, 20.0 + kLateMs,
                       "from the last batch to the head again");
        EXPECT_EQ(0, notify.Take());
        EXPECT_TRUE(p.file.IsStopped());
        // the stop ends the piece with All Sound Off and Reset All Controllers
        std::vector<DWORD> tail = Messages(std::vector<Entry>(sent.end() - 32, sent.end()));
        EXPECT_EQ(EndMessages(), tail);
    });
}

struct LongCase {
    LongMode mode;
    DWORD delay;
};

class PlaybackLong : public PlaybackTiming, public ::testing::WithParamInterface<LongCase> {};

TEST_P(PlaybackLong, SysExGoesOutAsALongMessageAndThePieceGoesOnWhenItIsDone)
{
    CheckTimes([&](Timing& timing) {
        VirtDev::SetLongMode(GetParam().mode, GetParam().delay);
        Bytes data = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
        std::vector<Event> events = {{0, Short(0xB0, 7, 100)},  {50, Short(0x90, 60, 100)}, {100, SysEx(data)},
                                     {300, Short(0x80, 60, 0)}, {300, Short(0xB0, 7, 80)},  {400, SysEx({0x43, 0xF7})}};
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        ASSERT_TRUE(WaitStopped(p.file, 6000));
        Rules rules;
        if (GetParam().mode == LongMode::Delay)
            rules.longDoneMs = GetParam().delay;
        else if (GetParam().mode == LongMode::Wire)
            rules.longDoneMs = 6 * 0.32;
        rules.withDone = true;
        auto log = VirtDev::Events();
        ExpectTimeline(Oracle(events, rules), SentAndDone(log), timing);
        // each long message: a header of its own, prepared once, sent, and unprepared
        // once after it is done, before the next one is prepared
        std::vector<size_t> prepares, longs, unprepares;
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].kind == Kind::OutPrepare)
                prepares.push_back(i);
            if (log[i].kind == Kind::OutLong)
                longs.push_back(i);
            if (log[i].kind == Kind::OutUnprepare)
                unprepares.push_back(i);
        }
        ASSERT_EQ(2u, prepares.size());
        ASSERT_EQ(2u, unprepares.size());
        ASSERT_EQ(2u, longs.size());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(log[prepares[i]].header, log[longs[i]].header);
            EXPECT_EQ(log[prepares[i]].header, log[unprepares[i]].header);
            EXPECT_EQ(MMSYSERR_NOERROR, log[unprepares[i]].result);
            EXPECT_LT(prepares[i], longs[i]);
            EXPECT_LT(longs[i], unprepares[i]);
        }
        EXPECT_LT(unprepares[0], prepares[1]);
        EXPECT_EQ(1, notify.Take());
    });
}

INSTANTIATE_TEST_SUITE_P(Modes, PlaybackLong,
                         ::testing::Values(LongCase{LongMode::Immediate, 0}, LongCase{LongMode::Wire, 0},
                                           LongCase{LongMode::Delay, 40}));

TEST_F(PlaybackTiming, PauseClosesTheDeviceAndResumeWaitsTheWholeDeltaAgain)
{
    CheckTimes([&](Timing& timing) {
        std::vector<Event> events = {{0, Short(0x90, 60, 100)}, {1000, Short(0x90, 62, 100)}, {1100, Short(0x80, 60, 0)}};
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        Sleep(300);
        size_t before = VirtDev::Count();
        p.file.Pause();
        EXPECT_TRUE(p.file.IsPaused());
        auto log = VirtDev::Events();
        std::vector<Entry> closing(log.begin() + before, log.end());
        EXPECT_EQ(EndMessages(), Messages(Sent(closing)));
        EXPECT_EQ(Kind::OutReset, closing[closing.size() - 2].kind);
        EXPECT_EQ(Kind::OutClose, closing.back().kind);
        Sleep(200);
        EXPECT_EQ(log.size(), VirtDev::Count()); // nothing while paused
        p.file.Pause(); // pause while paused resumes
        EXPECT_TRUE(p.file.IsPlaying());
        ASSERT_TRUE(WaitStopped(p.file, 3000));
        log = VirtDev::Events();
        size_t reopen = Find(log, Kind::OutReset, before + closing.size());
        size_t next = Find(log, Kind::OutShort, reopen);
        ASSERT_LT(next, log.size());
        EXPECT_EQ(0x90u | 62 << 8 | 100 << 16, log[next].msg);
        timing.Between(log[reopen].qpc, log[next].qpc, 1000.0 - kEarlyMs, 1000.0 + kLateMs,
                       "the whole delta after the resume");
        EXPECT_EQ(1, notify.Take());
    });
}

TEST_F(PlaybackTiming, PauseWhileStoppedDoesNothingAndResumeWhileStoppedPlaysFromTheStart)
{
    CheckTimes([&](Timing& timing) {
        std::vector<Event> events = {{0, Short(0xB0, 7, 100)}, {50, Short(0x90, 60, 100)}, {100, Short(0x80, 60, 0)}};
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlayAndLoop(notify.Handle()));
        p.file.Stop();
        VirtDev::Clear();
        p.file.Pause();
        EXPECT_TRUE(p.file.IsStopped());
        EXPECT_EQ(0u, VirtDev::Count());
        p.file.Resume();
        ASSERT_TRUE(WaitStopped(p.file, 3000)); // the stop ended the loop
        ExpectTimeline(Oracle(events, Rules()), Sent(), timing);
        EXPECT_EQ(1, notify.Take());
    });
}

// Notes every 100 ms with a controller change of channel 1 every 500 ms.
std::vector<Event> SeekPiece()
{
    std::vector<Event> events;
    for (int i = 0; i < 30; ++i) {
        events.push_back({uint32_t(i * 100), Short(0x90, uint8_t(50 + i), 100)});
        events.push_back({uint32_t(i * 100 + 50), Short(0x80, uint8_t(50 + i), 0)});
        if (i % 5 == 0)
            events.push_back({uint32_t(i * 100), Short(0xB1, 7, uint8_t(i))});
    }
    return events;
}

// After the entry at from: All Sound Off on the 16 channels, then the items from
// the head (or the current one) muted up to target, 2 ms apart, then normal times;
// sent[0] is the first Note On.
void ExpectFastForward(const std::vector<Entry>& sent, size_t from, const std::vector<Event>& events,
                       uint32_t firstMs, uint32_t target, Timing& timing)
{
    ASSERT_GE(sent.size(), from + 16);
    std::vector<DWORD> soundOff = EndMessages();
    soundOff.resize(16);
    EXPECT_EQ(soundOff, Messages(std::vector<Entry>(sent.begin() + from, sent.begin() + from + 16)));
    std::vector<DWORD> expected;
    std::vector<uint32_t> times;
    auto sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) { return a.ms < b.ms; });
    for (const Event& e : sorted) {
        DWORD msg = Packed(e.bytes);
        if (e.ms < firstMs || (e.ms < target && IsNoteOn(msg)))
            continue;
        expected.push_back(msg);
        times.push_back(e.ms);
    }
    size_t start = from + 16;
    ASSERT_GE(sent.size(), start + expected.size());
    EXPECT_EQ(expected, Messages(std::vector<Entry>(sent.begin() + start, sent.begin() + start + expected.size())));
    // from the first batch on the schedule: 2 ms after each muted batch (also one
    // with nothing to send), the piece's own deltas from the target on
    std::map<uint32_t, double> rel;
    double t = 0;
    uint32_t previous = 0;
    for (const Event& e : sorted) {
        if (e.ms < firstMs || rel.count(e.ms))
            continue;
        if (!rel.empty())
            t += previous < target ? 2.0 : double(e.ms - previous);
        rel[e.ms] = t;
        previous = e.ms;
    }
    // The seek waits for the timer of the next item, on the schedule that the
    // first Note On (the piece's first item) anchored: the items before from
    // are the piece's from the head.
    ASSERT_GT(from, 0u);
    const uint32_t last = sorted[from - 1].ms;
    auto pending = std::find_if(sorted.begin(), sorted.end(), [&](const Event& e) { return e.ms > last; });
    ASSERT_NE(sorted.end(), pending);
    const uint32_t due = pending->ms;
    auto check = [&](size_t i, double rel, const std::string& what) {
        timing.Between(midi_test::ClockPlusMs(sent[0].qpc, due), sent[i].qpc, rel - kEarlyMs, rel + kLateMs,
                       what + " after the timer of the item at " + std::to_string(due));
    };
    check(from, 0, "the sound off");
    for (size_t i = 0; i < expected.size(); ++i)
        check(start + i, rel[times[i]], "message " + std::to_string(i) + " at " + std::to_string(times[i]));
}

TEST_F(PlaybackTiming, ForwardSeekSoundsOffAndFastForwardsWithoutNoteOns)
{
    CheckTimes([&](Timing& timing) {
        auto events = SeekPiece();
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        Sleep(420); // past the item at 100 ms
        size_t from = Sent().size();
        uint32_t next = p.file.GetTime();
        p.file.LLSlide(2);
        ASSERT_TRUE(WaitStopped(p.file, 5000));
        ExpectFastForward(Sent(), from, events, next, 2000, timing);
        EXPECT_EQ(1, notify.Take());
    });
}

TEST_F(PlaybackTiming, BackwardSeekStartsMutedFromTheHead)
{
    CheckTimes([&](Timing& timing) {
        auto events = SeekPiece();
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        ASSERT_TRUE(WaitSent(30, 3000)); // about 1.3 s into the piece
        size_t from = Sent().size();
        EXPECT_GT(p.file.GetTime(), 1000u);
        p.file.LLSlide(1);
        ASSERT_TRUE(WaitStopped(p.file, 6000));
        // sent after the seek (and any batch that was already under way): sound off, then from the head
        auto sent = Sent();
        size_t at = from;
        while (at < sent.size() && sent[at].msg != (0xB0u | 0x78 << 8))
            ++at;
        ExpectFastForward(sent, at, events, 0, 1000, timing);
    });
}

TEST_F(PlaybackTiming, SeekWhileStoppedPlaysAgainFastForwardingToTheTarget)
{
    auto events = SeekPiece();
    Player p(events);
    ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
    p.file.Stop();
    VirtDev::Clear();
    p.file.LLSlide(2);
    EXPECT_TRUE(p.file.IsPlaying());
    ASSERT_TRUE(WaitStopped(p.file, 5000));
    auto sent = Sent();
    std::vector<DWORD> messages = Messages(sent);
    for (size_t i = 0; i + 32 < messages.size(); ++i)
        if (IsNoteOn(messages[i])) {
            EXPECT_GE(messages[i] >> 8 & 0xFF, 70u) << i; // note 70 is the first at 2000 ms
        }
    EXPECT_EQ(0xB1u | 7 << 8, messages[0]); // the head goes out
    EXPECT_EQ(1, notify.Take());
}

TEST_F(PlaybackTiming, LongWaitsAreArmedInStepsTheTimerTakes)
{
    HookTimer();
    CheckTimes([&](Timing& timing) {
        std::vector<Event> events = {{0, Short(0x90, 60, 100)}, {400, Short(0x80, 60, 0)}, {450, Short(0x90, 61, 100)}};
        Player p(events);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        // as if the timer took at most 90 ms: timeSetEvent refuses more
        p.file.m_uTimerMax = 90;
        SetTimerLimit(90);
        ASSERT_TRUE(WaitStopped(p.file, 3000));
        SetTimerLimit(UINT_MAX);
        EXPECT_EQ(std::string::npos, ErrorText(p.file).find("timeSetEvent"));
        auto sent = Sent();
        ASSERT_EQ(3u + 32u, sent.size());
        timing.Between(sent[0].qpc, sent[1].qpc, 400.0 - kEarlyMs, 400.0 + kLateMs, "a wait armed in steps");
        EXPECT_EQ(1, notify.Take());
    });
}

TEST_F(PlaybackTiming, ATimerThatFiresEarlySendsNothingEarly)
{
    HookTimer();
    CheckTimes([&](Timing& timing) {
        std::vector<Event> events;
        for (int i = 0; i < 20; ++i)
            events.push_back({uint32_t(i * 30), Short(0x90, uint8_t(60 + i), 100)});
        Player p(events);
        SetTimerEarly(4);
        ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
        ASSERT_TRUE(WaitStopped(p.file, 5000));
        SetTimerEarly(0);
        ExpectTimeline(Oracle(events, Rules()), Sent(), timing);
    });
}

TEST_F(PlaybackTiming, ATimerThatCannotBeArmedStopsThePieceWithAnErrorLine)
{
    HookTimer();
    std::vector<Event> events = {{0, Short(0x90, 60, 100)}, {400, Short(0x80, 60, 0)}};
    Player p(events);
    FailTimer(true);
    ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
    FailTimer(false);
    EXPECT_TRUE(p.file.IsStopped());
    EXPECT_NE(std::string::npos, ErrorText(p.file).find("LLPlayTracks timeSetEvent error"));
    auto log = VirtDev::Events();
    EXPECT_EQ(Kind::OutClose, log.back().kind);
    Sleep(100);
    EXPECT_EQ(log.size(), VirtDev::Count());
    EXPECT_EQ(0, notify.Take());
}

// The timer that follows a System Exclusive is armed from the driver's
// callback; when that fails the piece stops as after any failed arm: closing
// messages, reset, close and the error line, so that the next play works.
TEST_F(PlaybackTiming, ATimerThatCannotBeArmedAfterASystemExclusiveStopsThePiece)
{
    HookTimer();
    VirtDev::SetLongMode(LongMode::Delay, 50);
    std::vector<Event> events = {{0, Short(0x90, 60, 100)}, {20, SysEx({0x7D, 0x01, 0xF7})}, {40, Short(0x80, 60, 0)}};
    Player p(events);
    p.file.SetStartDelay(0);
    ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
    ASSERT_TRUE(VirtDev::WaitForEvents(Kind::OutLong, 1, 3000));
    FailTimer(true);
    bool stopped = WaitStopped(p.file, 3000);
    FailTimer(false);
    ASSERT_TRUE(stopped) << "play state " << p.file.m_nPlayState << ", output open " << int(p.file.m_bOutputOpen);
    EXPECT_NE(std::string::npos, ErrorText(p.file).find("LLPlayTracks timeSetEvent error"));
    auto log = VirtDev::Events();
    size_t done = Find(log, Kind::OutLongDone);
    ASSERT_LT(done, log.size());
    std::vector<Entry> after(log.begin() + done + 1, log.end());
    std::vector<DWORD> closing = Messages(Sent(after));
    EXPECT_EQ(EndMessages(), closing);
    EXPECT_EQ(1u, CountKind(after, Kind::OutReset));
    EXPECT_EQ(1u, CountKind(after, Kind::OutUnprepare));
    EXPECT_EQ(Kind::OutClose, log.back().kind);
    EXPECT_EQ(MMRESULT(MMSYSERR_NOERROR), log.back().result);
    EXPECT_EQ(0, notify.Take(300));

    // the next play goes through the whole piece
    VirtDev::Clear();
    ASSERT_EQ(0, p.file.LLPlay(notify.Handle()));
    ASSERT_TRUE(WaitStopped(p.file, 3000));
    std::vector<DWORD> expected = {0x90 | 60 << 8 | 100 << 16, 0xF0, 0x80 | 60 << 8};
    std::vector<DWORD> end = EndMessages();
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(expected, Messages(Sent()));
    EXPECT_EQ(1, notify.Take());
}

} // namespace
