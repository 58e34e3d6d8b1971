// One frame of play: the renderer passes in order, weapon, crosshair,
// frame counter and minimap, one presentation; and the measure of frame time.
#pragma once
#include <cstdint>

#include "base/tic_clock.h"
#include "video/play_screen.h"

constexpr int32_t MAXFRAMETICS = 10;

extern bool fpsCounterOn;
extern int32_t fpsFrames;
extern int32_t fpsTics;
extern int32_t fpsShown;
extern uint32_t ticBase;               // tic clock value handed out as frame tics so far
extern const int16_t weaponSprite[4];  // idle sprite of each weapon

// Draws one frame of play and shows it with one presentation (two when it
// dissolves in: the minimap follows the dissolve).
void RenderScene();

// The drawing of a frame without its presentation: visibleTiles restarted
// from the player's tile, every renderer pass, the weapon and the crosshair,
// into a locked screen buffer of the given pitch.
void DrawPlayView(uint8_t* pixels, int32_t pitch);

// Sets frameTics (1..MAXFRAMETICS) for this frame; sleeps to the next tic
// when the frame finished within the same one.
void UpdateFrameTics();

void DrawWeaponOverlay();
void DrawCrosshair();
void DrawMinimap();
