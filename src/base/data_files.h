// Names of the data files and of the files the game writes, built from the
// data extension once the start-up has found the data files.
#pragma once

extern char dataExtension[4];  // "tvk" once the data files were found
// The save and demo patterns hold a '?' that is replaced by the slot digit.
extern char configFileName[16];   // "config.tvk"
extern char saveFilePattern[16];  // "savegam?.tvk"
extern char demoFilePattern[16];  // "DEMO?.tvk"
extern char helpArtFileName[32];  // "gamedata/helpart.tvk"
extern char endArtFileName[32];   // "gamedata/endart.tvk"

// Sets dataExtension and builds every name from it.
void SetDataExtension(const char* extension);
