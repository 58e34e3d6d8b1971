// The game's own entry point, the start-up sequence and the title loop.
#pragma once
#include <cstdint>

#include "base/data_files.h"

constexpr int STATUSBARCHUNK = 86;  // graphics chunk of the status-bar picture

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
