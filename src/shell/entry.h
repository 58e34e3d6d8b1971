// Process entry, output capture and the single way the program ends.
#pragma once

// Capture files of standard output and error beside the executable; an empty
// path means that stream is not captured.
extern char stdoutCapturePath[260];
extern char stderrCapturePath[260];

// Runs the program for the process: captures the output, starts the SDL core
// and calls GameMain with the process arguments. Does not return.
[[noreturn]] void RunProcess(int argc, char** argv);

// Builds the argument vector from a raw command line, for systems that hand
// the process one line instead of arguments: blanks separate words, a word
// starting with a double quote runs to the next quote. With a null argv it
// only counts and leaves the line untouched; otherwise it terminates each word
// and stores the pointers followed by a null entry. Returns the count.
int SplitCommandLine(char* line, char** argv);

// Ends the program. A null or empty format is a normal quit; anything else is a
// fatal error whose printf-style message reaches the player at exit.
[[noreturn]] void QuitProgram(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// What QuitProgram and EndProgram (base/program_end.h) end with once the
// process entry installed it: a normal quit (empty message) writes the
// configuration when the graphics are open; otherwise the subsystems shut
// down, the message is printed and the exit code is 1.
[[noreturn]] void ShutDownAndExit(const char* message);

// Shuts every subsystem down in the fixed order; each step tolerates a
// subsystem that never started.
void ShutdownSubsystems();
