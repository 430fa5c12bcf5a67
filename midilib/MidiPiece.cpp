/*
 * Builds the nodes of a track's event list, either from a file image or from values. The parsing
 * constructor reads a delta time and then one event, picking its class by status byte, meta type
 * or running status, and records where the next event starts. Numerator, denominator, tempo and
 * running status are passed by pointer, so each node hands the values in force to the next one
 * parsed. A null resume position means memory ran out. The second constructor makes an event from
 * a kind and loose arguments, and CMidiList adds previous and next links.
 */
#include "MidiPiece.h"

#include <cstring>
#include <new>

#include "MidiEvent.h"

// Three bytes in the layout of Set Tempo data, the form in which tempo bytes are held here.
const BYTE MidiDefaultTempo[3] = {0x09, 0x27, 0xC0};

namespace {

// Channel event by the high nibble of its status; data starts at p.
CMidiEvent* NewChannelEvent(BYTE status, const BYTE* p, const BYTE* end)
{
    // Only the high nibble picks the class, and the whole status, channel included, goes to the
    // event. Callers pass only 0x80 to 0xEF, so the default case is 0xE0. For example, 0x93 makes
    // a CMidiNoteOn and 0xE5 a CMidiWheel.
    switch (status & 0xF0) {
    case 0x80: return new (std::nothrow) CMidiNoteOff(status, p, end);
    case 0x90: return new (std::nothrow) CMidiNoteOn(status, p, end);
    case 0xA0: return new (std::nothrow) CMidiKeyPressure(status, p, end);
    case 0xB0: return new (std::nothrow) CMidiParameter(status, p, end);
    case 0xC0: return new (std::nothrow) CMidiProgram(status, p, end);
    case 0xD0: return new (std::nothrow) CMidiChannelPressure(status, p, end);
    default: return new (std::nothrow) CMidiWheel(status, p, end);
    }
}

// Meta event of a listed type; p is the type byte. Null for other types.
CMidiEvent* NewMetaEvent(BYTE type, const BYTE* p, const BYTE* end)
{
    // Every meta event gets status 0xFF, with p at its type byte. A null return makes the caller
    // build a CMidiUnknown and skip the data by its length.
    switch (type) {
    case 0x00: return new (std::nothrow) CMidiSequence(0xFF, p, end);
    case 0x01: return new (std::nothrow) CMidiText(0xFF, p, end);
    case 0x02: return new (std::nothrow) CMidiCopyRight(0xFF, p, end);
    case 0x03: return new (std::nothrow) CMidiTrackName(0xFF, p, end);
    case 0x04: return new (std::nothrow) CMidiInstrumentName(0xFF, p, end);
    case 0x05: return new (std::nothrow) CMidiLyrics(0xFF, p, end);
    case 0x06: return new (std::nothrow) CMidiMarkers(0xFF, p, end);
    case 0x07: return new (std::nothrow) CMidiCuePoint(0xFF, p, end);
    case 0x20: return new (std::nothrow) CMidiStartOfTrack20(0xFF, p, end);
    case 0x21: return new (std::nothrow) CMidiStartOfTrack(0xFF, p, end);
    case 0x2F: return new (std::nothrow) CMidiEndOfTrack(0xFF, p, end);
    case 0x51: return new (std::nothrow) CMidiSetTempo(0xFF, p, end);
    case 0x54: return new (std::nothrow) CMidiSetSMPTE(0xFF, p, end);
    case 0x58: return new (std::nothrow) CMidiTimeSignature(0xFF, p, end);
    case 0x59: return new (std::nothrow) CMidiKeySignature(0xFF, p, end);
    case 0x7F: return new (std::nothrow) CMidiSequencer(0xFF, p, end);
    default: return nullptr;
    }
}

// a is the first byte of channel events and the port of Start Of Track, and b is the byte count of
// System Exclusive data. c to g are data bytes in order, cut to BYTE. The result is null for a
// kind not listed or when memory runs out.
CMidiEvent* NewEventByKind(int kind, int a, int b, const void* data, int c, int d, int e, int f, int g)
{
    const char* text = static_cast<const char*>(data);
    switch (kind) {
    case MIDI_KIND_UNKNOWN: return new (std::nothrow) CMidiUnknown();
    case MIDI_KIND_SEQUENCE: return new (std::nothrow) CMidiSequence(text);
    case MIDI_KIND_TEXT: return new (std::nothrow) CMidiText(text);
    case MIDI_KIND_COPYRIGHT: return new (std::nothrow) CMidiCopyRight(text);
    case MIDI_KIND_TRACK_NAME: return new (std::nothrow) CMidiTrackName(text);
    case MIDI_KIND_INSTRUMENT_NAME: return new (std::nothrow) CMidiInstrumentName(text);
    case MIDI_KIND_LYRICS: return new (std::nothrow) CMidiLyrics(text);
    case MIDI_KIND_MARKERS: return new (std::nothrow) CMidiMarkers(text);
    case MIDI_KIND_CUE_POINT: return new (std::nothrow) CMidiCuePoint(text);
    case MIDI_KIND_SEQUENCER: return new (std::nothrow) CMidiSequencer(text);
    case MIDI_KIND_SYSTEM_EXCLUSIVE:
        return new (std::nothrow) CMidiSystemExclusive(static_cast<const BYTE*>(data), b);
    case MIDI_KIND_START_OF_TRACK: return new (std::nothrow) CMidiStartOfTrack(BYTE(a));
    case MIDI_KIND_START_OF_TRACK20: return new (std::nothrow) CMidiStartOfTrack20(BYTE(a));
    case MIDI_KIND_END_OF_TRACK: return new (std::nothrow) CMidiEndOfTrack();
    case MIDI_KIND_SET_TEMPO: return new (std::nothrow) CMidiSetTempo(BYTE(c), BYTE(d), BYTE(e));
    case MIDI_KIND_SET_SMPTE: return new (std::nothrow) CMidiSetSMPTE(BYTE(c), BYTE(d), BYTE(e), BYTE(f), BYTE(g));
    case MIDI_KIND_TIME_SIGNATURE: return new (std::nothrow) CMidiTimeSignature(BYTE(c), BYTE(d), BYTE(e), BYTE(f));
    case MIDI_KIND_KEY_SIGNATURE: return new (std::nothrow) CMidiKeySignature(BYTE(c), BYTE(d));
    case MIDI_KIND_NOTE_OFF: return new (std::nothrow) CMidiNoteOff(BYTE(a), BYTE(c), BYTE(d));
    case MIDI_KIND_NOTE_ON: return new (std::nothrow) CMidiNoteOn(BYTE(a), BYTE(c), BYTE(d));
    case MIDI_KIND_KEY_PRESSURE: return new (std::nothrow) CMidiKeyPressure(BYTE(a), BYTE(c), BYTE(d));
    case MIDI_KIND_PARAMETER: return new (std::nothrow) CMidiParameter(BYTE(a), BYTE(c), BYTE(d));
    case MIDI_KIND_PROGRAM: return new (std::nothrow) CMidiProgram(BYTE(a), BYTE(c));
    case MIDI_KIND_CHANNEL_PRESSURE: return new (std::nothrow) CMidiChannelPressure(BYTE(a), BYTE(c));
    case MIDI_KIND_WHEEL: return new (std::nothrow) CMidiWheel(BYTE(a), BYTE(c), BYTE(d));
    default: return nullptr;
    }
}

} // namespace

