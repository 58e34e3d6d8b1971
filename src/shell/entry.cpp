#include "shell/entry.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Minimal form; the full shutdown order and the early/normal phase split are
// filled in with the program shell.
void ShutdownSubsystems() {}

void QuitProgram(const char* format, ...) {
    char message[256] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    ShutdownSubsystems();
    if (message[0]) std::printf("%s\n", message);
    std::fflush(stdout);
    std::exit(message[0] ? 1 : 0);
}
