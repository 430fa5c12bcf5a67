// The playback engine of CMidiFile: play list, output device, one-shot timer.
//
// Threads: the caller's (transport operations), the multimedia timer's
// (MidiTimerProc) and the output driver's (MidiOutProc). Every engine step
// holds the play lock. The driver callback never takes it: it only claims the
// awaited long message and arms the timer under m_TimerLock, so a driver that
// calls back from its own thread while the engine resets or closes the device
// cannot deadlock.
//
// The callbacks are given the file's serial number and look it up in the
// registry of live files: one that finds its file counts itself in
// m_lCallbacks under the registry's lock, and the destructor takes the file
// out of the registry before it waits for that count, so no callback ever
// runs on a deleted file (nor on a new one at the same address).
#include "MidiPlayer.h"

#include <climits>
#include <cstring>
#include <new>

#include "MidiFile.h"

BYTE TimerPending = 0;

namespace {

class CEngineScope {
public:
    explicit CEngineScope(CMidiFile* file) : m_pFile(file) { m_pFile->LockPlay(); }
    ~CEngineScope() { m_pFile->UnlockPlay(); }
    CEngineScope(const CEngineScope&) = delete;
    CEngineScope& operator=(const CEngineScope&) = delete;

private:
    CMidiFile* m_pFile;
};

class CTimerLock {
public:
    explicit CTimerLock(CMidiFile* file) : m_pFile(file) { m_pFile->m_TimerLock.Lock(); }
    ~CTimerLock() { m_pFile->m_TimerLock.Unlock(); }
    CTimerLock(const CTimerLock&) = delete;
    CTimerLock& operator=(const CTimerLock&) = delete;

private:
    CMidiFile* m_pFile;
};

// Microseconds of the performance counter: the clock of the schedule.
ULONGLONG NowUs()
{
    static LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (ULONGLONG)(now.QuadPart / frequency) * 1000000 + (ULONGLONG)(now.QuadPart % frequency) * 1000000 / frequency;
}

const char TimerErrorLine[] = "LLPlayTracks timeSetEvent error";

// Typical lateness of the timer's callbacks in us (a running mean of samples
// cut at 200 us): every wait is armed that much shorter. One timer serves the
// process, so one figure does.
LONG g_nLatenessUs = 0;

// Wine's timer thread serves a timer armed from another thread (the caller's,
// the driver's) only 20-50 ms late while no other timer is pending. A far
// periodic timer that does nothing keeps it awake while any output is open.
CCriticalSection g_KeepAwakeLock;
int g_nKeepAwake = 0;
UINT g_uKeepAwakeTimer = 0;

void CALLBACK KeepAwakeProc(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

void KeepTimerAwake(bool on)
{
    g_KeepAwakeLock.Lock();
    if (on && g_nKeepAwake++ == 0) {
        g_uKeepAwakeTimer = timeSetEvent(60000, 1, KeepAwakeProc, 0, TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
    } else if (!on && --g_nKeepAwake == 0) {
        timeKillEvent(g_uKeepAwakeTimer);
        g_uKeepAwakeTimer = 0;
    }
    g_KeepAwakeLock.Unlock();
}

// The registry of live files: a list through m_pNextLive, and the last
// serial number given.
CCriticalSection g_LiveLock;
CMidiFile* g_pLiveFiles = nullptr;
DWORD_PTR g_uLastSerial = 0;

// A timer that cannot be armed from the driver's callback: no reset or close
// may run there, so a thread of the pool stops the piece.
DWORD WINAPI StopAfterFailedRearm(void* serial)
{
    CMidiFile* file = CMidiFile::EnterCallback((DWORD_PTR)serial);
    if (file) {
        file->OnRearmFailed();
        file->LeaveCallback();
    }
    return 0;
}

// Ends what SetTimerResolution began.
void EndTimerPeriod(CMidiFile* file)
{
    if (!file->m_bTimerPeriodSet)
        return;
    timeEndPeriod(file->m_uTimerPeriod);
    KeepTimerAwake(false);
    file->m_bTimerPeriodSet = 0;
}

} // namespace

// ---- live files and driver buffers ------------------------------------------

void CMidiFile::Register()
{
    g_LiveLock.Lock();
    m_uSerial = ++g_uLastSerial;
    m_pNextLive = g_pLiveFiles;
    g_pLiveFiles = this;
    g_LiveLock.Unlock();
}

void CMidiFile::Unregister()
{
    g_LiveLock.Lock();
    for (CMidiFile** link = &g_pLiveFiles; *link; link = &(*link)->m_pNextLive)
        if (*link == this) {
            *link = m_pNextLive;
            break;
        }
    g_LiveLock.Unlock();
    WaitForCallbacks();
}

CMidiFile* CMidiFile::EnterCallback(DWORD_PTR serial)
{
    g_LiveLock.Lock();
    CMidiFile* file = g_pLiveFiles;
    while (file && file->m_uSerial != serial)
        file = file->m_pNextLive;
    if (file)
        InterlockedIncrement(&file->m_lCallbacks);
    g_LiveLock.Unlock();
    return file;
}

void CMidiFile::LeaveCallback() { InterlockedDecrement(&m_lCallbacks); }

MIDIHDR* NewDriverBuffer(DWORD length)
{
    BYTE* block = new (std::nothrow) BYTE[sizeof(MIDIHDR) + length];
    if (!block)
        return nullptr;
    MIDIHDR* header = reinterpret_cast<MIDIHDR*>(block);
    memset(header, 0, sizeof *header);
    header->lpData = reinterpret_cast<LPSTR>(block + sizeof(MIDIHDR));
    header->dwBufferLength = length;
    return header;
}

void DeleteDriverBuffer(MIDIHDR* header) { delete[] reinterpret_cast<BYTE*>(header); }

// ---- play-list item ---------------------------------------------------------

CMidiPlayerChunk::CMidiPlayerChunk(int kind, CMidiPlayerChunk* previous, CMidiPlayerChunk* next, DWORD time,
                                   DWORD delta, const MIDIHDR* header)
    : m_nTrack(0), m_bChannel(0xFF), m_pNext(next), m_pPrevious(previous), m_nKind(kind), m_dwTime(time),
      m_dwDelta(delta), m_Header(*header), m_dwMessage(0)
{
}

CMidiPlayerChunk::CMidiPlayerChunk(int kind, CMidiPlayerChunk* previous, CMidiPlayerChunk* next, DWORD time,
                                   DWORD delta, DWORD message, BYTE channel, int track)
    : m_nTrack(track), m_bChannel(channel), m_pNext(next), m_pPrevious(previous), m_nKind(kind), m_dwTime(time),
      m_dwDelta(delta), m_Header(), m_dwMessage(message)
{
}

int CMidiPlayerChunk::Get(DWORD* time, DWORD* delta, DWORD* message, MIDIHDR** header, BYTE* channel, int* track)
{
    if (time)
        *time = m_dwTime;
    if (delta)
        *delta = m_dwDelta;
    if (message)
        *message = m_dwMessage;
    if (header)
        *header = &m_Header;
    if (channel)
        *channel = m_bChannel;
    if (track)
        *track = m_nTrack;
    return m_nKind;
}

// ---- callbacks ----------------------------------------------------------------

void CALLBACK MidiTimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    CMidiFile* file = CMidiFile::EnterCallback(user);
    if (!file)
        return; // a timer of a file that is gone
    file->OnTimer(id);
    file->LeaveCallback();
}

void CALLBACK MidiOutProc(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    // counted from before the pause, so the file outlives it
    CMidiFile* file = CMidiFile::EnterCallback(instance);
    if (!file)
        return;
    Sleep(250);
    if (message == MOM_DONE)
        file->OnLongDone(handle, reinterpret_cast<MIDIHDR*>(param1));
    file->LeaveCallback();
}

void CMidiFile::OnTimer(UINT id)
{
    CEngineScope engine(this);
    {
        CTimerLock timer(this);
        if (id == 0 || id != m_uTimerId)
            return; // killed or replaced meanwhile
        m_uTimerId = 0;
        TimerPending = 0;
    }
    if (m_bTimerStep) {
        // one step of a wait longer than the timer takes: arm the rest
        if (!ArmTimer()) {
            AppendErrorText(TimerErrorLine);
            Stop();
        }
        return;
    }
    if ((LONGLONG)(m_qwDueTime - NowUs()) > 900) {
        // the timer fired early (it sometimes does, by up to a millisecond): wait
        // out the rest instead of sending early
        if (!ArmTimer()) {
            AppendErrorText(TimerErrorLine);
            Stop();
        }
        return;
    }
    LONGLONG late = (LONGLONG)(NowUs() - m_qwDueTime);
    g_nLatenessUs += LONG(((late < 0 ? 0 : late > 200 ? 200 : late) - g_nLatenessUs) / 16);
    if (m_pPreparedHeader) {
        // the driver has returned the long message: go on after it
        UnprepareLongMessage();
        LLPlayTracks(0, 0, 1);
        return;
    }
    LLPlayTracks(0, 1, 0);
}

void CMidiFile::OnLongDone(HMIDIOUT handle, MIDIHDR* hdr)
{
    CTimerLock timer(this);
    // a buffer returned by a reset, or by another device, must not advance the piece
    if (m_nPlayState != 1 || handle != m_hOutput)
        return;
    if (InterlockedCompareExchangePointer((void* volatile*)&m_pAwaitedHeader, nullptr, hdr) != hdr)
        return;
    // no reset or close inside the driver's callback: the timer goes on with the piece
    m_qwDueTime = NowUs() + 1000;
    if (!ArmTimer()) {
        // Without a thread for the stop the piece stays in the playing state,
        // going nowhere, until the caller stops or pauses it.
        m_bRearmFailed = 1;
        QueueUserWorkItem(StopAfterFailedRearm, (void*)m_uSerial, WT_EXECUTEDEFAULT);
    }
}

void CMidiFile::OnRearmFailed()
{
    CEngineScope engine(this);
    if (!m_bRearmFailed)
        return; // stopped or paused meanwhile
    AppendErrorText(TimerErrorLine);
    Stop();
}

// ---- transport ----------------------------------------------------------------

int CMidiFile::LLPlay(HWND notify)
{
    CEngineScope engine(this);
    Compute();
    m_dwSlideTarget = 0;
    m_hNotifyWindow = notify;
    if (m_nPlayState != 1) {
        MMRESULT result = LLOpen();
        if (result != MMSYSERR_NOERROR) {
            AppendErrorText("LLPlay We cannot open the device");
            m_nPlayState = 0;
            return result;
        }
    }
    LockedPlayTracks(1, 0, 0);
    return 0;
}

int CMidiFile::LLPlayAndLoop(HWND notify)
{
    m_bLoop = 1;
    return LLPlay(notify);
}

int CMidiFile::LLSlide(int seconds)
{
    CEngineScope engine(this);
    Compute();
    ULONGLONG target = seconds > 0 ? (ULONGLONG)seconds * 1000 : 0;
    m_dwSlideTarget = target > 0xFFFFFFFFu ? 0xFFFFFFFFu : (DWORD)target;
    if (m_nPlayState != 1) {
        MMRESULT result = LLOpen();
        if (result != MMSYSERR_NOERROR) {
            AppendErrorText("LLSlide We cannot open the device when sliding");
            m_nPlayState = 0;
            return result;
        }
        LockedPlayTracks(1, 0, 0);
        return 0;
    }
    if (!m_bOutputOpen) {
        AppendErrorText("LLSlide The Device is not Ok when sliding");
        m_nPlayState = 0;
        return 0;
    }
    if (m_dwCurrentTime > m_dwSlideTarget) {
        // back: from the head again, muted up to the target
        m_pCurrentItem = m_pPlayHead;
        m_dwCurrentTime = 0;
    }
    m_bSoundOffPending = 1;
    return 0;
}

int CMidiFile::Pause()
{
    CEngineScope engine(this);
    if (m_nPlayState == 2)
        return Resume();
    if (m_nPlayState != 1)
        return 0;
    m_nPlayState = 2;
    KillTimer();
    EndTimerPeriod(this);
    CloseOutput();
    return 0;
}

int CMidiFile::Resume()
{
    CEngineScope engine(this);
    if (m_nPlayState == 1)
        return 0;
    if (m_nPlayState == 0)
        return LLPlay(m_hNotifyWindow);
    MMRESULT result = LLOpen();
    if (result != MMSYSERR_NOERROR) {
        m_nPlayState = 0;
        return result;
    }
    LockedPlayTracks(0, 0, 1);
    return 0;
}

void CMidiFile::Stop()
{
    CEngineScope engine(this);
    m_nPlayState = 0;
    m_bLoop = 0;
    StopTimer();
    CloseOutput();
}

bool CMidiFile::IsPlaying() const { return m_nPlayState == 1; }

bool CMidiFile::IsPaused() const { return m_nPlayState == 2; }

bool CMidiFile::IsStopped() const { return m_nPlayState == 0; }

DWORD CMidiFile::GetTime() const { return m_dwCurrentTime; }

int CMidiFile::SetSpeed(int percent)
{
    if (percent <= -100)
        return 0; // no wait can be divided by zero or less
    CEngineScope engine(this);
    m_nSpeedMultiplier = 100;
    m_nSpeedDivisor = 100 + (percent > INT_MAX - 100 ? INT_MAX - 100 : percent);
    m_bAnchorPending = 1;
    return 0;
}

void CMidiFile::SetStartDelay(BYTE on) { m_bStartDelay = on; }

// ---- output device ------------------------------------------------------------

MMRESULT CMidiFile::LLOpen()
{
    if (m_bOutputOpen) {
        AppendErrorText("LLOpen the device is Ok");
        return MMSYSERR_NOERROR;
    }
    if (m_nOutputDeviceIndex >= 0) {
        m_uOutputDeviceId = (UINT)m_nOutputDeviceIndex;
        m_bOutputOpen = 1;
    } else {
        static const WORD technologies[] = {MOD_MAPPER, MOD_FMSYNTH, MOD_MIDIPORT};
        for (WORD technology : technologies) {
            for (UINT id = 0; id < midiOutGetNumDevs(); ++id) {
                m_mmrLast = midiOutGetDevCapsA(id, &m_OutputCaps, sizeof m_OutputCaps);
                if (m_mmrLast != MMSYSERR_NOERROR) {
                    AppendErrorText("LLOpen unable to find a device");
                    m_bOutputOpen = 0;
                    m_uOutputDeviceId = (UINT)-1;
                    return m_mmrLast;
                }
                if (m_OutputCaps.wTechnology == technology) {
                    m_bOutputOpen = 1;
                    m_uOutputDeviceId = id;
                }
            }
            if (m_bOutputOpen)
                break;
        }
        if (!m_bOutputOpen) {
            AppendErrorText("LLOpen the device is not ok");
            // no device of those kinds is a failure even when every query succeeded
            return m_mmrLast != MMSYSERR_NOERROR ? m_mmrLast : MIDIERR_NODEVICE;
        }
    }
    HMIDIOUT handle = nullptr;
    m_mmrOpen = midiOutOpen(&handle, m_uOutputDeviceId, (DWORD_PTR)MidiOutProc, m_uSerial, CALLBACK_FUNCTION);
    if (m_mmrOpen != MMSYSERR_NOERROR) {
        SetOutputError(m_mmrOpen);
        AppendErrorText("LLOpen open fails");
        m_bOutputOpen = 0;
        m_uOutputDeviceId = (UINT)-1;
        m_hOutput = nullptr;
        return m_mmrOpen;
    }
    m_hOutput = handle;
    m_mmrLast = midiOutReset(m_hOutput);
    if (m_mmrLast != MMSYSERR_NOERROR) {
        MMRESULT result = m_mmrLast;
        AppendErrorText("LLOpen reset fails");
        Stop();
        return result;
    }
    SetTimerResolution();
    m_nPlayState = 1;
    return MMSYSERR_NOERROR;
}

int CMidiFile::SetTimerResolution()
{
    TIMECAPS caps;
    if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR && caps.wPeriodMax > 0) {
        m_uTimerPeriod = caps.wPeriodMin > 1 ? caps.wPeriodMin : 1;
        if (m_uTimerPeriod > caps.wPeriodMax)
            m_uTimerPeriod = caps.wPeriodMax;
        m_uTimerMax = caps.wPeriodMax;
    } else {
        m_uTimerPeriod = 1;
    }
    timeBeginPeriod(m_uTimerPeriod);
    KeepTimerAwake(true);
    m_bTimerPeriodSet = 1;
    return 0;
}

