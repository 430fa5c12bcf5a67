// Memory of the model's objects: reading and freeing files again and again,
// track edits, allocation failures at every step of a parse, and threads.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "AllocationFailure.h"
#include "JobThread.h"
#include "MidiEvent.h"
#include "MidiFileTestUtil.h"

using namespace midi_test;

namespace {

const BYTE kNumerator = 4, kDenominator = 2;
const BYTE kTempo[3] = {0x07, 0xA1, 0x20};

SIZE_T CommittedBytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PagefileUsage;
}

int TotalNodes(CMidiFile& file)
{
    int n = 0;
    for (int i = 0; i < file.m_nTrackSlots; i++)
        n += NodeCount(file, i);
    return n;
}

CMidiList* NewNode(int kind, const void* data = nullptr, int length = 0)
{
    return new (std::nothrow)
        CMidiList(&kNumerator, &kDenominator, kTempo, kind, 10, 1, length, data, 60, 64, 0, 0, 0);
}

} // namespace

TEST(MidiFileMemory, ReadFreeCyclesDoNotGrow)
{
    // The largest real file, then one with lyrics (text bytes). The
    // larger file comes first: the process heap of a fresh process still
    // grows by some 50 KB a cycle over its first cycles of the small one
    // (the file objects and images; nodes and events are not taken from it).
    const char* names[] = {"usr_share_doc_playmidi_examples_gmstriving.mid",
                           "usr_share_doc_mma_examples_lyrics_twinkle-kar.kar"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Bytes image = ReadFile(DataFile(name));
        ASSERT_FALSE(image.empty());
        int nodes = 0;
        auto cycle = [&](int n) {
            auto file = std::make_unique<CMidiFile>(image.data(), (int)image.size());
            file->Compute();
            if (n == 0)
                nodes = TotalNodes(*file);
            ASSERT_EQ(TotalNodes(*file), nodes) << "cycle " << n;
        };
        cycle(0);
        ASSERT_GT(nodes, 100);
        // A leak grows every round of 1000 cycles (even 16 bytes a cycle shows as
        // 16 KB); something else of the process may commit a page once in a while.
        // So the best of up to three rounds is judged.
        std::vector<SIZE_T> growths;
        for (int round = 0; round < 3; round++) {
            const SIZE_T before = CommittedBytes();
            for (int n = 1; n <= 1000; n++) {
                cycle(n);
                if (HasFatalFailure())
                    return;
            }
            const SIZE_T after = CommittedBytes();
            growths.push_back(after > before ? after - before : 0);
            if (growths.back() <= 8 * 1024)
                break;
        }
        std::string list;
        for (SIZE_T growth : growths)
            list += " " + std::to_string(growth);
        EXPECT_LE(*std::min_element(growths.begin(), growths.end()), (SIZE_T)8 * 1024)
            << "every round of 1000 cycles grew; by bytes:" << list;
    }
}

TEST(MidiFileMemory, RereadIntoTheSameObjectDoesNotGrow)
{
    const Bytes image = ReadFile(DataFile("usr_share_doc_playmidi_examples_gmstriving.mid"));
    CMidiFile file(image.data(), (int)image.size());
    const int nodes = TotalNodes(file);
    file.Parse();
    const SIZE_T afterFirst = CommittedBytes();
    for (int cycle = 0; cycle < 300; cycle++) {
        file.Parse();
        file.Compute();
    }
    EXPECT_EQ(TotalNodes(file), nodes);
    EXPECT_LE(CommittedBytes(), afterFirst + 8 * 1024);
}

