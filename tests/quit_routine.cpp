// The tests end the program the way the game does: through the shell's
// QuitProgram, which the process entry installs.
#include "base/program_end.h"
#include "shell/entry.h"

namespace {

const bool quitRoutineInstalled = (InstallQuitRoutine(QuitProgram), true);

}  // namespace
