// Tracks: chunk search and parse, list operations, conductor passes, writing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "GuardedImage.h"
#include "MetreChanges.h"
#include "MidiImage.h"
#include "ScratchFile.h"
#include "MidiTrack.h"

using namespace midi_test;

namespace {

// These are the starting metre and tempo handed to hand-built nodes and conductor links. They
// match what a new track reports in TrackInit.
const BYTE kNumerator = 4, kDenominator = 2, kTempo[3] = {0x09, 0x27, 0xC0};

// Parses the image as the file model does: bytes left from the position.
const BYTE* ParseAt(CMidiTrack& track, const GuardedImage& image, size_t offset, int index = 0)
{
    track.SetRemaining(int(image.size() - offset));
    return track.Parse(index, image.begin() + offset);
}

// Lets a test compare a whole track's kinds, in list order, in one expectation.
std::vector<int> Kinds(const CMidiTrack& track)
{
    std::vector<int> kinds;
    for (CMidiList* node = track.GetFirst(); node; node = node->GetNext())
        kinds.push_back(node->GetKind());
    return kinds;
}

std::vector<DWORD> Ticks(const CMidiTrack& track)
{
    std::vector<DWORD> ticks;
    for (CMidiList* node = track.GetFirst(); node; node = node->GetNext())
        ticks.push_back(node->GetAbsoluteTime());
    return ticks;
}

// Returns the zero-based n-th node, or nullptr when the list is shorter than that.
CMidiList* NodeAt(const CMidiTrack& track, int n)
{
    CMidiList* node = track.GetFirst();
    while (node && n--)
        node = node->GetNext();
    return node;
}

// Builds a kind 19 node with data bytes note and 64 and the given delta. Its absolute time is set
// later, by Fill or by the caller.
CMidiList* NewNote(DWORD delta, BYTE note = 60)
{
    return new CMidiList(&kNumerator, &kDenominator, kTempo, 19, delta, 0, 0, nullptr, note, 64, 0, 0, 0);
}

// Links the nodes into the track by appending at their running time.
void Fill(CMidiTrack& track, std::initializer_list<CMidiList*> nodes)
{
    // The cursor is shared across the Append calls, so each node goes after the earlier ones. The
    // ticks are the running sum of the deltas: 10, 20 and 30 give 10, 30 and 60.
    CMidiList* cursor = nullptr;
    DWORD ticks = 0;
    for (CMidiList* node : nodes) {
        ticks += node->GetDelta();
        node->SetAbsoluteTime(ticks);
        track.Append(node, cursor);
    }
    // Recomputes absolute ticks from the deltas that Append derived.
    track.ComputeAbsoluteTimes();
}

Bytes WriteTrack(CMidiTrack& track)
{
    FILE* file = midi_test::ScratchFile();
    track.Write(file);
    // The position after Write is the number of bytes written. The buffer is trimmed below to what
    // fread actually returned.
    Bytes out(size_t(ftell(file)));
    rewind(file);
    out.resize(fread(out.data(), 1, out.size(), file));
    fclose(file);
    return out;
}

// Two parsed tracks: track 0 conducts track 1.
struct Piece {
    CMidiTrack tracks[2];
    std::unique_ptr<GuardedImage> image;

    Piece(const Bytes& conductor, const Bytes& other)
    {
        // The conductor is linked before parsing, as Tracks does it in RealFileTest.
        tracks[1].SetConductor(&tracks[0], &kNumerator, &kDenominator, kTempo);
        image = std::make_unique<GuardedImage>(Cat({TrackChunk(conductor), TrackChunk(other)}));
        const BYTE* next = ParseAt(tracks[0], *image, 0, 0);
        // The second track is parsed from where the first one stopped, with index 1.
        ParseAt(tracks[1], *image, size_t(next - image->begin()), 1);
    }

    // The division is split into bytes: 480 = 0x01E0 gives low 0xE0 and high 0x01. The passes run
    // in the same order as in RealFileTest's Tracks::Compute.
    void Compute(WORD division)
    {
        tracks[1].ApplyConductorTimeSignature();
        tracks[1].ApplyConductorTempo();
        for (CMidiTrack& track : tracks)
            track.ComputeMusicalTimes(BYTE(division), BYTE(division >> 8));
        for (CMidiTrack& track : tracks)
            track.ComputeClockTimes(BYTE(division), BYTE(division >> 8));
    }
};

} // namespace

