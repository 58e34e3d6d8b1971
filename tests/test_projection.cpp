/*
 * Checks the numbers behind the 3D view against worked values: the sine and tangent tables, the
 * size and place of the scene for a range of view settings, and the angle of each screen column.
 * Results are read from globals such as sceneWidth, projScale and columnAngle, so the order of
 * calls matters: a TestScreen fixes the resolution and scale, BuildTrigTables fills the tables,
 * then ApplyViewSizeSetting or SetSceneSize derives the rest. Later calls overwrite these globals,
 * so values needed for a comparison are copied first. The widescreen tests measure wide sizes
 * against a 4:3 screen of the same scale.
 */
#include <gtest/gtest.h>

#include "base/run_options.h"
#include "shell/options.h"
#include "video/screen.h"
#include "video_fixture.h"
#include "view/projection.h"

namespace {

struct TableEntry {
    int index;
    int32_t value;
};

TEST(Projection, TangentTableSamplesTheMiddleOfEachTenthOfADegree) {
    BuildTrigTables();
    // Entry i is the tangent of i + 0.5 tenths of a degree in 16.16 fixed point, truncated: entry
    // 0 is tan(0.05 degrees) * 65536 = 57.19, so 57. Sampling the middle keeps the last entry,
    // 899, short of the infinite tangent at 90 degrees.
    const TableEntry cases[] = {{0, 57}, {449, 65421}, {450, 65650}, {899, 75098708}};
    for (const TableEntry& c : cases) EXPECT_EQ(tanTable[c.index], c.value) << "tanTable[" << c.index << "]";
}

TEST(Projection, SineTableKeepsTheSinglePrecisionAccumulation) {
    BuildTrigTables();
    // Entries are whole degrees and 65536 stands for 1. The 32767 at 30 degrees is one below the
    // exact 32768, so filling the table with a more precise method would fail here.
    const TableEntry cases[] = {{30, 32767}, {45, 46340}, {60, 56755},   {89, 65526},
                                {90, 65536}, {180, 0},    {270, -65536}, {360, 0}};
    for (const TableEntry& c : cases) EXPECT_EQ(sineTable[c.index], c.value) << "sineTable[" << c.index << "]";
}

TEST(Projection, CosineIsTheSineTableNinetyDegreesOn) {
    BuildTrigTables();
    // Angle 359 reads sineTable[449], so the sine table has to run on past a full turn.
    for (int a : {0, 1, 30, 89, 90, 180, 270, 359}) EXPECT_EQ(cosineTable[a], sineTable[a + 90]) << a;
    EXPECT_EQ(cosineTable[0], 65536);
    EXPECT_EQ(cosineTable[180], -65536);
    EXPECT_EQ(sineTable[400], sineTable[40]);
    EXPECT_EQ(sineTable[200], -sineTable[20]);
    EXPECT_EQ(sineTable[340], -sineTable[20]);
}

struct SceneCase {
    int setting;
    int32_t width, height, left, top;
};

TEST(Projection, SceneGeometryAt1280x800) {
    TestScreen screen(1280, 800);
    ASSERT_EQ(scaleFactor, 4u);
    BuildTrigTables();
    // Setting 19 gives 19 * 16 * 1280 / 320 = 1216 by 19 * 8 * 800 / 200 = 608. The status bar
    // takes 40 * 4 = 160 rows, so the scene is centred in 640: top (640 - 608) / 2 = 16, left
    // (1280 - 1216) / 2 = 32.
    const SceneCase cases[] = {{20, 1280, 640, 0, 0}, {19, 1216, 608, 32, 16}, {4, 256, 128, 512, 256}};
    for (const SceneCase& c : cases) {
        ApplyViewSizeSetting(c.setting);
        EXPECT_EQ(viewSizeSetting, c.setting);
        EXPECT_EQ(sceneWidth, c.width) << c.setting;
        EXPECT_EQ(sceneHeight, c.height) << c.setting;
        EXPECT_EQ(sceneLeft, c.left) << c.setting;
        EXPECT_EQ(sceneTop, c.top) << c.setting;
        // The offset is the linear index of the scene's first pixel: for setting 19, 16 * 1280 +
        // 32 = 20512.
        EXPECT_EQ(sceneOffset, c.top * 1280 + c.left) << c.setting;
    }
}

TEST(Projection, FullWidthProjectionAt1280x800) {
    TestScreen screen(1280, 800);
    BuildTrigTables();
    ApplyViewSizeSetting(20);
    EXPECT_EQ(focalDistance, FOCALDIST);
    EXPECT_EQ(projScale, 875);
    EXPECT_EQ(heightFactor, 896000);
    EXPECT_EQ(sceneCenterX, 639);
    EXPECT_EQ(aimTolerance, 128);
    // Angles are in tenths of a degree, positive to the left of the view direction. With an even
    // width there is no single middle column, so 639 and 640 both hold 0.
    EXPECT_EQ(columnAngle[0], 361);
    EXPECT_EQ(columnAngle[1279], -361);
    EXPECT_EQ(columnAngle[639], 0);
    EXPECT_EQ(columnAngle[640], 0);
    for (int i = 0; i < 640; i++) EXPECT_EQ(columnAngle[639 - i], -columnAngle[640 + i]) << i;
    for (int c = 1; c < 1280; c++) EXPECT_LE(columnAngle[c], columnAngle[c - 1]) << c;
}

TEST(Projection, OutermostColumnAnglesOfSmallerScreens) {
    const unsigned sizes[][2] = {{640, 400}, {320, 200}};
    for (const auto& size : sizes) {
        TestScreen screen(size[0], size[1]);
        BuildTrigTables();
        ApplyViewSizeSetting(20);
        EXPECT_EQ(columnAngle[0], 360) << size[0];
        EXPECT_EQ(columnAngle[sceneWidth - 1], -360) << size[0];
    }
}

TEST(Projection, SceneSizeRoundsWidthTo16AndHeightToEven) {
    TestScreen screen(1280, 800);
    BuildTrigTables();
    // 1000 drops to 62 * 16 = 992 and 501 to 500. Position, centre and aim tolerance must follow
    // from the rounded size: 992 / 2 - 1 = 495 and 992 / 10 = 99.
    EXPECT_TRUE(SetSceneSize(1000, 501));
    EXPECT_EQ(sceneWidth, 992);
    EXPECT_EQ(sceneHeight, 500);
    EXPECT_EQ(sceneLeft, (1280 - 992) / 2);
    EXPECT_EQ(sceneTop, (800 - 160 - 500) / 2);
    EXPECT_EQ(sceneCenterX, 495);
    EXPECT_EQ(aimTolerance, 99);
}

TEST(Projection, OddSettingHeightOnTallScreensIsRoundedOnlyForTheScene) {
    TestScreen screen(1280, 960);
    unsigned width = 0;
    unsigned height = 0;
    // SettingSceneSize reports the size before rounding; the rounding to an even height comes only
    // when the setting is applied, which is why setting 9 gives 345 here and 344 at the end.
    SettingSceneSize(5, &width, &height);
    EXPECT_EQ(width, 5u * 1280 * 16 / 320);
    EXPECT_EQ(height, 5u * 16 / 2 * 960 / 200);  // 192
    SettingSceneSize(15, &width, &height);
    EXPECT_EQ(height, 15u * 8 * 960 / 200);  // 576
    SettingSceneSize(9, &width, &height);
    EXPECT_EQ(height, 345u);  // 9 * 8 * 960 / 200 = 345.6: odd after truncation
    BuildTrigTables();
    ApplyViewSizeSetting(9);
    EXPECT_EQ(sceneHeight, 344);
}

TEST(Projection, PreviewDrawsTheBorderAroundTheSettingAndRestoresTheScene) {
    TestScreen screen(1280, 800);
    BuildTrigTables();
    ApplyViewSizeSetting(20);
    const int32_t offset = sceneOffset;
    const int32_t scale = projScale;
    // A known colour everywhere lets the border check below tell a drawn pixel from an untouched
    // one.
    VL_FillScreen(77);
    PreviewSceneSize(10);
    EXPECT_EQ(sceneWidth, 1280);
    EXPECT_EQ(sceneHeight, 640);
    EXPECT_EQ(sceneOffset, offset);
    EXPECT_EQ(projScale, scale);
    EXPECT_EQ(viewSizeSetting, 20);
    // Setting 10 is 640 x 320 centred above the bar: its inside shows ceiling
    // over floor (a black view would not show against the border), with the
    // border around it.
    const int ceiling = VL_GetPixel(320, 160);
    // The preview spans columns 320 to 959 and rows 160 to 479, so this is its last pixel. Ceiling
    // meets floor between rows 319 and 320.
    const int floor = VL_GetPixel(959, 479);
    EXPECT_EQ(VL_GetPixel(959, 319), ceiling);
    EXPECT_EQ(VL_GetPixel(320, 320), floor);
    EXPECT_NE(ceiling, floor);
    EXPECT_NE(ceiling, 0);
    EXPECT_NE(floor, 0);
    const int border = VL_GetPixel(100, 100);
    EXPECT_NE(border, 77);
    EXPECT_NE(border, ceiling);
    EXPECT_NE(border, floor);
}

// The projection of the 4:3 screen of a scale: the one a widescreen screen
// of that scale keeps vertically.
struct Projection43 {
    int32_t projScale, heightFactor;
    int16_t outerAngle;
};

// Returns copies, because the next screen set up by the caller overwrites the globals.
Projection43 FullViewProjection(unsigned width, unsigned height) {
    TestScreen screen(width, height);
    BuildTrigTables();
    ApplyViewSizeSetting(MAXVIEWSIZE);
    return Projection43{projScale, heightFactor, columnAngle[0]};
}

struct WideCase {
    unsigned width, height, scale;
    int virtualLeft;
    unsigned width43, height43;  // the 4:3 screen of the same scale and layout
};

TEST(Projection, WidescreenSceneGeometryFillsTheWidthAndKeepsTheVerticalView) {
    // The layout is 320 * scale wide and centred: at 1920 with scale 5 it takes 1600, which leaves
    // 160 on each side.
    const WideCase cases[] = {
        {1920, 1080, 5, 160, 1600, 1000}, {2560, 1080, 5, 480, 1600, 1000}, {3840, 2160, 9, 480, 2880, 2160}};
    for (const WideCase& c : cases) {
        const Projection43 narrow = FullViewProjection(c.width43, c.height43);
        // Set after the 4:3 reference is taken and before the wide TestScreen is made, so that
        // only the wide screen is laid out with it.
        widescreenMode = true;
        TestScreen screen(c.width, c.height);
        EXPECT_EQ(scaleFactor, c.scale) << c.width;
        EXPECT_EQ(virtualLeft, c.virtualLeft) << c.width;
        BuildTrigTables();
        for (int setting = MINVIEWSIZE; setting <= MAXVIEWSIZE; setting++) {
            ApplyViewSizeSetting(setting);
            EXPECT_EQ(sceneWidth % 16, 0) << c.width << " setting " << setting;
            EXPECT_EQ(sceneLeft, (static_cast<int32_t>(c.width) - sceneWidth) / 2) << c.width << " setting " << setting;
            EXPECT_LE(sceneLeft + sceneWidth, static_cast<int32_t>(c.width)) << c.width << " setting " << setting;
            EXPECT_LE(sceneTop + sceneHeight, static_cast<int32_t>(c.height - 40 * c.scale)) << c.width;
            // Smaller views keep the 4:3 shape inside the layout.
            if (setting < MAXVIEWSIZE) {
                EXPECT_LE(sceneWidth, static_cast<int32_t>(320 * c.scale)) << c.width;
            }
            EXPECT_EQ(projScale, static_cast<int32_t>(projectionWidth / 2 * (FOCALDIST + CLIPDIST) / 32768))
                << c.width << " setting " << setting;
        }
        ApplyViewSizeSetting(MAXVIEWSIZE);
        EXPECT_EQ(sceneWidth, static_cast<int32_t>(c.width));
        EXPECT_EQ(sceneLeft, 0);
        EXPECT_EQ(sceneCenterX, static_cast<int16_t>(c.width / 2 - 1));
        EXPECT_EQ(projScale, narrow.projScale) << c.width;
        EXPECT_EQ(heightFactor, narrow.heightFactor) << c.width;
        // The tolerance follows the 4:3 width: 1600 / 10 = 160 at 1920 x 1080, not 192.
        EXPECT_EQ(aimTolerance, static_cast<int32_t>(c.width43 / 10)) << c.width;
        // Wider to the sides, still short of a right angle, symmetric and
        // turning steadily across the scene.
        EXPECT_GT(columnAngle[0], narrow.outerAngle) << c.width;
        // FINETURN / 4 is a right angle. The tangent grows without bound there, so a column at or
        // past it has no usable projection.
        EXPECT_LT(columnAngle[0], FINETURN / 4) << c.width;
        for (int i = 0; i < sceneWidth / 2; i++)
            ASSERT_EQ(columnAngle[sceneWidth / 2 - 1 - i], -columnAngle[sceneWidth / 2 + i]) << c.width << " " << i;
        for (int x = 1; x < sceneWidth; x++) ASSERT_LE(columnAngle[x], columnAngle[x - 1]) << c.width << " " << x;
    }
}

TEST(Projection, TheWidestWidescreenSceneStaysShortOfARightAngle) {
    // The low 7680 x 200 screen is the extreme case, having by far the widest view for its height.
    const unsigned sizes[][2] = {{7680, 200}, {7680, 1080}, {7680, 4320}};
    for (const auto& size : sizes) {
        widescreenMode = true;
        TestScreen screen(size[0], size[1]);
        BuildTrigTables();
        ApplyViewSizeSetting(MAXVIEWSIZE);
        EXPECT_EQ(sceneWidth, 7680);
        EXPECT_GT(columnAngle[0], 0) << size[1];
        EXPECT_LT(columnAngle[0], FINETURN / 4) << size[1];
        EXPECT_EQ(columnAngle[7679], -columnAngle[0]) << size[1];
    }
}

}  // namespace
