// Display state of one MIDI channel: level meter, last note and cached program.
#pragma once

#include "Tembrel.h"

class CMidiChannel : public CTembrel {
public:
    CMidiChannel();

    void Clear();
    // Packed short message: status, data1 << 8, data2 << 16.
    void NoteOn(DWORD message);
    void DecayLevel();
    void GetNoteAndLevel(BYTE* note, BYTE* level) const;
    void SetProgram(BYTE program);
    BYTE GetProgram() const { return m_bProgram; }
    BYTE IsProgramKnown() const { return m_bProgramKnown; }

private:
    BYTE m_bLevel;
    BYTE m_bLastNote;
    BYTE m_bProgram;
    BYTE m_bProgramKnown;
};
