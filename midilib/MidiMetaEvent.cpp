// Meta events of a fixed length. From the image p is the meta-type byte; the
// length byte after it is skipped and the standard length taken.
#include "MidiEvent.h"

// ---- Start Of Track -------------------------------------------------------

CMidiStartOfTrack::CMidiStartOfTrack(BYTE status, const BYTE* p, const BYTE* end) : m_bLength(1)
{
    m_bStatus = status;
    SetMeta(0x21, MIDI_KIND_START_OF_TRACK);
    m_pNextData = CopyBytes(m_Data, Advance(p, 2, end), sizeof(m_Data), end);
}

CMidiStartOfTrack::CMidiStartOfTrack(BYTE port) : m_bLength(1), m_Data{port}
{
    m_bStatus = 0xFF;
    SetMeta(0x21, MIDI_KIND_START_OF_TRACK);
}

CMidiStartOfTrack::~CMidiStartOfTrack() {}

void CMidiStartOfTrack::FreeData() {}

void CMidiStartOfTrack::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s - Port: %d\n", GetName(), m_Data[0]);
}

void CMidiStartOfTrack::Write(FILE* stream)
{
    if (stream)
        WriteMeta(stream, m_bLength, m_Data);
}

const char* CMidiStartOfTrack::GetName() const
{
    return GetKindName(MIDI_KIND_START_OF_TRACK);
}

CMidiStartOfTrack20::CMidiStartOfTrack20(BYTE status, const BYTE* p, const BYTE* end)
    : CMidiStartOfTrack(status, p, end)
{
    SetMeta(0x20, MIDI_KIND_START_OF_TRACK20);
}

CMidiStartOfTrack20::CMidiStartOfTrack20(BYTE port) : CMidiStartOfTrack(port)
{
    SetMeta(0x20, MIDI_KIND_START_OF_TRACK20);
}

CMidiStartOfTrack20::~CMidiStartOfTrack20() {}

void CMidiStartOfTrack20::Print(FILE* stream)
{
    CMidiStartOfTrack::Print(stream);
}

const char* CMidiStartOfTrack20::GetName() const
{
    return GetKindName(MIDI_KIND_START_OF_TRACK20);
}

// ---- End Of Track ---------------------------------------------------------

CMidiEndOfTrack::CMidiEndOfTrack(BYTE status, const BYTE* p, const BYTE* end) : m_bLength(0)
{
    m_bStatus = status;
    SetMeta(0x2F, MIDI_KIND_END_OF_TRACK);
    m_pNextData = Advance(p, 2, end);
}

CMidiEndOfTrack::CMidiEndOfTrack() : m_bLength(0)
{
    m_bStatus = 0xFF;
    SetMeta(0x2F, MIDI_KIND_END_OF_TRACK);
}

CMidiEndOfTrack::~CMidiEndOfTrack() {}

void CMidiEndOfTrack::FreeData() {}

void CMidiEndOfTrack::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s\n", GetName());
}

void CMidiEndOfTrack::Write(FILE* stream)
{
    if (stream)
        WriteMeta(stream, m_bLength, nullptr);
}

const char* CMidiEndOfTrack::GetName() const
{
    return GetKindName(MIDI_KIND_END_OF_TRACK);
}

// ---- Set Tempo ------------------------------------------------------------

CMidiSetTempo::CMidiSetTempo(BYTE status, const BYTE* p, const BYTE* end) : m_bLength(3)
{
    m_bStatus = status;
    SetMeta(0x51, MIDI_KIND_SET_TEMPO);
    m_pNextData = CopyBytes(m_Data, Advance(p, 2, end), sizeof(m_Data), end);
}

CMidiSetTempo::CMidiSetTempo(BYTE tempo1, BYTE tempo2, BYTE tempo3) : m_bLength(3), m_Data{tempo1, tempo2, tempo3}
{
    m_bStatus = 0xFF;
    SetMeta(0x51, MIDI_KIND_SET_TEMPO);
}

CMidiSetTempo::~CMidiSetTempo() {}

void CMidiSetTempo::FreeData() {}

void CMidiSetTempo::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s - Values: %3d, %3d, %3d\n", GetName(), m_Data[0], m_Data[1], m_Data[2]);
}

