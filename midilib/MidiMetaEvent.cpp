// Meta events of a fixed length.
#include "MidiEvent.h"

// ---- CMidiFixedMetaEvent --------------------------------------------------

CMidiFixedMetaEvent::CMidiFixedMetaEvent(BYTE metaType, int kind, BYTE length, BYTE status, const BYTE* p,
                                         const BYTE* end)
    : m_bLength(length), m_Data()
{
    // p is the meta type byte, as NewMetaEvent passes it, so two bytes on is past the type and a
    // one-byte length. The class's fixed length is copied, not the length found in the image, and
    // m_Data() zeroed the whole array first. CopyBytes's result is kept as m_pNextData, where the
    // next event's bytes begin.
    m_bStatus = status;
    SetMeta(metaType, kind);
    m_pNextData = CopyBytes(m_Data, Advance(p, 2, end), length, end);
}

// Builds the event from values instead of an image: the status is always 0xFF, and this
// constructor does not set m_pNextData.
CMidiFixedMetaEvent::CMidiFixedMetaEvent(BYTE metaType, int kind, BYTE length, BYTE d1, BYTE d2, BYTE d3, BYTE d4,
                                         BYTE d5)
    : m_bLength(length), m_Data{d1, d2, d3, d4, d5}
{
    m_bStatus = 0xFF;
    SetMeta(metaType, kind);
}

// Writes the meta form: the status, the type, one length byte, then the data. A single byte is a
// whole variable-length count here because every fixed length used in this file is at most 5,
// below 128. End Of Track writes only its three head bytes.
void CMidiFixedMetaEvent::Write(FILE* stream)
{
    if (!stream)
        return;
    BYTE head[3] = {m_bStatus, m_bMetaType, m_bLength};
    fwrite(head, 1, sizeof(head), stream);
    if (m_bLength)
        fwrite(m_Data, 1, m_bLength, stream);
}

// ---- Start Of Track -------------------------------------------------------

CMidiStartOfTrack::CMidiStartOfTrack(BYTE status, const BYTE* p, const BYTE* end)
    : CMidiFixedMetaEvent(0x21, MIDI_KIND_START_OF_TRACK, 1, status, p, end)
{
}

// The port is the single data byte, so the length is 1.
CMidiStartOfTrack::CMidiStartOfTrack(BYTE port) : CMidiFixedMetaEvent(0x21, MIDI_KIND_START_OF_TRACK, 1, port) {}

CMidiStartOfTrack::~CMidiStartOfTrack() {}

void CMidiStartOfTrack::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s - Port: %d\n", GetName(), m_Data[0]);
}

const char* CMidiStartOfTrack::GetName() const
{
    return GetKindName(MIDI_KIND_START_OF_TRACK);
}

CMidiStartOfTrack20::CMidiStartOfTrack20(BYTE status, const BYTE* p, const BYTE* end)
    : CMidiStartOfTrack(status, p, end)
{
    // Parsed or built exactly as a Start Of Track, then SetMeta replaces type 0x21 and its kind
    // with 0x20 and this kind. The layout, one port byte, stays the same.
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

CMidiEndOfTrack::CMidiEndOfTrack(BYTE status, const BYTE* p, const BYTE* end)
    : CMidiFixedMetaEvent(0x2F, MIDI_KIND_END_OF_TRACK, 0, status, p, end)
{
}

// Length 0, so no data bytes are copied, written or printed.
CMidiEndOfTrack::CMidiEndOfTrack() : CMidiFixedMetaEvent(0x2F, MIDI_KIND_END_OF_TRACK, 0) {}

CMidiEndOfTrack::~CMidiEndOfTrack() {}

void CMidiEndOfTrack::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s\n", GetName());
}

const char* CMidiEndOfTrack::GetName() const
{
    return GetKindName(MIDI_KIND_END_OF_TRACK);
}

// ---- Set Tempo ------------------------------------------------------------

