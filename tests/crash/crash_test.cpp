// End-to-end tests of the crash reporter: crash_child.exe (built beside this
// program) is started with TEMP pointing to a folder of the test's own, faults,
// and the report it leaves there is read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

const char kChild[] = "crash_child.exe";

std::string BinDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    return s.substr(0, s.rfind('\\'));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> FilesIn(const std::string& folder, const char* pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\" + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

// A fresh, empty folder under the system temporary folder.
std::string MakeFolder(const std::string& name)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "corvane_crash_" + name + "_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const std::string& f : FilesIn(folder, "*"))
        DeleteFileA((folder + "\\" + f).c_str());
    return folder;
}

struct ChildRun {
    DWORD exitCode = 0;
    SYSTEMTIME started{};
    SYSTEMTIME ended{};
};

// Programs of this name run without dbghelp: Wine 8 takes WINEDLLOVERRIDES only
// from the Unix environment it was started with (where wine-run.sh puts
// winedbg.exe=d, which every child inherits), never from a Windows environment
// block, so this per-program override lives in the prefix's registry.
const char kNoDbghelpChild[] = "crash_nodbghelp.exe";

bool DisableDbghelpFor(const char* program)
{
    std::string key = std::string("Software\\Wine\\AppDefaults\\") + program + "\\DllOverrides";
    HKEY k;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr))
        return false;
    bool ok = RegSetValueExA(k, "dbghelp", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1) == ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}

// Runs program with the given arguments and TEMP (nullptr: TEMP removed) in a
// copy of this process's environment.
ChildRun RunChild(const std::string& program, const std::string& args, const char* temp)
{
    std::string env;
    for (const char* p = GetEnvironmentStringsA(); *p; p += strlen(p) + 1) {
        if (_strnicmp(p, "TEMP=", 5))
            env.append(p).push_back('\0');
    }
    if (temp)
        env.append("TEMP=").append(temp).push_back('\0');
    env.push_back('\0');

    std::string commandLine = "\"" + program + "\" " + args;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ChildRun run;
    GetLocalTime(&run.started);
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, &env[0], nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
        return run;
    }
    if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << program << " did not end";
        TerminateProcess(process.hProcess, 99);
    }
    GetLocalTime(&run.ended);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

// The report names a run can have: "<TEMP>\YYYYMMDD_HHMM_<program name>" with
// the extension made "err", for every minute the child may have started in.
std::vector<std::string> ReportNamesFor(const ChildRun& run, const std::string& stem)
{
    std::vector<std::string> names;
    FILETIME from, to;
    SystemTimeToFileTime(&run.started, &from);
    SystemTimeToFileTime(&run.ended, &to);
    ULARGE_INTEGER t{}, end{};
    t.LowPart = from.dwLowDateTime;
    t.HighPart = from.dwHighDateTime;
    end.LowPart = to.dwLowDateTime;
    end.HighPart = to.dwHighDateTime;
    const ULONGLONG minute = 60ULL * 10000000ULL;
    t.QuadPart -= t.QuadPart % minute;
    for (; t.QuadPart <= end.QuadPart; t.QuadPart += minute) {
        FILETIME ft{t.LowPart, t.HighPart};
        SYSTEMTIME st;
        FileTimeToSystemTime(&ft, &st);
        char name[64];
        snprintf(name, sizeof name, "%04d%02d%02d_%02d%02d_", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
        names.push_back(name + stem + ".err");
    }
    return names;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Index of the first line at or after from that contains text; -1 when none.
int Find(const std::vector<std::string>& lines, const std::string& text, int from = 0)
{
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].find(text) != std::string::npos)
            return i;
    return -1;
}

// A crash in a folder of its own, with TEMP pointing there. Reads back the
// single report (checked to follow the naming rule) and the marker file.
struct Crash {
    ChildRun run;
    std::string folder;
    std::string report;
    std::vector<std::string> lines;
    std::string marker;

