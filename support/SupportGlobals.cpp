// The support library's globals, built into each deliverable (link the
// support_globals object library): one crash reporter, which installs its filter
// first, and two locks that nothing locks. They are constructed before the
// deliverable's other globals and destroyed after them.
#include "VQExceptionHandler.h"
#include "VQSimpleCriticalSection.h"

namespace {

VQExceptionHandler theExceptionHandler __attribute__((init_priority(200)));
VQSimpleCriticalSection theCriticalSection1 __attribute__((init_priority(200)));
VQSimpleCriticalSection theCriticalSection2 __attribute__((init_priority(200)));

} // namespace
