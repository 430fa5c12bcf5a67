// The exports that TembrelDLLProbe.dll, the library built again for the tests
// that look inside it, adds to the library's own: what its pool of the model's
// objects holds in use, and the times the current piece's nodes were given.
#include <cstddef>

#include "MidiFile.h"
#include "MidiMemory.h"
#include "TembrelDLLApp.h"

extern "C" size_t PoolLiveObjects()
{
    return MidiLiveObjects();
}

// Node index of the track of the current piece: its kind, absolute ticks,
// bar, beat and tick, and numerator and denominator power in force. 0 when
// there is no piece, no such track or no such node.
extern "C" int PieceNodeTime(int track, int index, int* kind, DWORD* ticks, WORD* barBeatTick, BYTE* metre)
{
    CMidiFile* piece = theApp.GetMidiObject();
    CMidiTrack* list = piece ? piece->GetTrack(track) : nullptr;
    CMidiList* node = list ? list->GetFirst() : nullptr;
    for (; node && index > 0; index--)
        node = node->GetNext();
    if (!node || index < 0)
        return 0;
    *kind = node->GetKind();
    *ticks = node->GetAbsoluteTime();
    barBeatTick[0] = node->GetBar();
    barBeatTick[1] = node->GetBeat();
    barBeatTick[2] = node->GetTick();
    metre[0] = node->GetNumerator();
    metre[1] = node->GetDenominator();
    return 1;
}