TEST(MidiFileMemory, TrackEditsFreeEachNode)
{
    const BYTE text[] = "a lyric";
    const BYTE sysex[600] = {0x43, 0x10};  // above the largest size class
    CMidiTrack track;
    SIZE_T afterFirst = 0;
    for (int cycle = 0; cycle < 2000; cycle++) {
        CMidiList* cursor = nullptr;
        for (int kind : {19, 6, 10, 19, 18}) {
            CMidiList* node = kind == 6    ? NewNode(kind, text)
                              : kind == 10 ? NewNode(kind, sysex, sizeof(sysex))
                                           : NewNode(kind);
            ASSERT_NE(node, nullptr);
            track.Append(node, cursor);
        }
        ASSERT_EQ(track.Recount(), 5);
        EXPECT_STREQ(track.GetFirst()->GetNext()->GetTextIfType(0xFFFF), "a lyric");
        MIDIHDR* header = track.GetFirst()->GetNext()->GetNext()->GetLongMessage();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->dwBufferLength, sizeof(sysex) + 1);
        // Delete one, delete by kind, remove and free, then the rest.
        track.Delete(track.GetFirst()->GetNext());
        track.DeleteKind(19);
        ASSERT_EQ(track.Recount(), 2);
        CMidiList* removed = track.GetFirst();
        track.Remove(removed);
        delete removed;
        track.DeleteNodes(track.GetFirst());
        ASSERT_EQ(track.GetFirst(), nullptr);
        if (cycle == 0)
            afterFirst = CommittedBytes();
    }
    EXPECT_LE(CommittedBytes(), afterFirst + 8 * 1024);
}

// Allocation order of a parse: each node, then its event, then the event's
// bytes (text); the piece below takes 13. Whichever of them fails (and every
// one after it), the piece is not kept with events missing: it is empty, no
// track in use, and the file reports the failure. Once all succeed, the
// whole piece.
TEST(MidiFileMemory, FailureAtEveryAllocationOfAParse)
{
    const Bytes image = SmfImage(480, {Cat({NoteOn(0, 0, 60, 100), Meta(10, 0x05, {'l', 'a'}),
                                            NoteOff(10, 0, 60, 0), EndOfTrack(0)}),
                                       Cat({NoteOn(0, 1, 62, 100), EndOfTrack(5)})});
    const long kAllocations = 13;
    for (long k = 0; k <= kAllocations; k++) {
        SCOPED_TRACE(k);
        std::unique_ptr<CMidiFile> file;
        BYTE error = 0;
        std::string text;
        {
            FailureScope failing(k);
            file = std::make_unique<CMidiFile>(image.data(), (int)image.size());
            error = file->IsError();
            text = file->GetErrorText();
            // What is left computes and writes as any piece does.
            file->Compute();
            file->Write(TempPath("memory-fail.mid").c_str());
        }
        const bool whole = k == kAllocations;
        EXPECT_EQ(error, whole ? 0 : 1);
        if (!whole) {
            EXPECT_NE(text, "");
        }
        EXPECT_EQ(file->m_wTracksInUse, whole ? 2 : 0);
        EXPECT_EQ(file->m_nTrackSlots, whole ? 2 : 0);
        EXPECT_EQ(NodeCount(*file, 0), whole ? 4 : 0);
        EXPECT_EQ(NodeCount(*file, 1), whole ? 2 : 0);
        if (whole) {
            CMidiList* lyric = file->m_Tracks[0].GetFirst()->GetNext();
            EXPECT_EQ(lyric->GetKind(), MIDI_KIND_LYRICS);
            EXPECT_STREQ(lyric->GetTextIfType(0xFFFF), "la");
        }
    }
}

