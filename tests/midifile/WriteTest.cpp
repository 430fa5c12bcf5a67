// Reading files and writing the piece as a Standard MIDI File.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "MidiFileTestUtil.h"

using namespace midi_test;

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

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

const Bytes RunningStatusTrack = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};

TEST(MidiFileWrite, OneTrackInUseIsFormat0WithoutRunningStatus)
{
    Bytes expected = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60, 'M', 'T', 'r', 'k', 0, 0, 0, 12,
                      0x00, 0x90, 0x3C, 0x40, 0x60, 0x90, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(expected, Written(SmfImage(96, {RunningStatusTrack}), "format0.mid"));
}

TEST(MidiFileWrite, TwoTracksInUseAreFormat1AndEmptySlotsAreLeftOut)
{
    Bytes out = Written(SmfImage(0x01E0, {RunningStatusTrack, Bytes{}, RunningStatusTrack}), "format1.mid");
    ASSERT_EQ(14u + 2 * 20, out.size());
    EXPECT_EQ((Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0}), Bytes(out.begin(), out.begin() + 14));
    EXPECT_EQ(Bytes(out.begin() + 14, out.begin() + 34), Bytes(out.begin() + 34, out.end()));
}

TEST(MidiFileWrite, NoTrackInUseIsFormat1WithCountZero)
{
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
    file.Write(file.m_pFileName);
    EXPECT_TRUE(file.IsOk()) << file.GetErrorText();
    EXPECT_STREQ(path.c_str(), file.m_pFileName);
    EXPECT_EQ(first, ReadFile(path));
    DeleteFileA(path.c_str());
}

TEST(MidiFileWrite, FailsWhileAnotherProgramHasTheFileOpen)
{
    std::string path = TempPath("busy.mid");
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
    EXPECT_EQ(0, file.m_wTracksInUse);
    EXPECT_EQ(0u, file.GetMaximumHMS());
}

TEST(MidiFileRead, NullPathLeavesThePieceEmpty)
{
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
    size.QuadPart = (2ll << 30) + 100;
    ASSERT_TRUE(SetFilePointerEx(handle, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(handle));
    CloseHandle(handle);
    CMidiFile file(path.c_str());
    file.Compute();
    EXPECT_EQ(0, file.m_wTracksInUse);
    EXPECT_EQ(nullptr, file.m_pImage);
    DeleteFileA(path.c_str());
}

} // namespace

namespace {

// Found by the fuzzer: the image ends inside the delta time of the only event.
TEST(MidiFileWrite, ImageEndingInsideADeltaTime)
{
    const Bytes image = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 8, 0, 0xC0,
                         'M', 'T', 'r', 'k', 0, 0, 0x4D, 0, 0x8F, 0x54};
    CMidiFile file;
    ParseGuarded(file, image);
    file.Compute();
    ASSERT_EQ(1, file.m_wTracksInUse);
    ASSERT_NE(nullptr, file.m_Tracks[0].GetFirst());
    EXPECT_EQ(nullptr, file.m_Tracks[0].GetFirst()->GetEvent());
    std::string path = TempPath("cut-delta.mid");
    file.Write(path.c_str());
    EXPECT_TRUE(file.IsOk());
    // The node without an event writes nothing: an empty chunk.
    EXPECT_EQ((Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0, 0}),
              ReadFile(path));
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
    if (!getenv("CORVANE_FILE_SIZE_LIMITED"))
        GTEST_SKIP() << "needs the file size limit of the midifile_full_disk test";
    CMidiFile file(DataFile("usr_share_doc_playmidi_examples_gmstriving.mid").c_str());
    ASSERT_TRUE(file.IsOk());
    std::string path = TempPath("full-disk.mid");
    file.Write(path.c_str());
    EXPECT_TRUE(file.IsError());
    EXPECT_STRNE("", file.GetErrorText());
    EXPECT_FALSE(Exists(path));
}

} // namespace
