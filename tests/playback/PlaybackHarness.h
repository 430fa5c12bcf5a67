// Playback tests: tiny pieces, an oracle of the engine's timing rules, the
// virtual device's log, the notify window and a hook of timeSetEvent.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CallbackHold.h"
#include "MidiFile.h"
#include "MidiImage.h"
#include "OnTime.h"
#include "virtdev.h"

namespace pb {

using midi_test::Bytes;

// One event of a piece: its time in ms, its bytes (status first; a System
// Exclusive is F0 followed by its data) and its track.
struct Event {
    uint32_t ms;
    Bytes bytes;
    int track = 0;
};

Bytes Short(uint8_t status, uint8_t data1, uint8_t data2 = 0);
Bytes SysEx(const Bytes& data);
DWORD Packed(const Bytes& bytes);

// A Standard MIDI File of the events; division 600 at the default tempo makes one tick one ms.
Bytes Piece(const std::vector<Event>& events);

// What the device should receive: a short message or a long one, at rel ms
// after the message with index anchor (which is itself or an earlier one).
struct Expect {
    DWORD msg = 0;
    Bytes sysex;
    double rel = 0;
    size_t anchor = 0;
    bool done = false; // the driver's completion of the long message before it
};

struct Rules {
    bool startDelay = true;
    int speed = 0;          // percent given to SetSpeed
    double longDoneMs = 0;  // driver's completion time of a long message
    bool withDone = false;  // expect each completion too, as the origin of what follows
};

// Every message of a play from the head to the end, with the engine's waits;
// the end adds All Sound Off and Reset All Controllers on all 16 channels.
std::vector<Expect> Oracle(const std::vector<Event>& events, const Rules& rules, bool end = true);
DWORD ScaledWait(DWORD ms, int speed);

// Messages the device received (short and long), in order.
std::vector<VirtDev::Entry> Sent(const std::vector<VirtDev::Entry>& log);
// The same with the completions of the long messages.
std::vector<VirtDev::Entry> SentAndDone(const std::vector<VirtDev::Entry>& log);
std::vector<VirtDev::Entry> Sent();
// Orders and counts exactly; times into timing: each message no more than
// kEarlyMs early and kLateMs late against its anchor (both of OnTime.h); the
// messages of one batch all sent by one run of one timer callback (this
// program's timers watched, midi_test::WatchTimers), or all from outside any.
void ExpectTimeline(const std::vector<Expect>& expected, const std::vector<VirtDev::Entry>& sent,
                    midi_test::Timing& timing);
std::vector<DWORD> Messages(const std::vector<VirtDev::Entry>& sent);
bool IsNoteOn(DWORD msg);
std::vector<DWORD> EndMessages();

// Index of the first entry at or after from of that kind, or log.size().
size_t Find(const std::vector<VirtDev::Entry>& log, VirtDev::Kind kind, size_t from = 0);
size_t CountKind(const std::vector<VirtDev::Entry>& log, VirtDev::Kind kind);

// Message-only window that collects MM_MCINOTIFY.
class NotifyWindow {
public:
    NotifyWindow();
    ~NotifyWindow();
    HWND Handle() const { return m_hWnd; }
    // MM_MCINOTIFY messages received within waitMs (and 100 ms after the first),
    // each checked for wParam 0 and lParam 0.
    int Take(DWORD waitMs = 1500);

private:
    HWND m_hWnd;
};

// A piece loaded from its image with the start delay on, as the library plays it.
struct Player {
    explicit Player(const std::vector<Event>& events, int device = 1);
    Bytes image;
    CMidiFile file;
};

bool WaitStopped(CMidiFile& file, DWORD timeoutMs);
bool WaitSent(size_t count, DWORD timeoutMs);
std::string ErrorText(CMidiFile& file);

// timeSetEvent of this program, hooked: refuse delays above maxDelay, or every
// call, or fire ms early (delays above ms); every timer's callback passes the
// Timer gate of CallbackHold.h.
void HookTimer();
void SetTimerLimit(UINT maxDelay);
void FailTimer(bool fail);
void SetTimerEarly(UINT ms);

} // namespace pb
