/*
 * Checks that CMidiFile::Compute gives the same results as its separate passes. It runs Compute on
 * one piece and the passes on another, then compares them. Difference compares file-wide counts
 * first, then each track's size and node count, then each pair of nodes field by field, then the
 * total length. It returns the first mismatch as text. NodeDifference and Describe build that
 * text. An empty string means the pieces agree.
 */
#include "ComputeCheck.h"

#include <cstdio>
#include <cstring>

#include "MidiFile.h"

namespace midi_test {

namespace {

std::string Describe(const char* what, long long a, long long b)
{
    char text[160];
    // Values are widened to long long so that counts, ticks and times of any width share one
    // format.
    snprintf(text, sizeof text, "%s: %lld by Compute, %lld by the passes", what, a, b);
    return text;
}

std::string Tempo(const BYTE* t)
{
    char text[16];
    // The three tempo bytes are printed as two-digit hex values separated by spaces.
    snprintf(text, sizeof text, "%02X %02X %02X", t[0], t[1], t[2]);
    return text;
}

// The first value in which two nodes differ, or "".
std::string NodeDifference(CMidiList* a, CMidiList* b)
{
    // The table's order decides which field is reported when several differ: the first one listed
    // wins.
    const struct {
        const char* name;
        long long a, b;
    } values[] = {
        {"absolute ticks", a->GetAbsoluteTime(), b->GetAbsoluteTime()},
        {"delta ticks", a->GetDelta(), b->GetDelta()},
        {"time in ms", a->GetTimeMs(), b->GetTimeMs()},
        {"hours", a->GetHours(), b->GetHours()},
        {"minutes", a->GetMinutes(), b->GetMinutes()},
        {"seconds", a->GetSeconds(), b->GetSeconds()},
        {"milliseconds", a->GetMilliseconds(), b->GetMilliseconds()},
        {"bar", a->GetBar(), b->GetBar()},
        {"beat", a->GetBeat(), b->GetBeat()},
        {"tick", a->GetTick(), b->GetTick()},
        {"numerator", a->GetNumerator(), b->GetNumerator()},
        {"denominator power", a->GetDenominator(), b->GetDenominator()},
        {"kind", a->GetKind(), b->GetKind()},
    };
    for (const auto& v : values)
        if (v.a != v.b)
            return Describe(v.name, v.a, v.b);
    // Tempo is compared separately, as its three raw bytes.
    if (memcmp(a->GetTempoBytes(), b->GetTempoBytes(), 3) != 0)
        return "tempo in force: " + Tempo(a->GetTempoBytes()) + " by Compute, " + Tempo(b->GetTempoBytes()) +
               " by the passes";
    return "";
}

std::string Difference(CMidiFile& walked, CMidiFile& passes)
{
    if (walked.m_nTrackSlots != passes.m_nTrackSlots)
        return Describe("track slots", walked.m_nTrackSlots, passes.m_nTrackSlots);
    if (walked.m_wTracksInUse != passes.m_wTracksInUse)
        return Describe("tracks in use", walked.m_wTracksInUse, passes.m_wTracksInUse);
    // Every one of the MidiFileTracks slots is compared, including unused ones.
    for (int i = 0; i < MidiFileTracks; i++) {
        CMidiTrack& a = walked.m_Tracks[i];
        CMidiTrack& b = passes.m_Tracks[i];
        const std::string track = "track " + std::to_string(i);
        if (a.GetSize() != b.GetSize())
            return track + ", " + Describe("size", a.GetSize(), b.GetSize());
        if (a.GetNodeCount() != b.GetNodeCount())
            return track + ", " + Describe("node count", a.GetNodeCount(), b.GetNodeCount());
        CMidiList* p = a.GetFirst();
        CMidiList* q = b.GetFirst();
        // Walks both lists in step; n is the node's index for the message.
        for (int n = 0; p && q; p = p->GetNext(), q = q->GetNext(), n++) {
            const std::string difference = NodeDifference(p, q);
            if (!difference.empty())
                return track + ", node " + std::to_string(n) + ", " + difference;
        }
        // A list left over means the lengths differ even though the node counts matched.
        if (p || q)
            return track + ": the lists differ in length";
    }
    if (walked.GetMaximumHMS() != passes.GetMaximumHMS())
        return Describe("total length", walked.GetMaximumHMS(), passes.GetMaximumHMS());
    return "";
}

} // namespace

std::string CompareComputeWithPasses(CMidiFile& walked, CMidiFile& passes)
{
    // The second round runs on pieces already computed once, so it also checks that computing
    // again gives the same result. A mismatch reads, for example, "round 2, track 3, node 5, bar:
    // 4 by Compute, 5 by the passes".
    for (int round = 1; round <= 2; round++) {
        walked.Compute();
        passes.RecountTracks();
        passes.CountTrackSlots();
        passes.CountTracks();
        passes.ApplyConductorTimeSignatures();
        passes.ApplyConductorTempos();
        passes.ComputeMusicalTimes();
        passes.ComputeClockTimes();
        passes.ComputeTotalLength();
        const std::string difference = Difference(walked, passes);
        if (!difference.empty())
            return "round " + std::to_string(round) + ", " + difference;
    }
    return "";
}

} // namespace midi_test
