// One piece: a Standard MIDI File read into 256 track slots, its tempo map,
// and the state of the playback engine (MidiPlayer.cpp) and of the recorder
// (MidiRecorder.cpp), which work on the same object.
#pragma once

#include <cstdio>

#include "CriticalSection.h"
#include "MidiChannel.h"
#include "MidiTrack.h"

class CMidiPlayerChunk;
class CMidiInputChunk;

const int MidiFileTracks = 256;
const int MidiFileChannels = 16;

class CMidiFile : public CTembrel {
public:
    CMidiFile();
    // A piece from a memory image of length bytes, copied; named "Corvane.mid".
    CMidiFile(const void* image, int length);
    explicit CMidiFile(const char* path);
    CMidiFile(const CMidiFile&) = delete;
    CMidiFile& operator=(const CMidiFile&) = delete;
    ~CMidiFile() override;

    void Init();
    void Read(const char* path);
    void Parse();
    void Compute();
    void Write(const char* path);
    void FreeAll();
    void FreePlayList();
    void FreeInputList();

    // Instrument name of the channel's first Program Change, or NULL.
    const char* GetChannelProgram(int channel);
    // The channel's record, NULL outside 0-15.
    CMidiChannel* GetChannel(int channel);
    DWORD GetMaximumHMS() const { return m_dwTotalLength; }
    CMidiTrack* GetTrack(int index) { return index >= 0 && index < MidiFileTracks ? &m_Tracks[index] : nullptr; }
    void SetOutputDevice(int device) { m_nOutputDeviceIndex = device - 1; }
    void SetInputDevice(int device) { m_nInputDeviceIndex = device - 1; }

    int LockPlay() { return m_PlayLock.Lock(2000); }
    int UnlockPlay() { return m_PlayLock.Unlock(); }
    int LockRecord() { return m_RecordLock.Lock(2000); }
    int UnlockRecord() { return m_RecordLock.Unlock(); }

    void DeleteKind(int kind);
    void NormalizeTrackStarts();
    void NormalizeTrackEnds();

    // The passes of Compute, in their order.
    void RecountTracks();
    int CountTrackSlots();
    int CountTracks();
    void ApplyConductorTimeSignatures();
    void ApplyConductorTempos();
    void ComputeMusicalTimes();
    void ComputeClockTimes();
    void ComputeTotalLength();

    // --- playback (MidiPlayer.cpp) ---
    int LLPlay(HWND notify);
    int LLPlayAndLoop(HWND notify);
    int LLSlide(int seconds);
    int Pause();
    int Resume();
    void Stop();
    bool IsPlaying() const;
    bool IsPaused() const;
    bool IsStopped() const;
    DWORD GetTime() const;
    int SetSpeed(int percent);
    void SetStartDelay(BYTE on);
    MMRESULT LLOpen();
    int LockedPlayTracks(BYTE restart, BYTE go, BYTE resume);
    int LLPlayTracks(BYTE restart, BYTE go, BYTE resume);
    int LLPlayChunk(BYTE seek, BYTE muteNotes);
    void BuildPlayList();
    void Schedule(int ms);
    void KillTimer();
    void StopTimer();
    int SetTimerResolution();
    static DWORD AllSoundOffMessage(int channel);
    static DWORD ResetAllControllersMessage(int channel);
    int AllSoundOff();
    int ResetAllControllers();
    int CloseOutput();
    void NotifyEnd(WPARAM wParam, LPARAM lParam);
    void SetOutputError(MMRESULT result);

    // Callbacks of the timer and the drivers carry the file's serial number,
    // never its address: a file deleted and at once replaced by a new one at
    // the same address is not taken for it. EnterCallback gives the live file
    // of that serial number, counted as a callback in it until LeaveCallback;
    // NULL when it is gone.
    static CMidiFile* EnterCallback(DWORD_PTR serial);
    void LeaveCallback();

    void OnTimer(UINT id);
    void OnLongDone(HMIDIOUT handle, MIDIHDR* hdr);
    void OnRearmFailed();
    void EndOfPiece();
    void Anchor();
    BOOL ArmTimer();
    void UnprepareLongMessage();
    void WaitForCallbacks();

