// One track of a Standard MIDI File: the events of an "MTrk" chunk as a
// doubly linked list of nodes, and the passes that time them.
#pragma once

#include <cstdio>

#include "MidiPiece.h"

class CMidiTrack : public CTembrel {
public:
    CMidiTrack();
    CMidiTrack(const CMidiTrack&) = delete;
    CMidiTrack& operator=(const CMidiTrack&) = delete;
    ~CMidiTrack() override;

    void Init();
    // Forgets the list and the chunk without freeing them; default tempo.
    void ResetTiming();
    // The track whose tempo and time signature govern this one, and the
    // values in force for inserted events.
    void SetConductor(CMidiTrack* conductor, const BYTE* numerator, const BYTE* denominator, const BYTE* tempo);
    // Bytes left in the image from the position given to Parse.
    void SetRemaining(int bytes);
    // Empties the track and reads the chunk found at or after position,
    // reading nothing past the end of the image given by SetRemaining.
    // Returns where the next chunk is expected, or null, with the track
    // empty, when a node could not be allocated.
    const BYTE* Parse(int index, const BYTE* position);
    void Write(FILE* file);
    void Clear();
    // Deletes node and every node after it.
    void DeleteNodes(CMidiList* node);

    CMidiList* GetFirst() const { return m_pHead; }
    DWORD GetSize() const { return m_dwSize; }
    int GetNodeCount() const { return m_nNodeCount; }
    int GetIndex() const { return m_nIndex; }
    const char* GetChunkId() const { return m_pChunkId; }
    BYTE GetNumerator() const { return m_bNumerator; }
    BYTE GetDenominator() const { return m_bDenominator; }
    const BYTE* GetTempoBytes() const { return m_Tempo; }
    CMidiTrack* GetConductor() const { return m_pConductor; }

    int Recount();
    // Appends a node whose absolute ticks are set; cursor is kept by the
    // caller between calls (null at first) so appending stays linear.
    void Append(CMidiList* node, CMidiList*& cursor);
    // Unlinks a node of this track; the next node keeps its absolute time.
    void Remove(CMidiList* node);
    void Delete(CMidiList* node);
    void DeleteKind(int kind);
    void EnsureStartOfTrack();
    void EnsureEndOfTrack();

    void ComputeAbsoluteTimes();
    void ApplyConductorTempo();
    void ApplyConductorTimeSignature();
    void ComputeMusicalTimes(BYTE divisionLow, BYTE divisionHigh);
    void ComputeClockTimes(BYTE divisionLow, BYTE divisionHigh);
    // The passes of a computation in one walk: the absolute times; when
    // conducted, the conductor's tempo and time signature (as
    // ApplyConductorTempo and ApplyConductorTimeSignature); the musical and
    // clock times; with recount, also Recount. Returns the latest time in ms.
    DWORD ComputeTimes(BYTE divisionLow, BYTE divisionHigh, bool conducted, bool recount);

private:
    CMidiList* GetLast() const;
    // Whether the track is timed by itself rather than by its conductor.
    bool IsSelfTimed() const { return m_nIndex == 0 || !m_pConductor; }

    BYTE m_bNumerator;
    BYTE m_bDenominator;
    BYTE m_Tempo[3];
    CMidiTrack* m_pConductor;
    int m_nRemaining;
    int m_nIndex;
    CMidiList* m_pHead;
    char* m_pChunkId;
    DWORD m_dwSize;
    const BYTE* m_pChunkPosition;
    const BYTE* m_pReadPosition;
    int m_nNodeCount;
};
