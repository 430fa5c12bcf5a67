/*
 * Takes a snapshot of the process's memory as four counters. privateUsage comes from
 * GetProcessMemoryInfo. committedPrivate sums the committed private regions found by a
 * VirtualQuery walk. heapBytes and heapBlocks sum the busy entries of every process heap.
 * FormatMemoryCounters writes the counters as one line of text, and ParseMemoryCounters reads back
 * exactly that form, so a snapshot can be passed between runs as text.
 */
#include "MemoryCounters.h"

#include <psapi.h>
#include <stdio.h>

#include <vector>

static SIZE_T CommittedPrivate()
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION info;
    // Steps from address 0 region by region until VirtualQuery fails past the top of the address
    // space.
    for (const char* p = NULL; VirtualQuery(p, &info, sizeof info) == sizeof info;
         p = (const char*)info.BaseAddress + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
            total += info.RegionSize;
    }
    return total;
}

void AddHeapCounters(HANDLE heap, MemoryCounters* c)
{
    // A heap that cannot be locked is skipped. The lock keeps other threads from changing the heap
    // during the walk.
    if (!HeapLock(heap))
        return;
    // A zeroed entry makes HeapWalk start at the heap's first entry.
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heap, &entry)) {
        // Only busy (allocated) entries are counted; free blocks and overhead are not.
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
            c->heapBytes += entry.cbData;
            c->heapBlocks++;
        }
    }
    HeapUnlock(heap);
}

MemoryCounters ReadMemoryCounters()
{
    MemoryCounters c;
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof pmc;
    // Wine fills only the older fields; its PagefileUsage is the same count.
    if (GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&pmc, sizeof pmc))
        c.privateUsage = pmc.PrivateUsage ? pmc.PrivateUsage : pmc.PagefileUsage;
    c.committedPrivate = CommittedPrivate();
    // The buffer of heap handles is itself a busy block of the same size at
    // every reading.
    std::vector<HANDLE> heaps(256);
    DWORD count = GetProcessHeaps((DWORD)heaps.size(), heaps.data());
    // GetProcessHeaps returns the total number of heaps, which can exceed the buffer; then only
    // the first 256 are walked.
    if (count > heaps.size())
        count = (DWORD)heaps.size();
    for (DWORD i = 0; i < count; i++)
        AddHeapCounters(heaps[i], &c);
    return c;
}

std::string FormatMemoryCounters(const MemoryCounters& c)
{
    char text[160];
    snprintf(text, sizeof text, "private %llu committed %llu heapbytes %llu heapblocks %llu",
             (unsigned long long)c.privateUsage, (unsigned long long)c.committedPrivate,
             (unsigned long long)c.heapBytes, (unsigned long long)c.heapBlocks);
    return text;
}

bool ParseMemoryCounters(const std::string& text, MemoryCounters* c)
{
    // Digits only (sscanf would take a sign), and nothing after the last number.
    if (text.find_first_of("+-") != std::string::npos)
        return false;
    unsigned long long p, m, b, n;
    // %n stores how many characters were consumed; end stays -1 if the scan stops before the last
    // number.
    int end = -1;
    const int fields =
        sscanf(text.c_str(), "private %llu committed %llu heapbytes %llu heapblocks %llu%n", &p, &m, &b, &n, &end);
    // Trailing text fails the check: "private 1 committed 2 heapbytes 3 heapblocks 4 x" leaves end
    // two characters short of the text's size.
    if (fields != 4 || end != (int)text.size())
        return false;
    c->privateUsage = (SIZE_T)p;
    c->committedPrivate = (SIZE_T)m;
    c->heapBytes = (SIZE_T)b;
    c->heapBlocks = (SIZE_T)n;
    return true;
}
