// The exported functions of TembrelDLL.dll. Each switches to the library's
// module state and forwards to the application object; nothing thrown inside
// ever leaves through an export.
#define TEMBRELDLL_BUILD
#include "TembrelDLL.h"
#include "TembrelDLLApp.h"

namespace {

// AFX_MANAGE_STATE switches in the library's module state until the function returns; any
// exception from call becomes fallback, so a caller cannot tell a thrown failure from a real
// fallback value.
template <class R, class F>
R Guarded(R fallback, F call)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        return call();
    } catch (...) {
        return fallback;
    }
}

// The same for calls with no result: the module state is switched in and an exception is dropped.
template <class F>
void Guarded(F call)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        call();
    } catch (...) {
    }
}

}  // namespace

const char* WINAPI MidiGetChannelProgram(int channel)
{
    // Null when there is no MIDI object or the call throws.
    return Guarded<const char*>(NULL, [=] { return theApp.GetChannelProgram(channel); });
}

void WINAPI MidiGetCurrentNoteAndVolume(int channel, BYTE* note, BYTE* level)
{
    // note and level keep their old contents when either pointer is null, there is no MIDI object
    // or no channel record; each successful call also decays the channel's level.
    Guarded([=] { theApp.GetCurrentNoteAndVolume(channel, note, level); });
}

// 0 means no MIDI object as well as a thrown failure.
DWORD WINAPI MidiGetMaximumHMS(void) { return Guarded<DWORD>(0, [] { return theApp.GetMaximumHMS(); }); }
DWORD WINAPI MidiGetTime(void) { return Guarded<DWORD>(0, [] { return theApp.GetTime(); }); }
// The app's bool becomes 1 or 0 in the one-byte type; 0 also when there is no MIDI object.
TEMBRELBOOL WINAPI MidiIsPaused(void) { return Guarded<TEMBRELBOOL>(0, [] { return theApp.IsPaused(); }); }
TEMBRELBOOL WINAPI MidiIsPlaying(void) { return Guarded<TEMBRELBOOL>(0, [] { return theApp.IsPlaying(); }); }
TEMBRELBOOL WINAPI MidiIsRecording(void) { return Guarded<TEMBRELBOOL>(0, [] { return theApp.IsRecording(); }); }
TEMBRELBOOL WINAPI MidiIsStopped(void) { return Guarded<TEMBRELBOOL>(0, [] { return theApp.IsStopped(); }); }
TEMBRELBOOL WINAPI MidiObject(void) { return Guarded<TEMBRELBOOL>(0, [] { return theApp.HasMidiObject(); }); }
TEMBRELBOOL WINAPI MidiOrWaveObject(void) { return Guarded<TEMBRELBOOL>(0, [] { return theApp.HasMidiOrWaveObject(); }); }
void WINAPI MidiPause(void) { Guarded([] { theApp.Pause(); }); }

// Always returns 1, whether or not the object was created or playback began; the outcome shows
// only through MidiObject and MidiIsPlaying.
int WINAPI MidiPlay(HWND notify, const char* data, int length, int device)
{
    Guarded([=] { theApp.Play(notify, data, length, device); });
    return 1;
}

int WINAPI MidiPlayAndLoop(HWND notify, const char* data, int length, int device)
{
    Guarded([=] { theApp.PlayAndLoop(notify, data, length, device); });
    return 1;
}

int WINAPI MidiPlayFile(HWND notify, const char* path, int device)
{
    // Goes through the same start path as MidiPlay with a length of 0, so path is handed to the
    // constructor that takes a name.
    Guarded([=] { theApp.PlayFile(notify, path, device); });
    return 1;
}

int WINAPI MidiPlayFileAndLoop(HWND notify, const char* path, int device)
{
    Guarded([=] { theApp.PlayFileAndLoop(notify, path, device); });
    return 1;
}

void WINAPI MidiResume(void) { Guarded([] { theApp.Resume(); }); }
void WINAPI MidiSaveRecording(const char* path) { Guarded([=] { theApp.SaveRecording(path); }); }

void WINAPI MidiSetSpeed(int percent) { Guarded([=] { theApp.SetSpeed(percent); }); }
void WINAPI MidiSlide(int seconds) { Guarded([=] { theApp.Slide(seconds); }); }
// Replaces any MIDI object, stopping its playback and recording first.
void WINAPI MidiStartRecording(HWND notify, int device) { Guarded([=] { theApp.StartRecording(notify, device); }); }

int WINAPI MidiStop(void)
{
    Guarded([] { theApp.StopMidi(); });
    return 1;
}

void WINAPI MidiStopRecording(void) { Guarded([] { theApp.StopRecording(); }); }
TEMBRELBOOL WINAPI WaveObject(void) { return Guarded<TEMBRELBOOL>(0, [] { return theApp.HasWaveObject(); }); }

int WINAPI WavePlayFile(HWND notify, const char* path)
{
    // Returns 1 even when the device cannot be opened; the MCI error stays in the wave object.
    Guarded([=] { theApp.PlayWaveFile(notify, path); });
    return 1;
}

int WINAPI WaveStop(void)
{
    Guarded([] { theApp.StopWave(); });
    return 1;
}
