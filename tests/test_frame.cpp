#include <gtest/gtest.h>

#include <cstring>

#include "data/graphics_archive.h"
#include "data/map_archive.h"
#include "data/page_file.h"
#include "shell/options.h"
#include "video/game_palette.h"
#include "video/screen.h"
#include "video_fixture.h"
#include "view/floor_ceiling.h"
#include "view/frame.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/shading.h"
#include "view_fixture.h"
#include "world/world_model.h"

namespace {

// Lets the tic clock run past the tics a test hands out.
void WaitForClock() {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    while (TicClock() < 20) SDL_Delay(10);
}

TEST(FrameTics, LongFrameIsClampedButTheClockAdvancesByAllOfIt) {
    WaitForClock();
    ticBase = TicClock() - 15;
    const uint32_t before = ticBase;
    UpdateFrameTics();
    EXPECT_EQ(frameTics, MAXFRAMETICS);
    EXPECT_GE(ticBase, before + 15);
    EXPECT_LE(ticBase, TicClock());
}

TEST(FrameTics, SecondFrameInTheSameTicWaitsForTheNextTic) {
    WaitForClock();
    // A frame that starts in the tic already handed out sleeps into the next
    // one and gets 1 tic. On a busy machine the clock may move on before the
    // call, and such a frame gets the tics that passed; the test runs frames
    // until five have started in time.
    int oneTicFrames = 0;
    for (int frame = 0; frame < 200 && oneTicFrames < 5; frame++) {
        ticBase = TicClock();
        const uint32_t base = ticBase;
        UpdateFrameTics();
        ASSERT_GE(frameTics, 1);
        ASSERT_LE(frameTics, MAXFRAMETICS);
        EXPECT_GE(ticBase, base + static_cast<uint32_t>(frameTics));
        EXPECT_GE(TicClock(), ticBase) << "the frame ended before the clock reached its tics";
        if (frameTics == 1) {
            EXPECT_EQ(ticBase, base + 1);
            oneTicFrames++;
        }
    }
    EXPECT_EQ(oneTicFrames, 5);
}

TEST(FrameTics, ClockBehindTheBaseRestartsFromTheClock) {
    WaitForClock();
    ticBase = TicClock() + 1000;
    UpdateFrameTics();
    EXPECT_GE(frameTics, 1);
    EXPECT_LE(frameTics, 3);  // the tics of this call only, not the thousand ahead
    EXPECT_LE(ticBase, TicClock() + 1);
}

// A 4 x 4 block of the screen at (x, y) all in one colour.
void ExpectBlock(int x, int y, uint8_t colour, bool equal) {
    for (int dy = 0; dy < 4; dy++)
        for (int dx = 0; dx < 4; dx++) {
            if (equal) {
                EXPECT_EQ(VL_GetPixel(x + dx, y + dy), colour) << x + dx << "," << y + dy;
            } else {
                EXPECT_NE(VL_GetPixel(x + dx, y + dy), colour) << x + dx << "," << y + dy;
            }
        }
}

TEST(Crosshair, FourBlocksAroundAFixedVirtualPoint) {
    struct Case {
        unsigned width, height;
        int left, top, scale;
    };
    // 1920 x 1200 is a multiple of 240 lines but holds the 200-line layout at scale 6.
    const Case cases[] = {{1280, 800, 640, 312, 4}, {1280, 960, 640, 392, 4}, {1920, 1200, 960, 468, 6}};
    for (const Case& c : cases) {
        TestScreen screen(c.width, c.height);
        VL_FillScreen(0);
        DrawCrosshair();
        const int s = c.scale;
        ExpectBlock(c.left, c.top - s, 251, true);
        ExpectBlock(c.left, c.top + s, 251, true);
        ExpectBlock(c.left - s, c.top, 251, true);
        ExpectBlock(c.left + s, c.top, 251, true);
        ExpectBlock(c.left, c.top, 251, false);
        ExpectBlock(c.left - s, c.top - s, 251, false);
    }
}

TEST(Minimap, StaysOnScreensOfTheTwoHundredLineLayout) {
    TestScreen screen(1920, 1200);
    ResetTestWorld(1, 10, 10, 0);
    VL_FillScreen(0);
    DrawMinimap();
    EXPECT_EQ(VL_GetPixel(248 * 6, 165 * 6), 15);
    EXPECT_EQ(VL_GetPixel((248 + 13) * 6, (165 + 8) * 6), 191);  // window from tile (-3, 2)
}

class Frame : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        gameState = GameProgress{};
        gameState.weapon = WEAPON_NONE;
        gameState.mapInEpisode = 1;
        currentMap = 1;
        SetupLevelShading();
        ResetTestWorld(1, 10, 10, 0);
        fadeInPending = false;
        fpsCounterOn = false;
        minimapOn = false;
        crosshairOn = false;
        frameTics = 1;
    }

    static uint8_t ScenePixel(int x, int y) { return VL_GetPixel(sceneLeft + x, sceneTop + y); }
};

