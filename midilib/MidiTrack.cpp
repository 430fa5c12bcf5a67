#include "MidiTrack.h"

#include <cstring>
#include <new>

#include "MidiEvent.h"

namespace {

const BYTE DefaultNumerator = 4;
const BYTE DefaultDenominator = 2;

DWORD ReadBigEndian32(const BYTE* p)
{
    return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3];
}

void WriteBigEndian32(FILE* file, DWORD value)
{
    const BYTE bytes[4] = {BYTE(value >> 24), BYTE(value >> 16), BYTE(value >> 8), BYTE(value)};
    fwrite(bytes, 1, 4, file);
}

// Moves the cursor forward to the conductor node in force at ticks: the last
// node at or before them, or the first node when they lie before it.
CMidiList* AdvanceConductor(CMidiList* cursor, DWORD ticks)
{
    while (cursor->GetNext() && cursor->GetNext()->GetAbsoluteTime() <= ticks)
        cursor = cursor->GetNext();
    return cursor;
}

// Calls step(node, in, ticks) for every node from head on, with its absolute
// ticks and the conductor node in force at them, found from the conductor's
// first node; in is null before that node and for every node when the
// conductor is empty.
template <class Step>
void WalkConductor(CMidiList* head, CMidiList* conductor, Step step)
{
    CMidiList* cursor = conductor;
    for (CMidiList* node = head; node; node = node->GetNext()) {
        const DWORD ticks = node->GetAbsoluteTime();
        if (cursor)
            cursor = AdvanceConductor(cursor, ticks);
        step(node, cursor && cursor->GetAbsoluteTime() <= ticks ? cursor : nullptr, ticks);
    }
}

// Counts a node of a self-timed track on from the count before it, and takes
// its bar, beat, tick and metre as the count for the next node.
void CountOn(CMidiList* node, BYTE divisionLow, BYTE divisionHigh, BYTE& numerator, BYTE& denominator, WORD& bar,
             WORD& beat, WORD& tick)
{
    node->ComputeMusicalTime(divisionLow, divisionHigh, numerator, denominator, bar, beat, tick, node->GetDelta());
    bar = node->GetBar();
    beat = node->GetBeat();
    tick = node->GetTick();
    numerator = node->GetNumerator();
    denominator = node->GetDenominator();
}

// The clock of a self-timed track: each node is timed from the last change of
// tempo before it, and a node whose tempo differs starts the next stretch.
class SelfTimedClock {
public:
    SelfTimedClock(BYTE divisionLow, BYTE divisionHigh)
        : m_divisionLow(divisionLow), m_divisionHigh(divisionHigh),
          m_perTick(CMidiPiece::MicrosPerTick(divisionLow, divisionHigh, MidiDefaultTempo))
    {
        memcpy(m_tempo, MidiDefaultTempo, 3);
    }

    void Time(CMidiList* node, DWORD ticks)
    {
        node->SetClockTime(m_perTick, m_h, m_m, m_s, m_ms, ticks - m_baseTicks);
        const BYTE* own = node->GetTempoBytes();
        if (own[0] != m_tempo[0] || own[1] != m_tempo[1] || own[2] != m_tempo[2]) {
            m_baseTicks = ticks;
            m_h = node->GetHours();
            m_m = node->GetMinutes();
            m_s = node->GetSeconds();
            m_ms = node->GetMilliseconds();
            memcpy(m_tempo, own, 3);
            m_perTick = CMidiPiece::MicrosPerTick(m_divisionLow, m_divisionHigh, m_tempo);
        }
    }

private:
    const BYTE m_divisionLow, m_divisionHigh;
    DWORD m_perTick;
    BYTE m_tempo[3];
    DWORD m_baseTicks = 0;
    WORD m_h = 0, m_m = 0, m_s = 0, m_ms = 0;
};

} // namespace

CMidiTrack::CMidiTrack()
{
    Init();
}

CMidiTrack::~CMidiTrack()
{
    Clear();
}

void CMidiTrack::Init()
{
    m_nRemaining = 0;
    m_pConductor = nullptr;
    m_bNumerator = DefaultNumerator;
    m_bDenominator = DefaultDenominator;
    ResetTiming();
}

void CMidiTrack::ResetTiming()
{
    m_nIndex = 0;
    m_pHead = nullptr;
    m_pChunkId = nullptr;
    m_dwSize = 0;
    m_pChunkPosition = nullptr;
    m_pReadPosition = nullptr;
    m_nNodeCount = 0;
    memcpy(m_Tempo, MidiDefaultTempo, 3);
}

