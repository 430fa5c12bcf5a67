/*
 * Gives the base event its do-nothing defaults and implements two concrete events.
 * CMidiSystemExclusive owns its data in an allocation of length plus one zero byte. On demand it
 * builds a separate output buffer and a MIDIHDR for sending, and FreeData releases both.
 * CMidiUnknown keeps a status byte and its low nibble as channel, skips one byte, and writes
 * itself to a file as a text meta event.
 */
#include "MidiEvent.h"

#include <cstring>
#include <new>

// ---- CMidiEvent -----------------------------------------------------------

MIDIHDR* CMidiEvent::GetLongMessage() { return nullptr; }
DWORD* CMidiEvent::GetShortMessage() { return nullptr; }
void CMidiEvent::SetChannel(BYTE) {}
int CMidiEvent::GetKind() const { return m_nKind; }
const char* CMidiEvent::GetDescription() { return nullptr; }
BYTE CMidiEvent::GetChannel() const { return m_bChannel; }
BYTE CMidiEvent::GetData1() const { return 0; }
BYTE CMidiEvent::GetData2() const { return 0; }
BYTE CMidiEvent::GetData3() const { return 0; }
BYTE CMidiEvent::GetData4() const { return 0; }
BYTE CMidiEvent::GetData5() const { return 0; }
BYTE CMidiEvent::GetData6() const { return 0; }
const char* CMidiEvent::GetTextIfType(WORD) const { return nullptr; }

WORD CMidiEvent::GetTextMask() const
{
    // Meta types 0 to 7 map to bits 0 to 7 (type 3 gives 0x08); 0x7F gives bit 8 and any other
    // type bit 9.
    if (m_bMetaType <= 0x07)
        return (WORD)(1u << m_bMetaType);
    return m_bMetaType == 0x7F ? 0x100 : 0x200;
}

// ---- CMidiSystemExclusive -------------------------------------------------

CMidiSystemExclusive::CMidiSystemExclusive(BYTE status, const BYTE* p, const BYTE* end)
    : m_Header(), m_nLength(0), m_pBytes(nullptr), m_pOutput(nullptr)
{
    m_bStatus = status;
    m_nKind = MIDI_KIND_SYSTEM_EXCLUSIVE;
    DWORD length = ReadVarLen(p, end);
    // The data starts after the m_nVarLenCount bytes the length took.
    const BYTE* data = p + m_nVarLenCount;
    size_t available = Available(data, end);
    // The length is cut to what is left before end: a declared 100 with 40 available keeps 40, and
    // the next event is read from just past them.
    size_t n = length < available ? length : available;
    SetBytes(data, n);
    m_pNextData = data + n;
}

CMidiSystemExclusive::CMidiSystemExclusive(const BYTE* bytes, int length)
    : m_Header(), m_nLength(0), m_pBytes(nullptr), m_pOutput(nullptr)
{
    m_bStatus = 0xF0;
    m_nKind = MIDI_KIND_SYSTEM_EXCLUSIVE;
    // A null pointer or a length of zero or less makes an empty message.
    SetBytes(bytes, bytes && length > 0 ? (size_t)length : 0);
}

CMidiSystemExclusive::~CMidiSystemExclusive()
{
    FreeData();
}

void CMidiSystemExclusive::SetBytes(const BYTE* bytes, size_t length)
{
    // One byte more than the data, kept zero, so even an empty message has a buffer. On failure
    // m_nLength stays 0.
    m_pBytes = static_cast<BYTE*>(MidiAllocate(length + 1));
    if (!m_pBytes)
        return;
    m_pBytes[length] = 0;
    if (length)
        memcpy(m_pBytes, bytes, length);
    m_nLength = (int)length;
}

