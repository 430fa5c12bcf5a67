/* A caller written in C that binds the library through its import library,
   as the player does (on i686 by the decorated stdcall names), and calls the
   exports the player imports the way the player's view calls them. Prints each
   failed check and "N passed, N failed"; exits with 1 when a check failed.
   The virtual device's first output is device 1. */
#include <windows.h>
#include <mmsystem.h>
#include <stdio.h>
#include <string.h>

#include "TembrelDLL.h"

static int g_passed, g_failed;
static int g_notices;

#define CHECK(condition) Check((condition) != 0, #condition, __LINE__)

static void Check(int ok, const char* text, int line)
{
    if (ok) {
        g_passed++;
    } else {
        g_failed++;
        printf("DllCCaller.c:%d: failed: %s\n", line, text);
    }
}

static LRESULT CALLBACK NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MM_MCINOTIFY)
        g_notices++;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

static void Pump(DWORD ms)
{
    DWORD start = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

/* Pumps until the time is at least ms or timeoutMs passed. */
static int WaitForTime(DWORD ms, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (MidiGetTime() < ms) {
        if (GetTickCount() - start > timeoutMs)
            return 0;
        Pump(5);
    }
    return 1;
}

/* Pumps until count notices came or timeoutMs passed. */
static int WaitForNotices(int count, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (g_notices < count && GetTickCount() - start < timeoutMs)
        Pump(5);
    Pump(200);
    return g_notices;
}

static size_t PutQuantity(BYTE* out, DWORD value)
{
    BYTE groups[5];
    size_t n = 0, i;
    do {
        groups[n++] = (BYTE)(value & 0x7F);
        value >>= 7;
    } while (value);
    for (i = 0; i < n; i++)
        out[i] = (BYTE)(groups[n - 1 - i] | (i + 1 < n ? 0x80 : 0));
    return n;
}

/* One track at division 600 (a tick is a millisecond at the default tempo):
   programs 24 and 40 on channels 0 and 1, then 16 notes on channel 0, 200 ms
   apart and 100 ms long. */
static int WritePiece(const char* path)
{
    static const BYTE header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x02, 0x58, 'M', 'T', 'r', 'k'};
    BYTE track[256];
    BYTE file[sizeof header + 4 + sizeof track];
    size_t length = 0, size;
    DWORD last = 0, written = 0;
    int i, ok;
    HANDLE h;
    track[length++] = 0, track[length++] = 0xC0, track[length++] = 24;
    track[length++] = 0, track[length++] = 0xC1, track[length++] = 40;
    for (i = 0; i < 16; i++) {
        length += PutQuantity(track + length, i * 200 - last);
        track[length++] = 0x90, track[length++] = (BYTE)(60 + i), track[length++] = 100;
        length += PutQuantity(track + length, 100);
        track[length++] = 0x80, track[length++] = (BYTE)(60 + i), track[length++] = 0;
        last = i * 200 + 100;
    }
    track[length++] = 0, track[length++] = 0xFF, track[length++] = 0x2F, track[length++] = 0;
    memcpy(file, header, sizeof header);
    file[sizeof header] = (BYTE)(length >> 24);
    file[sizeof header + 1] = (BYTE)(length >> 16);
    file[sizeof header + 2] = (BYTE)(length >> 8);
    file[sizeof header + 3] = (BYTE)length;
    memcpy(file + sizeof header + 4, track, length);
    size = sizeof header + 4 + length;
    h = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    ok = WriteFile(h, file, (DWORD)size, &written, NULL) && written == size;
    CloseHandle(h);
    return ok;
}

int main(void)
{
    WNDCLASSA windowClass;
    HWND window;
    char path[MAX_PATH];
    const char* program;
    BYTE note = 0, level = 0;
    DWORD time;
    int channel, nullPrograms = 0;

    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = NotifyProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "DllCCallerNotify";
    RegisterClassA(&windowClass);
    window = CreateWindowA("DllCCallerNotify", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, windowClass.hInstance, NULL);
    GetTempPathA(sizeof path, path);
    snprintf(path + strlen(path), sizeof path - strlen(path), "corvane_c_caller_%lu.mid", GetCurrentProcessId());
    CHECK(window != NULL);
    CHECK(WritePiece(path));
    CHECK(midiOutGetNumDevs() > 0);

    CHECK(MidiStop() == 1);
    CHECK(MidiObject() == 0);
    CHECK(MidiPlayFile(window, path, 1) == 1);
    CHECK(MidiObject() == 1);
    CHECK(MidiIsPlaying() == 1);
    CHECK(MidiIsPaused() == 0);
    CHECK(MidiIsStopped() == 0);
    CHECK(MidiGetMaximumHMS() == 3100);
    program = MidiGetChannelProgram(0);
    CHECK(program && strcmp(program, "Acoustic Guitar (nylon)") == 0);
    program = MidiGetChannelProgram(1);
    CHECK(program && strcmp(program, "Violin") == 0);
    for (channel = 2; channel < 16; channel++)
        nullPrograms += MidiGetChannelProgram(channel) == NULL;
    CHECK(nullPrograms == 14);
    MidiGetCurrentNoteAndVolume(0, &note, &level);
    CHECK(note == 60);
    CHECK(level == 100);

    Pump(500);
    time = MidiGetTime();
    CHECK(time > 0 && time < 1000);
    MidiPause();
    CHECK(MidiIsPaused() == 1);
    time = MidiGetTime();
    Pump(300);
    CHECK(MidiGetTime() == time);
    MidiResume();
    CHECK(MidiIsPlaying() == 1);

    MidiSlide(2);
    CHECK(WaitForTime(2000, 2000));
    CHECK(MidiIsPlaying() == 1);
    MidiSetSpeed(100);
    CHECK(WaitForNotices(1, 3000) == 1);
    CHECK(MidiIsStopped() == 1);
    CHECK(MidiGetTime() == 3100);

    /* Looping: the end of the piece posts nothing and it starts again. */
    CHECK(MidiPlayFileAndLoop(window, path, 1) == 1);
    MidiSlide(3);
    Pump(1500);
    CHECK(g_notices == 1);
    CHECK(MidiIsPlaying() == 1);
    CHECK(MidiGetTime() < 3000);
    CHECK(MidiStop() == 1);
    CHECK(MidiIsStopped() == 1);
    CHECK(MidiObject() == 1);
    CHECK(MidiGetMaximumHMS() == 3100);

    DestroyWindow(window);
    DeleteFileA(path);
    printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed ? 1 : 0;
}
