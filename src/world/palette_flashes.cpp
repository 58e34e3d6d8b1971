/*
 * Tints the whole screen for a short time after damage or a pickup. BuildFlashPalettes prepares
 * the tinted palettes, the Begin functions raise a level, and UpdateFlashes turns the levels into
 * a palette and lets them fade by frameTics. paletteShifted records that a tint is showing, so the
 * normal palette is put back just once.
 */
#include "world/palette_flashes.h"

#include <algorithm>

#include "video/game_palette.h"
#include "video/screen.h"
#include "world/world_model.h"

SDL_Color redFlashPalettes[NUMREDSHIFTS][256];
SDL_Color whiteFlashPalettes[NUMWHITESHIFTS][256];
int32_t damageFlashLevel;
int32_t bonusFlashLevel;
bool paletteShifted;

void BuildFlashPalettes() {
    for (int i = 1; i <= NUMREDSHIFTS; i++) {
        for (int c = 0; c < 256; c++) {
            const SDL_Color g = gamePalette[c];
            // Moves the colour i eighths of the way to pure red; at i = 6 a black entry gets red
            // 192.
            redFlashPalettes[i - 1][c] =
                SDL_Color{static_cast<uint8_t>(g.r + (256 - g.r) * i / 8), static_cast<uint8_t>(g.g - g.g * i / 8),
                          static_cast<uint8_t>(g.b - g.b * i / 8), 255};
        }
    }
    for (int i = 1; i <= NUMWHITESHIFTS; i++) {
        for (int c = 0; c < 256; c++) {
            const SDL_Color g = gamePalette[c];
            whiteFlashPalettes[i - 1][c] = SDL_Color{static_cast<uint8_t>(g.r + (256 - g.r) * i / 20),
                                                     static_cast<uint8_t>(g.g + (248 - g.g) * i / 20),
                                                     static_cast<uint8_t>(g.b - g.b * i / 20), 255};
        }
    }
}

void ClearFlashes() {
    damageFlashLevel = bonusFlashLevel = 0;
    paletteShifted = false;
}

void BeginDamageFlash(int points) { damageFlashLevel += points; }

void BeginBonusFlash() { bonusFlashLevel = 18; }

void UpdateFlashes() {
    int white = 0, red = 0;
    if (bonusFlashLevel > 0) {
        // The starting level 18 gives 4, cut to 3; levels 6 to 11 give 2, lower ones 1.
        white = std::min(bonusFlashLevel / 6 + 1, NUMWHITESHIFTS);
        bonusFlashLevel = std::max(0, bonusFlashLevel - frameTics);
    }
    if (damageFlashLevel > 0) {
        red = std::min(damageFlashLevel / 10 + 1, NUMREDSHIFTS);
        damageFlashLevel = std::max(0, damageFlashLevel - frameTics);
    }
    // Red hides white, but both levels keep fading.
    if (red > 0) {
        VL_ApplyPalette(redFlashPalettes[red - 1], false);
        paletteShifted = true;
    } else if (white > 0) {
        VL_ApplyPalette(whiteFlashPalettes[white - 1], false);
        paletteShifted = true;
    } else if (paletteShifted) {
        VL_ApplyPalette(gamePalette, false);
        paletteShifted = false;
    }
}

void EndFlashes() {
    if (!paletteShifted) return;
    paletteShifted = false;
    VL_ApplyPalette(gamePalette, true);
}
