// Public interface of TembrelDLL.dll: the flat exported functions.
// Booleans are one byte (0 false, 1 true). Times are milliseconds; a device
// number of 0 or less selects automatically, n selects device id n - 1.
#pragma once
#include <windows.h>

// Callers in C include it too.
#ifdef __cplusplus
#define TEMBRELDLL_LINKAGE extern "C"
#else
// C has no extern "C", and its names are unmangled anyway, so plain extern gives the same symbols.
#define TEMBRELDLL_LINKAGE extern
#endif
#ifdef TEMBRELDLL_BUILD
// Only the library defines TEMBRELDLL_BUILD before including this header, so its definitions
// export and every other includer imports.
#define TEMBRELDLL_API TEMBRELDLL_LINKAGE __declspec(dllexport)
#else
#define TEMBRELDLL_API TEMBRELDLL_LINKAGE __declspec(dllimport)
#endif

// The exports return exactly 0 or 1 in this type.
typedef unsigned char TEMBRELBOOL;

// Null when no MIDI object exists.
TEMBRELDLL_API const char* WINAPI MidiGetChannelProgram(int channel);
TEMBRELDLL_API void WINAPI MidiGetCurrentNoteAndVolume(int channel, BYTE* note, BYTE* level);
TEMBRELDLL_API DWORD WINAPI MidiGetMaximumHMS(void);
TEMBRELDLL_API DWORD WINAPI MidiGetTime(void);
TEMBRELDLL_API TEMBRELBOOL WINAPI MidiIsPaused(void);
TEMBRELDLL_API TEMBRELBOOL WINAPI MidiIsPlaying(void);
TEMBRELDLL_API TEMBRELBOOL WINAPI MidiIsRecording(void);
TEMBRELDLL_API TEMBRELBOOL WINAPI MidiIsStopped(void);
TEMBRELDLL_API TEMBRELBOOL WINAPI MidiObject(void);
TEMBRELDLL_API TEMBRELBOOL WINAPI MidiOrWaveObject(void);
TEMBRELDLL_API void WINAPI MidiPause(void);
// data is an image of length bytes; when length is 0 or less, data is taken as a file path, and a
// positive length with null data plays an empty piece.
TEMBRELDLL_API int WINAPI MidiPlay(HWND notify, const char* data, int length, int device);
TEMBRELDLL_API int WINAPI MidiPlayAndLoop(HWND notify, const char* data, int length, int device);
TEMBRELDLL_API int WINAPI MidiPlayFile(HWND notify, const char* path, int device);
TEMBRELDLL_API int WINAPI MidiPlayFileAndLoop(HWND notify, const char* path, int device);
TEMBRELDLL_API void WINAPI MidiResume(void);
TEMBRELDLL_API void WINAPI MidiSaveRecording(const char* path);
TEMBRELDLL_API void WINAPI MidiSetSpeed(int percent);
// Moves the MIDI object's position by seconds; nothing happens without a MIDI object.
TEMBRELDLL_API void WINAPI MidiSlide(int seconds);
TEMBRELDLL_API void WINAPI MidiStartRecording(HWND notify, int device);
TEMBRELDLL_API int WINAPI MidiStop(void);
TEMBRELDLL_API void WINAPI MidiStopRecording(void);
TEMBRELDLL_API TEMBRELBOOL WINAPI WaveObject(void);
TEMBRELDLL_API int WINAPI WavePlayFile(HWND notify, const char* path);
// Returns 1 whether or not a wave was open.
TEMBRELDLL_API int WINAPI WaveStop(void);
