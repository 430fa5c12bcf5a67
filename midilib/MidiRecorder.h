// The recorder's received items and the MIDI input callback. The recording
// members of CMidiFile are implemented in MidiRecorder.cpp.
#pragma once

#include "Tembrel.h"

// Bytes of the one input buffer: at most this much of one System Exclusive is kept.
const DWORD MidiInputBufferSize = 1024;

// Record state of a CMidiFile.
enum { MidiRecordIdle = 3, MidiRecordRecording = 4 };

// One message received from the MIDI input device, with its time stamp.
class CMidiInputChunk : public CTembrel {
public:
    // A System Exclusive (kind 10): keeps its own copy of the bytes recorded.
    CMidiInputChunk(int kind, CMidiInputChunk* previous, CMidiInputChunk* next, DWORD time,
                    const MIDIHDR* received);
    // A short message: status in the low byte, then the two data bytes.
    CMidiInputChunk(int unused, CMidiInputChunk* previous, CMidiInputChunk* next, DWORD time, DWORD message);
    CMidiInputChunk(const CMidiInputChunk&) = delete;
    CMidiInputChunk& operator=(const CMidiInputChunk&) = delete;
    ~CMidiInputChunk() override;

    void Reset();
    void AllocData(const MIDIHDR* received);

    CMidiInputChunk* GetNext() const { return m_pNext; }
    void SetNext(CMidiInputChunk* next) { m_pNext = next; }
    int GetKind() const { return m_nKind; }
    DWORD GetTime() const { return m_dwTime; }
    BYTE* GetData() const { return m_pData; }
    int GetDataLength() const { return m_nDataLength; }
    BYTE GetStatus() const { return (BYTE)(m_dwMessage & 0xFF); }
    BYTE GetData1() const { return (BYTE)((m_dwMessage >> 8) & 0xFF); }
    BYTE GetData2() const { return (BYTE)((m_dwMessage >> 16) & 0xFF); }
    BYTE GetData3() const { return (BYTE)((m_dwMessage >> 24) & 0xFF); }

private:
    CMidiInputChunk* m_pNext;
    CMidiInputChunk* m_pPrevious;
    int m_nKind;
    DWORD m_dwTime;
    BYTE* m_pData;
    int m_nDataLength;
    MIDIHDR m_DataHeader;
    DWORD m_dwMessage;
};

// MIDI input callback (CALLBACK_FUNCTION); instance is the CMidiFile.
void CALLBACK MidiInProc(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
