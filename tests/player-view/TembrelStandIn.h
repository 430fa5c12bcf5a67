// A stand-in TembrelDLL.dll for the view's tests: the same exports, which log
// each call and answer with the values the test scripts here.
#pragma once
#include <windows.h>

struct TembrelStandInState
{
    BOOL object;  // MidiObject
    BOOL playing, paused, stopped;
    DWORD time;   // MidiGetTime
    DWORD total;  // MidiGetMaximumHMS
    BYTE levels[16];
    const char* programs[16];
    HWND notify;  // of the last play call
    char log[16384]; // "Name(args) " for every command and play call
    BOOL logPolls;   // also the state, time and level queries
};

extern "C" TembrelStandInState* WINAPI TembrelStandIn(void);
