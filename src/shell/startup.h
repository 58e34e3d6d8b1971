// The game's own entry point, the start-up sequence and the title loop.
#pragma once
#include <cstdint>

#include "base/data_files.h"

extern bool skipIntro;  // always set: no waiting on the sign-on screen

// The compiled-in sign-on picture: 320x200 palette indices, row by row.
extern const uint8_t signOnPicture[320 * 200];

[[noreturn]] void GameMain(int argc, char** argv);
void FindDataFiles();
void InitSystem();
void DrawSignOnScreen();
void DrawHardwareIndicators();
void CompleteSignOn();
[[noreturn]] void TitleLoop();