TEST(TrackInit, NewTrackIsFourFourAtTheDefaultTempo)
{
    CMidiTrack track;
    EXPECT_EQ(track.GetNumerator(), 4);
    EXPECT_EQ(track.GetDenominator(), 2);
    EXPECT_EQ(Bytes(track.GetTempoBytes(), track.GetTempoBytes() + 3), (Bytes{0x09, 0x27, 0xC0}));
    EXPECT_EQ(track.GetFirst(), nullptr);
    EXPECT_EQ(track.GetSize(), 0u);
    EXPECT_EQ(track.GetIndex(), 0);
    EXPECT_EQ(track.GetConductor(), nullptr);
}

TEST(TrackParse, ReadsTheEventsOfAChunk)
{
    // The bytes {0x05, 0x3E, 0x40} are delta 5 followed by data without a status byte, so they
    // reuse the note-on status by running status. That second note lands at tick 10 + 5 = 15, and
    // the note off at 15 + 20 = 35.
    Bytes events = Cat({Tempo(0, 500000), NoteOn(10, 1, 60, 100), {0x05, 0x3E, 0x40}, NoteOff(20, 1, 60, 0),
                        EndOfTrack(0)});
    GuardedImage image(TrackChunk(events));
    CMidiTrack track;
    const BYTE* next = ParseAt(track, image, 0, 3);
    EXPECT_EQ(next, image.end());
    EXPECT_EQ(track.GetIndex(), 3);
    EXPECT_STREQ(track.GetChunkId(), "MTrk");
    EXPECT_EQ(track.GetSize(), events.size());
    EXPECT_EQ(track.GetNodeCount(), 5);
    EXPECT_EQ(Kinds(track), (std::vector<int>{14, 19, 19, 18, 13}));
    EXPECT_EQ(Ticks(track), (std::vector<DWORD>{0, 10, 15, 35, 35}));
    EXPECT_EQ(NodeAt(track, 0)->GetPrev(), nullptr);
    EXPECT_EQ(NodeAt(track, 2)->GetPrev(), NodeAt(track, 1));
    // The tempo in force after parsing is the last one the chunk set.
    EXPECT_EQ(track.GetTempoBytes()[0], 0x07);
    // Nodes carry the tempo too, not only the track.
    EXPECT_EQ(NodeAt(track, 1)->GetTempoBytes()[0], 0x07);
}

TEST(TrackParse, SkipsStrayBytesBeforeTheChunk)
{
    Bytes events = Cat({NoteOn(0, 0, 60, 1), EndOfTrack(0)});
    // Three stray bytes come before the chunk and one byte follows it. The parse ends after 3 + 8
    // header bytes + the events, in front of the trailing 0xAA.
    GuardedImage image(Cat({{0x01, 0x02, 0x03}, TrackChunk(events), {0xAA}}));
    CMidiTrack track;
    const BYTE* next = ParseAt(track, image, 0);
    EXPECT_EQ(next, image.begin() + 3 + 8 + events.size());
    EXPECT_EQ(Kinds(track), (std::vector<int>{19, 13}));
}

TEST(TrackParse, LengthIsCutAtTheEndOfTheImage)
{
    // The chunk holds 100 zero bytes, but its length field is then raised to 1000. Only 100 bytes
    // remain in the image.
    Bytes bytes = TrackChunk(Bytes(100, 0x00));
    bytes[6] = 0x03;  // length 1000
    bytes[7] = 0xE8;
    GuardedImage image(bytes);
    CMidiTrack track;
    EXPECT_EQ(ParseAt(track, image, 0), image.end());
    EXPECT_EQ(track.GetSize(), 100u);
    // 00 00 ... gives an Unknown event per pair of bytes.
    EXPECT_EQ(track.GetNodeCount(), 50);
}

TEST(TrackParse, StopsAtAFurtherChunkHeader)
{
    Bytes first = Cat({NoteOn(0, 0, 60, 1), NoteOn(0, 0, 62, 1)});
    Bytes second = TrackChunk(Cat({NoteOn(0, 0, 64, 1), EndOfTrack(0)}));
    // The inner chunk's "MTrk" header sits inside the outer chunk's data. Parsing keeps only the
    // two notes before it but still returns the end of the outer chunk.
    Bytes chunk = TrackChunk(Cat({first, second}));
    GuardedImage image(chunk);
    CMidiTrack track;
    EXPECT_EQ(ParseAt(track, image, 0), image.end());
    EXPECT_EQ(track.GetNodeCount(), 2);
    EXPECT_EQ(NodeAt(track, 1)->GetData1(), 62);
}

