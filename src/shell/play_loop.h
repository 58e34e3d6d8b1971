// One level of play frame by frame: controls, doors, actors, palette
// flashes, the frame, the special keys.
#pragma once

extern bool debugMode;         // always set: the debug-key combination always works
extern bool debugKeysEnabled;  // set by Backspace + left Shift + left Alt

// Text colours of the play screen's windows: 0 on 15.
void SetPlayTextColors();

// Runs until exitReason is set or a new game was requested.
void RunPlayLoop();
void ReadControls();
void CheckSpecialKeys();
