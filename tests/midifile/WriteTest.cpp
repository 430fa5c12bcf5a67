// Reading files and writing the piece as a Standard MIDI File.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "MidiFileTestUtil.h"

using namespace midi_test;

namespace {

// True when the path names an existing file or folder. GetFileAttributesA returns
// INVALID_FILE_ATTRIBUTES when it finds nothing, and on any other failure as well, so such a
// failure also reads as absent here.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Loads a CMidiFile from an in-memory image and writes it to a temporary path. It expects the
// write to succeed, printing the error text if it does not. It then reads the bytes back and
// deletes the file, so each test compares plain byte vectors and leaves no file behind.
Bytes Written(const Bytes& image, const char* name)
{
    CMidiFile file(image.data(), (int)image.size());
    std::string path = TempPath(name);
    file.Write(path.c_str());
    EXPECT_TRUE(file.IsOk()) << file.GetErrorText();
    Bytes out = ReadFile(path);
    DeleteFileA(path.c_str());
    return out;
}

// A track body of 11 bytes: a note on, then a second note after 0x60 ticks given only its data
// bytes under running status 0x90, then an end of track.
const Bytes RunningStatusTrack = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};

TEST(MidiFileWrite, OneTrackInUseIsFormat0WithoutRunningStatus)
{
    // The chunk length is 12: the 11 bytes that were read plus the 0x90 status that the writer
    // puts back before the second note. One track in use gives format 0 with a track count of 1
    // and division 0x60, which is 96.
    Bytes expected = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60, 'M', 'T', 'r', 'k', 0, 0, 0, 12,
                      0x00, 0x90, 0x3C, 0x40, 0x60, 0x90, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(expected, Written(SmfImage(96, {RunningStatusTrack}), "format0.mid"));
}

TEST(MidiFileWrite, TwoTracksInUseAreFormat1AndEmptySlotsAreLeftOut)
{
    // Division 0x01E0 is 480. The middle slot holds no bytes.
    Bytes out = Written(SmfImage(0x01E0, {RunningStatusTrack, Bytes{}, RunningStatusTrack}), "format1.mid");
    // The size is a 14-byte header plus two track chunks, each of 8 header bytes and 12 data
    // bytes, 54 bytes in all. So the empty slot produced no chunk and the count is 2.
    ASSERT_EQ(14u + 2 * 20, out.size());
    EXPECT_EQ((Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0}), Bytes(out.begin(), out.begin() + 14));
    // Both tracks in use came from the same body, so their written chunks must match byte for
    // byte.
    EXPECT_EQ(Bytes(out.begin() + 14, out.begin() + 34), Bytes(out.begin() + 34, out.end()));
}

// Valid pieces whose events are out of the ordinary: read as the events they
// are, timed by them, and written back event for event.
struct ValidCase {
    const char* name;
    Bytes image;
    // The expected GetKind of each node of track 0, in list order.
    std::vector<int> kinds;
    DWORD total;    // ms
    Bytes written;  // format 0, no running status
};

// Lets gtest show a failing parameter by its name rather than by its bytes.
void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }

// Returns n bytes of the letters a to z, repeating. For example, n = 28 gives a to z followed by a
// and b.
Bytes Letters(size_t n)
{
    Bytes text(n);
    for (size_t i = 0; i < n; ++i)
        text[i] = BYTE('a' + i % 26);
    return text;
}

// A System Exclusive split into packets: F0 for the first, F7 for each
// continuation, the last ending with F7; around it notes under running status.
const Bytes SplitSysEx = {0x00, 0x90, 0x3C, 0x64, 0x00, 0xF0, 0x03, 0x43, 0x12, 0x00,
                          0x08, 0xF7, 0x06, 0x43, 0x12, 0x00, 0x43, 0x12, 0x00,
                          0x08, 0xF7, 0x04, 0x43, 0x12, 0x00, 0xF7, 0x00, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};

class MidiFileValidPiece : public testing::TestWithParam<ValidCase> {};

TEST_P(MidiFileValidPiece, IsReadTimedAndWrittenBackEventForEvent)
{
    const ValidCase& c = GetParam();
    // The piece is computed before its track list and its total time are checked. Writing below
    // uses a second object built from the same image.
    CMidiFile file(c.image.data(), (int)c.image.size());
    file.Compute();
    std::vector<int> kinds;
    for (CMidiList* node = file.m_Tracks[0].GetFirst(); node; node = node->GetNext())
        kinds.push_back(node->GetKind());
    EXPECT_EQ(c.kinds, kinds);
    EXPECT_EQ(c.total, file.GetMaximumHMS());
    EXPECT_EQ(c.written, Written(c.image, "valid.mid"));
}

