// Event nodes: the event parser, building by kind, writing, and the time
// arithmetic of a node.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "GuardedImage.h"
#include "MidiEvent.h"
#include "MidiImage.h"
#include "ScratchFile.h"
#include "MidiPiece.h"

using namespace midi_test;

namespace {

// Values in force and running status, as a track passes them to the parser.
struct ParseState {
    // The parser gets the addresses of these fields, so a time-signature or tempo event it parses
    // overwrites them for every later Parse on the same state.
    BYTE numerator = 4;
    BYTE denominator = 2;
    BYTE tempo[3] = {0x09, 0x27, 0xC0};
    // Running status shared across calls; 0 means no status byte has been seen, so a leading data
    // byte gives kind 0.
    BYTE running = 0;

    // Each call returns a new node for the event at pos; its GetNextData is where the following
    // call should start.
    std::unique_ptr<CMidiList> Parse(const BYTE* pos, const BYTE* end)
    {
        return std::make_unique<CMidiList>(&numerator, &denominator, tempo, pos, end, &running);
    }
};

Bytes WriteNode(CMidiPiece& node)
{
    FILE* file = midi_test::ScratchFile();
    node.Write(file);
    Bytes out(size_t(ftell(file)));
    rewind(file);
    size_t n = fread(out.data(), 1, out.size(), file);
    // Cut to the bytes actually read, so a short read gives a shorter result instead of trailing
    // zeros.
    out.resize(n);
    fclose(file);
    return out;
}

// One parser case: running status before and after, the expected kind and delta, and the first two
// data bytes the node reports.
struct EventCase {
    const char* name;
    Bytes bytes;
    BYTE runningBefore;
    int kind;
    DWORD delta;
    size_t resume;  // offset of the next event
    BYTE runningAfter;
    BYTE data1;
    BYTE data2;
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class ParseEvent : public ::testing::TestWithParam<EventCase> {};

} // namespace

// GuardedImage puts the last byte right before a no-access page, so any parser read past the image
// crashes the test.
TEST_P(ParseEvent, KindDeltaResumeAndRunningStatus)
{
    const EventCase& c = GetParam();
    GuardedImage image(c.bytes);
    ParseState state;
    state.running = c.runningBefore;
    auto node = state.Parse(image.begin(), image.end());
    EXPECT_EQ(node->GetKind(), c.kind);
    EXPECT_EQ(node->GetDelta(), c.delta);
    EXPECT_EQ(node->GetNextData(), image.begin() + c.resume);
    EXPECT_EQ(state.running, c.runningAfter);
    EXPECT_EQ(node->GetData1(), c.data1);
    EXPECT_EQ(node->GetData2(), c.data2);
}

// 00 93 3C 00 is a Note On with velocity 0, so its kind is 18 while running status still becomes
// 0x93. Under status 0xC5 the single data byte 07 ends the event at offset 2 and data2 stays 0.
// The tempo meta's length byte 05 is not used: three bytes are read, parsing resumes at 4 + 3 = 7,
// and data1 and data2 are the first two. Delta 81 00 is (1 << 7) + 0 = 128. The unknown meta 09
// skips its three data bytes, leaving the last 00 unread.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseEvent,
    ::testing::Values(
        EventCase{"NoteOn", {0x00, 0x90, 0x3C, 0x40}, 0, 19, 0, 4, 0x90, 0x3C, 0x40},
        EventCase{"NoteOnVelocity0IsNoteOff", {0x00, 0x93, 0x3C, 0x00}, 0, 18, 0, 4, 0x93, 0x3C, 0},
        EventCase{"RunningStatusNoteOn", {0x00, 0x3E, 0x40}, 0x90, 19, 0, 3, 0x90, 0x3E, 0x40},
        EventCase{"RunningStatusProgramOneDataByte", {0x05, 0x07, 0x00}, 0xC5, 22, 5, 2, 0xC5, 0x07, 0},
        EventCase{"F1UnderRunningStatusIsData", {0x00, 0xF1, 0x40}, 0x90, 19, 0, 3, 0x90, 0xF1, 0x40},
        // F7 starts an escape event of its own; running status is kept.
        EventCase{"EscapeUnderRunningStatus", {0x00, 0xF7, 0x02, 0x40, 0x41, 0x40}, 0x90, 10, 0, 5, 0x90, 0, 0},
        EventCase{"EscapeBeforeAnyStatus", {0x00, 0xF7, 0x01, 0xF7, 0x3C}, 0, 10, 0, 4, 0, 0, 0},
        EventCase{"DataByteBeforeAnyStatusIsUnknown", {0x00, 0x3C, 0x40}, 0, 0, 0, 2, 0, 0, 0},
        EventCase{"UnknownMetaSkipsItsData", {0x00, 0xFF, 0x09, 0x03, 0x41, 0x42, 0x43, 0x00}, 0, 0, 0, 7, 0, 0, 0},
        EventCase{"MetaKeepsRunningStatus", {0x00, 0xFF, 0x01, 0x01, 0x41}, 0xB2, 2, 0, 5, 0xB2, 0, 0},
        EventCase{"SysExKeepsRunningStatus", {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, 0x90, 10, 0, 8,
                  0x90, 0, 0},
        EventCase{"TempoLengthByteIgnored", {0x00, 0xFF, 0x51, 0x05, 0x07, 0xA1, 0x20, 0x00}, 0, 14, 0, 7, 0, 0x07,
                  0xA1},
        EventCase{"EndOfTrack", {0x81, 0x00, 0xFF, 0x2F, 0x00}, 0, 13, 128, 5, 0, 0, 0},
        EventCase{"WheelAndFourByteDelta", {0xFF, 0xFF, 0xFF, 0x7F, 0xE1, 0x00, 0x40}, 0, 24, 0x0FFFFFFF, 7, 0xE1,
                  0x00, 0x40},
        EventCase{"StartOfTrack20", {0x00, 0xFF, 0x20, 0x01, 0x03}, 0, 12, 0, 5, 0, 0, 0}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// Each node's GetNextData is the next start, and running status 0x90 has to survive the meta
// event: the last event, 00 40 00, then reads as Note On with velocity 0, kind 18.
TEST(ParseEvent, ConsecutiveEventsFollowEachOther)
{
    // 00 90 3C 40 | 00 3E 40 | 00 FF 09 03 41 42 43 | 00 40 00 (running status after a meta event)
    Bytes bytes = {0x00, 0x90, 0x3C, 0x40, 0x00, 0x3E, 0x40, 0x00, 0xFF, 0x09,
                   0x03, 0x41, 0x42, 0x43, 0x00, 0x40, 0x00};
    GuardedImage image(bytes);
    ParseState state;
    const BYTE* p = image.begin();
    const int kinds[] = {19, 19, 0, 18};
    const BYTE notes[] = {0x3C, 0x3E, 0, 0x40};
    for (int i = 0; i < 4; i++) {
        auto node = state.Parse(p, image.end());
        EXPECT_EQ(node->GetKind(), kinds[i]) << i;
        EXPECT_EQ(node->GetData1(), notes[i]) << i;
        p = node->GetNextData();
    }
    EXPECT_EQ(p, image.end());
}

// Parsing a tempo or time-signature event writes the new values into the state, and each node
// reports the values in force when it was parsed.
TEST(ParseEvent, TempoAndTimeSignatureChangeTheValuesInForce)
{
    Bytes bytes = Cat({Tempo(0, 500000), TimeSignature(0, 6, 3), NoteOn(0, 0, 60, 1)});
    GuardedImage image(bytes);
    ParseState state;
    auto tempo = state.Parse(image.begin(), image.end());
    EXPECT_EQ(Bytes(tempo->GetTempoBytes(), tempo->GetTempoBytes() + 3), (Bytes{0x07, 0xA1, 0x20}));
    EXPECT_EQ(Bytes(state.tempo, state.tempo + 3), (Bytes{0x07, 0xA1, 0x20}));
    // Parsed before the time signature, the tempo node still reports the starting numerator 4.
    EXPECT_EQ(tempo->GetNumerator(), 4);

    auto signature = state.Parse(tempo->GetNextData(), image.end());
    EXPECT_EQ(signature->GetNumerator(), 6);
    EXPECT_EQ(signature->GetDenominator(), 3);
    EXPECT_EQ(state.numerator, 6);
    EXPECT_EQ(state.denominator, 3);

    auto note = state.Parse(signature->GetNextData(), image.end());
    EXPECT_EQ(note->GetNumerator(), 6);
    EXPECT_EQ(note->GetDenominator(), 3);
    EXPECT_EQ(note->GetTempoBytes()[0], 0x07);
}

// Images cut inside an event, or with lengths far beyond the end: every read
// stays inside the image (the guard page crashes otherwise) and parsing ends
// at the end of the image.
struct CutCase {
    const char* name;
    Bytes bytes;
    BYTE running;
    int kind;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class ParseCutEvent : public ::testing::TestWithParam<CutCase> {};

// However far a cut event claims to reach, parsing has to end exactly at the end of the image.
TEST_P(ParseCutEvent, StaysInsideTheImage)
{
    const CutCase& c = GetParam();
    GuardedImage image(c.bytes);
    ParseState state;
    state.running = c.running;
    auto node = state.Parse(image.begin(), image.end());
    EXPECT_EQ(node->GetKind(), c.kind);
    EXPECT_EQ(node->GetNextData(), image.end());
}

// FF FF FF 7F is the largest four-byte quantity, 0x0FFFFFFF, far beyond any image here. Metas 01
// and 03 still give kinds 2 and 4, Text and Track Name, F0 and F7 give 10 even with their length
// cut off, and an unknown meta type stays kind 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseCutEvent,
    ::testing::Values(CutCase{"DeltaRunsPastEnd", {0x81, 0xFF, 0xFF}, 0, 0},
                      CutCase{"DeltaOnly", {0x00}, 0, 0},
                      CutCase{"NoteOnCut", {0x00, 0x90, 0x3C}, 0, 18},
                      CutCase{"StatusOnly", {0x00, 0x90}, 0, 18},
                      CutCase{"RunningStatusCut", {0x00, 0x3C}, 0x90, 18},
                      CutCase{"MetaWithoutType", {0x00, 0xFF}, 0, 0},
                      CutCase{"TempoCut", {0x00, 0xFF, 0x51, 0x03, 0x07}, 0, 14},
                      CutCase{"TimeSignatureCut", {0x00, 0xFF, 0x58}, 0, 16},
                      CutCase{"TextLengthPastEnd", {0x00, 0xFF, 0x01, 0x85, 0x00, 0x41, 0x42}, 0, 2},
                      CutCase{"TextLengthRunsPastEnd", {0x00, 0xFF, 0x03, 0x81}, 0, 4},
                      CutCase{"SysExHugeLength", {0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0xF7}, 0, 10},
                      CutCase{"SysExLengthRunsPastEnd", {0x00, 0xF0, 0x8F, 0xFF}, 0, 10},
                      CutCase{"EscapeLengthPastEnd", {0x00, 0xF7, 0x85, 0x00, 0x41}, 0x90, 10},
                      CutCase{"EscapeWithoutLength", {0x00, 0xF7}, 0x90, 10},
                      CutCase{"UnknownMetaHugeLength", {0x00, 0xFF, 0x09, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x41}, 0, 0},
                      CutCase{"UnknownMetaLengthRunsPastEnd", {0x00, 0xFF, 0x60, 0x80, 0x80}, 0, 0},
                      CutCase{"UnknownMetaWithoutLength", {0x00, 0xFF, 0x60}, 0, 0}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(ParseEvent, EmptyImageGivesNodeWithoutEvent)
{
    GuardedImage image(nullptr, 0);
    ParseState state;
    auto node = state.Parse(image.begin(), image.end());
    EXPECT_EQ(node->GetEvent(), nullptr);
    EXPECT_EQ(node->GetNextData(), image.end());
}

// After the tempo come kind, delta, channel, a length, a data pointer and five values. Every kind
// from 0 to 24 gets an event, kind 10 with bytes ending in F7 and the others with a text; such a
// node has no parse position, absolute time 0 and no links.
TEST(KindNode, EachKindBuildsItsEvent)
{
    const BYTE numerator = 3, denominator = 3, tempo[3] = {1, 2, 3};
    const BYTE sysex[] = {0x7E, 0x7F, 0xF7};
    for (int kind = 0; kind <= 24; kind++) {
        const void* data = kind == 10 ? static_cast<const void*>(sysex) : "text";
        CMidiList node(&numerator, &denominator, tempo, kind, 7, 2, 3, data, 60, 64, 5, 6, 7);
        ASSERT_NE(node.GetEvent(), nullptr) << kind;
        EXPECT_EQ(node.GetKind(), kind) << kind;
        EXPECT_EQ(node.GetDelta(), 7u);
        EXPECT_EQ(node.GetAbsoluteTime(), 0u);
        EXPECT_EQ(node.GetNextData(), nullptr);
        EXPECT_EQ(node.GetNumerator(), 3);
        EXPECT_EQ(node.GetPrev(), nullptr);
        EXPECT_EQ(node.GetNext(), nullptr);
    }
}

TEST(KindNode, ValuesGoToTheEvent)
{
    const BYTE numerator = 4, denominator = 2, tempo[3] = {0x09, 0x27, 0xC0};
    CMidiList note(&numerator, &denominator, tempo, 19, 0, 5, 0, nullptr, 60, 100, 0, 0, 0);
    // Status 0x90 | channel 5 = 0x95 in the low byte, then note 60 = 0x3C, then velocity 100 =
    // 0x64.
    EXPECT_EQ(*note.GetShortMessage(), 0x643C95u);
    EXPECT_EQ(note.GetChannel(), 5);
    // Velocity 0 turns the requested Note On, kind 19, into kind 18.
    CMidiList silent(&numerator, &denominator, tempo, 19, 0, 5, 0, nullptr, 60, 0, 0, 0, 0);
    EXPECT_EQ(silent.GetKind(), 18);
    CMidiList text(&numerator, &denominator, tempo, 5, 0, 0, 0, "Piano", 0, 0, 0, 0, 0);
    // Kind 5, Instrument Name, has meta type 04; its text comes back for 0x0010 but not for
    // 0x0008.
    EXPECT_STREQ(text.GetTextIfType(0x0010), "Piano");
    EXPECT_EQ(text.GetTextIfType(0x0008), nullptr);
    EXPECT_STREQ(text.GetName(), "Instrument Name");
    EXPECT_EQ(text.GetMetaType(), 0x04);
    EXPECT_EQ(text.GetStatusByte(), 0xFF);
    const BYTE sysex[] = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
    CMidiList exclusive(&numerator, &denominator, tempo, 10, 0, 0, 5, sysex, 0, 0, 0, 0, 0);
    ASSERT_NE(exclusive.GetLongMessage(), nullptr);
    EXPECT_EQ(exclusive.GetLongMessage()->dwBufferLength, 6u);
    CMidiList program(&numerator, &denominator, tempo, 22, 0, 1, 0, nullptr, 7, 0, 0, 0, 0);
    EXPECT_STREQ(program.GetDescription(), "Clavinet");
}

// Unlike parsing, building a Set Tempo node by kind leaves the tempo in force untouched: the three
// values only become the event's bytes, written after delta 00 as FF 51 03 07 A1 20.
TEST(KindNode, SetTempoByKindChangesNothingInForce)
{
    const BYTE numerator = 4, denominator = 2, tempo[3] = {0x09, 0x27, 0xC0};
    CMidiList node(&numerator, &denominator, tempo, 14, 0, 0, 0, nullptr, 0x07, 0xA1, 0x20, 0, 0);
    EXPECT_EQ(Bytes(node.GetTempoBytes(), node.GetTempoBytes() + 3), (Bytes{0x09, 0x27, 0xC0}));
    EXPECT_EQ(node.GetEvent()->GetData1(), 0x07);
    EXPECT_EQ(WriteNode(node), (Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}));
}

// Kinds outside 0 to 24 give no event, and every accessor falls back: kind 0, channel and meta
// type 0xFF, status and data 0, null pointers, and a write that emits nothing.
TEST(KindNode, UnknownKindHasNoEvent)
{
    const BYTE numerator = 4, denominator = 2, tempo[3] = {0x09, 0x27, 0xC0};
    for (int kind : {25, 26, -1, 1000}) {
        CMidiList node(&numerator, &denominator, tempo, kind, 5, 0, 0, nullptr, 0, 0, 0, 0, 0);
        EXPECT_EQ(node.GetEvent(), nullptr);
        EXPECT_EQ(node.GetKind(), 0);
        EXPECT_EQ(node.GetChannel(), 0xFF);
        EXPECT_EQ(node.GetMetaType(), 0xFF);
        EXPECT_EQ(node.GetStatusByte(), 0);
        EXPECT_EQ(node.GetData1(), 0);
        EXPECT_EQ(node.GetShortMessage(), nullptr);
        EXPECT_EQ(node.GetLongMessage(), nullptr);
        EXPECT_EQ(node.GetDescription(), nullptr);
        EXPECT_EQ(node.GetTextIfType(0xFFFF), nullptr);
        EXPECT_EQ(node.GetName(), nullptr);
        EXPECT_TRUE(WriteNode(node).empty());
    }
}

// Parsing then writing gives back the input bytes, multi-byte delta included; 00 90 3C 00 parses
// as kind 18 yet is written with its own status 0x90 and velocity 00.
TEST(NodeWrite, DeltaThenEventBytes)
{
    struct {
        Bytes in;
        Bytes out;
    } cases[] = {
        {{0x00, 0x90, 0x3C, 0x00}, {0x00, 0x90, 0x3C, 0x00}},
        {{0x81, 0x00, 0xC5, 0x07}, {0x81, 0x00, 0xC5, 0x07}},
        {{0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00}, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00}},
        {{0x00, 0xF0, 0x03, 0x41, 0x42, 0xF7}, {0x00, 0xF0, 0x03, 0x41, 0x42, 0xF7}},
        {{0x05, 0xF7, 0x02, 0x41, 0xF7}, {0x05, 0xF7, 0x02, 0x41, 0xF7}},
        {{0x10, 0xFF, 0x05, 0x02, 0x61, 0x62}, {0x10, 0xFF, 0x05, 0x02, 0x61, 0x62}},
    };
    for (auto& c : cases) {
        GuardedImage image(c.in);
        ParseState state;
        auto node = state.Parse(image.begin(), image.end());
        EXPECT_EQ(WriteNode(*node), c.out);
    }
}

// The test passes as long as Write returns on a null file.
TEST(NodeWrite, NullFileWritesNothing)
{
    const BYTE numerator = 4, denominator = 2, tempo[3] = {0x09, 0x27, 0xC0};
    CMidiList node(&numerator, &denominator, tempo, 13, 0, 0, 0, nullptr, 0, 0, 0, 0, 0);
    node.Write(nullptr);
}

// Unlink hands the removed node's delta to its successor, so c stays where it was: 5 + 10 = 15
// after a's 1, still 16 ticks in.
TEST(NodeList, UnlinkGivesTheDeltaToTheNextNode)
{
    const BYTE numerator = 4, denominator = 2, tempo[3] = {0x09, 0x27, 0xC0};
    CMidiList a(&numerator, &denominator, tempo, 19, 1, 0, 0, nullptr, 60, 1, 0, 0, 0);
    CMidiList b(&numerator, &denominator, tempo, 19, 10, 0, 0, nullptr, 60, 1, 0, 0, 0);
    CMidiList c(&numerator, &denominator, tempo, 19, 5, 0, 0, nullptr, 60, 1, 0, 0, 0);
    a.SetNext(&b);
    b.SetPrev(&a);
    b.SetNext(&c);
    c.SetPrev(&b);
    b.Unlink();
    EXPECT_EQ(a.GetNext(), &c);
    EXPECT_EQ(c.GetPrev(), &a);
    EXPECT_EQ(c.GetDelta(), 15u);
    EXPECT_EQ(b.GetPrev(), nullptr);
    EXPECT_EQ(b.GetNext(), nullptr);
    c.Unlink();
    EXPECT_EQ(a.GetNext(), nullptr);
}

namespace {

// Musical-time case: division as one WORD, numerator and denominator power, a base bar, beat and
// tick, the ticks elapsed and the expected position.
struct MusicalCase {
    const char* name;
    WORD division;
    BYTE numerator, denominator;
    WORD bar0, beat0, tick0;
    DWORD ticks;
    WORD bar, beat, tick;
};

void PrintTo(const MusicalCase& c, std::ostream* os) { *os << c.name; }

class MusicalTime : public ::testing::TestWithParam<MusicalCase> {};

} // namespace

TEST_P(MusicalTime, BarBeatTick)
{
    const MusicalCase& c = GetParam();
    const BYTE numerator = 4, denominator = 2, tempo[3] = {0x09, 0x27, 0xC0};
    CMidiList node(&numerator, &denominator, tempo, 13, 0, 0, 0, nullptr, 0, 0, 0, 0, 0);
    node.ComputeMusicalTime(BYTE(c.division), BYTE(c.division >> 8), c.numerator, c.denominator, c.bar0, c.beat0,
                            c.tick0, c.ticks);
    EXPECT_EQ(node.GetBar(), c.bar);
    EXPECT_EQ(node.GetBeat(), c.beat);
    EXPECT_EQ(node.GetTick(), c.tick);
}

// At 480 ticks per beat and 4 beats per bar, 2000 ticks are 1920 + 80: bar 1, beat 0, tick 80.
// From beat 3 tick 400, 100 more ticks make tick 500, carrying 20 into bar 1 beat 0. Denominator
// power 3 halves a beat to 240 ticks, so 240 * 7 + 5 is bar 1 beat 1 tick 5 at six beats per bar.
// Beats of 1 tick make 10 ticks bar 2 beat 2. The huge case expects each part cut to a WORD.
INSTANTIATE_TEST_SUITE_P(
    Table, MusicalTime,
    ::testing::Values(MusicalCase{"FourFour", 480, 4, 2, 0, 0, 0, 2000, 1, 0, 80},
                      MusicalCase{"CarryFromBase", 480, 4, 2, 0, 3, 400, 100, 1, 0, 20},
                      MusicalCase{"SixEight", 480, 6, 3, 0, 0, 0, 240 * 7 + 5, 1, 1, 5},
                      // Ticks per beat are computed in 32 bits: no wrap from division 16384 on.
                      MusicalCase{"Division20000", 20000, 4, 2, 0, 0, 0, 20000 * 5, 1, 1, 0},
                      MusicalCase{"Division65535SixEight", 65535, 6, 3, 0, 0, 0, 32767 * 7 + 5, 1, 1, 5},
                      // Division 0: ticks per beat 0 counts as 1.
                      MusicalCase{"DivisionZero", 0, 4, 2, 0, 0, 0, 9, 2, 1, 0},
                      // Numerator 0 counts as 1 beat per bar.
                      MusicalCase{"NumeratorZero", 480, 0, 2, 0, 0, 0, 480 * 3 + 1, 3, 0, 1},
                      // A denominator power that halves the ticks per beat to 0: counted as 1.
                      MusicalCase{"DenominatorPower32", 480, 4, 32, 0, 0, 0, 10, 2, 2, 0},
                      MusicalCase{"DenominatorPower255", 480, 4, 255, 0, 0, 0, 3, 0, 3, 0},
                      MusicalCase{"HugeTickCountStaysBounded", 480, 4, 2, 0, 0, 0, 0xFFFFFFFF,
                                  WORD(0xFFFFFFFFu / 480 / 4), WORD(0xFFFFFFFFu / 480 % 4),
                                  WORD(0xFFFFFFFFu % 480)}),
    [](const ::testing::TestParamInfo<MusicalCase>& info) { return std::string(info.param.name); });

namespace {

// Clock-time case: division, tempo as a 24-bit number, a base time, the ticks elapsed, the
// expected parts and the expected total in milliseconds.
struct ClockCase {
    const char* name;
    WORD division;
    DWORD tempo;
    WORD h0, m0, s0, ms0;
    DWORD ticks;
    WORD h, m, s, ms;
    DWORD time;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class ClockTime : public ::testing::TestWithParam<ClockCase> {};

} // namespace

TEST_P(ClockTime, HoursMinutesSecondsMilliseconds)
{
    const ClockCase& c = GetParam();
    const BYTE numerator = 4, denominator = 2, inForce[3] = {0x09, 0x27, 0xC0};
    CMidiList node(&numerator, &denominator, inForce, 13, 0, 0, 0, nullptr, 0, 0, 0, 0, 0);
    // The tempo goes in as three big-endian bytes, apart from the node's own tempo in force.
    const BYTE tempo[3] = {BYTE(c.tempo >> 16), BYTE(c.tempo >> 8), BYTE(c.tempo)};
    node.ComputeClockTime(BYTE(c.division), BYTE(c.division >> 8), tempo, c.h0, c.m0, c.s0, c.ms0, c.ticks);
    EXPECT_EQ(node.GetHours(), c.h);
    EXPECT_EQ(node.GetMinutes(), c.m);
    EXPECT_EQ(node.GetSeconds(), c.s);
    EXPECT_EQ(node.GetMilliseconds(), c.ms);
    EXPECT_EQ(node.GetTimeMs(), c.time);
}

// Microseconds per tick are tempo / division, truncated: 600000 / 600 = 1000, so 54000 ticks take
// 54 s. At division 1 and tempo 200000 a tick is 200 ms, taking 0:59:59.900 to 1:00:00.100,
// 3600100 ms, so the total includes the base. 10000 ticks of 600000 microseconds are 6000000 ms.
// 0xFFFFFFFF ms is 1193 h 2 min 47.295 s, the cap both saturating cases expect.
INSTANTIATE_TEST_SUITE_P(
    Table, ClockTime,
    ::testing::Values(
        // 1041 microseconds per tick (truncated), so 960 ticks take 999.36 ms.
        ClockCase{"TruncatedPerTick", 480, 500000, 0, 0, 0, 0, 960, 0, 0, 0, 999, 999},
        ClockCase{"CarriesFromBase", 1, 200000, 0, 59, 59, 900, 1, 1, 0, 0, 100, 3600100},
        ClockCase{"DefaultTempo", 600, 600000, 0, 0, 0, 0, 600 * 90, 0, 0, 54, 0, 54000},
        // Division 0 counts as 1 tick per quarter note.
        ClockCase{"DivisionZero", 0, 600000, 0, 0, 0, 0, 3, 0, 0, 1, 800, 1800},
        // Longer than 71 min 35 s from its base: no wrap of the 32-bit product.
        ClockCase{"PastSeventyOneMinutes", 1, 600000, 0, 0, 0, 0, 10000, 1, 40, 0, 0, 6000000},
        ClockCase{"PastSeventyOneMinutesFromBase", 480, 500000, 1, 0, 0, 0, 5000000, 2, 26, 45, 0, 8805000},
        // Values beyond 0xFFFFFFFF ms saturate.
        ClockCase{"Saturates", 1, 0xFFFFFF, 0, 0, 0, 0, 0xFFFFFFFF, 1193, 2, 47, 295, 0xFFFFFFFF},
        ClockCase{"SaturatesFromBase", 1, 1000, 1193, 2, 47, 295, 5, 1193, 2, 47, 295, 0xFFFFFFFF}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });
