/*
 * Stands in for the Tembrel exports over one static state that tests reach through TembrelStandIn
 * to script answers and read the log. Commands and play calls append "Name(args) " to the log,
 * while queries return state fields and are logged only when logPolls is set.
 */
#define TEMBRELDLL_BUILD
#include "TembrelDLL.h"
#include "TembrelStandIn.h"

#include <stdio.h>
#include <string.h>

static TembrelStandInState state;

TembrelStandInState* WINAPI TembrelStandIn(void) { return &state; }

static void Log(const char* text)
{
    // Each append is bounded by the room left, keeping the terminator, so text past a full log is
    // cut off.
    strncat(state.log, text, sizeof state.log - strlen(state.log) - 1);
    strncat(state.log, " ", sizeof state.log - strlen(state.log) - 1);
}

static void Poll(const char* name)
{
    if (state.logPolls)
        Log(name);
}

static int Play(const char* name, HWND notify, const char* path, int device)
{
    char text[1200];
    // snprintf cuts a path too long for the buffer.
    snprintf(text, sizeof text, "%s(%s,%d)", name, path, device);
    Log(text);
    state.notify = notify;
    // A play makes MidiObject report TRUE from then on.
    state.object = TRUE;
    return 0;
}

// Channels outside 0 to 15 give NULL; unscripted entries are NULL too, since static state starts
// zeroed.
const char* WINAPI MidiGetChannelProgram(int channel) { return channel >= 0 && channel < 16 ? state.programs[channel] : NULL; }
void WINAPI MidiGetCurrentNoteAndVolume(int channel, BYTE* note, BYTE* level)
{
    Poll("Level");
    *note = 60;
    // Out-of-range channels leave the caller's level untouched.
    if (channel >= 0 && channel < 16)
        *level = state.levels[channel];
}
DWORD WINAPI MidiGetMaximumHMS(void) { Poll("Total"); return state.total; }
DWORD WINAPI MidiGetTime(void) { Poll("Time"); return state.time; }
TEMBRELBOOL WINAPI MidiIsPaused(void) { Poll("IsPaused"); return state.paused ? 1 : 0; }
TEMBRELBOOL WINAPI MidiIsPlaying(void) { Poll("IsPlaying"); return state.playing ? 1 : 0; }
TEMBRELBOOL WINAPI MidiIsStopped(void) { Poll("IsStopped"); return state.stopped ? 1 : 0; }
TEMBRELBOOL WINAPI MidiObject(void) { return state.object ? 1 : 0; }
void WINAPI MidiPause(void) { Log("Pause"); }
int WINAPI MidiPlayFile(HWND notify, const char* path, int device) { return Play("PlayFile", notify, path, device); }
int WINAPI MidiPlayFileAndLoop(HWND notify, const char* path, int device) { return Play("PlayFileAndLoop", notify, path, device); }
void WINAPI MidiResume(void) { Log("Resume"); }
void WINAPI MidiSetSpeed(int percent)
{
    char text[32];
    snprintf(text, sizeof text, "SetSpeed(%d)", percent);
    Log(text);
}
void WINAPI MidiSlide(int seconds)
{
    char text[32];
    snprintf(text, sizeof text, "Slide(%d)", seconds);
    Log(text);
}
int WINAPI MidiStop(void) { Log("Stop"); return 0; }
