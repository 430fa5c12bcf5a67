// Replaces the program's operator new and delete (the library linked into the
// test program allocates through them): every freed block is filled with the
// marker and held back from the heap until many later blocks have been freed,
// so that it keeps the marker for a while (the heap would reuse or clear it).
#include "FreedMemoryMarker.h"

#include <windows.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const LONG kHeldBlocks = 65536;
void* volatile g_held[kHeldBlocks];
volatile LONG g_next = 0;

} // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    std::memset(p, midi_test::kFreedMarker, _msize(p));
    LONG slot = (LONG)((ULONG)InterlockedIncrement(&g_next) % kHeldBlocks);
    std::free(InterlockedExchangePointer(&g_held[slot], p));
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
