#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "data/page_file.h"
#include "video_fixture.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/shading.h"
#include "view_fixture.h"
#include "world/world_model.h"

namespace {

constexpr int MIDDLE = 640;      // a column whose ray runs straight ahead
constexpr int HALF = 320;        // middle row of the 1280 x 640 scene
constexpr int UPPER = HALF - 4;  // a row in the upper half of a near slice: the page code
constexpr int LOWER = HALF + 4;  // a row in the lower half: the texture column code

class Raycaster : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        gameState.mapInEpisode = 1;
        SetupLevelShading();
    }

    // Traces the frame from the player's current place.
    void Trace() {
        SetupEye();
        scene = TestScene();
        std::memset(visibleTiles, 0, sizeof visibleTiles);
        TraceWalls();
    }

    // The drawn pixel for a texel, shaded as the column's height asks.
    uint8_t Shaded(int column, uint8_t texel) const {
        return shadeRamp[ShadeRowForHeight(columnHeight[column])][texel];
    }

    // Height value of a face at the given depth from the eye.
    static int32_t HeightAtDepth(int32_t depth) { return heightFactor / (depth >> 8); }

    void ExpectFace(int page, int textureColumn, const char* what) {
        EXPECT_EQ(scene.At(MIDDLE, UPPER), Shaded(MIDDLE, TestPageCode(page))) << what << ": page";
        EXPECT_EQ(scene.At(MIDDLE, LOWER), Shaded(MIDDLE, TestColumnCode(textureColumn))) << what << ": column";
    }

    // Door 0, opened by openAmount, as the only door of the map, on tile (x, y).
    static void PlaceDoor(int x, int y, uint16_t openAmount) {
        doorOpenAmount[0] = openAmount;
        doorCount = 1;
        SetTestWall(x, y, DoorCode(0));
    }

    TestScene scene;
};

TEST_F(Raycaster, WallHeightFollowsTheDepthAlongTheView) {
    for (int tiles = 2; tiles <= 12; tiles += 5) {
        ResetTestWorld(1, 10, 10, 0);
        SetTestWall(10 + tiles, 10, 1);
        Trace();
        const int32_t depth = ((10 + tiles) << 16) - eyeX;
        EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth(depth)) << tiles;
        EXPECT_EQ(columnHeight[MIDDLE - 1], HeightAtDepth(depth)) << tiles;
    }
}

TEST_F(Raycaster, WallCloserThanClipDistanceHasTheHeightOfClipDistance) {
    ResetTestWorld(1, 10, 10, 0);
    SetTestWall(11, 10, 1);
    PlaceTestPlayer((11 << 16) - 0x80, TileCenter(10), 0);
    Trace();
    EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth(CLIPDIST));
    EXPECT_EQ(columnHeight[MIDDLE], 10181);
    // Taller than the scene: the slice fills the whole column.
    EXPECT_EQ(scene.At(MIDDLE, 0), Shaded(MIDDLE, TestPageCode(1)));
    // The straight-ahead ray runs a hair north of the tile's middle: texture column 63.
    EXPECT_EQ(scene.At(MIDDLE, 639), Shaded(MIDDLE, TestColumnCode(63)));
}

struct FaceCase {
    const char* what;
    int angle;
    int wallX, wallY;
    int page;    // east and west faces odd, north and south even
    int column;  // the player stands a quarter tile into its tile across the view: column 32, or 95 mirrored
};

TEST_F(Raycaster, FacePagesAndMirroring) {
    const FaceCase cases[] = {
        {"west face, ray travelling east", 0, 12, 10, 1, 32},
        {"east face, ray travelling west", 180, 8, 10, 1, 95},
        {"south face, ray travelling north", 90, 10, 8, 0, 32},
        {"north face, ray travelling south", 270, 10, 12, 0, 95},
    };
    for (const FaceCase& c : cases) {
        ResetTestWorld(2, 10, 10, c.angle);
        SetTestWall(c.wallX, c.wallY, 1);
        PlaceTestPlayer((10 << 16) + 0x4100, (10 << 16) + 0x4100, c.angle);
        Trace();
        ExpectFace(c.page, c.column, c.what);
    }
}

TEST_F(Raycaster, RayLeavingTheMapDrawsWallZeroAtTheEdge) {
    ResetTestWorld(0, 62, 30, 0);
    PlaceTestPlayer(TileCenter(62), (30 << 16) + 0x4100, 0);
    Trace();
    EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth(0x400000 - eyeX));
    ExpectFace(0, 0, "map edge");
    EXPECT_EQ(visibleTiles[63][30], 1);
}

