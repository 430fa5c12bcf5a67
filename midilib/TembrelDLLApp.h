// The library's application object: owns the one MIDI object and the one wave object.
#pragma once
#include "WinApp.h"

// Only pointers are held here, so the full types are needed just in the implementation.
class CMidiFile;
class CMidiWave;

// Each Play or StartRecording deletes the MIDI object before making a new one, and PlayWaveFile
// does the same for the wave object, so at most one of each exists at a time.
class CTembrelDLLApp : public CWinApp
{
public:
    CTembrelDLLApp();
    ~CTembrelDLLApp() override;

    const AFX_MSGMAP* GetMessageMap() const override;
    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL InitApplication() override;

    // Each Stop method does nothing when its object is absent.
    void StopMidi();
    void StopRecording();
    void StopMidiAndRecording();
    void StopWave();
    void StopAll();
    void DeleteWave();
    // Stops the wave as well as the MIDI object before deleting the MIDI object.
    void DeleteMidi();
    void DeleteAll();

    void Play(HWND notify, const char* data, int length, int device);
    void PlayAndLoop(HWND notify, const char* data, int length, int device);
    void PlayFile(HWND notify, const char* path, int device);
    void PlayFileAndLoop(HWND notify, const char* path, int device);
    void StartRecording(HWND notify, int device);
    void SaveRecording(const char* path);
    void PlayWaveFile(HWND notify, const char* path);

    bool HasMidiObject() const { return m_pMidi != NULL; }
    CMidiFile* GetMidiObject() const { return m_pMidi; }
    bool HasWaveObject() const { return m_pWave != NULL; }
    bool HasMidiOrWaveObject() const { return m_pMidi != NULL || m_pWave != NULL; }
    DWORD GetTime() const;
    void Slide(int seconds);
    bool IsPlaying() const;
    bool IsRecording() const;
    bool IsPaused() const;
    bool IsStopped() const;
    void Pause();
    void Resume();
    DWORD GetMaximumHMS() const;
    const char* GetChannelProgram(int channel) const;
    void GetCurrentNoteAndVolume(int channel, BYTE* note, BYTE* level) const;
    void SetSpeed(int percent);

private:
    void Start(HWND notify, const char* data, int length, int device, bool loop);

    // Owned by the app; null when none exists or the nothrow allocation failed, and every accessor
    // checks for that.
    CMidiFile* m_pMidi;
    CMidiWave* m_pWave;
};

// The single instance, defined in TembrelDLLApp.cpp and used by every export.
extern CTembrelDLLApp theApp;
