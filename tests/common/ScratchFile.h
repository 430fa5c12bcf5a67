// A scratch file for capturing what code writes to a FILE*.
#pragma once

#include <cstdio>

namespace midi_test {

// Like tmpfile(), but named after this process: tmpfile()'s names can collide
// between the test processes that run in parallel. Deleted when closed.
FILE* ScratchFile();

}  // namespace midi_test