TEST(TrackParse, RunningStatusDoesNotCarryToTheNextChunk)
{
    // The second chunk starts with data bytes and no status byte. Track b must not reuse track a's
    // note-on status, so its bytes give two kind 0 nodes.
    GuardedImage image(Cat({TrackChunk(NoteOn(0, 0, 60, 1)), TrackChunk({0x00, 0x3C, 0x40})}));
    CMidiTrack a, b;
    const BYTE* next = ParseAt(a, image, 0);
    ParseAt(b, image, size_t(next - image.begin()));
    EXPECT_EQ(Kinds(b), (std::vector<int>{0, 0}));
}

TEST(TrackParse, EndOfTrackDoesNotStopReading)
{
    GuardedImage image(TrackChunk(Cat({EndOfTrack(0), NoteOn(5, 0, 60, 1)})));
    CMidiTrack track;
    ParseAt(track, image, 0);
    EXPECT_EQ(Kinds(track), (std::vector<int>{13, 19}));
}

TEST(TrackParse, NoChunkFound)
{
    // In every case the parse must return end and leave an empty list with size 0.
    struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"FewerThanEightBytes", {'M', 'T', 'r', 'k', 0, 0, 0}},
        {"Empty", {}},
        {"NoHeader", Bytes(40, 0x4D)},
        // The id needs 8 bytes after its start to be searched.
        {"HeaderTooNearTheEnd", {0x00, 'M', 'T', 'r', 'k', 0, 0, 0}},
        // The high byte of the length must be 0 (16 MiB and more is not a chunk).
        {"LengthOf16MiB", {'M', 'T', 'r', 'k', 1, 0, 0, 0, 0x00, 0x90, 0x3C}},
    };
    for (auto& c : cases) {
        GuardedImage image(c.bytes);
        CMidiTrack track;
        EXPECT_EQ(ParseAt(track, image, 0), image.end()) << c.name;
        EXPECT_EQ(track.GetFirst(), nullptr) << c.name;
        EXPECT_EQ(track.GetSize(), 0u) << c.name;
    }
}

TEST(TrackParse, ChunkOtherThanMTrkHoldsNoEvents)
{
    // A search that ends without "MTrk" keeps the bytes it stopped at as id.
    Bytes bytes = {'X', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0x90, 0x3C, 0x40};
    GuardedImage image(bytes);
    CMidiTrack track;
    EXPECT_EQ(ParseAt(track, image, 0), image.end());
    EXPECT_EQ(track.GetFirst(), nullptr);
}

// Leaves 1, 2 and then 3 bytes of "MTr" after a note, so the header check would read past the end
// if it looked for a full id.
TEST(TrackParse, HeaderCheckNearTheEndStaysInside)
{
    // An event begins with the start of an id ("MTr"), one to three bytes before the end.
    for (size_t cut = 1; cut <= 3; cut++) {
        Bytes id = {'M', 'T', 'r'};
        id.resize(cut);
        Bytes events = Cat({NoteOn(0, 0, 60, 1), id});
        GuardedImage image(TrackChunk(events));
        CMidiTrack track;
        EXPECT_EQ(ParseAt(track, image, 0), image.end());
        // The partial id bytes are still read as at least one event.
        EXPECT_GE(track.GetNodeCount(), 2);
    }
}

TEST(TrackParse, EventCutByTheEndOfTheImage)
{
    // The sysex length 0x85 0x00 is the variable-length value 5 * 128 + 0 = 640, but only one byte
    // follows. The cut event is still kept as a kind 10 node.
    Bytes bytes = TrackChunk(Cat({NoteOn(0, 0, 60, 1), {0x00, 0xF0, 0x85, 0x00, 0x7E}}));
    GuardedImage image(bytes);
    CMidiTrack track;
    EXPECT_EQ(ParseAt(track, image, 0), image.end());
    EXPECT_EQ(Kinds(track), (std::vector<int>{19, 10}));
}

TEST(TrackParse, ParsingAgainFreesThePreviousList)
{
    GuardedImage image(TrackChunk(Cat({NoteOn(0, 0, 60, 1), EndOfTrack(0)})));
    CMidiTrack track;
    // Three hand-built nodes are in place before the first parse. Each parse replaces the list, so
    // the second parse gives 2 nodes, not 4.
    Fill(track, {NewNote(1), NewNote(2), NewNote(3)});
    ParseAt(track, image, 0);
    EXPECT_EQ(Kinds(track), (std::vector<int>{19, 13}));
    ParseAt(track, image, 0);
    EXPECT_EQ(track.GetNodeCount(), 2);
}

