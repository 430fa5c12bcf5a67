// Real files: the tracks read as an independent reader (mido) reads them, and
// every truncation of a few files read without a byte past the image.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "GuardedImage.h"
#include "MidiImage.h"
#include "MidiTrack.h"

using namespace midi_test;

namespace {

struct TrackExpectation {
    int events;
    int noteOns;
    DWORD lastTick;
    unsigned long long tickSum;
    DWORD lastMs;
};

struct FileExpectation {
    const char* name;
    std::vector<TrackExpectation> tracks;
};

const FileExpectation kFiles[] = {
#include "RealFileExpectations.inc"
};

// Folds count bytes most significant first: for the bytes 0x01 0xE0 with count 2, the value goes
// 0x01 and then 0x01E0, which is 480. Up to four bytes fit a DWORD.
DWORD BigEndian(const BYTE* p, int count)
{
    DWORD value = 0;
    for (int i = 0; i < count; i++)
        value = value << 8 | p[i];
    return value;
}

// The tracks of an image, read and timed in the order the file model uses.
struct Tracks {
    // There are 256 slots because Read clamps the track count to 256. Slot 0 is the conductor of
    // every other slot.
    CMidiTrack slots[256];
    int count = 0;
    // These stay in force when Read returns before the header is read, so Compute still has a
    // division for a short or unrecognised image.
    BYTE divisionHigh = 0x02, divisionLow = 0x78;

    Tracks()
    {
        // Slots 1 to 255 are linked to slot 0 with the same starting metre and tempo a new track
        // reports. Slot 0 is given no conductor.
        const BYTE numerator = 4, denominator = 2, tempo[3] = {0x09, 0x27, 0xC0};
        for (int i = 1; i < 256; i++)
            slots[i].SetConductor(&slots[0], &numerator, &denominator, tempo);
    }

    void Read(const BYTE* begin, const BYTE* end)
    {
        // Five bytes are compared, so the string's terminating zero must match begin[4]. The top
        // byte of the header length must therefore be 0.
        if (end - begin < 14 || memcmp(begin, "MThd", 5) != 0)
            return;
        const DWORD headerLength = BigEndian(begin + 4, 4);
        // The count is read as signed 16 bits, so 0x8000 and above become negative and the next
        // line clamps them to 0. Values above 256 clamp to 256.
        count = int(short(BigEndian(begin + 10, 2)));
        count = count < 0 ? 0 : count > 256 ? 256 : count;
        // The count and division are kept even when the length check below returns, so Compute
        // then runs over empty slots.
        divisionHigh = begin[12];
        divisionLow = begin[13];
        // The length is compared as a DWORD against the bytes after the 8-byte header, which the
        // first check keeps at 6 or more. A huge length returns here instead of moving pos past
        // end.
        if (headerLength > DWORD(end - begin - 8))
            return;
        const BYTE* pos = begin + 8 + headerLength;
        // Tracks that begin past the end of the image are left unparsed, so count can exceed the
        // number of parsed slots.
        for (int i = 0; i < count && pos < end; i++) {
            // As in the file model, the parser is told how many bytes remain from pos to the end
            // of the image.
            slots[i].SetRemaining(int(end - pos));
            const BYTE* next = slots[i].Parse(i, pos);
            // Each parse must advance and must stop at end or before it. An ASSERT here returns
            // only from Read.
            ASSERT_GT(next, pos);
            ASSERT_LE(next, end);
            pos = next;
        }
    }

    // The conductor's time signature and tempo are applied to tracks 1 and up first. Then musical
    // times are computed for all tracks, and clock times after that. Track 0 is skipped in the
    // first loop because it has no conductor.
    void Compute()
    {
        for (int i = 1; i < count; i++) {
            slots[i].ApplyConductorTimeSignature();
            slots[i].ApplyConductorTempo();
        }
        for (int i = 0; i < count; i++)
            slots[i].ComputeMusicalTimes(divisionLow, divisionHigh);
        for (int i = 0; i < count; i++)
            slots[i].ComputeClockTimes(divisionLow, divisionHigh);
    }