TEST_F(Frame, MinimapColoursAndScrolling) {
    ResetTestWorld(1, 0, 0, 0);
    SetTestWall(5, 5, DoorCode(0));
    SetTestWall(6, 5, 3);
    tileOccupant[7][5] = OCCUPANT_BLOCK;
    visibleTiles[8][5] = 1;
    VL_FillScreen(99);
    DrawMinimap();
    const int s = 4;
    // The window starts at tile (-3, -3): three rows and columns outside the map, then row and column 0.
    for (int i = 0; i < 62; i++)
        for (int j = 0; j < 4; j++) {
            if (i == 3 && j == 3) continue;  // the player
            EXPECT_EQ(VL_GetPixel((248 + i) * s, (165 + j) * s), 15) << i << "," << j;
            if (i < 31) {
                EXPECT_EQ(VL_GetPixel((248 + j) * s, (165 + i) * s), 15) << j << "," << i;
            }
        }
    const auto at = [&](int tx, int ty) { return VL_GetPixel((248 + tx + 3) * s, (165 + ty + 3) * s); };
    EXPECT_EQ(at(5, 5), 189);
    EXPECT_EQ(at(6, 5), 15);
    EXPECT_EQ(at(7, 5), 224);
    EXPECT_EQ(at(8, 5), 182);
    EXPECT_EQ(at(9, 5), 0);
    EXPECT_EQ(at(0, 0), 191);  // the player
}

TEST_F(Frame, SkyOnTheSecondMapOnlyInItsRegion) {
    gameState.mapInEpisode = 1;
    PlaceTestPlayer(TileCenter(40), TileCenter(40), 0);
    RenderScene();
    const uint8_t withSky = ScenePixel(639, 0);
    EXPECT_EQ(withSky, TestPageCode(SKYFIRSTPAGE + SKYPAGES - 1));
    PlaceTestPlayer(TileCenter(40), TileCenter(20), 0);
    RenderScene();
    EXPECT_NE(ScenePixel(639, 0), withSky);
    EXPECT_EQ(ScenePixel(639, 0), shadeRamp[ShadeRowForHeight(320 << 3)][ceilingColors[1]]);
}

TEST_F(Frame, SceneIsDrawnAtItsOffsetWithTheWeaponOverIt) {
    ApplyViewSizeSetting(16);
    gameState.weapon = WEAPON_PISTOL;
    VL_FillScreen(200);
    RenderScene();
    EXPECT_EQ(VL_GetPixel(sceneLeft - 1, sceneTop + 10), 200);
    EXPECT_NE(VL_GetPixel(sceneLeft, sceneTop + 10), 200);
    // The weapon sprite spans the scene's height around its middle, unshaded.
    EXPECT_EQ(ScenePixel(sceneWidth / 2 - 10 + 2, sceneHeight - 1), TestSpriteTexel(421, 64, 127));
}

TEST_F(Frame, FrameCounterShowsTwiceTheFramesOfHalfASecond) {
    TestGraphicsArchive graphics{TestGraphicsSet()};
    CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
    fpsCounterOn = true;
    fpsShown = 0;
    fpsFrames = 0;
    fpsTics = 0;
    frameTics = 10;
    for (int i = 0; i < 3; i++) RenderScene();
    EXPECT_EQ(fpsShown, 0);
    RenderScene();
    EXPECT_EQ(fpsShown, 8);
    EXPECT_EQ(fpsTics, 5);
    EXPECT_EQ(fpsFrames, 0);
    // The counter's box is drawn in the border colour at the top left.
    EXPECT_EQ(VL_GetPixel(1, 1), playBorderColor);
}

TEST_F(Frame, OnePresentationShowsTheViewAndTheMinimap) {
    ResetTestWorld(1, 0, 0, 0);
    minimapOn = true;
    VL_FillScreen(99);
    const uint32_t before = framesPresented;
    RenderScene();
    EXPECT_EQ(framesPresented - before, 1u);
    const int s = static_cast<int>(scaleFactor);
    const SDL_Color player = PresentedColor((248 + 3) * s, (165 + 3) * s);
    EXPECT_TRUE(player.r == gamePalette[191].r && player.g == gamePalette[191].g && player.b == gamePalette[191].b);
    const SDL_Color view = PresentedColor(sceneLeft + 5, sceneTop + 5);
    const SDL_Color drawn = gamePalette[VL_GetPixel(sceneLeft + 5, sceneTop + 5)];
    EXPECT_TRUE(view.r == drawn.r && view.g == drawn.g && view.b == drawn.b);
}

TEST_F(Frame, FadeInRevealsTheFrameAndHandsOutNoTics) {
    fadeInPending = true;
    RenderScene();
    EXPECT_FALSE(fadeInPending);
    EXPECT_LE(TicClock() - ticBase, 3u);  // the 20-tic dissolve is not handed out
}

}  // namespace
