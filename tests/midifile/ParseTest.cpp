// Reading the header chunk and the track chunks from an image.
#include <gtest/gtest.h>

#include "MidiFileTestUtil.h"

using namespace midi_test;

namespace {

const Bytes Notes = Cat({NoteOn(0, 0, 60, 64), NoteOff(96, 0, 60, 0), EndOfTrack(0)});  // 3 nodes

// Builds an MThd chunk with a big-endian length and fields, followed by any extra bytes, so a
// length above 6 can be backed by real bytes. For example, Header(6, 1, 1, 96) is 14 bytes ending
// 0x00 0x60.
Bytes Header(uint32_t length, uint16_t format, uint16_t count, uint16_t division, const Bytes& extra = {})
{
    Bytes out = {'M', 'T', 'h', 'd', uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                 uint8_t(length), uint8_t(format >> 8), uint8_t(format), uint8_t(count >> 8), uint8_t(count),
                 uint8_t(division >> 8), uint8_t(division)};
    return Cat({out, extra});
}

// Expected counts of used tracks and track slots once the image is parsed and computed.
struct HeaderCase {
    const char* name;
    Bytes image;
    int tracksInUse;  // after Compute
    int trackSlots;   // after Compute
};

// Gtest calls this to print a parameter, so failures show only the case name instead of the whole
// image.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class MidiFileHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(MidiFileHeaderTest, ReadsWhatIsThereAndNothingBeyond)
{
    const HeaderCase& c = GetParam();
    CMidiFile file;
    ParseGuarded(file, c.image);
    file.Compute();
    EXPECT_EQ(c.tracksInUse, file.m_wTracksInUse);
    EXPECT_EQ(c.trackSlots, file.m_nTrackSlots);
    // Each expected slot must hold the three nodes of Notes, so a chunk read from the wrong offset
    // shows up as a different count.
    for (int i = 0; i < c.trackSlots; i++)
        EXPECT_EQ(3, NodeCount(file, i)) << "slot " << i;
    EXPECT_TRUE(file.IsOk());
    if (c.tracksInUse == 0) {
        // With no track read, the longest playing time must come out as zero.
        EXPECT_EQ(0u, file.GetMaximumHMS());
    }
}

const Bytes Chunk = TrackChunk(Notes);

// The length 1,0,0,6 is 0x01000006, about 16 MiB. Counts of 0, 0x8000 and 0xFFFF all give no
// tracks. A count above the number of chunks reads only the chunks that exist. Leading bytes,
// including a partial "MTh", and garbage between chunks are skipped. A track length of 0x03E8
// (1000) that runs past the image still yields the three nodes of Notes.
INSTANTIATE_TEST_SUITE_P(
    Images, MidiFileHeaderTest,
    testing::Values(
        HeaderCase{"NoHeader", Chunk, 0, 0},
        HeaderCase{"HeaderLengthOf16MiB", Cat({{'M', 'T', 'h', 'd', 1, 0, 0, 6, 0, 1, 0, 1, 0, 96}, Chunk}), 0, 0},
        HeaderCase{"BytesBeforeHeader", Cat({{'R', 'I', 'F', 'F', 'M', 'T', 'h'}, Header(6, 1, 1, 96), Chunk}), 1, 1},
        HeaderCase{"HeaderIdOnly", {'M', 'T', 'h', 'd', 0}, 0, 0},
        HeaderCase{"HeaderCutBeforeDivision", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0}, 0, 0},
        HeaderCase{"CountZero", Cat({Header(6, 1, 0, 96), Chunk}), 0, 0},
        HeaderCase{"CountTopBitSet", Cat({Header(6, 1, 0x8000, 96), Chunk}), 0, 0},
        HeaderCase{"CountMinusOne", Cat({Header(6, 1, 0xFFFF, 96), Chunk}), 0, 0},
        HeaderCase{"Count300WithTwoChunks", Cat({Header(6, 1, 300, 96), Chunk, Chunk}), 2, 2},
        HeaderCase{"CountThreeWithTwoChunks", Cat({Header(6, 1, 3, 96), Chunk, Chunk}), 2, 2},
        HeaderCase{"HeaderLength10", Cat({Header(10, 1, 1, 96, {0, 0, 0, 0}), Chunk}), 1, 1},
        HeaderCase{"HeaderLengthPastImage", Cat({Header(0x00FFFFFF, 1, 1, 96), Chunk}), 0, 0},
        HeaderCase{"HeaderLengthZero", Cat({Header(0, 1, 1, 96), Chunk}), 1, 1},
        HeaderCase{"GarbageBetweenChunks", Cat({Header(6, 1, 2, 96), Chunk, {'x', 'y', 'z'}, Chunk}), 2, 2},
        HeaderCase{"Format2", Cat({Header(6, 2, 2, 96), Chunk, Chunk}), 2, 2},
        HeaderCase{"ChunkLengthPastImage",
                   Cat({Header(6, 0, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 0x03, 0xE8}, Notes}), 1, 1}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// The header fields end at byte 14, but length 10 places the first chunk at 8 + 10 = 18. The chunk
// at 14 is therefore missed, and the second one lands in slot 0.
TEST(MidiFileParse, HeaderLength10LooksForTheFirstChunk18BytesOn)
{
    // A chunk at offset 14 lies before the expected position and is not read.
    CMidiFile file;
    ParseGuarded(file, Cat({Header(10, 1, 2, 96), Chunk, Chunk}));
    file.Compute();
    EXPECT_EQ(1, file.m_wTracksInUse);
    EXPECT_EQ(3, NodeCount(file, 0));
    EXPECT_EQ(nullptr, file.m_Tracks[1].GetFirst());
}

TEST(MidiFileParse, CountAbove256ReadsSlots0To255)
{
    Bytes image = Header(6, 1, 300, 96);
    // There are 258 chunks, more than both the count of 300 allows to be used and the 256 slots,
    // so the cap of 256 is what limits the result.
    for (int i = 0; i < 258; i++)
        image = Cat({image, Chunk});
    CMidiFile file;
    ParseGuarded(file, image);
    file.Compute();
    EXPECT_EQ(256, file.m_wTracksInUse);
    EXPECT_EQ(256, file.m_nTrackSlots);
}

TEST(MidiFileParse, FormatIsOneAndDivisionKept)
{
    CMidiFile file;
    // Format 0 in the header is expected to read back as 1. The division 0x01E0 (480) is kept as
    // its high and low bytes.
    ParseGuarded(file, Cat({Header(6, 0, 1, 0x01E0), Chunk}));
    EXPECT_EQ(1, file.m_wFormat);
    EXPECT_EQ(0x01, file.m_bDivisionHigh);
    EXPECT_EQ(0xE0, file.m_bDivisionLow);
    EXPECT_EQ(6u, file.m_dwHeaderLength);
}

TEST(MidiFileParse, ImageConstructorCopiesAndNamesThePiece)
{
    Bytes image = SmfImage(96, {Notes, Notes});
    CMidiFile file(image.data(), (int)image.size());
    // Zeroing the caller's buffer after construction shows that the parse does not depend on it.
    image.assign(image.size(), 0);  // the piece owns its copy
    file.Compute();
    // Without a file name, the piece takes this default name.
    EXPECT_STREQ("Corvane.mid", file.m_pFileName);
    EXPECT_EQ(2, file.m_wTracksInUse);
    EXPECT_TRUE(file.IsOk());
}

TEST(MidiFileParse, ImageConstructorWithoutBytesGivesAnEmptyPiece)
{
    // A null pointer, a zero length and a negative length each give an empty piece with the
    // default name.
    CMidiFile none(nullptr, 100);
    CMidiFile zero("", 0);
    CMidiFile negative("MThd", -5);
    for (CMidiFile* file : {&none, &zero, &negative}) {
        file->Compute();
        EXPECT_EQ(0, file->m_wTracksInUse);
        EXPECT_STREQ("Corvane.mid", file->m_pFileName);
    }
}

TEST(MidiFileParse, ParsingAgainEmptiesTracksNotInTheNewImage)
{
    CMidiFile file;
    ParseGuarded(file, SmfImage(96, {Notes, Notes, Notes}));
    // The second, one-track image must clear slots 1 and 2 left over from the first parse.
    ParseGuarded(file, SmfImage(96, {Notes}));
    file.Compute();
    EXPECT_EQ(1, file.m_wTracksInUse);
    EXPECT_EQ(nullptr, file.m_Tracks[1].GetFirst());
}

TEST(MidiFileParse, EveryTruncationOfARealFileStaysInsideTheImage)
{
    Bytes whole = ReadFile(DataFile("usr_share_doc_mma_examples_harmony_harmony.mid"));
    ASSERT_FALSE(whole.empty());
    // Every prefix of the file is parsed from an image that ends at a guard page, so any read past
    // the cut crashes. The slot count must also stay at or below 256.
    for (size_t length = 1; length <= whole.size(); length++) {
        CMidiFile file;
        ParseGuarded(file, Bytes(whole.begin(), whole.begin() + length));
        file.Compute();
        ASSERT_TRUE(file.IsOk()) << "length " << length;
        ASSERT_LE(file.m_nTrackSlots, 256);
    }
}

} // namespace