TEST(TrackParse, RandomBytesAlwaysEnd)
{
    // Deterministic noise, biased toward status and meta bytes.
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 of the state form each byte, so the sequence is the same on every run.
        return BYTE(state >> 16);
    };
    for (int round = 0; round < 300; round++) {
        // Lengths are multiples of 4, from 0 to 1020.
        Bytes events(size_t(next()) * 4);
        for (BYTE& b : events) {
            BYTE r = next();
            // Out of 256, r below 40 gives 0xFF, 40 to 59 gives 0xF0, 60 to 89 gives a status byte
            // with the high bit set, and the rest give a further random byte.
            b = r < 40 ? 0xFF : r < 60 ? 0xF0 : r < 90 ? BYTE(0x80 | (r & 0x7F)) : next();
        }
        Bytes chunk = TrackChunk(events);
        GuardedImage image(chunk);
        CMidiTrack track;
        EXPECT_EQ(ParseAt(track, image, 0), image.end());
        // Each node takes at least one byte, so nodes cannot outnumber the bytes.
        EXPECT_LE(track.GetNodeCount(), int(events.size()));
        // Division bytes of zero must still let both passes return.
        track.ComputeMusicalTimes(0, 0);
        track.ComputeClockTimes(0, 0);
    }
}

TEST(TrackWrite, WritesTheChunkBack)
{
    // The delta 0x4000 = 16384 needs three variable-length bytes, 0x81 0x80 0x00. The round trip
    // must reproduce the chunk byte for byte.
    Bytes events = Cat({Meta(0, 0x03, {'P', 'i', 'a', 'n', 'o'}), Tempo(0, 500000), TimeSignature(0, 3, 2),
                        NoteOn(96, 2, 60, 100), NoteOff(0x4000, 2, 60, 0), {0x00, 0xF0, 0x02, 0x7E, 0xF7},
                        EndOfTrack(0)});
    Bytes chunk = TrackChunk(events);
    GuardedImage image(chunk);
    CMidiTrack track;
    ParseAt(track, image, 0);
    EXPECT_EQ(WriteTrack(track), chunk);
}

TEST(TrackWrite, WritesStatusBytesAndOnlyItsNodes)
{
    GuardedImage image(TrackChunk(Cat({NoteOn(0, 0, 60, 1), {0x00, 0x3E, 0x40}})));
    CMidiTrack track;
    ParseAt(track, image, 0);
    // The note read by running status is written back with an explicit status byte, and only the
    // nodes of the list are written.
    EXPECT_EQ(WriteTrack(track), TrackChunk(Cat({NoteOn(0, 0, 60, 1), NoteOn(0, 0, 0x3E, 0x40)})));
    // A null file must return without writing.
    track.Write(nullptr);
    CMidiTrack empty;
    // An empty track still writes a chunk header, with length 0.
    EXPECT_EQ(WriteTrack(empty), TrackChunk({}));
}

TEST(TrackList, AppendSetsDeltasFromAbsoluteTicks)
{
    CMidiTrack track;
    CMidiList* cursor = nullptr;
    CMidiList* a = NewNote(0);
    CMidiList* b = NewNote(0);
    CMidiList* c = NewNote(0);
    // Each delta is the node's absolute tick minus that of the node in front of it. b, at 50, lies
    // before a at 100 and gets delta 0, not a wrapped value. c gets 300 - 50 = 250.
    a->SetAbsoluteTime(100);
    b->SetAbsoluteTime(50);
    c->SetAbsoluteTime(300);
    track.Append(a, cursor);
    track.Append(b, cursor);
    EXPECT_EQ(cursor, a);
    track.Append(c, cursor);
    EXPECT_EQ(a->GetDelta(), 100u);
    EXPECT_EQ(b->GetDelta(), 0u);
    EXPECT_EQ(c->GetDelta(), 250u);
    EXPECT_EQ(track.GetSize(), 3u);
    EXPECT_EQ(track.GetNodeCount(), 3);
    EXPECT_EQ(c->GetPrev(), b);
    track.ComputeAbsoluteTimes();
    // After recomputing, b sits at 100 because its delta is 0, and c at 100 + 250 = 350.
    EXPECT_EQ(Ticks(track), (std::vector<DWORD>{100, 100, 350}));
}

