#include "MidiMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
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

// A thread that allocates owns a pool that only it touches, without a lock:
// a file is read and deleted on one thread, so its objects take a few
// instructions each (inline, MidiMemory.h). Every other thread, and a free by
// another thread of the owner's objects, uses the shared pool under the lock.
// When the owner's list of a class is empty it takes up to half of
// OwnListBytes of the class from the shared frees, and once its list holds
// OwnListBytes the list goes whole to the shared pool: objects another thread
// makes and the owner deletes come back to that thread, and the owner keeps
// no more than it needs. Moves from the front of a list take a step an
// object, whole lists are joined at their ends. Objects of both pools are
// alike: any may be freed into either.
//
// A thread is known by its thread environment block, which is its own while
// it runs. When the owner ends the pool has no owner, and the next thread
// that allocates takes it with its lists and the rest of its block (the
// loader calls OnThreadEnd below in every thread that ends, for a program
// and for a DLL alike). A thread ended without the loader (TerminateThread)
// keeps it: a thread that starts later may get the same block, and with it
// the pool, which nothing else touches then.
//
// Everything is plain data, zero before any constructor runs, and never
// destroyed: objects may be freed by destructors of other static objects.
OwnPool ownPool = {{nullptr}, {{}, {}, {}, {}, nullptr, nullptr}};

namespace {

const size_t BlockSize = 1 << 20;

struct SharedPool {
    std::atomic_flag busy;
    Pool pool;
};
SharedPool shared = {ATOMIC_FLAG_INIT, {{}, {}, {}, {}, nullptr, nullptr}};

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

// Whether the calling thread owns the unlocked pool; a caller becomes its
// owner when it has none.
bool OwnsPool()
{
    void* const self = ThreadBlock();
    void* owner = ownPool.owner.load(std::memory_order_relaxed);
    if (owner == self)
        return true;
    return !owner && ownPool.owner.compare_exchange_strong(owner, self, std::memory_order_acquire,
                                                           std::memory_order_relaxed);
}

// The owner's pool is free again when its thread ends, with all it holds.
void NTAPI OnThreadEnd(PVOID, DWORD reason, PVOID)
{
    void* self = ThreadBlock();
    if (reason == DLL_THREAD_DETACH)
        ownPool.owner.compare_exchange_strong(self, nullptr, std::memory_order_release, std::memory_order_relaxed);
}
// A thread-data callback of the module, after the run-time's own (whose
// thread-end work may still free objects) and before the table's end. The
// loader calls it whether or not DllMain takes thread calls: a module with
// thread data cannot turn them off (DisableThreadLibraryCalls fails for it).
const PIMAGE_TLS_CALLBACK threadEndCallback __attribute__((section(".CRT$XLM"), used)) = OnThreadEnd;

// An object of the class from the free list, else from the block.
void* Take(Pool& pool, size_t index)
{
    const size_t rounded = ClassBytes(index);
    if (FreeObject* object = pool.freeLists[index]) {
        pool.freeLists[index] = object->next;
        AddBytes(pool.listBytes[index], 0 - rounded);
        return object;
    }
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
    AddBytes(pool.carvedBytes[index], rounded);
    return object;
}

void Put(Pool& pool, void* p, size_t index)
{
    FreeObject* object = static_cast<FreeObject*>(p);
    object->next = pool.freeLists[index];
    if (!object->next)
        pool.lasts[index] = object;
    pool.freeLists[index] = object;
    AddBytes(pool.listBytes[index], ClassBytes(index));
}

// Moves up to limit bytes of the list of a class from the front of one pool's
// list to the front of another's: the whole list at once when it is no longer.
void Move(Pool& from, Pool& to, size_t index, size_t limit)
{
    FreeObject* const first = from.freeLists[index];
    if (!first)
        return;
    const size_t rounded = ClassBytes(index);
    FreeObject* last = from.lasts[index];
    size_t bytes = from.listBytes[index].load(std::memory_order_relaxed);
    if (bytes > limit) {
        last = first;
        for (bytes = rounded; bytes + rounded <= limit && last->next; bytes += rounded)
            last = last->next;
    }
    from.freeLists[index] = last->next;
    last->next = to.freeLists[index];
    if (!to.freeLists[index])
        to.lasts[index] = last;
    to.freeLists[index] = first;
    AddBytes(from.listBytes[index], 0 - bytes);
    AddBytes(to.listBytes[index], bytes);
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
        if (!own.freeLists[index] && shared.pool.listBytes[index].load(std::memory_order_relaxed)) {
            PoolLock lock;
            Move(shared.pool, own, index, OwnListBytes / 2);
        }
        return Take(own, index);
    }
    PoolLock lock;
    return Take(shared.pool, index);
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
        if (own.listBytes[index].load(std::memory_order_relaxed) < OwnListBytes)
            return;
        PoolLock lock;
        Move(own, shared.pool, index, SIZE_MAX);
        return;
    }
    PoolLock lock;
    Put(shared.pool, p, index);
}

} // namespace midi_memory

// It reads the counts of both pools, never the owner's lists, which only the
// owner's thread may walk; under the lock no list changes pools meanwhile.
// While the owner works, the bytes in a list are read before those carved,
// which only grow: the count is never below what was in use when it began.
size_t MidiLiveObjects()
{
    using namespace midi_memory;
    PoolLock lock;
    long long objects = 0;
    for (size_t i = 0; i < Classes; i++) {
        long long bytes = 0;
        for (const Pool* pool : {&ownPool.pool, &shared.pool}) {
            const size_t listed = pool->listBytes[i].load(std::memory_order_acquire);
            bytes += (long long)pool->carvedBytes[i].load(std::memory_order_acquire) - (long long)listed;
        }
        objects += bytes / (long long)ClassBytes(i);
    }
    return objects > 0 ? (size_t)objects : 0;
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
