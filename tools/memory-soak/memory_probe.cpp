// Memory kept per piece by the library and by the platform's multimedia layer:
// one mode a run, the same step repeated, the process's memory read after a
// warm-up and at the end.
//   memory_probe MODE [--pieces N] [--warmup W] [--keep-log]
// Modes:
//   play      MidiPlayFile of one short piece, each time until its end-of-piece message
//   rotate    the same with three pieces in turn, as a recent list plays them
//   loop      MidiPlayFileAndLoop once, N wraps of the loop: one file object, the device open
//   nodevice  MidiPlayFile on a device that cannot be opened: file objects only
//   device    midiOutOpen, midiOutReset, 34 short messages, midiOutReset, midiOutClose
//   timer     timeBeginPeriod, one one-shot timer, timeEndPeriod
// The virtual device's log of what it received is emptied after every piece
// (it is the tests' and grows with every message) unless --keep-log is given.
// Prints both readings and the growth per piece; exit code 0, 2 on bad usage,
// 3 when a piece did not end.
#include "MemoryCounters.h"
#include "MidiImage.h"
#include "TembrelDLL.h"
#include "virtdev.h"

#include <mmsystem.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

using namespace midi_test;

namespace {

// Quarter notes on channel 0 at 120 beats a minute, then an eighth of silence.
Bytes Piece(int quarters, uint8_t program)
{
    Bytes events = Cat({Tempo(0, 500000), Bytes{0, 0xC0, program}});
    for (int i = 0; i < quarters; i++)
        events = Cat({events, NoteOn(0, 0, uint8_t(60 + i), 100), NoteOff(96, 0, uint8_t(60 + i), 0)});
    return SmfImage(96, {Cat({events, EndOfTrack(24)})});
}

std::string WritePiece(int index, const Bytes& bytes)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string path = std::string(dir) + "memory_probe_" + std::to_string(GetCurrentProcessId()) + "_" +
                       std::to_string(index) + ".mid";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return "";
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

// Pumps messages until MM_MCINOTIFY reaches the window; false after timeoutMs.
bool WaitForEnd(HWND window, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == window && msg.message == MM_MCINOTIFY)
                return true;
            DispatchMessageA(&msg);
        }
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, NULL, FALSE, timeoutMs - spent, QS_ALLINPUT);
    }
}

// Waits until the looping piece has started again: its time falls back.
bool WaitForWrap(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    DWORD last = MidiGetTime();
    while (GetTickCount() - start < timeoutMs) {
        Sleep(5);
        const DWORD now = MidiGetTime();
        if (now < last)
            return true;
        last = now;
    }
    return false;
}

void CALLBACK QuietOutProc(HMIDIOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

bool DeviceCycle()
{
    HMIDIOUT out = NULL;
    if (midiOutOpen(&out, 0, (DWORD_PTR)QuietOutProc, 0, CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
        return false;
    midiOutReset(out);
    midiOutShortMsg(out, 0x0000C0);
    midiOutShortMsg(out, 0x643C90);
    for (DWORD channel = 0; channel < 16; channel++)
        midiOutShortMsg(out, 0xB0 | channel | 0x78 << 8);
    for (DWORD channel = 0; channel < 16; channel++)
        midiOutShortMsg(out, 0xB0 | channel | 0x79 << 8);
    midiOutReset(out);
    return midiOutClose(out) == MMSYSERR_NOERROR;
}

void CALLBACK OneShot(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) { SetEvent((HANDLE)user); }

bool TimerCycle(HANDLE fired)
{
    timeBeginPeriod(1);
    const UINT id = timeSetEvent(2, 1, OneShot, (DWORD_PTR)fired, TIME_ONESHOT);
    const bool ok = id != 0 && WaitForSingleObject(fired, 2000) == WAIT_OBJECT_0;
    timeEndPeriod(1);
    return ok;
}

// Threads of the platform's multimedia layer that end a while after the last
// device or timer (with their stacks) are gone before a reading.
MemoryCounters SettledReading(HWND window)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 2000) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            if (msg.hwnd != window)
                DispatchMessageA(&msg);
        Sleep(20);
    }
    return ReadMemoryCounters();
}

void Print(const char* when, const MemoryCounters& c)
{
    printf("%-8s %s\n", when, FormatMemoryCounters(c).c_str());
}

double PerPiece(SIZE_T after, SIZE_T before, int pieces)
{
    return ((double)after - (double)before) / pieces;
}

int Usage()
{
    fprintf(stderr, "usage: memory_probe play|rotate|loop|nodevice|device|timer [--pieces N] [--warmup W] [--keep-log]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string mode = argv[1];
    int pieces = 200, warmup = 20;
    bool keepLog = false;
    for (int i = 2; i < argc; i++) {
        if (!strcmp(argv[i], "--pieces") && i + 1 < argc)
            pieces = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--warmup") && i + 1 < argc)
            warmup = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--keep-log"))
            keepLog = true;
        else
            return Usage();
    }
    if (pieces <= 0 || warmup < 0)
        return Usage();

    const bool library = mode == "play" || mode == "rotate" || mode == "loop" || mode == "nodevice";
    if (!library && mode != "device" && mode != "timer")
        return Usage();
    if (!VirtDev::Available()) {
        fprintf(stderr, "memory_probe: the virtual MIDI device is not there\n");
        return 3;
    }

    std::vector<std::string> paths;
    for (int i = 0; i < (mode == "rotate" ? 3 : 1); i++)
        paths.push_back(WritePiece(i, Piece(i + 1, uint8_t(i))));
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    HANDLE fired = CreateEventA(NULL, FALSE, FALSE, NULL);

    if (mode == "loop")
        MidiPlayFileAndLoop(window, paths[0].c_str(), 0);

    // The first output allocates the buffer of stdout: before the first reading.
    printf("%s: %d pieces after %d of warm-up\n", mode.c_str(), pieces, warmup);
    fflush(stdout);
    MemoryCounters before;
    const int total = warmup + pieces;
    for (int n = 0; n < total; n++) {
        if (n == warmup) {
            before = SettledReading(window);
            Print("before", before);
        }
        bool ok = true;
        if (mode == "play" || mode == "rotate") {
            MidiPlayFile(window, paths[n % paths.size()].c_str(), 0);
            ok = WaitForEnd(window, 10000);
        } else if (mode == "loop") {
            ok = WaitForWrap(10000);
        } else if (mode == "nodevice") {
            MidiPlayFile(window, paths[0].c_str(), 100);
        } else if (mode == "device") {
            ok = DeviceCycle();
        } else {
            ok = TimerCycle(fired);
        }
        if (!ok) {
            fprintf(stderr, "memory_probe: step %d did not complete\n", n + 1);
            return 3;
        }
        if (!keepLog)
            VirtDev::Clear();
    }
    if (library)
        MidiStop();
    const MemoryCounters after = SettledReading(window);
    Print("after", after);
    printf("per piece over %d (%s): private %+.1f B, committed %+.1f B, heap bytes %+.1f B, heap blocks %+.3f\n",
           pieces, mode.c_str(), PerPiece(after.privateUsage, before.privateUsage, pieces),
           PerPiece(after.committedPrivate, before.committedPrivate, pieces),
           PerPiece(after.heapBytes, before.heapBytes, pieces), PerPiece(after.heapBlocks, before.heapBlocks, pieces));
    for (const std::string& path : paths)
        DeleteFileA(path.c_str());
    return 0;
}
