/*
 * Checks how statics and actors are projected, sorted and drawn as scaled sprites over the traced
 * walls, by reading single pixels back from a scene buffer. A full frame goes through the eye
 * setup, the wall trace and then the sprite pass. The steps share global state: the eye position,
 * the visible-tile map and one wall height per scene column, against which sprites are hidden.
 * Several cases overwrite that state between the steps to isolate one rule, so their order of
 * calls matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/page_file.h"
#include "shell/options.h"
#include "video_fixture.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/shading.h"
#include "view/sprites.h"
#include "view_fixture.h"
#include "world/world_model.h"

namespace {

// The middle row of the fixture's 640-row scene, where every sprite is centred vertically.
constexpr int HALF = 320;

class Sprites : public RoomViewTest {
  protected:
    // Traces the walls from the player's place; the sprites come after.
    void Trace() {
        // The eye is derived from the player's place, so it comes first. The tile map is cleared
        // next, since marks from an earlier trace would make actors count as seen, and the
        // player's own tile is marked by hand before tracing.
        SetupEye();
        scene = TestScene();
        std::memset(visibleTiles, 0, sizeof visibleTiles);
        visibleTiles[playerActor->gridX][playerActor->gridY] = 1;
        TraceWalls();
    }

    void Frame() {
        Trace();
        DrawSprites();
    }
};

struct TileCentreCase {
    int32_t playerX;
    int tileX, tileY;
    bool grab;
};

TEST_F(Sprites, TileCentreProjectionAndGrabRange) {
    const TileCentreCase cases[] = {
        {TileCenter(10), 10, 10, true},        // own tile: behind the clip plane, in reach
        {TileCenter(10), 11, 10, false},       // a tile ahead from the middle of the tile
        {(10 << 16) + 0xE000, 11, 10, true},   // close to its edge
        {(10 << 16) + 0xE000, 11, 11, false},  // half a tile or more to the side
        {(10 << 16) + 0xE000, 9, 10, true},    // behind the player: negative depths count
    };
    for (const TileCentreCase& c : cases) {
        PlaceTestPlayer(c.playerX, TileCenter(10), 0);
        SetupEye();
        int column = 0;
        int height = 0;
        EXPECT_EQ(ProjectTileCentre(c.tileX, c.tileY, &column, &height), c.grab) << c.tileX << "," << c.tileY;
        // The expected depth is measured from the eye, not the player, and 0x2000 (an eighth of a
        // tile) nearer than the tile's centre. Actors use 0x4000 instead.
        const int32_t depth = TileCenter(c.tileX) - eyeX - 0x2000;
        const int32_t side = TileCenter(c.tileY) - eyeY;
        // Below the clip distance, negative depths included, the height is 0 and the column is not
        // checked. The grab result is still meaningful there, as the first and last cases show.
        if (depth < CLIPDIST) {
            EXPECT_EQ(height, 0);
        } else {
            EXPECT_EQ(height, heightFactor / (depth >> 8));
            EXPECT_EQ(column, sceneCenterX + projScale * side / depth);
        }
    }
}

TEST_F(Sprites, ActorProjection) {
    SetupEye();
    Actor* ahead = AddTestActor(TileCenter(14), TileCenter(10), 5);
    Actor* right = AddTestActor(TileCenter(14), TileCenter(11), 5);
    // Only 0x1000 ahead of the player, so after the 0x4000 pull towards the eye it falls short of
    // the clip distance and gets height 0.
    Actor* near = AddTestActor(TileCenter(10) + 0x1000, TileCenter(10), 5);
    ProjectActor(ahead);
    ProjectActor(right);
    ProjectActor(near);
    const int32_t depth = TileCenter(14) - eyeX - 0x4000;
    EXPECT_EQ(ahead->viewDepth, depth);
    EXPECT_EQ(ahead->viewSide, 0);
    EXPECT_EQ(ahead->screenX, 639);
    EXPECT_EQ(ahead->projHeight, heightFactor / (depth >> 8));
    // One tile further south is a positive side when looking east, so the actor lands right of the
    // centre column 639.
    EXPECT_EQ(right->viewSide, 0x10000);
    EXPECT_EQ(right->screenX, 639 + 875 * 0x10000 / depth);
    EXPECT_EQ(near->projHeight, 0);
}

TEST_F(Sprites, ViewedFacingByHeadingAndOwnAngle) {
    SetupEye();
    Actor* actor = AddTestActor(TileCenter(14), TileCenter(10), 5);
    ProjectActor(actor);
    // Seen from the west: heading west faces the viewer (view 0), east shows the back (4), and the
    // views count counter-clockwise from there in steps of 45 degrees.
    const int cases[][2] = {{MD_WEST, 0}, {MD_EAST, 4}, {MD_NORTH, 2}, {MD_SOUTH, 6}, {MD_NORTHWEST, 1}};
    for (const auto& c : cases) {
        actor->heading = static_cast<MoveDir>(c[0]);
        EXPECT_EQ(ViewedFacing(actor), c[1]) << c[0];
    }
    // A rocket is viewed by its angle instead of its heading. The heading is set to east, which
    // would give view 4, so the result 0 can only come from the angle of 180 degrees.
    actor->kind = KIND_ROCKET;
    actor->heading = MD_EAST;
    actor->angle = 180;
    EXPECT_EQ(ViewedFacing(actor), 0);
}

TEST_F(Sprites, ActorSeenThroughAnOpenNeighbourButNotThroughAWall) {
    Trace();
    Actor* open = AddTestActor(TileCenter(20), TileCenter(10), 5);
    Actor* walled = AddTestActor(TileCenter(20), TileCenter(30), 5);
    Actor* edge = AddTestActor(TileCenter(63), TileCenter(63), 5);
    // The traced marks are replaced so that no actor stands on a visible tile itself. Only a
    // marked diagonal neighbour is left to the first two, and the third, in the last tile used,
    // has nothing marked near it.
    std::memset(visibleTiles, 0, sizeof visibleTiles);
    visibleTiles[21][11] = 1;  // open floor beside the first
    visibleTiles[21][31] = 1;  // a wall beside the second
    SetTestWall(21, 31, 1);
    // SEEN is set beforehand so that the sprite pass has to clear it; otherwise a pass that never
    // touched the flag would look right too.
    walled->flags |= SEEN;
    edge->flags |= SEEN;
    DrawSprites();
    EXPECT_NE(open->flags & SEEN, 0u);
    EXPECT_EQ(open->activity, ACT_AWAKE);
    EXPECT_EQ(walled->flags & SEEN, 0u);
    EXPECT_EQ(walled->activity, ACT_DORMANT);
    EXPECT_EQ(edge->flags & SEEN, 0u);
}

// Sprite number 0 means nothing to draw. Such an actor is passed over before its flag is updated,
// so a set flag stays set and a clear one stays clear even with the actor in plain view.
TEST_F(Sprites, ActorWithoutASpriteKeepsItsSeenFlag) {
    Actor* seen = AddTestActor(TileCenter(14), TileCenter(10), 0);
    Actor* unseen = AddTestActor(TileCenter(15), TileCenter(10), 0);
    seen->flags |= SEEN;
    Frame();
    EXPECT_NE(seen->flags & SEEN, 0u);
    EXPECT_EQ(unseen->flags & SEEN, 0u);
    EXPECT_EQ(visSpriteCount, 0);
}

TEST_F(Sprites, AtMost249SpritesAndActorsBeyondStillSeen) {
    // The 300 statics fill the list before the actor is gathered. Its sprite 6 therefore never
    // enters the list, yet it must still be marked as seen, because that flag also matters beyond
    // drawing.
    for (int i = 0; i < 300; i++) AddTestStatic(14, 10, 5, 0);
    Actor* actor = AddTestActor(TileCenter(15), TileCenter(10), 6);
    Frame();
    EXPECT_EQ(visSpriteCount, 249);
    EXPECT_NE(actor->flags & SEEN, 0u);
    for (int i = 0; i < visSpriteCount; i++) EXPECT_EQ(visSprites[i].sprite, 5) << i;
}

TEST_F(Sprites, NearerSpritesAreDrawnOverFartherOnesAndTiesInGatheringOrder) {
    // The nearer static is added first, so drawing in plain gathering order would leave sprite 8
    // on top. Sprite 7 in the centre proves that depth decides.
    AddTestStatic(12, 10, 7, UNSHADED);
    AddTestStatic(16, 10, 8, UNSHADED);
    Frame();
    // The centre column and row show texel (64, 64) of the nearer sprite.
    EXPECT_EQ(scene.At(639, HALF), shadeRamp[0][TestSpriteTexel(7, 64, 64)]);

    ResetTestWorld(1, 10, 10, 0);
    // Empties the static list, so that only the two equally distant statics below compete. The
    // later one wins the tie.
    laststatobj = staticList;
    AddTestStatic(14, 10, 7, UNSHADED);
    AddTestStatic(14, 10, 8, UNSHADED);
    Frame();
    EXPECT_EQ(scene.At(639, HALF), shadeRamp[0][TestSpriteTexel(8, 64, 64)]);
}

TEST_F(Sprites, ScaledSpritePlacesEveryTexelByTheClosedForm) {
    Trace();
    // Zero wall heights keep any column from hiding the sprite, and the fresh scene removes the
    // traced walls, so untouched pixels read 0.
    std::memset(columnHeight, 0, sizeof(int32_t) * 1280);
    scene = TestScene();
    const int x = 500;
    const int h = 8 * 150;  // s = 150
    DrawScaledSprite(x, 9, h, 0);
    const uint8_t* shade = shadeRamp[ShadeRowForHeight(h)];
    const int s = h >> 3;
    for (int i = 0; i < 128; i += 7) {
        // The 128 texels share 2 * s = 300 pixels, with both ends rounded down, so widths vary
        // without gaps. Texel column 7 covers 350 + 16 to 350 + 17, two pixels, while column 14
        // covers 350 + 32 to 350 + 34, three pixels.
        for (int k = x - s + i * s / 64; k < x - s + (i + 1) * s / 64; k++) {
            for (int j = 0; j < 128; j += 5) {
                for (int r = HALF - s + j * s / 64; r < HALF - s + (j + 1) * s / 64; r++) {
                    ASSERT_EQ(scene.At(k, r), shade[TestSpriteTexel(9, i, j)]) << k << "," << r;
                }
            }
        }
    }
    // The first pixels outside the 300-pixel square, columns 349 and 650 and rows 169 and 470,
    // stay blank.
    EXPECT_EQ(scene.At(x - s - 1, HALF), 0);
    EXPECT_EQ(scene.At(x + s, HALF), 0);
    EXPECT_EQ(scene.At(x, HALF - s - 1), 0);
    EXPECT_EQ(scene.At(x, HALF + s), 0);
}

TEST_F(Sprites, SpriteIsHiddenOnlyWhereTheWallIsNearer) {
    // The wall's north face covers the right part of the view beyond about 7 degrees;
    // the static spans about 4.5 to 13.5 degrees.
    SetTestWall(13, 11, 1);
    AddTestStatic(16, 11, 9, 0);
    Trace();
    // A copy of the scene before the sprites, against which each column is compared afterwards.
    const std::vector<uint8_t> wallsOnly = scene.pixels;
    DrawSprites();
    ASSERT_EQ(visSpriteCount, 1);
    const int h = visSprites[0].height;
    const int s = h >> 3;
    int hidden = 0;
    int shown = 0;
    for (int k = visSprites[0].screenX - s; k < visSprites[0].screenX + s; k++) {
        // Wall and sprite heights are on the same scale, eight times the half size in pixels. A
        // taller wall is nearer and must leave its whole column unchanged; at equal height the
        // sprite is drawn.
        if (columnHeight[k] > h) {
            hidden++;
            for (int r = 0; r < sceneHeight; r++) ASSERT_EQ(scene.At(k, r), wallsOnly[r * sceneWidth + k]) << k;
        } else if (scene.At(k, HALF) != wallsOnly[HALF * sceneWidth + k]) {
            shown++;
        }
    }
    // Both counts must be positive, or the static would lie wholly behind or wholly beside the
    // wall and the loop would prove little.
    EXPECT_GT(hidden, 0);
    EXPECT_GT(shown, 0);
}

TEST_F(Sprites, WeaponSpriteIsUnshadedAndIgnoresWalls) {
    Trace();
    // Walls far taller than the weapon's 641 would hide an ordinary sprite in every column.
    for (int k = 0; k < sceneWidth; k++) columnHeight[k] = 100000;
    scene = TestScene();
    DrawWeaponSprite(640, 416, sceneHeight + 1);
    // Height 641: s = 320, so the cell spans the scene's full height.
    EXPECT_EQ(scene.At(640, 0), TestSpriteTexel(416, 64, 0));
    // Each texel covers 320 / 64 = 5 pixels, so row 639 belongs to texel row 127. The comparison
    // is with the bare texel, without a shade ramp.
    EXPECT_EQ(scene.At(640, 639), TestSpriteTexel(416, 64, 127));
    EXPECT_EQ(scene.At(320, 320), TestSpriteTexel(416, 0, 64));
}

TEST_F(Sprites, FlatColumnsOfABarSpriteStayInPlace) {
    Trace();
    std::memset(columnHeight, 0, sizeof(int32_t) * 1280);
    scene = TestScene();
    DrawScaledSprite(640, TESTBARSPRITE, 8 * 128, UNSHADED);
    // s = 128: sprite column i covers scene columns 512 + 2i and 513 + 2i.
    EXPECT_EQ(scene.At(512 + 2 * 31 + 1, HALF), 0);
    // The bar fills sprite columns 32 to 95, hence scene columns 576 to 703. Checking 575 and 704
    // as well catches a shift by a single pixel on either side.
    EXPECT_EQ(scene.At(512 + 2 * 32, HALF), shadeRamp[0][TestSpriteTexel(TESTBARSPRITE, 32, 64)]);
    EXPECT_EQ(scene.At(512 + 2 * 95 + 1, HALF), shadeRamp[0][TestSpriteTexel(TESTBARSPRITE, 95, 64)]);
    EXPECT_EQ(scene.At(512 + 2 * 96, HALF), 0);
}

}  // namespace

namespace {

// A scene wider than 4000 pixels: a sprite right at the clip distance has a
// height above 32000, which must neither wrap nor be taken for "drawn".
TEST(WideScene, SpritesAtTheClipDistanceSortAndDrawLikeAnyOther) {
    TestPageFile pages{TestViewPageSet()};
    screenWidth = 4160;
    screenHeight = 2600;
    ASSERT_TRUE(AllocateViewColumns(screenWidth));
    BuildTrigTables();
    SetSceneSize(4160, 2340);
    gameState.mapInEpisode = 1;
    SetupLevelShading();
    ResetTestWorld(1, 11, 10, 0);
    // The eye sits FOCALDIST behind the player and a static counts as 0x2000 nearer than its tile
    // centre, so this place puts the first static at a depth of exactly CLIPDIST, the smallest
    // that still projects.
    PlaceTestPlayer(TileCenter(11) - 0x2000 - CLIPDIST + FOCALDIST, TileCenter(10), 0);
    AddTestStatic(11, 10, 7, UNSHADED);
    AddTestStatic(16, 10, 8, UNSHADED);
    SetupEye();
    TestScene scene;
    std::memset(visibleTiles, 0, sizeof visibleTiles);
    visibleTiles[11][10] = 1;
    TraceWalls();
    DrawSprites();
    ASSERT_EQ(visSpriteCount, 2);
    // The list keeps the gathering order, so the near static stays at index 0 although it is drawn
    // last.
    EXPECT_EQ(visSprites[0].height, heightFactor / (CLIPDIST >> 8));
    EXPECT_GT(visSprites[0].height, 32000);
    EXPECT_TRUE(visSprites[0].drawn);
    EXPECT_TRUE(visSprites[1].drawn);
    // The near one was drawn last, over everything.
    EXPECT_EQ(scene.At(sceneCenterX, sceneHeight / 2), shadeRamp[0][TestSpriteTexel(7, 64, 64)]);
}

}  // namespace
