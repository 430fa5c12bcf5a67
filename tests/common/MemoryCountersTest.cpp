// The memory counters' text, as the soak reads it from the player: a reading
// comes back whole, and any other answer (none, cut short, garbled) is refused.
#include "MemoryCounters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares the four counters field by field, because MemoryCounters declares no operator==.
bool Same(const MemoryCounters& a, const MemoryCounters& b)
{
    return a.privateUsage == b.privateUsage && a.committedPrivate == b.committedPrivate &&
           a.heapBytes == b.heapBytes && a.heapBlocks == b.heapBlocks;
}

TEST(MemoryCountersText, AReadingComesBackWhole)
{
    MemoryCounters read = ReadMemoryCounters();
    // A live reading of the running test process should show nonzero private usage and heap bytes.
    EXPECT_GT(read.privateUsage, 0u);
    EXPECT_GT(read.heapBytes, 0u);
    MemoryCounters parsed;
    ASSERT_TRUE(ParseMemoryCounters(FormatMemoryCounters(read), &parsed));
    EXPECT_TRUE(Same(parsed, read));

    // Extremes survive the text round trip: the largest SIZE_T (all bits set), a value above 2^31,
    // and a zero.
    MemoryCounters large;
    large.privateUsage = (SIZE_T)-1;
    large.committedPrivate = (SIZE_T)4000000000u;
    large.heapBytes = 7;
    large.heapBlocks = 0;
    ASSERT_TRUE(ParseMemoryCounters(FormatMemoryCounters(large), &parsed));
    EXPECT_TRUE(Same(parsed, large));
}

class MemoryCountersRefused : public ::testing::TestWithParam<const char*>
{
};

TEST_P(MemoryCountersRefused, LeavesTheCountersAsTheyWere)
{
    // The counters are preset to distinct nonzero values, so a refused parse that wrote any field,
    // even a zero, shows up as a difference.
    MemoryCounters c;
    c.privateUsage = 1;
    c.committedPrivate = 2;
    c.heapBytes = 3;
    c.heapBlocks = 4;
    const MemoryCounters before = c;
    EXPECT_FALSE(ParseMemoryCounters(GetParam(), &c));
    EXPECT_TRUE(Same(c, before));
}

// These are refused: empty and unrelated text, texts cut short at a key or value, trailing
// garbage, an extra field, signed numbers, a misspelled key and keys out of order.
INSTANTIATE_TEST_SUITE_P(Answers, MemoryCountersRefused,
                         ::testing::Values("", "unknown request", "private 100",
                                           "private 100 committed 200 heapbytes 300",
                                           "private 100 committed 200 heapbytes 300 heapblocks",
                                           "private 100 committed 200 heapbytes 300 heapblocks 4x",
                                           "private 100 committed 200 heapbytes 300 heapblocks 4 private 5",
                                           "private -100 committed 200 heapbytes 300 heapblocks 4",
                                           "private 100 committed +200 heapbytes 300 heapblocks 4",
                                           "private 100 committed 200 heapbits 300 heapblocks 4",
                                           "committed 200 private 100 heapbytes 300 heapblocks 4"));

} // namespace
