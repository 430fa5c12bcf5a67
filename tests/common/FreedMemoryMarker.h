// Freed memory filled with a marker: a program that links FreedMemoryMarker.cpp
// fills every block that operator delete frees with kFreedMarker and keeps it
// from the heap for the next 65536 frees, so code that touches a deleted
// object meets the marker instead of its old contents.
#pragma once

namespace midi_test {

const unsigned char kFreedMarker = 0xDD;

} // namespace midi_test
