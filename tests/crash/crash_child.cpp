// A program built like the deliverables (support globals constructed at
// start-up) that faults in the way its first argument names. The filter that
// was installed before the crash reporter appends "previous <code>" to the
// marker file given as second argument and ends the process with 42 (43 after
// a stack overflow, without writing).
//   crash_child access|custom|twice|threads|overflow <marker file>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "fault.h"

namespace {

const char* g_mode = "";
const char* g_markerPath;
volatile LONG g_calls;
HANDLE g_faultNow;
HANDLE g_secondPassed;

void Mark(const char* format, unsigned long long value)
{
    if (!g_markerPath)
        return;
    if (FILE* f = fopen(g_markerPath, "ab")) {
        fprintf(f, format, value);
        fputc('\n', f);
        fclose(f);
    }
}

LONG WINAPI PreviousFilter(EXCEPTION_POINTERS* pointers)
{
    if (pointers->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW)
        ExitProcess(43); // too little stack left to write the marker
    LONG call = InterlockedIncrement(&g_calls);
    Mark("previous %08llX", pointers->ExceptionRecord->ExceptionCode);
    if (!strcmp(g_mode, "twice") && call == 1)
        return EXCEPTION_CONTINUE_EXECUTION;
    if (!strcmp(g_mode, "threads")) {
        if (call == 1) {
            SetEvent(g_faultNow); // the second thread faults while this one is in the filter
            WaitForSingleObject(g_secondPassed, 30000);
        } else {
            SetEvent(g_secondPassed);
            Sleep(INFINITE);
        }
    }
    ExitProcess(42);
}

// Installed before the support globals are constructed.
struct PreviousFilterInstaller {
    PreviousFilterInstaller() { SetUnhandledExceptionFilter(PreviousFilter); }
} thePreviousFilter __attribute__((init_priority(101)));

DWORD WINAPI SecondFaulter(void*)
{
    WaitForSingleObject(g_faultNow, INFINITE);
    RaiseException(0xE0000B0B, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 0;
}

volatile bool g_deeper = true;

int Recurse(int depth)
{
    volatile char block[4096];
    block[0] = static_cast<char>(depth);
    return g_deeper ? Recurse(depth + 1) + block[0] : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    g_mode = argv[1];
    g_markerPath = argc > 2 ? argv[2] : nullptr;
    Mark("line %llu", kFaultLine);
    Mark("counter %016llX", reinterpret_cast<ULONG_PTR>(&g_crashCounter));
    Mark("title %016llX", reinterpret_cast<ULONG_PTR>(&g_crashTitle));

    int result = 3;
    if (!strcmp(g_mode, "access"))
        result = FaultHere(42, "worker", 0.125);
    if (!strcmp(g_mode, "custom"))
        RaiseException(0xE0424242, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    if (!strcmp(g_mode, "twice")) {
        RaiseException(0xC0000094, 0, 0, nullptr);
        RaiseException(0xE0424242, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    }
    if (!strcmp(g_mode, "threads")) {
        g_faultNow = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        g_secondPassed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        CloseHandle(CreateThread(nullptr, 0, SecondFaulter, nullptr, 0, nullptr));
        result = FaultHere(42, "worker", 0.125);
    }
    if (!strcmp(g_mode, "overflow"))
        result = Recurse(0);
    Mark("returned %llu", result); // keeps main's frame below the fault
    return result;
}
