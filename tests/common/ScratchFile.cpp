/*
 * Builds temporary-folder paths from the process id and a counter raised atomically, so no two
 * threads of one process share a number.
 */
#include "ScratchFile.h"

#include <windows.h>

namespace midi_test {

std::string ScratchPath(const char* name)
{
    static LONG counter;
    char dir[MAX_PATH], path[MAX_PATH + 64];
    GetTempPathA(sizeof dir, dir);
    snprintf(path, sizeof path, "%scorvane_scratch_%lu_%ld_%s", dir, GetCurrentProcessId(),
             InterlockedIncrement(&counter), name);
    return path;
}

// In the C run-time's fopen, the "D" in the mode deletes the file when it is closed.
FILE* ScratchFile() { return fopen(ScratchPath("file.tmp").c_str(), "w+bD"); }

}  // namespace midi_test
