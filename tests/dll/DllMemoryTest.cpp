// Nothing is kept from one piece to the next: pieces played through the
// exports one after another, on each road a piece comes in by, leave the heap
// of the C run-time and the library's pool of small model objects as they
// were after the first few; and a host whose calls come from threads that come
// and go gets back the memory of the pieces they played. The library is
// TembrelDLLProbe.dll, built from the same sources with exports more, one of
// which counts the pool's objects.
#include <gtest/gtest.h>

#include <malloc.h>

#include "DllTestUtil.h"
#include "JobThread.h"
#include "MemoryCounters.h"
#include "TembrelDLL.h"

using namespace dll_test;

extern "C" size_t PoolLiveObjects();

namespace {

// The three pieces in turn: the piece loaded when the counts are read is the
// same one, before and after.
const int kWarmUp = 3, kPieces = 3;

MemoryCounters RunTimeHeap()
{
    MemoryCounters c;
    AddHeapCounters((HANDLE)_get_heap_handle(), &c);
    return c;
}

size_t NoteOns()
{
    size_t count = 0;
    for (const VirtDev::Entry& e : VirtDev::Events(VirtDev::Kind::OutShort))
        count += IsNoteOn(e.msg) ? 1 : 0;
    return count;
}

enum class Source { Path, Image };
enum class End {
    Played,   // to its end and its notice
    Looped,   // round twice, then stopped
    Replaced, // by the next piece once its first note is out
};

struct Road {
    const char* name;
    Source source;
    bool loop;
    End end;
};

void PrintTo(const Road& road, std::ostream* os) { *os << road.name; }

class DllMemory : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VirtDev::Available());
        ASSERT_NE(0, _get_heap_handle());
        // Three pieces of different lengths, as a recent list holds them.
        for (int i = 0; i < 3; i++) {
            m_images.push_back(Notes(i + 1, 30, uint8_t(i)));
            m_paths.push_back(WriteTemp("memory" + std::to_string(i) + ".mid", m_images.back()));
        }
    }
    void TearDown() override
    {
        MidiStop();
        for (const std::string& path : m_paths)
            DeleteFileA(path.c_str());
    }

    void Start(int i)
    {
        const Road& road = GetParam();
        const char* data = (const char*)m_images[i].data();
        const int length = (int)m_images[i].size();
        const HWND notify = m_window.Handle();
        const char* path = m_paths[i].c_str();
        if (road.source == Source::Image)
            road.loop ? MidiPlayAndLoop(notify, data, length, 1) : MidiPlay(notify, data, length, 1);
        else
            road.loop ? MidiPlayFileAndLoop(notify, path, 1) : MidiPlayFile(notify, path, 1);
    }

    // Piece n of the run on the road.
    void Step(int n)
    {
        const int i = n % 3, notes = i + 1;
        Start(i);
        switch (GetParam().end) {
        case End::Played: {
            const int notices = n + 1;
            ASSERT_EQ(notices, m_window.Take(10000, notices)) << "piece " << n + 1 << " did not end";
            break;
        }
        case End::Looped:
            ASSERT_TRUE(WaitFor([&] { return NoteOns() >= size_t(2 * notes); }, 5000))
                << "piece " << n + 1 << " did not start again";
            MidiStop();
            break;
        case End::Replaced:
            ASSERT_TRUE(WaitFor([&] { return NoteOns() >= 1; }, 5000)) << "piece " << n + 1 << " did not play";
            break;
        }
    }

    NotifyWindow m_window;
    std::vector<midi_test::Bytes> m_images;
    std::vector<std::string> m_paths;
};

// After the warm-up every piece gives back all it took: the run-time heap holds
// the same blocks of the same sizes and the pool the same objects, so a single
// block or object kept by a piece shows.
TEST_P(DllMemory, PiecesOneAfterAnotherKeepNothing)
{
    MemoryCounters before;
    size_t poolBefore = 0;
    for (int n = 0; n < kWarmUp + kPieces; n++) {
        if (n == kWarmUp) {
            before = RunTimeHeap();
            poolBefore = PoolLiveObjects();
        }
        Step(n);
        if (HasFatalFailure())
            return;
        // The device's log lives in this process and grows with every message.
        VirtDev::Clear();
    }
    const MemoryCounters after = RunTimeHeap();
    EXPECT_EQ(poolBefore, PoolLiveObjects()) << "objects in use in the pool over " << kPieces << " pieces";
    EXPECT_EQ(before.heapBlocks, after.heapBlocks) << "busy blocks of the run-time heap over " << kPieces << " pieces";
    EXPECT_EQ(before.heapBytes, after.heapBytes) << "their bytes over " << kPieces << " pieces";
}

