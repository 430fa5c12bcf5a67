// A test case that needs a process to itself: what it checks happens once in a
// process's life (a first load), or it leaves the process changed for good (a
// device the driver keeps taken). Such a case starts with
//     if (midi_test::RanInChildProcess()) return;
// The test program then starts itself again for that case alone, and the case
// passes only when the child ran it and passed; the child's output is shown,
// indented.
#pragma once

namespace midi_test {

// True in the parent, which has nothing more to do; false in the child, which
// runs the case.
bool RanInChildProcess();

}  // namespace midi_test
