// Folders the shell tests use: the test programs' own and the temporary one,
// each with a trailing backslash.
#pragma once
#include <windows.h>

#include <string>

inline std::string ProgramDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

inline std::string TempDir()
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return dir;
}