INSTANTIATE_TEST_SUITE_P(Roads, DllMemory,
                         ::testing::Values(Road{"PathPlayed", Source::Path, false, End::Played},
                                           Road{"ImagePlayed", Source::Image, false, End::Played},
                                           Road{"PathLooped", Source::Path, true, End::Looped},
                                           Road{"ImageLooped", Source::Image, true, End::Looped},
                                           Road{"PathReplaced", Source::Path, false, End::Replaced},
                                           Road{"ImageReplaced", Source::Image, false, End::Replaced}),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

// Threads of a host that come and go. Each piece goes in by image and
// stays until the next one replaces it on the thread that plays that one, so
// a thread deletes the piece before its own.
Bytes Tiny()
{
    return Notes(1, 10);
}

// Lyrics whose texts come in every size class of the library's pool of
// small objects (8 to 512 bytes with their ending zero), some 20 KB of each.
Bytes LyricsOfEverySize()
{
    Bytes events;
    for (size_t size = 8; size <= 512; size += 8)
        for (size_t bytes = 0; bytes < 20 * 1024; bytes += size) {
            const Bytes lyric = midi_test::Meta(1, 0x05, Bytes(size - 1, 'a'));
            events.insert(events.end(), lyric.begin(), lyric.end());
        }
    const Bytes end = midi_test::EndOfTrack(0);
    events.insert(events.end(), end.begin(), end.end());
    return midi_test::SmfImage(600, {events});
}

void Play(const Bytes& image)
{
    MidiPlay(nullptr, (const char*)image.data(), (int)image.size(), 1);
}

// The process's private pages in memory, without the device's log.
SIZE_T PrivatePages()
{
    VirtDev::Clear();
    return ReadMemoryCounters().privateUsage;
}

class DllMemoryThreads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(VirtDev::Available()); }
    void TearDown() override { MidiStop(); }
};

// The first call comes from a worker thread, which ends: what it freed serves
// the threads that play after it.
TEST_F(DllMemoryThreads, WhatAFirstCallerThatEndedFreedServesTheThreadsAfterIt)
{
    const Bytes lyrics = LyricsOfEverySize(), tiny = Tiny();
    JobThread first, next;
    first.Run([&] {
        Play(lyrics);
        Play(tiny);
    });
    first.End();
    const SIZE_T before = PrivatePages();
    for (int n = 0; n < 2; n++)
        next.Run([&] {
            Play(lyrics);
            Play(tiny);
        });
    const SIZE_T after = PrivatePages();
    EXPECT_LE(after, before + 256 * 1024) << "grew by " << (after - before) << " bytes";
}

// A thread whose first call came first takes of what other threads freed
// only what it needs: whether it stays or ends, the thread that played a
// large piece plays it again in the memory it had.
enum class FirstCaller { Stays, Ends };

class DllMemoryTake : public ::testing::TestWithParam<FirstCaller> {
protected:
    void SetUp() override { ASSERT_TRUE(VirtDev::Available()); }
    void TearDown() override { MidiStop(); }
};

TEST_P(DllMemoryTake, ALargePieceAnotherThreadPlayedFitsAgain)
{
    const Bytes tiny = Tiny(), small = Notes(50, 10), large = Notes(10000, 10);
    JobThread first, other;
    first.Run([&] { Play(tiny); });
    other.Run([&] {
        Play(large);
        Play(tiny);
    });
    // It deletes the other's tiny piece and needs more than that for its own.
    first.Run([&] { Play(small); });
    if (GetParam() == FirstCaller::Ends)
        first.End();
    const SIZE_T before = PrivatePages();
    other.Run([&] {
        Play(large);
        Play(tiny);
    });
    const SIZE_T after = PrivatePages();
    EXPECT_LE(after, before + 256 * 1024) << "grew by " << (after - before) << " bytes";
}

INSTANTIATE_TEST_SUITE_P(FirstCallers, DllMemoryTake, ::testing::Values(FirstCaller::Stays, FirstCaller::Ends),
                         [](const ::testing::TestParamInfo<FirstCaller>& info) {
                             return std::string(info.param == FirstCaller::Stays ? "Stays" : "Ends");
                         });

} // namespace