TEST(TrackList, RemoveKeepsLaterTimes)
{
    CMidiTrack track;
    CMidiList* a = NewNote(10);
    CMidiList* b = NewNote(20);
    CMidiList* c = NewNote(30);
    Fill(track, {a, b, c});
    // Removing null leaves the list as it was. Removing a unlinks it and adds its delta to b's, 10
    // + 20 = 30, so b keeps its tick.
    track.Remove(nullptr);
    track.Remove(a);
    EXPECT_EQ(track.GetFirst(), b);
    EXPECT_EQ(b->GetPrev(), nullptr);
    EXPECT_EQ(b->GetDelta(), 30u);
    // Remove only unlinks a node, so the test frees a itself. Delete(c) both unlinks and frees c.
    delete a;
    track.Delete(c);
    EXPECT_EQ(b->GetNext(), nullptr);
    track.ComputeAbsoluteTimes();
    EXPECT_EQ(Ticks(track), (std::vector<DWORD>{30}));
    // Size and count change only on recount.
    EXPECT_EQ(track.GetSize(), 3u);
    EXPECT_EQ(track.Recount(), 1);
    EXPECT_EQ(track.GetSize(), 1u);
}

TEST(TrackList, DeleteKindKeepsTheOthersInPlace)
{
    CMidiTrack track;
    const BYTE sysex[] = {0xF7};
    // The kind 10 nodes have delta 5 and the notes delta 10, so the ticks are 5, 15, 20, 30 and
    // 35. Deleting kind 10 must leave the notes at 15 and 30.
    Fill(track, {new CMidiList(&kNumerator, &kDenominator, kTempo, 10, 5, 0, 1, sysex, 0, 0, 0, 0, 0), NewNote(10),
                 new CMidiList(&kNumerator, &kDenominator, kTempo, 10, 5, 0, 1, sysex, 0, 0, 0, 0, 0), NewNote(10),
                 new CMidiList(&kNumerator, &kDenominator, kTempo, 10, 5, 0, 1, sysex, 0, 0, 0, 0, 0)});
    track.DeleteKind(10);
    EXPECT_EQ(Kinds(track), (std::vector<int>{19, 19}));
    EXPECT_EQ(Ticks(track), (std::vector<DWORD>{15, 30}));
    track.DeleteKind(19);
    EXPECT_EQ(track.GetFirst(), nullptr);
}

TEST(TrackList, EnsureStartOfTrack)
{
    CMidiTrack empty;
    // An empty track gets no start node.
    empty.EnsureStartOfTrack();
    EXPECT_EQ(empty.GetFirst(), nullptr);

    CMidiTrack started;
    Fill(started, {new CMidiList(&kNumerator, &kDenominator, kTempo, 12, 0, 3, 0, nullptr, 0, 0, 0, 0, 0),
                   NewNote(5)});
    // A track whose first node is kind 12 is left as it is.
    started.EnsureStartOfTrack();
    EXPECT_EQ(Kinds(started), (std::vector<int>{12, 19}));

    CMidiTrack track;
    Fill(track, {NewNote(5), NewNote(5)});
    // Otherwise a kind 11 node is put first at tick 0. It is written as the meta event FF 21 01
    // 00.
    track.EnsureStartOfTrack();
    EXPECT_EQ(Kinds(track), (std::vector<int>{11, 19, 19}));
    EXPECT_EQ(Ticks(track), (std::vector<DWORD>{0, 5, 10}));
    EXPECT_EQ(NodeAt(track, 1)->GetPrev(), track.GetFirst());
    EXPECT_EQ(WriteTrack(track), TrackChunk(Cat({{0x00, 0xFF, 0x21, 0x01, 0x00}, NoteOn(5, 0, 60, 64),
                                                 NoteOn(5, 0, 60, 64)})));
}

TEST(TrackList, EnsureEndOfTrack)
{
    CMidiTrack empty;
    empty.EnsureEndOfTrack();
    EXPECT_EQ(empty.GetFirst(), nullptr);

    CMidiTrack track;
    Fill(track, {NewNote(100),
                 new CMidiList(&kNumerator, &kDenominator, kTempo, 18, 400, 0, 0, nullptr, 60, 0, 0, 0, 0)});
    // A kind 13 node is appended at the last node's tick, 100 + 400 = 500. A second call adds no
    // further one.
    track.EnsureEndOfTrack();
    EXPECT_EQ(Kinds(track), (std::vector<int>{19, 18, 13}));
    EXPECT_EQ(Ticks(track), (std::vector<DWORD>{100, 500, 500}));
    track.EnsureEndOfTrack();
    EXPECT_EQ(Kinds(track), (std::vector<int>{19, 18, 13}));
}

