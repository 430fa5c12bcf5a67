/*
 * Builds the small Standard MIDI File images and wave files the tests play, writes them under
 * per-process names in the temporary folder, and reads the virtual device's log back as short
 * messages, counts and positions. Notes turns a note count into timed events and Piece turns timed
 * events into a one-track image. NotifyWindow::Take and Pump both empty the calling thread's
 * message queue, so a NotifyWindow must be created and pumped on the thread that passes its handle
 * to the library. ClosingMessages is the sequence the tests expect at the end of the output before
 * each close.
 */
#include "DllTestUtil.h"
#include "WaveFile.h"

#include <algorithm>

namespace dll_test {

using midi_test::Cat;
using midi_test::Vlq;

Bytes Piece(std::vector<Event> events)
{
    // The stable sort keeps events that share a time in the order given, so Notes' Program Change
    // stays ahead of the Note On also at 0 ms; the sort also keeps e.ms - last from going below
    // zero.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.ms < b.ms; });
    Bytes track;
    uint32_t last = 0;
    for (const Event& e : events) {
        Bytes delta = Vlq(e.ms - last);
        track.insert(track.end(), delta.begin(), delta.end());
        // A System Exclusive is written as F0, then the count of the bytes after F0 as a
        // variable-length quantity, then those bytes: {F0 7E 7F 09 01 F7} becomes F0 05 7E 7F 09
        // 01 F7. Other events are written whole, status first, with no running status.
        if (e.bytes[0] == 0xF0) {
            track.push_back(0xF0);
            Bytes length = Vlq(uint32_t(e.bytes.size() - 1));
            track.insert(track.end(), length.begin(), length.end());
        } else {
            track.push_back(e.bytes[0]);
        }
        track.insert(track.end(), e.bytes.begin() + 1, e.bytes.end());
        last = e.ms;
    }
    Bytes end = midi_test::EndOfTrack(0);
    track.insert(track.end(), end.begin(), end.end());
    return midi_test::SmfImage(600, {track});
}

// Notes(2, 250) gives a Program Change at 0 ms, Note On 60 at 0, its Note Off at 125, Note On 61
// at 250 and its Note Off at 375.
Bytes Notes(int count, uint32_t gapMs, uint8_t program)
{
    std::vector<Event> events{{0, {0xC0, program}}};
    for (int i = 0; i < count; i++) {
        uint8_t note = uint8_t(60 + i % 12);
        events.push_back({i * gapMs, {0x90, note, 100}});
        events.push_back({i * gapMs + gapMs / 2, {0x80, note, 0}});
    }
    return Piece(events);
}

std::string TempPath(const std::string& name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's files.
    return std::string(dir) + "corvane_dll_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

std::string WriteTemp(const std::string& name, const Bytes& bytes)
{
    std::string path = TempPath(name);
    // CREATE_ALWAYS replaces a file left by an earlier run; if the file cannot be created the path
    // is still returned, with nothing written to it.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    if (h != INVALID_HANDLE_VALUE) {
        WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, NULL);
        CloseHandle(h);
    }
    return path;
}

std::string WriteWave(const std::string& name, DWORD ms) { return WriteTemp(name, midi_test::WaveImage(ms)); }

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

NotifyWindow::NotifyWindow()
    : m_hWnd(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL))
{
}

NotifyWindow::~NotifyWindow() { DestroyWindow(m_hWnd); }

int NotifyWindow::Take(DWORD waitMs, int count)
{
    DWORD start = GetTickCount();
    // Once count notices have come, the deadline drops to 200 ms after that moment: with waitMs
    // 5000 and the notice at 1200 ms the loop ends near 1400 ms. m_notices adds up across calls,
    // so a later Take(1) after one notice never matches count again and pumps for the full waitMs.
    DWORD until = waitMs;
    while (GetTickCount() - start < until) {
        MSG msg;
        while (PeekMessageA(&msg, m_hWnd, 0, 0, PM_REMOVE)) {
            if (msg.message != MM_MCINOTIFY) {
                DispatchMessageA(&msg);
                continue;
            }
            if (msg.wParam != 0 || msg.lParam != 0)
                m_odd++;
            if (++m_notices == count)
                until = std::min(until, GetTickCount() - start + 200);
        }
        // Sleeps up to 5 ms or until input arrives, so the loop does not spin; the unsigned tick
        // differences stay correct when the tick count wraps.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
    }
    return m_notices;
}

void Pump(DWORD ms)
{
    DWORD start = GetTickCount();
    // The do-while empties the queue at least once, even for Pump(0).
    do {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

std::vector<DWORD> Shorts(const std::vector<VirtDev::Entry>& log)
{
    std::vector<DWORD> out;
    for (const VirtDev::Entry& e : log)
        if (e.kind == VirtDev::Kind::OutShort)
            out.push_back(e.msg);
    return out;
}

// The status is in the low byte and the velocity in the third: a Note On of velocity 0 counts as a
// Note Off.
bool IsNoteOn(DWORD msg) { return (msg & 0xF0) == 0x90 && ((msg >> 16) & 0x7F) != 0; }

size_t CountKind(const std::vector<VirtDev::Entry>& log, VirtDev::Kind kind, size_t from)
{
    size_t n = 0;
    for (size_t i = from; i < log.size(); i++)
        n += log[i].kind == kind;
    return n;
}

size_t Find(const std::vector<VirtDev::Entry>& log, VirtDev::Kind kind, size_t from)
{
    for (size_t i = from; i < log.size(); i++)
        if (log[i].kind == kind)
            return i;
    return log.size();
}

std::vector<DWORD> ClosingMessages()
{
    std::vector<DWORD> out;
    for (DWORD controller : {0x78u, 0x79u})
        for (DWORD channel = 0; channel < 16; channel++)
            out.push_back(0xB0 + channel + (controller << 8));
    return out;
}

} // namespace dll_test