    Crash(const std::string& name, const std::string& mode, bool withDbghelp = true)
    {
        folder = MakeFolder(name);
        std::string markerPath = folder + "\\marker.txt";
        std::string program = BinDir() + "\\" + kChild;
        std::string stem = "crash_child";
        if (!withDbghelp) {
            // A copy under the name that runs without dbghelp.
            stem = "crash_nodbghelp";
            EXPECT_TRUE(DisableDbghelpFor(kNoDbghelpChild));
            std::string copy = folder + "\\" + kNoDbghelpChild;
            EXPECT_TRUE(CopyFileA(program.c_str(), copy.c_str(), FALSE));
            program = copy;
        }
        run = RunChild(program, mode + " \"" + markerPath + "\"", folder.c_str());
        marker = ReadFile(markerPath);
        std::vector<std::string> reports = FilesIn(folder, "*.err");
        EXPECT_EQ(reports.size(), 1u);
        if (reports.size() != 1)
            return;
        EXPECT_THAT(ReportNamesFor(run, stem), ::testing::Contains(reports[0]));
        report = ReadFile(folder + "\\" + reports[0]);
        lines = Lines(report);
    }
    // The value the child wrote to the marker after word.
    std::string Marked(const std::string& word) const
    {
        size_t at = marker.find(word + " ");
        if (at == std::string::npos)
            return "";
        at += word.size() + 1;
        return marker.substr(at, marker.find('\n', at) - at);
    }
    // A hexadecimal value the child wrote after word.
    unsigned long long MarkedValue(const std::string& word) const
    {
        return strtoull(Marked(word).c_str(), nullptr, 16);
    }
    // The fault's context as the previous filter saw it.
    bool HasRegister(const std::string& name) const { return !Marked("reg " + name).empty(); }
    unsigned long long Register(const std::string& name) const { return MarkedValue("reg " + name); }
};

// True when text has count upper-case hex digits at pos.
bool HexAt(const std::string& text, size_t pos, size_t count)
{
    if (text.size() < pos + count)
        return false;
    for (size_t i = pos; i < pos + count; ++i)
        if (!isdigit(static_cast<unsigned char>(text[i])) && (text[i] < 'A' || text[i] > 'F'))
            return false;
    return true;
}

std::string Hex(unsigned long long value, size_t digits)
{
    char text[32];
    snprintf(text, sizeof text, "%0*llX", static_cast<int>(digits), value);
    return text;
}

// The registers of the report, line by line: each value after its text, in
// upper-case hex of a fixed width. The report shows the registers of the build
// it comes from.
struct RegisterField {
    const char* text; // what stands before the value
    const char* name; // the register, as the child marks it
    size_t digits;
};
typedef std::vector<RegisterField> RegisterLine;

#ifdef _WIN64
const size_t kAddressDigits = 16;
const char kInstructionPointer[] = "RIP";
const char kFramePointer[] = "RBP";
const std::vector<RegisterLine> kRegisterLines = {
    {{"RAX:", "RAX", 16}}, {{"RBX:", "RBX", 16}}, {{"RCX:", "RCX", 16}}, {{"RDX:", "RDX", 16}},
    {{"RSI:", "RSI", 16}}, {{"RDI:", "RDI", 16}}, {{"R8:", "R8", 16}},   {{"R9:", "R9", 16}},
    {{"R10:", "R10", 16}}, {{"R11:", "R11", 16}}, {{"R12:", "R12", 16}}, {{"R13:", "R13", 16}},
    {{"R14:", "R14", 16}}, {{"R15:", "R15", 16}},
    {{"CS:RIP:", "CS", 4}, {":", "RIP", 16}},
    {{"SS:RSP:", "SS", 4}, {":", "RSP", 16}, {"  RBP:", "RBP", 16}},
    {{"DS:", "DS", 4}, {"  ES:", "ES", 4}, {"  FS:", "FS", 4}, {"  GS:", "GS", 4}},
    {{"Flags:", "Flags", 8}},
};
#else
const size_t kAddressDigits = 8;
const char kInstructionPointer[] = "EIP";
const char kFramePointer[] = "EBP";
const std::vector<RegisterLine> kRegisterLines = {
    {{"EAX:", "EAX", 8}}, {{"EBX:", "EBX", 8}}, {{"ECX:", "ECX", 8}},
    {{"EDX:", "EDX", 8}}, {{"ESI:", "ESI", 8}}, {{"EDI:", "EDI", 8}},
    {{"CS:EIP:", "CS", 4}, {":", "EIP", 8}},
    {{"SS:ESP:", "SS", 4}, {":", "ESP", 8}, {"  EBP:", "EBP", 8}},
    {{"DS:", "DS", 4}, {"  ES:", "ES", 4}, {"  FS:", "FS", 4}, {"  GS:", "GS", 4}},
    {{"Flags:", "Flags", 8}},
};
#endif

