// Nothing is kept from one piece to the next: pieces played through the
// exports one after another leave the heap of the C run-time, where the
// library's objects live, as it was after the first few.
#include <gtest/gtest.h>

#include <malloc.h>

#include <functional>

#include "DllTestUtil.h"
#include "MemoryCounters.h"
#include "TembrelDLL.h"

using namespace dll_test;

namespace {

const int kWarmUp = 3, kPieces = 15;

MemoryCounters RunTimeHeap()
{
    MemoryCounters c;
    AddHeapCounters((HANDLE)_get_heap_handle(), &c);
    return c;
}

class DllMemory : public ::testing::Test {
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

    // Piece n: from a path, from a memory image, from a path again.
    void Start(int n)
    {
        const int i = n % 3;
        if (i == 1)
            MidiPlay(m_window.Handle(), (const char*)m_images[i].data(), (int)m_images[i].size(), 1);
        else
            MidiPlayFile(m_window.Handle(), m_paths[i].c_str(), 1);
    }

    // Runs step(n) for the warm-up and the measured pieces; fails when the
    // run-time heap holds more after them than after the warm-up.
    void ExpectNothingKept(const std::function<void(int)>& step)
    {
        MemoryCounters before;
        for (int n = 0; n < kWarmUp + kPieces; n++) {
            if (n == kWarmUp)
                before = RunTimeHeap();
            step(n);
            // The device's log lives in this process and grows with every message.
            VirtDev::Clear();
        }
        const MemoryCounters after = RunTimeHeap();
        // Less than one block and less than 100 bytes a piece: a block kept by
        // every piece shows, a reallocation somewhere in the process does not.
        EXPECT_LT((double)after.heapBlocks - (double)before.heapBlocks, kPieces / 2.0)
            << before.heapBlocks << " blocks before, " << after.heapBlocks << " after";
        EXPECT_LT((double)after.heapBytes - (double)before.heapBytes, kPieces * 100.0)
            << before.heapBytes << " bytes before, " << after.heapBytes << " after";
    }

    NotifyWindow m_window;
    std::vector<midi_test::Bytes> m_images;
    std::vector<std::string> m_paths;
};

TEST_F(DllMemory, PiecesPlayedToTheirEndOneAfterAnotherKeepNothing)
{
    ExpectNothingKept([this](int n) {
        Start(n);
        ASSERT_EQ(n + 1, m_window.Take(10000, n + 1)) << "piece " << n + 1 << " did not end";
    });
}

TEST_F(DllMemory, PiecesReplacedWhilePlayingKeepNothing)
{
    ExpectNothingKept([this](int n) {
        Start(n);
        ASSERT_TRUE(VirtDev::WaitForEvents(VirtDev::Kind::OutShort, 2, 5000)) << "piece " << n + 1 << " did not play";
    });
}

} // namespace
