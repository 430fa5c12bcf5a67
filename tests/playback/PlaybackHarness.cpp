/*
 * Builds test MIDI pieces from lists of timed events, predicts from the same events which messages
 * the player should send and when, and checks those predictions against the VirtDev log. Oracle
 * gives each expected entry an anchor, which is the index of an earlier expected entry, and a time
 * relative to that anchor. ExpectTimeline first checks each logged entry's kind and content, then
 * checks its timestamp against its anchor's, and checks that the messages of one batch left from
 * one timer callback run. Player wraps a CMidiFile built from Piece's image, and WaitStopped,
 * WaitSent and NotifyWindow::Take poll until playback ends, messages arrive or notices come. After
 * HookTimer patches the timeSetEvent import, SetTimerLimit, FailTimer and SetTimerEarly steer
 * every timer that is armed through it.
 */
#include "PlaybackHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

namespace pb {

using midi_test::Cat;
using midi_test::Vlq;
using VirtDev::Entry;
using VirtDev::Kind;

// Status kinds 0xC0 and 0xD0 carry one data byte, so data2 is dropped for them: Short(0xC3, 5, 0)
// gives {0xC3, 5}. Every other status gives three bytes.
Bytes Short(uint8_t status, uint8_t data1, uint8_t data2)
{
    uint8_t kind = status & 0xF0;
    if (kind == 0xC0 || kind == 0xD0)
        return {status, data1};
    return {status, data1, data2};
}

// Only the leading 0xF0 is added. Whatever the caller puts in data, including any closing byte, is
// kept as given.
Bytes SysEx(const Bytes& data) { return Cat({{0xF0}, data}); }

// Packs the first three bytes little-endian, the same way the log's short messages are compared:
// {0x90, 0x3C, 0x64} gives 0x00643C90. A two-byte message leaves the top data byte 0, and bytes
// past the third are ignored.
DWORD Packed(const Bytes& bytes)
{
    DWORD msg = 0;
    for (size_t i = 0; i < bytes.size() && i < 3; ++i)
        msg |= DWORD(bytes[i]) << (8 * i);
    return msg;
}

static bool IsSysEx(const Event& e) { return !e.bytes.empty() && e.bytes[0] == 0xF0; }

// Writes one track for every index from 0 up to the highest track used, so a skipped index becomes
// a track holding only its end-of-track. Within a track, the stable sort keeps events with equal
// ms in the order they were given.
Bytes Piece(const std::vector<Event>& events)
{
    // Starts at one, so an empty event list still gives one track.
    int tracks = 1;
    for (const Event& e : events)
        tracks = std::max(tracks, e.track + 1);
    Bytes image = midi_test::HeaderChunk(1, uint16_t(tracks), 600);
    for (int t = 0; t < tracks; ++t) {
        std::vector<Event> mine;
        for (const Event& e : events)
            if (e.track == t)
                mine.push_back(e);
        std::stable_sort(mine.begin(), mine.end(), [](const Event& a, const Event& b) { return a.ms < b.ms; });
        Bytes body;
        uint32_t last = 0;
        for (const Event& e : mine) {
            // The delta is the ms gap from the previous event on the same track: events at 0, 100,
            // 100 and 250 get deltas 0, 100, 0 and 150.
            Bytes delta = Vlq(e.ms - last);
            body.insert(body.end(), delta.begin(), delta.end());
            if (IsSysEx(e)) {
                Bytes data(e.bytes.begin() + 1, e.bytes.end());
                // A sysex is written as 0xF0, then its remaining length as a variable-length
                // quantity, then those bytes: {0xF0, 1, 2, 0xF7} becomes F0 03 01 02 F7.
                body = Cat({body, {0xF0}, Vlq(uint32_t(data.size())), data});
            } else {
                body.insert(body.end(), e.bytes.begin(), e.bytes.end());
            }
            last = e.ms;
        }
        body = Cat({body, midi_test::EndOfTrack(0)});
        Bytes chunk = midi_test::TrackChunk(body);
        image.insert(image.end(), chunk.begin(), chunk.end());
    }
    return image;
}

// The speed is a percentage added to 100: 100 ms at speed 25 becomes 80, and at speed -50 it
// becomes 200. Any result below 1, including a wait of 0 ms, becomes 1.
DWORD ScaledWait(DWORD ms, int speed)
{
    uint64_t w = uint64_t(ms) * 100 / uint64_t(100 + speed);
    return w > 0 ? DWORD(w) : 1;
}

// Returns 32 short messages: controller 0x78 on channels 0 to 15, then controller 0x79 on channels
// 0 to 15, each with value 0.
std::vector<DWORD> EndMessages()
{
    std::vector<DWORD> out;
    for (int c = 0; c < 16; ++c)
        out.push_back(0xB0 + c + (0x78 << 8));
    for (int c = 0; c < 16; ++c)
        out.push_back(0xB0 + c + (0x79 << 8));
    return out;
}

// A note-on with velocity 0 does not count.
bool IsNoteOn(DWORD msg) { return (msg & 0xF0) == 0x90 && (msg >> 16 & 0xFF) != 0; }

// t is the predicted send time and anchorT is the time of the current anchor. Each expected
// entry's rel is t - anchorT at the moment it is pushed, so timing is only ever compared against a
// nearby earlier entry and drift cannot build up. Each pass of the outer loop consumes one batch:
// either short messages that share one ms, or a single sysex.
std::vector<Expect> Oracle(const std::vector<Event>& events, const Rules& rules, bool end)
{
    struct Item {
        uint32_t ms;
        const Event* e;
        int track;
        size_t order;
    };
    std::vector<Item> items;
    for (size_t i = 0; i < events.size(); ++i)
        items.push_back({events[i].ms, &events[i], events[i].track, i});
    // Ties at equal ms go by track, and the stable sort keeps the order the events were given
    // within a track.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.ms != b.ms ? a.ms < b.ms : a.track < b.track;
    });
    std::vector<Expect> out;
    double t = 0, anchorT = 0;
    size_t anchor = 0;
    // first becomes true once the first sounding note is passed. Without a start delay it begins
    // true, so there is no 250 ms pause and real deltas are used from the start.
    bool first = !rules.startDelay;
    auto delta = [&](size_t j) { return items[j].ms - items[j - 1].ms; };
    auto scale = [&](DWORD ms) { return double(ScaledWait(ms, rules.speed)); };
    size_t i = 0, n = items.size();
    while (i < n) {
        size_t j = i;
        bool wait = true;
        for (;;) {
            const Event& e = *items[j].e;
            Expect x;
            // A sysex becomes the new anchor at t. With withDone, its done entry follows
            // longDoneMs later and becomes the anchor in turn. Without withDone, only t moves on
            // by longDoneMs.
            if (IsSysEx(e)) {
                x.sysex = e.bytes;
                x.rel = t - anchorT;
                x.anchor = anchor;
                out.push_back(x);
                anchor = out.size() - 1;
                anchorT = t;
                if (rules.withDone) {
                    Expect done;
                    done.done = true;
                    done.rel = rules.longDoneMs;
                    done.anchor = anchor;
                    out.push_back(done);
                    anchor = out.size() - 1;
                    anchorT = t += rules.longDoneMs;
                } else {
                    t += rules.longDoneMs;
                }
                // the callback's 250 ms and the timer's 1 ms after the driver's done: a new origin
                t += 250 + 1;
                ++j;
                // The gap to the next event is added here because wait is cleared, so the step
                // after the loop adds nothing more.
                if (j < n && delta(j) > 0)
                    t += scale(delta(j));
                wait = false;
                break;
            }
            x.msg = Packed(e.bytes);
            // The first sounding note arrives 250 ms later and anchors itself with rel 0.
            // Everything sent before it is measured from the previous anchor.
            if (IsNoteOn(x.msg) && !first) {
                first = true;
                t += 250;
                anchor = out.size();
                anchorT = t;
            }
            x.rel = t - anchorT;
            x.anchor = anchor;
            out.push_back(x);
            ++j;
            // A batch ends at the last event, before a sysex, or where the next event has a later
            // ms.
            if (j == n || IsSysEx(*items[j].e) || delta(j) != 0)
                break;
        }
        if (j < n && wait)
            t += scale(!first ? 20 : delta(j));
        i = j;
    }
    // Once one end message has been pushed it is the last entry, so every later end message takes
    // the same rel.
    if (end)
        for (DWORD msg : EndMessages()) {
            Expect x;
            x.msg = msg;
            x.rel = t - anchorT;
            x.anchor = anchor;
            // the end follows the last batch at once
            if (!out.empty() && out.back().sysex.empty() && !out.back().done)
                x.rel = out.back().rel;
            out.push_back(x);
        }
    return out;
}

