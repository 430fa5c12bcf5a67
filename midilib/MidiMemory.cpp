#include "MidiMemory.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::atomic<long> allocationsLeft(-1);

// One made to fail by MidiFailAllocationsAfter.
bool MadeToFail()
{
    long left = allocationsLeft.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (left == 0)
            return true;
        if (allocationsLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
            return false;
    }
    return false;
}

#ifdef _WIN32

const size_t Granule = 8;
const size_t LargestClass = 512;
const size_t BlockSize = 1 << 20;

// A freed object of a class, linked through its first bytes.
struct FreeObject {
    FreeObject* next;
};

// Everything is plain data, zero before any constructor runs, and never
// destroyed: objects may be freed by destructors of other static objects.
struct Pools {
    std::atomic_flag busy;
    FreeObject* freeLists[LargestClass / Granule];
    char* next;   // the unused rest of the newest block
    char* limit;
};
Pools pools = {ATOMIC_FLAG_INIT, {}, nullptr, nullptr};

class PoolLock {
public:
    PoolLock()
    {
        while (pools.busy.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~PoolLock() { pools.busy.clear(std::memory_order_release); }
    PoolLock(const PoolLock&) = delete;
    PoolLock& operator=(const PoolLock&) = delete;
};

#endif

} // namespace

void MidiFailAllocationsAfter(long count)
{
    allocationsLeft.store(count < 0 ? -1 : count, std::memory_order_relaxed);
}

#ifdef _WIN32

void* MidiAllocate(size_t size)
{
    if (MadeToFail())
        return nullptr;
    if (size == 0)
        size = 1;
    if (size > LargestClass)
        return malloc(size);
    const size_t index = (size - 1) / Granule;
    const size_t rounded = (index + 1) * Granule;
    PoolLock lock;
    if (FreeObject* object = pools.freeLists[index]) {
        pools.freeLists[index] = object->next;
        return object;
    }
    if (size_t(pools.limit - pools.next) < rounded) {
        // The rest of the old block is left unused (under a class's size).
        // Pages are committed now but only touched when objects reach them.
        char* block = (char*)VirtualAlloc(nullptr, BlockSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!block)
            return nullptr;
        pools.next = block;
        pools.limit = block + BlockSize;
    }
    void* object = pools.next;
    pools.next += rounded;
    return object;
}

void MidiFree(void* p, size_t size)
{
    if (!p)
        return;
    if (size == 0)
        size = 1;
    if (size > LargestClass) {
        free(p);
        return;
    }
    const size_t index = (size - 1) / Granule;
    FreeObject* object = static_cast<FreeObject*>(p);
    PoolLock lock;
    object->next = pools.freeLists[index];
    pools.freeLists[index] = object;
}

#else

void* MidiAllocate(size_t size)
{
    return MadeToFail() ? nullptr : malloc(size ? size : 1);
}

void MidiFree(void* p, size_t)
{
    free(p);
}

#endif
