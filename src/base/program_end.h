// The one way a subsystem ends the program. The shell installs the routine
// that shuts the subsystems down and reports the message; until then a
// message is printed and the process exits at once.
#pragma once

#include <cstdarg>

// Gets the formatted message, empty for a normal quit; does not return.
using QuitRoutine = void (*)(const char* message);

void InstallQuitRoutine(QuitRoutine routine);

// A null or empty format is a normal quit; anything else is a fatal error
// with that printf-style message, cut at 255 characters.
[[noreturn]] void EndProgram(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
[[noreturn]] void EndProgramWithArguments(const char* format, va_list args);
