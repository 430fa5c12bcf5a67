// MIDI events: one class per event kind, each knowing its own file bytes.
//
// Constructors from the file image take the position of the event's data and
// the end of the image; they read nothing at or past end (missing bytes count
// as 0, lengths are cut at end) and GetNextData() never lies past end.
#pragma once

#include <cstdio>

#include "MidiMemory.h"
#include "Tembrel.h"

class CMidiEvent : public CTembrel {
public:
    MIDI_MEMORY_OPERATORS
    CMidiEvent()
        : m_dwShortMessage(0), m_bStatus(0), m_bMetaType(0xFF), m_bChannel(0xFF), m_pNextData(nullptr),
          m_nKind(MIDI_KIND_UNKNOWN)
    {
    }
    ~CMidiEvent() override {}
    CMidiEvent(const CMidiEvent&) = delete;
    CMidiEvent& operator=(const CMidiEvent&) = delete;

    virtual MIDIHDR* GetLongMessage();
    virtual DWORD* GetShortMessage();
    virtual void SetChannel(BYTE channel);
    virtual int GetKind() const;
    virtual const char* GetDescription();
    virtual BYTE GetChannel() const;
    virtual BYTE GetData1() const;
    virtual BYTE GetData2() const;
    virtual BYTE GetData3() const;
    virtual BYTE GetData4() const;
    virtual BYTE GetData5() const;
    virtual BYTE GetData6() const;
    virtual void FreeData() = 0;
    virtual void Print(FILE* stream) = 0;
    virtual void Write(FILE* stream) = 0;
    virtual const char* GetName() const = 0;
    virtual const char* GetTextIfType(WORD mask) const;

    // Status OR channel: the running status after a channel event.
    int GetStatus() const { return m_bStatus | m_bChannel; }
    BYTE GetMetaType() const { return m_bMetaType; }
    BYTE GetStatusByte() const { return m_bStatus; }
    const BYTE* GetNextData() const { return m_pNextData; }
    // Bit of the meta type in a GetTextIfType mask.
    WORD GetTextMask() const;

protected:
    // Bytes from p up to end (0 when p is null or not before end).
    static size_t Available(const BYTE* p, const BYTE* end) { return p && p < end ? (size_t)(end - p) : 0; }
    // p + n, but never past end.
    static const BYTE* Advance(const BYTE* p, size_t n, const BYTE* end)
    {
        const size_t available = Available(p, end);
        return p + (n < available ? n : available);
    }
    // Copies n bytes from p, zero where p reaches end; returns min(p + n, end).
    static const BYTE* CopyBytes(BYTE* dest, const BYTE* p, size_t n, const BYTE* end)
    {
        size_t taken = Available(p, end);
        if (taken > n)
            taken = n;
        for (size_t i = 0; i < n; i++)
            dest[i] = i < taken ? p[i] : 0;
        return p + taken;
    }
    void SetMeta(BYTE metaType, int kind)
    {
        m_bMetaType = metaType;
        m_nKind = kind;
    }

    DWORD m_dwShortMessage;
    BYTE m_bStatus;
    BYTE m_bMetaType;
    BYTE m_bChannel;
    const BYTE* m_pNextData;
    int m_nKind;
};

// ---- channel events -------------------------------------------------------

// Status, channel and two data bytes; the shared part of the channel classes.
class CMidiChannelEvent : public CMidiEvent {
public:
    DWORD* GetShortMessage() override;
    void SetChannel(BYTE channel) override;
    BYTE GetData1() const override { return m_bData1; }
    BYTE GetData2() const override { return m_bData2; }
    void FreeData() override {}
    void Write(FILE* stream) override;

protected:
    // From the image: nData data bytes at p.
    CMidiChannelEvent(int kind, int nData, BYTE status, const BYTE* p, const BYTE* end) : m_nData(nData)
    {
        BYTE data[2];
        m_pNextData = CopyBytes(data, p, nData, end);
        m_bData1 = data[0];
        m_bData2 = nData > 1 ? data[1] : 0;
        m_bStatus = status;
        m_bChannel = status & 0x0F;
        m_bMetaType = m_bData1;
        m_nKind = kind;
    }
    // By value.
    CMidiChannelEvent(int kind, int nData, BYTE statusBase, BYTE channel, BYTE data1, BYTE data2);
    // Note Off and Note On: flat name and octave of the note, e.g. "C 5".
    const char* FormatNote(char* buffer, size_t size) const;
    void PrintNote(FILE* stream) const;

    int m_nData;
    BYTE m_bData1;
    BYTE m_bData2;
};

