#include "MidiMemory.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef _WIN32
namespace midi_memory {
std::atomic<long> allocationsLeft(-1);
} // namespace midi_memory
using midi_memory::allocationsLeft;
#endif

namespace {

#ifndef _WIN32
std::atomic<long> allocationsLeft(-1);
#endif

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

} // namespace

void MidiFailAllocationsAfter(long count)
{
    allocationsLeft.store(count < 0 ? -1 : count, std::memory_order_relaxed);
}

#ifdef _WIN32

namespace midi_memory {

// The first thread that allocates owns a pool that only it touches, without
// a lock: a file is read and deleted on one thread, so its objects take a
// few instructions each (inline, MidiMemory.h). Every other thread, and a
// free by another thread of the owner's objects, uses the shared pool under
// the lock; the owner takes the shared frees of a class when its own list
// of it is empty. Objects of both pools are alike: any may be freed into
// either.
//
// A thread is known by its thread environment block, which is its own while
// it runs (a thread that starts after the owner has ended may get the same
// block, and with it the pool, which nothing else touches then).
//
// Everything is plain data, zero before any constructor runs, and never
// destroyed: objects may be freed by destructors of other static objects.
OwnPool ownPool = {{nullptr}, {}, nullptr, nullptr};

namespace {

const size_t BlockSize = 1 << 20;

struct SharedPool {
    std::atomic_flag busy;
    FreeObject* freeLists[Classes];
    char* next;
    char* limit;
    // Whether the list of a class holds objects; read without the lock.
    std::atomic<bool> holds[Classes];
};
SharedPool shared = {ATOMIC_FLAG_INIT, {}, nullptr, nullptr, {}};

class PoolLock {
public:
    PoolLock()
    {
        while (shared.busy.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~PoolLock() { shared.busy.clear(std::memory_order_release); }
    PoolLock(const PoolLock&) = delete;
    PoolLock& operator=(const PoolLock&) = delete;
};

// Whether the calling thread owns the unlocked pool; the first caller
// becomes its owner.
bool OwnsPool()
{
    void* const self = ThreadBlock();
    void* owner = ownPool.owner.load(std::memory_order_relaxed);
    if (owner == self)
        return true;
    return !owner && ownPool.owner.compare_exchange_strong(owner, self, std::memory_order_relaxed);
}

// An object of the class from the free list, else from the block.
void* Take(FreeObject** freeLists, char*& next, char*& limit, size_t index)
{
    if (FreeObject* object = freeLists[index]) {
        freeLists[index] = object->next;
        return object;
    }
    const size_t rounded = (index + 1) * Granule;
    if (size_t(limit - next) < rounded) {
        // The rest of the old block is left unused (under a class's size).
        // Pages are committed now but only touched when objects reach them.
        char* block = (char*)VirtualAlloc(nullptr, BlockSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!block)
            return nullptr;
        next = block;
        limit = block + BlockSize;
    }
    void* object = next;
    next += rounded;
    return object;
}

} // namespace

void* Allocate(size_t size)
{
    if (MadeToFail())
        return nullptr;
    if (size == 0)
        size = 1;
    if (size > LargestClass)
        return malloc(size);
    const size_t index = (size - 1) / Granule;
    if (OwnsPool()) {
        if (!ownPool.freeLists[index] && shared.holds[index].load(std::memory_order_relaxed)) {
            PoolLock lock;
            ownPool.freeLists[index] = shared.freeLists[index];
            shared.freeLists[index] = nullptr;
            shared.holds[index].store(false, std::memory_order_relaxed);
        }
        return Take(ownPool.freeLists, ownPool.next, ownPool.limit, index);
    }
    PoolLock lock;
    void* object = Take(shared.freeLists, shared.next, shared.limit, index);
    shared.holds[index].store(shared.freeLists[index] != nullptr, std::memory_order_relaxed);
    return object;
}

void Free(void* p, size_t size)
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
        object->next = ownPool.freeLists[index];
        ownPool.freeLists[index] = object;
        return;
    }
    PoolLock lock;
    object->next = shared.freeLists[index];
    shared.freeLists[index] = object;
    shared.holds[index].store(true, std::memory_order_relaxed);
}

} // namespace midi_memory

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