// Checks one register line: its texts, its digits and, where the child marked
// the fault's context, the values of that context.
void ExpectRegisterLine(const Crash& c, const std::string& line, const RegisterLine& fields)
{
    size_t at = 0;
    for (const RegisterField& field : fields) {
        const size_t length = strlen(field.text);
        if (line.compare(at, length, field.text) != 0 || !HexAt(line, at + length, field.digits)) {
            ADD_FAILURE() << "expected " << field.text << " and " << field.digits << " hex digits of " << field.name
                          << " at " << at << ": " << line;
            return;
        }
        at += length;
        if (c.HasRegister(field.name)) {
            EXPECT_EQ(line.substr(at, field.digits), Hex(c.Register(field.name), field.digits))
                << field.name << " in " << line;
        }
        at += field.digits;
    }
    EXPECT_EQ(at, line.size()) << "more after the registers: " << line;
}

// Header, exception, fault address and registers; returns the line after them.
int ExpectHead(const Crash& c, const std::string& exceptionLine)
{
    const std::vector<std::string>& l = c.lines;
    const size_t head = 5 + kRegisterLines.size();
    EXPECT_GE(l.size(), head);
    if (l.size() < head)
        return static_cast<int>(l.size());
    EXPECT_EQ(l[0], "**** Exception Handler Report");
    EXPECT_EQ(l[1], exceptionLine);
    EXPECT_THAT(l[2], StartsWith("Fault address:  "));
    EXPECT_EQ(l[3], "");
    EXPECT_EQ(l[4], "**** Registers:");
    int i = 5;
    for (const RegisterLine& line : kRegisterLines) {
        SCOPED_TRACE("line " + std::to_string(i));
        ExpectRegisterLine(c, l[i], line);
        ++i;
    }
    return i;
}

