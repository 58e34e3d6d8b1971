// The play screen around the 3D view: the border, the 40-line status bar and
// its pieces, each redrawn by the routine that changes its value.
#pragma once
#include <cstdint>

constexpr int STATUSBARCHUNK = 86;  // graphics chunk of the status-bar picture

extern int32_t faceTics;       // tics since the face last changed
extern int32_t grinCountdown;  // frames of grin left while a demo is recorded

// Status bar picture, border and every piece but the level timer.
void DrawGameScreen();
// The border and bevel around the view and the margins beside the bar.
void DrawViewFrame();
void DrawScenePreview();  // fills the view rectangle with a stand-in for the view
// The border margins and bevel only (after a menu covered part of them).
void DrawViewFrameSides();
// Border and bar bevel in a non-default border colour.
void DrawStatusFrame(uint8_t color);

// Digits of value right-aligned in `width` columns from bar column `column`, bar row `row`.
void DrawNumber(int column, int row, int width, int32_t value);
void ShowLevelTimer();
void ShowScore();
void ShowHealth();
void ShowAmmo();
void ShowKeys();
void ShowWeapon();
void ShowFace();
// Draws the grin at the face's place at once (the gatling-gun pickup).
void ShowGrinFace();
// Changes the face now and then, more likely the longer it stayed; called every frame.
void AnimateFace();
