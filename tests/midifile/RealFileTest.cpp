// The real files of tests/data: the tempo map against the independent
// script's table, and writing then reading back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "MidiFileTestUtil.h"

using namespace midi_test;

namespace {

// One row of the tempo-map table: the expected GetMaximumHMS value and the latest note-on time in
// milliseconds.
struct TempoMapEntry {
    DWORD total;
    DWORD lastNoteOn;
};

// Reads whitespace-separated triples of name, total and last note-on. Reading stops at the first
// malformed row or if the file is missing, which leaves a partial or empty map. A repeated name
// keeps its last row.
std::map<std::string, TempoMapEntry> ReadTable()
{
    std::map<std::string, TempoMapEntry> table;
    std::ifstream in(CORVANE_TEMPO_MAP_TABLE);
    std::string name;
    TempoMapEntry entry;
    while (in >> name >> entry.total >> entry.lastNoteOn)
        table[name] = entry;
    return table;
}

// Takes the latest millisecond time of any note-on over all slots, or 0 if the piece has no
// note-on.
DWORD LastNoteOn(CMidiFile& file)
{
    DWORD last = 0;
    for (int i = 0; i < file.m_nTrackSlots; i++)
        for (CMidiList* node = file.m_Tracks[i].GetFirst(); node; node = node->GetNext())
            if (node->GetKind() == MIDI_KIND_NOTE_ON && node->GetTimeMs() > last)
                last = node->GetTimeMs();
    return last;
}

TEST(MidiFileRealFiles, TempoMapAgreesWithTheIndependentScript)
{
    std::map<std::string, TempoMapEntry> table = ReadTable();
    std::vector<std::string> files = RealFiles();
    ASSERT_GT(files.size(), 50u);
    // Every data file needs a table row and no extra rows may be present, so adding a file means
    // regenerating the table.
    EXPECT_EQ(files.size(), table.size()) << "regenerate tempo_map.txt with tools/tempo-map/tempo_map.py";
    for (const std::string& name : files) {
        auto expected = table.find(name);
        ASSERT_NE(table.end(), expected) << name;
        CMidiFile file(DataFile(name.c_str()).c_str());
        file.Compute();
        EXPECT_TRUE(file.IsOk()) << name;
        EXPECT_EQ(expected->second.total, file.GetMaximumHMS()) << name;
        EXPECT_EQ(expected->second.lastNoteOn, LastNoteOn(file)) << name;
    }
}

// What a node reads as, for comparing two readings of a piece.
std::string Describe(CMidiList* node)
{
    std::ostringstream out;
    out << node->GetDelta() << ' ' << node->GetAbsoluteTime() << ' ' << node->GetTimeMs() << ' ' << node->GetKind()
        << ' ' << int(node->GetStatusByte()) << ' ' << int(node->GetMetaType()) << ' ' << int(node->GetChannel())
        << ' ' << int(node->GetData1()) << ' ' << int(node->GetData2());
    if (const char* text = node->GetTextIfType(0xFFFF))
        out << " '" << text << "'";
    if (node->GetKind() == MIDI_KIND_SYSTEM_EXCLUSIVE && node->GetDescription())
        out << ' ' << node->GetDescription();
    return out.str();
}

// A "track" marker starts each non-empty slot, so an event that moves to another track shows as a
// difference. Empty slots are skipped, so gaps in slot numbering do not matter.
std::vector<std::string> Events(CMidiFile& file)
{
    std::vector<std::string> events;
    for (int i = 0; i < file.m_nTrackSlots; i++) {
        if (!file.m_Tracks[i].GetSize())
            continue;
        events.push_back("track");
        for (CMidiList* node = file.m_Tracks[i].GetFirst(); node; node = node->GetNext())
            events.push_back(Describe(node));
    }
    return events;
}

TEST(MidiFileRealFiles, WriteAndReadBackGiveTheSameEvents)
{
    std::string first = TempPath("roundtrip1.mid");
    std::string second = TempPath("roundtrip2.mid");
    for (const std::string& name : RealFiles()) {
        CMidiFile original(DataFile(name.c_str()).c_str());
        original.Compute();
        original.Write(first.c_str());
        // IsOk is checked after Write, so a failed write stops the test and shows the error text.
        ASSERT_TRUE(original.IsOk()) << name << ": " << original.GetErrorText();
        CMidiFile reread(first.c_str());
        reread.Compute();
        EXPECT_EQ(original.m_wTracksInUse, reread.m_wTracksInUse) << name;
        // Byte 9 is the low byte of the format field: 0 is expected for a single track and 1
        // otherwise.
        EXPECT_EQ(original.m_wTracksInUse == 1 ? 0 : 1, ReadFile(first)[9]) << name;
        EXPECT_EQ(Events(original), Events(reread)) << name;
        EXPECT_EQ(original.GetMaximumHMS(), reread.GetMaximumHMS()) << name;
        // Writing the reread piece must give exactly the same bytes as the first write, so a
        // second pass through the writer changes nothing.
        reread.Write(second.c_str());
        EXPECT_EQ(ReadFile(first), ReadFile(second)) << name;
    }
    DeleteFileA(first.c_str());
    DeleteFileA(second.c_str());
}

} // namespace
