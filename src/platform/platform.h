// The few operating-system services the program shell needs, in one place so
// the rest of the game stays portable.
#pragma once
#include <cstddef>

// Remembers the process arguments; the command line is rebuilt from them,
// with arguments holding blanks put in double quotes.
void PlatformSetArguments(int argc, char** argv);

// The full command line of the process, program path first.
const char* PlatformCommandLine();

// Copies the full path of the running executable into buffer (cut to fit,
// always terminated). Returns false, with an empty buffer, when it is unknown.
bool PlatformExecutablePath(char* buffer, size_t size);

// Separator between the directories of a path on this system.
constexpr char PLATFORM_PATH_SEPARATOR = '/';

// Keeps a handle on the console's error stream so messages can still reach
// the player after standard output and error were redirected into files.
void PlatformKeepConsole();

// Shows text to the player with the given title and waits for acknowledgement
// where the system has a way to ask. Here it writes the titled text to the
// console kept by PlatformKeepConsole: a blocking dialog would hang unattended
// runs, and the capture files keep the full text anyway.
void PlatformShowMessage(const char* title, const char* text);
