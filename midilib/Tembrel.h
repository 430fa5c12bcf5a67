// Base of the file-format classes: the variable-length quantity work area,
// byte swaps, event kinds and the MIDI name tables.
#pragma once

#include "MidiError.h"

// Event kind codes.
enum {
    MIDI_KIND_UNKNOWN = 0,
    MIDI_KIND_SEQUENCE = 1,
    MIDI_KIND_TEXT = 2,
    MIDI_KIND_COPYRIGHT = 3,
    MIDI_KIND_TRACK_NAME = 4,
    MIDI_KIND_INSTRUMENT_NAME = 5,
    MIDI_KIND_LYRICS = 6,
    MIDI_KIND_MARKERS = 7,
    MIDI_KIND_CUE_POINT = 8,
    MIDI_KIND_SEQUENCER = 9,
    MIDI_KIND_SYSTEM_EXCLUSIVE = 10,
    MIDI_KIND_START_OF_TRACK = 11,
    MIDI_KIND_START_OF_TRACK20 = 12,
    MIDI_KIND_END_OF_TRACK = 13,
    MIDI_KIND_SET_TEMPO = 14,
    MIDI_KIND_SET_SMPTE = 15,
    MIDI_KIND_TIME_SIGNATURE = 16,
    MIDI_KIND_KEY_SIGNATURE = 17,
    MIDI_KIND_NOTE_OFF = 18,
    MIDI_KIND_NOTE_ON = 19,
    MIDI_KIND_KEY_PRESSURE = 20,
    MIDI_KIND_PARAMETER = 21,
    MIDI_KIND_PROGRAM = 22,
    MIDI_KIND_CHANNEL_PRESSURE = 23,
    MIDI_KIND_WHEEL = 24,
    MIDI_KIND_UNKNOWN_TEXT = 25
};

// Entry 0 is the default answer; the entries from 1 on end at a null name.
struct MidiNameEntry {
    int key;
    const char* name;
};

struct MidiNoteName {
    const char* flat;
    const char* solfege;
};

extern const MidiNameEntry KindNames[];
extern const MidiNameEntry ControllerNames[];
extern const MidiNameEntry InstrumentNames[];
extern const MidiNoteName NoteNames[12];

class CTembrel : public CMidiError {
public:
    CTembrel()
        : m_nVarLenCount(0), m_VarLenBytes(), m_dwVarLenValue(0), m_dwVarLenPacked(0), m_pNodeStart(nullptr),
          m_pNodeResume(nullptr)
    {
    }
    ~CTembrel() override {}

    // Reads one quantity at p, never at or past end; the bytes taken are
    // GetVarLenCount() (0 when p is at the end).
    DWORD ReadVarLen(const BYTE* p, const BYTE* end)
    {
        DWORD value = 0;
        int count = 0;
        while (p < end) {
            const BYTE b = *p++;
            ++count;
            value = (value << 7) | (b & 0x7F);
            if (b < 0x80)
                break;
        }
        m_nVarLenCount = count;
        m_dwVarLenValue = value;
        return value;
    }
    // Packed form: lowest byte first in the file, bit 7 marks a following byte.
    DWORD EncodeVarLen(DWORD value);
    // Encodes value (1 to 5 bytes); returns the count, the bytes stay in the work area.
    int WriteVarLen(DWORD value);
    const BYTE* WriteVarLenBytes(DWORD value);
    int GetVarLenCount() const { return m_nVarLenCount; }
    DWORD GetVarLenValue() const { return m_dwVarLenValue; }
    DWORD GetVarLenPacked() const { return m_dwVarLenPacked; }

    // Reverse the bytes in place and return the word now stored there.
    static DWORD SwapLong(BYTE* p);
    static WORD SwapShort(BYTE* p);

    static int KindFromStatus(DWORD message);
    static const char* GetKindName(WORD kind);
    static const char* GetControllerName(int controller);
    static const char* GetInstrumentName(int program);
    // Name for 0-127, otherwise null.
    static const char* GetProgramName(int program);
    static const char* GetNoteName(unsigned note);
    static const char* GetNoteSolfege(unsigned note);
    static int GetOctave(unsigned note);

protected:
    int m_nVarLenCount;
    BYTE m_VarLenBytes[8];
    DWORD m_dwVarLenValue;
    DWORD m_dwVarLenPacked;
    // Kept for the event node: where its bytes start and where parsing resumes.
    const BYTE* m_pNodeStart;
    const BYTE* m_pNodeResume;
};
