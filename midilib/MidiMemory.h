// Memory of the model's small objects: nodes, events and the bytes of text
// and System Exclusive events. A file's objects are many and small, and the
// system heap costs about a microsecond for each under Wine, so they come
// from size classes of 8 bytes carved out of large blocks; a freed object is
// kept for the next one of its size (the blocks stay with the process, so a
// file read after another reuses its memory). Sizes above the largest class
// come from the heap. In native builds (fuzzing with the sanitizers) every
// object comes from the heap, so that the sanitizers see each one.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

#ifdef _WIN32

// What MidiAllocate and MidiFree take inline (the rest is in MidiMemory.cpp).
namespace midi_memory {

const size_t Granule = 8;
const size_t LargestClass = 512;
const size_t Classes = LargestClass / Granule;

// A freed object of a class, linked through its first bytes.
struct FreeObject {
    FreeObject* next;
};

// Free lists of the classes with their last objects (set when an object
// goes into an empty list), the bytes of each class in its list and carved
// out of blocks (counts that MidiLiveObjects reads on any thread), and the
// unused rest of the newest block.
struct Pool {
    FreeObject* freeLists[Classes];
    FreeObject* lasts[Classes];
    std::atomic<size_t> listBytes[Classes];
    std::atomic<size_t> carvedBytes[Classes];
    char* next;
    char* limit;
};

// The owner's list of a class goes to the shared pool once it holds this
// many bytes; when it is empty the owner takes up to half as many from the
// shared pool (MidiMemory.cpp).
const size_t OwnListBytes = 32 * 1024;

// The pool of a thread that allocates, which only it touches, while that
// thread runs.
struct OwnPool {
    std::atomic<void*> owner;
    Pool pool;
};
extern OwnPool ownPool;
// Allocations left before they fail, or -1 (MidiFailAllocationsAfter).
extern std::atomic<long> allocationsLeft;

// The calling thread's environment block: its Self field, as NtCurrentTeb
// reads it (whose inline form GCC 12 warns about).
inline void* ThreadBlock()
{
    void* self;
#ifdef _WIN64
    __asm__("movq %%gs:0x30, %0" : "=r"(self));
#else
    __asm__("movl %%fs:0x18, %0" : "=r"(self));
#endif
    return self;
}

void* Allocate(size_t size);
void Free(void* p, size_t size);

// The bytes of each object of a class.
inline size_t ClassBytes(size_t index)
{
    return (index + 1) * Granule;
}

// Changes a count of a pool (by a negative amount as its size_t wraps): the
// owner's only on its thread, the shared one's under its lock, so a load and a
// store do; other threads only read them (MidiLiveObjects).
inline void AddBytes(std::atomic<size_t>& count, size_t bytes)
{
    count.store(count.load(std::memory_order_relaxed) + bytes, std::memory_order_release);
}

} // namespace midi_memory

// Null when out of memory (or when made to fail, below). The owner's freed
// objects come back in a few instructions; everything else goes the long way.
inline void* MidiAllocate(size_t size)
{
    using namespace midi_memory;
    if (size - 1 < LargestClass && allocationsLeft.load(std::memory_order_relaxed) < 0 &&
        ownPool.owner.load(std::memory_order_relaxed) == ThreadBlock()) {
        const size_t index = (size - 1) / Granule;
        FreeObject*& head = ownPool.pool.freeLists[index];
        if (FreeObject* object = head) {
            head = object->next;
            AddBytes(ownPool.pool.listBytes[index], 0 - ClassBytes(index));
            return object;
        }
    }
    return Allocate(size);
}

// p from MidiAllocate with the same size, or null.
inline void MidiFree(void* p, size_t size)
{
    using namespace midi_memory;
    if (p && size - 1 < LargestClass && ownPool.owner.load(std::memory_order_relaxed) == ThreadBlock()) {
        const size_t index = (size - 1) / Granule, rounded = ClassBytes(index);
        FreeObject*& head = ownPool.pool.freeLists[index];
        if (head && ownPool.pool.listBytes[index].load(std::memory_order_relaxed) + rounded < OwnListBytes) {
            FreeObject* object = static_cast<FreeObject*>(p);
            object->next = head;
            head = object;
            AddBytes(ownPool.pool.listBytes[index], rounded);
            return;
        }
    }
    Free(p, size);
}

// For tests: the objects of the pools in use (objects above the largest class
// are the heap's). Any thread may ask; the count is exact while no other
// thread allocates or frees.
size_t MidiLiveObjects();

#else

void* MidiAllocate(size_t size);
void MidiFree(void* p, size_t size);

#endif

// For tests: the next count allocations succeed and every one after them
// fails, until this is called again; a negative count lets all succeed.
void MidiFailAllocationsAfter(long count);

// Class allocation functions of the model's objects from the above; the
// throwing form throws std::bad_alloc as the global one does.
#define MIDI_MEMORY_OPERATORS                                                                        \
    static void* operator new(size_t size)                                                           \
    {                                                                                                \
        void* p = MidiAllocate(size);                                                                \
        if (!p)                                                                                      \
            throw std::bad_alloc();                                                                  \
        return p;                                                                                    \
    }                                                                                                \
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return MidiAllocate(size); } \
    static void operator delete(void* p, size_t size) noexcept { MidiFree(p, size); }