TEST(CrashReport, AccessViolationHasEverySectionInOrder)
{
    Crash c("access", "access");
    EXPECT_EQ(c.run.exitCode, 42u) << "the previous filter did not end the process";
    EXPECT_THAT(c.marker, HasSubstr("previous C0000005"));
    ASSERT_FALSE(c.lines.empty());
    const std::vector<std::string>& l = c.lines;

    int next = ExpectHead(c, "Exception code: C0000005 ACCESS_VIOLATION");
    // Every register line carried a value of the fault's context.
    for (const RegisterLine& line : kRegisterLines)
        for (const RegisterField& field : line)
            EXPECT_TRUE(c.HasRegister(field.name)) << field.name << " not marked";
    // Fault address = the instruction pointer, in the child's first section.
    const std::string ip = Hex(c.Register(kInstructionPointer), kAddressDigits);
    EXPECT_THAT(l[2], StartsWith("Fault address:  " + ip + " 01:"));
    EXPECT_THAT(l[2], HasSubstr("\\crash_child.exe"));

    // Call stack: the faulting function with its source line, then its caller.
    const std::string faultLine = "fault.cpp line " + c.Marked("line");
    int stack = Find(l, "**** Call stack:", next);
    ASSERT_EQ(stack, next + 1);
    EXPECT_EQ(l[stack - 1], "");
    EXPECT_EQ(l[stack + 1], "Address   Frame     Function            SourceFile");
    // "<address>  <frame>  %s+%08I64X\t%s line %u", the frame the fault's frame pointer
    const std::string& top = l[stack + 2];
    const size_t w = kAddressDigits;
    EXPECT_TRUE(top.compare(0, w + 2, ip + "  ") == 0 && HexAt(top, w + 2, w) &&
                top.compare(2 * w + 2, 12, "  FaultHere+") == 0 && HexAt(top, 2 * w + 14, 8) &&
                top.size() > 2 * w + 22 && top[2 * w + 22] == '\t')
        << top;
    EXPECT_EQ(top.substr(w + 2, w), Hex(c.Register(kFramePointer), w)) << top;
    EXPECT_THAT(l[stack + 2], ::testing::EndsWith(faultLine));
    EXPECT_THAT(l[stack + 3], HasSubstr("  main+"));
    EXPECT_THAT(l[stack + 3], HasSubstr("crash_child.cpp line "));

    // Locals and parameters: the stack again, each frame followed by its variables.
    int locals = Find(l, "**** Local Variables And Parameters", stack);
    ASSERT_GT(locals, stack);
    EXPECT_EQ(l[locals - 1], "");
    EXPECT_EQ(l[locals + 2], "**** Call stack:");
    EXPECT_EQ(l[locals + 3], "Address   Frame     Function            SourceFile");
    EXPECT_EQ(l[locals + 4], l[stack + 2]);
    int globals = Find(l, "**** Global Variables", locals);
    ASSERT_GT(globals, locals);
    std::vector<std::string> frame(l.begin() + locals + 5, l.begin() + globals);
    const char* const expected[] = {
        "SymName=count) = <2A>",
        "SymName=name) = \"worker\"",
        "SymName=ratio) = <0.125000>",
        "SymName=point) CrashPoint",
        "\t\t x = <7>",
        "\t\t y = <FFFFFFFD>",
        "\t\t scale = <2.500000>",
        "\t\t label = <", // a member's char pointer is shown as a number
        "SymName=big) = <1122334455667788>",
        "SymName=small) = <1234>",
        "SymName=letter) = <51>",
        "SymName=half) = <0.500000>",
        "SymName=nowhere) = <10>", // unreadable text: the pointer itself
        "SymName=target) = <0>",
        "SymName=wide) WideRecord", // 1100 members: the first that fit, the text cut
        "\t\t a000 = <5>",
        "\t\t a001 = <0>",
    };
    int at = 0;
    for (const char* text : expected) {
        int found = Find(frame, text, at);
        EXPECT_GE(found, at) << "missing or out of order: " << text;
        if (found >= at)
            at = found + 1;
    }
    // Offsets from the frame, as wide as the build's addresses.
    EXPECT_THAT(frame[Find(frame, "SymName=count)")], StartsWith("\tParameter (" + std::string(w - 4, '0')));
    EXPECT_THAT(frame[Find(frame, "SymName=big)")], StartsWith("\tLocal     ("));
    // Frame offsets are signed: locals below the frame pointer show negative ones.
    EXPECT_GE(Find(frame, "\tLocal     (" + std::string(w - 4, 'F')), 0);
    EXPECT_GE(Find(frame, "  main+", at), at) << "the caller's frame follows the faulting one's variables";

    // Globals of the faulting module, at the addresses the child reported.
    char pointerSize[16];
    snprintf(pointerSize, sizeof pointerSize, " [%4u] ", static_cast<unsigned>(sizeof(const char*)));
    EXPECT_GE(Find(l, "Symbol: " + Hex(c.MarkedValue("counter"), w) + " [   4] g_crashCounter", globals), globals);
    EXPECT_GE(Find(l, "Symbol: " + Hex(c.MarkedValue("title"), w) + pointerSize + "g_crashTitle", globals), globals);
    EXPECT_EQ(l[l.size() - 2], "");
    EXPECT_EQ(l.back(), "**** End Of Report");
    EXPECT_EQ(c.report.substr(c.report.size() - 2), "\r\n");
}

