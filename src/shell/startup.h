// The game's own entry point, the start-up sequence and the title loop.
#pragma once
#include <cstdint>

constexpr int STATUSBARCHUNK = 86;  // graphics chunk of the status-bar picture

extern char dataExtension[4];  // "tvk" once the data files were found

// File names built from the extension; the save and demo patterns hold a '?'
// that is replaced by the slot digit.
extern char configFileName[16];    // "config.tvk"
extern char saveFilePattern[16];   // "savegam?.tvk"
extern char demoFilePattern[16];   // "DEMO?.tvk"
extern char helpArtFileName[32];   // "gamedata/helpart.tvk"
extern char endArtFileName[32];    // "gamedata/endart.tvk"

// Page-file page of the texture on the light (horizontal) and dark
// (vertical) faces of wall number n.
extern uint16_t horizWallPage[2048];
extern uint16_t vertWallPage[2048];

extern bool skipIntro;  // always set: no waiting on the sign-on screen
extern bool debugMode;  // always set: the debug-key combination always works

// The compiled-in sign-on picture: 320x200 palette indices, row by row.
extern const uint8_t signOnPicture[320 * 200];

[[noreturn]] void GameMain(int argc, char** argv);
void FindDataFiles();
void InitSystem();
void DrawSignOnScreen();
void DrawHardwareIndicators();
void CompleteSignOn();
void BuildWallPageTables();
[[noreturn]] void TitleLoop();