namespace {

// Reserves all of the process's free address space, in decreasing sizes
// down to the allocation granularity, but for one hole of bytes (rounded up
// to the granularity); everything is released when it goes.
class AddressSpaceHole {
public:
    explicit AddressSpaceHole(size_t bytes)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const size_t granule = info.dwAllocationGranularity;
        m_hole = (bytes + granule - 1) / granule * granule;
        // The list is never grown while the space is being filled.
        m_reserved.reserve(MostReservations);
        for (size_t size = (size_t)1 << 30; size >= granule; size /= 2) {
            while (m_reserved.size() < MostReservations) {
                void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
                if (!p)
                    break;
                m_reserved.push_back({p, size});
            }
        }
        if (m_reserved.size() == MostReservations)
            return;
        // The smallest reservation the hole fits in is freed, and all of it
        // but the hole reserved again.
        auto fits = [this](const Reservation& r) { return r.size >= m_hole; };
        auto smallest = m_reserved.end();
        for (auto r = m_reserved.begin(); r != m_reserved.end(); ++r)
            if (fits(*r) && (smallest == m_reserved.end() || r->size < smallest->size))
                smallest = r;
        if (smallest == m_reserved.end())
            return;
        Reservation freed = *smallest;
        m_reserved.erase(smallest);
        VirtualFree(freed.base, 0, MEM_RELEASE);
        m_made = true;
        if (freed.size == m_hole)
            return;
        char* rest = static_cast<char*>(freed.base) + m_hole;
        void* p = VirtualAlloc(rest, freed.size - m_hole, MEM_RESERVE, PAGE_NOACCESS);
        if (p)
            m_reserved.push_back({p, freed.size - m_hole});
        else
            m_made = false;
    }
    AddressSpaceHole(const AddressSpaceHole&) = delete;
    AddressSpaceHole& operator=(const AddressSpaceHole&) = delete;
    ~AddressSpaceHole()
    {
        for (const Reservation& r : m_reserved)
            VirtualFree(r.base, 0, MEM_RELEASE);
    }

    // Whether everything but the hole is reserved.
    bool Made() const { return m_made && !m_reserved.empty(); }
    // Whether a block of size bytes can still be reserved (it is not kept).
    static bool CanReserve(size_t size)
    {
        void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
        if (p)
            VirtualFree(p, 0, MEM_RELEASE);
        return p != nullptr;
    }

private:
    struct Reservation {
        void* base;
        size_t size;
    };
    static const size_t MostReservations = 8192;
    std::vector<Reservation> m_reserved;
    size_t m_hole = 0;
    bool m_made = false;
};

} // namespace

// A process whose address space runs out while a file is read, as a large
// file does in a 32-bit process: the image fits, its nodes do not. The piece
// is not kept with events missing; it stays empty and reports why, and the
// process goes on. With the memory back, the same image reads whole.
TEST(MidiFileMemory, AddressSpaceRunningOutWhileReadingLeavesThePieceEmpty)
{
    if (sizeof(void*) == 8)
        GTEST_SKIP() << "a 64-bit address space cannot be filled: Wine keeps a byte of state for every page "
                        "reserved, some 25 GB for all of it (the allocation failures of a parse are tested "
                        "on both builds by FailureAtEveryAllocationOfAParse)";
    // One note and some 600000 more in running status: under 2 MB of image,
    // tens of MB of nodes.
    const int kEvents = 600000;
    Bytes track = NoteOn(0, 0, 60, 100);
    for (int i = 0; i < kEvents; i++) {
        const Bytes more = {0x00, uint8_t(i % 128), uint8_t(i % 2 ? 0 : 100)};
        track.insert(track.end(), more.begin(), more.end());
    }
    const Bytes eot = EndOfTrack(0);
    track.insert(track.end(), eot.begin(), eot.end());
    const Bytes image = SmfImage(480, {track});
    // The image's copy and a little more; every node is bigger than the
    // bytes of its event.
    const size_t hole = image.size() + 1024 * 1024;

    BYTE error = 0;
    char text[128] = "";
    int tracksInUse = -1, slots = -1, nodes = -1;
    bool made = false, holeStayed = false;
    {
        AddressSpaceHole space(hole);
        made = space.Made();
        holeStayed = AddressSpaceHole::CanReserve(image.size());
        if (made) {
            // The error flag tells that the image was allocated and read: when
            // the image itself cannot be, the piece is empty without one.
            CMidiFile file(image.data(), (int)image.size());
            error = file.IsError();
            strncpy(text, file.GetErrorText(), sizeof(text) - 1);
            tracksInUse = file.m_wTracksInUse;
            slots = file.m_nTrackSlots;
            nodes = NodeCount(file, 0);
        }
    }
    // Reported once the address space is back, so that the test's own
    // allocations cannot fail.
    ASSERT_TRUE(made) << "the address space could not be filled but for a hole";
    EXPECT_TRUE(holeStayed) << "the hole was taken before the file was read";
    EXPECT_EQ(error, 1);
    EXPECT_STRNE(text, "");
    EXPECT_EQ(tracksInUse, 0);
    EXPECT_EQ(slots, 0);
    EXPECT_EQ(nodes, 0);

    CMidiFile whole(image.data(), (int)image.size());
    EXPECT_EQ(whole.IsError(), 0);
    EXPECT_EQ(whole.m_wTracksInUse, 1);
    EXPECT_EQ(NodeCount(whole, 0), kEvents + 2);
}

