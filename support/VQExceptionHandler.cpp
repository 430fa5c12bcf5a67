/*
 * Writes a plain-text report for the first unhandled exception and then hands the exception to the
 * previous filter. The constructor installs TopLevelFilter, works out the report path and binds
 * the debug-help functions by name; any of them may stay null and each is tested before use.
 * TopLevelFilter lets one thread through, opens the file and calls WriteReport, on a fiber with
 * its own stack after a stack overflow. WriteReport prints the code, fault location and registers,
 * walks the stack twice, the second time describing each frame's locals through
 * EnumSymbolsCallback, DescribeSymbol, DescribeChildren and DescribeValue, and ends with the
 * faulting module's globals.
 */
#include "VQExceptionHandler.h"

#include <cstring>

#include "VQSafeString.h"

namespace {

// These signatures are resolved at run time, so if the library is missing only the symbol parts of
// the report are left out.
typedef BOOL(WINAPI* SymGetTypeInfoFn)(HANDLE, DWORD64, ULONG, IMAGEHLP_SYMBOL_TYPE_INFO, PVOID);
typedef DWORD(WINAPI* SymSetOptionsFn)(DWORD);
typedef BOOL(WINAPI* SymInitializeFn)(HANDLE, PCSTR, BOOL);
typedef BOOL(WINAPI* SymCleanupFn)(HANDLE);
typedef BOOL(WINAPI* SymEnumSymbolsFn)(HANDLE, ULONG64, PCSTR, PSYM_ENUMERATESYMBOLS_CALLBACK, PVOID);
typedef BOOL(WINAPI* SymSetContextFn)(HANDLE, PIMAGEHLP_STACK_FRAME, PIMAGEHLP_CONTEXT);
typedef BOOL(WINAPI* SymFromAddrFn)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO);
typedef BOOL(WINAPI* SymGetLineFromAddrFn)(HANDLE, DWORD_PTR, PDWORD, IMAGEHLP_LINE*);
typedef BOOL(WINAPI* StackWalkFn)(DWORD, HANDLE, HANDLE, STACKFRAME*, PVOID, PREAD_PROCESS_MEMORY_ROUTINE,
                                  PFUNCTION_TABLE_ACCESS_ROUTINE, PGET_MODULE_BASE_ROUTINE,
                                  PTRANSLATE_ADDRESS_ROUTINE);

#ifdef _WIN64
// The machine type, export names and address width follow the build's pointer size, so the same
// code walks 64-bit and 32-bit stacks.
const DWORD kMachine = IMAGE_FILE_MACHINE_AMD64;
const char kStackWalkName[] = "StackWalk64";
const char kFunctionTableAccessName[] = "SymFunctionTableAccess64";
const char kGetModuleBaseName[] = "SymGetModuleBase64";
const char kGetLineFromAddrName[] = "SymGetLineFromAddr64";
#define VQ_ADDR "%016I64X"
#else
const DWORD kMachine = IMAGE_FILE_MACHINE_I386;
const char kStackWalkName[] = "StackWalk";
const char kFunctionTableAccessName[] = "SymFunctionTableAccess";
const char kGetModuleBaseName[] = "SymGetModuleBase";
const char kGetLineFromAddrName[] = "SymGetLineFromAddr";
#define VQ_ADDR "%08I64X"
#endif

const DWORD kSymTagFunction = 5;
const DWORD kBasicTypeChar = 2;
const DWORD kBasicTypeFloat = 8;
// This is the deepest member nesting that DescribeChildren expands; there is one FindChildrenBlock
// per level.
const unsigned kMaxNesting = 8;
const size_t kWriteBufferSize = 1024;
const size_t kDescriptionSize = 2048;

// Parameter record of TI_FINDCHILDREN with room for 1025 child ids.
struct FindChildrenBlock {
    ULONG Count;
    ULONG Start;
    ULONG ChildId[1025];
    FindChildrenBlock() : Count(1024), Start(0), ChildId() {}
};
const ULONG kMaxChildren = sizeof(FindChildrenBlock::ChildId) / sizeof(ULONG);

// SYMBOL_INFO ends in a one-character name, so the array right after it gives SymFromAddr room for
// longer names; MaxNameLen is set to the array's size.
struct SymbolRecord {
    SYMBOL_INFO info;
    char name[1024];
};

