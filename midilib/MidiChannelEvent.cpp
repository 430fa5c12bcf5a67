// The seven channel events: status 0x8n to 0xEn and one or two data bytes.
#include "MidiEvent.h"

// ---- CMidiChannelEvent ----------------------------------------------------

CMidiChannelEvent::CMidiChannelEvent(int kind, int nData, BYTE statusBase, BYTE channel, BYTE data1, BYTE data2)
    : m_nData(nData), m_bData1(data1), m_bData2(nData > 1 ? data2 : 0)
{
    // Masked: the channel indexes 16-entry tables downstream.
    m_bChannel = channel & 0x0F;
    // The kind's nibble from statusBase plus the channel: 0x90 with channel 3 gives 0x93.
    m_bStatus = statusBase | m_bChannel;
    m_bMetaType = data1;
    m_nKind = kind;
}

DWORD* CMidiChannelEvent::GetShortMessage()
{
    // Packed low byte first: status 0x93, note 60 (0x3C) and velocity 100 (0x64) give 0x00643C93.
    // It is rebuilt on each call, so a SetChannel in between is seen. The pointer is to a member
    // and is valid while the event lives.
    m_dwShortMessage = m_bStatus | ((DWORD)m_bData1 << 8) | ((DWORD)m_bData2 << 16);
    return &m_dwShortMessage;
}

void CMidiChannelEvent::SetChannel(BYTE channel)
{
    // Only the low nibble changes: status 0x93 given channel 17 masks it to 1 and becomes 0x91.
    m_bChannel = channel & 0x0F;
    m_bStatus = (m_bStatus & 0xF0) | m_bChannel;
}

void CMidiChannelEvent::Write(FILE* stream)
{
    if (!stream)
        return;
    BYTE bytes[3] = {m_bStatus, m_bData1, m_bData2};
    // The status byte plus m_nData data bytes: three bytes for two-data kinds, two for program and
    // channel pressure. The status is written every time.
    fwrite(bytes, 1, 1 + m_nData, stream);
}

const char* CMidiChannelEvent::FormatNote(char* buffer, size_t size) const
{
    snprintf(buffer, size, "%s%d", GetNoteName(m_bData1), GetOctave(m_bData1));
    return buffer;
}

void CMidiChannelEvent::PrintNote(FILE* stream) const
{
    if (stream)
        fprintf(stream, "Channel: %2d - %s: '%s%d' ('%s'), (%d), Velocity %d\n", m_bChannel, GetName(),
                GetNoteName(m_bData1), GetOctave(m_bData1), GetNoteSolfege(m_bData1), m_bData1, m_bData2);
}

// ---- notes ----------------------------------------------------------------

CMidiNoteOff::CMidiNoteOff(BYTE channel, BYTE note, BYTE velocity)
    : CMidiChannelEvent(MIDI_KIND_NOTE_OFF, 2, 0x80, channel, note, velocity)
{
}

CMidiNoteOff::~CMidiNoteOff() {}

const char* CMidiNoteOff::GetDescription()
{
    // One static buffer shared by all note-offs: each call overwrites the text the previous one
    // returned.
    static char description[64];
    return FormatNote(description, sizeof(description));
}

void CMidiNoteOff::Print(FILE* stream)
{
    PrintNote(stream);
}

const char* CMidiNoteOff::GetName() const
{
    return GetKindName(MIDI_KIND_NOTE_OFF);
}

// A velocity of 0 records the kind as note off, while the status stays 0x9n, so GetShortMessage
// and Write still carry a 0x9n message.
CMidiNoteOn::CMidiNoteOn(BYTE channel, BYTE note, BYTE velocity)
    : CMidiChannelEvent(velocity ? MIDI_KIND_NOTE_ON : MIDI_KIND_NOTE_OFF, 2, 0x90, channel, note, velocity)
{
}

CMidiNoteOn::~CMidiNoteOn() {}