// Reads one event from the image at pos. numerator, denominator, tempo and runningStatus are
// shared with the nodes read before and after this one: they come in as the values in force and go
// out changed by this event.
CMidiPiece::CMidiPiece(BYTE* numerator, BYTE* denominator, BYTE* tempo, const BYTE* pos, const BYTE* end,
                       BYTE* runningStatus)
{
    Init(numerator, denominator, tempo);
    m_pNodeStart = pos;
    m_dwDelta = ReadVarLen(pos, end);
    const BYTE* p = pos + GetVarLenCount();
    if (p >= end) {
        // The image ends inside the delta time: no event.
        m_pNodeResume = end;
        return;
    }

    const BYTE first = *p;
    const BYTE* resume = nullptr;
    if (first == 0xF0 || first == 0xF7) {
        // F7 is the escape form: a length and bytes sent as they stand.
        m_pEvent = new (std::nothrow) CMidiSystemExclusive(first, p + 1, end);
    } else if (first == 0xFF) {
        // type equals end when the image stops right after 0xFF. Then there is no type byte to
        // read, and the event becomes unknown.
        const BYTE* type = p + 1;
        m_pEvent = type < end ? NewMetaEvent(*type, type, end) : nullptr;
        if (!m_pEvent) {
            // Unlisted meta type: its length and data are skipped.
            m_pEvent = new (std::nothrow) CMidiUnknown(0xFF, type, end);
            // Example: for FF 60 03 a b c, type 60 is unlisted, the length 3 is read after it,
            // data points at a, and resume lands on the byte after c. A length reaching end or
            // beyond leaves resume at end, so the next read never starts past the image.
            resume = end;
            if (type + 1 < end) {
                DWORD length = ReadVarLen(type + 1, end);
                const BYTE* data = type + 1 + GetVarLenCount();
                if (length < DWORD(end - data))
                    resume = data + length;
            }
        }
    } else if (first >= 0x80 && first <= 0xEF) {
        // A status byte is consumed here and becomes the running status for later events that
        // begin with a data byte. Only this branch changes it.
        m_pEvent = NewChannelEvent(first, p + 1, end);
        *runningStatus = first;
    } else if (*runningStatus >= 0x80 && *runningStatus <= 0xEF) {
        // Running status applies here. For example, 90 3C 40 followed by 3E 40 reuses 0x90, and
        // the data begins at p itself, since no status byte precedes it.
        m_pEvent = NewChannelEvent(*runningStatus, p, end);
    } else {
        // A data byte with no channel status in force becomes an unknown event built with that
        // running status byte.
        m_pEvent = new (std::nothrow) CMidiUnknown(*runningStatus, p, end);
    }
    if (!m_pEvent) {
        // Out of memory: the node is left without an event and parsing stops.
        m_pNodeResume = nullptr;
        return;
    }

    // Only a meta event changes the values in force.
    if (first == 0xFF) {
        // Init copied the values in force. A tempo or time signature here replaces both this
        // node's copy and the caller's, so nodes parsed after it start from the new values.
        switch (m_pEvent->GetKind()) {
        case MIDI_KIND_SET_TEMPO:
            SetTempoBytes(static_cast<CMidiSetTempo*>(m_pEvent)->GetTempoBytes());
            memcpy(tempo, m_Tempo, 3);
            break;
        case MIDI_KIND_TIME_SIGNATURE:
            *numerator = m_bNumerator = m_pEvent->GetData1();
            *denominator = m_bDenominator = m_pEvent->GetData2();
            break;
        default:
            break;
        }
    }

    // resume is already set only for an unlisted meta type; every other event reports where its
    // bytes end. A null position, or one past end, becomes end, so the caller's next read stays
    // inside the image.
    if (!resume)
        resume = m_pEvent->GetNextData();
    m_pNodeResume = resume && resume <= end ? resume : end;
}