TEST(MidiFileMemory, FailedEditsLeaveTheTrack)
{
    const Bytes image = SmfImage(480, {Cat({NoteOn(0, 0, 60, 100), NoteOff(10, 0, 60, 0)})});
    CMidiFile file(image.data(), (int)image.size());
    {
        FailureScope failing(0);
        file.NormalizeTrackStarts();
        file.NormalizeTrackEnds();
        EXPECT_EQ(NewNode(19), nullptr);
        EXPECT_THROW(new CMidiList(&kNumerator, &kDenominator, kTempo, 19, 0, 0, 0, nullptr, 60, 1, 0, 0, 0),
                     std::bad_alloc);
        EXPECT_THROW(new CMidiNoteOn(0, 60, 1), std::bad_alloc);
    }
    EXPECT_EQ(NodeCount(file, 0), 2);
    file.NormalizeTrackStarts();
    file.NormalizeTrackEnds();
    EXPECT_EQ(NodeCount(file, 0), 3);  // an end; starts are for the other tracks
    EXPECT_EQ(file.m_Tracks[0].GetFirst()->GetNext()->GetNext()->GetKind(), MIDI_KIND_END_OF_TRACK);
}

TEST(MidiFileMemory, ThreadsAllocateAndFreeAtOnce)
{
    const BYTE text[] = "words";
    std::vector<std::thread> threads;
    std::vector<int> faults(4, 0);
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([t, &faults, &text] {
            std::vector<CMidiList*> nodes;
            for (int round = 0; round < 50; round++) {
                for (int i = 0; i < 1000; i++)
                    nodes.push_back(i % 3 ? NewNode(19) : NewNode(6, text));
                for (size_t i = 0; i < nodes.size(); i++) {
                    CMidiList* node = nodes[i];
                    const bool lyric = i % 3 == 0;
                    if (!node || node->GetKind() != (lyric ? MIDI_KIND_LYRICS : MIDI_KIND_NOTE_ON) ||
                        (lyric && strcmp(node->GetTextIfType(0xFFFF), "words") != 0))
                        faults[t]++;
                    delete node;
                }
                nodes.clear();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; t++)
        EXPECT_EQ(faults[t], 0) << "thread " << t;
}

namespace {
// The calling thread's environment block as the system tells it.
void* SystemThreadBlock()
{
    struct {
        NTSTATUS exitStatus;
        void* block;
        HANDLE process, thread;
        ULONG_PTR affinity;
        LONG priority, basePriority;
    } info = {};
    if (NtQueryInformationThread(GetCurrentThread(), ThreadBasicInformation, &info, sizeof info, nullptr) != 0)
        return nullptr;
    return info.block;
}
} // namespace

// The pool tells its owner by the calling thread's environment block, read
// from the segment register of the build. Every thread, all alive at once,
// must read its own: the system's (whose Self is itself and whose stack
// bounds hold the thread's locals), a block no other thread reads.
TEST(MidiFileMemory, ThreadBlockIsTheCallingThreadsOwn)
{
    const int kThreads = 8;
    struct Reading {
        void* block = nullptr;
        void* system = nullptr;
        bool self = false;
        bool stack = false;
    };
    std::vector<Reading> readings(kThreads + 1);
    // Each thread stays until all have read, so that no block is reused.
    HANDLE allRead = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> arrived(0);
    auto read = [&](Reading& r) {
        r.block = midi_memory::ThreadBlock();
        r.system = SystemThreadBlock();
        const NT_TIB* tib = static_cast<const NT_TIB*>(r.system);
        r.self = tib && tib->Self == tib;
        const char local = 0;
        r.stack = tib && &local >= static_cast<const char*>(tib->StackLimit) &&
                  &local < static_cast<const char*>(tib->StackBase);
        if (++arrived == kThreads + 1)
            SetEvent(allRead);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            read(readings[t]);
            WaitForSingleObject(release, INFINITE);
        });
    }
    read(readings[kThreads]);
    EXPECT_EQ(WaitForSingleObject(allRead, 30000), WAIT_OBJECT_0);
    SetEvent(release);
    for (std::thread& thread : threads)
        thread.join();
    CloseHandle(allRead);
    CloseHandle(release);
    for (int i = 0; i <= kThreads; i++) {
        SCOPED_TRACE(i == kThreads ? std::string("the test's thread") : "thread " + std::to_string(i));
        EXPECT_EQ(readings[i].block, readings[i].system);
        EXPECT_TRUE(readings[i].self);
        EXPECT_TRUE(readings[i].stack);
        for (int j = 0; j < i; j++)
            EXPECT_NE(readings[i].block, readings[j].block) << "the same as thread " << j;
    }
}

