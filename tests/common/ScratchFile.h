// Scratch files of this process: named after it, since the test processes
// that run in parallel share the temporary folder.
#pragma once

#include <cstdio>
#include <string>

namespace midi_test {

// A new path in the temporary folder, ending in name: no other process and
// no earlier call of this process gives the same one. Nothing is created.
std::string ScratchPath(const char* name);

// Like tmpfile(), but named after this process: tmpfile()'s names can collide
// between the test processes that run in parallel. Deleted when closed.
FILE* ScratchFile();

}  // namespace midi_test
