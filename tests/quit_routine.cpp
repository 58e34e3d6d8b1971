// The tests end the program the way the game does: through the shell's
// routine, which the process entry installs.
#include "base/program_end.h"
#include "shell/entry.h"

namespace {

const bool quitRoutineInstalled = (InstallQuitRoutine(ShutDownAndExit), true);

}  // namespace
