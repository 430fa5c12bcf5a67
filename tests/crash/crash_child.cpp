// A program built like the deliverables (support globals constructed at
// start-up) that faults in the way its first argument names ("raise" raises
// the exception code given in hexadecimal after it). The filter that was
// installed before the crash reporter appends "previous <code>" to the marker
// file given as the last argument (after an access violation or a raised code
// also "reg <name> <hex>" for each register of the fault's context: those of
// this build, the segments and the flags), and ends the process with 42 (43
// after a stack overflow, without writing).
//   crash_child access|custom|twice|threads|overflow <marker file>
//   crash_child raise <code> <marker file>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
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

void MarkRegister(const char* name, unsigned long long value)
{
    char format[32];
    snprintf(format, sizeof format, "reg %s %%llX", name);
    Mark(format, value);
}

// The registers the crash report shows, as the context holds them.
void MarkContext(const CONTEXT* c)
{
#ifdef _WIN64
    const struct {
        const char* name;
        DWORD64 value;
    } registers[] = {{"RAX", c->Rax}, {"RBX", c->Rbx}, {"RCX", c->Rcx}, {"RDX", c->Rdx}, {"RSI", c->Rsi},
                     {"RDI", c->Rdi}, {"R8", c->R8},   {"R9", c->R9},   {"R10", c->R10}, {"R11", c->R11},
                     {"R12", c->R12}, {"R13", c->R13}, {"R14", c->R14}, {"R15", c->R15}, {"RIP", c->Rip},
                     {"RSP", c->Rsp}, {"RBP", c->Rbp}};
#else
    const struct {
        const char* name;
        DWORD value;
    } registers[] = {{"EAX", c->Eax}, {"EBX", c->Ebx}, {"ECX", c->Ecx}, {"EDX", c->Edx}, {"ESI", c->Esi},
                     {"EDI", c->Edi}, {"EIP", c->Eip}, {"ESP", c->Esp}, {"EBP", c->Ebp}};
#endif
    for (const auto& r : registers)
        MarkRegister(r.name, r.value);
    MarkRegister("CS", c->SegCs);
    MarkRegister("SS", c->SegSs);
    MarkRegister("DS", c->SegDs);
    MarkRegister("ES", c->SegEs);
    MarkRegister("FS", c->SegFs);
    MarkRegister("GS", c->SegGs);
    MarkRegister("Flags", c->EFlags);
}

LONG WINAPI PreviousFilter(EXCEPTION_POINTERS* pointers)
{
    if (pointers->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW)
        ExitProcess(43); // too little stack left to write the marker
    LONG call = InterlockedIncrement(&g_calls);
    Mark("previous %08llX", pointers->ExceptionRecord->ExceptionCode);
    if (!strcmp(g_mode, "access") || !strcmp(g_mode, "raise"))
        MarkContext(pointers->ContextRecord);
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

DWORD WINAPI Raiser(void* code)
{
    RaiseException(*static_cast<DWORD*>(code), 0, 0, nullptr);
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
    const bool raise = !strcmp(g_mode, "raise");
    if (raise && argc < 3)
        return 2;
    g_markerPath = argc > 2 + raise ? argv[2 + raise] : nullptr;
    Mark("line %llu", kFaultLine);
    Mark("counter %llX", reinterpret_cast<ULONG_PTR>(&g_crashCounter));
    Mark("title %llX", reinterpret_cast<ULONG_PTR>(&g_crashTitle));

    int result = 3;
    if (!strcmp(g_mode, "access"))
        result = FaultHere(42, "worker", 0.125);
    if (raise) {
        // On a thread of its own: the x86_64 start-up code of MinGW's run-time
        // guards the main thread with a filter that continues five codes
        // (misalignment, bounds, float stack, integer overflow, invalid handle),
        // so that there they never reach an unhandled-exception filter.
        DWORD code = strtoul(argv[2], nullptr, 16);
        HANDLE thread = CreateThread(nullptr, 0, Raiser, &code, 0, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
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