struct DoorCase {
    int lockKind;
    int xLinePage, yLinePage;  // how far below the first sprite page
};

TEST_F(Raycaster, DoorPagesByLockAndLine) {
    const DoorCase cases[] = {{0, 7, 8}, {1, 1, 2}, {4, 1, 2}, {5, 3, 4}};
    for (const DoorCase& c : cases) {
        for (bool xLine : {true, false}) {
            const int angle = xLine ? 0 : 270;
            ResetTestWorld(2, 10, 10, angle);
            doorList[0].lockKind = static_cast<uint8_t>(c.lockKind);
            PlaceDoor(xLine ? 12 : 10, xLine ? 10 : 12, 0);
            PlaceTestPlayer((10 << 16) + 0x4100, (10 << 16) + 0x4100, angle);
            Trace();
            const int page = PMSpriteStart - (xLine ? c.xLinePage : c.yLinePage);
            // The leaf stands on the middle line of its tile; door textures are never mirrored.
            const int32_t leaf = (12 << 16) + 0x8000;
            EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth(xLine ? leaf - eyeX : leaf - eyeY)) << c.lockKind;
            ExpectFace(page, 32, xLine ? "door on an x line" : "door on a y line");
        }
    }
}

TEST_F(Raycaster, HalfOpenDoorIsSeenThroughItsOpenedPartAndSlides) {
    ResetTestWorld(2, 10, 10, 0);
    doorList[0].lockKind = 0;
    PlaceDoor(12, 10, 0x8000);
    SetTestWall(14, 10, 1);
    // Through the opened part: the wall behind.
    PlaceTestPlayer(TileCenter(10), (10 << 16) + 0x4100, 0);
    Trace();
    EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth((14 << 16) - eyeX));
    EXPECT_EQ(visibleTiles[12][10], 1);
    // Onto the leaf: its texture has slid by the opened amount.
    PlaceTestPlayer(TileCenter(10), (10 << 16) + 0xC100, 0);
    Trace();
    EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth((12 << 16) + 0x8000 - eyeX));
    ExpectFace(PMSpriteStart - 7, 32, "half-open door");
}

TEST_F(Raycaster, NoSliceCarriesOverFromThePreviousFrame) {
    // The door ends one frame in the rightmost column and starts the next in
    // the leftmost one; the next frame's rightmost column looks far away.
    ResetTestWorld(2, 10, 10, 36);
    PlaceDoor(12, 10, 0);
    Trace();
    const int last = sceneWidth - 1;
    ASSERT_EQ(scene.At(last, UPPER), Shaded(last, TestPageCode(PMSpriteStart - 7)));  // the door
    const int32_t doorHeight = columnHeight[last];
    PlaceTestPlayer(TileCenter(10), TileCenter(10), 324);
    Trace();
    const int n = columnHeight[last] >> 3;
    ASSERT_LT(n, doorHeight >> 3);
    for (int r = 0; r < HALF - n; r++) ASSERT_EQ(scene.At(last, r), 0) << r;
    for (int r = HALF + n; r < sceneHeight; r++) ASSERT_EQ(scene.At(last, r), 0) << r;
}

TEST_F(Raycaster, FullyOpenDoorIsNearlyInvisible) {
    ResetTestWorld(2, 10, 10, 0);
    PlaceDoor(12, 10, 0xFFFF);
    Trace();
    EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth((63 << 16) - eyeX));
}

TEST_F(Raycaster, JambTextureOnlyOnTheFaceTowardTheDoor) {
    // A door with a north-south leaf at (12, 10) and its jambs north and south of it.
    ResetTestWorld(2, 12, 10, 270);
    PlaceDoor(12, 10, 0xFFFF);
    SetTestWall(12, 9, 3 | TILE_JAMB);
    SetTestWall(12, 11, 3 | TILE_JAMB);
    PlaceTestPlayer((12 << 16) + 0x4100, (10 << 16) + 0xA000, 270);
    Trace();
    ExpectFace(PMSpriteStart - 6, 95, "jamb seen from the door");
    PlaceTestPlayer((12 << 16) + 0x4100, (13 << 16) + 0x8000, 90);
    Trace();
    ExpectFace(horizWallPage[3], 32, "jamb seen from the other side");
}