CMidiPiece::CMidiPiece(const BYTE* numerator, const BYTE* denominator, const BYTE* tempo, int kind, DWORD delta,
                       int a, int b, const void* data, int c, int d, int e, int f, int g)
{
    // A built node has no place in an image, so its start and resume stay null from Init. m_pEvent
    // is null for an unlisted kind or when memory fails, and the accessors below handle that case.
    Init(numerator, denominator, tempo);
    m_dwDelta = delta;
    m_pEvent = NewEventByKind(kind, a, b, data, c, d, e, f, g);
}

CMidiPiece::~CMidiPiece()
{
    DeleteEvent();
}

// Resets every field before the constructors set any. numerator and denominator are copied by
// value, so later changes to the caller's bytes don't reach this node.
void CMidiPiece::Init(const BYTE* numerator, const BYTE* denominator, const BYTE* tempo)
{
    m_pNodeStart = nullptr;
    m_pNodeResume = nullptr;
    m_dwTime = 0;
    m_wHours = m_wMinutes = m_wSeconds = m_wMilliseconds = 0;
    m_dwAbsolute = 0;
    m_dwDelta = 0;
    m_pEvent = nullptr;
    m_wBar = m_wBeat = m_wTick = 0;
    m_bNumerator = *numerator;
    m_bDenominator = *denominator;
    SetTempoBytes(tempo);
}

