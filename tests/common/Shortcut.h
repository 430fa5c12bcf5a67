// Shell shortcuts (".lnk" files) for the tests of opening files through them.
#pragma once

#include <string>

namespace midi_test {

// Writes a shortcut at link to target with the shell's link object; false when
// it could not be written. COM must be started on the calling thread.
bool MakeShortcut(const std::string& link, const std::string& target);

}  // namespace midi_test
