// The per-file passes: recount, conductor tempo map, clock times, total length,
// and the recorder's edit passes.
#include <gtest/gtest.h>

#include <memory>

#include "MidiFileTestUtil.h"

using namespace midi_test;

namespace {

CMidiFile* Computed(const Bytes& image)
{
    CMidiFile* file = new CMidiFile(image.data(), (int)image.size());
    file->Compute();
    return file;
}

DWORD LastTime(CMidiFile& file, int track)
{
    DWORD time = 0;
    for (CMidiList* node = file.m_Tracks[track].GetFirst(); node; node = node->GetNext())
        time = node->GetTimeMs();
    return time;
}

TEST(MidiFileCompute, ConductorTempoTimesEveryTrack)
{
    std::unique_ptr<CMidiFile> file(Computed(SmfImage(
        480, {Cat({Tempo(0, 500000), Tempo(960, 250000), EndOfTrack(0)}),
              Cat({NoteOn(1440, 0, 60, 100), Tempo(0, 100000), NoteOff(480, 0, 60, 0), EndOfTrack(0)})})));
    CMidiList* second = file->m_Tracks[0].GetFirst()->GetNext();
    EXPECT_EQ(999u, second->GetTimeMs());
    CMidiList* note = file->m_Tracks[1].GetFirst();
    EXPECT_EQ(1248u, note->GetTimeMs());
    // The Set Tempo of track 1 does not govern: 480 more ticks at 250000.
    EXPECT_EQ(1248u + 250u, LastTime(*file, 1));
    EXPECT_EQ(1498u, file->GetMaximumHMS());
}

TEST(MidiFileCompute, DefaultTempoIs600000)
{
    std::unique_ptr<CMidiFile> file(Computed(SmfImage(480, {Cat({NoteOn(480, 0, 60, 100), EndOfTrack(480)})})));
    EXPECT_EQ(600u, file->m_Tracks[0].GetFirst()->GetTimeMs());
    EXPECT_EQ(1200u, file->GetMaximumHMS());
}

TEST(MidiFileCompute, EmptyConductorTimesOtherTracksAtTheDefaultTempo)
{
    std::unique_ptr<CMidiFile> file(Computed(SmfImage(480, {Bytes{}, Cat({NoteOn(480, 0, 60, 100)})})));
    EXPECT_EQ(1, file->m_wTracksInUse);
    EXPECT_EQ(2, file->m_nTrackSlots);
    EXPECT_EQ(600u, file->GetMaximumHMS());
}

TEST(MidiFileCompute, RunningTwiceGivesTheSameValues)
{
    std::unique_ptr<CMidiFile> file(Computed(ReadFile(DataFile("usr_share_doc_mma_examples_rndset_tempo.mid"))));
    std::vector<DWORD> first;
    for (int i = 0; i < file->m_nTrackSlots; i++)
        for (CMidiList* node = file->m_Tracks[i].GetFirst(); node; node = node->GetNext())
            first.push_back(node->GetTimeMs() ^ (node->GetBar() << 16) ^ node->GetTick());
    DWORD total = file->GetMaximumHMS();
    file->Compute();
    std::vector<DWORD> second;
    for (int i = 0; i < file->m_nTrackSlots; i++)
        for (CMidiList* node = file->m_Tracks[i].GetFirst(); node; node = node->GetNext())
            second.push_back(node->GetTimeMs() ^ (node->GetBar() << 16) ^ node->GetTick());
    EXPECT_EQ(first, second);
    EXPECT_EQ(total, file->GetMaximumHMS());
    EXPECT_GT(total, 0u);
}

struct ExtremeCase {
    const char* name;
    Bytes image;
    DWORD total;
};

void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.name; }

class MidiFileExtremeTest : public testing::TestWithParam<ExtremeCase> {};

TEST_P(MidiFileExtremeTest, NoFaultNoWrap)
{
    std::unique_ptr<CMidiFile> file(Computed(GetParam().image));
    EXPECT_EQ(GetParam().total, file->GetMaximumHMS());
    EXPECT_TRUE(file->IsOk());
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, MidiFileExtremeTest,
    testing::Values(
        // 1250 us a tick for 0x0FFFFFFF ticks: 93 minutes, past the 32-bit microsecond range.
        ExtremeCase{"LongerThan71Minutes", SmfImage(480, {Cat({NoteOn(0x0FFFFFFF, 0, 60, 100)})}), 335544318u},
        ExtremeCase{"SaturatesAtMaximum",
                    SmfImage(1, {Cat({Meta(0, 0x51, {0xFF, 0xFF, 0xFF}), NoteOn(0x0FFFFFFF, 0, 60, 100)})}),
                    0xFFFFFFFFu},
        ExtremeCase{"NumeratorZero",
                    SmfImage(480, {Cat({TimeSignature(0, 0, 2), NoteOn(480, 0, 60, 100), EndOfTrack(960)})}), 1800u},
        ExtremeCase{"DenominatorPower40",
                    SmfImage(480, {Cat({TimeSignature(0, 4, 40), NoteOn(480, 0, 60, 100)})}), 600u}),
    [](const testing::TestParamInfo<ExtremeCase>& info) { return std::string(info.param.name); });

