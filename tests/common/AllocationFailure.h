// Allocations of the model's objects made to fail for the length of a scope.
#pragma once

#include "MidiMemory.h"

namespace midi_test {

// The next count allocations succeed and every one after them fails; all
// succeed again when the scope ends, passed or not.
struct FailureScope {
    explicit FailureScope(long count) { MidiFailAllocationsAfter(count); }
    ~FailureScope() { MidiFailAllocationsAfter(-1); }
};

} // namespace midi_test
