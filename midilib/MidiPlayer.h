// The playback engine: play-list items and the callbacks of the one-shot
// timer and of the MIDI output driver. The engine's operations are members
// of CMidiFile (MidiFile.h) and live in MidiPlayer.cpp.
#pragma once

#include "Tembrel.h"

// One item of the merged play list: a short message or a System Exclusive.
class CMidiPlayerChunk : public CTembrel {
public:
    // System Exclusive: header is copied; its data stays the event's own buffer.
    CMidiPlayerChunk(int kind, CMidiPlayerChunk* previous, CMidiPlayerChunk* next, DWORD time, DWORD delta,
                     const MIDIHDR* header);
    // Short message.
    CMidiPlayerChunk(int kind, CMidiPlayerChunk* previous, CMidiPlayerChunk* next, DWORD time, DWORD delta,
                     DWORD message, BYTE channel, int track);
    CMidiPlayerChunk(const CMidiPlayerChunk&) = delete;
    CMidiPlayerChunk& operator=(const CMidiPlayerChunk&) = delete;

    void SetNext(CMidiPlayerChunk* next) { m_pNext = next; }
    CMidiPlayerChunk* GetNext() const { return m_pNext; }
    // Hands out the fields (any out-pointer may be null) and returns the kind.
    // header receives the address of the item's own header, which is what the
    // driver is given: it stays valid and in place as long as the item.
    int Get(DWORD* time, DWORD* delta, DWORD* message, MIDIHDR** header, BYTE* channel, int* track);

private:
    int m_nTrack;
    BYTE m_bChannel;
    CMidiPlayerChunk* m_pNext;
    CMidiPlayerChunk* m_pPrevious;
    int m_nKind;
    DWORD m_dwTime;
    DWORD m_dwDelta;
    MIDIHDR m_Header;
    DWORD m_dwMessage;
};

// Set while a one-shot timer of the engine is pending; engine entries then return at once.
extern BYTE TimerPending;

void CALLBACK MidiTimerProc(UINT id, UINT message, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);
void CALLBACK MidiOutProc(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
