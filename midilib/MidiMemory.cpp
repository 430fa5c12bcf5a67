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
const size_t Classes = LargestClass / Granule;
const size_t BlockSize = 1 << 20;

// A freed object of a class, linked through its first bytes.
struct FreeObject {
    FreeObject* next;
};

// Free lists and the unused rest of the newest block.
struct Pool {
    FreeObject* freeLists[Classes];
    char* next;
    char* limit;
};

// The first thread that allocates owns a pool that only it touches, without
// a lock: a file is read and deleted on one thread, so its objects take a
// few instructions each. Every other thread, and a free by another thread
// of the owner's objects, uses the shared pool under the lock; the owner
// takes the shared frees of a class when its own list of it is empty.
// Objects of both pools are alike: any may be freed into either.
//
// A thread is known by its thread environment block, which is its own while
// it runs (a thread that starts after the owner has ended may get the same
// block, and with it the pool, which nothing else touches then).
//
// Everything is plain data, zero before any constructor runs, and never
// destroyed: objects may be freed by destructors of other static objects.
struct Pools {
    std::atomic<void*> owner;
    Pool own;
    std::atomic_flag busy;
    Pool shared;
    // Whether the shared list of a class holds objects; read without the lock.
    std::atomic<bool> sharedHolds[Classes];
};
Pools pools = {{nullptr}, {}, ATOMIC_FLAG_INIT, {}, {}};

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

// The calling thread's environment block: its Self field, as NtCurrentTeb
// reads it (whose inline form GCC 12 warns about).
void* ThreadBlock()
{
    void* self;
#ifdef _WIN64
    __asm__("movq %%gs:0x30, %0" : "=r"(self));
#else
    __asm__("movl %%fs:0x18, %0" : "=r"(self));
#endif
    return self;
}

// Whether the calling thread owns the unlocked pool; the first caller
// becomes its owner.
bool OwnsPool()
{
    void* const self = ThreadBlock();
    void* owner = pools.owner.load(std::memory_order_relaxed);
    if (owner == self)
        return true;
    return !owner && pools.owner.compare_exchange_strong(owner, self, std::memory_order_relaxed);
}

void* Take(Pool& pool, size_t index)
{
    if (FreeObject* object = pool.freeLists[index]) {
        pool.freeLists[index] = object->next;
        return object;
    }
    const size_t rounded = (index + 1) * Granule;
    if (size_t(pool.limit - pool.next) < rounded) {
        // The rest of the old block is left unused (under a class's size).
        // Pages are committed now but only touched when objects reach them.
        char* block = (char*)VirtualAlloc(nullptr, BlockSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!block)
            return nullptr;
        pool.next = block;
        pool.limit = block + BlockSize;
    }
    void* object = pool.next;
    pool.next += rounded;
    return object;
}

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
    if (OwnsPool()) {
        if (!pools.own.freeLists[index] && pools.sharedHolds[index].load(std::memory_order_relaxed)) {
            PoolLock lock;
            pools.own.freeLists[index] = pools.shared.freeLists[index];
            pools.shared.freeLists[index] = nullptr;
            pools.sharedHolds[index].store(false, std::memory_order_relaxed);
        }
        return Take(pools.own, index);
    }
    PoolLock lock;
    void* object = Take(pools.shared, index);
    pools.sharedHolds[index].store(pools.shared.freeLists[index] != nullptr, std::memory_order_relaxed);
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
    if (OwnsPool()) {
        object->next = pools.own.freeLists[index];
        pools.own.freeLists[index] = object;
        return;
    }
    PoolLock lock;
    object->next = pools.shared.freeLists[index];
    pools.shared.freeLists[index] = object;
    pools.sharedHolds[index].store(true, std::memory_order_relaxed);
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
