// The memory of the calling process, as a soak compares it between two moments.
#pragma once
#include <windows.h>

#include <string>

struct MemoryCounters
{
    SIZE_T privateUsage = 0;     // GetProcessMemoryInfo's PrivateUsage (under Wine: resident private pages)
    SIZE_T committedPrivate = 0; // committed pages of private regions (VirtualQuery)
    SIZE_T heapBytes = 0;        // bytes of the busy blocks of every heap of the process
    SIZE_T heapBlocks = 0;       // how many busy blocks
};

MemoryCounters ReadMemoryCounters();
// Adds the busy blocks of one heap to heapBytes and heapBlocks.
void AddHeapCounters(HANDLE heap, MemoryCounters* c);
// "private <n> committed <n> heapbytes <n> heapblocks <n>"
std::string FormatMemoryCounters(const MemoryCounters& c);
// The counters of a text in that form and nothing else; false (c untouched) for
// any other text.
bool ParseMemoryCounters(const std::string& text, MemoryCounters* c);
