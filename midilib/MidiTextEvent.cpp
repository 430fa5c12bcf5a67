// Text meta events: meta types 0x00 to 0x07 and 0x7F, a length as a
// variable-length quantity, then the text.
#include "MidiEvent.h"

#include <cstring>
#include <new>

// The length follows one byte on from p and is cut to the bytes left before end. For example, a
// declared length of 10 with 6 bytes left keeps 6 bytes, and m_pNextData then points just past
// them, where parsing goes on.
CMidiText::CMidiText(BYTE status, const BYTE* p, const BYTE* end) : m_nLength(0), m_pText(nullptr)
{
    m_bStatus = status;
    SetMeta(0x01, MIDI_KIND_TEXT);
    const BYTE* lengthStart = Advance(p, 1, end);
    DWORD length = ReadVarLen(lengthStart, end);
    const BYTE* text = lengthStart + m_nVarLenCount;
    size_t available = Available(text, end);
    size_t n = length < available ? length : available;
    SetText(text, n);
    m_pNextData = text + n;
}

// A null text leaves an event with length 0 and no text, which Write still puts out as status,
// meta type and a zero length.
CMidiText::CMidiText(const char* text) : m_nLength(0), m_pText(nullptr)
{
    m_bStatus = 0xFF;
    SetMeta(0x01, MIDI_KIND_TEXT);
    if (text)
        SetText((const BYTE*)text, strlen(text));
}

CMidiText::~CMidiText()
{
    FreeData();
}

void CMidiText::SetText(const BYTE* text, size_t length)
{
    // One byte more than length holds the terminating zero. If the allocation fails, m_pText stays
    // null and m_nLength stays 0.
    m_pText = static_cast<char*>(MidiAllocate(length + 1));
    if (!m_pText)
        return;
    m_pText[length] = 0;
    if (length)
        memcpy(m_pText, text, length);
    // m_nLength counts every byte copied, so bytes after an embedded zero are kept and written but
    // are not blanked by the loop below.
    m_nLength = (int)length;
    // Control characters up to the first zero become blanks.
    for (BYTE* c = (BYTE*)m_pText; *c; ++c)
        if (*c < 0x20 || *c == 0x7F || *c == 0xFF)
            *c = ' ';
}

void CMidiText::FreeData()
{
    // The size given must match SetText's allocation of m_nLength + 1 bytes, so m_nLength is
    // cleared only after the release.
    MidiFree(m_pText, size_t(m_nLength) + 1);
    m_pText = nullptr;
    m_nLength = 0;
}

void CMidiText::Print(FILE* stream)
{
    if (stream && m_pText)
        fprintf(stream, "%s\t:\t'%s'\n", GetName(), m_pText);
}

void CMidiText::Write(FILE* stream)
{
    if (!stream)
        return;
    BYTE head[2] = {m_bStatus, m_bMetaType};
    fwrite(head, 1, sizeof(head), stream);
    // The length goes out as a variable-length quantity, taking as many bytes as WriteVarLen
    // counts, before the text bytes.
    int count = WriteVarLen(m_nLength);
    fwrite(WriteVarLenBytes(m_nLength), 1, count, stream);
    if (m_nLength)
        fwrite(m_pText, 1, m_nLength, stream);
}

const char* CMidiText::GetName() const
{
    return GetKindName(MIDI_KIND_TEXT);
}

const char* CMidiText::GetTextIfType(WORD mask) const
{
    // The text is returned only when mask shares a bit with this event's own text mask; it is null
    // otherwise and when no text was allocated.
    return (mask & GetTextMask()) ? m_pText : nullptr;
}

// Each derived event first runs CMidiText's parsing, which sets meta type 0x01 and the plain text
// kind, then puts its own meta type and kind in their place. Write therefore emits the derived
// meta type, and GetName reports the derived kind.
#define MIDI_IMPLEMENT_TEXT_EVENT(Class, metaType, kind)                                  \
    Class::Class(BYTE status, const BYTE* p, const BYTE* end) : CMidiText(status, p, end) \
    {                                                                                     \
        SetMeta(metaType, kind);                                                          \
    }                                                                                     \
    Class::Class(const char* text) : CMidiText(text)                                      \
    {                                                                                     \
        SetMeta(metaType, kind);                                                          \
    }                                                                                     \
    Class::~Class() {}                                                                    \
    void Class::Print(FILE* stream)                                                       \
    {                                                                                     \
        CMidiText::Print(stream);                                                         \
    }                                                                                     \
    const char* Class::GetName() const                                                    \
    {                                                                                     \
        return GetKindName(kind);                                                         \
    }

MIDI_IMPLEMENT_TEXT_EVENT(CMidiSequence, 0x00, MIDI_KIND_SEQUENCE)
MIDI_IMPLEMENT_TEXT_EVENT(CMidiCopyRight, 0x02, MIDI_KIND_COPYRIGHT)
MIDI_IMPLEMENT_TEXT_EVENT(CMidiTrackName, 0x03, MIDI_KIND_TRACK_NAME)
MIDI_IMPLEMENT_TEXT_EVENT(CMidiInstrumentName, 0x04, MIDI_KIND_INSTRUMENT_NAME)
MIDI_IMPLEMENT_TEXT_EVENT(CMidiLyrics, 0x05, MIDI_KIND_LYRICS)
MIDI_IMPLEMENT_TEXT_EVENT(CMidiMarkers, 0x06, MIDI_KIND_MARKERS)
MIDI_IMPLEMENT_TEXT_EVENT(CMidiCuePoint, 0x07, MIDI_KIND_CUE_POINT)
MIDI_IMPLEMENT_TEXT_EVENT(CMidiSequencer, 0x7F, MIDI_KIND_SEQUENCER)

#undef MIDI_IMPLEMENT_TEXT_EVENT