// Class-wide state, fixed at construction.
LPTOP_LEVEL_EXCEPTION_FILTER s_previousFilter;
char s_reportPath[MAX_PATH + 1];
HANDLE s_reportFile;
HANDLE s_process;
char s_exceptionName[512];
SymGetTypeInfoFn s_symGetTypeInfo;
SymSetOptionsFn s_symSetOptions;
SymInitializeFn s_symInitialize;
SymCleanupFn s_symCleanup;
SymEnumSymbolsFn s_symEnumSymbols;
SymSetContextFn s_symSetContext;
SymFromAddrFn s_symFromAddr;
SymGetLineFromAddrFn s_symGetLineFromAddr;
StackWalkFn s_stackWalk;
PFUNCTION_TABLE_ACCESS_ROUTINE s_symFunctionTableAccess;
PGET_MODULE_BASE_ROUTINE s_symGetModuleBase;

// Report-time state. The filter lets one thread in at a time, so the buffers are
// static: nothing large goes on a stack that may be nearly used up.
volatile LONG s_busy;
void* s_faultFiber; // the faulting thread as a fiber, while the writer fiber runs
bool s_unreadable; // a read of the described variable failed
char s_writeBuffer[kWriteBufferSize];
char s_description[kDescriptionSize];
char s_faultModule[MAX_PATH];
char s_frameModule[MAX_PATH];
SymbolRecord s_symbol;
CONTEXT s_walkContext;
STACKFRAME s_frame;
// With one child-id block per nesting level, a nested DescribeChildren call never overwrites the
// list its caller is still walking.
FindChildrenBlock s_children[kMaxNesting];