MIDIHDR* CMidiSystemExclusive::GetLongMessage()
{
    if (m_nLength == 0)
        return nullptr;
    // F0 goes out in front of the bytes; an escape event's bytes go out alone.
    const int prefix = m_bStatus == 0xF0 ? 1 : 0;
    const int size = m_nLength + prefix;
    // Allocated on the first call and reused; the bytes and header are refilled each time.
    if (!m_pOutput) {
        m_pOutput = new (std::nothrow) BYTE[size];
        if (!m_pOutput)
            return nullptr;
    }
    if (prefix)
        m_pOutput[0] = 0xF0;
    memcpy(m_pOutput + prefix, m_pBytes, m_nLength);
    // The header is zeroed on every call, so flags left from an earlier use are cleared.
    memset(&m_Header, 0, sizeof(m_Header));
    m_Header.lpData = (LPSTR)m_pOutput;
    m_Header.dwBufferLength = size;
    m_Header.dwBytesRecorded = size;
    return &m_Header;
}

const char* CMidiSystemExclusive::GetDescription()
{
    static char description[256];
    memset(description, 0, sizeof(description));
    size_t used = 0;
    for (int i = 0; i < m_nLength; ++i) {
        // Each byte takes 3 characters ("f0 "). After 83 bytes used is 249, "..." goes at 249 to
        // 251, and the zeroed buffer keeps the text terminated within 256.
        if (used >= 248) {
            memcpy(description + used, "...", 3);
            break;
        }
        used += snprintf(description + used, sizeof(description) - used, "%02x ", m_pBytes[i]);
    }
    return description;
}

void CMidiSystemExclusive::FreeData()
{
    // The size passed matches SetBytes' allocation of length plus one.
    MidiFree(m_pBytes, size_t(m_nLength) + 1);
    delete[] m_pOutput;
    m_pBytes = nullptr;
    m_pOutput = nullptr;
    m_nLength = 0;
}

void CMidiSystemExclusive::Print(FILE* stream)
{
    if (!stream || !m_pBytes)
        return;
    fprintf(stream, "%s:\t", GetName());
    for (int i = 0; i < m_nLength; ++i)
        fprintf(stream, " %02x", m_pBytes[i]);
    fprintf(stream, "\n");
}

void CMidiSystemExclusive::Write(FILE* stream)
{
    if (!stream || !m_pBytes)
        return;
    // File form: the status, the length as a variable-length number, then the bytes. No F0 is
    // added in front, unlike GetLongMessage.
    fputc(m_bStatus, stream);
    int count = WriteVarLen(m_nLength);
    fwrite(WriteVarLenBytes(m_nLength), 1, count, stream);
    if (m_nLength)
        fwrite(m_pBytes, 1, m_nLength, stream);
}

const char* CMidiSystemExclusive::GetName() const
{
    return GetKindName(MIDI_KIND_SYSTEM_EXCLUSIVE);
}

// ---- CMidiUnknown ---------------------------------------------------------

CMidiUnknown::CMidiUnknown(BYTE byte, const BYTE* p, const BYTE* end)
{
    m_bStatus = byte;
    m_bChannel = byte & 0x0F;
    // Only the status byte is taken; reading resumes one byte on, bounded by end.
    m_pNextData = Advance(p, 1, end);
}

CMidiUnknown::CMidiUnknown()
{
    m_bStatus = 0;
}

CMidiUnknown::~CMidiUnknown()
{
    FreeData();
}

void CMidiUnknown::FreeData() {}

void CMidiUnknown::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "Channel: %2d - %s: %x\n", m_bChannel, GetName(), m_bStatus);
}

void CMidiUnknown::Write(FILE* stream)
{
    if (!stream)
        return;
    char text[64];
    // length is the text's character count, well under the 64-byte buffer.
    int length = snprintf(text, sizeof(text), "Warning !!! Unknown Event 0x%x", m_bStatus);
    // Written as a meta event of type 01, text, followed by the text's length and the warning
    // itself.
    BYTE head[2] = {0xFF, 0x01};
    fwrite(head, 1, sizeof(head), stream);
    int count = WriteVarLen(length);
    fwrite(WriteVarLenBytes(length), 1, count, stream);
    fwrite(text, 1, length, stream);
}

const char* CMidiUnknown::GetName() const
{
    return GetKindName(MIDI_KIND_UNKNOWN);
}
