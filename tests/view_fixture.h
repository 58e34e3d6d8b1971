// A small world for the 3D view tests: a page file of recognisable textures
// and sprites, a hand-built tile grid, the player and a scene buffer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_set.h"
#include "scratch_directory.h"
#include "video_fixture.h"
#include "world/world_model.h"

// Wall pages of the test page file: 128, so the sky (104..119) and the eight
// door and jamb pages (120..127) are all present. Rows 0..63 of every column
// of page p hold TestPageCode(p), rows 64..127 of column u TestColumnCode(u),
// so a drawn pixel tells the page in the upper half of a slice and the
// texture column in the lower half.
constexpr int TESTWALLPAGES = 128;
uint8_t TestPageCode(int page);
uint8_t TestColumnCode(int column);
uint8_t TestWallTexel(int page, int column, int row);

// Sprites of the test page file: sprite n covers its whole cell with
// TestSpriteTexel(n, ...), except TESTBARSPRITE, which has only columns 32..95.
constexpr int TESTBARSPRITE = 3;
constexpr int TESTSPRITES = 440;  // enough for the weapon sprites
uint8_t TestSpriteTexel(int sprite, int column, int row);

DataSet TestViewPageSet();

// Writes the page file of a set into a fresh directory, works there and
// opens it for one scope.
struct TestPageFile {
    explicit TestPageFile(const DataSet& set);
    ~TestPageFile();
    ScratchDirectory scratch{"view"};
};

// Empty 64 x 64 grid with walls of number `wall` around the edge, no doors,
// statics, actors or push-wall; the player at the centre of tile (x, y)
// facing `angle` degrees; the map planes cleared (allocated as the map archive does when missing).
void ResetTestWorld(int wall, int x, int y, int angle);
void PlaceTestPlayer(int32_t x, int32_t y, int angle);
void SetTestWall(int x, int y, int code);

// A static object record at tile (x, y) and an actor at a position, with the
// given sprite (the actor through a state of its own, view mode 0).
StaticObject* AddTestStatic(int x, int y, int sprite, uint32_t flags);
Actor* AddTestActor(int32_t x, int32_t y, int sprite);

// The scene of the current view-size as a buffer of its own: frameBuf and
// framePitch point into it.
struct TestScene {
    TestScene();
    std::vector<uint8_t> pixels;
    uint8_t At(int column, int row) const;
};

// Where the 3D view tests start: a 1280 x 800 screen, the test page file, the
// trig tables and view size 20 (a 1280 x 640 scene).
class ViewTest : public ::testing::Test {
  protected:
    TestScreen screen{1280, 800};
    TestPageFile pages{TestViewPageSet()};

    void SetUp() override;
};

// The sprite tests' room: map 1's shading, the grid walled with wall 1 and the
// player at the centre of tile (10, 10) facing east, and a scene buffer.
class RoomViewTest : public ViewTest {
  protected:
    TestScene scene;

    void SetUp() override;
};