void CMidiTrack::SetConductor(CMidiTrack* conductor, const BYTE* numerator, const BYTE* denominator,
                              const BYTE* tempo)
{
    m_pConductor = conductor;
    m_bNumerator = *numerator;
    m_bDenominator = *denominator;
    memcpy(m_Tempo, tempo, 3);
}

void CMidiTrack::SetRemaining(int bytes)
{
    m_nRemaining = bytes - 8;
}

const BYTE* CMidiTrack::Parse(int index, const BYTE* position)
{
    Clear();
    ResetTiming();
    // Fewer than 8 bytes left: no chunk; the end of the image is returned.
    if (m_nRemaining < 0)
        return m_nRemaining > -8 ? position + (m_nRemaining + 8) : position;
    const BYTE* end = position + m_nRemaining + 8;

    // Every position searched has at least 8 bytes after it.
    while (memcmp(position, "MTrk", 5) != 0 && m_nRemaining != 0) {
        m_nRemaining--;
        position++;
    }
    m_pChunkPosition = position;
    m_nIndex = index;
    m_bNumerator = DefaultNumerator;
    m_bDenominator = DefaultDenominator;
    m_pChunkId = new (std::nothrow) char[5];
    if (m_pChunkId) {
        memcpy(m_pChunkId, position, 4);
        m_pChunkId[4] = 0;
    }

    // The length is read without touching the image.
    const DWORD length = ReadBigEndian32(position + 4);
    m_dwSize = length < DWORD(m_nRemaining) ? length : DWORD(m_nRemaining);
    const BYTE* events = position + 8;
    const BYTE* chunkEnd = events + m_dwSize;

    if (memcmp(position, "MTrk", 4) == 0 && m_dwSize != 0) {
        BYTE runningStatus = 0;
        DWORD running = 0;
        CMidiList* last = nullptr;
        m_pReadPosition = events;
        for (;;) {
            // A further chunk's header where an event should begin ends this one.
            if (end - m_pReadPosition >= 4 && memcmp(m_pReadPosition, "MTrk", 4) == 0)
                break;
            CMidiList* node = new (std::nothrow)
                CMidiList(&m_bNumerator, &m_bDenominator, m_Tempo, m_pReadPosition, end, &runningStatus);
            // Out of memory (the node, or its event, which leaves it no next
            // data): a track with events missing is no track.
            if (!node || !node->GetNextData()) {
                delete node;
                Clear();
                ResetTiming();
                return nullptr;
            }
            m_nNodeCount++;
            running = node->ComputeAbsoluteTime(running);
            if (last) {
                last->SetNext(node);
                node->SetPrev(last);
            } else {
                m_pHead = node;
            }
            last = node;
            const BYTE* next = node->GetNextData();
            // Every event takes at least one byte; stop rather than stall.
            if (next <= m_pReadPosition)
                break;
            m_pReadPosition = next;
            if (m_pReadPosition >= chunkEnd)
                break;
        }
    }
    // The absolute times were set while reading.
    return chunkEnd;
}

void CMidiTrack::Write(FILE* file)
{
    if (!file)
        return;
    fwrite("MTrk", 1, 4, file);
    const long lengthField = ftell(file);
    WriteBigEndian32(file, m_dwSize);
    const long start = ftell(file);
    for (CMidiList* node = m_pHead; node; node = node->GetNext())
        node->Write(file);
    const long end = ftell(file);
    fseek(file, lengthField, SEEK_SET);
    WriteBigEndian32(file, DWORD(end - start));
    fseek(file, end, SEEK_SET);
}

void CMidiTrack::Clear()
{
    DeleteNodes(m_pHead);
    m_pHead = nullptr;
    delete[] m_pChunkId;
    m_pChunkId = nullptr;
}

void CMidiTrack::DeleteNodes(CMidiList* node)
{
    if (!node)
        return;
    // The list is cut in front of the node, so it never holds a freed node.
    if (node == m_pHead)
        m_pHead = nullptr;
    else if (node->GetPrev())
        node->GetPrev()->SetNext(nullptr);
    while (node) {
        CMidiList* next = node->GetNext();
        if (next) {
            // Fetched while this node goes: the next node's event and link.
            __builtin_prefetch(next->GetEvent());
            __builtin_prefetch(next->GetNext());
        }
        delete node;
        node = next;
    }
}

int CMidiTrack::Recount()
{
    int count = 0;
    for (CMidiList* node = m_pHead; node; node = node->GetNext())
        count++;
    m_nNodeCount = count;
    m_dwSize = DWORD(count);
    return count;
}

CMidiList* CMidiTrack::GetLast() const
{
    CMidiList* last = m_pHead;
    while (last && last->GetNext())
        last = last->GetNext();
    return last;
}

