#include "MidiRecorder.h"

#include "MidiFile.h"

#include <cerrno>
#include <cstring>
#include <new>

CMidiInputChunk::CMidiInputChunk(int kind, CMidiInputChunk* previous, CMidiInputChunk* next, DWORD time,
                                 const MIDIHDR* received)
{
    Reset();
    m_pPrevious = previous;
    m_pNext = next;
    m_dwTime = time;
    m_nKind = kind;
    AllocData(received);
}

CMidiInputChunk::CMidiInputChunk(int, CMidiInputChunk* previous, CMidiInputChunk* next, DWORD time,
                                 DWORD message)
{
    Reset();
    m_pPrevious = previous;
    m_pNext = next;
    m_dwTime = time;
    m_dwMessage = message;
    m_nKind = KindFromStatus(message);
}

CMidiInputChunk::~CMidiInputChunk()
{
    delete[] m_pData;
}

void CMidiInputChunk::Reset()
{
    m_pNext = NULL;
    m_pPrevious = NULL;
    m_nKind = 0;
    m_dwTime = 0;
    m_dwMessage = 0;
    memset(&m_DataHeader, 0, sizeof m_DataHeader);
    m_pData = NULL;
    m_nDataLength = 0;
}

void CMidiInputChunk::AllocData(const MIDIHDR* received)
{
    if (!received || !received->lpData || !received->dwBytesRecorded)
        return;
    // Never more than the buffer holds, whatever the driver reports.
    DWORD length = received->dwBytesRecorded;
    if (length > received->dwBufferLength)
        length = received->dwBufferLength;
    if (!length)
        return;
    m_pData = new (std::nothrow) BYTE[length];
    if (!m_pData)
        return;
    memcpy(m_pData, received->lpData, length);
    m_nDataLength = (int)length;
    m_DataHeader.lpData = (LPSTR)m_pData;
    m_DataHeader.dwBufferLength = length;
}

namespace {

// Appends item (NULL when it could not be allocated) at the tail of the input list.
void Link(CMidiInputChunk*& head, CMidiInputChunk*& tail, CMidiInputChunk* item)
{
    if (!item)
        return;
    if (tail)
        tail->SetNext(item);
    else
        head = item;
    tail = item;
}

} // namespace

