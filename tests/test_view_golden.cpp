// Whole frames of a small level compared with stored frames. The stored
// frames are regenerated only on purpose: run the test with
// TVK_REGENERATE_GOLDEN=1 and look at the written BMP files before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/run_options.h"
#include "data/page_file.h"
#include "play_fixture.h"
#include "video/screen.h"
#include "video/worker_pool.h"
#include "view/frame.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/shading.h"
#include "view/snowfall.h"
#include "view_fixture.h"
#include "world/doors.h"
#include "world/level_setup.h"
#include "world/status_bar.h"
#include "world/world_model.h"

namespace {

// A hall with a door east into a second room, a push-wall south of the
// door, scenery, treasure, a flat panel, a guard and textured floor tiles.
const std::vector<std::string> hall = {
    "#####################", "#...................#", "#..t......#.........#", "#.........#....s....#",
    "#.........|.........#", "#.>.......#.........#", "#.........#.........#", "#....c....P.........#",
    "#...................#", "#####################",
};

int FlatStaticCode() {
    for (int row = 0; row < STATIC_TABLE_ROWS; row++)
        if ((staticInfoTable[row].extraFlags & (DIRSPRITE_MASK | DIRSPRITE_VERTICAL)) != 0) return 23 + row;
    ADD_FAILURE() << "no directional static in the table";
    return 23;
}

DataSet GoldenSet() {
    MapData map = BuildTestMap(hall);
    map.planes[1][3 * 64 + 6] = static_cast<uint16_t>(FlatStaticCode());
    for (int y = 4; y <= 6; y++)
        for (int x = 3; x <= 7; x++) map.planes[2][y * 64 + x] = static_cast<uint16_t>((5 << 8) | 9);
    for (int x = 12; x <= 18; x++) map.planes[2][7 * 64 + x] = 11;  // floor only: sky above
    DataSet set = TestPlaySet({map});
    const DataSet pages = TestViewPageSet();
    set.wallPages = pages.wallPages;
    set.spritePages = pages.spritePages;
    set.soundPages = pages.soundPages;
    set.digiList = pages.digiList;
    return set;
}

// Sets the widescreen switch before the world's screen opens.
struct ScreenMode {
    explicit ScreenMode(bool widescreen) { widescreenMode = widescreen; }
};

class GoldenFrameTest : public ::testing::Test {
  protected:
    GoldenFrameTest(unsigned width, unsigned height, bool widescreen)
        : mode(widescreen), world(GoldenSet(), width, height) {}

    ScreenMode mode;
    TestPlayWorld world;

    void SetUp() override {
        BuildWallPageTables();
        BuildTrigTables();
        ApplyViewSizeSetting(20);
        StartTestLevel(0);
        SetupLevelShading();
        doorOpenAmount[tileGrid[10][4] & 0x7F] = 0x8000;
        StartPushWall(10, 7, 1);
        frameTics = 20;
        MovePushWall();
        ASSERT_NE(pushWallState, 0);
        ASSERT_GT(pushWallPos, 0);
        fadeInPending = false;
        fpsCounterOn = false;
        minimapOn = true;
        crosshairOn = true;
    }

    void TearDown() override { PM_Close(); }

    // Renders the frame seen from (x, y) facing angle.
    void RenderFrom(int32_t x, int32_t y, int angle, Weapon weapon = WEAPON_NONE) {
        gameState.weapon = weapon;
        playerActor->x = x;
        playerActor->y = y;
        playerActor->gridX = static_cast<uint16_t>(x >> 16);
        playerActor->gridY = static_cast<uint16_t>(y >> 16);
        playerActor->angle = static_cast<int16_t>(angle);
        snowPos = 0;
        frameTics = 1;
        VL_FillScreen(0);
        RenderScene();
    }

