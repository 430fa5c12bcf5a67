// Every event class from its file bytes and by value: fields, queries, print
// line and the bytes written back.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuardedImage.h"
#include "MidiEvent.h"
#include "stream_capture.h"

namespace {

using Bytes = std::vector<BYTE>;
// Builds from an image that holds exactly the event, status byte first.
using FromImage = std::function<CMidiEvent*(const BYTE* image, const BYTE* end)>;
using ByValue = std::function<CMidiEvent*()>;

// One row per event class: its file bytes and two ways to build it, then every value the queries,
// print and write are expected to give. The same rows serve the image tests and the by-value
// tests.
struct EventCase {
    const char* label;
    // The event's exact bytes in a file, status first. They are also what Write must give back.
    Bytes file;
    FromImage fromImage;
    ByValue byValue;
    int kind;
    const char* name;
    BYTE status;
    // The expected GetMetaType: the first data byte for channel events, and 0xFF for System
    // Exclusive.
    BYTE metaType;
    // 0xFF for meta and System Exclusive events, which have no channel.
    BYTE channel;
    bool hasShort;
    DWORD shortMessage;
    // The expected GetData1 to GetData5 in order. Listed values fill from the front, and the rest
    // are 0.
    std::array<BYTE, 5> data;
    // The expected GetDescription, or null where the class gives none.
    const char* description;
    const char* print;
};

// The position a constructor gets: after the status byte (channel events,
// System Exclusive; for meta events that is the meta-type byte).
template <typename T>
FromImage Image()
{
    // Passes the status by value and points the constructor at the byte after it.
    return [](const BYTE* image, const BYTE* end) -> CMidiEvent* { return new T(image[0], image + 1, end); };
}

// A named BYTE zero, so that these arguments have type BYTE rather than being a literal 0.
const BYTE Zero = 0;

std::vector<EventCase> Cases()
{
    // A note on with velocity 0 reports the note-off kind 18, yet keeps the name Note On and
    // status 0x90. A program above 127 is named Unknown Instrument.
    return {
        {"NoteOff", {0x82, 0x3C, 0x40}, Image<CMidiNoteOff>(), [] { return new CMidiNoteOff(2, 60, 64); }, 18,
         "Note Off", 0x82, 0x3C, 2, true, 0x403C82, {60, 64}, "C 5",
         "Channel:  2 - Note Off: 'C 5' ('Do   '), (60), Velocity 64\n"},
        {"NoteOn", {0x93, 0x3D, 0x40}, Image<CMidiNoteOn>(), [] { return new CMidiNoteOn(3, 61, 64); }, 19,
         "Note On", 0x93, 0x3D, 3, true, 0x403D93, {61, 64}, "Db5",
         "Channel:  3 - Note On: 'Db5' ('Do#  '), (61), Velocity 64\n"},
        {"NoteOnVelocity0", {0x90, 0x3C, 0x00}, Image<CMidiNoteOn>(), [] { return new CMidiNoteOn(Zero, 60, Zero); },
         18, "Note On", 0x90, 0x3C, 0, true, 0x3C90, {60, 0}, "C 5",
         "Channel:  0 - Note On: 'C 5' ('Do   '), (60), Velocity 0\n"},
        {"KeyPressure", {0xA1, 0x40, 0x7F}, Image<CMidiKeyPressure>(),
         [] { return new CMidiKeyPressure(1, 64, 127); }, 20, "Key pressure", 0xA1, 0x40, 1, true, 0x7F40A1,
         {64, 127}, nullptr, "Channel:  1 - Key pressure, Pitch 64, Pressure 127\n"},
        {"Parameter", {0xBA, 0x07, 0x64}, Image<CMidiParameter>(), [] { return new CMidiParameter(10, 7, 100); },
         21, "Parameter", 0xBA, 0x07, 10, true, 0x6407BA, {7, 100}, "Channel Volume (formerly Main Volume)",
         "Channel: 10 - 'Channel Volume (formerly Main Volume)', (7), Setting 100\n"},
        {"Program", {0xC5, 0x07}, Image<CMidiProgram>(), [] { return new CMidiProgram(5, 7); }, 22,
         "Program Change", 0xC5, 0x07, 5, true, 0x07C5, {7}, "Clavinet",
         "Channel:  5 - Program Change 'Clavinet', (7)\n"},
        {"ProgramAbove127", {0xC5, 0xC8}, Image<CMidiProgram>(), [] { return new CMidiProgram(5, 200); }, 22,
         "Program Change", 0xC5, 0xC8, 5, true, 0xC8C5, {200}, "Unknown Instrument",
         "Channel:  5 - Program Change 'Unknown Instrument', (200)\n"},
        {"ChannelPressure", {0xDF, 0x30}, Image<CMidiChannelPressure>(),
         [] { return new CMidiChannelPressure(15, 48); }, 23, "Channel Pressure", 0xDF, 0x30, 15, true, 0x30DF,
         {48}, nullptr, "Channel: 15 - Channel Pressure: 48\n"},
        {"Wheel", {0xE4, 0x00, 0x40}, Image<CMidiWheel>(), [] { return new CMidiWheel(4, Zero, 64); }, 24, "Wheel",
         0xE4, 0x00, 4, true, 0x4000E4, {0, 64}, nullptr, "Channel:  4 - Wheel: 0, 64\n"},
        {"StartOfTrack", {0xFF, 0x21, 0x01, 0x03}, Image<CMidiStartOfTrack>(),
         [] { return new CMidiStartOfTrack(3); }, 11, "Start Of Track", 0xFF, 0x21, 0xFF, false, 0, {}, nullptr,
         "Start Of Track - Port: 3\n"},
        {"StartOfTrack20", {0xFF, 0x20, 0x01, 0x03}, Image<CMidiStartOfTrack20>(),
         [] { return new CMidiStartOfTrack20(3); }, 12, "Start Of Track 0x20", 0xFF, 0x20, 0xFF, false, 0, {},
         nullptr, "Start Of Track 0x20 - Port: 3\n"},
        {"EndOfTrack", {0xFF, 0x2F, 0x00}, Image<CMidiEndOfTrack>(), [] { return new CMidiEndOfTrack(); }, 13,
         "End Of Track", 0xFF, 0x2F, 0xFF, false, 0, {}, nullptr, "End Of Track\n"},
        {"SetTempo", {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, Image<CMidiSetTempo>(),
         [] { return new CMidiSetTempo(0x07, 0xA1, 0x20); }, 14, "Set Tempo", 0xFF, 0x51, 0xFF, false, 0,
         {0x07, 0xA1, 0x20}, nullptr, "Set Tempo - Values:   7, 161,  32\n"},
        {"SetSMPTE", {0xFF, 0x54, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05}, Image<CMidiSetSMPTE>(),
         [] { return new CMidiSetSMPTE(1, 2, 3, 4, 5); }, 15, "Set SMPTE", 0xFF, 0x54, 0xFF, false, 0,
         {1, 2, 3, 4, 5}, nullptr, "Set SMPTE - H: 1, M: 2, S: 3, F: 4, 5\n"},
        {"TimeSignature", {0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08}, Image<CMidiTimeSignature>(),
         [] { return new CMidiTimeSignature(6, 3, 24, 8); }, 16, "Time Signature", 0xFF, 0x58, 0xFF, false, 0,
         {6, 3, 24, 8}, nullptr, "Time Signature - NN:  6, DD:  3, CC: 24, BB:  8\n"},
        // Kept as raw bytes, written back unchanged.
        {"TimeSignatureZeroNumeratorHugePower", {0xFF, 0x58, 0x04, 0x00, 0x28, 0x00, 0x00},
         Image<CMidiTimeSignature>(), [] { return new CMidiTimeSignature(Zero, 40, Zero, Zero); }, 16,
         "Time Signature", 0xFF, 0x58, 0xFF, false, 0, {0, 40}, nullptr,
         "Time Signature - NN:  0, DD: 40, CC:  0, BB:  0\n"},
        {"KeySignature", {0xFF, 0x59, 0x02, 0xFD, 0x01}, Image<CMidiKeySignature>(),
         [] { return new CMidiKeySignature(0xFD, 1); }, 17, "Key Signature", 0xFF, 0x59, 0xFF, false, 0,
         {0xFD, 1}, nullptr, "Key Signature - Sf: 253, Mi: 1\n"},
        {"Sequence", {0xFF, 0x00, 0x02, 'S', 'q'}, Image<CMidiSequence>(), [] { return new CMidiSequence("Sq"); },
         1, "Sequence", 0xFF, 0x00, 0xFF, false, 0, {}, nullptr, "Sequence\t:\t'Sq'\n"},
        {"Text", {0xFF, 0x01, 0x05, 'H', 'e', 'l', 'l', 'o'}, Image<CMidiText>(),
         [] { return new CMidiText("Hello"); }, 2, "Text", 0xFF, 0x01, 0xFF, false, 0, {}, nullptr,
         "Text\t:\t'Hello'\n"},
        {"CopyRight", {0xFF, 0x02, 0x03, '(', 'c', ')'}, Image<CMidiCopyRight>(),
         [] { return new CMidiCopyRight("(c)"); }, 3, "Copyright", 0xFF, 0x02, 0xFF, false, 0, {}, nullptr,
         "Copyright\t:\t'(c)'\n"},
        {"TrackName", {0xFF, 0x03, 0x04, 'B', 'a', 's', 's'}, Image<CMidiTrackName>(),
         [] { return new CMidiTrackName("Bass"); }, 4, "Track Name", 0xFF, 0x03, 0xFF, false, 0, {}, nullptr,
         "Track Name\t:\t'Bass'\n"},
        {"InstrumentName", {0xFF, 0x04, 0x04, 'O', 'b', 'o', 'e'}, Image<CMidiInstrumentName>(),
         [] { return new CMidiInstrumentName("Oboe"); }, 5, "Instrument Name", 0xFF, 0x04, 0xFF, false, 0, {},
         nullptr, "Instrument Name\t:\t'Oboe'\n"},
        {"Lyrics", {0xFF, 0x05, 0x03, 'l', 'a', ' '}, Image<CMidiLyrics>(), [] { return new CMidiLyrics("la "); },
         6, "Lyrics", 0xFF, 0x05, 0xFF, false, 0, {}, nullptr, "Lyrics\t:\t'la '\n"},
        {"Markers", {0xFF, 0x06, 0x01, 'A'}, Image<CMidiMarkers>(), [] { return new CMidiMarkers("A"); }, 7,
         "Markers", 0xFF, 0x06, 0xFF, false, 0, {}, nullptr, "Markers\t:\t'A'\n"},
        {"CuePoint", {0xFF, 0x07, 0x02, 'g', 'o'}, Image<CMidiCuePoint>(), [] { return new CMidiCuePoint("go"); },
         8, "Cue Point", 0xFF, 0x07, 0xFF, false, 0, {}, nullptr, "Cue Point\t:\t'go'\n"},
        {"Sequencer", {0xFF, 0x7F, 0x03, 'A', 'B', 'C'}, Image<CMidiSequencer>(),
         [] { return new CMidiSequencer("ABC"); }, 9, "Sequencer", 0xFF, 0x7F, 0xFF, false, 0, {}, nullptr,
         "Sequencer\t:\t'ABC'\n"},
        {"EmptyText", {0xFF, 0x01, 0x00}, Image<CMidiText>(), [] { return new CMidiText(""); }, 2, "Text", 0xFF,
         0x01, 0xFF, false, 0, {}, nullptr, "Text\t:\t''\n"},
        {"SystemExclusive", {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, Image<CMidiSystemExclusive>(),
         [] {
             // The array is local to the lambda and gone once it returns, so the checks that
             // follow rely on the event keeping its own copy.
             const BYTE bytes[] = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
             return new CMidiSystemExclusive(bytes, 5);
         },
         10, "System Exclusive", 0xF0, 0xFF, 0xFF, false, 0, {}, "7e 7f 09 01 f7 ",
         "System Exclusive:\t 7e 7f 09 01 f7\n"},
    };
}

void ExpectQueries(const EventCase& c, CMidiEvent& e)
{
    EXPECT_EQ(c.kind, e.GetKind());
    EXPECT_STREQ(c.name, e.GetName());
    EXPECT_EQ(c.status, e.GetStatusByte());
    EXPECT_EQ(c.metaType, e.GetMetaType());
    EXPECT_EQ(c.channel, e.GetChannel());
    // GetStatus is the status ORed with the channel. 0x82 | 2 stays 0x82, and for the meta and
    // System Exclusive rows, ORing with channel 0xFF gives 0xFF.
    EXPECT_EQ(c.status | c.channel, e.GetStatus());
    DWORD* shortMessage = e.GetShortMessage();
    if (c.hasShort) {
        ASSERT_NE(nullptr, shortMessage);
        EXPECT_EQ(c.shortMessage, *shortMessage);
    } else {
        EXPECT_EQ(nullptr, shortMessage);
    }
    EXPECT_EQ(c.data[0], e.GetData1());
    EXPECT_EQ(c.data[1], e.GetData2());
    EXPECT_EQ(c.data[2], e.GetData3());
    EXPECT_EQ(c.data[3], e.GetData4());
    EXPECT_EQ(c.data[4], e.GetData5());
    // No class in these rows has a sixth data value.
    EXPECT_EQ(0, e.GetData6());
    if (c.description) {
        EXPECT_STREQ(c.description, e.GetDescription());
    } else {
        EXPECT_EQ(nullptr, e.GetDescription());
    }
    // Only System Exclusive has a long message.
    if (c.kind != MIDI_KIND_SYSTEM_EXCLUSIVE) {
        EXPECT_EQ(nullptr, e.GetLongMessage());
    }
    EXPECT_EQ(c.print, Printed(e));
    EXPECT_EQ(c.file, Written(e));
    EXPECT_TRUE(e.IsOk());
}

// What an event read from the first cut bytes of c.file writes: missing data
// bytes are 0, text and System Exclusive lengths shrink to what is there.
Bytes CutWritten(const EventCase& c, size_t cut)
{
    // The text kinds run from Sequence to Sequencer. Their lengths, and that of System Exclusive,
    // shrink to the bytes present.
    bool text = c.kind >= MIDI_KIND_SEQUENCE && c.kind <= MIDI_KIND_SEQUENCER;
    if (text || c.kind == MIDI_KIND_SYSTEM_EXCLUSIVE) {
        size_t header = text ? 3 : 2; // status, [meta type,] one length byte
        // Take "Hello" (8 bytes) cut at 5: it keeps FF 01, the length 2 and "He". A System
        // Exclusive cut at 4 keeps F0, the length 2 and 7E 7F.
        size_t n = cut >= header ? cut - header : 0;
        Bytes out(c.file.begin(), c.file.begin() + header - 1);
        out.push_back((BYTE)n);
        out.insert(out.end(), c.file.begin() + header, c.file.begin() + header + n);
        return out;
    }
    // Other events keep their size, with missing bytes written as 0. Note Off cut at 2 writes 82
    // 3C 00, and Set Tempo cut at 1 writes FF 51 03 00 00 00.
    bool meta = c.status == 0xFF;
    Bytes out = c.file;
    for (size_t i = cut; i < out.size(); ++i)
        if (!(meta && i <= 2)) // the class's meta type and standard length are always written
            out[i] = 0;
    return out;
}

} // namespace

TEST(MidiEventTest, EveryClassFromTheImage)
{
    for (const EventCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        const BYTE* end = c.file.data() + c.file.size();
        std::unique_ptr<CMidiEvent> e(c.fromImage(c.file.data(), end));
        // Built from exactly its own bytes, each event resumes right at the image end.
        EXPECT_EQ(end, e->GetNextData());
        ExpectQueries(c, *e);
    }
}

TEST(MidiEventTest, EveryClassByValue)
{
    for (const EventCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<CMidiEvent> e(c.byValue());
        // An event built by value has no image, so its resume pointer is null.
        EXPECT_EQ(nullptr, e->GetNextData());
        ExpectQueries(c, *e);
    }
}

// An image cut anywhere after the status byte: nothing at or past the end is
// read (the bytes there are poison), and parsing resumes at the end at most.
TEST(MidiEventTest, CutImagesReadNothingPastTheEnd)
{
    // 0xEE appears in no row's bytes, so any 0xEE in the output or data can only come from beyond
    // the cut.
    const BYTE poison = 0xEE;
    for (const EventCase& c : Cases()) {
        for (size_t cut = 1; cut < c.file.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << c.label << " cut at " << cut);
            Bytes image(c.file.begin(), c.file.begin() + cut);
            // The image is padded with poison to 8 bytes past the full length. An over-read then
            // stays inside the vector and shows up as poison rather than as a crash.
            image.resize(c.file.size() + 8, poison);
            const BYTE* end = image.data() + cut;
            std::unique_ptr<CMidiEvent> e(c.fromImage(image.data(), end));
            EXPECT_LE(e->GetNextData(), end);
            // The resume point must lie between the byte after the status and the cut.
            EXPECT_GE(e->GetNextData(), image.data() + 1);
            Bytes written = Written(*e);
            for (BYTE b : written)
                EXPECT_NE(poison, b);
            // The data values must be free of poison too; missing data bytes become 0, as
            // CutWritten expects.
            for (BYTE b : {e->GetData1(), e->GetData2(), e->GetData3(), e->GetData4(), e->GetData5()})
                EXPECT_NE(poison, b);
            EXPECT_EQ(CutWritten(c, cut), written);
        }
    }
}

// The same cuts, each ending where an inaccessible page begins: a read past
// the end crashes the test.
TEST(MidiEventTest, CutImagesAgainstAGuardPage)
{
    for (const EventCase& c : Cases()) {
        midi_test::GuardedImage image(c.file);
        // Cuts run from the whole event down to the status byte alone, reusing one guarded buffer.
        for (size_t cut = c.file.size(); cut >= 1; --cut) {
            SCOPED_TRACE(testing::Message() << c.label << " cut at " << cut);
            image.Assign(c.file.data(), cut);
            std::unique_ptr<CMidiEvent> e(c.fromImage(image.begin(), image.end()));
            EXPECT_LE(e->GetNextData(), image.end());
            EXPECT_EQ(CutWritten(c, cut), Written(*e));
            // Printing, the description and the long message run only for the reads they make;
            // their results are not checked here.
            Printed(*e);
            e->GetDescription();
            e->GetLongMessage();
        }
    }
}