// Which thread makes the batches of nodes: the one that owns the pool (its
// first allocation is the process's first, or comes first in the test), or
// another one, while the other side deletes them.
namespace {
enum class Maker { Owner, Other };
class MidiFileMemoryThreads : public ::testing::TestWithParam<Maker> {};
} // namespace

TEST_P(MidiFileMemoryThreads, NodesFreedOnOneThreadComeBackToTheOneThatMakesThem)
{
    // One thread makes a batch of nodes while another deletes the batch
    // before, as a player does that deletes a piece on one thread while it
    // reads the next on another. No node is changed by the other thread's
    // frees, and what that thread frees is used again: after the first
    // rounds nothing more is committed (a batch is some 400 KB, so a pool
    // that kept the freed objects apart would grow by that every round).
    // This thread owns the pool from here on, if no test before made it so.
    delete NewNode(19);
    const bool ownerMakes = GetParam() == Maker::Owner;
    const BYTE text[] = "words";
    auto makeBatch = [&text] {
        std::vector<CMidiList*> nodes;
        for (int i = 0; i < 2000; i++)
            nodes.push_back(i % 3 ? NewNode(19) : NewNode(6, text));
        return nodes;
    };
    int faults = 0;
    auto check = [&faults](const std::vector<CMidiList*>& nodes) {
        for (size_t i = 0; i < nodes.size(); i++) {
            const bool lyric = i % 3 == 0;
            if (!nodes[i] || nodes[i]->GetKind() != (lyric ? MIDI_KIND_LYRICS : MIDI_KIND_NOTE_ON) ||
                (lyric && strcmp(nodes[i]->GetTextIfType(0xFFFF), "words") != 0))
                faults++;
        }
    };
    auto deleteBatch = [](std::vector<CMidiList*>& nodes) {
        for (CMidiList* node : nodes)
            delete node;
    };
    std::vector<CMidiList*> made = makeBatch();
    SIZE_T settled = 0;
    // The rounds run both sides at once, so how much of the batch before is
    // freed when the maker needs it varies from round to round: the committed
    // memory goes up once, by up to a batch, in the first round in which the
    // maker is done before the other side has freed anything, which may come
    // late on a busy machine. So the first two rounds make the whole batch
    // before the other side deletes any of the one before, the most memory
    // any order of the two needs.
    const int oneAfterTheOther = 2;
    for (int round = 0; round < 300; round++) {
        std::vector<CMidiList*> freeing = std::move(made);
        const bool atOnce = round >= oneAfterTheOther;
        if (ownerMakes) {
            made = atOnce ? std::vector<CMidiList*>() : makeBatch();
            std::thread other([&] { deleteBatch(freeing); });
            if (atOnce)
                made = makeBatch();
            other.join();
        } else {
            std::thread other([&] { made = makeBatch(); });
            if (!atOnce)
                other.join();
            deleteBatch(freeing);
            if (atOnce)
                other.join();
        }
        check(made);
        if (round == 99)
            settled = CommittedBytes();
    }
    const SIZE_T end = CommittedBytes();
    deleteBatch(made);
    EXPECT_EQ(faults, 0);
    EXPECT_LE(end, settled + 256 * 1024) << "grew by " << (end - settled) << " bytes over 200 rounds";
}

