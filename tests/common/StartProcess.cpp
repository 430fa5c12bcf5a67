/*
 * Tries CreateProcessA at most twice. The second try happens only when the first fails with
 * ERROR_INTERNAL_ERROR; any other error, or a second failure, is reported to stderr and returned.
 */
#include "StartProcess.h"

#include <cstdio>

namespace midi_test {

BOOL StartProcess(std::string commandLine, BOOL bInheritHandles, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                  STARTUPINFOA* lpStartupInfo, PROCESS_INFORMATION* lpProcessInformation)
{
    for (int attempt = 1;; ++attempt) {
        // A fresh copy for each try, since CreateProcessA may write into the command line it is
        // given.
        std::string line = commandLine;
        const DWORD start = ::GetTickCount();
        if (::CreateProcessA(NULL, &line[0], NULL, NULL, bInheritHandles, 0, lpEnvironment, lpCurrentDirectory,
                             lpStartupInfo, lpProcessInformation))
            return TRUE;
        const DWORD error = ::GetLastError();
        fprintf(stderr, "%s did not start: error %lu after %lu ms%s\n", commandLine.c_str(), error,
                ::GetTickCount() - start, error == ERROR_INTERNAL_ERROR && attempt == 1 ? ", started again" : "");
        if (error != ERROR_INTERNAL_ERROR || attempt == 2) {
            ::SetLastError(error);
            return FALSE;
        }
    }
}

}  // namespace midi_test