DWORD CMidiFile::AllSoundOffMessage(int channel) { return 0xB0 + channel + (0x78 << 8); }

DWORD CMidiFile::ResetAllControllersMessage(int channel) { return 0xB0 + channel + (0x79 << 8); }

int CMidiFile::AllSoundOff()
{
    if (m_bOutputOpen)
        for (int channel = 0; channel < MidiFileChannels; ++channel)
            midiOutShortMsg(m_hOutput, AllSoundOffMessage(channel));
    return 0;
}

int CMidiFile::ResetAllControllers()
{
    if (m_bOutputOpen) {
        for (int channel = 0; channel < MidiFileChannels; ++channel)
            midiOutShortMsg(m_hOutput, ResetAllControllersMessage(channel));
        m_mmrLast = midiOutReset(m_hOutput);
    }
    return 0;
}

int CMidiFile::CloseOutput()
{
    // a buffer that the reset returns must not advance the piece
    InterlockedExchangePointer((void* volatile*)&m_pAwaitedHeader, nullptr);
    if (m_bOutputOpen && m_hOutput) {
        AllSoundOff();
        ResetAllControllers();
        UnprepareLongMessage();
        m_mmrLast = midiOutClose(m_hOutput);
        if (m_mmrLast != MMSYSERR_NOERROR) {
            SetOutputError(m_mmrLast);
            AppendErrorText("LLPlay We cannot close the device");
        }
    }
    m_hOutput = nullptr;
    m_uOutputDeviceId = (UINT)-1;
    m_bOutputOpen = 0;
    return 0;
}