TEST(CrashReport, WithoutDbghelpIsShortButWhole)
{
    Crash c("nodbghelp", "access", false);
    EXPECT_EQ(c.run.exitCode, 42u);
    EXPECT_THAT(c.marker, HasSubstr("previous C0000005"));
    ASSERT_FALSE(c.lines.empty());
    int next = ExpectHead(c, "Exception code: C0000005 ACCESS_VIOLATION");
    ASSERT_EQ(c.lines.size(), static_cast<size_t>(next + 2));
    EXPECT_EQ(c.lines[next], "");
    EXPECT_EQ(c.lines[next + 1], "**** End Of Report");
}

TEST(CrashReport, SecondReportReplacesTheFirstAndUnknownCodeHasNoName)
{
    // The previous filter continues after the first exception (a named code);
    // the second (a code with no name and no system text) leaves the report.
    Crash c("twice", "twice");
    EXPECT_EQ(c.run.exitCode, 42u);
    EXPECT_THAT(c.marker, HasSubstr("previous C0000094\nprevious E0424242\n"));
    ASSERT_FALSE(c.lines.empty());
    EXPECT_EQ(c.lines[0], "**** Exception Handler Report");
    EXPECT_EQ(c.lines[1], "Exception code: E0424242 ");
    EXPECT_EQ(c.report.find("C0000094"), std::string::npos);
    EXPECT_EQ(c.report.find("**** Exception Handler Report", 1), std::string::npos);
    EXPECT_THAT(c.report, HasSubstr("  main+"));
    EXPECT_EQ(c.lines.back(), "**** End Of Report");
}

