/*
 * Runs the current GoogleTest case again in a child copy of this program and turns the child's
 * result into this case's verdict. An environment variable tells the two apart: the parent sets it
 * only for the moment of the start, so the child inherits it and returns false to run the case.
 * The child's stdout and stderr go to an inherited, delete-on-close temporary file. The parent
 * reads that file after the child ends and prints it indented. The case passes only on exit code 0
 * together with GoogleTest's summary of exactly one passed test.
 */
#include "OwnProcess.h"

#include "StartProcess.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace midi_test {

namespace {

// Only whether this variable exists is checked; its value is never read.
const char kChildVariable[] = "CORVANE_TEST_CHILD";

// The child's output, kept in a file of this process that the child inherits.
HANDLE OutputFile()
{
    // Numbers the files made by this process; with the process id in the name, two child runs
    // never share a file.
    static int s_count = 0;
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + "corvane_child_" + std::to_string(::GetCurrentProcessId()) + "_" +
                             std::to_string(++s_count) + ".txt";
    // The handle is inheritable, so the child gets it when the process is started with handle
    // inheritance on.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    // The share modes let the child write through its inherited handle while the parent's handle
    // stays open. Delete-on-close removes the file once the last handle to it is closed.
    return ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, NULL);
}

// Reads from the start to the end in 4096-byte chunks; it stops at the first read that fails or
// returns no bytes.
std::string ReadAll(HANDLE file)
{
    // Stays empty when the child wrote nothing.
    std::string text;
    ::SetFilePointer(file, 0, NULL, FILE_BEGIN);
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, NULL) && read)
        text.append(buffer, read);
    return text;
}

}  // namespace

// GetEnvironmentVariableA returns nonzero whenever the variable exists, even when its value does
// not fit in the 8 bytes, so any value marks the child.
bool RanInChildProcess()
{
    char flag[8];
    if (::GetEnvironmentVariableA(kChildVariable, flag, sizeof flag))
        return false;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    char exe[MAX_PATH];
    ::GetModuleFileNameA(NULL, exe, MAX_PATH);
    // The filter names exactly this suite and case, so the child runs it alone.
    std::string command = std::string("\"") + exe + "\" --gtest_filter=" + info->test_suite_name() + "." + info->name();
    const HANDLE output = OutputFile();
    EXPECT_NE(output, INVALID_HANDLE_VALUE) << ::GetLastError();
    // True, so the parent's case ends here; the EXPECT above has already failed it.
    if (output == INVALID_HANDLE_VALUE)
        return true;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    // Both streams go to one file, so the child's report keeps the order in which it was written.
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process = {};
    ::SetEnvironmentVariableA(kChildVariable, "1");
    const BOOL bStarted = StartProcess(NULL, command, TRUE, NULL, NULL, &startup, &process);
    ::SetEnvironmentVariableA(kChildVariable, NULL);
    EXPECT_TRUE(bStarted) << ::GetLastError();
    if (bStarted) {
        // The wait is 100 s. A child still running then is ended with code 99, so the exit-code
        // check below fails as well.
        const DWORD wait = ::WaitForSingleObject(process.hProcess, 100000);
        EXPECT_EQ(wait, WAIT_OBJECT_0) << "the child process hangs";
        if (wait != WAIT_OBJECT_0)
            ::TerminateProcess(process.hProcess, 99);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        // Read only after the child has ended, so all of its writes are in the file.
        const std::string text = ReadAll(output);
        // Indented, so that only this program's own lines start with GoogleTest's
        // markers: the runner judges a run by the last summary at a line's start.
        std::string shown;
        // The loop does not run on empty text, so text.size() - 1 never wraps. Example: for
        // "a\nb", end is 2 and then 3, giving "    a\n" and "    b".
        for (size_t start = 0; start < text.size();) {
            const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
            shown += "    " + text.substr(start, end - start);
            start = end;
        }
        std::printf("---- the case in a process of its own:\n%s---- end of the child's output\n", shown.c_str());
        std::fflush(stdout);
        // Both checks are needed. A filter that matched nothing still exits with 0 but prints no
        // summary of one passed test.
        EXPECT_EQ(code, 0u) << "the case failed in its own process (see its output above)";
        EXPECT_NE(text.find("[  PASSED  ] 1 test."), std::string::npos) << "the child did not run the case and pass";
    }
    ::CloseHandle(output);
    // True even when the start failed: the failed expectations carry the verdict.
    return true;
}

}  // namespace midi_test
