/*
 * Checks the status bar, its face animation and the border around the view by drawing to a small
 * screen and reading pixels back. Most cases use a graphics set in which a picture is one flat
 * colour equal to its chunk number, so a single pixel tells which picture was drawn. The last case
 * uses real pictures and compares whole blocks. The drawing functions take their input from
 * globals such as gameState, so each case sets these first and then calls the function that shows
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "data/graphics_archive.h"
#include "shell/startup.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video_fixture.h"
#include "view/frame.h"
#include "view/projection.h"
#include "world/player.h"
#include "world/status_bar.h"
#include "world/world_model.h"

namespace {

// Pictures are enlarged by this factor. Bar columns count 8 picture pixels and bar rows count one,
// so column 9, row 16 is screen pixel (144, 352).
constexpr int S = 2;         // scale of the 640 x 400 test screen
constexpr int BARTOP = 320;  // 400 - 40 * S

// In the fixture every latched picture shows the colour of its chunk number,
// so the colour at a piece's place names the picture drawn there.
int PictureAt(int column, int row) { return VL_GetPixel(8 * column * S, BARTOP + row * S); }

// Reads the top left pixel of neighbouring pieces, each one column wide, such as the digits of a
// number from left to right.
std::vector<int> PicturesAt(int firstColumn, int count, int row) {
    std::vector<int> pictures;
    for (int column = firstColumn; column < firstColumn + count; column++) pictures.push_back(PictureAt(column, row));
    return pictures;
}

// The latches, the status bar picture and the view size 15 with its border
// that every status-bar test draws on.
void PrepareStatusBar() {
    // The graphics must be loaded before anything is drawn, and an archive and a screen must
    // already exist. The globals below are reset as well because an earlier case may have changed
    // them, and a leftover attacker or minimap would change the face or the weapon icon.
    VL_LoadLatches();
    CA_LoadGraphicsChunk(STATUSBARCHUNK);
    BuildTrigTables();
    ApplyViewSizeSetting(15);
    playBorderColor = 23;
    minimapOn = false;
    recentAttacker = nullptr;
}

// The members are built before SetUp runs, the screen first and then the archive, so the pictures
// can be loaded there. Each case starts with full health, cleared progress and a screen of colour
// 0.
struct StatusBarTest : testing::Test {
    TestScreen screen{640, 400};
    TestGraphicsArchive archive{TestGraphicsSet()};
    void SetUp() override {
        PrepareStatusBar();
        recordingDemo = false;
        gameState = GameProgress{};
        gameState.health = 100;
        VL_FillScreen(0);
    }
};

// Picture 99 + d shows digit d, and 98 is the blank that pads on the left. A score too long for
// its six places loses its leading digits: 1234567 shows 234567, pictures 101 to 106. Zero still
// shows one digit.
TEST_F(StatusBarTest, NumbersShowTheirLastDigitsRightAligned) {
    struct Case {
        int32_t score;
        std::vector<int> pictures;
    } cases[] = {
        {1234567, {101, 102, 103, 104, 105, 106}},
        {42, {98, 98, 98, 98, 103, 101}},
        {0, {98, 98, 98, 98, 98, 99}},
        {999999, {108, 108, 108, 108, 108, 108}},
    };
    for (const Case& c : cases) {
        gameState.score = c.score;
        ShowScore();
        EXPECT_EQ(PicturesAt(9, 6, 16), c.pictures) << c.score;
    }
    gameState.health = 100;
    gameState.ammo = 7;
    ShowHealth();
    ShowAmmo();
    EXPECT_EQ(PicturesAt(21, 3, 16), (std::vector<int>{100, 99, 99}));
    EXPECT_EQ(PicturesAt(26, 3, 16), (std::vector<int>{98, 98, 106}));
}

// There are 70 tics to a second and parts of a second are dropped: 61 * 70 + 69 tics still show
// 01:01. From 99 minutes on the display stands at 99:00, so the seconds stop as well.
TEST_F(StatusBarTest, LevelTimerShowsMinutesAndSecondsUpTo99Minutes) {
    struct Case {
        int32_t tics;
        int digits[4];
    } cases[] = {
        {0, {0, 0, 0, 0}},
        {61 * 70 + 69, {0, 1, 0, 1}},
        {(12 * 60 + 34) * 70, {1, 2, 3, 4}},
        {99 * 60 * 70, {9, 9, 0, 0}},
        {(99 * 60 + 59) * 70, {9, 9, 0, 0}},
        {200 * 60 * 70, {9, 9, 0, 0}},
    };
    for (const Case& c : cases) {
        gameState.levelTics = c.tics;
        ShowLevelTimer();
        int columns[4] = {2, 3, 5, 6};
        for (int i = 0; i < 4; i++) EXPECT_EQ(PictureAt(columns[i], 16), 99 + c.digits[i]) << c.tics << " digit " << i;
    }
}

// A living face is picture 109 + 3 * ((100 - health) / 16) + variant. Health 84 gives 109 + 3 =
// 112, and health 1 with variant 1 gives 109 + 18 + 1 = 128. Health 0 leaves this formula, which
// would give 127 for variant 0, and shows 130, or 132 when the last attacker was a dart.
TEST_F(StatusBarTest, FaceFollowsHealthAndVariant) {
    Actor dart{};
    dart.kind = KIND_DART;
    Actor sentry{};
    sentry.kind = KIND_SENTRY;
    struct Case {
        int16_t health, face;
        Actor* attacker;
        int picture;
    } cases[] = {
        {100, 0, nullptr, 109}, {100, 2, nullptr, 111}, {84, 0, nullptr, 112}, {1, 1, nullptr, 128},
        {0, 0, nullptr, 130},   {0, 0, &sentry, 130},   {0, 2, &dart, 132},
    };
    for (const Case& c : cases) {
        gameState.health = c.health;
        gameState.face = c.face;
        recentAttacker = c.attacker;
        ShowFace();
        EXPECT_EQ(PictureAt(17, 4), c.picture) << c.health << "/" << c.face;
    }
    // The grin has a picture of its own and is drawn whatever the health, here still 0.
    ShowGrinFace();
    EXPECT_EQ(PictureAt(17, 4), 131);
}

// Bit 0 of keys fills the upper slot with picture 96 and bit 1 the lower slot with 97; 95 is an
// empty slot. Both slots are redrawn on each call, so a lost key disappears again.
TEST_F(StatusBarTest, KeysAndWeapon) {
    struct Case {
        int16_t keys;
        int first, second;
    } cases[] = {{0, 95, 95}, {1, 96, 95}, {2, 95, 97}, {3, 96, 97}};
    for (const Case& c : cases) {
        gameState.keys = c.keys;
        ShowKeys();
        EXPECT_EQ(PictureAt(30, 4), c.first) << c.keys;
        EXPECT_EQ(PictureAt(30, 20), c.second) << c.keys;
    }
    gameState.weapon = WEAPON_RIFLE;
    ShowWeapon();
    EXPECT_EQ(PictureAt(32, 8), 93);
    // Without a weapon nothing is drawn, not even a blank, so the rifle's icon from before stays
    // in place.
    gameState.weapon = WEAPON_NONE;
    ShowWeapon();
    EXPECT_EQ(PictureAt(32, 8), 93) << "no weapon, no icon";
    gameState.weapon = WEAPON_GATLING;
    minimapOn = true;  // the minimap covers the weapon's place
    ShowWeapon();
    EXPECT_EQ(PictureAt(32, 8), 93);
}

TEST_F(StatusBarTest, GameScreenDrawsBarBorderAndPieces) {
    gameState.score = 5;
    gameState.ammo = 8;
    gameState.keys = 2;
    gameState.weapon = WEAPON_PISTOL;
    // One call has to draw the bar, the border and every piece except the timer from the state set
    // above. Health 100 and face variant 0 come from the fixture.
    DrawGameScreen();
    EXPECT_EQ(PictureAt(1, 0), TESTSTATUSBARCOLOR);
    EXPECT_EQ(VL_GetPixel(0, BARTOP), 23);  // margin beside the bar
    EXPECT_EQ(VL_GetPixel(639, 399), 23);
    EXPECT_EQ(VL_GetPixel(0, 0), 23);  // border around the view
    EXPECT_EQ(PicturesAt(9, 6, 16), (std::vector<int>{98, 98, 98, 98, 98, 104}));
    EXPECT_EQ(PictureAt(17, 4), 109);
    EXPECT_EQ(PicturesAt(21, 3, 16), (std::vector<int>{100, 99, 99}));
    EXPECT_EQ(PicturesAt(26, 3, 16), (std::vector<int>{98, 98, 107}));
    EXPECT_EQ(PictureAt(30, 20), 97);
    EXPECT_EQ(PictureAt(32, 8), 92);
    EXPECT_EQ(PictureAt(2, 16), TESTSTATUSBARCOLOR) << "the timer waits for the next frame";
}

TEST_F(StatusBarTest, ViewFrameAndBevel) {
    DrawViewFrame();
    // The view is centred across the screen and within the 320 rows above the bar. The checks
    // below make sure that there is room for a bevel S pixels thick and one more pixel outside it
    // to probe.
    int xl = 320 - sceneWidth / 2;
    int yl = (BARTOP - sceneHeight) / 2;
    ASSERT_GT(xl, S);
    ASSERT_GT(yl, S);
    // The top and left lines are black. The bottom and right lines are 21 and the lower left
    // corner is 20, two and three below the border colour 23. The right line starts level with the
    // top line, so the upper right corner is 21.
    struct Probe {
        int x, y;
        uint8_t color;
    } probes[] = {
        {xl - S - 1, yl, 23},
        {xl, yl, 0},
        {xl + sceneWidth - 1, yl + sceneHeight - 1, 0},
        {xl - S, yl - S, 0},
        {xl + sceneWidth - 1, yl - 1, 0},   // top line
        {xl - 1, yl + sceneHeight - 1, 0},  // left line
        {xl, yl + sceneHeight, 21},
        {xl + sceneWidth, yl + sceneHeight + S - 1, 21},  // bottom line
        {xl + sceneWidth + S - 1, yl - S, 21},
        {xl + sceneWidth, yl + sceneHeight - 1, 21},  // right line
        {xl - S, yl + sceneHeight, 20},
        {xl - 1, yl + sceneHeight + S - 1, 20},  // corner
        {xl + sceneWidth + S, yl, 23},
        {xl, yl + sceneHeight + S, 23},
    };
    for (const Probe& p : probes) EXPECT_EQ(VL_GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;

    VL_FillScreen(77);  // a menu drew over everything
    // Repairs only the border and the bevel, so colour 77 must survive in the view and in the bar.
    DrawViewFrameSides();
    EXPECT_EQ(VL_GetPixel(0, 0), 23);
    EXPECT_EQ(VL_GetPixel(xl - S - 1, yl + 5), 23);
    EXPECT_EQ(VL_GetPixel(639, yl + 5), 23);
    EXPECT_EQ(VL_GetPixel(xl + 5, BARTOP - 1), 23);
    EXPECT_EQ(VL_GetPixel(xl - S, yl + 5), 0);
    EXPECT_EQ(VL_GetPixel(xl + 5, yl + 5), 77) << "the view itself is left alone";
    EXPECT_EQ(VL_GetPixel(5, BARTOP + 5), 77) << "and so is the bar";
}

// At this size the view touches both screen edges, which leaves no room for side lines. The first
// and last columns must already belong to the view.
TEST_F(StatusBarTest, FullWidthViewHasOnlyTheLineBelow) {
    ApplyViewSizeSetting(MAXVIEWSIZE);
    ASSERT_EQ(sceneWidth, 640);
    DrawViewFrame();
    int yl = (BARTOP - sceneHeight) / 2;
    EXPECT_EQ(VL_GetPixel(0, yl), 0);
    EXPECT_EQ(VL_GetPixel(639, yl + sceneHeight - 1), 0);
    EXPECT_EQ(VL_GetPixel(5, yl + sceneHeight), 21);
}

TEST_F(StatusBarTest, ViewAsTallAsTheScreenLeavesNoBorder) {
    // Written directly, past the view size setting. The height exceeds the 320 rows above the bar,
    // so the view's top would be at (320 - 400) / 2 = -40. The next fixture applies size 15 again,
    // so these values do not leak.
    sceneWidth = 640;  // the way PreviewSceneSize sets a size for the border alone
    sceneHeight = 400;
    VL_FillScreen(77);
    DrawViewFrame();
    EXPECT_EQ(VL_GetPixel(0, 0), 77);
    EXPECT_EQ(VL_GetPixel(320, 200), 77);
    EXPECT_EQ(VL_GetPixel(0, BARTOP), 23);  // the margins beside the bar are still drawn
}

TEST_F(StatusBarTest, OtherBorderColorsFrameTheBar) {
    // Any colour other than 23 also gets a frame around the bar itself. Its line below the bar is
    // probed as 39, 38 and 37 from left to right, one to three below the border colour, and its
    // right line as 38 higher up and 37 further down.
    playBorderColor = 40;
    DrawViewFrame();
    struct Probe {
        int x, y;
        uint8_t color;
    } probes[] = {
        {0, 0, 40},
        {0, 400 - 37 * S, 40},
        {8 * S - 1, 400 - 2 * S - 1, 40},  // left of the bar
        {639, 400 - 37 * S, 40},
        {639, 399, 40},  // right and bottom
        {9 * S, 400 - 3 * S, 39},
        {106 * S, 400 - 3 * S, 38},
        {267 * S, 400 - 3 * S, 37},
        {640 - 9 * S, 400 - 36 * S, 38},
        {640 - 9 * S, 400 - 16 * S, 37},
    };
    for (const Probe& p : probes) EXPECT_EQ(VL_GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST_F(StatusBarTest, FaceChangesWhenARandomByteFallsBelowItsAge) {
    frameTics = 3;
    US_SeedRandom(false);
    faceTics = 0;
    gameState.face = 0;
    // The random index is advanced before the table is read, so the first byte drawn is entry 1.
    // The age becomes 3, and a byte of 3 or more is not below it, so the face is kept.
    int drawn = randomTable[(randomIndex + 1) & 0xFF];
    ASSERT_GE(drawn, 3) << "the table starts with a byte that keeps the face";
    AnimateFace();
    EXPECT_EQ(faceTics, 3);
    EXPECT_EQ(randomIndex, 1);

    faceTics = 300;  // older than any byte: the face changes for sure
    // Two bytes are drawn this time: the next one is compared with the age and the one after it
    // picks the variant. Dividing by 64 gives 0 to 3, and 3 is turned into 1, so 200 / 64 = 3
    // selects variant 1.
    int variant = randomTable[(randomIndex + 2) & 0xFF] / 64;
    AnimateFace();
    EXPECT_EQ(faceTics, 0);
    EXPECT_EQ(gameState.face, variant == 3 ? 1 : variant);
    EXPECT_EQ(PictureAt(17, 4), 109 + gameState.face);
}

TEST_F(StatusBarTest, GrinLastsItsFramesWhileADemoIsRecorded) {
    recordingDemo = true;
    grinCountdown = 2;
    // Old enough to change the face at once. That the age is still 300 after two calls shows that
    // the grin suspends the ageing as well as the change.
    faceTics = 300;
    frameTics = 1;
    US_SeedRandom(false);
    AnimateFace();
    AnimateFace();
    EXPECT_EQ(grinCountdown, 0);
    EXPECT_EQ(faceTics, 300);
    EXPECT_EQ(randomIndex, 0) << "no random bytes are drawn while the grin lasts";
    // With the countdown used up the age grows to 301, above any byte, so the face changes and the
    // age restarts at 0.
    AnimateFace();
    EXPECT_EQ(faceTics, 0);
    recordingDemo = false;
}

// ---- with the pictures of our own data set ---------------------------------

// True when the block of bar piece (column, row) on the screen is latched
// picture `chunk` enlarged by the scale.
bool PieceShows(int column, int row, int chunk) {
    // The latches begin with chunk 89, so that is subtracted to get the index. Each screen pixel
    // is compared with source pixel (x / S, y / S), and rows are stepped by the pitch because a
    // surface may pad them.
    SDL_Surface* latch = latchSurfaces[chunk - 89];
    const uint8_t* pixels = static_cast<const uint8_t*>(latch->pixels);
    for (int y = 0; y < latch->h * S; y++)
        for (int x = 0; x < latch->w * S; x++)
            if (VL_GetPixel(8 * column * S + x, BARTOP + row * S + y) != pixels[(y / S) * latch->pitch + x / S])
                return false;
    return true;
}

bool SamePicture(int a, int b) {
    SDL_Surface* first = latchSurfaces[a - 89];
    SDL_Surface* second = latchSurfaces[b - 89];
    // Sizes are compared first, which also keeps the row comparison within both surfaces. Only the
    // width of each row is compared, since padding bytes carry no picture.
    if (first->w != second->w || first->h != second->h) return false;
    for (int y = 0; y < first->h; y++)
        if (std::memcmp(static_cast<uint8_t*>(first->pixels) + y * first->pitch,
                        static_cast<uint8_t*>(second->pixels) + y * second->pitch, first->w) != 0)
            return false;
    return true;
}

TEST(StatusBarOnOurData, PiecesShowTheirPictures) {
    DataSet set;
    std::string error;
    ASSERT_TRUE(ReadDataSet(std::string(TVK_BINARY_DIR) + "/gamedata", set, error)) << error;
    // This case has no fixture, so it builds the screen and the archive itself, in that order,
    // before the pictures are loaded.
    TestScreen screen(640, 400);
    TestGraphicsArchive archive(set);
    PrepareStatusBar();
    // The check means something only where the pictures differ.
    for (int a = 98; a <= 108; a++)
        for (int b = a + 1; b <= 108; b++) ASSERT_FALSE(SamePicture(a, b)) << "digit pictures " << a << " and " << b;
    // The same guard for the faces and the key slots: if two pictures were alike, a wrong one
    // would pass unnoticed.
    ASSERT_FALSE(SamePicture(109, 128));
    ASSERT_FALSE(SamePicture(95, 96));

    gameState = GameProgress{};
    gameState.score = 1234567;
    gameState.health = 1;
    gameState.face = 1;
    gameState.ammo = 42;
    gameState.keys = 1;
    gameState.weapon = WEAPON_RIFLE;
    gameState.levelTics = (12 * 60 + 34) * 70;
    DrawGameScreen();
    // The timer is drawn after the whole screen, because the bar's background would cover it.
    ShowLevelTimer();
    struct Piece {
        int column, row, chunk;
    } pieces[] = {
        {9, 16, 101}, {10, 16, 102}, {11, 16, 103}, {12, 16, 104}, {13, 16, 105}, {14, 16, 106},  // 234567
        {21, 16, 98}, {22, 16, 98},  {23, 16, 100},                                               // health 1
        {26, 16, 98}, {27, 16, 103}, {28, 16, 101},                                               // ammo 42
        {2, 16, 100}, {3, 16, 101},  {5, 16, 102},  {6, 16, 103},                                 // 12:34
        {17, 4, 128}, {30, 4, 96},   {30, 20, 95},  {32, 8, 93},
    };
    for (const Piece& p : pieces) EXPECT_TRUE(PieceShows(p.column, p.row, p.chunk)) << p.column << "," << p.row;

    // The variant is still 1, yet the face at health 0 is picture 130, so the variant plays no
    // part there.
    gameState.health = 0;
    ShowFace();
    EXPECT_TRUE(PieceShows(17, 4, 130));
}

}  // namespace