// Each case is instantiated under its own name, which the last argument's lambda supplies.
INSTANTIATE_TEST_SUITE_P(
    Pieces, MidiFileValidPiece,
    testing::Values(
        ValidCase{"CopyrightOf5000Bytes",
                  SmfImage(480, {Cat({NoteOn(0, 0, 60, 100), Meta(0, 0x02, Letters(5000)), NoteOff(480, 0, 60, 0),
                                      EndOfTrack(0)})}),
                  {MIDI_KIND_NOTE_ON, MIDI_KIND_COPYRIGHT, MIDI_KIND_NOTE_OFF, MIDI_KIND_END_OF_TRACK}, 600,
                  Cat({HeaderChunk(0, 1, 480), TrackChunk(Cat({NoteOn(0, 0, 60, 100), Meta(0, 0x02, Letters(5000)),
                                                               NoteOff(480, 0, 60, 0), EndOfTrack(0)}))})},
        // Division 96 at 600000 us: 6.25 ms a tick.
        ValidCase{"SplitSystemExclusive", Cat({HeaderChunk(0, 1, 96), TrackChunk(SplitSysEx)}),
                  {MIDI_KIND_NOTE_ON, MIDI_KIND_SYSTEM_EXCLUSIVE, MIDI_KIND_SYSTEM_EXCLUSIVE,
                   MIDI_KIND_SYSTEM_EXCLUSIVE, MIDI_KIND_NOTE_OFF, MIDI_KIND_END_OF_TRACK},
                  100,
                  Cat({HeaderChunk(0, 1, 96),
                       TrackChunk(Cat({Bytes(SplitSysEx.begin(), SplitSysEx.begin() + 27), {0x90},
                                       Bytes(SplitSysEx.begin() + 27, SplitSysEx.end())}))})}),
    [](const testing::TestParamInfo<ValidCase>& info) { return std::string(info.param.name); });

TEST(MidiFileWrite, NoTrackInUseIsFormat1WithCountZero)
{
    // A default object has no track in use. Writing it still produces a header, with format 1 and
    // a track count of 0.
    CMidiFile file;
    std::string path = TempPath("empty.mid");
    file.Write(path.c_str());
    EXPECT_TRUE(file.IsOk());
    EXPECT_EQ(1, file.m_wFormat);
    // The default division 632.
    EXPECT_EQ((Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 0, 0x02, 0x78}), ReadFile(path));
    DeleteFileA(path.c_str());
}

TEST(MidiFileWrite, MissingDirectorySetsTheErrorAndLeavesNoFile)
{
    Bytes image = SmfImage(96, {RunningStatusTrack});
    CMidiFile file(image.data(), (int)image.size());
    // The folder in this path does not exist. The expected error text is strerror(ENOENT), and
    // nothing may be created at the path.
    std::string path = TempPath("no-such-dir\\piece.mid");
    file.Write(path.c_str());
    EXPECT_TRUE(file.IsError());
    EXPECT_STREQ(strerror(ENOENT), file.GetErrorText());
    EXPECT_FALSE(Exists(path));
    // The next successful write clears the error.
    std::string good = TempPath("after-error.mid");
    file.Write(good.c_str());
    EXPECT_TRUE(file.IsOk());
    DeleteFileA(good.c_str());
}

TEST(MidiFileWrite, NullPathSetsTheError)
{
    CMidiFile file;
    // A null path is expected to set the error flag and write nothing.
    file.Write(nullptr);
    EXPECT_TRUE(file.IsError());
}

TEST(MidiFileWrite, ToTheObjectsOwnName)
{
    std::string path = TempPath("own-name.mid");
    Bytes image = SmfImage(96, {RunningStatusTrack, RunningStatusTrack});
    {
        CMidiFile file(image.data(), (int)image.size());
        file.Write(path.c_str());
    }
    Bytes first = ReadFile(path);
    CMidiFile file(path.c_str());
    // The object is written to its own stored name, m_pFileName. That name must come through
    // unchanged, and the bytes must equal those of the first write.
    file.Write(file.m_pFileName);
    EXPECT_TRUE(file.IsOk()) << file.GetErrorText();
    EXPECT_STREQ(path.c_str(), file.m_pFileName);
    EXPECT_EQ(first, ReadFile(path));
    DeleteFileA(path.c_str());
}

TEST(MidiFileWrite, FailsWhileAnotherProgramHasTheFileOpen)
{
    std::string path = TempPath("busy.mid");
    // Another handle holds the file open with read and write sharing. Even so, this write is
    // expected to fail.
    HANDLE other = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    CMidiFile file;
    file.Write(path.c_str());
    EXPECT_TRUE(file.IsError());
    // Not ours to remove.
    EXPECT_TRUE(Exists(path));
    CloseHandle(other);
    DeleteFileA(path.c_str());
}

