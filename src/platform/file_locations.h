// Where the game finds its data set and keeps the player's own files.
#pragma once
#include <cstddef>

// Directory of the player's files (screenshots, recorded demos, the capture
// files, and the default configuration directory "config" under it), ending
// in '/'. Empty means the current directory, as for a game started in its
// build directory; an installed game uses the per-user data directory.
extern char playerDirectory[260];

// Copies the directory holding the executable, without a trailing separator,
// into buffer; false, with an empty buffer, when it is unknown.
bool ExecutableDirectory(char* buffer, size_t size);

// True when the executable runs from an installed tree: its directory cannot
// be written, or the installed data directory lies at its place beside it.
bool RunsInstalled(const char* executableDirectory);

// For an installed game points playerDirectory and the default configDirectory
// at the per-user data directory, created when missing; otherwise leaves both
// as they are. Runs before the options are read, so --configdir wins.
void ChoosePlayerDirectory();

// playerDirectory followed by name, cut to fit.
void BuildPlayerFilePath(char* path, size_t size, const char* name);

// Makes the directory that holds "gamedata/vswap.<data extension>" the current
// one: the current directory, else the executable's directory, else the
// installed data directory. A relative configDirectory, and the player's
// files, keep naming the places they named before. False when none of them
// holds the data set.
bool EnterDataDirectory();