TEST(TrackList, LongListsAreDeletedWithoutRecursion)
{
    // 300000 nodes: a recursive free, one call per node, would go that many calls deep in both
    // DeleteKind and Clear.
    const int count = 300000;
    CMidiTrack track;
    CMidiList* cursor = nullptr;
    for (int i = 0; i < count; i++) {
        CMidiList* node = NewNote(1);
        node->SetAbsoluteTime(DWORD(i));
        track.Append(node, cursor);
    }
    EXPECT_EQ(track.Recount(), count);
    track.DeleteKind(19);
    EXPECT_EQ(track.GetFirst(), nullptr);
    cursor = nullptr;
    for (int i = 0; i < count; i++) {
        CMidiList* node = NewNote(1);
        node->SetAbsoluteTime(DWORD(i));
        track.Append(node, cursor);
    }
    track.Clear();
    EXPECT_EQ(track.GetFirst(), nullptr);
}

TEST(TrackList, DeleteNodesCutsTheListInFrontOfTheNode)
{
    CMidiTrack track;
    CMidiList* a = NewNote(1);
    CMidiList* b = NewNote(1);
    Fill(track, {a, b, NewNote(1)});
    // Frees b and every node after it, leaving a as the last node.
    track.DeleteNodes(b);
    EXPECT_EQ(a->GetNext(), nullptr);
    EXPECT_EQ(track.Recount(), 1);
}

// 500000 / 480 truncates to 1041 microseconds a tick, so 960 ticks make 999360 microseconds, which
// is 999 ms. 250000 / 480 is 520 microseconds a tick, so the note at 1440 adds 480 * 520 = 249600
// microseconds, for 1248 ms in all.
TEST(TrackTimes, ConductorTempoGovernsTheOtherTracks)
{
    // Division 480: Set Tempo 500000 at 0 and 250000 at 960.
    Piece piece(Cat({Tempo(0, 500000), Tempo(960, 250000), EndOfTrack(0)}),
                Cat({NoteOn(1440, 0, 60, 1), Tempo(0, 100000), NoteOn(480, 0, 60, 1)}));
    piece.Compute(480);
    CMidiList* second = NodeAt(piece.tracks[0], 1);
    EXPECT_EQ(second->GetTimeMs(), 999u);
    EXPECT_EQ(second->GetMilliseconds(), 999);
    CMidiList* note = NodeAt(piece.tracks[1], 0);
    EXPECT_EQ(note->GetTimeMs(), 1248u);
    EXPECT_EQ(note->GetSeconds(), 1);
    EXPECT_EQ(note->GetMilliseconds(), 248);
    EXPECT_EQ(note->GetTempoBytes()[0], 0x03);  // 250000 = 03 D0 90
    // Track 1's own Set Tempo does not govern its times.
    CMidiList* last = NodeAt(piece.tracks[1], 2);
    // 960 ticks after the conductor's last node at 520 microseconds a tick.
    EXPECT_EQ(last->GetTimeMs(), 999u + 499u);
    EXPECT_EQ(last->GetTempoBytes()[0], 0x03);
}

TEST(TrackTimes, TrackZeroWithoutTempoIsAtTheDefault)
{
    Piece piece(Cat({NoteOn(0, 0, 60, 1), NoteOn(96, 0, 60, 1), EndOfTrack(960)}), NoteOn(192, 0, 60, 1));
    // Node ticks are 96 and 96 + 960 = 1056 on track 0, and 192 on track 1.
    piece.Compute(96);
    // 600000 / 96 = 6250 microseconds per tick.
    EXPECT_EQ(NodeAt(piece.tracks[0], 1)->GetTimeMs(), 600u);
    EXPECT_EQ(NodeAt(piece.tracks[0], 2)->GetTimeMs(), 6600u);
    EXPECT_EQ(NodeAt(piece.tracks[1], 0)->GetTimeMs(), 1200u);
}

