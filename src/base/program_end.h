// The one way a subsystem ends the program. The shell installs the routine
// that shuts the subsystems down and reports the message (its QuitProgram);
// until then a message is printed and the process exits at once.
#pragma once

using QuitRoutine = void (*)(const char* format, ...);

void InstallQuitRoutine(QuitRoutine routine);

// A null or empty format is a normal quit; anything else is a fatal error
// with that printf-style message, cut at 255 characters.
[[noreturn]] void EndProgram(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