TEST(CrashReport, EveryNamedCodeRaisedHasItsName)
{
    const struct {
        DWORD code;
        const char* name;
    } codes[] = {
        {0x80000001, "GUARD_PAGE"},
        {0x80000002, "DATATYPE_MISALIGNMENT"},
        {0x80000003, "BREAKPOINT"},
        {0x80000004, "SINGLE_STEP"},
        {0xC0000005, "ACCESS_VIOLATION"},
        {0xC0000006, "IN_PAGE_ERROR"},
        {0xC0000008, "INVALID_HANDLE"},
        {0xC000001D, "ILLEGAL_INSTRUCTION"},
        {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
        {0xC0000026, "INVALID_DISPOSITION"},
        {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
        {0xC000008D, "FLT_DENORMAL_OPERAND"},
        {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
        {0xC000008F, "FLT_INEXACT_RESULT"},
        {0xC0000090, "FLT_INVALID_OPERATION"},
        {0xC0000091, "FLT_OVERFLOW"},
        {0xC0000092, "FLT_STACK_CHECK"},
        {0xC0000093, "FLT_UNDERFLOW"},
        {0xC0000094, "INT_DIVIDE_BY_ZERO"},
        {0xC0000095, "INT_OVERFLOW"},
        {0xC0000096, "PRIV_INSTRUCTION"},
        {0xC00000FD, "STACK_OVERFLOW"},
    };
    for (const auto& entry : codes) {
        const std::string code = Hex(entry.code, 8);
        SCOPED_TRACE(code + " " + entry.name);
        Crash c("code" + code, "raise " + code);
        if (entry.code == EXCEPTION_STACK_OVERFLOW) {
            EXPECT_EQ(c.run.exitCode, 43u) << "the previous filter did not see the code";
        } else {
            EXPECT_EQ(c.run.exitCode, 42u);
            EXPECT_THAT(c.marker, HasSubstr("previous " + code + "\n"));
        }
        ASSERT_GE(c.lines.size(), 2u);
        EXPECT_EQ(c.lines[1], "Exception code: " + code + " " + entry.name);
        EXPECT_EQ(c.lines.back(), "**** End Of Report");
    }
}

TEST(CrashReport, SecondThreadFaultingMeanwhileGoesToPreviousFilter)
{
    // The second thread faults while the first is still inside the filter.
    Crash c("threads", "threads");
    EXPECT_EQ(c.run.exitCode, 42u);
    EXPECT_THAT(c.marker, HasSubstr("previous C0000005\nprevious E0000B0B\n"));
    ASSERT_FALSE(c.lines.empty());
    EXPECT_EQ(c.lines[1], "Exception code: C0000005 ACCESS_VIOLATION");
    EXPECT_EQ(c.report.find("E0000B0B"), std::string::npos);
    EXPECT_EQ(c.report.find("**** Exception Handler Report", 1), std::string::npos);
    EXPECT_EQ(c.lines.back(), "**** End Of Report");
}

TEST(CrashReport, StackOverflowGetsWholeReportAndPreviousFilter)
{
    Crash c("overflow", "overflow");
    EXPECT_EQ(c.run.exitCode, 43u) << "the previous filter did not run after the report";
    ASSERT_FALSE(c.lines.empty());
    int next = ExpectHead(c, "Exception code: C00000FD STACK_OVERFLOW");
    int stack = Find(c.lines, "**** Call stack:", next);
    EXPECT_EQ(stack, next + 1);
    EXPECT_GT(Find(c.lines, "**** Global Variables", stack), stack);
    EXPECT_EQ(c.lines.back(), "**** End Of Report");
}

struct PathCase {
    const char* programName; // the child is copied under this name
    const char* temp;        // nullptr: unset; "long": longer than a path; else a subfolder of the case's folder
    const char* reportName;  // expected report, relative to the case's folder
};

TEST(CrashReport, ReportPathNeverThePrograms)
{
    const std::string longTemp(300, 'T');
    const PathCase cases[] = {
        {"crash_child.exe", nullptr, "crash_child.err"},
        {"crashchild", nullptr, "crashchild.err"},        // no extension
        {"crashchild.ab", nullptr, "crashchild.ab.err"},  // two letters: the path would stay the program's
        {"crashchild.x", nullptr, "crashchild.x.err"},
        {"crashchild.prog", nullptr, "crashchild.err"},
        {"crash_child.exe", "long", "crash_child.err"},   // too long for the path buffer: as unset
        {"crashchild", "dir.with.dot", "dir.with.err"},   // the last dot is the folder's
    };
    const std::string child = BinDir() + "\\" + kChild;
    const std::string original = ReadFile(child);
    int n = 0;
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.programName) + " TEMP=" + (c.temp ? c.temp : "(unset)"));
        std::string folder = MakeFolder("path" + std::to_string(n++));
        std::string program = folder + "\\" + c.programName;
        ASSERT_TRUE(CopyFileA(child.c_str(), program.c_str(), FALSE));
        std::string temp;
        if (c.temp && std::string(c.temp) == "long") {
            temp = folder + "\\" + longTemp;
        } else if (c.temp) {
            temp = folder + "\\" + c.temp;
            CreateDirectoryA(temp.c_str(), nullptr);
        }
        ChildRun run = RunChild(program, "access", c.temp ? temp.c_str() : nullptr);
        EXPECT_EQ(run.exitCode, 42u);
        EXPECT_EQ(ReadFile(program), original) << "the program file was changed";
        std::string report = ReadFile(folder + "\\" + c.reportName);
        EXPECT_THAT(report, StartsWith("**** Exception Handler Report\r\nException code: C0000005 ACCESS_VIOLATION"))
            << "no report at " << c.reportName;
        DeleteFileA(program.c_str());
    }
}

} // namespace