class CMidiNoteOff : public CMidiChannelEvent {
public:
    CMidiNoteOff(BYTE status, const BYTE* p, const BYTE* end)
        : CMidiChannelEvent(MIDI_KIND_NOTE_OFF, 2, status, p, end)
    {
    }
    CMidiNoteOff(BYTE channel, BYTE note, BYTE velocity);
    ~CMidiNoteOff() override;
    const char* GetDescription() override;
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

// Kind 18 (Note Off) when the velocity is 0, but still named "Note On".
class CMidiNoteOn : public CMidiChannelEvent {
public:
    CMidiNoteOn(BYTE status, const BYTE* p, const BYTE* end)
        : CMidiChannelEvent(MIDI_KIND_NOTE_ON, 2, status, p, end)
    {
        if (m_bData2 == 0)
            m_nKind = MIDI_KIND_NOTE_OFF;
    }
    CMidiNoteOn(BYTE channel, BYTE note, BYTE velocity);
    ~CMidiNoteOn() override;
    const char* GetDescription() override;
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

class CMidiKeyPressure : public CMidiChannelEvent {
public:
    CMidiKeyPressure(BYTE status, const BYTE* p, const BYTE* end)
        : CMidiChannelEvent(MIDI_KIND_KEY_PRESSURE, 2, status, p, end)
    {
    }
    CMidiKeyPressure(BYTE channel, BYTE note, BYTE pressure);
    ~CMidiKeyPressure() override;
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

class CMidiParameter : public CMidiChannelEvent {
public:
    CMidiParameter(BYTE status, const BYTE* p, const BYTE* end)
        : CMidiChannelEvent(MIDI_KIND_PARAMETER, 2, status, p, end)
    {
    }
    CMidiParameter(BYTE channel, BYTE controller, BYTE value);
    ~CMidiParameter() override;
    const char* GetDescription() override;
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

class CMidiProgram : public CMidiChannelEvent {
public:
    CMidiProgram(BYTE status, const BYTE* p, const BYTE* end)
        : CMidiChannelEvent(MIDI_KIND_PROGRAM, 1, status, p, end)
    {
    }
    CMidiProgram(BYTE channel, BYTE program);
    ~CMidiProgram() override;
    const char* GetDescription() override;
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

class CMidiChannelPressure : public CMidiChannelEvent {
public:
    CMidiChannelPressure(BYTE status, const BYTE* p, const BYTE* end)
        : CMidiChannelEvent(MIDI_KIND_CHANNEL_PRESSURE, 1, status, p, end)
    {
    }
    CMidiChannelPressure(BYTE channel, BYTE value);
    ~CMidiChannelPressure() override;
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

class CMidiWheel : public CMidiChannelEvent {
public:
    CMidiWheel(BYTE status, const BYTE* p, const BYTE* end)
        : CMidiChannelEvent(MIDI_KIND_WHEEL, 2, status, p, end)
    {
    }
    CMidiWheel(BYTE channel, BYTE lsb, BYTE msb);
    ~CMidiWheel() override;
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

// ---- fixed-length meta events ---------------------------------------------

// Status 0xFF, meta type, standard length and that many data bytes. From the
// image p is the meta-type byte; the file's length byte is skipped unread and
// the standard length of the type is taken.
class CMidiFixedMetaEvent : public CMidiEvent {
public:
    void FreeData() override {}
    void Write(FILE* stream) override;

protected:
    CMidiFixedMetaEvent(BYTE metaType, int kind, BYTE length, BYTE status, const BYTE* p, const BYTE* end);
    // By value: the data bytes beyond the length stay 0.
    CMidiFixedMetaEvent(BYTE metaType, int kind, BYTE length, BYTE d1 = 0, BYTE d2 = 0, BYTE d3 = 0, BYTE d4 = 0,
                        BYTE d5 = 0);