void CMidiFile::UnprepareLongMessage()
{
    MIDIHDR* header = m_pPreparedHeader;
    if (!header)
        return;
    m_pPreparedHeader = nullptr;
    // a driver may hand a buffer back from its own thread just after the reset
    for (int i = 0; i < 2000 && (header->dwFlags & MHDR_INQUEUE); ++i)
        Sleep(1);
    if (header->dwFlags & MHDR_INQUEUE)
        return; // the driver keeps it: so does the block
    m_mmrLast = midiOutUnprepareHeader(m_hOutput, header, sizeof *header);
    DeleteDriverBuffer(header);
}

void CMidiFile::NotifyEnd(WPARAM wParam, LPARAM lParam)
{
    if (m_hNotifyWindow)
        PostMessageA(m_hNotifyWindow, MM_MCINOTIFY, wParam, lParam);
}

void CMidiFile::SetOutputError(MMRESULT result)
{
    char text[256] = "";
    midiOutGetErrorTextA(result, text, sizeof text);
    SetError();
    SetErrorText(text);
}

// ---- timer --------------------------------------------------------------------

void CMidiFile::KillTimer()
{
    CEngineScope engine(this);
    CTimerLock timer(this);
    if (m_uTimerId != 0)
        timeKillEvent(m_uTimerId);
    m_uTimerId = 0;
    TimerPending = 0;
    m_bTimerStep = 0;
    m_bRearmFailed = 0;
}

