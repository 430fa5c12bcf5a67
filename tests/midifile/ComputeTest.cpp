// The per-file passes: recount, conductor tempo map, clock times, total length,
// and the recorder's edit passes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ComputeCheck.h"
#include "MetreChanges.h"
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

// Changes of metre that change the bar's length (4/4, 3/4, 5/8): Compute
// counts the stretch before each change in the metre before it, on a conducted
// track, on track 0 and on a track filled without parsing, which counts by
// itself in the metre its conductor gives each node.
const BYTE kFourFour[2] = {4, 2}, kDefaultTempo[3] = {0x09, 0x27, 0xC0};

CMidiList* NewNode(int kind, DWORD ticks, int c = 0, int d = 0, int e = 0, int f = 0)
{
    CMidiList* node = new CMidiList(&kFourFour[0], &kFourFour[1], kDefaultTempo, kind, 0, 0, 0, nullptr, c, d, e, f, 0);
    node->SetAbsoluteTime(ticks);
    return node;
}

// Appends at the nodes' ticks, as the recorder does.
void AppendAll(CMidiTrack& track, std::initializer_list<CMidiList*> nodes)
{
    CMidiList* cursor = nullptr;
    for (CMidiList* node : nodes)
        track.Append(node, cursor);
}

struct MetreCase {
    const char* name;
    std::function<CMidiFile*()> make;
    int track;
};

void PrintTo(const MetreCase& c, std::ostream* os) { *os << c.name; }

class MidiFileMetre : public testing::TestWithParam<MetreCase> {};

TEST_P(MidiFileMetre, EachStretchIsCountedInItsOwnMetre)
{
    std::unique_ptr<CMidiFile> file(GetParam().make());
    file->Compute();
    EXPECT_EQ(NoteTimes(file->m_Tracks[GetParam().track].GetFirst()), kMetreTimes);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, MidiFileMetre,
    testing::Values(
        MetreCase{"Conducted",
                  [] { return Computed(SmfImage(kMetreDivision, {MetreSignatures(), MetreNotes()})); }, 1},
        MetreCase{"TrackZero", [] { return Computed(SmfImage(kMetreDivision, {MetreSignaturesAndNotes()})); }, 0},
        MetreCase{"FilledWithoutParsing",
                  [] {
                      CMidiFile* file = Computed(SmfImage(kMetreDivision, {MetreSignatures()}));
                      CMidiList* cursor = nullptr;
                      for (const MetreTime& t : kMetreTimes)
                          file->m_Tracks[1].Append(NewNode(MIDI_KIND_NOTE_ON, t.ticks, 60, 100), cursor);
                      return file;
                  },
                  1}),
    [](const testing::TestParamInfo<MetreCase>& info) { return std::string(info.param.name); });

// Pieces as a user's edits and the recorder leave them: each is made twice by
// the same steps, and Compute on the one gives what its passes, run one by
// one, give on the other.
struct MadeCase {
    const char* name;
    std::function<CMidiFile*()> make;
};

void PrintTo(const MadeCase& c, std::ostream* os) { *os << c.name; }

class MidiFileComputeAsPasses : public testing::TestWithParam<MadeCase> {};

TEST_P(MidiFileComputeAsPasses, OnPiecesMadeByEdits)
{
    std::unique_ptr<CMidiFile> walked(GetParam().make()), passes(GetParam().make());
    EXPECT_EQ(CompareComputeWithPasses(*walked, *passes), "");
}

// A conductor of tempo and metre changes and a conducted track, at division 480.
Bytes ConductedPiece(int tracks)
{
    const Bytes conductor = Cat({Tempo(0, 500000), TimeSignature(0, 3, 2), Tempo(960, 250000),
                                 TimeSignature(480, 5, 3), EndOfTrack(1200)});
    const Bytes notes = Cat({NoteOn(100, 1, 60, 100), NoteOff(900, 1, 60, 0), NoteOn(1000, 1, 62, 90),
                             NoteOff(1500, 1, 62, 0)});
    return tracks == 2 ? SmfImage(480, {conductor, notes}) : SmfImage(480, {conductor, notes, notes, notes});
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, MidiFileComputeAsPasses,
    testing::Values(
        // Slot 3 was read and emptied, slot 6 never read: both are filled
        // again after the slots were counted.
        MadeCase{"TracksAppendedPastTheCountedSlots",
                 [] {
                     CMidiFile* file = Computed(ConductedPiece(4));
                     for (int i : {2, 3})
                         file->m_Tracks[i].Clear();
                     file->Compute();
                     for (int i : {3, 6})
                         AppendAll(file->m_Tracks[i], {NewNode(MIDI_KIND_NOTE_ON, 200, 64, 100),
                                                       NewNode(MIDI_KIND_NOTE_OFF, 2000, 64),
                                                       NewNode(MIDI_KIND_NOTE_ON, 3000, 65, 100)});
                     return file;
                 }},
        // Tracks filled without parsing beside a conductor that was read:
        // each counts by itself in the tempo and metre its conductor gives.
        MadeCase{"TrackOfIndexZeroWithAConductor",
                 [] {
                     CMidiFile* file = Computed(SmfImage(480, {Cat({Tempo(0, 500000), TimeSignature(0, 3, 2),
                                                                     TimeSignature(1440, 5, 3), Tempo(480, 250000),
                                                                     EndOfTrack(0)})}));
                     for (int i : {1, 2})
                         AppendAll(file->m_Tracks[i], {NewNode(MIDI_KIND_NOTE_ON, 0, 60, 100),
                                                       NewNode(MIDI_KIND_NOTE_ON, 700, 62, 100),
                                                       NewNode(MIDI_KIND_NOTE_ON, 1440, 64, 100),
                                                       NewNode(MIDI_KIND_NOTE_ON, 3000, 65, 100)});
                     return file;
                 }},
        // Appended behind later nodes: each lands at the last node's time.
        MadeCase{"ConductorNodeAppendedOutOfOrder",
                 [] {
                     CMidiFile* file = Computed(ConductedPiece(2));
                     CMidiList* cursor = nullptr;
                     file->m_Tracks[0].Append(NewNode(MIDI_KIND_TIME_SIGNATURE, 1000, 7, 3), cursor);
                     file->m_Tracks[0].Append(NewNode(MIDI_KIND_SET_TEMPO, 100, 0x0F, 0x42, 0x40), cursor);
                     cursor = nullptr;
                     file->m_Tracks[1].Append(NewNode(MIDI_KIND_NOTE_ON, 2000, 67, 100), cursor);
                     file->m_Tracks[1].Append(NewNode(MIDI_KIND_NOTE_OFF, 5000, 67), cursor);
                     return file;
                 }}),
    [](const testing::TestParamInfo<MadeCase>& info) { return std::string(info.param.name); });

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