// In 3/4 at division 480 a bar is 1440 ticks, so the note at tick 1500 is bar 1, beat 0, tick 60.
// The later note is at 1500 + 2820 + 240 = 4560 ticks. In 6/8 a beat is 240 ticks: 4560 - 2880 =
// 1680, which is one 1440-tick bar plus 240, giving bar 3, beat 1. Track 1's own 5/4 is not used.
TEST(TrackTimes, ConductorSignatureGovernsMusicalTimes)
{
    // Division 480: 3/4 from tick 0, 6/8 from bar 2 (tick 2880).
    Piece piece(Cat({TimeSignature(0, 3, 2), TimeSignature(2880, 6, 3), EndOfTrack(2880)}),
                Cat({NoteOn(1500, 0, 60, 1), TimeSignature(0, 5, 2), NoteOn(1380 + 240 * 7, 0, 60, 1)}));
    piece.Compute(480);
    CMidiList* secondSignature = NodeAt(piece.tracks[0], 1);
    EXPECT_EQ(secondSignature->GetBar(), 2);
    EXPECT_EQ(secondSignature->GetBeat(), 0);
    CMidiList* first = NodeAt(piece.tracks[1], 0);
    EXPECT_EQ(first->GetBar(), 1);
    EXPECT_EQ(first->GetBeat(), 0);
    EXPECT_EQ(first->GetTick(), 60);
    EXPECT_EQ(first->GetNumerator(), 3);
    CMidiList* later = NodeAt(piece.tracks[1], 2);
    EXPECT_EQ(later->GetBar(), 3);
    EXPECT_EQ(later->GetBeat(), 1);
    EXPECT_EQ(later->GetTick(), 0);
    EXPECT_EQ(later->GetNumerator(), 6);
    EXPECT_EQ(later->GetDenominator(), 3);
}

// Changes of metre that change the bar's length (4/4, 3/4, 5/8): the stretch
// before a change is counted in the metre before it, on the conductor, on a
// track it conducts and on a track timed by itself.
struct MetreCase {
    const char* name;
    Bytes conductor, other;
    int track;
};

void PrintTo(const MetreCase& c, std::ostream* os) { *os << c.name; }

class TrackMetre : public testing::TestWithParam<MetreCase> {};

// The division and the expected times come from MetreChanges.h, and NoteTimes gathers them from
// the track's first node on.
TEST_P(TrackMetre, EachStretchIsCountedInItsOwnMetre)
{
    Piece piece(GetParam().conductor, GetParam().other);
    piece.Compute(kMetreDivision);
    EXPECT_EQ(NoteTimes(piece.tracks[GetParam().track].GetFirst()), kMetreTimes);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, TrackMetre,
    testing::Values(MetreCase{"Conducted", MetreSignatures(), MetreNotes(), 1},
                    MetreCase{"SelfTimed", MetreSignaturesAndNotes(), {}, 0},
                    // The conductor's own notes govern the conducted track's times at their ticks.
                    MetreCase{"ConductedBySignaturesAndNotes", MetreSignaturesAndNotes(), MetreNotes(), 1}),
    [](const testing::TestParamInfo<MetreCase>& info) { return std::string(info.param.name); });

TEST(TrackTimes, ConductorSignaturesAreCountedInTheMetreBeforeThem)
{
    // 4/4 at 0, 3/4 after two bars of 4/4, 5/8 after two bars of 3/4, the end one 5/8 bar and 80 ticks later.
    Piece piece(MetreSignatures(), {});
    piece.Compute(kMetreDivision);
    // Two 4/4 bars end at 3840, so a bar is 1920 ticks. Two 3/4 bars add 2880 to reach 6720. A 5/8
    // bar is 1200 ticks, and 8000 is that bar plus 80.
    const std::vector<std::vector<int>> want = {{0, 0, 0, 0}, {3840, 2, 0, 0}, {6720, 4, 0, 0}, {8000, 5, 0, 80}};
    std::vector<std::vector<int>> got;
    for (CMidiList* node = piece.tracks[0].GetFirst(); node; node = node->GetNext())
        got.push_back({int(node->GetAbsoluteTime()), node->GetBar(), node->GetBeat(), node->GetTick()});
    EXPECT_EQ(got, want);
}

TEST(TrackTimes, NodesBeforeTheConductorsFirstNodeGetTheDefaults)
{
    // The conductor's first node lies at tick 1000; track 1 has nodes at 0 and 480.
    Piece piece(Cat({Tempo(1000, 300000), TimeSignature(0, 3, 2), EndOfTrack(0)}),
                Cat({NoteOn(0, 0, 60, 1), NoteOn(480, 0, 60, 1), NoteOn(1000, 0, 60, 1)}));
    // Node 1, at tick 480, lies before the conductor's first node at tick 1000. It gets the
    // defaults: 1250 microseconds a tick makes 600 ms, and with 480-tick beats in 4/4 that is bar
    // 0, beat 1.
    piece.Compute(480);
    CMidiList* early = NodeAt(piece.tracks[1], 1);
    EXPECT_EQ(early->GetTimeMs(), 600u);
    EXPECT_EQ(early->GetBar(), 0);
    EXPECT_EQ(early->GetBeat(), 1);
    EXPECT_EQ(early->GetTick(), 0);
    EXPECT_EQ(NodeAt(piece.tracks[1], 0)->GetTimeMs(), 0u);
    // At 1480: 1000 ticks at 600000 (1250 ms), then 480 at 300000 (300 ms).
    CMidiList* late = NodeAt(piece.tracks[1], 2);
    EXPECT_EQ(late->GetTimeMs(), 1250u + 300u);
}

