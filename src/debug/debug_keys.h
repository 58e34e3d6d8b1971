// Developer commands on Tab + letter during play, and BMP screenshots.
#pragma once

extern char screenshotName[13];  // "BSHOT000.BMP"; digits rewritten per shot

// Runs the first debug command whose letter is held; 1 when the play border
// should be redrawn afterwards.
int RunDebugCommand();

// A framed window w x h tiles centred over the 40 x 20-tile play area.
void DrawPlayWindow(unsigned w, unsigned h);

void ShowObjectCounts();
void TakeScreenshot();
void ShowOverheadMap();

// Palette index of the play border for a typed border-colour number 0..99.
int BorderColorForEntry(int entry);
