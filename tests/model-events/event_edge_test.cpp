// Events whose bytes or lengths are out of the ordinary.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MidiEvent.h"
#include "MidiPiece.h"
#include "stream_capture.h"

namespace {

using Bytes = std::vector<BYTE>;

// Returns the pointer one past the last byte, the end bound that the event constructors take.
const BYTE* End(const Bytes& b)
{
    return b.data() + b.size();
}

// Builds a meta event: FF, the meta type, the given length bytes as they are, then textBytes
// letters from a to z, repeating. The length bytes need not match the letter count, so a test can
// declare more bytes than are present.
Bytes TextImage(BYTE metaType, const Bytes& lengthBytes, size_t textBytes)
{
    Bytes image = {0xFF, metaType};
    for (BYTE b : lengthBytes)
        image.push_back(b);
    for (size_t i = 0; i < textBytes; ++i)
        image.push_back((BYTE)('a' + i % 26));
    return image;
}

// Every call of GetLongMessage gives a cleared header over exactly these bytes,
// whatever was done to the header and the buffer after the call before.
void ExpectLongMessage(CMidiSystemExclusive& e, const Bytes& bytes)
{
    // Two passes are made. The end of the first sets dwFlags to 2 and zeroes the first data byte,
    // and the second pass must find both restored.
    for (int call = 0; call < 2; ++call) {
        MIDIHDR* header = e.GetLongMessage();
        ASSERT_NE(nullptr, header);
        EXPECT_EQ(bytes.size(), header->dwBufferLength);
        EXPECT_EQ(bytes.size(), header->dwBytesRecorded);
        EXPECT_EQ(0u, header->dwFlags);
        EXPECT_EQ(bytes, Bytes(header->lpData, header->lpData + header->dwBufferLength));
        header->dwFlags = 2; // as a prepare would
        header->lpData[0] = 0;
    }
}

} // namespace

TEST(MidiEventEdgeTest, SetTempoIgnoresTheFileLengthByte)
{
    // The file declares length 4, but the event takes exactly three tempo bytes. Parsing resumes
    // at image[6], the fourth byte 0x99, and the tempo is written back with length 3.
    const Bytes image = {0xFF, 0x51, 0x04, 0x07, 0xA1, 0x20, 0x99, 0x00};
    CMidiSetTempo e(image[0], &image[1], End(image));
    EXPECT_EQ(&image[6], e.GetNextData());
    EXPECT_EQ(0, memcmp(&image[3], e.GetTempoBytes(), 3));
    EXPECT_EQ((Bytes{0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}), Written(e));
}

TEST(MidiEventEdgeTest, TextTakesItsWholeDeclaredLength)
{
    // 4096, 4097 and 5000 bytes: stored whole, written back exactly, and
    // parsing resumes after the text.
    for (size_t length : {size_t(4096), size_t(4097), size_t(5000)}) {
        SCOPED_TRACE(length);
        // A two-byte variable length. 4096 gives 0xA0 0x00 (32 × 128), and 5000 gives 0xA7 0x08
        // (39 × 128 + 8).
        Bytes lengthBytes = {BYTE(0x80 | length >> 7), BYTE(length & 0x7F)};
        Bytes image = TextImage(0x03, lengthBytes, length);
        // A trailing status byte marks where the text must stop. It is removed again before the
        // written bytes are compared.
        image.push_back(0x90);
        CMidiTrackName name(0xFF, &image[1], End(image));
        EXPECT_EQ(End(image) - 1, name.GetNextData());
        ASSERT_NE(nullptr, name.GetTextIfType(0xFFFF));
        EXPECT_EQ(length, strlen(name.GetTextIfType(0xFFFF)));
        image.pop_back();
        EXPECT_EQ(image, Written(name));
    }

    // A huge declared length is cut at the end of the image.
    Bytes huge = TextImage(0x01, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, 3);
    // Only three letters follow the five length bytes. Parsing stops at the image end, and the
    // text is written back with length 3.
    CMidiText cut(0xFF, &huge[1], End(huge));
    EXPECT_EQ(End(huge), cut.GetNextData());
    EXPECT_STREQ("abc", cut.GetTextIfType(0xFFFF));
    EXPECT_EQ((Bytes{0xFF, 0x01, 0x03, 'a', 'b', 'c'}), Written(cut));
}

