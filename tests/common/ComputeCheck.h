// Compute, which times each track in one walk, against the passes it stands
// for, run one by one. Shared by the fuzz target (natively, on any bytes as a
// file) and the model's tests under Wine (on pieces edited, appended to and
// recorded). ComputeCheck.cpp is not in the testcommon library, which does not
// link the model: a program that wants it lists it among its sources.
#pragma once

#include <string>

class CMidiFile;

namespace midi_test {

// Runs Compute on walked and the passes of Compute in their order on passes,
// twice over, and compares the counts, the total length and every node's
// times and values in force after each round. The two pieces must hold the
// same events. Returns "" when they agree, else where they first differ.
std::string CompareComputeWithPasses(CMidiFile& walked, CMidiFile& passes);

} // namespace midi_test
