// Native (non-Windows) build of the reader for fuzzing: the few Win32 types
// that CMidiFile's declaration holds. Force-included before every source.
#pragma once

#include "MidiTypes.h"

typedef int32_t LONG;
typedef uint64_t ULONGLONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef UINT MMRESULT;
typedef struct HWND__* HWND;
typedef struct HMIDIOUT__* HMIDIOUT;
typedef struct HMIDIIN__* HMIDIIN;
#define CALLBACK

struct MIDIOUTCAPSA {
    WORD wMid, wPid;
    UINT vDriverVersion;
    char szPname[32];
    WORD wTechnology, wVoices, wNotes, wChannelMask;
    DWORD dwSupport;
};

struct MIDIINCAPSA {
    WORD wMid, wPid;
    UINT vDriverVersion;
    char szPname[32];
    DWORD dwSupport;
};