// Calls FreeData on the event, then deletes it and nulls the pointer, so a second call, such as
// the destructor's after an earlier one, does nothing.
void CMidiPiece::DeleteEvent()
{
    if (m_pEvent) {
        m_pEvent->FreeData();
        delete m_pEvent;
        m_pEvent = nullptr;
    }
}

// A node without an event writes nothing, not even its delta. The delta goes out in
// variable-length form before the event's own bytes; for example, 200 becomes the two bytes 81 48.
void CMidiPiece::Write(FILE* file)
{
    if (!m_pEvent || !file)
        return;
    int count = WriteVarLen(m_dwDelta);
    fwrite(WriteVarLenBytes(m_dwDelta), 1, count, file);
    m_pEvent->Write(file);
}

// Each accessor answers for the event. With no event it returns a fixed value instead: null, 0, or
// 0xFF for the meta type and the channel.
const char* CMidiPiece::GetTextIfType(WORD mask) { return m_pEvent ? m_pEvent->GetTextIfType(mask) : nullptr; }
const char* CMidiPiece::GetName() { return m_pEvent ? m_pEvent->GetName() : nullptr; }
BYTE CMidiPiece::GetMetaType() { return m_pEvent ? m_pEvent->GetMetaType() : 0xFF; }
BYTE CMidiPiece::GetStatusByte() { return m_pEvent ? m_pEvent->GetStatusByte() : 0; }

int CMidiPiece::GetKind() const { return m_pEvent ? m_pEvent->GetKind() : 0; }
BYTE CMidiPiece::GetChannel() const { return m_pEvent ? m_pEvent->GetChannel() : 0xFF; }
BYTE CMidiPiece::GetData1() const { return m_pEvent ? m_pEvent->GetData1() : 0; }
BYTE CMidiPiece::GetData2() const { return m_pEvent ? m_pEvent->GetData2() : 0; }
DWORD* CMidiPiece::GetShortMessage() { return m_pEvent ? m_pEvent->GetShortMessage() : nullptr; }
MIDIHDR* CMidiPiece::GetLongMessage() { return m_pEvent ? m_pEvent->GetLongMessage() : nullptr; }
const char* CMidiPiece::GetDescription() { return m_pEvent ? m_pEvent->GetDescription() : nullptr; }

// Parses like CMidiPiece, with both links starting null.
CMidiList::CMidiList(BYTE* numerator, BYTE* denominator, BYTE* tempo, const BYTE* pos, const BYTE* end,
                     BYTE* runningStatus)
    : CMidiPiece(numerator, denominator, tempo, pos, end, runningStatus), m_pPrev(nullptr), m_pNext(nullptr)
{
}

CMidiList::CMidiList(const BYTE* numerator, const BYTE* denominator, const BYTE* tempo, int kind, DWORD delta,
                     int a, int b, const void* data, int c, int d, int e, int f, int g)
    : CMidiPiece(numerator, denominator, tempo, kind, delta, a, b, data, c, d, e, f, g),
      m_pPrev(nullptr), m_pNext(nullptr)
{
}

CMidiList::~CMidiList() = default;

// Joins the neighbours and adds this node's delta to the next node, so the next event keeps its
// time. For example, a removed delta of 10 before a delta of 5 leaves 15 on the next node. Only
// the neighbours' links change, and this node's links are cleared so it can be deleted or linked
// again.
void CMidiList::Unlink()
{
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    if (m_pNext) {
        m_pNext->m_pPrev = m_pPrev;
        m_pNext->AddDelta(m_dwDelta);
    }
    m_pPrev = nullptr;
    m_pNext = nullptr;
}
