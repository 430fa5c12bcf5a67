/*
 * Builds the metre piece's track events from kSignatures and the ticks of kMetreTimes. Events
 * merges both lists in tick order and turns each absolute tick into a delta from the previous
 * event. The three public builders differ only in which kinds they include, and every variant ends
 * with End Of Track at tick 8000.
 */
#include "MetreChanges.h"

namespace midi_test {

// Bars of 4 x 480 ticks up to 3840, of 3 x 480 up to 6720, then of 5 x 240.
const std::vector<MetreTime> kMetreTimes = {
    {0, 0, 0, 0, 4, 2},        {1000, 0, 2, 40, 4, 2},    {3839, 1, 3, 479, 4, 2},
    {3840, 2, 0, 0, 3, 2},     {5000, 2, 2, 200, 3, 2},   {6719, 3, 2, 479, 3, 2},
    {6720, 4, 0, 0, 5, 3},     {7500, 4, 3, 60, 5, 3},    {7919, 4, 4, 239, 5, 3},
    {8000, 5, 0, 80, 5, 3},
};

// The denominator prints as 1 << power, so power 3 shows as 8 and a failed comparison reads as
// 5/8.
std::ostream& operator<<(std::ostream& os, const MetreTime& t)
{
    return os << "tick " << t.ticks << " at " << t.bar << ":" << t.beat << ":" << t.tick << " in "
              << int(t.numerator) << "/" << (1 << t.denominatorPower);
}

namespace {

struct Signature {
    uint32_t ticks;
    uint8_t numerator, denominatorPower;
};

const Signature kSignatures[] = {{0, 4, 2}, {3840, 3, 2}, {6720, 5, 3}};
const uint32_t kEnd = 8000;

Bytes Events(bool signatures, bool notes)
{
    Bytes events;
    uint32_t at = 0;
    auto append = [&](const Bytes& event, uint32_t ticks) {
        events.insert(events.end(), event.begin(), event.end());
        at = ticks;
    };
    size_t next = 0;
    for (const MetreTime& t : kMetreTimes) {
        // Signatures at or before a note's tick go first, so at tick 3840 the 3/4 signature
        // precedes the note with a delta of 0.
        for (; signatures && next < sizeof kSignatures / sizeof kSignatures[0] && kSignatures[next].ticks <= t.ticks;
             next++) {
            const Signature& s = kSignatures[next];
            append(TimeSignature(s.ticks - at, s.numerator, s.denominatorPower), s.ticks);
        }
        if (notes)
            append(NoteOn(t.ticks - at, 0, 60, 100), t.ticks);
    }
    append(EndOfTrack(kEnd - at), kEnd);
    return events;
}

} // namespace

Bytes MetreSignatures()
{
    return Events(true, false);
}

Bytes MetreNotes()
{
    return Events(false, true);
}

Bytes MetreSignaturesAndNotes()
{
    return Events(true, true);
}

} // namespace midi_test
