// Process entry, output capture and the single way the program ends.
#pragma once

// Ends the program. A null or empty format is a normal quit; anything else is a
// fatal error whose printf-style message reaches the player at exit.
[[noreturn]] void QuitProgram(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Shuts every subsystem down in the fixed order; each step tolerates a
// subsystem that never started.
void ShutdownSubsystems();
