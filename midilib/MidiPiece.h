// Event nodes: one event of a track with its timing, and the event parser.
#pragma once

#include <cstdio>

#include "MidiMemory.h"
#include "Tembrel.h"

class CMidiEvent;

// 600000 microseconds per quarter note, big-endian: the library's default tempo.
extern const BYTE MidiDefaultTempo[3];

class CMidiPiece : public CTembrel {
public:
    MIDI_MEMORY_OPERATORS
    // Reads the event whose delta time begins at pos, never reading at or
    // past end. The values in force and the running status are the caller's
    // and are updated by tempo, time-signature and channel events.
    CMidiPiece(BYTE* numerator, BYTE* denominator, BYTE* tempo, const BYTE* pos, const BYTE* end,
               BYTE* runningStatus);
    // Builds the event of the given kind from values: a to g are bytes, b is
    // the data length of a System Exclusive; data is its bytes or the text.
    // An unknown kind leaves the node without an event.
    CMidiPiece(const BYTE* numerator, const BYTE* denominator, const BYTE* tempo, int kind, DWORD delta,
               int a, int b, const void* data, int c, int d, int e, int f, int g);
    CMidiPiece(const CMidiPiece&) = delete;
    CMidiPiece& operator=(const CMidiPiece&) = delete;

    ~CMidiPiece() override;
    // Delta time, then the event; nothing without an event.
    virtual void Write(FILE* file);
    virtual const char* GetTextIfType(WORD mask);
    virtual const char* GetName();
    virtual BYTE GetMetaType();
    virtual BYTE GetStatusByte();
    virtual WORD GetTick();
    virtual WORD GetBeat();
    virtual WORD GetBar();
    virtual void SetDenominator(BYTE denominator);
    virtual void SetNumerator(BYTE numerator);
    virtual BYTE GetDenominator();
    virtual BYTE GetNumerator();
    virtual DWORD GetAbsoluteTime();
    // absolute := previous + delta; returns it.
    virtual DWORD ComputeAbsoluteTime(DWORD previous);
    // bar:beat:tick := base advanced by ticks in the given signature.
    virtual void ComputeMusicalTime(BYTE divisionLow, BYTE divisionHigh, BYTE numerator, BYTE denominator,
                                    WORD bar0, WORD beat0, WORD tick0, DWORD ticks);
    // Clock time := base advanced by ticks at the given tempo.
    virtual void ComputeClockTime(BYTE divisionLow, BYTE divisionHigh, const BYTE tempo[3], WORD h0, WORD m0,
                                  WORD s0, WORD ms0, DWORD ticks);

    void Init(const BYTE* numerator, const BYTE* denominator, const BYTE* tempo);
    void DeleteEvent();

    DWORD GetDelta() const { return m_dwDelta; }
    void SetDelta(DWORD delta) { m_dwDelta = delta; }
    void AddDelta(DWORD n) { m_dwDelta += n; }
    void SetAbsoluteTime(DWORD ticks) { m_dwAbsolute = ticks; }
    const BYTE* GetTempoBytes() const { return m_Tempo; }
    void SetTempoBytes(const BYTE* tempo);
    WORD GetHours() const { return m_wHours; }
    WORD GetMinutes() const { return m_wMinutes; }
    WORD GetSeconds() const { return m_wSeconds; }
    WORD GetMilliseconds() const { return m_wMilliseconds; }
    DWORD GetTimeMs() const { return m_dwTime; }

    int GetKind() const;
    BYTE GetChannel() const;
    BYTE GetData1() const;
    BYTE GetData2() const;
    DWORD* GetShortMessage();
    MIDIHDR* GetLongMessage();
    const char* GetDescription();
    CMidiEvent* GetEvent() const { return m_pEvent; }
    // Where the next event begins in the image; null for a node built by kind.
    const BYTE* GetNextData() const { return m_pNodeResume; }

protected:
    DWORD m_dwTime;
    WORD m_wHours;
    WORD m_wMinutes;
    WORD m_wSeconds;
    WORD m_wMilliseconds;
    BYTE m_Tempo[3];
    DWORD m_dwAbsolute;
    DWORD m_dwDelta;
    CMidiEvent* m_pEvent;
    BYTE m_bNumerator;
    BYTE m_bDenominator;
    WORD m_wBar;
    WORD m_wBeat;
    WORD m_wTick;
};

// A node as a member of a track's list. The links do not own.
class CMidiList : public CMidiPiece {
public:
    CMidiList(BYTE* numerator, BYTE* denominator, BYTE* tempo, const BYTE* pos, const BYTE* end,
              BYTE* runningStatus);
    CMidiList(const BYTE* numerator, const BYTE* denominator, const BYTE* tempo, int kind, DWORD delta, int a,
              int b, const void* data, int c, int d, int e, int f, int g);
    // Does not unlink.
    ~CMidiList() override;

    void SetPrev(CMidiList* node) { m_pPrev = node; }
    void SetNext(CMidiList* node) { m_pNext = node; }
    CMidiList* GetPrev() const { return m_pPrev; }
    CMidiList* GetNext() const { return m_pNext; }
    // Takes the node out of its chain; the next node absorbs its delta.
    void Unlink();

protected:
    CMidiList* m_pPrev;
    CMidiList* m_pNext;
};