TEST(MidiFileRead, SharesTheFileWithOtherPrograms)
{
    std::string path = TempPath("shared.mid");
    Bytes image = SmfImage(96, {RunningStatusTrack});
    // The handle is opened with the same sharing as in the write test above. Here, reading while
    // it stays open is expected to succeed and see every byte written through it.
    HANDLE other = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    DWORD done = 0;
    WriteFile(other, image.data(), (DWORD)image.size(), &done, nullptr);
    CMidiFile file(path.c_str());
    file.Compute();
    EXPECT_TRUE(file.IsOk()) << file.GetErrorText();
    EXPECT_EQ(1, file.m_wTracksInUse);
    EXPECT_EQ(image.size(), file.m_dwImageSize);
    CloseHandle(other);
    DeleteFileA(path.c_str());
}

TEST(MidiFileRead, MissingFileSetsTheErrorAndLeavesThePieceEmpty)
{
    std::string path = TempPath("missing.mid");
    CMidiFile file(path.c_str());
    file.Compute();
    EXPECT_TRUE(file.IsError());
    EXPECT_STREQ(strerror(ENOENT), file.GetErrorText());
    // A failed read leaves no track in use and a total time of 0.
    EXPECT_EQ(0, file.m_wTracksInUse);
    EXPECT_EQ(0u, file.GetMaximumHMS());
}

TEST(MidiFileRead, NullPathLeavesThePieceEmpty)
{
    // The cast makes the argument a const char* path.
    CMidiFile file((const char*)nullptr);
    file.Compute();
    EXPECT_TRUE(file.IsError());
    EXPECT_EQ(0, file.m_wTracksInUse);
}

TEST(MidiFileRead, FileOf2GiBOrMoreStaysUnread)
{
    // A sparse file: its length is past what the run-time's ftell can tell.
    std::string path = TempPath("huge.mid");
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    Bytes image = SmfImage(96, {RunningStatusTrack});
    DWORD done = 0;
    WriteFile(handle, image.data(), (DWORD)image.size(), &done, nullptr);
    LARGE_INTEGER size;
    // 2 << 30 is 2147483648, so the file ends up 2147483748 bytes long. That is 101 bytes more
    // than 2147483647, the largest 32-bit signed value.
    size.QuadPart = (2ll << 30) + 100;
    ASSERT_TRUE(SetFilePointerEx(handle, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(handle));
    CloseHandle(handle);
    CMidiFile file(path.c_str());
    file.Compute();
    // The file begins with a valid piece, yet nothing is loaded: no track is in use and there is
    // no image buffer.
    EXPECT_EQ(0, file.m_wTracksInUse);
    EXPECT_EQ(nullptr, file.m_pImage);
    DeleteFileA(path.c_str());
}

} // namespace

namespace {

// Found by the fuzzer: the image ends inside the delta time of the only event.
TEST(MidiFileWrite, ImageEndingInsideADeltaTime)
{
    // The header declares 8 tracks at division 0xC0, which is 192. The only chunk declares a
    // length far beyond the two bytes that follow it.
    const Bytes image = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 8, 0, 0xC0,
                         'M', 'T', 'r', 'k', 0, 0, 0x4D, 0, 0x8F, 0x54};
    CMidiFile file;
    ParseGuarded(file, image);
    file.Compute();
    // Reading keeps one track in use whose first node has no event.
    ASSERT_EQ(1, file.m_wTracksInUse);
    ASSERT_NE(nullptr, file.m_Tracks[0].GetFirst());
    EXPECT_EQ(nullptr, file.m_Tracks[0].GetFirst()->GetEvent());
    std::string path = TempPath("cut-delta.mid");
    file.Write(path.c_str());
    EXPECT_TRUE(file.IsOk());
    // The node without an event writes nothing: an empty chunk.
    EXPECT_EQ((Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0, 0}),
              ReadFile(path));
    // Read back, the zero-length chunk yields no track in use.
    CMidiFile reread(path.c_str());
    reread.Compute();
    EXPECT_EQ(0, reread.m_wTracksInUse);
    DeleteFileA(path.c_str());
}

} // namespace

namespace {

// Run by the ctest entry midifile_full_disk under a file size limit of 8 KiB
// (ulimit -f), which makes writes past it fail as on a full disk.
TEST(MidiFileFullDisk, WriteFailsAndRemovesThePartialFile)
{
    // Without the variable that the ctest entry sets, the size limit is not in force, so the test
    // is skipped.
    if (!getenv("CORVANE_FILE_SIZE_LIMITED"))
        GTEST_SKIP() << "needs the file size limit of the midifile_full_disk test";
    // The test expects the written form of this sample piece to pass the 8 KiB limit.
    CMidiFile file(DataFile("usr_share_doc_playmidi_examples_gmstriving.mid").c_str());
    ASSERT_TRUE(file.IsOk());
    std::string path = TempPath("full-disk.mid");
    file.Write(path.c_str());
    EXPECT_TRUE(file.IsError());
    EXPECT_STRNE("", file.GetErrorText());
    // The partial output must be gone, unlike in the busy-file case, where the file belongs to the
    // other handle.
    EXPECT_FALSE(Exists(path));
}

} // namespace