// Keeps only successful outgoing short and long messages, which is the list Oracle predicts when
// withDone is off.
std::vector<Entry> Sent(const std::vector<Entry>& log)
{
    std::vector<Entry> out;
    for (const Entry& e : log)
        if ((e.kind == Kind::OutShort || e.kind == Kind::OutLong) && e.result == MMSYSERR_NOERROR)
            out.push_back(e);
    return out;
}

std::vector<Entry> Sent() { return Sent(VirtDev::Events()); }

// Also keeps the driver's done entries, so the list lines up with an Oracle built with withDone.
std::vector<Entry> SentAndDone(const std::vector<Entry>& log)
{
    std::vector<Entry> out;
    for (const Entry& e : log)
        if ((e.kind == Kind::OutShort || e.kind == Kind::OutLong || e.kind == Kind::OutLongDone) &&
            e.result == MMSYSERR_NOERROR)
            out.push_back(e);
    return out;
}

// A long message becomes 0xF0, so a mixed log can be compared as one list of DWORDs.
std::vector<DWORD> Messages(const std::vector<Entry>& sent)
{
    std::vector<DWORD> out;
    for (const Entry& e : sent)
        out.push_back(e.kind == Kind::OutShort ? e.msg : 0xF0);
    return out;
}

void ExpectTimeline(const std::vector<Expect>& expected, const std::vector<Entry>& sent, midi_test::Timing& timing)
{
    // the batches are told by the timer callbacks that sent them
    ASSERT_TRUE(midi_test::TimersWatched(GetModuleHandleA(nullptr)));
    // The sizes must match first, because both later loops index sent by expected's positions.
    ASSERT_EQ(expected.size(), sent.size()) << VirtDev::Describe(sent);
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expect& x = expected[i];
        if (x.done) {
            ASSERT_EQ(Kind::OutLongDone, sent[i].kind) << "message " << i;
        } else if (x.sysex.empty()) {
            ASSERT_EQ(Kind::OutShort, sent[i].kind) << "message " << i;
            EXPECT_EQ(x.msg, sent[i].msg) << "message " << i;
        } else {
            ASSERT_EQ(Kind::OutLong, sent[i].kind) << "message " << i;
            EXPECT_EQ(x.sysex, sent[i].bytes) << "message " << i;
        }
    }
    // Timing is checked only after every kind has matched, so each sent[x.anchor] is known to be
    // the entry that was predicted there.
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expect& x = expected[i];
        if (x.done)
            continue; // the driver's own time
        std::string what = "message " + std::to_string(i) + " after its anchor, " + VirtDev::Describe(sent[i]);
        // The window runs from kEarlyMs before rel to kLateMs after it, counted from the anchor's
        // own timestamp. An entry that is its own anchor is measured against itself with rel 0.
        timing.Between(sent[x.anchor].qpc, sent[i].qpc, x.rel - midi_test::kEarlyMs, x.rel + midi_test::kLateMs,
                       what);
        // The same anchor and the same rel as the entry before marks the same batch.
        if (i > 0 && x.anchor == expected[i - 1].anchor && x.rel == expected[i - 1].rel) {
            // one batch: sent by one run of one timer callback, or all by one
            // call from outside any
            unsigned before = midi_test::TimerCallbackAt(sent[i - 1].thread, sent[i - 1].qpc);
            unsigned now = midi_test::TimerCallbackAt(sent[i].thread, sent[i].qpc);
            EXPECT_TRUE(sent[i].thread == sent[i - 1].thread && now == before)
                << "message " << i << " went out apart from message " << i - 1 << " of its batch: thread "
                << sent[i - 1].thread << " timer callback " << before << ", then thread " << sent[i].thread
                << " timer callback " << now << " (0: none)";
        }
    }
}

