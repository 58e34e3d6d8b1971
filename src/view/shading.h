// Distance shading: a per-level table of darker versions of every palette
// index and the choice of row by on-screen height.
#pragma once
#include <SDL.h>
#include <cstdint>

constexpr int SHADEROWS = 32;

struct ShadeDef {
    uint8_t targetRed;
    uint8_t targetGreen;
    uint8_t targetBlue;
    uint8_t fogStrength;  // 255: no shading
};

extern const ShadeDef shadeDefs[5];
extern int shadeID;                        // index into shadeDefs of this level
extern uint8_t shadeRamp[SHADEROWS][256];  // row k: palette index k steps toward the target
extern int fogStrength;                    // of the current level

// 1 on the first map of an episode (light haze), 3 elsewhere (near black).
int SelectShadeDef();

// Selects the shade definition and builds shadeRamp; run when play starts.
void SetupLevelShading();

// shadeRamp of one definition: the identity when it does not shade, else the ramp over gamePalette.
void ApplyShadeDef(const ShadeDef& def);

// Builds shadeRamp toward the target colour over the given palette.
void BuildShadeRamp(int red, int green, int blue, const SDL_Color* palette, int fog);

// Shade row 0..31 for a height value (eight times the half-height in pixels).
int ShadeRowForHeight(int32_t height);

// Palette index nearest to the colour; the lowest index wins a tie.
uint8_t NearestPaletteIndex(int red, int green, int blue, const SDL_Color* palette);
