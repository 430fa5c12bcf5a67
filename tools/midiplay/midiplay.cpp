// Console player: plays a .mid file through TembrelDLL's exports and prints the
// state, the elapsed and total time and the channel instruments every 500 ms,
// until the end of the piece or Ctrl+C.
//   midiplay [--device N] [--loop] [--virtual] file.mid
//   midiplay --devices
// --device N: output device N (1 = device id 0); default 0, the automatic choice.
// --virtual:  the test prefix's virtual device; prints every message it received.
// --devices:  only lists the MIDI output devices.
// Exit codes: 0 played, 2 usage, 3 no MIDI output device on this machine.
#include "TembrelDLL.h"
#include "virtdev.h"

#include <mmsystem.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static HWND s_window;

static BOOL WINAPI OnConsoleCtrl(DWORD)
{
    PostMessageA(s_window, WM_CLOSE, 0, 0);
    return TRUE;
}

static void FormatHMS(char* out, size_t size, DWORD ms)
{
    if (ms == 0xFFFFFFFF) {
        snprintf(out, size, "99:99:99");
        return;
    }
    DWORD s = ms / 1000;
    snprintf(out, size, "%02d:%02d:%02d", (int)(s / 3600), (int)(s / 60 % 60), (int)(s % 60));
}

static const char* StateText()
{
    if (!MidiObject())
        return "Empty";
    if (MidiIsPlaying())
        return "Playing";
    if (MidiIsPaused())
        return "Paused";
    return "Stopped";
}

static void PrintStatus()
{
    char elapsed[16], total[16];
    FormatHMS(elapsed, sizeof elapsed, MidiGetTime());
    FormatHMS(total, sizeof total, MidiGetMaximumHMS());
    printf("%-8s %s / %s", StateText(), elapsed, total);
    for (int channel = 0; channel < 16; channel++) {
        const char* program = MidiGetChannelProgram(channel);
        if (program)
            printf("  %d:%s", channel + 1, program);
    }
    printf("\n");
    fflush(stdout);
}

// Lists the MIDI output devices; false when there is none.
static bool ListDevices()
{
    if (midiOutGetNumDevs() == 0) {
        printf("No MIDI output device on this machine.\n");
        return false;
    }
    for (UINT id = 0; id < midiOutGetNumDevs(); id++) {
        MIDIOUTCAPSA caps;
        if (midiOutGetDevCapsA(id, &caps, sizeof caps) == MMSYSERR_NOERROR)
            printf("device %u: %s\n", id + 1, caps.szPname);
    }
    return true;
}

static size_t s_printed;

static void PrintDeviceMessages()
{
    std::vector<VirtDev::Entry> entries = VirtDev::Events();
    static LONGLONG origin;
    for (; s_printed < entries.size(); s_printed++) {
        const VirtDev::Entry& e = entries[s_printed];
        if (!origin)
            origin = e.qpc;
        printf("  %10.3f ms  %s\n", VirtDev::MsBetween(origin, e.qpc), VirtDev::Describe(e).c_str());
    }
    fflush(stdout);
}

int main(int argc, char** argv)
{
    int device = 0;
    bool loop = false, useVirtual = false, devicesOnly = false;
    const char* path = NULL;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--device") && i + 1 < argc)
            device = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--loop"))
            loop = true;
        else if (!strcmp(argv[i], "--virtual"))
            useVirtual = true;
        else if (!strcmp(argv[i], "--devices") && argc == 2)
            devicesOnly = true;
        else if (argv[i][0] != '-' && !path)
            path = argv[i];
        else
            path = NULL, argc = 0;
    }
    if (devicesOnly)
        return ListDevices() ? 0 : 3;
    if (!path) {
        fprintf(stderr, "usage: midiplay [--device N] [--loop] [--virtual] file.mid | --devices\n");
        return 2;
    }
    if (!ListDevices())
        return 3;
    if (useVirtual && !VirtDev::Available()) {
        printf("The virtual MIDI device is not installed in this Wine prefix.\n");
        return 3;
    }

    s_window = CreateWindowExA(0, "STATIC", "midiplay", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    SetConsoleCtrlHandler(OnConsoleCtrl, TRUE);
    printf("Playing %s%s\n", path, loop ? " (loop)" : "");
    if (loop)
        MidiPlayFileAndLoop(s_window, path, device);
    else
        MidiPlayFile(s_window, path, device);
    PrintStatus();
    if (MidiIsStopped()) {
        printf("Nothing could be played.\n");
        return 1;
    }

    SetTimer(s_window, 1, 500, NULL);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        if (msg.message == MM_MCINOTIFY || msg.message == WM_CLOSE)
            break;
        if (msg.message == WM_TIMER) {
            if (useVirtual)
                PrintDeviceMessages();
            PrintStatus();
        }
    }
    MidiStop();
    if (useVirtual)
        PrintDeviceMessages();
    PrintStatus();
    return 0;
}
