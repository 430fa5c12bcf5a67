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
    virtual WORD GetTick() { return m_wTick; }
    virtual WORD GetBeat() { return m_wBeat; }
    virtual WORD GetBar() { return m_wBar; }
    virtual void SetDenominator(BYTE denominator) { m_bDenominator = denominator; }
    virtual void SetNumerator(BYTE numerator) { m_bNumerator = numerator; }
    virtual BYTE GetDenominator() { return m_bDenominator; }
    virtual BYTE GetNumerator() { return m_bNumerator; }
    virtual DWORD GetAbsoluteTime() { return m_dwAbsolute; }
    // absolute := previous + delta; returns it.
    virtual DWORD ComputeAbsoluteTime(DWORD previous)
    {
        m_dwAbsolute = previous + m_dwDelta;
        return m_dwAbsolute;
    }
    // bar:beat:tick := base advanced by ticks in the given signature.
    virtual void ComputeMusicalTime(BYTE divisionLow, BYTE divisionHigh, BYTE numerator, BYTE denominator,
                                    WORD bar0, WORD beat0, WORD tick0, DWORD ticks)
    {
        // Ticks per beat: division x 4, halved per denominator power; a
        // numerator of 0 counts as 1.
        const DWORD division = DWORD(divisionHigh) * 256 + divisionLow;
        DWORD perBeat = denominator < 32 ? (division * 4) >> denominator : 0;
        if (perBeat == 0)
            perBeat = 1;
        const DWORD beats = numerator ? numerator : 1;

        DWORD wholeBeats, rest, q, r;
        Divide(ticks, perBeat, wholeBeats, rest);
        WORD tick = WORD(tick0 + rest);
        Divide(wholeBeats, beats, q, r);
        WORD beat = WORD(beat0 + r);
        WORD bar = WORD(bar0 + q);
        Divide(tick, perBeat, q, r);
        beat = WORD(beat + q);
        tick = WORD(r);
        Divide(beat, beats, q, r);
        bar = WORD(bar + q);
        beat = WORD(r);
        m_wBar = bar;
        m_wBeat = beat;
        m_wTick = tick;
    }
    // Clock time := base advanced by ticks at the given tempo.
    virtual void ComputeClockTime(BYTE divisionLow, BYTE divisionHigh, const BYTE tempo[3], WORD h0, WORD m0,
                                  WORD s0, WORD ms0, DWORD ticks)
    {
        SetClockTime(MicrosPerTick(divisionLow, divisionHigh, tempo), h0, m0, s0, ms0, ticks);
    }

    // The clock time in two steps, for walks that keep the tempo of a stretch:
    // microseconds a tick, truncated (a division of 0 counts as 1) ...
    static DWORD MicrosPerTick(BYTE divisionLow, BYTE divisionHigh, const BYTE tempo[3])
    {
        const DWORD microsPerQuarter = DWORD(tempo[0]) << 16 | DWORD(tempo[1]) << 8 | tempo[2];
        const DWORD division = DWORD(divisionHigh) * 256 + divisionLow;
        return microsPerQuarter / (division ? division : 1);
    }
    // ... and the base advanced by ticks of that length; the product is taken
    // in 64 bits and the total saturates.
    void SetClockTime(DWORD microsPerTick, WORD h0, WORD m0, WORD s0, WORD ms0, DWORD ticks)
    {
        const unsigned long long micros = (unsigned long long)microsPerTick * ticks;
        unsigned long long ms = ((unsigned long long)(h0 * 60ull + m0) * 60 + s0) * 1000 + ms0 + micros / 1000;
        if (ms > 0xFFFFFFFFull)
            ms = 0xFFFFFFFFull;
        m_dwTime = DWORD(ms);
        m_wHours = WORD(m_dwTime / 3600000);
        m_wMinutes = WORD(m_dwTime / 60000 % 60);
        m_wSeconds = WORD(m_dwTime / 1000 % 60);
        m_wMilliseconds = WORD(m_dwTime % 1000);
    }

    void Init(const BYTE* numerator, const BYTE* denominator, const BYTE* tempo);
    void DeleteEvent();

    DWORD GetDelta() const { return m_dwDelta; }
    void SetDelta(DWORD delta) { m_dwDelta = delta; }
    void AddDelta(DWORD n) { m_dwDelta += n; }
    void SetAbsoluteTime(DWORD ticks) { m_dwAbsolute = ticks; }
    const BYTE* GetTempoBytes() const { return m_Tempo; }
    void SetTempoBytes(const BYTE* tempo)
    {
        m_Tempo[0] = tempo[0];
        m_Tempo[1] = tempo[1];
        m_Tempo[2] = tempo[2];
    }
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
    // x / d and x % d; most steps of a walk stay within one beat or bar.
    static void Divide(DWORD x, DWORD d, DWORD& quotient, DWORD& remainder)
    {
        if (x < d) {
            quotient = 0;
            remainder = x;
        } else {
            quotient = x / d;
            remainder = x % d;
        }
    }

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

// A node as a member of a track's list. The links do not own. Final, so
// that the track's walks call the node's steps directly.
class CMidiList final : public CMidiPiece {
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
