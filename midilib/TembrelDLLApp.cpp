#include "TembrelDLLApp.h"
#include "MidiFile.h"
#include "MidiWave.h"
#include <new>

// Built after the support library's crash reporter and locks (SupportGlobals.cpp).
CTembrelDLLApp theApp;

CTembrelDLLApp::CTembrelDLLApp() : CWinApp(NULL), m_pMidi(NULL), m_pWave(NULL) {}

// Objects left at process exit are not touched here: ExitInstance runs on
// FreeLibrary only (see DllModule.cpp), and at process exit no device may be used.
CTembrelDLLApp::~CTembrelDLLApp() {}

const AFX_MSGMAP* CTembrelDLLApp::GetMessageMap() const { return CWinApp::GetMessageMap(); }

BOOL CTembrelDLLApp::InitInstance()
{
    m_pMidi = NULL;
    m_pWave = NULL;
    return CWinApp::InitInstance();
}

// Runs inside FreeLibrary, under the loader lock. Stopping a wave that is open
// waits for threads of the audio driver to end, and a thread cannot end while
// that lock is held: an open wave is left to the media control interface,
// which calls no code of ours and closes it with the process.
int CTembrelDLLApp::ExitInstance()
{
    if (m_pWave && m_pWave->IsOpen())
        m_pWave = NULL;
    DeleteAll();
    return CWinApp::ExitInstance();
}

BOOL CTembrelDLLApp::InitApplication() { return CWinApp::InitApplication(); }

void CTembrelDLLApp::StopMidi()
{
    if (m_pMidi)
        m_pMidi->Stop();
}

void CTembrelDLLApp::StopRecording()
{
    if (m_pMidi)
        m_pMidi->StopRecording();
}

void CTembrelDLLApp::StopMidiAndRecording()
{
    StopMidi();
    StopRecording();
}

void CTembrelDLLApp::StopWave()
{
    if (m_pWave)
        m_pWave->Stop();
}

void CTembrelDLLApp::StopAll()
{
    StopWave();
    StopMidi();
    StopRecording();
}

void CTembrelDLLApp::DeleteWave()
{
    StopWave();
    delete m_pWave;
    m_pWave = NULL;
}

void CTembrelDLLApp::DeleteMidi()
{
    StopAll();
    delete m_pMidi;
    m_pMidi = NULL;
}

void CTembrelDLLApp::DeleteAll()
{
    DeleteWave();
    DeleteMidi();
}

void CTembrelDLLApp::Start(HWND notify, const char* data, int length, int device, bool loop)
{
    DeleteMidi();
    if (length > 0 && data != NULL)
        m_pMidi = new (std::nothrow) CMidiFile(static_cast<const void*>(data), length);
    else if (length > 0)
        m_pMidi = new (std::nothrow) CMidiFile();  // no image given: an empty piece
    else
        m_pMidi = new (std::nothrow) CMidiFile(data);
    if (!m_pMidi)
        return;
    m_pMidi->SetStartDelay(1);
    if (device >= 0)
        m_pMidi->SetOutputDevice(device);
    if (loop)
        m_pMidi->LLPlayAndLoop(notify);
    else
        m_pMidi->LLPlay(notify);
}

void CTembrelDLLApp::Play(HWND notify, const char* data, int length, int device) { Start(notify, data, length, device, false); }
void CTembrelDLLApp::PlayAndLoop(HWND notify, const char* data, int length, int device) { Start(notify, data, length, device, true); }
void CTembrelDLLApp::PlayFile(HWND notify, const char* path, int device) { Start(notify, path, 0, device, false); }
void CTembrelDLLApp::PlayFileAndLoop(HWND notify, const char* path, int device) { Start(notify, path, 0, device, true); }

void CTembrelDLLApp::StartRecording(HWND notify, int device)
{
    DeleteMidi();
    m_pMidi = new (std::nothrow) CMidiFile();
    if (!m_pMidi)
        return;
    // 0 and below all choose automatically; INT_MIN - 1 would overflow.
    m_pMidi->SetInputDevice(device > 0 ? device : 0);
    m_pMidi->LLRecord(notify);
}

void CTembrelDLLApp::SaveRecording(const char* path)
{
    StopRecording();
    if (m_pMidi)
        m_pMidi->SaveRecording(path);
}

void CTembrelDLLApp::PlayWaveFile(HWND notify, const char* path)
{
    DeleteWave();
    m_pWave = new (std::nothrow) CMidiWave();
    if (m_pWave)
        m_pWave->Play(path, notify);
}

DWORD CTembrelDLLApp::GetTime() const { return m_pMidi ? m_pMidi->GetTime() : 0; }

void CTembrelDLLApp::Slide(int seconds)
{
    if (m_pMidi)
        m_pMidi->LLSlide(seconds);
}

bool CTembrelDLLApp::IsPlaying() const { return m_pMidi && m_pMidi->IsPlaying(); }
bool CTembrelDLLApp::IsRecording() const { return m_pMidi && m_pMidi->IsRecording(); }
bool CTembrelDLLApp::IsPaused() const { return m_pMidi && m_pMidi->IsPaused(); }
bool CTembrelDLLApp::IsStopped() const { return m_pMidi && m_pMidi->IsStopped(); }

void CTembrelDLLApp::Pause()
{
    if (m_pMidi)
        m_pMidi->Pause();
}

void CTembrelDLLApp::Resume()
{
    if (m_pMidi)
        m_pMidi->Resume();
}

DWORD CTembrelDLLApp::GetMaximumHMS() const { return m_pMidi ? m_pMidi->GetMaximumHMS() : 0; }

const char* CTembrelDLLApp::GetChannelProgram(int channel) const
{
    return m_pMidi ? m_pMidi->GetChannelProgram(channel) : NULL;
}

void CTembrelDLLApp::GetCurrentNoteAndVolume(int channel, BYTE* note, BYTE* level) const
{
    if (!m_pMidi || !note || !level)
        return;
    CMidiChannel* record = m_pMidi->GetChannel(channel);
    if (!record)
        return;
    record->GetNoteAndLevel(note, level);
    record->DecayLevel();
}

void CTembrelDLLApp::SetSpeed(int percent)
{
    if (m_pMidi)
        m_pMidi->SetSpeed(percent);
}