class PushWall : public Raycaster {
  protected:
    // A push-wall of wall 4 moving from (12, 10) in direction dir, p sixty-fourths out.
    void Start(int dir, int p) {
        ResetTestWorld(2, 10, 10, 0);
        const int nx = 12 + (dir == 1) - (dir == 3);
        const int ny = 10 + (dir == 2) - (dir == 0);
        SetTestWall(12, 10, TILE_PUSHWALL);
        SetTestWall(nx, ny, TILE_PUSHWALL);
        pushWallX = 12;
        pushWallY = 10;
        pushWallDir = static_cast<uint8_t>(dir);
        pushWallTile = 4;
        pushWallPos = static_cast<uint16_t>(p);
        pushWallState = 1;
    }
};

TEST_F(PushWall, FaceOfAPushWallMovingAway) {
    for (int p : {0, 16, 32, 63}) {
        Start(1, p);
        PlaceTestPlayer(TileCenter(10), (10 << 16) + 0x4100, 0);
        Trace();
        EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth((12 << 16) + (p << 10) - eyeX)) << p;
        ExpectFace(vertWallPage[4], 32, "push-wall moving east");
    }
}

TEST_F(PushWall, FaceOfAPushWallMovingTowardTheViewer) {
    Start(3, 20);
    PlaceTestPlayer(TileCenter(9), (10 << 16) + 0x4100, 0);
    Trace();
    EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth((12 << 16) - (20 << 10) - eyeX));
    ExpectFace(vertWallPage[4], 32, "push-wall moving west");
}

TEST_F(PushWall, SideFaceSlidesItsTexture) {
    // Moving south, seen from the west side: the face slides along its own plane.
    Start(2, 16);
    PlaceTestPlayer(TileCenter(10), (10 << 16) + 0x6100, 0);
    Trace();
    EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth((12 << 16) - eyeX));
    // The ray meets the face 0x6100 into the row, the wall has moved 0x4000 south: column 0x2100 >> 9.
    ExpectFace(vertWallPage[4], 16, "side of a push-wall moving south");
}

TEST_F(PushWall, BackFaceSeenFromTheGapItLeaves) {
    Start(1, 32);
    PlaceTestPlayer((12 << 16) + 0x7000, (10 << 16) + 0x4100, 0);
    ASSERT_EQ(((12 << 16) + 0x7000 - FOCALDIST) >> 16, 12);
    Trace();
    EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth((12 << 16) + (32 << 10) - eyeX));
    ExpectFace(vertWallPage[4], 32, "back face");

    Start(3, 32);
    PlaceTestPlayer((12 << 16) + 0x8C00, (10 << 16) + 0x4100, 180);
    ASSERT_EQ(((12 << 16) + 0x8C00 + FOCALDIST) >> 16, 12);
    Trace();
    EXPECT_EQ(columnHeight[MIDDLE], HeightAtDepth(eyeX - ((12 << 16) + (32 << 10))));
    ExpectFace(vertWallPage[4], 95, "back face moving west");
}

// A ray one tenth of a degree south of east meets the north face of a
// push-wall moving south just inside its tile. Finding that point takes the
// slope (over 1100 tiles per tile) times a fraction of the tile, a product
// that does not fit in 32 bits.
TEST_F(PushWall, NearlyParallelRayFindsTheFaceInsideTheTile) {
    Start(2, 24);
    const int32_t q = 24 << 10;
    int column = MIDDLE;
    while (columnAngle[column] == 0) column++;
    ASSERT_EQ(columnAngle[column], -1);
    const int32_t x = (11 << 16) + 0x8000;
    const int32_t fx = (x - FOCALDIST) & 0xFFFF;
    const int32_t crossY = (10 << 16) + q - 20;
    PlaceTestPlayer(x, crossY - FixedMulRounded(tanTable[0], 0x10000 - fx), 0);
    Trace();
    EXPECT_LE(columnHeight[column], HeightAtDepth((12 << 16) - eyeX));
    EXPECT_GE(columnHeight[column], HeightAtDepth((13 << 16) - eyeX));
    EXPECT_EQ(scene.At(column, UPPER), Shaded(column, TestPageCode(horizWallPage[4])));
}

TEST_F(Raycaster, TilesPassedAreSeenTheHitTileIsNot) {
    ResetTestWorld(1, 10, 10, 0);
    SetTestWall(14, 10, 1);
    Trace();
    for (int x = 11; x < 14; x++) EXPECT_EQ(visibleTiles[x][10], 1) << x;
    EXPECT_EQ(visibleTiles[14][10], 0);
    int32_t smallest = columnHeight[0];
    for (int c = 0; c < sceneWidth; c++) smallest = std::min(smallest, columnHeight[c]);
    EXPECT_EQ(minColumnHeight, smallest);
}

}  // namespace
