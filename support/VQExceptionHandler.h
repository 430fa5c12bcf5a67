#pragma once

#include <windows.h>
#include <dbghelp.h>

// The process's unhandled-exception filter. It writes a plain-text report
// (exception, registers, call stack, locals and parameters, globals) and then
// calls the filter that was installed before it. All state is class-wide; a
// deliverable constructs exactly one instance (see SupportGlobals.cpp).
// STACKFRAME, IMAGEHLP_LINE and the walk routines are the 64-bit forms on x86_64.
class VQExceptionHandler
{
public:
    VQExceptionHandler();
    virtual ~VQExceptionHandler();

private:
    static LONG WINAPI TopLevelFilter(EXCEPTION_POINTERS* pointers);
    static void WriteReportOnFreshStack(EXCEPTION_POINTERS* pointers);
    static void WINAPI ReportFiber(void* pointers);
    static void WriteReport(EXCEPTION_POINTERS* pointers);
    static void WalkStack(const CONTEXT* context, bool withVariables);
    static BOOL CALLBACK EnumSymbolsCallback(PSYMBOL_INFO symbol, ULONG symbolSize, PVOID userContext);
    static bool DescribeSymbol(PSYMBOL_INFO symbol, const STACKFRAME* frame, char* buffer, size_t size);
    static char* DescribeChildren(char* buffer, size_t size, DWORD64 moduleBase, DWORD typeIndex,
                                  unsigned level, DWORD_PTR address, bool& handled);
    static char* DescribeValue(char* buffer, size_t size, DWORD basicType, DWORD64 length, DWORD_PTR address);
    static DWORD BaseTypeOf(DWORD typeIndex, DWORD64 moduleBase);
    static const char* ExceptionCodeName(DWORD code);
    static bool FindModuleSection(const void* address, char* module, DWORD moduleSize, DWORD& section,
                                  DWORD& offset);
    static const char* FileNamePart(const char* path);
    __attribute__((format(ms_printf, 1, 2)))
    static size_t ReportPrintf(const char* format, ...);
    static bool ReadMemory(DWORD_PTR address, void* out, size_t size);
    static bool AppendPointedText(char* buffer, size_t size, DWORD_PTR pointer);
};