TEST(TrackTimes, EmptyConductorGivesTheDefaults)
{
    // With no conductor nodes, track 1's own Set Tempo and signature are not used. The note at
    // 2000 takes 2000 * 1250 microseconds, which is 2500 ms. In 4/4 that is 1920 ticks for bar 0
    // plus 80, giving bar 1, beat 0, tick 80.
    Piece piece({}, Cat({Tempo(0, 100000), TimeSignature(0, 3, 3), NoteOn(2000, 0, 60, 1)}));
    EXPECT_EQ(piece.tracks[0].GetFirst(), nullptr);
    piece.Compute(480);
    CMidiList* note = NodeAt(piece.tracks[1], 2);
    EXPECT_EQ(note->GetTimeMs(), 2500u);
    EXPECT_EQ(note->GetBar(), 1);
    EXPECT_EQ(note->GetBeat(), 0);
    EXPECT_EQ(note->GetTick(), 80);
}

TEST(TrackTimes, OddHeaderAndSignatureValuesEnd)
{
    // Division 0, numerator 0 and a denominator power of 200 in the conductor.
    Piece piece(Cat({TimeSignature(0, 0, 200), Tempo(10, 0xFFFFFF), EndOfTrack(0x0FFFFFFF)}),
                Cat({NoteOn(0x0FFFFFFF, 0, 60, 1), NoteOn(0x0FFFFFFF, 0, 60, 1)}));
    piece.Compute(0);
    CMidiList* end = NodeAt(piece.tracks[0], 2);
    // These nodes lie far past what 32-bit milliseconds can hold. They are expected at 0xFFFFFFFF,
    // the largest DWORD, rather than at a wrapped value.
    EXPECT_EQ(end->GetTimeMs(), 0xFFFFFFFFu);
    EXPECT_EQ(NodeAt(piece.tracks[1], 1)->GetTimeMs(), 0xFFFFFFFFu);
    // 10 ticks at 600000 microseconds a tick.
    EXPECT_EQ(NodeAt(piece.tracks[0], 1)->GetTimeMs(), 6000u);
    EXPECT_EQ(NodeAt(piece.tracks[0], 1)->GetBar(), 10);
}

TEST(TrackTimes, LongPieceDoesNotWrap)
{
    // Two hours at the default tempo, division 96: 6250 microseconds a tick.
    const DWORD ticks = 2 * 3600 * 160;
    Piece piece(Cat({NoteOn(0, 0, 60, 1), EndOfTrack(ticks)}), NoteOn(ticks + 160, 0, 60, 1));
    piece.Compute(96);
    CMidiList* end = NodeAt(piece.tracks[0], 1);
    EXPECT_EQ(end->GetTimeMs(), 7200000u);
    EXPECT_EQ(end->GetHours(), 2);
    EXPECT_EQ(end->GetMinutes(), 0);
    EXPECT_EQ(NodeAt(piece.tracks[1], 0)->GetTimeMs(), 7201000u);
}

TEST(TrackTimes, PassesOfATrackWithoutConductorUseItsOwnList)
{
    CMidiTrack track;
    Fill(track, {new CMidiList(&kNumerator, &kDenominator, kTempo, 14, 0, 0, 0, nullptr, 0x07, 0xA1, 0x20, 0, 0),
                 NewNote(480)});
    const BYTE tempo[3] = {0x07, 0xA1, 0x20};
    NodeAt(track, 0)->SetTempoBytes(tempo);
    // Without a conductor, the later node still reports 0x09 as its first tempo byte. Its clock
    // time, however, follows the Set Tempo 0x07A120 = 500000: at division 0x01E0 = 480 that is
    // 1041 microseconds a tick, so 480 ticks make 499 ms.
    track.ApplyConductorTempo();
    EXPECT_EQ(NodeAt(track, 1)->GetTempoBytes()[0], 0x09);
    track.ComputeClockTimes(0xE0, 0x01);
    EXPECT_EQ(NodeAt(track, 1)->GetTimeMs(), 1041u * 480 / 1000);
}