void CMidiFile::StopTimer()
{
    KillTimer();
    EndTimerPeriod(this);
}

void CMidiFile::Anchor()
{
    m_qwDueTime = NowUs();
    m_bAnchorPending = 0;
}

void CMidiFile::Schedule(int ms)
{
    // Each wait follows the schedule from the last anchor, not the late
    // callback, so the timer's lateness does not add up.
    ULONGLONG wait = (ULONGLONG)(DWORD)ms * (ULONGLONG)m_nSpeedMultiplier / (ULONGLONG)m_nSpeedDivisor;
    m_qwDueTime += (wait > 0 ? wait : 1) * 1000;
    if (!ArmTimer()) {
        AppendErrorText(TimerErrorLine);
        Stop();
    }
}

BOOL CMidiFile::ArmTimer()
{
    CTimerLock timer(this);
    // whole ms; a part from 0.7 ms on rounds up, so that no message comes much early
    LONGLONG left = (LONGLONG)(m_qwDueTime - NowUs()) - g_nLatenessUs;
    ULONGLONG wait = left > 1700 ? ((ULONGLONG)left + 300) / 1000 : 1;
    m_bTimerStep = wait > m_uTimerMax;
    if (m_bTimerStep)
        wait = m_uTimerMax;
    TimerPending = 1;
    m_uTimerId = timeSetEvent((UINT)wait, m_uTimerPeriod, MidiTimerProc, m_uSerial, TIME_ONESHOT);
    if (m_uTimerId != 0)
        return TRUE;
    TimerPending = 0;
    m_bTimerStep = 0;
    return FALSE;
}

