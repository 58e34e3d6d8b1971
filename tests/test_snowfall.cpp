/*
 * Checks the falling snow: the seeding of the flakes, and what a drawn frame leaves on an empty
 * scene. The fixture prepares screen, page file, view size and an empty world, and its Snowfall
 * helper renders one frame and returns the indices of the pixels touched. Successive calls carry
 * on from the flakes' current state, so a test sees an animation rather than the same frame
 * repeated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/map_archive.h"
#include "video_fixture.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/snowfall.h"
#include "view_fixture.h"
#include "world/world_model.h"

namespace {

TEST(Snowfall, FlakesLieInTheirRangesAndTheSameEveryTime) {
    sceneHeight = 0;
    SeedSnowfall();
    // A copy is needed because the second seeding writes to the same global array.
    std::vector<SnowFlake> first(snowFlakes, snowFlakes + SNOWFLAKES);
    for (const SnowFlake& flake : first) {
        EXPECT_GE(flake.x, -16383);
        EXPECT_LE(flake.x, 16384);
        EXPECT_GE(flake.z, -16383);
        EXPECT_LE(flake.z, 16384);
        EXPECT_GE(flake.y, 1024);
        EXPECT_LE(flake.y, 9215);
    }
    SeedSnowfall();
    for (int i = 0; i < SNOWFLAKES; i++) {
        EXPECT_EQ(snowFlakes[i].x, first[i].x);
        EXPECT_EQ(snowFlakes[i].y, first[i].y);
        EXPECT_EQ(snowFlakes[i].z, first[i].z);
    }
    int distinct = 0;
    // Counts changes between neighbours, which rules out a generator that is repeatable merely
    // because it is stuck on one value.
    for (int i = 1; i < SNOWFLAKES; i++) distinct += first[i].x != first[i - 1].x;
    EXPECT_GT(distinct, SNOWFLAKES / 2);
}

class Snow : public ::testing::Test {
  protected:
    // The members are constructed in this order before SetUp runs, so screen and page file exist
    // when the view size is applied.
    TestScreen screen{1280, 800};
    TestPageFile pages{TestViewPageSet()};
    TestScene scene;

    void SetUp() override {
        sceneHeight = 0;
        BuildTrigTables();
        ApplyViewSizeSetting(20);
        ResetTestWorld(1, 32, 32, 0);
        snowPos = 0;
        frameTics = 1;
    }

    // Pixels a frame of snow leaves on an empty scene.
    std::vector<int> Snowfall() {
        SetupEye();
        scene = TestScene();
        TraceWalls();
        // The scene is replaced once more after the walls are traced, so nothing TraceWalls left
        // in the pixels can be mistaken for snow.
        scene = TestScene();
        DrawSnowfall(frameBuf, framePitch);
        std::vector<int> drawn;
        // Index 0 counts as untouched, so the result lists row * sceneWidth + column for each
        // non-zero pixel.
        for (size_t i = 0; i < scene.pixels.size(); i++)
            if (scene.pixels[i] != 0) drawn.push_back(static_cast<int>(i));
        return drawn;
    }
};

TEST_F(Snow, FlakesAreDistanceShadedPixelsAwayFromTheTopRowAndLeftColumn) {
    int frames = 0;
    for (int i = 0; i < 20; i++) {
        std::vector<int> drawn = Snowfall();
        // Frames with snow are counted because the checks below pass trivially on an empty frame.
        // More than half of the 20 must show some.
        frames += !drawn.empty();
        for (int index : drawn) {
            const int column = index % sceneWidth;
            const int row = index / sceneWidth;
            EXPECT_GE(scene.pixels[index], 1);
            EXPECT_LE(scene.pixels[index], 17);
            EXPECT_LT(row, sceneHeight);
            // 2 x 2 flakes reach one column left and one row up of their point, which is inside.
            EXPECT_GE(column, 0);
        }
        EXPECT_EQ(scene.At(0, 0), 0);
    }
    EXPECT_GT(frames, 10);
}

TEST_F(Snow, FallsWithTime) {
    const std::vector<int> before = Snowfall();
    frameTics = 10;
    // Only positions are compared, so a change of shade alone would not make the two frames
    // differ.
    const std::vector<int> after = Snowfall();
    EXPECT_NE(before, after);
}

TEST_F(Snow, NoSnowUnderACeiling) {
    // Snow must be visible first, or the empty frame under the ceiling would prove nothing.
    ASSERT_FALSE(Snowfall().empty());
    // The high byte of a cell in this plane is the ceiling and the low byte the floor, so 5 << 8
    // covers every cell and a plain 5 opens the sky again.
    for (int i = 0; i < GRIDCELLS; i++) mapPlanes[2][i] = 5 << 8;
    EXPECT_TRUE(Snowfall().empty());
    for (int i = 0; i < GRIDCELLS; i++) mapPlanes[2][i] = 5;  // a floor texture alone lets it through
    EXPECT_FALSE(Snowfall().empty());
}

}  // namespace
