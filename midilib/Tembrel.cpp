/*
 * Implements the shared helpers of the file-format base: it encodes variable-length quantities
 * into the work area, reverses big-endian words in place, maps channel status bytes to event kinds
 * and looks keys up in the name tables. EncodeVarLen and WriteVarLen overwrite the same work-area
 * fields, so the GetVarLen accessors report whichever call ran last.
 */
#include "Tembrel.h"

#include <cstring>

// Builds the word one 7-bit group at a time, shifting earlier groups up a byte. For 128: packed
// starts at 0x00, then value becomes 1 and packed becomes 0x81, so the file bytes are 0x81 then
// 0x00.
DWORD CTembrel::EncodeVarLen(DWORD value)
{
    m_dwVarLenValue = value;
    DWORD packed = value & 0x7F;
    while ((value >>= 7) != 0)
        packed = (packed << 8) | 0x80 | (value & 0x7F);
    m_dwVarLenPacked = packed;
    return packed;
}

// The bytes are written most significant group first, with bit 7 set on every byte but the last.
// For 200: count is 2, giving 0x81 then 0x48. The memset leaves the unused bytes of the area at
// zero.
int CTembrel::WriteVarLen(DWORD value)
{
    EncodeVarLen(value);
    // From the value itself: a value of 0x10000000 or more needs a fifth
    // byte that the packed word cannot hold.
    int count = 1;
    for (DWORD v = value >> 7; v != 0; v >>= 7)
        ++count;
    memset(m_VarLenBytes, 0, sizeof(m_VarLenBytes));
    for (int i = 0; i < count; ++i) {
        BYTE group = (BYTE)((value >> (7 * (count - 1 - i))) & 0x7F);
        m_VarLenBytes[i] = i < count - 1 ? (BYTE)(group | 0x80) : group;
    }
    m_nVarLenCount = count;
    return count;
}

const BYTE* CTembrel::WriteVarLenBytes(DWORD value)
{
    WriteVarLen(value);
    return m_VarLenBytes;
}

DWORD CTembrel::SwapLong(BYTE* p)
{
    // The caller's buffer is changed, so a second call on the same bytes restores them; memcpy
    // reads the word whatever the pointer's alignment.
    BYTE b = p[0];
    p[0] = p[3];
    p[3] = b;
    b = p[1];
    p[1] = p[2];
    p[2] = b;
    DWORD value;
    memcpy(&value, p, sizeof(value));
    return value;
}

WORD CTembrel::SwapShort(BYTE* p)
{
    BYTE b = p[0];
    p[0] = p[1];
    p[1] = b;
    WORD value;
    memcpy(&value, p, sizeof(value));
    return value;
}

int CTembrel::KindFromStatus(DWORD message)
{
    // Only the high nibble counts, so the channel is ignored: 0x93 gives MIDI_KIND_NOTE_ON, while
    // 0xF0 and any data byte below 0x80 give MIDI_KIND_UNKNOWN.
    switch (message & 0xF0) {
    case 0x80: return MIDI_KIND_NOTE_OFF;
    case 0x90: return MIDI_KIND_NOTE_ON;
    case 0xA0: return MIDI_KIND_KEY_PRESSURE;
    case 0xB0: return MIDI_KIND_PARAMETER;
    case 0xC0: return MIDI_KIND_PROGRAM;
    case 0xD0: return MIDI_KIND_CHANNEL_PRESSURE;
    case 0xE0: return MIDI_KIND_WHEEL;
    default: return MIDI_KIND_UNKNOWN;
    }
}

namespace {

// Linear search from entry 1 up to the null name; the first matching key wins, and no match gives
// entry 0's name.
const char* FindName(const MidiNameEntry* table, int key)
{
    for (const MidiNameEntry* e = table + 1; e->name; ++e)
        if (e->key == key)
            return e->name;
    return table[0].name;
}

} // namespace

const char* CTembrel::GetKindName(WORD kind)
{
    return FindName(KindNames, kind);
}

const char* CTembrel::GetControllerName(int controller)
{
    return FindName(ControllerNames, controller);
}

const char* CTembrel::GetInstrumentName(int program)
{
    return FindName(InstrumentNames, program);
}

const char* CTembrel::GetProgramName(int program)
{
    // Comparing as unsigned sends a negative program past every key, so it ends at the null name
    // and returns null. Passing a larger key before a match gives "None".
    unsigned wanted = (unsigned)program;
    for (const MidiNameEntry* e = InstrumentNames + 1; e->name; ++e) {
        if ((unsigned)e->key == wanted)
            return e->name;
        if ((unsigned)e->key > wanted)
            return "None";
    }
    return nullptr;
}

const char* CTembrel::GetNoteName(unsigned note)
{
    // The pitch class is note % 12: for 61 that is entry 1, and GetOctave gives 61 / 12 = 5.
    return NoteNames[note % 12].flat;
}

const char* CTembrel::GetNoteSolfege(unsigned note)
{
    return NoteNames[note % 12].solfege;
}

int CTembrel::GetOctave(unsigned note)
{
    return (int)(note / 12);
}
