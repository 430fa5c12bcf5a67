// Helpers of the CMidiFile tests.
#pragma once

#include <string>
#include <vector>

#include "GuardedImage.h"
#include "MidiFile.h"
#include "MidiImage.h"

namespace midi_test {

// Parses bytes that end where a PAGE_NOACCESS page begins, so any read past
// the image crashes the test.
inline void ParseGuarded(CMidiFile& file, const Bytes& bytes)
{
    GuardedImage image(bytes);
    file.m_pImage = image.begin();
    file.m_dwImageSize = (DWORD)image.size();
    file.Parse();
    file.m_pImage = nullptr;
}

inline int NodeCount(CMidiFile& file, int track)
{
    int n = 0;
    for (CMidiList* node = file.m_Tracks[track].GetFirst(); node; node = node->GetNext())
        n++;
    return n;
}

// A fresh path in the temporary directory.
std::string TempPath(const char* name);
// The files of tests/data (.mid and .kar).
std::vector<std::string> RealFiles();

} // namespace midi_test