    BYTE m_bLength;
    BYTE m_Data[5];
};

class CMidiStartOfTrack : public CMidiFixedMetaEvent {
public:
    CMidiStartOfTrack(BYTE status, const BYTE* p, const BYTE* end);
    explicit CMidiStartOfTrack(BYTE port);
    ~CMidiStartOfTrack() override;
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

class CMidiStartOfTrack20 : public CMidiStartOfTrack {
public:
    CMidiStartOfTrack20(BYTE status, const BYTE* p, const BYTE* end);
    explicit CMidiStartOfTrack20(BYTE port);
    ~CMidiStartOfTrack20() override;
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

class CMidiEndOfTrack : public CMidiFixedMetaEvent {
public:
    CMidiEndOfTrack(BYTE status, const BYTE* p, const BYTE* end);
    CMidiEndOfTrack();
    ~CMidiEndOfTrack() override;
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

class CMidiSetTempo : public CMidiFixedMetaEvent {
public:
    CMidiSetTempo(BYTE status, const BYTE* p, const BYTE* end);
    CMidiSetTempo(BYTE tempo1, BYTE tempo2, BYTE tempo3);
    ~CMidiSetTempo() override;
    BYTE GetData1() const override { return m_Data[0]; }
    BYTE GetData2() const override { return m_Data[1]; }
    BYTE GetData3() const override { return m_Data[2]; }
    void Print(FILE* stream) override;
    const char* GetName() const override;
    // Microseconds per quarter note, most significant byte first.
    const BYTE* GetTempoBytes() const { return m_Data; }
};

class CMidiSetSMPTE : public CMidiFixedMetaEvent {
public:
    CMidiSetSMPTE(BYTE status, const BYTE* p, const BYTE* end);
    CMidiSetSMPTE(BYTE hours, BYTE minutes, BYTE seconds, BYTE frames, BYTE hundredths);
    ~CMidiSetSMPTE() override;
    BYTE GetData1() const override { return m_Data[0]; }
    BYTE GetData2() const override { return m_Data[1]; }
    BYTE GetData3() const override { return m_Data[2]; }
    BYTE GetData4() const override { return m_Data[3]; }
    BYTE GetData5() const override { return m_Data[4]; }
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

// Raw bytes nn, dd (power of two), cc, bb; a numerator of 0 or a huge power
// is kept as read and written back unchanged.
class CMidiTimeSignature : public CMidiFixedMetaEvent {
public:
    CMidiTimeSignature(BYTE status, const BYTE* p, const BYTE* end);
    CMidiTimeSignature(BYTE nn, BYTE dd, BYTE cc, BYTE bb);
    ~CMidiTimeSignature() override;
    BYTE GetData1() const override { return m_Data[0]; }
    BYTE GetData2() const override { return m_Data[1]; }
    BYTE GetData3() const override { return m_Data[2]; }
    BYTE GetData4() const override { return m_Data[3]; }
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

class CMidiKeySignature : public CMidiFixedMetaEvent {
public:
    CMidiKeySignature(BYTE status, const BYTE* p, const BYTE* end);
    CMidiKeySignature(BYTE sf, BYTE mi);
    ~CMidiKeySignature() override;
    BYTE GetData1() const override { return m_Data[0]; }
    BYTE GetData2() const override { return m_Data[1]; }
    void Print(FILE* stream) override;
    const char* GetName() const override;
};

// ---- text meta events -----------------------------------------------------
// p is the meta-type byte, followed by the length as a variable-length
// quantity and the text.

class CMidiText : public CMidiEvent {
public:
    CMidiText(BYTE status, const BYTE* p, const BYTE* end);
    explicit CMidiText(const char* text);
    ~CMidiText() override;
    void FreeData() override;
    void Print(FILE* stream) override;
    void Write(FILE* stream) override;
    const char* GetName() const override;
    const char* GetTextIfType(WORD mask) const override;

protected:
    // Copies length bytes and blanks the control characters.
    void SetText(const BYTE* text, size_t length);

    int m_nLength;
    char* m_pText;
};

#define MIDI_DECLARE_TEXT_EVENT(Class)                      \
    class Class : public CMidiText {                        \
    public:                                                 \
        Class(BYTE status, const BYTE* p, const BYTE* end); \
        explicit Class(const char* text);                   \
        ~Class() override;                                  \
        void Print(FILE* stream) override;                  \
        const char* GetName() const override;               \
    }

MIDI_DECLARE_TEXT_EVENT(CMidiSequence);
MIDI_DECLARE_TEXT_EVENT(CMidiCopyRight);
MIDI_DECLARE_TEXT_EVENT(CMidiTrackName);
MIDI_DECLARE_TEXT_EVENT(CMidiInstrumentName);
MIDI_DECLARE_TEXT_EVENT(CMidiLyrics);
MIDI_DECLARE_TEXT_EVENT(CMidiMarkers);
MIDI_DECLARE_TEXT_EVENT(CMidiCuePoint);
MIDI_DECLARE_TEXT_EVENT(CMidiSequencer);

#undef MIDI_DECLARE_TEXT_EVENT

// ---- system exclusive and unknown bytes -----------------------------------

// p is the byte after the status: the length as a variable-length quantity,
// then the bytes. Status 0xF0 begins a message (its bytes normally end with
// 0xF7) and goes out in front of them; status 0xF7 is the escape form (also
// the continuation packets of a split message), whose bytes go out as they
// stand. Both are written back with their own status.
class CMidiSystemExclusive : public CMidiEvent {
public:
    CMidiSystemExclusive(BYTE status, const BYTE* p, const BYTE* end);
    // A negative length counts as 0.
    CMidiSystemExclusive(const BYTE* bytes, int length);
    ~CMidiSystemExclusive() override;
    MIDIHDR* GetLongMessage() override;
    const char* GetDescription() override;
    void FreeData() override;
    void Print(FILE* stream) override;
    void Write(FILE* stream) override;
    const char* GetName() const override;

protected:
    void SetBytes(const BYTE* bytes, size_t length);

    MIDIHDR m_Header;
    int m_nLength;
    BYTE* m_pBytes;
    BYTE* m_pOutput;
};

// One byte that is no event; written back as a Text event naming it.
class CMidiUnknown : public CMidiEvent {
public:
    CMidiUnknown(BYTE byte, const BYTE* p, const BYTE* end);
    CMidiUnknown();
    ~CMidiUnknown() override;
    void FreeData() override;
    void Print(FILE* stream) override;
    void Write(FILE* stream) override;
    const char* GetName() const override;
};
