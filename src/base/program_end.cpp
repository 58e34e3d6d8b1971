#include "base/program_end.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

QuitRoutine installedRoutine = nullptr;

}  // namespace

void InstallQuitRoutine(QuitRoutine routine) { installedRoutine = routine; }

void EndProgram(const char* format, ...) {
    char message[256] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    if (installedRoutine) installedRoutine(message[0] ? "%s" : nullptr, message);
    if (message[0]) std::printf("%s\n", message);
    std::fflush(stdout);
    std::exit(message[0] ? 1 : 0);
}