// Returns log.size() when no entry at or after from has the kind, so the result can be used
// directly as the next from.
size_t Find(const std::vector<Entry>& log, Kind kind, size_t from)
{
    for (size_t i = from; i < log.size(); ++i)
        if (log[i].kind == kind)
            return i;
    return log.size();
}

size_t CountKind(const std::vector<Entry>& log, Kind kind)
{
    return size_t(std::count_if(log.begin(), log.end(), [&](const Entry& e) { return e.kind == kind; }));
}

// ---- notify window --------------------------------------------------------------

NotifyWindow::NotifyWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PlaybackNotify";
    RegisterClassA(&wc);
    // HWND_MESSAGE makes a message-only window. It is never shown and exists only to receive MCI
    // notices.
    m_hWnd = CreateWindowA("PlaybackNotify", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

NotifyWindow::~NotifyWindow() { DestroyWindow(m_hWnd); }

// Polls every 5 ms. After the first notice it keeps collecting for 100 ms more, so a duplicate
// notice is counted rather than missed. The call returns the count, which is 0 if waitMs passes
// with nothing.
int NotifyWindow::Take(DWORD waitMs)
{
    // the notice follows the device's close, which takes a while
    int count = 0;
    DWORD start = GetTickCount(), first = 0;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, m_hWnd, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE)) {
            // A notice is expected with wParam 0 and lParam 0.
            EXPECT_EQ(0u, msg.wParam);
            EXPECT_EQ(0, msg.lParam);
            if (count++ == 0)
                first = GetTickCount();
        }
        DWORD now = GetTickCount();
        // Unsigned subtraction keeps both elapsed times right across a wrap of GetTickCount.
        if ((count > 0 && now - first > 100) || now - start > waitMs)
            return count;
        Sleep(5);
    }
}

