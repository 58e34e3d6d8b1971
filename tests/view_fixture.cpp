/*
 * Builds a synthetic page file and a bare world in the program's own globals, so that view tests
 * can tell from a pixel's value which texture, column or sprite it came from. TestViewPageSet
 * makes the pages and TestPageFile writes and opens them; ResetTestWorld then clears the level,
 * after which walls, statics and actors are added one at a time. The Add functions append to the
 * lists that the reset empties, so the reset comes first.
 */
#include "view_fixture.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "base/data_files.h"
#include "data/map_archive.h"
#include "data/page_file.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/shading.h"
#include "world/actors.h"
#include "world/world_model.h"

// Page codes run from 1 to 128 and column codes from 128 to 255 for the 128 pages and columns, so
// a wall texel is never 0, the value a new TestScene is filled with.
uint8_t TestPageCode(int page) { return static_cast<uint8_t>(1 + page); }
uint8_t TestColumnCode(int column) { return static_cast<uint8_t>(128 + column); }

uint8_t TestWallTexel(int page, int column, int row) { return row < 64 ? TestPageCode(page) : TestColumnCode(column); }

uint8_t TestSpriteTexel(int sprite, int column, int row) {
    // The result stays within 16..215. Sprite 3, column 32, row 0 gives 21 + 96 = 117, hence 133.
    return static_cast<uint8_t>(16 + ((sprite * 7 + column * 3 + row) % 200));
}

namespace {

ByteVector WallPage(int page) {
    ByteVector texels(TEXTUREBYTES);
    for (int u = 0; u < 128; u++)
        for (int v = 0; v < 128; v++) texels[u * 128 + v] = TestWallTexel(page, u, v);
    return texels;
}

ByteVector SpritePage(int sprite, int firstColumn, int lastColumn) {
    std::vector<uint8_t> texels(TEXTUREBYTES);
    // A plain bool array, since std::vector<bool> packs its bits and has no bool pointer to hand
    // over. The trailing () starts every texel as transparent.
    std::unique_ptr<bool[]> opaque(new bool[TEXTUREBYTES]());
    for (int u = 0; u < 128; u++) {
        for (int v = 0; v < 128; v++) {
            texels[u * 128 + v] = TestSpriteTexel(sprite, u, v);
            // Both bounds are inclusive: 32 and 95 leave 64 opaque columns.
            opaque[u * 128 + v] = u >= firstColumn && u <= lastColumn;
        }
    }
    return CompileSpritePage(texels.data(), opaque.get());
}

}  // namespace

DataSet TestViewPageSet() {
    DataSet set;
    for (int p = 0; p < TESTWALLPAGES; p++) set.wallPages.push_back(WallPage(p));
    for (int n = 0; n < TESTSPRITES; n++)
        set.spritePages.push_back(n == TESTBARSPRITE ? SpritePage(n, 32, 95) : SpritePage(n, 0, 127));
    // One sound of 16 samples at 128, the midpoint of unsigned bytes, which is silence.
    AddDigitizedSound(set, ByteVector(16, 128));
    return set;
}

TestPageFile::TestPageFile(const DataSet& set) {
    mkdir("gamedata", 0755);
    std::ofstream("gamedata/vswap.tvk", std::ios::binary) << WritePageFile(set);
    // The extension is set and the file written before PM_Open, and the wall tables are built once
    // the pages are open.
    std::strcpy(dataExtension, "tvk");
    PM_Open();
    BuildWallPageTables();
}

TestPageFile::~TestPageFile() { PM_Close(); }

void PlaceTestPlayer(int32_t x, int32_t y, int angle) {
    playerActor->x = x;
    playerActor->y = y;
    // Positions are 16.16 fixed point, so the upper half is the tile: 0xA8000, the middle of tile
    // 10, gives 10. The tile's occupant entry is not touched.
    playerActor->gridX = static_cast<uint16_t>(x >> 16);
    playerActor->gridY = static_cast<uint16_t>(y >> 16);
    playerActor->angle = static_cast<int16_t>(angle);
}

void SetTestWall(int x, int y, int code) { tileGrid[x][y] = static_cast<uint8_t>(code); }

void ResetTestWorld(int wall, int x, int y, int angle) {
    std::memset(tileGrid, 0, sizeof tileGrid);
    std::memset(tileOccupant, 0, sizeof tileOccupant);
    std::memset(visibleTiles, 0, sizeof visibleTiles);
    for (int i = 0; i < GRIDSIZE; i++) {
        SetTestWall(i, 0, wall);
        SetTestWall(i, GRIDSIZE - 1, wall);
        SetTestWall(0, i, wall);
        SetTestWall(GRIDSIZE - 1, i, wall);
    }
    // Taken by reference so that a new allocation is stored in mapPlanes itself. Later resets find
    // it there and only clear it.
    for (uint16_t*& plane : mapPlanes) {
        if (plane == nullptr)
            plane = static_cast<uint16_t*>(CA_Allocate(GRIDCELLS * sizeof(uint16_t), __FILE__, __LINE__));
        std::memset(plane, 0, GRIDCELLS * sizeof(uint16_t));
    }
    doorCount = 0;
    pushWallState = 0;
    pushWallPos = 0;
    laststatobj = staticList;
    // Comes before the player is placed, because PlaceTestPlayer writes through playerActor.
    ResetActorPool();
    PlaceTestPlayer(TileCenter(x), TileCenter(y), angle);
}

TestScene::TestScene() : pixels(static_cast<size_t>(sceneWidth) * sceneHeight, 0) {
    frameBuf = pixels.data();
    framePitch = sceneWidth;
}

uint8_t TestScene::At(int column, int row) const { return pixels[static_cast<size_t>(row) * sceneWidth + column]; }

StaticObject* AddTestStatic(int x, int y, int sprite, uint32_t flags) {
    // laststatobj points one past the last static, so the new record takes that slot and the list
    // grows by one.
    StaticObject* object = laststatobj++;
    *object = StaticObject{static_cast<uint8_t>(x),
                           static_cast<uint8_t>(y),
                           static_cast<int16_t>(sprite),
                           &visibleTiles[x][y],
                           flags,
                           ITEM_SCENERY};
    return object;
}

Actor* AddTestActor(int32_t x, int32_t y, int sprite) {
    // The states outlive the call because actors keep pointers to them. They are reused in turn:
    // the 65th call overwrites the first state, so no more than 64 of these actors can be in use
    // at once.
    static ActorState states[64];
    static int used = 0;
    ActorState* state = &states[used++ % 64];
    *state = ActorState{0, static_cast<int16_t>(sprite), 0, nullptr, nullptr, nullptr};
    // A state that follows itself keeps the actor on the same sprite if it is advanced.
    state->next = state;
    GetNewActor();
    newActor->kind = KIND_SENTRY;
    newActor->currentState = state;
    newActor->x = x;
    newActor->y = y;
    newActor->gridX = static_cast<uint16_t>(x >> 16);
    newActor->gridY = static_cast<uint16_t>(y >> 16);
    newActor->heading = MD_NONE;
    return newActor;
}

void ViewTest::SetUp() {
    BuildTrigTables();
    ApplyViewSizeSetting(20);
}

void RoomViewTest::SetUp() {
    ViewTest::SetUp();
    // Set before the shading, which is chosen for the current map.
    gameState.mapInEpisode = 1;
    SetupLevelShading();
    ResetTestWorld(1, 10, 10, 0);
}