    // Counts by walking each list, not by trusting the stored node count.
    int Nodes() const
    {
        int n = 0;
        for (int i = 0; i < count; i++)
            for (CMidiList* node = slots[i].GetFirst(); node; node = node->GetNext())
                n++;
        return n;
    }
};

// Lets gtest print a parameter as its file name.
void PrintTo(const FileExpectation& f, std::ostream* os) { *os << f.name; }

class RealFile : public ::testing::TestWithParam<FileExpectation> {};

// Keeps the text after the last underscore and turns other characters into '_', because gtest
// names allow only letters, digits and '_'. For example "..._lullaby2.mid" becomes "lullaby2_mid".
// With no underscore, npos + 1 is 0 and the whole name is kept.
std::string FileTestName(const ::testing::TestParamInfo<FileExpectation>& info)
{
    std::string name = info.param.name;
    name = name.substr(name.rfind('_') + 1);
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace

TEST_P(RealFile, TracksAgreeWithAnIndependentReading)
{
    const FileExpectation& expected = GetParam();
    Bytes bytes = ReadFile(DataFile(expected.name));
    ASSERT_FALSE(bytes.empty()) << expected.name;
    GuardedImage image(bytes);
    auto tracks = std::make_unique<Tracks>();
    tracks->Read(image.begin(), image.end());
    tracks->Compute();
    // The count is checked before the loop so that expected.tracks is indexed only within its
    // size.
    ASSERT_EQ(tracks->count, int(expected.tracks.size()));
    for (int i = 0; i < tracks->count; i++) {
        const CMidiTrack& track = tracks->slots[i];
        const TrackExpectation& e = expected.tracks[size_t(i)];
        int events = 0, noteOns = 0;
        unsigned long long tickSum = 0;
        CMidiList* last = nullptr;
        // The walk gives a count that is compared alongside GetNodeCount. tickSum catches nodes at
        // wrong ticks even when the counts agree.
        for (CMidiList* node = track.GetFirst(); node; node = node->GetNext()) {
            events++;
            noteOns += node->GetKind() == 19;
            tickSum += node->GetAbsoluteTime();
            last = node;
        }
        EXPECT_EQ(events, e.events) << "track " << i;
        EXPECT_EQ(track.GetNodeCount(), e.events) << "track " << i;
        EXPECT_EQ(noteOns, e.noteOns) << "track " << i;
        EXPECT_EQ(tickSum, e.tickSum) << "track " << i;
        // An ASSERT stops before an empty track's last node would be dereferenced.
        ASSERT_NE(last, nullptr) << "track " << i;
        EXPECT_EQ(last->GetAbsoluteTime(), e.lastTick) << "track " << i;
        EXPECT_EQ(last->GetTimeMs(), e.lastMs) << "track " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RealFile, ::testing::ValuesIn(kFiles), FileTestName);

namespace {

class Truncation : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(Truncation, EveryLengthReadsInsideTheImage)
{
    Bytes bytes = ReadFile(DataFile(GetParam()));
    ASSERT_FALSE(bytes.empty());
    int fullNodes = 0;
    GuardedImage image(bytes);
    // Every prefix length is tried, from the empty image to the whole file inclusive.
    for (size_t length = 0; length <= bytes.size(); length++) {
        image.Assign(bytes.data(), length);
        // A fresh Tracks for each length keeps no list from a longer prefix.
        auto tracks = std::make_unique<Tracks>();
        tracks->Read(image.begin(), image.end());
        tracks->Compute();
        // Every node takes at least one byte of the image.
        ASSERT_LE(tracks->Nodes(), int(length)) << length;
        // The value is overwritten on each pass, so after the loop it holds the node count of the
        // full file.
        fullNodes = tracks->Nodes();
    }
    // Requires the full file to give nodes, so the bound above is not met only because nothing was
    // read.
    EXPECT_GT(fullNodes, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, Truncation,
                         ::testing::Values("usr_share_doc_mma_examples_lyrics_twinkle3.mid",
                                           "usr_share_doc_mma_examples_plectrum_lullaby2.mid",
                                           "usr_share_doc_mma_examples_wheel_pianos.mid",
                                           "usr_share_doc_mma_examples_midi-inc_drum.mid"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // "..._twinkle3.mid" becomes "twinkle3.mid" and then "twinkle3".
                             // "..._midi-inc_drum.mid" becomes "drum".
                             name = name.substr(name.rfind('_') + 1);
                             return name.substr(0, name.find('.'));
                         });
