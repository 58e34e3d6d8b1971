#include <gtest/gtest.h>

#include <cstring>

#include "video_fixture.h"
#include "view/directional_sprites.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/shading.h"
#include "view/sprites.h"
#include "view_fixture.h"
#include "world/world_model.h"

namespace {

constexpr int HALF = 320;

class FlatSprites : public RoomViewTest {
  protected:
    int DrawnPixels(const StaticObject* object) {
        SetupEye();
        scene = TestScene();
        std::memset(columnHeight, 0, sizeof(int32_t) * 1280);
        DrawFlatSprite(frameBuf, framePitch, object);
        int drawn = 0;
        for (uint8_t pixel : scene.pixels) drawn += pixel != 0;
        return drawn;
    }
};

TEST_F(FlatSprites, PanelFacingTheViewerIsDrawnAcrossItsTile) {
    // North-south panel in the middle of tile (14, 10), seen from the west.
    const StaticObject* panel = AddTestStatic(14, 10, 9, DIRSPRITE_VERTICAL | 0x200);
    EXPECT_GT(DrawnPixels(panel), 0);
    // The centre column shows a texel of the panel's middle.
    bool middleTexel = false;
    for (int column = 60; column <= 68; column++)
        for (int row = 60; row <= 68; row++) {
            const int32_t depth = TileCenter(14) - eyeX;
            const uint8_t* shade = shadeRamp[ShadeRowForHeight(((heightFactor / (depth >> 8)) >> 3) << 3)];
            middleTexel |= scene.At(640, HALF) == shade[TestSpriteTexel(9, column, row)];
        }
    EXPECT_TRUE(middleTexel);
}

TEST_F(FlatSprites, EdgeOnPanelDrawsNothing) {
    // An east-west panel straight ahead along the view.
    const StaticObject* panel = AddTestStatic(14, 10, 9, 0x200);
    EXPECT_EQ(DrawnPixels(panel), 0);
}

TEST_F(FlatSprites, PanelReachingBehindTheEyeIsNotDrawn) {
    // East-west panels one tile to the right of the view: the first starts a little behind the
    // eye (which stands 0x5700 behind the player), the second a tile further on.
    const StaticObject* panel = AddTestStatic(10, 11, 9, 0x200);
    EXPECT_EQ(DrawnPixels(panel), 0);
    const StaticObject* ahead = AddTestStatic(11, 11, 9, 0x200);
    EXPECT_GT(DrawnPixels(ahead), 0);
}

TEST_F(FlatSprites, HiddenWhereTheWallIsNearer) {
    const StaticObject* panel = AddTestStatic(14, 10, 9, DIRSPRITE_VERTICAL | 0x200);
    SetupEye();
    scene = TestScene();
    for (int x = 0; x < 1280; x++) columnHeight[x] = x < 640 ? 100000 : 0;
    DrawFlatSprite(frameBuf, framePitch, panel);
    for (int x = 0; x < 640; x++)
        for (int r = 0; r < sceneHeight; r++) ASSERT_EQ(scene.At(x, r), 0) << x;
    EXPECT_NE(scene.At(660, HALF), 0);
}

TEST_F(FlatSprites, PlacementBitsOfZeroAreFatal) {
    const StaticObject* panel = AddTestStatic(14, 10, 9, DIRSPRITE_VERTICAL);
    SetupEye();
    scene = TestScene();
    EXPECT_FATAL(DrawFlatSprite(frameBuf, framePitch, panel), "Unknown directional 3d sprite position (shapenum = 9)");
}

TEST_F(FlatSprites, SpritePassDrawsFlatStaticsAsPanels) {
    AddTestStatic(14, 10, 9, DIRSPRITE_VERTICAL | 0x200);
    AddTestStatic(14, 12, 9, 0x200);
    SetupEye();
    scene = TestScene();
    std::memset(visibleTiles, 0, sizeof visibleTiles);
    TraceWalls();
    const std::vector<uint8_t> walls = scene.pixels;
    DrawSprites();
    ASSERT_EQ(visSpriteCount, 2);
    EXPECT_NE(visSprites[0].flat, nullptr);
    EXPECT_NE(visSprites[1].flat, nullptr);
    EXPECT_NE(scene.pixels, walls);
}

}  // namespace
