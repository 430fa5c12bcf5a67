// A piece whose metre changes the length of the bar twice, at division 480:
// 4/4 for two bars, 3/4 from tick 3840 (bar 2) for two bars, 5/8 from tick
// 6720 (bar 4); and the musical time and metre in force that a note at each
// tick of kMetreTimes must get, worked out by hand. Counting a stretch in the
// metre that begins after it gives other bars and beats from the first change on.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "MidiImage.h"

namespace midi_test {

const uint16_t kMetreDivision = 480;

struct MetreTime {
    uint32_t ticks;
    uint16_t bar, beat, tick;
    uint8_t numerator, denominatorPower;
};

inline bool operator==(const MetreTime& a, const MetreTime& b)
{
    return a.ticks == b.ticks && a.bar == b.bar && a.beat == b.beat && a.tick == b.tick &&
           a.numerator == b.numerator && a.denominatorPower == b.denominatorPower;
}
std::ostream& operator<<(std::ostream& os, const MetreTime& t);

extern const std::vector<MetreTime> kMetreTimes;

// The ticks, musical time and metre in force of every Note On (kind 19) of a
// model list, from its first node on.
template <class Node>
std::vector<MetreTime> NoteTimes(Node* node)
{
    std::vector<MetreTime> times;
    for (; node; node = node->GetNext())
        if (node->GetKind() == 19)
            times.push_back({node->GetAbsoluteTime(), node->GetBar(), node->GetBeat(), node->GetTick(),
                             node->GetNumerator(), node->GetDenominator()});
    return times;
}

// The three Time Signatures and an End Of Track at tick 8000: a conductor's events.
Bytes MetreSignatures();
// A Note On at every tick of kMetreTimes.
Bytes MetreNotes();
// Both in one track, each signature before the note of its tick.
Bytes MetreSignaturesAndNotes();

} // namespace midi_test