INSTANTIATE_TEST_SUITE_P(Makers, MidiFileMemoryThreads, ::testing::Values(Maker::Owner, Maker::Other),
                         [](const ::testing::TestParamInfo<Maker>& info) {
                             return std::string(info.param == Maker::Owner ? "Owner" : "Other");
                         });

// Threads that come and go: the pool of an owner thread that ended, what an
// owner takes of the objects other threads free, and the count of objects in
// use asked while the owner works.
namespace {

// Lyrics whose texts come in every size class of the pool, some 20 KB of
// each, so that one thread's frees of them stay in its own lists.
std::vector<CMidiList*> MakeLyricsOfEverySize()
{
    std::vector<CMidiList*> nodes;
    for (size_t size = midi_memory::Granule; size <= midi_memory::LargestClass; size += midi_memory::Granule) {
        const std::string text(size - 1, 'a');  // and its ending zero
        for (size_t bytes = 0; bytes < 20 * 1024; bytes += size)
            nodes.push_back(NewNode(MIDI_KIND_LYRICS, text.c_str()));
    }
    return nodes;
}

// Some 4 MB of notes and short lyrics.
std::vector<CMidiList*> MakeManyNodes()
{
    const BYTE text[] = "words";
    std::vector<CMidiList*> nodes;
    for (int i = 0; i < 20000; i++)
        nodes.push_back(i % 3 ? NewNode(MIDI_KIND_NOTE_ON) : NewNode(MIDI_KIND_LYRICS, text));
    return nodes;
}

bool AllMade(const std::vector<CMidiList*>& nodes)
{
    return std::all_of(nodes.begin(), nodes.end(), [](CMidiList* node) { return node != nullptr; });
}

void DeleteAll(std::vector<CMidiList*>& nodes)
{
    for (CMidiList* node : nodes)
        delete node;
    nodes.clear();
}

// Makes and deletes a batch on a thread, and whether all of it was made.
bool MakeAndDelete(JobThread& thread, std::vector<CMidiList*> (*make)())
{
    bool made = false;
    thread.Run([&] {
        std::vector<CMidiList*> nodes = make();
        made = AllMade(nodes);
        DeleteAll(nodes);
    });
    return made;
}

// The threads of a test here must be the first to allocate in their process.
#define SKIP_UNLESS_THE_POOL_HAS_NO_OWNER()                                                             \
    if (midi_memory::ownPool.owner.load())                                                              \
    GTEST_SKIP() << "a thread of an earlier test in this process owns the pool (ctest runs each test " \
                    "in a process of its own)"

} // namespace

