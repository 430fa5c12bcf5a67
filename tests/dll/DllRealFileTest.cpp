// The real files of tests/data through the exports: the total time reported
// after the start of playback agrees with the independent tempo-map table, from
// the path and from the image; short files play to their end.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "DllTestUtil.h"
#include "TembrelDLL.h"

using namespace dll_test;
using VirtDev::Kind;

namespace {

// The table's entries are dealt out over twelve test instances by their position in the map's
// sorted order, so that each file is played by exactly one shard.
const int kShards = 12;

// name -> total ms, from the table of tools/tempo-map/tempo_map.py.
std::map<std::string, DWORD> TotalTimes()
{
    // Reads triples of name, total ms and last Note On; the last column is read and dropped.
    // Reading stops at the first triple that does not parse, so a missing table gives an empty
    // map, which the size assertion in the test then reports; a repeated name keeps its last
    // total.
    std::map<std::string, DWORD> table;
    std::ifstream in(CORVANE_TEMPO_MAP_TABLE);
    std::string name;
    DWORD total, lastNoteOn;
    while (in >> name >> total >> lastNoteOn)
        table[name] = total;
    return table;
}

class DllRealFiles : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_TRUE(VirtDev::Available()); }
    void TearDown() override { MidiStop(); }
    NotifyWindow m_window;
};

TEST_P(DllRealFiles, ReportTheTotalTimeOfTheFileModel)
{
    std::map<std::string, DWORD> table = TotalTimes();
    ASSERT_GT(table.size(), 100u);
    int index = 0;
    for (const auto& [name, total] : table) {
        // The index counts every entry, skipped ones included: shard 3 plays entries 3, 15, 27 and
        // so on.
        if (index++ % kShards != GetParam())
            continue;
        std::string path = midi_test::DataFile(name.c_str());
        EXPECT_EQ(MidiPlayFile(m_window.Handle(), path.c_str(), 1), 1);
        EXPECT_EQ(MidiIsPlaying(), 1) << name;
        EXPECT_EQ(MidiGetMaximumHMS(), total) << name;
        EXPECT_EQ(MidiStop(), 1);
        EXPECT_EQ(MidiIsStopped(), 1) << name;
        // The total must still be reported after the stop, so stopping must not clear what the
        // model reported.
        EXPECT_EQ(MidiGetMaximumHMS(), total) << name << " after the stop";

        Bytes image = midi_test::ReadFile(path);
        ASSERT_FALSE(image.empty()) << name;
        // The same file is played again from its bytes in memory, and must report the same total
        // as from the path.
        EXPECT_EQ(MidiPlay(m_window.Handle(), reinterpret_cast<const char*>(image.data()), int(image.size()), 1), 1);
        EXPECT_EQ(MidiIsPlaying(), 1) << name;
        EXPECT_EQ(MidiGetMaximumHMS(), total) << name << " from the image";
        MidiStop();
    }
    // Each piece was stopped with MidiStop, and no notice may have been posted to the window for
    // any of them.
    EXPECT_EQ(m_window.Take(1), 0);
    EXPECT_EQ(VirtDev::Count(Kind::OutOpen), VirtDev::Count(Kind::OutClose));
}

INSTANTIATE_TEST_SUITE_P(Shards, DllRealFiles, ::testing::Range(0, kShards));

class DllShortFiles : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(VirtDev::Available()); }
    NotifyWindow m_window;
};

TEST_P(DllShortFiles, PlayToTheEndAndPostOneNotice)
{
    std::map<std::string, DWORD> table = TotalTimes();
    // The table's total bounds the wait below, so the file must be listed in it.
    ASSERT_EQ(table.count(GetParam()), 1u);
    std::string path = midi_test::DataFile(GetParam());
    EXPECT_EQ(MidiPlayFile(m_window.Handle(), path.c_str(), 1), 1);
    EXPECT_EQ(MidiIsPlaying(), 1);
    // Waits for the piece's total time plus 5000 ms; Take returns 200 ms after the first notice.
    EXPECT_EQ(m_window.Take(table[GetParam()] + 5000), 1);
    EXPECT_EQ(m_window.Odd(), 0);
    Pump(500);
    // Take's count adds up across calls, so still 1 after another 500 ms means no second notice
    // came.
    EXPECT_EQ(m_window.Take(1), 1) << "one notice only";
    EXPECT_EQ(MidiIsStopped(), 1);

    std::vector<VirtDev::Entry> log = VirtDev::Events();
    // At least the 32 closing messages, plus an open and a close of the output.
    ASSERT_GE(log.size(), 34u);
    EXPECT_EQ(log.back().kind, Kind::OutClose) << VirtDev::Describe(log);
    std::vector<DWORD> sent = Shorts(log);
    ASSERT_GE(sent.size(), 32u);
    EXPECT_EQ(std::vector<DWORD>(sent.end() - 32, sent.end()), ClosingMessages());
}

INSTANTIATE_TEST_SUITE_P(Files, DllShortFiles,
                         ::testing::Values("usr_share_mma_lib_stdlib_gypsyjazz.mid",
                                           "usr_share_doc_mma_examples_misc_extended-voice.mid",
                                           "usr_share_doc_mma_examples_triggers_trunc.mid"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Builds the test name from the text after the last underscore and
                             // before the first dot, with other characters turned into '_':
                             // "..._misc_extended-voice.mid" becomes "extended_voice".
                             std::string name = info.param;
                             name = name.substr(name.rfind('_') + 1);
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 c = isalnum((unsigned char)c) ? c : '_';
                             return name;
                         });

} // namespace