const char* CMidiNoteOn::GetDescription()
{
    // Shared static buffer, as for note-offs: the next call overwrites the returned text.
    static char description[64];
    return FormatNote(description, sizeof(description));
}

void CMidiNoteOn::Print(FILE* stream)
{
    PrintNote(stream);
}

const char* CMidiNoteOn::GetName() const
{
    return GetKindName(MIDI_KIND_NOTE_ON);
}

// ---- the others -----------------------------------------------------------

CMidiKeyPressure::CMidiKeyPressure(BYTE channel, BYTE note, BYTE pressure)
    : CMidiChannelEvent(MIDI_KIND_KEY_PRESSURE, 2, 0xA0, channel, note, pressure)
{
}

CMidiKeyPressure::~CMidiKeyPressure() {}

void CMidiKeyPressure::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "Channel: %2d - %s, Pitch %d, Pressure %d\n", m_bChannel, GetName(), m_bData1, m_bData2);
}

const char* CMidiKeyPressure::GetName() const
{
    return GetKindName(MIDI_KIND_KEY_PRESSURE);
}

CMidiParameter::CMidiParameter(BYTE channel, BYTE controller, BYTE value)
    : CMidiChannelEvent(MIDI_KIND_PARAMETER, 2, 0xB0, channel, controller, value)
{
}

CMidiParameter::~CMidiParameter() {}

const char* CMidiParameter::GetDescription()
{
    // The name of the controller number in data1, not of its value.
    return GetControllerName(m_bData1);
}

void CMidiParameter::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "Channel: %2d - '%s', (%d), Setting %d\n", m_bChannel, GetControllerName(m_bData1),
                m_bData1, m_bData2);
}

const char* CMidiParameter::GetName() const
{
    return GetKindName(MIDI_KIND_PARAMETER);
}

// One data byte, the program; the base constructor forces data2 to 0 because nData is 1.
CMidiProgram::CMidiProgram(BYTE channel, BYTE program)
    : CMidiChannelEvent(MIDI_KIND_PROGRAM, 1, 0xC0, channel, program, 0)
{
}

CMidiProgram::~CMidiProgram() {}

const char* CMidiProgram::GetDescription()
{
    // The instrument name of the program number in data1.
    return GetInstrumentName(m_bData1);
}

void CMidiProgram::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "Channel: %2d - %s '%s', (%d)\n", m_bChannel, GetName(), GetInstrumentName(m_bData1),
                m_bData1);
}

const char* CMidiProgram::GetName() const
{
    return GetKindName(MIDI_KIND_PROGRAM);
}

// One data byte, the pressure value; data2 becomes 0.
CMidiChannelPressure::CMidiChannelPressure(BYTE channel, BYTE value)
    : CMidiChannelEvent(MIDI_KIND_CHANNEL_PRESSURE, 1, 0xD0, channel, value, 0)
{
}

CMidiChannelPressure::~CMidiChannelPressure() {}

void CMidiChannelPressure::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "Channel: %2d - %s: %d\n", m_bChannel, GetName(), m_bData1);
}

const char* CMidiChannelPressure::GetName() const
{
    return GetKindName(MIDI_KIND_CHANNEL_PRESSURE);
}

// Pitch wheel: data1 is the low 7 bits and data2 the high 7, in wire order; Print shows both raw.
CMidiWheel::CMidiWheel(BYTE channel, BYTE lsb, BYTE msb)
    : CMidiChannelEvent(MIDI_KIND_WHEEL, 2, 0xE0, channel, lsb, msb)
{
}

CMidiWheel::~CMidiWheel() {}

void CMidiWheel::Print(FILE* stream)
{
    if (stream)
        fprintf(stream, "Channel: %2d - %s: %d, %d\n", m_bChannel, GetName(), m_bData1, m_bData2);
}

const char* CMidiWheel::GetName() const
{
    return GetKindName(MIDI_KIND_WHEEL);
}