// A host whose first call comes from a worker thread, which ends: what that
// thread freed into its own lists serves the threads that allocate after it.
TEST(MidiFileMemoryOwner, WhatAnOwnerThatEndedFreedServesTheThreadsAfterIt)
{
    SKIP_UNLESS_THE_POOL_HAS_NO_OWNER();
    JobThread first, next;
    ASSERT_TRUE(MakeAndDelete(first, MakeLyricsOfEverySize));
    first.End();
    const SIZE_T before = CommittedBytes();
    ASSERT_TRUE(MakeAndDelete(next, MakeLyricsOfEverySize));
    ASSERT_TRUE(MakeAndDelete(next, MakeLyricsOfEverySize));
    const SIZE_T after = CommittedBytes();
    EXPECT_LE(after, before + 256 * 1024) << "grew by " << (after - before) << " bytes";
}

// The owner takes of the objects other threads freed only what it needs:
// whether it stays or ends, the thread that freed them makes as many again
// from them.
namespace {
enum class Owner { Stays, Ends };
class MidiFileMemoryTake : public ::testing::TestWithParam<Owner> {};
} // namespace

TEST_P(MidiFileMemoryTake, ObjectsOtherThreadsFreedServeThemAgain)
{
    SKIP_UNLESS_THE_POOL_HAS_NO_OWNER();
    // The owner keeps what it makes, so its own lists stay empty.
    const BYTE text[] = "words";
    std::vector<CMidiList*> kept;
    auto makeOne = [&] {
        kept.push_back(NewNode(MIDI_KIND_NOTE_ON));
        kept.push_back(NewNode(MIDI_KIND_LYRICS, text));
    };
    JobThread owner, other;
    owner.Run(makeOne);  // the first allocation of the process
    ASSERT_TRUE(MakeAndDelete(other, MakeManyNodes));
    owner.Run(makeOne);
    ASSERT_TRUE(AllMade(kept));
    if (GetParam() == Owner::Ends)
        owner.End();
    const SIZE_T before = CommittedBytes();
    ASSERT_TRUE(MakeAndDelete(other, MakeManyNodes));
    const SIZE_T after = CommittedBytes();
    DeleteAll(kept);
    EXPECT_LE(after, before + 256 * 1024) << "grew by " << (after - before) << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Owners, MidiFileMemoryTake, ::testing::Values(Owner::Stays, Owner::Ends),
                         [](const ::testing::TestParamInfo<Owner>& info) {
                             return std::string(info.param == Owner::Stays ? "Stays" : "Ends");
                         });

// The count of objects in use may be asked on any thread while the owner
// allocates and frees: it stays between what the owner holds at least and
// at most, and the asking thread reads nothing the owner changes.
TEST(MidiFileMemoryOwner, LiveObjectsMayBeCountedWhileTheOwnerWorks)
{
    const size_t size = 24, most = 3000;
    void* first = MidiAllocate(size);  // this thread owns the pool from here on, if no test before made it so
    ASSERT_NE(first, nullptr);
    std::vector<void*> held;
    auto round = [&] {
        for (size_t i = 0; i < most; i++) {
            void* p = MidiAllocate(size);
            if (!p)
                return false;
            memset(p, 0xA5, size);  // over the link of a freed object
            held.push_back(p);
        }
        for (void* p : held)
            MidiFree(p, size);
        held.clear();
        return true;
    };
    // All the objects are carved out of blocks before the count is asked.
    ASSERT_TRUE(round());
    const size_t base = MidiLiveObjects();
    std::atomic<bool> done(false);
    size_t low = SIZE_MAX, high = 0, counts = 0;
    std::thread asker([&] {
        while (!done.load()) {
            const size_t live = MidiLiveObjects();
            low = std::min(low, live);
            high = std::max(high, live);
            counts++;
        }
    });
    bool made = true;
    for (int n = 0; n < 500 && made; n++)
        made = round();
    done = true;
    asker.join();
    MidiFree(first, size);
    EXPECT_TRUE(made);
    EXPECT_GT(counts, 10u);
    EXPECT_GE(low, base) << "of " << counts << " counts";
    EXPECT_LE(high, base + most) << "of " << counts << " counts";
}
