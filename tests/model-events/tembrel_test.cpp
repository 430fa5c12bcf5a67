/*
 * Checks CTembrel's variable-length quantities, encoded to bytes or to a packed DWORD and decoded
 * from a bounded buffer, then its byte swaps and its tables of kind, controller, instrument and
 * note names. One table of boundary values drives both encoding and decoding, and each decode is
 * followed by extra bytes that would change the result if they were read. The name lookups are
 * probed at their edges: missing keys, negative arguments and arguments wider than a key.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tembrel.h"

namespace {

// One case: a value and the exact bytes it encodes to, most significant 7-bit group first, with
// the high bit set on every byte except the last.
struct VarLenCase {
    DWORD value;
    std::vector<BYTE> bytes;
};

// Cases sit on each side of a step in byte count: 0x7F fits one byte, 0x80 needs two. 0x80 is the
// groups 1 and 0, written 0x81 0x00; 0xFFFFFFFF needs five bytes, the first carrying only its top
// four bits, 0x8F.
const VarLenCase kVarLenCases[] = {
    {0x00000000, {0x00}},
    {0x0000007F, {0x7F}},
    {0x00000080, {0x81, 0x00}},
    {0x00003FFF, {0xFF, 0x7F}},
    {0x00004000, {0x81, 0x80, 0x00}},
    {0x001FFFFF, {0xFF, 0xFF, 0x7F}},
    {0x00200000, {0x81, 0x80, 0x80, 0x00}},
    {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    {0x10000000, {0x81, 0x80, 0x80, 0x80, 0x00}},
    {0xFFFFFFFF, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
};

} // namespace

TEST(TembrelTest, NewWorkAreaIsZero)
{
    CTembrel t;
    EXPECT_EQ(0, t.GetVarLenCount());
    EXPECT_EQ(0u, t.GetVarLenValue());
    EXPECT_EQ(0u, t.GetVarLenPacked());
    EXPECT_TRUE(t.IsOk());
}

// WriteVarLen's count and WriteVarLenBytes' buffer must agree, the buffer is read as 8 bytes with
// zeros after the encoding, and both leave the value in GetVarLenValue.
TEST(TembrelTest, VarLenWriteAndReadRoundTrip)
{
    CTembrel t;
    for (const VarLenCase& c : kVarLenCases) {
        SCOPED_TRACE(testing::Message() << std::hex << "value 0x" << c.value);
        int count = t.WriteVarLen(c.value);
        ASSERT_EQ((int)c.bytes.size(), count);
        const BYTE* bytes = t.WriteVarLenBytes(c.value);
        EXPECT_EQ((int)c.bytes.size(), t.GetVarLenCount());
        EXPECT_EQ(c.bytes, std::vector<BYTE>(bytes, bytes + count));
        for (int i = count; i < 8; ++i)
            EXPECT_EQ(0, bytes[i]) << "byte " << i;
        EXPECT_EQ(c.value, t.GetVarLenValue());

        // Read back from a buffer with more bytes after the quantity.
        std::vector<BYTE> image = c.bytes;
        // 0x85 has its continuation bit set, so a decoder that went past the last byte of the
        // quantity would fold these bytes into the value and the count.
        image.push_back(0x85);
        image.push_back(0x01);
        EXPECT_EQ(c.value, t.ReadVarLen(image.data(), image.data() + image.size()));
        EXPECT_EQ(count, t.GetVarLenCount());
        EXPECT_EQ(c.value, t.GetVarLenValue());
    }
}

// The five bytes of 0xFFFFFFFF must not survive a later two-byte encoding: the whole 8-byte area
// must read 81 00 and then zeros.
TEST(TembrelTest, WritingShorterValueClearsLongerOne)
{
    CTembrel t;
    t.WriteVarLen(0xFFFFFFFF);
    const BYTE* bytes = t.WriteVarLenBytes(0x80);
    const BYTE expected[8] = {0x81, 0x00};
    EXPECT_EQ(0, memcmp(expected, bytes, 8));
    EXPECT_EQ(2, t.GetVarLenCount());
}

// The packed form holds the encoded bytes with the first one in the lowest byte: 0x4000 encodes as
// 81 80 00 and packs to 0x008081. Values stop at 0x0FFFFFFF, whose four bytes fill the DWORD.
TEST(TembrelTest, EncodePacksFirstFileByteLowest)
{
    const struct {
        DWORD value, packed;
    } cases[] = {{0, 0}, {0x7F, 0x7F}, {0x80, 0x0081}, {0x3FFF, 0x7FFF}, {0x4000, 0x008081}, {0x0FFFFFFF, 0x7FFFFFFF}};
    CTembrel t;
    for (const auto& c : cases) {
        EXPECT_EQ(c.packed, t.EncodeVarLen(c.value)) << std::hex << c.value;
        EXPECT_EQ(c.packed, t.GetVarLenPacked());
        EXPECT_EQ(c.value, t.GetVarLenValue());
    }
}

// The range runs from begin up to end, exclusive. With end at image + 2, 81 80 gives (1 << 7) | 0
// = 0x80 even though 0x80 asks for more; 81 alone gives 1. An empty range, or begin past end,
// gives 0 with count 0.
TEST(TembrelTest, ReadVarLenStopsAtTheEnd)
{
    CTembrel t;
    // Bytes after the end are poison: a read of them would change the result.
    const BYTE image[] = {0x81, 0x80, 0x00, 0x00, 0x00};
    EXPECT_EQ(0x80u, t.ReadVarLen(image, image + 2));
    EXPECT_EQ(2, t.GetVarLenCount());
    EXPECT_EQ(1u, t.ReadVarLen(image, image + 1));
    EXPECT_EQ(1, t.GetVarLenCount());
    EXPECT_EQ(0u, t.ReadVarLen(image, image));
    EXPECT_EQ(0, t.GetVarLenCount());
    EXPECT_EQ(0u, t.ReadVarLen(image + 3, image + 2));
    EXPECT_EQ(0, t.GetVarLenCount());

    // No limit on the byte count inside the buffer; high bits are lost.
    std::vector<BYTE> run(12, 0xFF);
    run.push_back(0x7F);
    EXPECT_EQ(0xFFFFFFFFu, t.ReadVarLen(run.data(), run.data() + run.size()));
    EXPECT_EQ(13, t.GetVarLenCount());
    EXPECT_EQ(0xFFFFFFFFu, t.ReadVarLen(run.data(), run.data() + 12));
    EXPECT_EQ(12, t.GetVarLenCount());
}

// SwapLong and SwapShort read the bytes big-endian, return that value and leave the buffer
// reversed, so a second call on the same buffer reads it the other way round, here 0x06000000.
TEST(TembrelTest, ByteSwapsInPlace)
{
    BYTE length[4] = {0x00, 0x00, 0x00, 0x06};
    EXPECT_EQ(6u, CTembrel::SwapLong(length));
    const BYTE swapped[4] = {0x06, 0x00, 0x00, 0x00};
    EXPECT_EQ(0, memcmp(swapped, length, 4));
    EXPECT_EQ(0x06000000u, CTembrel::SwapLong(length));

    BYTE division[2] = {0x01, 0xE0};
    EXPECT_EQ(0x01E0, CTembrel::SwapShort(division));
    EXPECT_EQ(0xE0, division[0]);
    EXPECT_EQ(0x01, division[1]);

    BYTE big[4] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(0x12345678u, CTembrel::SwapLong(big));
}

// Status high nibbles 0x8 to 0xE give kinds 18 to 24 whatever the channel; every other value,
// system statuses 0xF0 and 0xFF included, gives 0.
TEST(TembrelTest, KindFromStatusLooksAtHighNibbleOnly)
{
    const int expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 18, 19, 20, 21, 22, 23, 24, 0};
    for (DWORD high = 0; high < 16; ++high)
        for (DWORD channel : {0u, 5u, 15u})
            EXPECT_EQ(expected[high], CTembrel::KindFromStatus(high << 4 | channel)) << std::hex << (high << 4);
    // Bytes above the status are ignored, so this stays Note On even with velocity 0.
    EXPECT_EQ(19, CTembrel::KindFromStatus(0x003C93)); // Note On with velocity 0
    EXPECT_EQ(19, CTembrel::KindFromStatus(0x93));
    EXPECT_EQ(0, CTembrel::KindFromStatus(0x45));
    EXPECT_EQ(0, CTembrel::KindFromStatus(0xF0));
    EXPECT_EQ(0, CTembrel::KindFromStatus(0xFF));
}

// Names are indexed by kind from 0 to 25; anything beyond gives the name of kind 0.
TEST(TembrelTest, KindNames)
{
    const char* names[26] = {"Unknown Event", "Sequence", "Text", "Copyright", "Track Name", "Instrument Name",
                             "Lyrics", "Markers", "Cue Point", "Sequencer", "System Exclusive",
                             "Start Of Track", "Start Of Track 0x20", "End Of Track", "Set Tempo", "Set SMPTE",
                             "Time Signature", "Key Signature", "Note Off", "Note On", "Key pressure",
                             "Parameter", "Program Change", "Channel Pressure", "Wheel", "Unknown Text"};
    for (WORD kind = 0; kind < 26; ++kind)
        EXPECT_STREQ(names[kind], CTembrel::GetKindName(kind)) << kind;
    EXPECT_STREQ("Unknown Event", CTembrel::GetKindName(26));
    EXPECT_STREQ("Unknown Event", CTembrel::GetKindName(0xFFFF));
    // 0x10013 comes back as Note On, kind 0x13 = 19, so only the low 16 bits of the argument
    // count.
    int wide = 0x10013;
    EXPECT_STREQ("Note On", CTembrel::GetKindName(wide));
    EXPECT_EQ(MIDI_KIND_UNKNOWN_TEXT, 25);
}

// The table is read from its second entry up to a null name; keys must rise strictly, 72 entries
// in all.
TEST(TembrelTest, ControllerNames)
{
    int entries = 0;
    int previous = -1;
    for (const MidiNameEntry* e = ControllerNames + 1; e->name; ++e, ++entries) {
        EXPECT_GT(e->key, previous);
        previous = e->key;
    }
    EXPECT_EQ(72, entries);

    // Controllers without an entry, and the out-of-range 128 and -1, give the fallback name; names
    // are compared letter for letter, case included.
    const struct {
        int controller;
        const char* name;
    } cases[] = {
        {0, "Bank Select High"},
        {1, "Modulation Wheel"},
        {3, "Unknown Controller"},
        {7, "Channel Volume (formerly Main Volume)"},
        {9, "Unknown Controller"},
        {10, "Pan Pot"},
        {20, "Unknown Controller"},
        {31, "Unknown Controller"},
        {39, "Channel Volume Low (formerly Main Volume)"},
        {44, "Effect control 1 Low"},
        {64, "Damper pedal on/off (Sustain) (Hold)"},
        {66, "Sustenuto on/Off"},
        {67, "Soft Pedal On/off"},
        {84, "Portamento Control"},
        {85, "Unknown Controller"},
        {91, "Effect Depth - Reverb Send Level"},
        {101, "Registered Parameter Number MSB"},
        {102, "Unknown Controller"},
        {121, "Reset All Controllers"},
        {126, "Poly Mode On/Off (Mono + all notes off)"},
        {127, "Poly Mode On (incl mono=off +all notes off)"},
        {128, "Unknown Controller"},
        {-1, "Unknown Controller"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, CTembrel::GetControllerName(c.controller)) << c.controller;
}

// From its second entry the table holds keys 0 to 127 in order, none with an empty name; six names
// end in a blank, and lookups return them with it.
TEST(TembrelTest, InstrumentNamesKeepTheirTrailingBlanks)
{
    int key = 0;
    std::vector<int> trailing;
    for (const MidiNameEntry* e = InstrumentNames + 1; e->name; ++e, ++key) {
        EXPECT_EQ(key, e->key);
        size_t n = strlen(e->name);
        ASSERT_GT(n, 0u);
        if (e->name[n - 1] == ' ')
            trailing.push_back(key);
    }
    EXPECT_EQ(128, key);
    EXPECT_EQ((std::vector<int>{31, 41, 57, 60, 102, 118}), trailing);

    const struct {
        int program;
        const char* name;
    } cases[] = {
        {0, "Acoustic Grand Piano"}, {7, "Clavinet"},         {31, "Guitar Harmonics "}, {41, "Viola "},
        {57, "Trombone "},           {60, "French Horn "},    {102, "FX 7 (echoes) "},   {118, "Synth Drum "},
        {127, "Gunshot"},            {128, "Unknown Instrument"}, {-1, "Unknown Instrument"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, CTembrel::GetInstrumentName(c.program)) << c.program;
}

// For 0 to 127 GetProgramName returns the very pointer GetInstrumentName returns; outside that
// range it gives null instead of a fallback.
TEST(TembrelTest, ProgramNameIsNullAbove127)
{
    EXPECT_STREQ("Acoustic Grand Piano", CTembrel::GetProgramName(0));
    EXPECT_STREQ("Guitar Harmonics ", CTembrel::GetProgramName(31));
    EXPECT_STREQ("Gunshot", CTembrel::GetProgramName(127));
    EXPECT_EQ(nullptr, CTembrel::GetProgramName(128));
    EXPECT_EQ(nullptr, CTembrel::GetProgramName(255));
    EXPECT_EQ(nullptr, CTembrel::GetProgramName(-1));
    for (int p = 0; p < 128; ++p)
        EXPECT_EQ(CTembrel::GetInstrumentName(p), CTembrel::GetProgramName(p)) << p;
}

// Names repeat every 12 notes and the octave is note / 12 with no upper bound: 66 = 5 * 12 + 6
// gives "Gb " in octave 5. "Gb " is three characters where the other flat names are two; solfege
// names are padded to five.
TEST(TembrelTest, NoteNamesSolfegeAndOctave)
{
    const char* flat[12] = {"C ", "Db", "D ", "Eb", "E ", "F ", "Gb ", "G ", "Ab", "A ", "Bb", "B "};
    const char* solfege[12] = {"Do   ", "Do#  ", "Re   ", "Re#  ", "Mi   ", "Fa   ",
                               "Fa#  ", "Sol  ", "Sol# ", "La   ", "La#  ", "Si   "};
    for (unsigned note = 0; note < 256; ++note) {
        EXPECT_STREQ(flat[note % 12], CTembrel::GetNoteName(note)) << note;
        EXPECT_STREQ(solfege[note % 12], CTembrel::GetNoteSolfege(note)) << note;
        EXPECT_EQ((int)(note / 12), CTembrel::GetOctave(note));
    }
    EXPECT_STREQ("Gb ", CTembrel::GetNoteName(66));
    EXPECT_EQ(5, CTembrel::GetOctave(66));
    EXPECT_STREQ("La#  ", CTembrel::GetNoteSolfege(70));
    EXPECT_EQ(5, CTembrel::GetOctave(60));
    EXPECT_EQ(10, CTembrel::GetOctave(127));
    EXPECT_STREQ("Eb", CTembrel::GetNoteName(0xFFFFFFFFu)); // 4294967295 % 12 = 3
}