void CMidiTrack::Append(CMidiList* node, CMidiList*& cursor)
{
    m_nNodeCount++;
    m_dwSize++;
    if (!cursor)
        cursor = m_pHead;
    while (cursor && cursor->GetNext())
        cursor = cursor->GetNext();

    CMidiList* last = cursor;
    if (last)
        last->SetNext(node);
    else
        m_pHead = node;
    node->SetPrev(last);
    node->SetNext(nullptr);

    const DWORD ticks = node->GetAbsoluteTime();
    const DWORD previous = last ? last->GetAbsoluteTime() : 0;
    node->SetDelta(ticks > previous ? ticks - previous : 0);
}

void CMidiTrack::Remove(CMidiList* node)
{
    if (!node)
        return;
    if (node == m_pHead)
        m_pHead = node->GetNext();
    node->Unlink();
}

void CMidiTrack::Delete(CMidiList* node)
{
    Remove(node);
    delete node;
}

void CMidiTrack::DeleteKind(int kind)
{
    for (CMidiList* node = m_pHead; node;) {
        CMidiList* next = node->GetNext();
        if (node->GetKind() == kind)
            Delete(node);
        node = next;
    }
    ComputeAbsoluteTimes();
}

void CMidiTrack::EnsureStartOfTrack()
{
    if (!m_pHead || m_pHead->GetKind() == MIDI_KIND_START_OF_TRACK || m_pHead->GetKind() == MIDI_KIND_START_OF_TRACK20)
        return;
    CMidiList* node = new (std::nothrow)
        CMidiList(&m_bNumerator, &m_bDenominator, m_Tempo, MIDI_KIND_START_OF_TRACK, 0, 0, 0, nullptr, 0, 0, 0, 0, 0);
    if (!node)
        return;
    node->SetNext(m_pHead);
    m_pHead->SetPrev(node);
    m_pHead = node;
    ComputeAbsoluteTimes();
}

void CMidiTrack::EnsureEndOfTrack()
{
    CMidiList* last = GetLast();
    if (!last || last->GetKind() == MIDI_KIND_END_OF_TRACK)
        return;
    CMidiList* node = new (std::nothrow)
        CMidiList(&m_bNumerator, &m_bDenominator, m_Tempo, MIDI_KIND_END_OF_TRACK, 0, 0, 0, nullptr, 0, 0, 0, 0, 0);
    if (!node)
        return;
    last->SetNext(node);
    node->SetPrev(last);
    ComputeAbsoluteTimes();
}

void CMidiTrack::ComputeAbsoluteTimes()
{
    DWORD running = 0;
    for (CMidiList* node = m_pHead; node; node = node->GetNext())
        running = node->ComputeAbsoluteTime(running);
}

void CMidiTrack::ApplyConductorTempo()
{
    ComputeAbsoluteTimes();
    CMidiList* cursor = m_pConductor ? m_pConductor->GetFirst() : m_pHead;
    if (!cursor)
        return;
    for (CMidiList* node = m_pHead; node; node = node->GetNext()) {
        cursor = AdvanceConductor(cursor, node->GetAbsoluteTime());
        node->SetTempoBytes(cursor->GetTempoBytes());
    }
}

void CMidiTrack::ApplyConductorTimeSignature()
{
    ComputeAbsoluteTimes();
    CMidiList* cursor = m_pConductor ? m_pConductor->GetFirst() : m_pHead;
    if (!cursor)
        return;
    for (CMidiList* node = m_pHead; node; node = node->GetNext()) {
        cursor = AdvanceConductor(cursor, node->GetAbsoluteTime());
        node->SetNumerator(cursor->GetNumerator());
        node->SetDenominator(cursor->GetDenominator());
    }
}

void CMidiTrack::ComputeMusicalTimes(BYTE divisionLow, BYTE divisionHigh)
{
    ComputeAbsoluteTimes();
    if (IsSelfTimed()) {
        WORD bar = 0, beat = 0, tick = 0;
        BYTE numerator = DefaultNumerator, denominator = DefaultDenominator;
        for (CMidiList* node = m_pHead; node; node = node->GetNext())
            CountOn(node, divisionLow, divisionHigh, numerator, denominator, bar, beat, tick);
        return;
    }
    // Nodes before the conductor's first node, and every node of an empty
    // conductor, are counted in 4/4 from tick 0.
    WalkConductor(m_pHead, m_pConductor->GetFirst(), [=](CMidiList* node, CMidiList* in, DWORD ticks) {
        if (in)
            node->ComputeMusicalTime(divisionLow, divisionHigh, in->GetNumerator(), in->GetDenominator(), in->GetBar(),
                                     in->GetBeat(), in->GetTick(), ticks - in->GetAbsoluteTime());
        else
            node->ComputeMusicalTime(divisionLow, divisionHigh, DefaultNumerator, DefaultDenominator, 0, 0, 0, ticks);
    });
}