void CMidiSetTempo::Write(FILE* stream)
{
    if (stream)
        WriteMeta(stream, m_bLength, m_Data);
}

const char* CMidiSetTempo::GetName() const
{
    return GetKindName(MIDI_KIND_SET_TEMPO);
}

// ---- Set SMPTE ------------------------------------------------------------

CMidiSetSMPTE::CMidiSetSMPTE(BYTE status, const BYTE* p, const BYTE* end) : m_bLength(5)
{
    m_bStatus = status;
    SetMeta(0x54, MIDI_KIND_SET_SMPTE);
    m_pNextData = CopyBytes(m_Data, Advance(p, 2, end), sizeof(m_Data), end);
}

CMidiSetSMPTE::CMidiSetSMPTE(BYTE hours, BYTE minutes, BYTE seconds, BYTE frames, BYTE hundredths)
    : m_bLength(5), m_Data{hours, minutes, seconds, frames, hundredths}
{
    m_bStatus = 0xFF;
    SetMeta(0x54, MIDI_KIND_SET_SMPTE);
}

CMidiSetSMPTE::~CMidiSetSMPTE() {}

void CMidiSetSMPTE::FreeData() {}

void CMidiSetSMPTE::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s - H: %d, M: %d, S: %d, F: %d, %d\n", GetName(), m_Data[0], m_Data[1], m_Data[2],
                m_Data[3], m_Data[4]);
}

void CMidiSetSMPTE::Write(FILE* stream)
{
    if (stream)
        WriteMeta(stream, m_bLength, m_Data);
}

const char* CMidiSetSMPTE::GetName() const
{
    return GetKindName(MIDI_KIND_SET_SMPTE);
}

// ---- Time Signature -------------------------------------------------------

CMidiTimeSignature::CMidiTimeSignature(BYTE status, const BYTE* p, const BYTE* end) : m_bLength(4)
{
    m_bStatus = status;
    SetMeta(0x58, MIDI_KIND_TIME_SIGNATURE);
    m_pNextData = CopyBytes(m_Data, Advance(p, 2, end), sizeof(m_Data), end);
}

CMidiTimeSignature::CMidiTimeSignature(BYTE nn, BYTE dd, BYTE cc, BYTE bb) : m_bLength(4), m_Data{nn, dd, cc, bb}
{
    m_bStatus = 0xFF;
    SetMeta(0x58, MIDI_KIND_TIME_SIGNATURE);
}

CMidiTimeSignature::~CMidiTimeSignature() {}

void CMidiTimeSignature::FreeData() {}

void CMidiTimeSignature::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s - NN: %2d, DD: %2d, CC: %2d, BB: %2d\n", GetName(), m_Data[0], m_Data[1], m_Data[2],
                m_Data[3]);
}

void CMidiTimeSignature::Write(FILE* stream)
{
    if (stream)
        WriteMeta(stream, m_bLength, m_Data);
}

const char* CMidiTimeSignature::GetName() const
{
    return GetKindName(MIDI_KIND_TIME_SIGNATURE);
}

// ---- Key Signature --------------------------------------------------------

CMidiKeySignature::CMidiKeySignature(BYTE status, const BYTE* p, const BYTE* end) : m_bLength(2)
{
    m_bStatus = status;
    SetMeta(0x59, MIDI_KIND_KEY_SIGNATURE);
    m_pNextData = CopyBytes(m_Data, Advance(p, 2, end), sizeof(m_Data), end);
}

CMidiKeySignature::CMidiKeySignature(BYTE sf, BYTE mi) : m_bLength(2), m_Data{sf, mi}
{
    m_bStatus = 0xFF;
    SetMeta(0x59, MIDI_KIND_KEY_SIGNATURE);
}

CMidiKeySignature::~CMidiKeySignature() {}

void CMidiKeySignature::FreeData() {}

void CMidiKeySignature::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s - Sf: %d, Mi: %d\n", GetName(), m_Data[0], m_Data[1]);
}

void CMidiKeySignature::Write(FILE* stream)
{
    if (stream)
        WriteMeta(stream, m_bLength, m_Data);
}

const char* CMidiKeySignature::GetName() const
{
    return GetKindName(MIDI_KIND_KEY_SIGNATURE);
}
