// The musical times of a piece played through the exports, read from the
// library that played it: TembrelDLLProbe.dll, built from the same sources
// with an export more that reads the current piece's nodes (no export of the
// library's own gives them). The metre changes the bar's length twice; every
// stretch before a change is counted in the metre before it, on a conducted
// track and on track 0, which counts by itself.
#include <gtest/gtest.h>

#include "DllTestUtil.h"
#include "MetreChanges.h"
#include "TembrelDLL.h"

extern "C" int PieceNodeTime(int track, int index, int* kind, DWORD* ticks, WORD* barBeatTick, BYTE* metre);

using namespace dll_test;
using namespace midi_test;

namespace {

// Every Note On of the track of the library's current piece.
std::vector<MetreTime> PlayedNoteTimes(int track)
{
    std::vector<MetreTime> times;
    int kind;
    DWORD ticks;
    WORD barBeatTick[3];
    BYTE metre[2];
    for (int i = 0; PieceNodeTime(track, i, &kind, &ticks, barBeatTick, metre); i++)
        if (kind == 19)
            times.push_back({ticks, barBeatTick[0], barBeatTick[1], barBeatTick[2], metre[0], metre[1]});
    return times;
}

struct Case {
    const char* name;
    Bytes image;
    int track;
    bool fromFile;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DllMusicalTime : public testing::TestWithParam<Case> {
protected:
    void TearDown() override
    {
        MidiStop();
        if (!m_path.empty())
            DeleteFileA(m_path.c_str());
    }
    std::string m_path;
};

TEST_P(DllMusicalTime, EachStretchIsCountedInItsOwnMetre)
{
    const Case& c = GetParam();
    if (c.fromFile) {
        m_path = WriteTemp("metre.mid", c.image);
        EXPECT_EQ(1, MidiPlayFile(NULL, m_path.c_str(), 0));
    } else {
        EXPECT_EQ(1, MidiPlay(NULL, (const char*)c.image.data(), (int)c.image.size(), 0));
    }
    ASSERT_TRUE(MidiObject());
    MidiStop();
    EXPECT_EQ(PlayedNoteTimes(c.track), kMetreTimes);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, DllMusicalTime,
    testing::Values(Case{"ConductedTrackOfAnImage", SmfImage(kMetreDivision, {MetreSignatures(), MetreNotes()}), 1,
                         false},
                    Case{"TrackZeroOfAFile", SmfImage(kMetreDivision, {MetreSignaturesAndNotes()}), 0, true}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
