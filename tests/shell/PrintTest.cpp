// "/p" and "/pt" with a file and no printer installed: the program says so,
// shows no window of its own, and ends once the message is answered; it never
// hangs.
#include "ShellTestUtil.h"
#include "StartProcess.h"
#include "WinHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Callback for EnumChildWindows. It appends each child window's caption to the std::string that
// lParam points at, so the box's text and button labels end up in one string. Returning TRUE keeps
// the enumeration going.
BOOL CALLBACK CollectText(HWND hwnd, LPARAM lParam)
{
    char text[512];
    GetWindowTextA(hwnd, text, sizeof text);
    *(std::string*)lParam += text;
    return TRUE;
}

class PrintSwitch : public testing::TestWithParam<const char*>
{
};

TEST_P(PrintSwitch, WithoutAPrinterTellsAndEnds)
{
    // The process id in the name keeps test processes that run side by side from using the same
    // file.
    std::string file = TempDir() + "print " + std::to_string(GetCurrentProcessId()) + ".ptst";
    std::ofstream(file) << "x";

    std::string command = "\"" + ProgramDir() + "shell_print_app.exe\" " + GetParam() + " \"" + file + "\"";
    // Only "/pt" takes a printer, a driver and a port after the file.
    if (std::string(GetParam()) == "/pt")
        command += " \"No Such Printer\" winspool LPT1:";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(midi_test::StartProcess(NULL, command, FALSE, NULL, NULL, &si, &pi)) << GetLastError();
    CloseHandle(pi.hThread);

    HWND box = NULL;
    // Polls up to 1000 times. While no dialog is found, it waits 10 ms on the process, so a
    // program that ends without any message stops the loop early.
    for (int i = 0; i < 1000 && !box; i++) {
        box = winharness::FindDialogOf(pi.dwProcessId);
        if (!box) {
            if (WaitForSingleObject(pi.hProcess, 10) == WAIT_OBJECT_0)
                break;
        }
    }
    ASSERT_TRUE(box) << "no message from the program";
    std::string text;
    EnumChildWindows(box, CollectText, (LPARAM)&text);
    EXPECT_NE(std::string::npos, text.find("No printer is installed.")) << text;
    // Besides the message box, the program may have no top-level window.
    EXPECT_EQ(NULL, winharness::FindTopWindowOf(pi.dwProcessId, [&](HWND hwnd) { return hwnd != box; }));
    PostMessageA(box, WM_COMMAND, IDOK, 0);

    DWORD waited = WaitForSingleObject(pi.hProcess, 10000);
    EXPECT_EQ(WAIT_OBJECT_0, waited) << "the program did not end";
    // A program that did not end is killed, so it does not outlive the test.
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    DeleteFileA(file.c_str());
}

// "-P" runs the same case with a dash and an upper-case letter.
INSTANTIATE_TEST_SUITE_P(Shell, PrintSwitch, testing::Values("/p", "-P", "/pt"));

} // namespace