    void ExpectFrame(const char* name, int32_t x, int32_t y, int angle, Weapon weapon = WEAPON_NONE) {
        RenderFrom(x, y, angle, weapon);
        const std::string path = std::string(TVK_SOURCE_DIR) + "/tests/golden/view_" + name + ".bmp";
        if (std::getenv("TVK_REGENERATE_GOLDEN") != nullptr) {
            ASSERT_EQ(SDL_SaveBMP(offscreenBuffer, path.c_str()), 0) << SDL_GetError();
            return;
        }
        SDL_Surface* stored = SDL_LoadBMP(path.c_str());
        ASSERT_NE(stored, nullptr) << path << " is missing: run once with TVK_REGENERATE_GOLDEN=1";
        ASSERT_EQ(stored->format->BitsPerPixel, 8);
        ASSERT_EQ(stored->w, offscreenBuffer->w);
        ASSERT_EQ(stored->h, offscreenBuffer->h);
        int differing = 0;
        for (int row = 0; row < stored->h; row++) {
            const uint8_t* expected = static_cast<const uint8_t*>(stored->pixels) + row * stored->pitch;
            const uint8_t* actual = static_cast<const uint8_t*>(offscreenBuffer->pixels) + row * offscreenBuffer->pitch;
            for (int column = 0; column < stored->w; column++) differing += expected[column] != actual[column];
        }
        SDL_FreeSurface(stored);
        EXPECT_EQ(differing, 0) << name;
    }
};

class GoldenFrames : public GoldenFrameTest {
  protected:
    GoldenFrames() : GoldenFrameTest(320, 200, false) {}
};

TEST_F(GoldenFrames, PickupInReachIsHandedToThePlayer) {
    StaticObject* treasure = nullptr;
    for (StaticObject* object = staticList; object < laststatobj; object++)
        if (object->gridX == 3 && object->gridY == 2 && object->sprite != -1) treasure = object;
    ASSERT_NE(treasure, nullptr);
    ASSERT_NE(treasure->flags & PICKUP, 0u);
    const int32_t score = gameState.score;
    // One tile away it is drawn and stays; in reach the player takes it.
    RenderFrom(TileCenter(3), TileCenter(4), 90);
    EXPECT_NE(treasure->sprite, -1);
    RenderFrom(TileCenter(3), TileCenter(2) + 0x4000, 90);
    EXPECT_EQ(treasure->sprite, -1);
    EXPECT_EQ(gameState.score, score + 100);
}

TEST_F(GoldenFrames, DownTheHallThroughTheHalfOpenDoor) {
    ExpectFrame("hall", TileCenter(2), TileCenter(5) - 0x2000, 0, WEAPON_RIFLE);
}

// No weapon in front: the half-open door in the middle of the frame, its
// leaf slid halfway and the second room seen through the gap (checked by
// eye when the frame was stored).
TEST_F(GoldenFrames, StraightAtTheHalfOpenDoorWithoutAWeapon) { ExpectFrame("door", TileCenter(6), TileCenter(4), 0); }

TEST_F(GoldenFrames, AtAnAngleTowardThePushWall) { ExpectFrame("pushwall", TileCenter(6), TileCenter(8), 30); }

TEST_F(GoldenFrames, FromTheSecondRoomBackTowardTheDoor) {
    ExpectFrame("second_room", TileCenter(14), TileCenter(2), 215);
}

TEST_F(GoldenFrames, AlongThePanelAndTheTexturedFloor) { ExpectFrame("panel", TileCenter(3), TileCenter(1), 300); }

// The bands the threads draw add up to the one-thread frame: every pixel the
// same, for every thread count and all around the hall, with the sky, the
// snow, the textured floor, the door, the push-wall and the sprites in view.
TEST_F(GoldenFrames, EveryThreadCountDrawsTheOneThreadFrame) {
    struct Place {
        int tileX, tileY;
    } places[] = {{2, 5}, {6, 8}, {14, 2}, {3, 1}, {9, 7}};
    const int size = offscreenBuffer->pitch * offscreenBuffer->h;
    std::vector<uint8_t> alone(static_cast<size_t>(size));
    for (const Place& place : places) {
        for (int angle = 0; angle < 360; angle += 25) {
            WP_Start(1);
            RenderFrom(TileCenter(place.tileX) + 0x1234, TileCenter(place.tileY) - 0x2345, angle, WEAPON_PISTOL);
            std::memcpy(alone.data(), offscreenBuffer->pixels, alone.size());
            for (int threads : {2, 3, 7, 8}) {
                WP_Start(threads);
                ASSERT_EQ(WP_Threads(), threads);
                RenderFrom(TileCenter(place.tileX) + 0x1234, TileCenter(place.tileY) - 0x2345, angle, WEAPON_PISTOL);
                EXPECT_EQ(std::memcmp(alone.data(), offscreenBuffer->pixels, alone.size()), 0)
                    << threads << " threads at " << place.tileX << "," << place.tileY << " facing " << angle;
            }
        }
    }
}

class WideGoldenFrames : public GoldenFrameTest {
  protected:
    WideGoldenFrames() : GoldenFrameTest(1920, 1080, true) {}
};

// The view reaches both edges of a 1920 x 1080 screen, the rifle, the
// crosshair and the minimap placed for the wide scene.
TEST_F(WideGoldenFrames, DownTheHallAcrossTheWholeWidth) {
    ASSERT_EQ(sceneWidth, 1920);
    ExpectFrame("hall_1920x1080", TileCenter(2), TileCenter(5) - 0x2000, 0, WEAPON_RIFLE);
}

struct WideSize {
    unsigned width, height;
};

class WideFrames : public GoldenFrameTest, public ::testing::WithParamInterface<WideSize> {
  protected:
    WideFrames() : GoldenFrameTest(GetParam().width, GetParam().height, true) {}
};

// Every column drawn, by one thread and by eight alike, the status bar and
// its frame inside the screen, on the widest screen and on odd shapes.
TEST_P(WideFrames, EveryColumnIsDrawnByAnyThreadCount) {
    const int width = static_cast<int>(GetParam().width);
    ASSERT_EQ(sceneWidth, width & ~15);
    const int size = offscreenBuffer->pitch * offscreenBuffer->h;
    std::vector<uint8_t> alone(static_cast<size_t>(size));
    for (int angle = 0; angle < 360; angle += 45) {
        VL_FillScreen(0xFF);
        DrawGameScreen();
        WP_Start(1);
        RenderFrom(TileCenter(9) + 0x1234, TileCenter(7) - 0x2345, angle, WEAPON_PISTOL);
        const uint8_t* pixels = static_cast<const uint8_t*>(offscreenBuffer->pixels);
        const int middle = sceneHeight / 2;
        for (int x : {sceneLeft, sceneLeft + 1, sceneLeft + sceneWidth / 2, sceneLeft + sceneWidth - 1})
            EXPECT_NE(pixels[middle * offscreenBuffer->pitch + x], 0xFF) << "column " << x << " facing " << angle;
        std::memcpy(alone.data(), offscreenBuffer->pixels, alone.size());
        WP_Start(8);
        RenderFrom(TileCenter(9) + 0x1234, TileCenter(7) - 0x2345, angle, WEAPON_PISTOL);
        EXPECT_EQ(std::memcmp(alone.data(), offscreenBuffer->pixels, alone.size()), 0) << "facing " << angle;
    }
}

INSTANTIATE_TEST_SUITE_P(Widescreen, WideFrames,
                         ::testing::Values(WideSize{7680, 1080}, WideSize{7680, 200}, WideSize{1366, 768},
                                           WideSize{400, 240}, WideSize{3440, 1440}));

}  // namespace