template <typename T>
void Bind(HMODULE module, const char* name, T& function)
{
    // A missing export leaves the pointer null.
    function = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

VQExceptionHandler::VQExceptionHandler()
{
    s_previousFilter = SetUnhandledExceptionFilter(TopLevelFilter);

    VQZeroMemory(s_reportPath, sizeof s_reportPath);
    // The path starts as the program's own path and stays that way when TEMP is unset.
    GetModuleFileNameA(nullptr, s_reportPath, MAX_PATH);
    char programPath[MAX_PATH + 1];
    VQSafeStrCopy(programPath, s_reportPath, sizeof programPath);

    SYSTEMTIME now;
    GetLocalTime(&now);
    char programName[MAX_PATH + 1];
    VQSafeStrCopy(programName, FileNamePart(programPath), sizeof programName);

    char temp[MAX_PATH + 1];
    VQZeroMemory(temp, sizeof temp);
    if (GetEnvironmentVariableA("TEMP", temp, sizeof temp) >= sizeof temp)
        VQZeroMemory(temp, sizeof temp); // longer than the buffer: taken as unset
    // With TEMP set, the report goes to TEMP\YYYYMMDD_HHMM_ followed by the program's file name,
    // stamped with the local time of construction, not of the fault.
    if (temp[0])
        VQSafeSprintf(s_reportPath, MAX_PATH, "%s\\%04d%02d%02d_%02d%02d_%s", temp, now.wYear, now.wMonth,
                      now.wDay, now.wHour, now.wMinute, programName);

    // An extension of three or more characters after the last dot becomes err, so player.exe gives
    // player.err. strcpy writes four bytes over at least four, so it fits.
    char* dot = strrchr(s_reportPath, '.');
    if (dot && strlen(dot + 1) >= 3)
        strcpy(dot + 1, "err");
    // A short or missing extension leaves the program's own path: never report over it.
    if (_stricmp(s_reportPath, programPath) == 0)
        VQSafeSprintfAppend(s_reportPath, sizeof s_reportPath, ".err");

    s_process = GetCurrentProcess();

    // The library is loaded once and never freed here, so the bound pointers stay usable for the
    // process's life.
    HMODULE dbghelp = LoadLibraryA("dbghelp.dll");
    if (dbghelp) {
        Bind(dbghelp, "SymGetTypeInfo", s_symGetTypeInfo);
        Bind(dbghelp, "SymSetOptions", s_symSetOptions);
        Bind(dbghelp, "SymInitialize", s_symInitialize);
        Bind(dbghelp, "SymCleanup", s_symCleanup);
        Bind(dbghelp, "SymEnumSymbols", s_symEnumSymbols);
        Bind(dbghelp, "SymSetContext", s_symSetContext);
        Bind(dbghelp, "SymFromAddr", s_symFromAddr);
        Bind(dbghelp, kGetLineFromAddrName, s_symGetLineFromAddr);
        Bind(dbghelp, kStackWalkName, s_stackWalk);
        Bind(dbghelp, kFunctionTableAccessName, s_symFunctionTableAccess);
        Bind(dbghelp, kGetModuleBaseName, s_symGetModuleBase);
    }
}

VQExceptionHandler::~VQExceptionHandler()
{
    // Whatever filter is current at this point is replaced by the one found at construction.
    SetUnhandledExceptionFilter(s_previousFilter);
}

LONG WINAPI VQExceptionHandler::TopLevelFilter(EXCEPTION_POINTERS* pointers)
{
    // Another thread faulting meanwhile (or a fault in the writer) goes straight
    // on, so the report in progress stays whole.
    if (InterlockedCompareExchange(&s_busy, 1, 0) != 0)
        return s_previousFilter ? s_previousFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;

    // The old report is deleted, so each report starts from an empty file. No sharing plus
    // write-through lets the text reach the disk even if the process dies mid-report.
    DeleteFileA(s_reportPath);
    s_reportFile = CreateFileA(s_reportPath, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (s_reportFile != INVALID_HANDLE_VALUE) {
        SetFilePointer(s_reportFile, 0, nullptr, FILE_BEGIN);
        if (pointers->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW)
            WriteReportOnFreshStack(pointers);
        else
            WriteReport(pointers);
        CloseHandle(s_reportFile);
    }
    s_reportFile = nullptr;

    // The previous filter decides the outcome; with none, the search continues to the system's
    // default handling.
    LONG result = s_previousFilter ? s_previousFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;
    // The flag is cleared only after the chained filter returns, so a fault inside that filter is
    // not reported over this one.
    InterlockedExchange(&s_busy, 0);
    return result;
}

// After a stack overflow the symbol library has too little stack left: the
// report is written on a fiber of its own stack, on the same thread (a new
// thread could wait forever for a loader lock that the faulting thread holds).
void VQExceptionHandler::WriteReportOnFreshStack(EXCEPTION_POINTERS* pointers)
{
    s_faultFiber = ConvertThreadToFiber(nullptr); // fails on a thread that already is a fiber
    // Stack size 0 gives the executable's default size, a fresh stack well away from the exhausted
    // one.
    void* writer = s_faultFiber ? CreateFiber(0, ReportFiber, pointers) : nullptr;
    if (writer) {
        SwitchToFiber(writer);
        // Reached when ReportFiber switches back after the report is done.
        DeleteFiber(writer);
    } else {
        // Without a fiber, the report is still tried on the nearly full stack.
        WriteReport(pointers);
    }
    if (s_faultFiber)
        ConvertFiberToThread();
}

void WINAPI VQExceptionHandler::ReportFiber(void* pointers)
{
    WriteReport(static_cast<EXCEPTION_POINTERS*>(pointers));
    // A fiber routine must not return, because that ends the thread; switching back resumes
    // WriteReportOnFreshStack.
    SwitchToFiber(s_faultFiber);
}

void VQExceptionHandler::WriteReport(EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    const CONTEXT* context = pointers->ContextRecord;

    ReportPrintf("**** Exception Handler Report\r\n");
    ReportPrintf("Exception code: %08lX %s\r\n", record->ExceptionCode, ExceptionCodeName(record->ExceptionCode));

    DWORD section = 0;
    DWORD offset = 0;
    // Gives the fault location as the module path plus the 1-based section number and the offset
    // inside that section, read from the loaded image's headers.
    FindModuleSection(record->ExceptionAddress, s_faultModule, MAX_PATH - 1, section, offset);
    ReportPrintf("Fault address:  " VQ_ADDR " %02lX:%08lX %s\r\n",
                 static_cast<ULONGLONG>(reinterpret_cast<DWORD_PTR>(record->ExceptionAddress)), section, offset,
                 s_faultModule);

    ReportPrintf("\r\n**** Registers:\r\n");
#ifdef _WIN64
    ReportPrintf("RAX:%016I64X\r\nRBX:%016I64X\r\nRCX:%016I64X\r\nRDX:%016I64X\r\nRSI:%016I64X\r\nRDI:%016I64X\r\n",
                 context->Rax, context->Rbx, context->Rcx, context->Rdx, context->Rsi, context->Rdi);
    ReportPrintf("R8:%016I64X\r\nR9:%016I64X\r\nR10:%016I64X\r\nR11:%016I64X\r\n"
                 "R12:%016I64X\r\nR13:%016I64X\r\nR14:%016I64X\r\nR15:%016I64X\r\n",
                 context->R8, context->R9, context->R10, context->R11, context->R12, context->R13, context->R14,
                 context->R15);
    ReportPrintf("CS:RIP:%04X:%016I64X\r\n", context->SegCs, context->Rip);
    ReportPrintf("SS:RSP:%04X:%016I64X  RBP:%016I64X\r\n", context->SegSs, context->Rsp, context->Rbp);
#else
    ReportPrintf("EAX:%08lX\r\nEBX:%08lX\r\nECX:%08lX\r\nEDX:%08lX\r\nESI:%08lX\r\nEDI:%08lX\r\n", context->Eax,
                 context->Ebx, context->Ecx, context->Edx, context->Esi, context->Edi);
    ReportPrintf("CS:EIP:%04lX:%08lX\r\n", context->SegCs, context->Eip);
    ReportPrintf("SS:ESP:%04lX:%08lX  EBP:%08lX\r\n", context->SegSs, context->Esp, context->Ebp);
#endif
    ReportPrintf("DS:%04X  ES:%04X  FS:%04X  GS:%04X\r\n", static_cast<unsigned>(context->SegDs),
                 static_cast<unsigned>(context->SegEs), static_cast<unsigned>(context->SegFs),
                 static_cast<unsigned>(context->SegGs));
    ReportPrintf("Flags:%08lX\r\n", context->EFlags);

    // Options must come before SymInitialize: symbols then load per module on demand, with line
    // numbers.
    if (s_symSetOptions)
        s_symSetOptions(SYMOPT_DEFERRED_LOADS | SYMOPT_LOAD_LINES);
    if (s_symInitialize) {
        // TRUE registers every module already loaded in the process. On failure only the end
        // marker follows, and SymCleanup is not called.
        if (!s_symInitialize(s_process, nullptr, TRUE)) {
            ReportPrintf("**** End Of Report\r\n");
            return;
        }
        // The first pass lists frames only; the second walks again from the same context and
        // enumerates each frame's locals.
        WalkStack(context, false);
        ReportPrintf("\r\n**** Local Variables And Parameters\r\n");
        WalkStack(context, true);
        ReportPrintf("\r\n**** Global Variables\r\n");
        // Globals come only from the faulting module, found by the path FindModuleSection stored;
        // with no user context, the callback prints one plain line per symbol.
        HMODULE faultModule = s_faultModule[0] ? GetModuleHandleA(s_faultModule) : nullptr;
        if (s_symEnumSymbols && faultModule)
            s_symEnumSymbols(s_process, reinterpret_cast<DWORD_PTR>(faultModule), nullptr, EnumSymbolsCallback,
                             nullptr);
    }
    if (s_symCleanup)
        s_symCleanup(s_process);
    ReportPrintf("\r\n**** End Of Report\r\n");
}

void VQExceptionHandler::WalkStack(const CONTEXT* context, bool withVariables)
{
    ReportPrintf("\r\n**** Call stack:\r\n");
    ReportPrintf("Address   Frame     Function            SourceFile\r\n");

    // StackWalk changes the context and frame it is given, so it walks a static copy and leaves
    // the exception's context intact for the second pass.
    s_walkContext = *context;
    VQZeroMemory(&s_frame, sizeof s_frame);
#ifdef _WIN64
    s_frame.AddrPC.Offset = context->Rip;
    s_frame.AddrStack.Offset = context->Rsp;
    s_frame.AddrFrame.Offset = context->Rbp;
#else
    s_frame.AddrPC.Offset = context->Eip;
    s_frame.AddrStack.Offset = context->Esp;
    s_frame.AddrFrame.Offset = context->Ebp;
#endif
    s_frame.AddrPC.Mode = AddrModeFlat;
    s_frame.AddrStack.Mode = AddrModeFlat;
    s_frame.AddrFrame.Mode = AddrModeFlat;

    if (!s_stackWalk || !s_symFunctionTableAccess || !s_symGetModuleBase)
        return;

    // The walk stops when StackWalk fails or reaches a frame whose frame pointer is zero.
    while (s_stackWalk(kMachine, s_process, GetCurrentThread(), &s_frame, &s_walkContext, nullptr,
                       s_symFunctionTableAccess, s_symGetModuleBase, nullptr) &&
           s_frame.AddrFrame.Offset != 0) {
        DWORD_PTR pc = static_cast<DWORD_PTR>(s_frame.AddrPC.Offset);
        ReportPrintf(VQ_ADDR "  " VQ_ADDR "  ", static_cast<ULONGLONG>(pc),
                     static_cast<ULONGLONG>(s_frame.AddrFrame.Offset));

        VQZeroMemory(&s_symbol, sizeof s_symbol);
        s_symbol.info.SizeOfStruct = sizeof(SYMBOL_INFO);
        s_symbol.info.MaxNameLen = sizeof s_symbol.name;
        DWORD64 displacement = 0;
        // Named frames print as function+displacement; others print as section:offset followed by
        // the module path.
        if (s_symFromAddr && s_symFromAddr(s_process, pc, &displacement, &s_symbol.info)) {
            ReportPrintf("%s+%08I64X", s_symbol.info.Name, displacement);
        } else {
            DWORD section = 0;
            DWORD offset = 0;
            FindModuleSection(reinterpret_cast<const void*>(pc), s_frameModule, MAX_PATH - 1, section, offset);
            ReportPrintf("%04lX:%08lX\t%s", section, offset, s_frameModule);
        }

        IMAGEHLP_LINE line;
        VQZeroMemory(&line, sizeof line);
        line.SizeOfStruct = sizeof line;
        DWORD lineDisplacement = 0;
        if (s_symGetLineFromAddr && s_symGetLineFromAddr(s_process, pc, &lineDisplacement, &line))
            ReportPrintf("\t%s line %lu", line.FileName, line.LineNumber);
        ReportPrintf("\r\n");

        if (withVariables) {
            if (s_symSetContext) {
                IMAGEHLP_STACK_FRAME scope;
                VQZeroMemory(&scope, sizeof scope);
                scope.InstructionOffset = pc;
                // Setting the scope to this frame's instruction makes SymEnumSymbols with base 0
                // list that function's locals and parameters. &s_frame is passed on so
                // frame-relative addresses can be resolved.
                s_symSetContext(s_process, &scope, nullptr);
                if (s_symEnumSymbols)
                    s_symEnumSymbols(s_process, 0, nullptr, EnumSymbolsCallback, &s_frame);
            }
            ReportPrintf("\r\n");
        }
    }
}

BOOL CALLBACK VQExceptionHandler::EnumSymbolsCallback(PSYMBOL_INFO symbol, ULONG symbolSize, PVOID userContext)
{
    // Cleared for each symbol because DescribeSymbol only appends.
    VQZeroMemory(s_description, sizeof s_description);
    if (!symbol) {
        ReportPrintf("pSymInfo is NULL\r\n");
    } else if (userContext) {
        s_unreadable = false;
        // With a frame context, the described value is printed unless a memory read failed, in
        // which case only address, size and name are printed. Functions and register variables
        // print nothing.
        if (DescribeSymbol(symbol, static_cast<const STACKFRAME*>(userContext), s_description,
                           sizeof s_description - 1)) {
            if (s_unreadable)
                ReportPrintf("Symbol= " VQ_ADDR " [%4lx] %s\r\n", static_cast<ULONGLONG>(symbol->Address),
                             symbolSize, symbol->Name);
            else
                ReportPrintf("\t%s\r\n", s_description);
        }
    } else {
        ReportPrintf("Symbol: " VQ_ADDR " [%4lx] %s\r\n", static_cast<ULONGLONG>(symbol->Address), symbolSize,
                     symbol->Name);
    }
    // TRUE keeps the enumeration going.
    return TRUE;
}

bool VQExceptionHandler::DescribeSymbol(PSYMBOL_INFO symbol, const STACKFRAME* frame, char* buffer, size_t size)
{
    if (symbol->Flags & SYMFLAG_PARAMETER)
        VQSafeSprintfAppend(buffer, size, "Parameter ");
    else if (symbol->Flags & SYMFLAG_LOCAL)
        VQSafeSprintfAppend(buffer, size, "Local     ");
    // Functions get no value; the prefix already written is cleared on the next callback.
    if (symbol->Tag == kSymTagFunction)
        return false;

    VQSafeSprintfAppend(buffer, size, "(" VQ_ADDR " ", static_cast<ULONGLONG>(static_cast<DWORD_PTR>(symbol->Address)));
    VQSafeSprintfAppend(buffer, size, " [%4lX] ", symbol->NameLen);
    if (symbol->NameLen)
        VQSafeSprintfAppend(buffer, size, "SymName=%s)", symbol->Name);
    else
        VQSafeSprintfAppend(buffer, size, "SymName=<EMPTY>)");

    DWORD_PTR address;
    if (symbol->Flags & SYMFLAG_REGREL) {
        // The offset from the frame is signed (negative on x86_64).
        LONG offset = static_cast<LONG>(static_cast<DWORD>(symbol->Address));
        // The low 32 bits of Address hold the offset, so 0xFFFFFFF8 becomes -8 and the variable
        // sits 8 bytes below the frame pointer.
        address = static_cast<DWORD_PTR>(frame->AddrFrame.Offset) + static_cast<DWORD_PTR>(static_cast<LONG_PTR>(offset));
    } else if (symbol->Flags & SYMFLAG_REGISTER) {
        // A value held in a register has no memory to read, so it is not printed.
        return false;
    } else {
        // Otherwise Address is taken as an absolute address, as for globals.
        address = static_cast<DWORD_PTR>(symbol->Address);
    }

    bool handled = false;
    // Types with children print their members; only a type without children gets a single value.
    DescribeChildren(buffer, size, symbol->ModBase, symbol->TypeIndex, 0, address, handled);
    if (!handled)
        DescribeValue(buffer, size, BaseTypeOf(symbol->TypeIndex, symbol->ModBase), symbol->Size, address);
    return true;
}

char* VQExceptionHandler::DescribeChildren(char* buffer, size_t size, DWORD64 moduleBase, DWORD typeIndex,
                                           unsigned level, DWORD_PTR address, bool& handled)
{
    handled = false;
    if (!s_symGetTypeInfo)
        return buffer;

    WCHAR* name = nullptr;
    // The name comes in memory that the debug-help library allocates, and LocalFree releases it.
    if (s_symGetTypeInfo(s_process, moduleBase, typeIndex, TI_GET_SYMNAME, &name) && name) {
        VQSafeSprintfAppend(buffer, size, " %ls", name);
        LocalFree(name);
    }

    DWORD count = 0;
    if (!s_symGetTypeInfo(s_process, moduleBase, typeIndex, TI_GET_CHILDRENCOUNT, &count) || count == 0)
        return buffer;
    if (level >= kMaxNesting)
        return buffer; // deeper members are not expanded
    FindChildrenBlock& children = s_children[level];
    // Counts above the block's capacity are cut to the first kMaxChildren.
    children.Count = count < kMaxChildren ? count : kMaxChildren; // the first ones that fit
    children.Start = 0;
    if (!s_symGetTypeInfo(s_process, moduleBase, typeIndex, TI_FINDCHILDREN, &children))
        return buffer;
    VQSafeSprintfAppend(buffer, size, "\r\n");

    for (ULONG i = 0; i < children.Count; ++i) {
        // Members are indented two tabs deeper than their level, so level-0 members get two tabs.
        for (unsigned tab = 0; tab < level + 2; ++tab)
            VQSafeSprintfAppend(buffer, size, "\t");
        DWORD child = children.ChildId[i];
        bool childHandled = false;
        // Each member is first tried as a type with children. Only a member without children of
        // its own has its offset, type and length read and its value printed at address plus
        // offset.
        DescribeChildren(buffer, size, moduleBase, child, level + 1, address, childHandled);
        if (!childHandled) {
            DWORD offset = 0;
            DWORD childType = 0;
            ULONG64 length = 0;
            if (s_symGetTypeInfo(s_process, moduleBase, child, TI_GET_OFFSET, &offset) &&
                s_symGetTypeInfo(s_process, moduleBase, child, TI_GET_TYPEID, &childType) &&
                s_symGetTypeInfo(s_process, moduleBase, childType, TI_GET_LENGTH, &length))
                DescribeValue(buffer, size, BaseTypeOf(child, moduleBase), length, address + offset);
            VQSafeSprintfAppend(buffer, size, "\r\n");
        }
    }
    handled = true;
    return buffer;
}

char* VQExceptionHandler::DescribeValue(char* buffer, size_t size, DWORD basicType, DWORD64 length,
                                        DWORD_PTR address)
{
    // Lengths that do not fit in 32 bits are skipped.
    if (length >> 32)
        return buffer;
    // Only 1-, 2-, 4- and 8-byte values print; any other length, such as an array or structure,
    // adds nothing.
    switch (static_cast<DWORD>(length)) {
    case 1: {
        BYTE value;
        if (ReadMemory(address, &value, sizeof value))
            VQSafeSprintfAppend(buffer, size, " = <%X>", value);
        break;
    }
    case 2: {
        WORD value;
        if (ReadMemory(address, &value, sizeof value))
            VQSafeSprintfAppend(buffer, size, " = <%X>", value);
        break;
    }
    case 4: {
        DWORD value;
        if (!ReadMemory(address, &value, sizeof value))
            break;
        if (basicType == kBasicTypeFloat) {
            float real;
            memcpy(&real, &value, sizeof real);
            VQSafeSprintfAppend(buffer, size, " = <%f>", static_cast<double>(real));
        } else if (!(sizeof(void*) == 4 && basicType == kBasicTypeChar && AppendPointedText(buffer, size, value))) {
            VQSafeSprintfAppend(buffer, size, " = <%lX>", value);
        }
        break;
    }
    case 8: {
        ULONGLONG value;
        if (!ReadMemory(address, &value, sizeof value))
            break;
        if (basicType == kBasicTypeFloat) {
            double real;
            memcpy(&real, &value, sizeof real);
            VQSafeSprintfAppend(buffer, size, " = <%lf>", real);
        } else if (!(sizeof(void*) == 8 && basicType == kBasicTypeChar &&
                     AppendPointedText(buffer, size, static_cast<DWORD_PTR>(value)))) {
            VQSafeSprintfAppend(buffer, size, " = <%I64X>", value);
        }
        break;
    }
    default:
        break;
    }
    return buffer;
}

DWORD VQExceptionHandler::BaseTypeOf(DWORD typeIndex, DWORD64 moduleBase)
{
    if (!s_symGetTypeInfo)
        return 0;
    DWORD basicType = 0;
    // The type itself may be basic; otherwise its underlying type is asked, as for a variable or
    // member. 0 means unknown and prints as hex.
    if (s_symGetTypeInfo(s_process, moduleBase, typeIndex, TI_GET_BASETYPE, &basicType))
        return basicType;
    DWORD typeId = 0;
    if (s_symGetTypeInfo(s_process, moduleBase, typeIndex, TI_GET_TYPEID, &typeId) &&
        s_symGetTypeInfo(s_process, moduleBase, typeId, TI_GET_BASETYPE, &basicType))
        return basicType;
    return 0;
}

const char* VQExceptionHandler::ExceptionCodeName(DWORD code)
{
    switch (code) {
    case 0x80000001: return "GUARD_PAGE";
    case 0x80000002: return "DATATYPE_MISALIGNMENT";
    case 0x80000003: return "BREAKPOINT";
    case 0x80000004: return "SINGLE_STEP";
    case 0xC0000005: return "ACCESS_VIOLATION";
    case 0xC0000006: return "IN_PAGE_ERROR";
    case 0xC0000008: return "INVALID_HANDLE";
    case 0xC000001D: return "ILLEGAL_INSTRUCTION";
    case 0xC0000025: return "NONCONTINUABLE_EXCEPTION";
    case 0xC0000026: return "INVALID_DISPOSITION";
    case 0xC000008C: return "ARRAY_BOUNDS_EXCEEDED";
    case 0xC000008D: return "FLT_DENORMAL_OPERAND";
    case 0xC000008E: return "FLT_DIVIDE_BY_ZERO";
    case 0xC000008F: return "FLT_INEXACT_RESULT";
    case 0xC0000090: return "FLT_INVALID_OPERATION";
    case 0xC0000091: return "FLT_OVERFLOW";
    case 0xC0000092: return "FLT_STACK_CHECK";
    case 0xC0000093: return "FLT_UNDERFLOW";
    case 0xC0000094: return "INT_DIVIDE_BY_ZERO";
    case 0xC0000095: return "INT_OVERFLOW";
    case 0xC0000096: return "PRIV_INSTRUCTION";
    case 0xC00000FD: return "STACK_OVERFLOW";
    default: break;
    }
    // Cleared first, so a code without a system text never shows an earlier code's text.
    VQZeroMemory(s_exceptionName, sizeof s_exceptionName);
    // Other codes take their text from the message table of NTDLL.DLL. A failed lookup leaves the
    // cleared, empty buffer, and size - 1 keeps the last byte as terminator.
    FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, GetModuleHandleA("NTDLL.DLL"), code,
                   0, s_exceptionName, sizeof s_exceptionName - 1, nullptr);
    return s_exceptionName;
}

bool VQExceptionHandler::FindModuleSection(const void* address, char* module, DWORD moduleSize, DWORD& section,
                                           DWORD& offset)
{
    section = 0;
    offset = 0;
    // Cleared so that an early return leaves an empty module name, which WriteReport treats as no
    // module.
    VQZeroMemory(module, moduleSize);
    MEMORY_BASIC_INFORMATION memory;
    if (!VirtualQuery(address, &memory, sizeof memory))
        return false;
    // The allocation base of an address inside a loaded image is the image's base, and
    // GetModuleFileNameA fails for memory that belongs to no module.
    DWORD_PTR base = reinterpret_cast<DWORD_PTR>(memory.AllocationBase);
    if (!base || !GetModuleFileNameA(static_cast<HMODULE>(memory.AllocationBase), module, moduleSize))
        return false;

    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS nt;
    // Headers are read through ReadMemory, so an absent or damaged header makes the call fail
    // instead of faulting.
    if (!ReadMemory(base, &dos, sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
        !ReadMemory(base + dos.e_lfanew, &nt, sizeof nt) || nt.Signature != IMAGE_NT_SIGNATURE)
        return false;
    DWORD_PTR rva = reinterpret_cast<DWORD_PTR>(address) - base;
    // The section table follows the optional header, whose size the file header gives.
    DWORD_PTR table = base + dos.e_lfanew + offsetof(IMAGE_NT_HEADERS, OptionalHeader) +
                      nt.FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER header;
        if (!ReadMemory(table + i * sizeof header, &header, sizeof header))
            return false;
        DWORD extent = header.Misc.VirtualSize > header.SizeOfRawData ? header.Misc.VirtualSize
                                                                       : header.SizeOfRawData;
        // A section's extent is the larger of its virtual and raw sizes, and numbering is 1-based:
        // RVA 0x1234 in a first section starting at 0x1000 gives 01:00000234.
        if (rva >= header.VirtualAddress && rva <= static_cast<DWORD_PTR>(header.VirtualAddress) + extent) {
            section = i + 1u;
            offset = static_cast<DWORD>(rva - header.VirtualAddress);
            return true;
        }
    }
    return false;
}

const char* VQExceptionHandler::FileNamePart(const char* path)
{
    if (!path)
        return nullptr;
    const char* name = path;
    // The file name starts after the last colon or backslash, so C:player.exe and a full backslash
    // path both end in player.exe.
    for (const char* p = path; *p; ++p)
        if (*p == ':' || *p == '\\')
            name = p + 1;
    return name;
}

size_t VQExceptionHandler::ReportPrintf(const char* format, ...)
{
    // The buffer is cleared before each format, and then exactly the formatted length is written
    // to the report file.
    VQZeroMemory(s_writeBuffer, sizeof s_writeBuffer);
    va_list args;
    va_start(args, format);
    size_t length = VQSafeVSprintf(s_writeBuffer, sizeof s_writeBuffer, format, args);
    va_end(args);
    DWORD written = 0;
    WriteFile(s_reportFile, s_writeBuffer, static_cast<DWORD>(length), &written, nullptr);
    return length;
}

// Memory that may not be readable is never touched directly.
bool VQExceptionHandler::ReadMemory(DWORD_PTR address, void* out, size_t size)
{
    SIZE_T read = 0;
    // A partial read counts as failure, and any failure marks the variable being described as
    // unreadable.
    if (ReadProcessMemory(s_process, reinterpret_cast<const void*>(address), out, size, &read) && read == size)
        return true;
    s_unreadable = true;
    return false;
}

// Appends the text a char pointer points to, cut to 31 characters; false when
// it is not readable for 32 characters or up to its end.
bool VQExceptionHandler::AppendPointedText(char* buffer, size_t size, DWORD_PTR pointer)
{
    char text[32];
    // Bytes are read one at a time, so text that ends just before unreadable memory is still
    // shown.
    for (size_t i = 0; i < sizeof text; ++i) {
        SIZE_T read = 0;
        if (!ReadProcessMemory(s_process, reinterpret_cast<const void*>(pointer + i), &text[i], 1, &read) || !read)
            return false;
        if (!text[i])
            break;
    }
    // %.31s stops at 31 characters whether or not a terminator was read.
    VQSafeSprintfAppend(buffer, size, " = \"%.31s\"", text);
    return true;
}
