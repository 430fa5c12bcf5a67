// Memory of the model's small objects: nodes, events and the bytes of text
// and System Exclusive events. A file's objects are many and small, and the
// system heap costs about a microsecond for each under Wine, so they come
// from size classes of 8 bytes carved out of large blocks; a freed object is
// kept for the next one of its size (the blocks stay with the process, so a
// file read after another reuses its memory). Sizes above the largest class
// come from the heap. In native builds (fuzzing with the sanitizers) every
// object comes from the heap, so that the sanitizers see each one.
#pragma once

#include <cstddef>
#include <new>

// Null when out of memory (or when made to fail, below).
void* MidiAllocate(size_t size);
// p from MidiAllocate with the same size, or null.
void MidiFree(void* p, size_t size);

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
