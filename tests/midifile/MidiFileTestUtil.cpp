/*
 * Gives the tests two Windows file-system helpers. TempPath builds a per-process path in the
 * temporary directory, and RealFiles lists the .mid and .kar names in the test data directory with
 * FindFirstFileA and FindNextFileA.
 */
#include "MidiFileTestUtil.h"

#include <windows.h>

namespace midi_test {

std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof(dir), dir);
    // The process id keeps test runs that happen at the same time from writing to the same file.
    return std::string(dir) + "midifile_test_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

std::vector<std::string> RealFiles()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((std::string(CORVANE_TEST_DATA_DIR) + "/*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = found.cFileName;
        // The size check above 4 skips a name that is only the extension, and the match is
        // case-sensitive.
        if (name.size() > 4 && (name.substr(name.size() - 4) == ".mid" || name.substr(name.size() - 4) == ".kar"))
            names.push_back(name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

} // namespace midi_test
