/*
 * Meter state per channel: NoteOn keeps the last note and the highest velocity since the last
 * decay, and DecayLevel halves that level.
 */
#include "MidiChannel.h"

CMidiChannel::CMidiChannel() { Clear(); }

void CMidiChannel::Clear()
{
    m_bLevel = 0;
    m_bLastNote = 0;
    m_bProgram = 0;
    m_bProgramKnown = 0;
}

void CMidiChannel::NoteOn(DWORD message)
{
    BYTE velocity = (BYTE)(message >> 16);
    m_bLastNote = (BYTE)(message >> 8);
    if (velocity > m_bLevel)
        m_bLevel = velocity;
}

// Halving from 100 gives 50, 25, 12, 6, 3, 1 and then 0 on the seventh call.
void CMidiChannel::DecayLevel() { m_bLevel >>= 1; }

void CMidiChannel::GetNoteAndLevel(BYTE* note, BYTE* level) const
{
    if (note)
        *note = m_bLastNote;
    if (level)
        *level = m_bLevel;
}

void CMidiChannel::SetProgram(BYTE program)
{
    m_bProgram = program;
    m_bProgramKnown = 1;
}