TEST(MidiEventEdgeTest, TextLengthBeyondTheEndIsCut)
{
    Bytes image = TextImage(0x01, {0x0A}, 3);
    CMidiText e(0xFF, &image[1], End(image));
    // Declared length 10 with three bytes present: parsing stops at the image end rather than ten
    // bytes on.
    EXPECT_EQ(End(image), e.GetNextData());
    EXPECT_STREQ("abc", e.GetTextIfType(0xFFFF));
    EXPECT_EQ((Bytes{0xFF, 0x01, 0x03, 'a', 'b', 'c'}), Written(e));
}

TEST(MidiEventEdgeTest, ControlCharactersBecomeBlanksUpToTheFirstZero)
{
    const Bytes image = {0xFF, 0x05, 0x03, 0x41, 0x09, 0x42};
    CMidiLyrics lyrics(0xFF, &image[1], End(image));
    // The tab 0x09 is shown and written as a blank 0x20, so the changed text is what goes back to
    // the file.
    EXPECT_STREQ("A B", lyrics.GetTextIfType(0xFFFF));
    EXPECT_EQ((Bytes{0xFF, 0x05, 0x03, 0x41, 0x20, 0x42}), Written(lyrics));

    const Bytes controls = {0xFF, 0x01, 0x06, 0x01, 0x1F, 0x7F, 0xFF, 0x80, 0x20};
    CMidiText text(0xFF, &controls[1], End(controls));
    // Here 0x01, 0x1F, 0x7F and 0xFF become blanks, while 0x80 and the blank 0x20 stay as they
    // are.
    EXPECT_EQ((Bytes{0xFF, 0x01, 0x06, 0x20, 0x20, 0x20, 0x20, 0x80, 0x20}), Written(text));

    // After an embedded zero the bytes keep their values and are written back.
    const Bytes zero = {0xFF, 0x01, 0x04, 0x41, 0x00, 0x09, 0x42};
    CMidiText embedded(0xFF, &zero[1], End(zero));
    // GetTextIfType stops at the zero. The written bytes still hold the tab after it, unchanged.
    EXPECT_STREQ("A", embedded.GetTextIfType(0xFFFF));
    EXPECT_EQ(zero, Written(embedded));

    CMidiMarkers byValue("a\tb\x7f");
    // Text given by value is blanked the same way: the tab and 0x7F both become blanks.
    EXPECT_STREQ("a b ", byValue.GetTextIfType(0xFFFF));
}

TEST(MidiEventEdgeTest, TextMaskSelectsByMetaType)
{
    CMidiInstrumentName instrument("Oboe");
    CMidiTrackName track("Bass");
    // Mask 0x0010 selects instrument names only, and 0x0008 selects track names.
    EXPECT_STREQ("Oboe", instrument.GetTextIfType(0x0010));
    EXPECT_EQ(nullptr, track.GetTextIfType(0x0010));
    EXPECT_STREQ("Bass", track.GetTextIfType(0x0008));

    // Each text class has one mask bit, from 0x001 for Sequence to 0x100 for Sequencer. End Of
    // Track and Set Tempo both report 0x200 and hold no text.
    const struct {
        std::unique_ptr<CMidiEvent> event;
        WORD mask;
    } cases[] = {
        {std::unique_ptr<CMidiEvent>(new CMidiSequence("s")), 0x001},
        {std::unique_ptr<CMidiEvent>(new CMidiText("t")), 0x002},
        {std::unique_ptr<CMidiEvent>(new CMidiCopyRight("c")), 0x004},
        {std::unique_ptr<CMidiEvent>(new CMidiTrackName("n")), 0x008},
        {std::unique_ptr<CMidiEvent>(new CMidiInstrumentName("i")), 0x010},
        {std::unique_ptr<CMidiEvent>(new CMidiLyrics("l")), 0x020},
        {std::unique_ptr<CMidiEvent>(new CMidiMarkers("m")), 0x040},
        {std::unique_ptr<CMidiEvent>(new CMidiCuePoint("q")), 0x080},
        {std::unique_ptr<CMidiEvent>(new CMidiSequencer("x")), 0x100},
        {std::unique_ptr<CMidiEvent>(new CMidiEndOfTrack()), 0x200},
        {std::unique_ptr<CMidiEvent>(new CMidiSetTempo(7, 0xA1, 0x20)), 0x200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event->GetName());
        EXPECT_EQ(c.mask, c.event->GetTextMask());
        // With every bit set except its own, no event gives its text, so only the matching bit
        // selects it.
        EXPECT_EQ(nullptr, c.event->GetTextIfType((WORD)~c.mask));
        // Only text events have a text to give.
        if (c.mask == 0x200) {
            EXPECT_EQ(nullptr, c.event->GetTextIfType(0xFFFF));
        } else {
            EXPECT_NE(nullptr, c.event->GetTextIfType(c.mask));
            EXPECT_NE(nullptr, c.event->GetTextIfType(0xFFFF));
        }
    }
}

