/*
 * Checks how palette colours are faded with distance: the nearest-colour search, the ramp of 32
 * rows built from it for a map, and the choice of a row from a wall height. SetupLevelShading
 * reads the map number from gameState and fills the global ramp, so each test sets the map before
 * calling it and tests overwrite each other's ramp.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "video/game_palette.h"
#include "view/projection.h"
#include "view/shading.h"
#include "world/world_model.h"

namespace {

// The palette entry nearest to a colour by a plain search over all entries.
double Distance(const SDL_Color& c, double r, double g, double b) {
    // The distance is left squared, which keeps the order of candidates and needs no root.
    return (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b);
}

TEST(Shading, NearestPaletteIndexPrefersTheLowestIndexOnATie) {
    EXPECT_EQ(NearestPaletteIndex(0, 0, 0, gamePalette), 0);
    EXPECT_EQ(NearestPaletteIndex(255, 255, 255, gamePalette), 1);
    // Entries 6 and 7 are both AAAAAA.
    EXPECT_EQ(NearestPaletteIndex(0xAA, 0xAA, 0xAA, gamePalette), 6);
    EXPECT_EQ(NearestPaletteIndex(0x91, 0x0C, 0x85, gamePalette), 255);
}

TEST(Shading, FirstMapFadesTowardLightGreyOverNinetySixSteps) {
    gameState.mapInEpisode = 0;
    SetupLevelShading();
    EXPECT_EQ(shadeID, 1);
    EXPECT_EQ(fogStrength, 0);
    for (int i = 0; i < 256; i++) {
        const SDL_Color& c = gamePalette[i];
        // Colours are compared instead of indices, because an entry with an equal twin at a lower
        // index maps to that twin, as 7 does to 6.
        EXPECT_EQ(gamePalette[shadeRamp[0][i]].r, c.r) << i;
        EXPECT_EQ(gamePalette[shadeRamp[0][i]].g, c.g) << i;
        EXPECT_EQ(gamePalette[shadeRamp[0][i]].b, c.b) << i;
        double r = c.r, g = c.g, b = c.b;
        // The last row has taken 31 of the 96 steps toward 180, so a component of 0 arrives at
        // 58.125 and is truncated to 58.
        const double sr = (180 - r) / 96, sg = (180 - g) / 96, sb = (180 - b) / 96;
        for (int k = 0; k < 31; k++) r += sr, g += sg, b += sb;
        const double target[3] = {std::trunc(r), std::trunc(g), std::trunc(b)};
        const double chosen = Distance(gamePalette[shadeRamp[31][i]], target[0], target[1], target[2]);
        // Only demands that no entry is nearer, so the check does not depend on how ties are
        // broken.
        for (int j = 0; j < 256; j++) EXPECT_LE(chosen, Distance(gamePalette[j], target[0], target[1], target[2]));
    }
}

TEST(Shading, OtherMapsFadeTowardNearBlack) {
    gameState.mapInEpisode = 3;
    SetupLevelShading();
    // Here v is about 116.1, truncated to 116.
    EXPECT_EQ(shadeID, 3);
    // White moves 31/48 of the way toward (40, 40, 40) on the last row.
    const double v = 255 + 31 * ((40.0 - 255) / 48);
    EXPECT_EQ(shadeRamp[31][1],
              NearestPaletteIndex(static_cast<int>(v), static_cast<int>(v), static_cast<int>(v), gamePalette));
    EXPECT_NE(shadeRamp[31][1], 1);
}

TEST(Shading, NoFogDefinitionIsTheIdentityInEveryRow) {
    ASSERT_EQ(shadeDefs[0].fogStrength, 255);
    gameState.mapInEpisode = 0;
    SetupLevelShading();
    // Makes sure the ramp is not already the identity, so the loop below proves that ApplyShadeDef
    // rewrote it.
    ASSERT_NE(shadeRamp[31][1], 1);
    ApplyShadeDef(shadeDefs[0]);
    for (int k = 0; k < SHADEROWS; k++)
        for (int i = 0; i < 256; i++) EXPECT_EQ(shadeRamp[k][i], i) << k << " " << i;
}

struct RowCase {
    int32_t height;
    int row;
};

TEST(Shading, RowForHeightAtA1280PixelScene) {
    sceneWidth = projectionWidth = 1280;
    gameState.mapInEpisode = 0;
    SetupLevelShading();
    // The row is 32 - (height >> 1) / 16, held within 0 to 31. A height of 1023 gives 32 - 31 = 1,
    // while 0 would give 32 and is held at 31.
    const RowCase cases[] = {{100000, 0}, {1024, 0}, {1023, 1}, {992, 1}, {991, 2}, {64, 30}, {63, 31}, {0, 31}};
    for (const RowCase& c : cases) EXPECT_EQ(ShadeRowForHeight(c.height), c.row) << c.height;
}

TEST(Shading, FogStrengthWidensTheDivisor) {
    sceneWidth = projectionWidth = 1280;
    gameState.mapInEpisode = 0;
    // The colours play no part here; the ramp is built only to set the fog strength of 5.
    SDL_Color palette[256] = {};
    BuildShadeRamp(0, 0, 0, palette, 5);
    // (h >> 1) / (15 + 1 + 5)
    EXPECT_EQ(ShadeRowForHeight(2 * 21 * 32), 0);
    // One unit less after halving: 671 / 21 is 31, one short of the 32 that gives row 0.
    EXPECT_EQ(ShadeRowForHeight(2 * 21 * 32 - 2), 1);
}

}  // namespace
