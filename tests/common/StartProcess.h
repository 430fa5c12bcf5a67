// Starting a program from a test. Under load Wine's loader now and then gives
// up on a new process before any of its code runs; the caller's CreateProcess
// then fails at once with ERROR_INTERNAL_ERROR, the error of a process that
// ended during its start-up. Such a start is tried once more. A program that
// started and then failed (a missing DLL, a crash, its own exit code) is never
// started again: that is its result.
#pragma once
#include <windows.h>

#include <string>

namespace midi_test {

// CreateProcessA with the command line (which it may change) and the rest as
// CreateProcessA takes them. FALSE with the last error of the last try.
BOOL StartProcess(std::string commandLine, BOOL bInheritHandles, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                  STARTUPINFOA* lpStartupInfo, PROCESS_INFORMATION* lpProcessInformation);

}  // namespace midi_test
