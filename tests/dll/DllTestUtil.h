// Helpers of the TembrelDLL tests: tiny pieces, files in the temporary folder,
// a notify window and readings of the virtual device's log.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MidiImage.h"
#include "virtdev.h"

namespace dll_test {

using midi_test::Bytes;

// One event: its time in ms and its bytes, status first (F0 and the data for a
// System Exclusive).
struct Event {
    uint32_t ms;
    Bytes bytes;
};

// One track at division 600: at the default tempo one tick is one ms.
Bytes Piece(std::vector<Event> events);
// Program Change (program) on channel 0 at 0 ms, then count notes gapMs apart
// from 0 ms (Note On 60 + i % 12 velocity 100, its Note Off half a gap later).
Bytes Notes(int count, uint32_t gapMs, uint8_t program = 0);

std::string TempPath(const std::string& name);
std::string WriteTemp(const std::string& name, const Bytes& bytes);
// 16-bit mono PCM at 8000 Hz of the given length.
std::string WriteWave(const std::string& name, DWORD ms);
bool FileExists(const std::string& path);

// Message-only window on the creating thread that counts MM_MCINOTIFY.
class NotifyWindow {
public:
    NotifyWindow();
    ~NotifyWindow();
    NotifyWindow(const NotifyWindow&) = delete;
    NotifyWindow& operator=(const NotifyWindow&) = delete;
    HWND Handle() const { return m_hWnd; }
    // Pumps for waitMs (or until count notices came, then 200 ms more) and
    // returns the notices received so far; those with a wParam or lParam other
    // than 0 are counted in Odd().
    int Take(DWORD waitMs, int count = 1);
    int Odd() const { return m_odd; }

private:
    HWND m_hWnd;
    int m_notices = 0;
    int m_odd = 0;
};

// Pumps the thread's messages for ms.
void Pump(DWORD ms);
// Polls until done() or timeoutMs passed, pumping messages.
template <class F>
bool WaitFor(F done, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Pump(5);
    }
    return true;
}

// Short messages of a log, in order (all devices).
std::vector<DWORD> Shorts(const std::vector<VirtDev::Entry>& log);
bool IsNoteOn(DWORD msg);
size_t CountKind(const std::vector<VirtDev::Entry>& log, VirtDev::Kind kind, size_t from = 0);
// Index of the first entry of that kind at or after from, or log.size().
size_t Find(const std::vector<VirtDev::Entry>& log, VirtDev::Kind kind, size_t from = 0);
// The closing messages: All Sound Off, then Reset All Controllers, channels 0-15.
std::vector<DWORD> ClosingMessages();

} // namespace dll_test
