/*
 * Draws the areas above and below the walls into a test scene and compares single pixels with
 * values worked out by hand: plain shaded fills, sky columns and textured floors and ceilings.
 * Tests usually trace the walls first, because the sky and texture drawing depend on the column
 * heights and eye position that this leaves behind. They then blank the scene, so that a nonzero
 * pixel can only come from the drawing under test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/map_archive.h"
#include "video_fixture.h"
#include "view/floor_ceiling.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/shading.h"
#include "view_fixture.h"
#include "world/world_model.h"

namespace {

constexpr int HALF = 320;

class FloorCeiling : public ViewTest {
  protected:
    TestScene scene;

    void SetUp() override {
        ViewTest::SetUp();
        gameState = GameProgress{};
        // Map 3 of episode 1 makes entry 13 the ceiling colour that the fill test expects, so
        // these are set before the shading is prepared.
        gameState.mapInEpisode = 3;
        gameState.episode = 1;
        currentMap = 3;
        SetupLevelShading();
        ResetTestWorld(1, 32, 32, 0);
    }

    void Trace() {
        // The eye comes first because the wall trace works from it; the fresh scene keeps earlier
        // pixels out of the result.
        SetupEye();
        scene = TestScene();
        TraceWalls();
    }
};

TEST_F(FloorCeiling, SolidFillIsBrightestAtTheEdgesAndDarkestAtTheHorizon) {
    scene = TestScene();
    FillCeilingAndFloorColumns(0, sceneWidth);
    const uint8_t ceiling = ceilingColors[13];
    EXPECT_EQ(ceiling, 29);
    const int rows[] = {0, 100, 319};
    for (int i : rows) {
        // Shade depends on the distance from the horizon in eighths of a row: row 100 lies 220
        // rows above it, which gives 1760.
        EXPECT_EQ(scene.At(0, i), shadeRamp[ShadeRowForHeight((HALF - i) << 3)][ceiling]) << i;
        EXPECT_EQ(scene.At(1279, i), scene.At(0, i));
    }
    const int floorRows[] = {320, 500, 639};
    // Floor distances start at 0 on row 320, while the ceiling's nearest row, 319, already has
    // distance 1. The two halves are therefore not exact mirrors in shade.
    for (int i : floorRows) EXPECT_EQ(scene.At(0, i), shadeRamp[ShadeRowForHeight((i - HALF) << 3)][FLOORCOLOR]) << i;
    EXPECT_EQ(ShadeRowForHeight(0), 31);
    EXPECT_EQ(scene.At(0, 320), shadeRamp[31][FLOORCOLOR]);
    EXPECT_EQ(scene.At(0, 639), shadeRamp[ShadeRowForHeight(319 << 3)][FLOORCOLOR]);
}

TEST_F(FloorCeiling, SkyColumnsComeFromThePanoramaByAngle) {
    Trace();
    // Zero heights remove the walls from all 1280 columns, so the sky reaches down to the lower
    // rows checked here.
    std::memset(columnHeight, 0, sizeof(int32_t) * 1280);
    scene = TestScene();
    // Straight ahead at fine angle 0: page 119, texel column 127; the lower sky rows show the column code.
    DrawSkyColumns(0, sceneWidth);
    EXPECT_EQ(scene.At(639, 0), TestPageCode(119));
    EXPECT_EQ(scene.At(639, 300), TestColumnCode(127));
    // Fine angle 1799 (a column one tenth of a degree right of west): page 112.
    PlaceTestPlayer(TileCenter(32), TileCenter(32), 180);
    int column = 640;
    while (columnAngle[column] == 0) column++;
    DrawSkyColumns(0, sceneWidth);
    EXPECT_EQ(scene.At(column, 0), TestPageCode(112));
    EXPECT_EQ(scene.At(column, 300), TestColumnCode(0));
}

TEST_F(FloorCeiling, SkyStopsAtTheTopOfEachWall) {
    Trace();
    // Heights are in eighths of a row. On the left 800 means 100 rows, so the wall top is row 320
    // - 100 = 220 and sky ends at 219; on the right 400 rows exceed the 320 above the horizon,
    // leaving no sky.
    for (int x = 0; x < 1280; x++) columnHeight[x] = x < 640 ? 8 * 100 : 8 * 400;
    scene = TestScene();
    DrawSkyColumns(0, sceneWidth);
    EXPECT_NE(scene.At(100, 219), 0);
    EXPECT_EQ(scene.At(100, 220), 0);
    EXPECT_EQ(scene.At(1000, 0), 0);
}

TEST_F(FloorCeiling, FloorAndCeilingTexelsOfTheCentreColumn) {
    Trace();
    const int y = 40;
    const Fixed16 dist = (heightFactor / (y + 1)) << 5;
    const Fixed16 u = eyeX + FixedMulRounded(dist, eyeCos);
    // This coordinate is the map's y negated, so the tile row is recovered by complementing: y =
    // 5.5 gives -5.5, which shifts down to -6, and ~(-6) is 5.
    const Fixed16 w = FixedMulRounded(dist, eyeSin) - eyeY;
    const int tx = (u >> 16) & 63;
    const int ty = (~(w >> 16)) & 63;
    // One map word holds both textures: the high byte, 5, is the ceiling page and the low byte, 9,
    // the floor page.
    mapPlanes[2][ty * 64 + tx] = (5 << 8) | 9;
    scene = TestScene();
    DrawFloorTextures(minColumnHeight);
    const uint8_t* shade = shadeRamp[ShadeRowForHeight(y << 3)];
    // A tile is 65536 units wide and has 128 texels, so one texel is 512 units, hence the shift by
    // 9.
    const int column = (u >> 9) & 127;
    const int row = 127 - ((w >> 9) & 127);
    EXPECT_EQ(scene.At(640, HALF + y), shade[TestWallTexel(9, column, row)]);
    // The ceiling row is the floor row mirrored about the horizon: offset 40 gives rows 360 and
    // 279, which share texel position and shade.
    EXPECT_EQ(scene.At(640, HALF - 1 - y), shade[TestWallTexel(5, column, row)]);
}

TEST_F(FloorCeiling, FloorOnlyTileLeavesTheCeilingAlone) {
    Trace();
    // A plain 9 has a zero high byte, which means no ceiling texture.
    for (int i = 0; i < GRIDCELLS; i++) mapPlanes[2][i] = 9;
    scene = TestScene();
    DrawFloorTextures(minColumnHeight);
    int floorDrawn = 0;
    for (int x = 0; x < 1280; x++) {
        for (int r = 0; r < HALF; r++) ASSERT_EQ(scene.At(x, r), 0) << x << "," << r;
        floorDrawn += scene.At(x, HALF + 100) != 0;
    }
    EXPECT_EQ(floorDrawn, 1280);
}

TEST_F(FloorCeiling, NothingWhenTheWallsFillTheView) {
    Trace();
    for (int i = 0; i < GRIDCELLS; i++) mapPlanes[2][i] = 0x0909;
    scene = TestScene();
    // A minimum wall height of 321 rows lies beyond the last row offset, 319, so no row remains to
    // be drawn.
    DrawFloorTextures(8 * (HALF + 1));
    for (uint8_t pixel : scene.pixels) ASSERT_EQ(pixel, 0);
}

TEST_F(FloorCeiling, RowsHiddenByAWallKeepTheWall) {
    SetTestWall(34, 32, 1);
    Trace();
    const std::vector<uint8_t> walls = scene.pixels;
    for (int i = 0; i < GRIDCELLS; i++) mapPlanes[2][i] = 0x0909;
    DrawFloorTextures(minColumnHeight);
    // The wall covers rows HALF - n to HALF + n - 1, so the two rows compared are its outermost
    // ones, where an off-by-one error in the floor drawing would show first.
    const int n = columnHeight[640] >> 3;
    EXPECT_EQ(scene.At(640, HALF + n - 1), walls[(HALF + n - 1) * 1280 + 640]);
    EXPECT_EQ(scene.At(640, HALF - n), walls[(HALF - n) * 1280 + 640]);
}

}  // namespace