void CMidiTrack::ComputeClockTimes(BYTE divisionLow, BYTE divisionHigh)
{
    ComputeAbsoluteTimes();
    if (IsSelfTimed()) {
        SelfTimedClock clock(divisionLow, divisionHigh);
        for (CMidiList* node = m_pHead; node; node = node->GetNext())
            clock.Time(node, node->GetAbsoluteTime());
        return;
    }
    // Nodes before the conductor's first node, and every node of an empty
    // conductor, are timed at the default tempo from tick 0.
    WalkConductor(m_pHead, m_pConductor->GetFirst(), [=](CMidiList* node, CMidiList* in, DWORD ticks) {
        if (in)
            node->ComputeClockTime(divisionLow, divisionHigh, in->GetTempoBytes(), in->GetHours(), in->GetMinutes(),
                                   in->GetSeconds(), in->GetMilliseconds(), ticks - in->GetAbsoluteTime());
        else
            node->ComputeClockTime(divisionLow, divisionHigh, MidiDefaultTempo, 0, 0, 0, 0, ticks);
    });
}

DWORD CMidiTrack::ComputeTimes(BYTE divisionLow, BYTE divisionHigh, bool conducted, bool recount)
{
    if (conducted && !m_pConductor) {
        // Conducted by its own list, which must be timed before it is read.
        ApplyConductorTimeSignature();
        ApplyConductorTempo();
        conducted = false;
    }
    const bool selfTimed = IsSelfTimed();
    // The conductor node in force, for the values applied and for the
    // musical and clock times.
    CMidiList* cursor = conducted || !selfTimed ? m_pConductor->GetFirst() : nullptr;
    const DWORD defaultPerTick = CMidiPiece::MicrosPerTick(divisionLow, divisionHigh, MidiDefaultTempo);
    // The conductor node whose tempo perTick holds.
    const CMidiList* perTickOf = nullptr;
    DWORD perTick = defaultPerTick;

    // Bases of a self-timed track.
    WORD bar = 0, beat = 0, tick = 0;
    BYTE numerator = DefaultNumerator, denominator = DefaultDenominator;
    SelfTimedClock clock(divisionLow, divisionHigh);

    DWORD running = 0, latest = 0;
    int count = 0;
    for (CMidiList* node = m_pHead; node; node = node->GetNext()) {
        count++;
        const DWORD ticks = running = node->ComputeAbsoluteTime(running);
        if (cursor)
            cursor = AdvanceConductor(cursor, ticks);
        if (conducted && cursor) {
            node->SetNumerator(cursor->GetNumerator());
            node->SetDenominator(cursor->GetDenominator());
            node->SetTempoBytes(cursor->GetTempoBytes());
        }
        if (selfTimed) {
            CountOn(node, divisionLow, divisionHigh, numerator, denominator, bar, beat, tick);
            clock.Time(node, ticks);
        } else {
            // Nodes before the conductor's first node, and every node of an
            // empty conductor, are counted in 4/4 and timed at the default
            // tempo from tick 0.
            if (cursor && cursor->GetAbsoluteTime() <= ticks) {
                const DWORD since = ticks - cursor->GetAbsoluteTime();
                node->ComputeMusicalTime(divisionLow, divisionHigh, cursor->GetNumerator(), cursor->GetDenominator(),
                                         cursor->GetBar(), cursor->GetBeat(), cursor->GetTick(), since);
                if (cursor != perTickOf) {
                    perTickOf = cursor;
                    perTick = CMidiPiece::MicrosPerTick(divisionLow, divisionHigh, cursor->GetTempoBytes());
                }
                node->SetClockTime(perTick, cursor->GetHours(), cursor->GetMinutes(), cursor->GetSeconds(),
                                   cursor->GetMilliseconds(), since);
            } else {
                node->ComputeMusicalTime(divisionLow, divisionHigh, DefaultNumerator, DefaultDenominator, 0, 0, 0,
                                         ticks);
                node->SetClockTime(defaultPerTick, 0, 0, 0, 0, ticks);
            }
        }
        if (node->GetTimeMs() > latest)
            latest = node->GetTimeMs();
    }
    if (recount) {
        m_nNodeCount = count;
        m_dwSize = DWORD(count);
    }
    return latest;
}