// A negative device leaves the output device as the file chooses.
Player::Player(const std::vector<Event>& events, int device) : image(Piece(events)), file(image.data(), int(image.size()))
{
    file.SetStartDelay(1);
    if (device >= 0)
        file.SetOutputDevice(device);
}

// Returns false if playback has not both stopped and closed its output within timeoutMs. Polls
// every 5 ms.
bool WaitStopped(CMidiFile& file, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    // stopped, and the device closed after the last batch
    while (!file.IsStopped() || file.m_bOutputOpen) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(5);
    }
    return true;
}

// Each poll reads the whole VirtDev log again through Sent(), and it returns false once timeoutMs
// passes.
bool WaitSent(size_t count, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (Sent().size() < count) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(2);
    }
    return true;
}

std::string ErrorText(CMidiFile& file) { return file.GetErrorText(); }

// ---- timeSetEvent hook ------------------------------------------------------------

namespace {

typedef MMRESULT(WINAPI* TimeSetEventFn)(UINT, UINT, LPTIMECALLBACK, DWORD_PTR, UINT);
// Set once, by HookTimer, and used by every hooked call to arm the real timer.
TimeSetEventFn g_realTimeSetEvent = nullptr;
// Timers asked for with a longer delay fail. UINT_MAX lets every delay through.
std::atomic<UINT> g_maxDelay{UINT_MAX};
std::atomic<bool> g_failTimer{false};
// The number of ms each delay is shortened by; 0 leaves delays as asked.
std::atomic<UINT> g_earlyBy{0};

// The callback and its data, for the timer's own callback to pass on through
// the Timer gate: one a timer, never freed (a test arms a few thousand at most).
struct TimerCall {
    LPTIMECALLBACK callback;
    DWORD_PTR user;
};

// Unwraps the TimerCall and runs the callback it holds through the Timer gate, passing on the same
// id, message and dw values.
void CALLBACK TimerThrough(UINT id, UINT message, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2)
{
    const TimerCall* call = reinterpret_cast<const TimerCall*>(user);
    midi_test::PassCallback(midi_test::HeldCallback::Timer,
                            [&] { call->callback(id, message, call->user, dw1, dw2); });
}

MMRESULT WINAPI HookedTimeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    // Returns 0, timeSetEvent's failure result, when timers are set to fail or the delay is above
    // the limit.
    if (g_failTimer || delay > g_maxDelay)
        return 0;
    // A delay is shortened only if it is longer than the shift, so it never reaches 0 or wraps: 20
    // with 5 becomes 15, while 3 with 5 stays 3.
    if (delay > g_earlyBy)
        delay -= g_earlyBy;
    TimerCall* call = new TimerCall{callback, user};
    return g_realTimeSetEvent(delay, resolution, TimerThrough, reinterpret_cast<DWORD_PTR>(call), flags);
}

} // namespace

void HookTimer()
{
    // Patches the import only once. Later calls reuse the saved real function, so the hook never
    // ends up calling itself.
    if (!g_realTimeSetEvent)
        g_realTimeSetEvent = reinterpret_cast<TimeSetEventFn>(
            midi_test::PatchImport("winmm.dll", "timeSetEvent", reinterpret_cast<void*>(HookedTimeSetEvent)));
    ASSERT_NE(nullptr, g_realTimeSetEvent);
}

void SetTimerLimit(UINT maxDelay) { g_maxDelay = maxDelay; }

void FailTimer(bool fail) { g_failTimer = fail; }

void SetTimerEarly(UINT ms) { g_earlyBy = ms; }

} // namespace pb
