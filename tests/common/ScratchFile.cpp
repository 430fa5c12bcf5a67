#include "ScratchFile.h"

#include <windows.h>

namespace midi_test {

FILE* ScratchFile()
{
    static LONG counter;
    char dir[MAX_PATH], path[MAX_PATH + 64];
    GetTempPathA(sizeof dir, dir);
    snprintf(path, sizeof path, "%scorvane_scratch_%lu_%ld.tmp", dir, GetCurrentProcessId(),
             InterlockedIncrement(&counter));
    return fopen(path, "w+bD");
}

}  // namespace midi_test