TEST(MidiFileCompute, DivisionZeroDoesNotFault)
{
    std::unique_ptr<CMidiFile> file(Computed(SmfImage(0, {Cat({NoteOn(480, 0, 60, 100), NoteOff(480, 0, 60, 0)}),
                                                          Cat({NoteOn(960, 1, 60, 100)})})));
    EXPECT_TRUE(file->IsOk());
    EXPECT_EQ(2, file->m_wTracksInUse);
}

TEST(MidiFileCompute, RecountsAfterEdits)
{
    std::unique_ptr<CMidiFile> file(
        Computed(SmfImage(96, {Cat({NoteOn(0, 0, 60, 100), NoteOff(96, 0, 60, 0)}), Cat({NoteOn(0, 1, 62, 90)})})));
    file->m_Tracks[1].Delete(file->m_Tracks[1].GetFirst());
    file->Compute();
    EXPECT_EQ(1, file->m_wTracksInUse);
    EXPECT_EQ(1, file->m_nTrackSlots);
}

TEST(MidiFileCompute, DeleteKindOnEverySlot)
{
    std::unique_ptr<CMidiFile> file(Computed(SmfImage(
        96, {Cat({Meta(0, 0x03, {'A'}), NoteOn(0, 0, 60, 100)}), Cat({Meta(0, 0x03, {'B'})}),
             Cat({Meta(0, 0x03, {'C'}), NoteOn(10, 2, 60, 100)})})));
    file->DeleteKind(MIDI_KIND_TRACK_NAME);
    EXPECT_EQ(2, file->m_wTracksInUse);
    EXPECT_EQ(3, file->m_nTrackSlots);
    EXPECT_EQ(MIDI_KIND_NOTE_ON, file->m_Tracks[0].GetFirst()->GetKind());
    EXPECT_EQ(nullptr, file->m_Tracks[1].GetFirst());
    EXPECT_EQ(MIDI_KIND_NOTE_ON, file->m_Tracks[2].GetFirst()->GetKind());
    EXPECT_EQ(10u, file->m_Tracks[2].GetFirst()->GetAbsoluteTime());
}

std::vector<int> Kinds(CMidiFile& file, int track)
{
    std::vector<int> kinds;
    for (CMidiList* node = file.m_Tracks[track].GetFirst(); node; node = node->GetNext())
        kinds.push_back(node->GetKind());
    return kinds;
}

TEST(MidiFileCompute, NormalizeTrackStartsAndEnds)
{
    std::unique_ptr<CMidiFile> file(Computed(SmfImage(
        96, {Cat({Meta(0, 0x21, {1}), NoteOn(0, 0, 60, 100), EndOfTrack(0), NoteOff(96, 0, 60, 0)}),
             Cat({NoteOn(0, 1, 60, 100), Meta(5, 0x20, {2}), EndOfTrack(0), EndOfTrack(7)}),
             Cat({Meta(0, 0x20, {3})})})));
    file->NormalizeTrackStarts();
    file->NormalizeTrackEnds();
    file->Compute();
    EXPECT_EQ((std::vector<int>{MIDI_KIND_NOTE_ON, MIDI_KIND_NOTE_OFF, MIDI_KIND_END_OF_TRACK}), Kinds(*file, 0));
    EXPECT_EQ((std::vector<int>{MIDI_KIND_START_OF_TRACK, MIDI_KIND_NOTE_ON, MIDI_KIND_END_OF_TRACK}),
              Kinds(*file, 1));
    // A track that held only a start event is no longer in use and gets nothing.
    EXPECT_TRUE(Kinds(*file, 2).empty());
    EXPECT_EQ(2, file->m_wTracksInUse);
    // The end lies at the last remaining event's time: the delta of a deleted
    // event passes to the next one, a deleted last event's delta goes with it.
    EXPECT_EQ(96u, file->m_Tracks[0].GetFirst()->GetNext()->GetNext()->GetAbsoluteTime());
    EXPECT_EQ(0u, file->m_Tracks[1].GetFirst()->GetNext()->GetNext()->GetAbsoluteTime());
}

} // namespace