TEST(MidiEventEdgeTest, TextWithoutTextWritesAnEmptyEvent)
{
    // Built from a null text, the cue point gives no text, writes FF 07 with length 0, and prints
    // nothing.
    CMidiCuePoint none(nullptr);
    EXPECT_EQ(nullptr, none.GetTextIfType(0xFFFF));
    EXPECT_EQ((Bytes{0xFF, 0x07, 0x00}), Written(none));
    EXPECT_EQ("", Printed(none));

    CMidiText freed("gone");
    // After FreeData the text is gone, and the event writes FF 01 00, the same as an empty text.
    // FreeData is then called once more on the emptied event.
    freed.FreeData();
    EXPECT_EQ(nullptr, freed.GetTextIfType(0xFFFF));
    EXPECT_EQ((Bytes{0xFF, 0x01, 0x00}), Written(freed));
    freed.FreeData();
}

TEST(MidiEventEdgeTest, SystemExclusiveLongMessage)
{
    const Bytes image = {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    CMidiSystemExclusive e(image[0], &image[1], End(image));
    // The long message puts the F0 status back before the five data bytes, six bytes in all. The
    // write reproduces the file bytes, including their length byte.
    ExpectLongMessage(e, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    EXPECT_EQ(image, Written(e));

    Bytes bytes(200);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (BYTE)i;
    CMidiSystemExclusive big(bytes.data(), (int)bytes.size());
    MIDIHDR* header = big.GetLongMessage();
    ASSERT_NE(nullptr, header);
    // 201 bytes: the F0 status plus the 200 bytes, numbered 0 to 199.
    EXPECT_EQ(201u, header->dwBufferLength);
    EXPECT_EQ(201u, header->dwBytesRecorded);
    EXPECT_EQ(0xF0, (BYTE)header->lpData[0]);
    EXPECT_EQ(0, memcmp(bytes.data(), header->lpData + 1, 200));
    Bytes written = Written(big);
    // 203 bytes: F0, the two-byte length 0x81 0x48 (128 + 72 = 200), then the 200 bytes.
    ASSERT_EQ(203u, written.size());
    EXPECT_EQ((Bytes{0xF0, 0x81, 0x48}), Bytes(written.begin(), written.begin() + 3));
}

// F7, a length and bytes: the escape form of a file, also the continuation
// packets of a split System Exclusive. Its bytes go out as they stand.
TEST(MidiEventEdgeTest, EscapeEventKeepsItsStatusAndSendsItsBytesAsTheyStand)
{
    const Bytes image = {0xF7, 0x03, 0x43, 0x12, 0xF7};
    CMidiSystemExclusive e(image[0], &image[1], End(image));
    EXPECT_EQ(MIDI_KIND_SYSTEM_EXCLUSIVE, e.GetKind());
    EXPECT_EQ(0xF7, e.GetStatusByte());
    EXPECT_EQ(End(image), e.GetNextData());
    EXPECT_EQ(nullptr, e.GetShortMessage());
    // Unlike F0, the long message holds only the bytes after the length, with no status added:
    // three bytes.
    ExpectLongMessage(e, {0x43, 0x12, 0xF7});
    EXPECT_EQ(image, Written(e));
    // The description shows each byte as two lowercase hex digits followed by a blank.
    EXPECT_STREQ("43 12 f7 ", e.GetDescription());

    // Without bytes there is nothing to send; it is still written back.
    const Bytes empty = {0xF7, 0x00};
    CMidiSystemExclusive none(empty[0], &empty[1], End(empty));
    EXPECT_EQ(nullptr, none.GetLongMessage());
    EXPECT_EQ(empty, Written(none));
}

TEST(MidiEventEdgeTest, SystemExclusiveDescriptionShows83Bytes)
{
    // Of 200 bytes only the first 83 are shown, at three characters each, followed by an ellipsis.
    // With exactly 83 bytes, all are shown and there is no ellipsis.
    Bytes bytes(200, 0xAB);
    CMidiSystemExclusive big(bytes.data(), (int)bytes.size());
    std::string shown;
    for (int i = 0; i < 83; ++i)
        shown += "ab ";
    EXPECT_EQ(shown + "...", big.GetDescription());

    Bytes exact(83, 0x01);
    CMidiSystemExclusive fits(exact.data(), (int)exact.size());
    std::string all;
    for (int i = 0; i < 83; ++i)
        all += "01 ";
    EXPECT_EQ(all, fits.GetDescription());
}

TEST(MidiEventEdgeTest, EmptySystemExclusive)
{
    const Bytes image = {0xF0, 0x00};
    CMidiSystemExclusive e(image[0], &image[1], End(image));
    EXPECT_EQ(End(image), e.GetNextData());
    EXPECT_EQ(nullptr, e.GetLongMessage());
    EXPECT_EQ(image, Written(e));
    EXPECT_STREQ("", e.GetDescription());

    // A length of zero or less, and, after the loop, a null byte pointer each give no long message
    // and write the empty form F0 00.
    for (int length : {0, -1, -1000}) {
        CMidiSystemExclusive byValue(image.data(), length);
        EXPECT_EQ(nullptr, byValue.GetLongMessage());
        EXPECT_EQ(image, Written(byValue));
    }
    CMidiSystemExclusive nullBytes(nullptr, 5);
    EXPECT_EQ(image, Written(nullBytes));
}

TEST(MidiEventEdgeTest, SystemExclusiveLengthBeyondTheEndIsCut)
{
    // Five length bytes, with only 0x41 and 0x42 after them.
    const Bytes image = {0xF0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x42};
    CMidiSystemExclusive e(image[0], &image[1], End(image));
    EXPECT_EQ(End(image), e.GetNextData());
    // The length shrinks to the 2 bytes present, and the long message is 3 bytes once F0 is added.
    EXPECT_EQ((Bytes{0xF0, 0x02, 0x41, 0x42}), Written(e));
    MIDIHDR* header = e.GetLongMessage();
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(3u, header->dwBufferLength);
}

TEST(MidiEventEdgeTest, FreedSystemExclusiveWritesAndPrintsNothing)
{
    const BYTE bytes[] = {0x41, 0xF7};
    CMidiSystemExclusive e(bytes, 2);
    ASSERT_NE(nullptr, e.GetLongMessage());
    e.FreeData();
    EXPECT_EQ(nullptr, e.GetLongMessage());
    // A freed text still writes a header with length 0. A freed System Exclusive writes no bytes
    // at all.
    EXPECT_TRUE(Written(e).empty());
    EXPECT_EQ("", Printed(e));
    EXPECT_STREQ("", e.GetDescription());
    e.FreeData();
}

TEST(MidiEventEdgeTest, UnknownIsWrittenAsAWarningText)
{
    const Bytes image = {0xFF, 0x30, 0x00};
    CMidiUnknown meta(image[0], &image[1], End(image));
    // Parsing resumes at image[2], the zero length byte just after the meta type 0x30.
    EXPECT_EQ(&image[2], meta.GetNextData());
    EXPECT_EQ(0, meta.GetKind());
    EXPECT_STREQ("Unknown Event", meta.GetName());
    EXPECT_EQ(0xFF, meta.GetStatusByte());
    EXPECT_EQ(0x0F, meta.GetChannel());
    EXPECT_EQ(nullptr, meta.GetShortMessage());
    EXPECT_EQ(nullptr, meta.GetDescription());
    std::string warning = "Warning !!! Unknown Event 0xff";
    // The warning is written as a Text meta event, and 0x1E is its 30 characters. The status is
    // shown in lowercase hex.
    Bytes expected = {0xFF, 0x01, 0x1E};
    expected.insert(expected.end(), warning.begin(), warning.end());
    EXPECT_EQ(expected, Written(meta));
    EXPECT_EQ("Channel: 15 - Unknown Event: ff\n", Printed(meta));

    // A data byte met before any status: running status 0.
    const Bytes data = {0x3C};
    // With status 0 the single data byte is consumed and parsing ends at the image end. The
    // channel is the low four bits of the status, 0 here and 15 for 0xFF above. The by-value
    // object below has status 0 but reports channel 255.
    CMidiUnknown stray(0, &data[0], End(data));
    EXPECT_EQ(End(data), stray.GetNextData());
    EXPECT_EQ(0, stray.GetChannel());

    CMidiUnknown byValue;
    EXPECT_EQ(nullptr, byValue.GetNextData());
    EXPECT_EQ(0xFF, byValue.GetChannel());
    EXPECT_EQ(0, byValue.GetStatusByte());
    warning = "Warning !!! Unknown Event 0x0";
    // Status 0 is shown as 0x0, one character shorter than 0xff, so the length is 0x1D, which is
    // 29.
    expected = {0xFF, 0x01, 0x1D};
    expected.insert(expected.end(), warning.begin(), warning.end());
    EXPECT_EQ(expected, Written(byValue));
    EXPECT_EQ("Channel: 255 - Unknown Event: 0\n", Printed(byValue));

    // At the very end of the image it resumes at the end.
    CMidiUnknown last(0xFF, End(data), End(data));
    EXPECT_EQ(End(data), last.GetNextData());
}

TEST(MidiEventEdgeTest, SetChannelKeepsTheMessageKind)
{
    CMidiNoteOff off(2, 60, 64);
    // Channel 0x13 keeps only its low four bits, 3. The note-off high nibble 8 stays, giving
    // status 0x83.
    off.SetChannel(0x13);
    EXPECT_EQ(3, off.GetChannel());
    EXPECT_EQ(0x83, off.GetStatusByte());
    // The short message packs status, note and velocity from the lowest byte up: 0x83 | 0x3C << 8
    // | 0x40 << 16.
    EXPECT_EQ(0x403C83u, *off.GetShortMessage());
    EXPECT_EQ((Bytes{0x83, 0x3C, 0x40}), Written(off));

    CMidiProgram program(0, 5);
    program.SetChannel(9);
    // A program change carries one data byte: 0x05 sits above status 0xC9.
    EXPECT_EQ(0x05C9u, *program.GetShortMessage());

    // Meta events have no channel to change.
    CMidiSetTempo tempo(7, 0xA1, 0x20);
    // The meta event ignores the new channel and keeps 0xFF for both channel and status.
    tempo.SetChannel(3);
    EXPECT_EQ(0xFF, tempo.GetChannel());
    EXPECT_EQ(0xFF, tempo.GetStatusByte());
}

TEST(MidiEventEdgeTest, ByValueChannelIsMaskedToFourBits)
{
    // 0x12 is masked to channel 2, giving status 0x92.
    CMidiNoteOn on(0x12, 60, 100);
    EXPECT_EQ(2, on.GetChannel());
    EXPECT_EQ(0x92, on.GetStatusByte());
    EXPECT_EQ(0x92, on.GetStatus());
}

TEST(MidiEventEdgeTest, NoteDescriptionsHaveABufferPerClass)
{
    // Note 61 is 5 × 12 + 1: octave 5, one above C. Note 11 lies in octave 0.
    CMidiNoteOn on(0, 61, 100);
    CMidiNoteOff off(0, 66, 0);
    const char* onText = on.GetDescription();
    const char* offText = off.GetDescription();
    EXPECT_NE(onText, offText);
    EXPECT_STREQ("Db5", onText);
    EXPECT_STREQ("Gb 5", offText);
    CMidiNoteOn low(0, 11, 1);
    EXPECT_STREQ("B 0", low.GetDescription());
    // The note on and note off texts sit in different buffers. A later note on still overwrites
    // the text that the first note on returned.
    EXPECT_STREQ("B 0", onText); // shared within the class
}

TEST(MidiEventEdgeTest, NullStreamWritesAndPrintsNothing)
{
    const BYTE sysex[] = {0x01, 0xF7};
    std::unique_ptr<CMidiEvent> events[] = {
        std::unique_ptr<CMidiEvent>(new CMidiNoteOn(1, 60, 1)),
        std::unique_ptr<CMidiEvent>(new CMidiSetSMPTE(1, 2, 3, 4, 5)),
        std::unique_ptr<CMidiEvent>(new CMidiText("t")),
        std::unique_ptr<CMidiEvent>(new CMidiSystemExclusive(sysex, 2)),
        std::unique_ptr<CMidiEvent>(new CMidiUnknown()),
        std::unique_ptr<CMidiEvent>(new CMidiEndOfTrack()),
    };
    // For every listed class, Write and Print are expected to ignore a null stream.
    for (auto& e : events) {
        e->Write(nullptr);
        e->Print(nullptr);
    }
}

namespace {

// What releasing an event calls, in order, as the event records it.
std::vector<std::string> g_released;

// Wraps an event class so that its FreeData and destructor log their calls in g_released. FreeData
// still runs the class's own release after logging.
template <class Event>
class Recorded : public Event {
public:
    using Event::Event;
    ~Recorded() override { g_released.push_back("destructor"); }
    void FreeData() override
    {
        g_released.push_back("FreeData");
        Event::FreeData();
    }
};

// A node built by value without an event (an unknown kind), then given one.
class NodeOf : public CMidiPiece {
public:
    // The fixed construction values are expected to leave m_pEvent null, as the check below
    // requires. The node is then given the event, and the tests expect deleting the node to
    // release it.
    explicit NodeOf(CMidiEvent* event)
        : CMidiPiece(&kNumerator, &kDenominator, MidiDefaultTempo, 0x7FFF, 0, 0, 0, nullptr, 0, 0, 0, 0, 0)
    {
        EXPECT_EQ(nullptr, m_pEvent);
        m_pEvent = event;
    }
    // Static, so the addresses passed to the base constructor stay valid for the node's whole
    // life.
    static constexpr BYTE kNumerator = 4, kDenominator = 2;
};

// The calls that deleting a node makes on its event of that class.
template <class Event, class... Args>
std::vector<std::string> ReleasedWithANode(Args... args)
{
    // Cleared first so that only this node's release is recorded.
    g_released.clear();
    CMidiEvent* event = new Recorded<Event>(args...);
    event->GetLongMessage(); // a System Exclusive's output buffer exists too
    // The node is created and deleted at once, so only its destructor acts on the event.
    delete new NodeOf(event);
    return g_released;
}

} // namespace

TEST(MidiEventEdgeTest, NodeReleaseOrder)
{
    // The node releases its event by FreeData, then the virtual destructor, for every class.
    const BYTE sysex[] = {0x01, 0xF7};
    // FreeData must come first and the destructor last.
    const std::vector<std::string> order = {"FreeData", "destructor"};
    EXPECT_EQ(order, ReleasedWithANode<CMidiText>("t"));
    EXPECT_EQ(order, ReleasedWithANode<CMidiLyrics>("l"));
    EXPECT_EQ(order, ReleasedWithANode<CMidiSystemExclusive>(sysex, 2));
    EXPECT_EQ(order, ReleasedWithANode<CMidiUnknown>());
    EXPECT_EQ(order, ReleasedWithANode<CMidiWheel>(BYTE(1), BYTE(2), BYTE(3)));
    EXPECT_EQ(order, ReleasedWithANode<CMidiStartOfTrack20>(BYTE(1)));

    // Both steps are safe in that order: FreeData leaves nothing for the destructor to free again.
    CMidiEvent* events[] = {new CMidiText("t"), new CMidiLyrics("l"), new CMidiSystemExclusive(sysex, 2),
                            new CMidiUnknown(), new CMidiWheel(1, 2, 3), new CMidiStartOfTrack20(1)};
    for (CMidiEvent* e : events) {
        e->GetLongMessage();
        e->FreeData();
        delete e;
    }
}