CMidiSetTempo::CMidiSetTempo(BYTE status, const BYTE* p, const BYTE* end)
    : CMidiFixedMetaEvent(0x51, MIDI_KIND_SET_TEMPO, 3, status, p, end)
{
}

// The three tempo bytes are kept in m_Data in this order and written as they stand.
CMidiSetTempo::CMidiSetTempo(BYTE tempo1, BYTE tempo2, BYTE tempo3)
    : CMidiFixedMetaEvent(0x51, MIDI_KIND_SET_TEMPO, 3, tempo1, tempo2, tempo3)
{
}

CMidiSetTempo::~CMidiSetTempo() {}

void CMidiSetTempo::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s - Values: %3d, %3d, %3d\n", GetName(), m_Data[0], m_Data[1], m_Data[2]);
}

const char* CMidiSetTempo::GetName() const
{
    return GetKindName(MIDI_KIND_SET_TEMPO);
}

// ---- Set SMPTE ------------------------------------------------------------

CMidiSetSMPTE::CMidiSetSMPTE(BYTE status, const BYTE* p, const BYTE* end)
    : CMidiFixedMetaEvent(0x54, MIDI_KIND_SET_SMPTE, 5, status, p, end)
{
}

// Five bytes in the order that Print labels them: hours, minutes, seconds, frames, and a last
// byte.
CMidiSetSMPTE::CMidiSetSMPTE(BYTE hours, BYTE minutes, BYTE seconds, BYTE frames, BYTE hundredths)
    : CMidiFixedMetaEvent(0x54, MIDI_KIND_SET_SMPTE, 5, hours, minutes, seconds, frames, hundredths)
{
}

CMidiSetSMPTE::~CMidiSetSMPTE() {}

void CMidiSetSMPTE::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s - H: %d, M: %d, S: %d, F: %d, %d\n", GetName(), m_Data[0], m_Data[1], m_Data[2],
                m_Data[3], m_Data[4]);
}

const char* CMidiSetSMPTE::GetName() const
{
    return GetKindName(MIDI_KIND_SET_SMPTE);
}

// ---- Time Signature -------------------------------------------------------

CMidiTimeSignature::CMidiTimeSignature(BYTE status, const BYTE* p, const BYTE* end)
    : CMidiFixedMetaEvent(0x58, MIDI_KIND_TIME_SIGNATURE, 4, status, p, end)
{
}

// The four bytes in file order. Print shows each one raw, so dd appears as the stored byte.
CMidiTimeSignature::CMidiTimeSignature(BYTE nn, BYTE dd, BYTE cc, BYTE bb)
    : CMidiFixedMetaEvent(0x58, MIDI_KIND_TIME_SIGNATURE, 4, nn, dd, cc, bb)
{
}

CMidiTimeSignature::~CMidiTimeSignature() {}

void CMidiTimeSignature::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s - NN: %2d, DD: %2d, CC: %2d, BB: %2d\n", GetName(), m_Data[0], m_Data[1], m_Data[2],
                m_Data[3]);
}

const char* CMidiTimeSignature::GetName() const
{
    return GetKindName(MIDI_KIND_TIME_SIGNATURE);
}

// ---- Key Signature --------------------------------------------------------

CMidiKeySignature::CMidiKeySignature(BYTE status, const BYTE* p, const BYTE* end)
    : CMidiFixedMetaEvent(0x59, MIDI_KIND_KEY_SIGNATURE, 2, status, p, end)
{
}

// sf and mi are the two data bytes, stored and printed as they stand.
CMidiKeySignature::CMidiKeySignature(BYTE sf, BYTE mi)
    : CMidiFixedMetaEvent(0x59, MIDI_KIND_KEY_SIGNATURE, 2, sf, mi)
{
}

CMidiKeySignature::~CMidiKeySignature() {}

void CMidiKeySignature::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "%s - Sf: %d, Mi: %d\n", GetName(), m_Data[0], m_Data[1]);
}

const char* CMidiKeySignature::GetName() const
{
    return GetKindName(MIDI_KIND_KEY_SIGNATURE);
}
