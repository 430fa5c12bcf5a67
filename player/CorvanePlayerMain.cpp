// The program's one application object; the framework's entry point runs its
// start-up.
#include "CorvanePlayer.h"

CCorvanePlayerApp theApp;