void CMidiFile::WaitForCallbacks()
{
    while (m_lCallbacks > 0)
        Sleep(1);
}

// ---- engine -------------------------------------------------------------------

int CMidiFile::LockedPlayTracks(BYTE restart, BYTE go, BYTE resume)
{
    CEngineScope engine(this);
    return LLPlayTracks(restart, go, resume);
}

int CMidiFile::LLPlayTracks(BYTE restart, BYTE go, BYTE resume)
{
    m_dwEntryTime = timeGetTime();
    // a pending timer or a long message in the driver's hands continues the piece
    if (TimerPending || m_pPreparedHeader)
        return 0;
    if (m_nPlayState != 1) {
        AppendErrorText("LLPlayTracks We are in Pause or Stop Mode");
        return 0;
    }
    if (!m_bOutputOpen) {
        AppendErrorText("LLPlayTracks The Device is not OK");
        return 0;
    }
    // the schedule starts when its first message is ready to go: after the
    // sound-off, and after the play list is built (a while on a large piece)
    BYTE anchor = restart || resume || m_bAnchorPending;
    if (m_bSoundOffPending) {
        AllSoundOff();
        m_bSoundOffPending = 0;
    }
    if (restart) {
        m_bFirstNoteOnPlayed = m_bStartDelay ? 0 : 1;
        BuildPlayList();
        m_dwCurrentTime = 0;
        m_pCurrentItem = m_pPlayHead;
        if (!m_pPlayHead) {
            Stop();
            return 0;
        }
        m_pPlayHead->Get(&m_dwCurrentTime, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else if (resume) {
        if (!m_pCurrentItem) {
            EndOfPiece();
            return 0;
        }
        DWORD delta = 0;
        m_pCurrentItem->Get(&m_dwCurrentTime, &delta, nullptr, nullptr, nullptr, nullptr);
        if (delta > 0) {
            Anchor();
            Schedule((int)delta);
            return 0;
        }
    } else if (!go) {
        return 0;
    }
    if (anchor)
        Anchor();
    BYTE seek = m_dwCurrentTime < m_dwSlideTarget;
    return LLPlayChunk(seek, seek);
}

int CMidiFile::LLPlayChunk(BYTE seek, BYTE muteNotes)
{
    if (m_nPlayState != 1)
        return 0;
    if (!m_pCurrentItem) {
        EndOfPiece();
        return 0;
    }
    CMidiPlayerChunk* item = m_pCurrentItem;
    DWORD delta = 0;
    for (;;) {
        DWORD message = 0;
        MIDIHDR* header = nullptr;
        BYTE channel = 0xFF;
        int kind = item->Get(&m_dwCurrentTime, &delta, &message, &header, &channel, nullptr);
        m_pCurrentItem = item->GetNext();
        if (kind == MIDI_KIND_SYSTEM_EXCLUSIVE) {
            // the driver gets a copy of its own, which may outlive the piece
            MIDIHDR* copy = NewDriverBuffer(header->dwBufferLength);
            if (copy) {
                memcpy(copy->lpData, header->lpData, header->dwBufferLength);
                copy->dwBytesRecorded = header->dwBufferLength;
            }
            header = copy;
            m_mmrLast = header ? midiOutPrepareHeader(m_hOutput, header, sizeof *header) : MMSYSERR_NOMEM;
            if (m_mmrLast != MMSYSERR_NOERROR) {
                SetOutputError(m_mmrLast);
                AppendErrorText("LLPlayChunk midiOutPrepareHeader error");
                DeleteDriverBuffer(header);
            } else {
                m_pPreparedHeader = header;
                InterlockedExchangePointer((void* volatile*)&m_pAwaitedHeader, header);
                m_mmrLast = midiOutLongMsg(m_hOutput, header, sizeof *header);
                if (m_mmrLast == MMSYSERR_NOERROR)
                    return 0; // the driver's MOM_DONE goes on with the piece
                SetOutputError(m_mmrLast);
                AppendErrorText("LLPlayChunk midiOutLongMsg error");
                if (InterlockedCompareExchangePointer((void* volatile*)&m_pAwaitedHeader, nullptr, header) != header)
                    return 0; // completed all the same: its callback goes on
                UnprepareLongMessage();
            }
            // that System Exclusive is skipped; the batch goes on
        } else {
            if (m_bStartDelay && !m_bFirstNoteOnPlayed && kind == MIDI_KIND_NOTE_ON) {
                m_bFirstNoteOnPlayed = 1;
                Sleep(250);
                m_dwEntryTime = timeGetTime();
                Anchor();
            }
            if (!(muteNotes && kind == MIDI_KIND_NOTE_ON)) {
                if (channel < MidiFileChannels) {
                    if (kind == MIDI_KIND_NOTE_OFF)
                        m_Channels[channel].DecayLevel();
                    else if (kind == MIDI_KIND_NOTE_ON)
                        m_Channels[channel].NoteOn(message);
                }
                MMRESULT result = midiOutShortMsg(m_hOutput, message);
                m_mmrLast = result;
                if (result != MMSYSERR_NOERROR) {
                    SetOutputError(result);
                    AppendErrorText("LLPlayChunk midiOutShortMsg error");
                }
            }
        }
        if (!m_pCurrentItem) {
            EndOfPiece();
            return 0;
        }
        item = m_pCurrentItem;
        kind = item->Get(&m_dwCurrentTime, &delta, nullptr, nullptr, nullptr, nullptr);
        if (kind == MIDI_KIND_SYSTEM_EXCLUSIVE || delta != 0)
            break;
    }
    int wait = seek ? 2 : (m_bStartDelay && !m_bFirstNoteOnPlayed) ? 20 : (int)delta;
    Schedule(wait);
    return 0;
}

void CMidiFile::EndOfPiece()
{
    if (m_bLoop && m_pPlayHead) {
        m_pCurrentItem = m_pPlayHead;
        m_bFirstNoteOnPlayed = m_bStartDelay ? 0 : 1;
        m_dwCurrentTime = 0;
        m_dwSlideTarget = 0;
        Anchor();
        Schedule(20);
        return;
    }
    Stop();
    NotifyEnd(0, 0);
}

void CMidiFile::BuildPlayList()
{
    if (m_pPlayHead)
        FreePlayList();
    int slots = m_nTrackSlots > 0 ? m_nTrackSlots : 0;
    if (slots > MidiFileTracks)
        slots = MidiFileTracks;
    CMidiList* cursors[MidiFileTracks];
    int active[MidiFileTracks]; // track indices with a cursor, ascending
    int count = 0;
    for (int i = 0; i < slots; ++i) {
        cursors[i] = m_Tracks[i].GetSize() != 0 ? m_Tracks[i].GetFirst() : nullptr;
        if (cursors[i])
            active[count++] = i;
    }
    CMidiPlayerChunk* last = nullptr;
    DWORD lastTime = 0;
    DWORD lastMessage = 0;
    DWORD lastChannelMessage[MidiFileChannels] = {};
    while (count > 0) {
        int best = 0;
        for (int a = 1; a < count; ++a)
            if (cursors[active[a]]->GetTimeMs() < cursors[active[best]]->GetTimeMs())
                best = a;
        int track = active[best];
        CMidiList* node = cursors[track];
        cursors[track] = node->GetNext();
        if (!cursors[track]) {
            for (int a = best; a + 1 < count; ++a)
                active[a] = active[a + 1];
            --count;
        }
        DWORD time = node->GetTimeMs();
        int kind = node->GetKind();
        CMidiPlayerChunk* item;
        if (kind == MIDI_KIND_SYSTEM_EXCLUSIVE) {
            MIDIHDR* header = node->GetLongMessage();
            if (!header)
                continue;
            item = new (std::nothrow) CMidiPlayerChunk(kind, last, nullptr, time, time - lastTime, header);
        } else {
            DWORD* packed = node->GetShortMessage();
            if (!packed)
                continue;
            DWORD message = *packed;
            bool note = kind == MIDI_KIND_NOTE_OFF || kind == MIDI_KIND_NOTE_ON;
            if (!note && (message == lastMessage || message == lastChannelMessage[message & 0x0F]))
                continue;
            item = new (std::nothrow)
                CMidiPlayerChunk(kind, last, nullptr, time, time - lastTime, message, node->GetChannel(), track);
            if (item) {
                lastMessage = message;
                if (!note)
                    lastChannelMessage[message & 0x0F] = message;
            }
        }
        if (!item)
            break; // out of memory: the list ends here
        if (last)
            last->SetNext(item);
        else
            m_pPlayHead = item;
        last = item;
        lastTime = time;
    }
}