void CALLBACK MidiInProc(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
{
    // counted, so that StopRecording returns only once no callback is in the
    // file; nothing for a file that is gone
    CMidiFile* file = CMidiFile::EnterCallback(instance);
    if (!file)
        return;
    if (message == MIM_DATA)
        file->OnInputData((DWORD)param1, (DWORD)param2);
    else if (message == MIM_LONGDATA)
        file->OnInputLongData((MIDIHDR*)param1, (DWORD)param2);
    file->LeaveCallback();
}

bool CMidiFile::IsRecording() const
{
    return m_nRecordState == MidiRecordRecording;
}

void CMidiFile::SetInputError(MMRESULT code)
{
    char text[255] = "";
    midiInGetErrorTextA(code, text, sizeof text);
    SetError();
    SetErrorText(text);
}

int CMidiFile::LLRecord(HWND notify)
{
    if (m_nRecordState != MidiRecordIdle)
        return 0;
    m_hNotifyWindow = notify;
    int result = LLOpenInput();
    if (result) {
        SetInputError(result);
        AppendErrorText("LLPlay We cannot open the device");
        return result;
    }
    return LLStartInput();
}

int CMidiFile::LLOpenInput()
{
    if (m_bInputOpen) {
        AppendErrorText("LLOpen the device is Ok");
        return 0;
    }
    if (m_nInputDeviceIndex >= 0) {
        m_uInputDeviceId = (UINT)m_nInputDeviceIndex;
        m_bInputOpen = 1;
    } else {
        // The last device whose capabilities can be read.
        for (UINT id = 0; id < midiInGetNumDevs(); id++) {
            m_mmrLast = midiInGetDevCapsA(id, &m_InputCaps, sizeof m_InputCaps);
            if (m_mmrLast != MMSYSERR_NOERROR) {
                m_uInputDeviceId = (UINT)-1;
                m_bInputOpen = 0;
                SetInputError(m_mmrLast);
                AppendErrorText("LLOpen unable to find a device");
                return m_mmrLast;
            }
            m_uInputDeviceId = id;
            m_bInputOpen = 1;
        }
    }
    if (!m_bInputOpen) {
        // No device: the start goes on and fails on the empty handle.
        AppendErrorText("LLOpen the device is not ok");
        return m_mmrLast;
    }

    m_mmrOpen = midiInOpen(&m_hInput, m_uInputDeviceId, (DWORD_PTR)MidiInProc, m_uSerial, CALLBACK_FUNCTION);
    if (m_mmrOpen != MMSYSERR_NOERROR) {
        SetInputError(m_mmrOpen);
        AppendErrorText("LLOpen open fails");
        m_hInput = NULL;
        m_bInputOpen = 0;
        m_uInputDeviceId = (UINT)-1;
        return m_mmrOpen;
    }
    m_mmrLast = midiInReset(m_hInput);
    if (m_mmrLast != MMSYSERR_NOERROR) {
        MMRESULT result = m_mmrLast;
        SetInputError(result);
        AppendErrorText("LLOpen reset fails");
        StopRecording();
        return result;
    }
    return 0;
}

int CMidiFile::LLStartInput()
{
    if (m_pInputHead)
        FreeInputList();
    m_pInputHead = m_pInputTail = NULL;

    m_pInputHeader = NewDriverBuffer(MidiInputBufferSize);

    const char* failure = NULL;
    if (!m_pInputHeader) {
        m_mmrLast = MMSYSERR_NOMEM;
        failure = "LLPlay We cannot prepare the header";
    } else if ((m_mmrLast = midiInPrepareHeader(m_hInput, m_pInputHeader, sizeof(MIDIHDR))) != 0) {
        failure = "LLPlay We cannot prepare the header";
    } else if ((m_mmrLast = midiInAddBuffer(m_hInput, m_pInputHeader, sizeof(MIDIHDR))) != 0) {
        failure = "LLPlay We cannot add the header";
    } else if ((m_mmrLast = midiInStart(m_hInput)) != 0) {
        failure = "LLPlay We cannot start";
    }
    if (failure) {
        MMRESULT result = m_mmrLast;
        SetInputError(result);
        AppendErrorText(failure);
        StopRecording();
        return result;
    }
    m_nRecordState = MidiRecordRecording;
    return 0;
}

void CMidiFile::OnInputData(DWORD message, DWORD timeStamp)
{
    // System common and real-time messages (clock, active sensing) are not recorded.
    if ((message & 0xF0) == 0xF0)
        return;
    LockRecord();
    Link(m_pInputHead, m_pInputTail,
         new (std::nothrow) CMidiInputChunk(0, m_pInputTail, NULL, timeStamp, message));
    UnlockRecord();
}

void CMidiFile::OnInputLongData(MIDIHDR* header, DWORD timeStamp)
{
    if (!header)
        return;
    // Under the lock: StopRecording releases the buffer only while holding it.
    LockRecord();
    if (header->lpData && header->dwBytesRecorded)
        Link(m_pInputHead, m_pInputTail,
             new (std::nothrow) CMidiInputChunk(MIDI_KIND_SYSTEM_EXCLUSIVE, m_pInputTail, NULL, timeStamp, header));
    UnlockRecord();
}

void CMidiFile::StopRecording()
{
    if (m_bInputOpen) {
        m_mmrLast = midiInStop(m_hInput);
        m_mmrLast = midiInReset(m_hInput);
    }
    if (m_pInputHeader) {
        // The reset hands the buffer back; a driver thread may still be doing so.
        const volatile DWORD& flags = m_pInputHeader->dwFlags;
        for (DWORD start = GetTickCount(); (flags & MHDR_INQUEUE) && GetTickCount() - start < 1000;)
            Sleep(1);
        // A callback that is still copying from the buffer holds the lock.
        LockRecord();
        if (!(flags & MHDR_INQUEUE)) {
            m_mmrLast = midiInUnprepareHeader(m_hInput, m_pInputHeader, sizeof(MIDIHDR));
            DeleteDriverBuffer(m_pInputHeader);
        }
        // else the driver keeps the buffer, and the block with it
        m_pInputHeader = NULL;
        UnlockRecord();
    }
    if (m_bInputOpen) {
        m_mmrLast = midiInClose(m_hInput);
        if (m_mmrLast != MMSYSERR_NOERROR) {
            SetInputError(m_mmrLast);
            AppendErrorText("LLPlay We cannot close the device");
        }
        m_hInput = NULL;
        WaitForCallbacks();
    }
    m_uInputDeviceId = (UINT)-1;
    m_bInputOpen = 0;
    m_nRecordState = MidiRecordIdle;
}

namespace {

CMidiList* LastNode(CMidiTrack& track)
{
    CMidiList* node = track.GetFirst();
    while (node && node->GetNext())
        node = node->GetNext();
    return node;
}

// Deletes the nodes appended after last (the whole list when last is NULL).
void DeleteAfter(CMidiTrack& track, CMidiList* last)
{
    track.DeleteNodes(last ? last->GetNext() : track.GetFirst());
}

} // namespace

void CMidiFile::SaveRecording(const char* path)
{
    if (!path)
        return;
    CMidiTrack& conductor = m_Tracks[0];
    CMidiTrack& channels = m_Tracks[1];
    CMidiList* conductorEnd = LastNode(conductor);
    CMidiList* channelsEnd = LastNode(channels);
    CMidiList* conductorCursor = NULL;
    CMidiList* channelsCursor = NULL;

    // Received milliseconds are written as ticks of the default division 632,
    // so a recording's tempo is 632000 us a quarter: one tick lasts one
    // millisecond and the file plays at the speed it was played in. A piece
    // without received input gets the conductor's default.
    static const BYTE RecordingTempo[3] = {0x09, 0xA4, 0xC0};
    const BYTE* tempoBytes = m_pInputHead ? RecordingTempo : m_Tempo;
    CMidiList* tempo = new (std::nothrow) CMidiList(&m_bNumerator, &m_bDenominator, m_Tempo, MIDI_KIND_SET_TEMPO, 0,
                                                    0, 0, NULL, tempoBytes[0], tempoBytes[1], tempoBytes[2], 0, 0);
    bool whole = tempo && tempo->GetEvent();
    if (tempo) {
        tempo->SetAbsoluteTime(0);
        conductor.Append(tempo, conductorCursor);
    }

    LockRecord();
    for (CMidiInputChunk* item = m_pInputHead; item && whole; item = item->GetNext()) {
        CMidiList* node;
        if (item->GetKind() == MIDI_KIND_SYSTEM_EXCLUSIVE) {
            // The driver delivers the leading F0; the event keeps the bytes after it.
            const BYTE* data = item->GetData();
            int length = item->GetDataLength();
            if (length > 0 && data[0] == 0xF0) {
                data++;
                length--;
            }
            node = new (std::nothrow) CMidiList(&m_bNumerator, &m_bDenominator, m_Tempo,
                                                MIDI_KIND_SYSTEM_EXCLUSIVE, 0, 0, length, data, 0, 0, 0, 0, 0);
        } else {
            node = new (std::nothrow) CMidiList(&m_bNumerator, &m_bDenominator, m_Tempo, item->GetKind(), 0,
                                                item->GetStatus() & 0x0F, 0, NULL, item->GetData1(),
                                                item->GetData2(), item->GetData3(), 0, 0);
        }
        if (!node || !node->GetEvent()) {
            delete node;
            whole = false;
            break;
        }
        node->SetAbsoluteTime(item->GetTime());
        if (item->GetKind() == MIDI_KIND_SYSTEM_EXCLUSIVE)
            conductor.Append(node, conductorCursor);
        else
            channels.Append(node, channelsCursor);
    }
    UnlockRecord();

    if (!whole) {
        // Out of memory: a recording with messages missing is not saved;
        // it is kept, whole, for another save.
        DeleteAfter(conductor, conductorEnd);
        DeleteAfter(channels, channelsEnd);
        Compute();
        SetErrnoText(ENOMEM);
        return;
    }
    Compute();
    Write(path);
    if (IsError()) {
        // Nothing was written: take the new events out again so that the
        // recording is kept, whole, for another save.
        DeleteAfter(conductor, conductorEnd);
        DeleteAfter(channels, channelsEnd);
        Compute();
        return;
    }

    // Release what Init would overwrite (the piece's name and image, the play
    // and input lists), then read the written file back.
    FreeAll();
    Init();
    Read(path);
    if (IsError())
        return;
    NormalizeTrackStarts();
    NormalizeTrackEnds();
    Write(path);
}
