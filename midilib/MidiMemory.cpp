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
// of it is empty. In turn, each time the owner has freed
// OwnFreesBetweenOffers bytes of a class, its list of the class goes whole
// to the shared pool: objects another thread makes and the owner deletes
// come back to that thread, and an owner that ends strands little. Both
// moves join lists at their ends, so they take a few steps each. Objects of
// both pools are alike: any may be freed into either.
//
// A thread is known by its thread environment block, which is its own while
// it runs (a thread that starts after the owner has ended may get the same
// block, and with it the pool, which nothing else touches then).
//
// Everything is plain data, zero before any constructor runs, and never
// destroyed: objects may be freed by destructors of other static objects.
OwnPool ownPool = {{nullptr}, {{}, {}, {}, nullptr, nullptr}, {}};

namespace {

const size_t BlockSize = 1 << 20;

struct SharedPool {
    std::atomic_flag busy;
    Pool pool;
    // Whether the list of a class holds objects; read without the lock.
    std::atomic<bool> holds[Classes];
};
SharedPool shared = {ATOMIC_FLAG_INIT, {{}, {}, {}, nullptr, nullptr}, {}};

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
    pool.carvedBytes[index] += rounded;
    return object;
}

void Put(Pool& pool, void* p, size_t index)
{
    FreeObject* object = static_cast<FreeObject*>(p);
    object->next = pool.freeLists[index];
    if (!object->next)
        pool.lasts[index] = object;
    pool.freeLists[index] = object;
}

// Moves the list of a class from one pool to the front of another's.
void Join(Pool& from, Pool& to, size_t index)
{
    if (!from.freeLists[index])
        return;
    from.lasts[index]->next = to.freeLists[index];
    if (!to.freeLists[index])
        to.lasts[index] = from.lasts[index];
    to.freeLists[index] = from.freeLists[index];
    from.freeLists[index] = nullptr;
}

size_t Length(const FreeObject* list)
{
    size_t length = 0;
    for (; list; list = list->next)
        length++;
    return length;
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
        Pool& own = ownPool.pool;
        if (!own.freeLists[index] && shared.holds[index].load(std::memory_order_relaxed)) {
            PoolLock lock;
            Join(shared.pool, own, index);
            shared.holds[index].store(false, std::memory_order_relaxed);
        }
        return Take(own, index);
    }
    PoolLock lock;
    void* object = Take(shared.pool, index);
    shared.holds[index].store(shared.pool.freeLists[index] != nullptr, std::memory_order_relaxed);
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
    if (OwnsPool()) {
        Pool& own = ownPool.pool;
        Put(own, p, index);
        if (ownPool.freedBytes[index] < OwnFreesBetweenOffers)
            return;
        ownPool.freedBytes[index] = 0;
        PoolLock lock;
        Join(own, shared.pool, index);
        shared.holds[index].store(true, std::memory_order_relaxed);
        return;
    }
    PoolLock lock;
    Put(shared.pool, p, index);
    shared.holds[index].store(true, std::memory_order_relaxed);
}

} // namespace midi_memory

size_t MidiLiveObjects()
{
    using namespace midi_memory;
    PoolLock lock;
    size_t objects = 0;
    for (size_t i = 0; i < Classes; i++) {
        objects += (ownPool.pool.carvedBytes[i] + shared.pool.carvedBytes[i]) / ((i + 1) * Granule);
        objects -= Length(ownPool.pool.freeLists[i]) + Length(shared.pool.freeLists[i]);
    }
    return objects;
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