    // --- recording (MidiRecorder.cpp) ---
    int LLRecord(HWND notify);
    int LLOpenInput();
    int LLStartInput();
    void StopRecording();
    void SaveRecording(const char* path);
    bool IsRecording() const;
    void SetInputError(MMRESULT code);
    void OnInputData(DWORD message, DWORD timeStamp);
    void OnInputLongData(MIDIHDR* header, DWORD timeStamp);

    // Members in the order of the file model; Init gives the defaults.
    BYTE m_bNumerator;
    BYTE m_bDenominator;
    BYTE m_Tempo[3];
    int m_nOutputDeviceIndex;
    BYTE m_bSoundOffPending;
    BYTE m_bStartDelay;
    BYTE m_bFirstNoteOnPlayed = 0;
    DWORD m_dwEntryTime = 0;
    BYTE m_bLoop;
    int m_nSpeedMultiplier;
    int m_nSpeedDivisor;
    CMidiPlayerChunk* m_pPlayHead;
    CMidiPlayerChunk* m_pCurrentItem;
    int m_nPlayState;
    int m_nRecordState;
    UINT m_uTimerId;
    BYTE m_bTimerPeriodSet;
    UINT m_uTimerPeriod = 0;
    DWORD m_dwCurrentTime;
    DWORD m_dwSlideTarget;
    BYTE m_bOutputOpen;
    UINT m_uOutputDeviceId;
    MIDIOUTCAPSA m_OutputCaps;
    MMRESULT m_mmrLast;
    HMIDIOUT m_hOutput;
    MMRESULT m_mmrOpen;
    HWND m_hNotifyWindow;
    BYTE m_bInputOpen;
    UINT m_uInputDeviceId;
    HMIDIIN m_hInput;
    MIDIINCAPSA m_InputCaps;
    int m_nInputDeviceIndex;
    // The one input buffer: header and bytes in one block (NewDriverBuffer).
    MIDIHDR* m_pInputHeader = nullptr;
    CMidiInputChunk* m_pInputHead;
    CMidiInputChunk* m_pInputTail;
    DWORD m_dwTotalLength;
    CMidiChannel m_Channels[MidiFileChannels];
    CMidiTrack m_Tracks[MidiFileTracks];
    DWORD m_dwHeaderLength;
    DWORD m_dwImageSize;
    WORD m_wFormat;
    short m_nTrackSlots;
    WORD m_wTracksInUse;
    BYTE m_bDivisionHigh;
    BYTE m_bDivisionLow;
    char* m_pFileName = nullptr;
    FILE* m_pFile = nullptr;
    BYTE* m_pImage = nullptr;
    CCriticalSection m_PlayLock;
    CCriticalSection m_RecordLock;

    // Playback engine state beyond the file model's (MidiPlayer.cpp).
    ULONGLONG m_qwDueTime = 0;
    BYTE m_bAnchorPending = 0;
    BYTE m_bTimerStep = 0;
    UINT m_uTimerMax = 65535;
    MIDIHDR* volatile m_pAwaitedHeader = nullptr;
    MIDIHDR* m_pPreparedHeader = nullptr;
    BYTE m_bRearmFailed = 0;
    volatile LONG m_lCallbacks = 0;
    CCriticalSection m_TimerLock;

private:
    // Enters the file in the registry of live files under a new serial
    // number; Unregister takes it out and waits for the callbacks in it.
    void Register();
    void Unregister();

    // Replaces the file name by a copy of name (which may be the current one).
    bool SetFileName(const char* name);
    void SetErrnoText(int error);
    // Frees every track's nodes: no track in use.
    void EmptyTracks();

    DWORD_PTR m_uSerial = 0;
    CMidiFile* m_pNextLive = nullptr;
};

// A MIDI header and a buffer of length bytes after it, in one heap block, as
// the engine and the recorder give them to a driver: a block that the driver
// still holds when the device is closed is left to it, never freed.
MIDIHDR* NewDriverBuffer(DWORD length);
void DeleteDriverBuffer(MIDIHDR* header);
