#include "StartProcess.h"

#include <cstdio>

namespace midi_test {

namespace {

// start() once, and once more when it failed with ERROR_INTERNAL_ERROR; each
// failure said on the standard error with what was started.
template <class Start>
BOOL StartedOnceMore(const std::string& what, Start start)
{
    for (int attempt = 1;; ++attempt) {
        const DWORD begin = ::GetTickCount();
        if (start())
            return TRUE;
        const DWORD error = ::GetLastError();
        fprintf(stderr, "%s did not start: error %lu after %lu ms%s\n", what.c_str(), error, ::GetTickCount() - begin,
                error == ERROR_INTERNAL_ERROR && attempt == 1 ? ", started again" : "");
        if (error != ERROR_INTERNAL_ERROR || attempt == 2) {
            ::SetLastError(error);
            return FALSE;
        }
    }
}

}  // namespace

BOOL StartProcess(LPCSTR lpApplicationName, std::string commandLine, BOOL bInheritHandles, LPVOID lpEnvironment,
                  LPCSTR lpCurrentDirectory, STARTUPINFOA* lpStartupInfo, PROCESS_INFORMATION* lpProcessInformation)
{
    return StartedOnceMore(commandLine, [&] {
        std::string line = commandLine;
        return ::CreateProcessA(lpApplicationName, &line[0], NULL, NULL, bInheritHandles, 0, lpEnvironment,
                                lpCurrentDirectory, lpStartupInfo, lpProcessInformation);
    });
}

BOOL ShellExecuteStart(SHELLEXECUTEINFOA* info)
{
    return StartedOnceMore(std::string(info->lpVerb ? info->lpVerb : "open") + " of " + info->lpFile,
                           [&] { return ::ShellExecuteExA(info); });
}

}  // namespace midi_test
