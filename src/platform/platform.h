// The few operating-system services the program shell needs, in one place so
// the rest of the game stays portable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Copies the full path of the running executable into buffer (cut to fit,
// always terminated). Returns false, with an empty buffer, when it is unknown.
bool PlatformExecutablePath(char* buffer, size_t size);

// Separator between the directories of a path on this system.
constexpr char PLATFORM_PATH_SEPARATOR = '/';

// Keeps a handle on the console's error stream so messages can still reach
// the player after standard output and error were redirected into files.
void PlatformKeepConsole();

// Sends what is written to stream into a new unnamed temporary file, which
// is returned (open for reading it back), or null when none can be made.
FILE* PlatformCaptureInTemporaryFile(FILE* stream);

// Shows text to the player under a title: on the console kept by
// PlatformKeepConsole, for a player who started the game from a terminal, and
// in a message box when a display is available. Setting the environment
// variable TARVOSK_NO_MESSAGE_BOX keeps the box away, so unattended runs never
// wait for a click.
void PlatformShowMessage(const char* title, const char* text);

// A hang-up (the terminal closed) ends the game the way a termination request
// does: as a quit request through the event queue, so the configuration is
// written. Call after SDL's video is started, which handles the latter.
void PlatformTreatHangUpAsQuit();

// True when a quit request (window close, termination, hang-up) waits in the
// event queue; the request stays there for the next event pump to act on.
bool PlatformQuitRequested();
// Sleeps for ms milliseconds in short steps, returning early (true) as soon
// as a quit request is waiting, so no wait holds the program against it.
bool PlatformSleepUnlessQuit(uint64_t ms);

// After the video is started: when the connection to an X display breaks,
// the program ends at once (exit code 1, within two seconds) with a line on
// the console, instead of waiting on the dead connection.
void PlatformWatchDisplay();
// SDL_Quit, left out after the display was lost. Registered with atexit.
void PlatformQuitSdl();
