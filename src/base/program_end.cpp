/*
 * Formats the closing message, passes it to the installed routine and otherwise prints it. The
 * exit status is 1 with a message and 0 without.
 */
#include "base/program_end.h"

#include <cstdio>
#include <cstdlib>

namespace {

QuitRoutine installedRoutine = nullptr;

}  // namespace

void InstallQuitRoutine(QuitRoutine routine) { installedRoutine = routine; }

void EndProgram(const char* format, ...) {
    va_list args;
    va_start(args, format);
    EndProgramWithArguments(format, args);
}

void EndProgramWithArguments(const char* format, va_list args) {
    // Starts empty so that a null format counts as a normal quit.
    char message[256] = "";
    if (format) std::vsnprintf(message, sizeof message, format, args);
    if (installedRoutine) installedRoutine(message);
    if (message[0]) std::printf("%s\n", message);
    std::fflush(stdout);
    std::exit(message[0] ? 1 : 0);
}
