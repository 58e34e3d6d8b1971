// Large letters drawn from the fixture's pictures (each a block in the colour
// of its chunk number), the bonus and high-score arithmetic, and the screens
// driven by key presses in the SDL event queue, headless.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/graphics_archive.h"
#include "frontend/intermission.h"
#include "panel_fixture.h"
#include "shell/config_file.h"
#include "shell/options.h"
#include "video/big_text.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "video_fixture.h"
#include "view/frame.h"
#include "view/projection.h"
#include "world/world_model.h"

namespace {

// The planes, screen and archive are built in that order and the archive goes before the screen it
// was opened with. The plane vectors are declared first, so the pointers handed to the archive
// stay valid for its whole life.
class IntermissionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty map: every word of every plane is 0.
        for (auto& p : plane) p.assign(MAPPLANEWORDS, 0);
        const uint16_t* planes[MAPPLANES] = {plane[0].data(), plane[1].data(), plane[2].data()};
        screen = std::make_unique<TestScreen>(320, 200);
        archive = std::make_unique<PanelArchive>(planes);
        // These chunks hold the large letters and figures. As each is a plain block in its own
        // number's colour, one pixel is enough to tell which picture was drawn.
        for (int chunk = 43; chunk <= 85; chunk++) CA_LoadGraphicsChunk(chunk);
        // Colour 0 is none of the loaded chunk numbers, so a pixel that still reads 0 was not
        // covered by a letter.
        VL_FillScreen(0);
    }
    void TearDown() override {
        archive.reset();
        screen.reset();
    }
    std::vector<uint16_t> plane[MAPPLANES];
    std::unique_ptr<TestScreen> screen;
    std::unique_ptr<PanelArchive> archive;
};

// A sampled pixel and the colour expected there. The value is usually a chunk number, but some
// tests use it for a plain fill colour.
struct Glyph {
    int x, y;  // 320 x 200 units
    int chunk;
};

// The start position is in cells of 8 units, so (1, 2) is pixel (8, 16). Letters and digits
// advance two cells, while ':', the apostrophe and '!' advance one: 56, 64, 72, 80. The line break
// returns to the starting column, x 8, not to the screen edge. Digits run from 45 for '0', letters
// from 56 for 'A', so 'Z' is 56 + 25 = 81.
TEST_F(IntermissionTest, BigTextPlacesEachCharacterOnTheCellGrid) {
    DrawBigText(1, 2, "Ab1:'!%\nZ 9");
    const Glyph glyphs[] = {
        {8, 16, 56},   // 'A'
        {24, 16, 57},  // 'b' drawn as 'B'
        {40, 16, 46},  // '1'
        {56, 16, 44},  // ':' advances one cell
        {64, 16, 83},  // apostrophe
        {72, 16, 82},  // '!'
        {80, 16, 55},  // '%'
        {8, 32, 81},   // 'Z' after the line break, two cells lower
        {40, 32, 54},  // '9' after a space of two cells
    };
    for (const Glyph& g : glyphs) EXPECT_EQ(VL_GetPixel(g.x, g.y), g.chunk) << "at " << g.x << ", " << g.y;
    EXPECT_EQ(VL_GetPixel(24, 32), 0) << "a space draws nothing";
}

// ---- the arithmetic --------------------------------------------------------------

struct TimeBonusCase {
    float parMinutes;
    int32_t levelTics;
    int bonusSeconds;
};

// Par is given in minutes, 5.5 * 60 = 330 seconds, and the time is cut to whole seconds before it
// is subtracted: 329 seconds and 69 tics count as 329 and leave 1. Times over par give 0, not a
// negative bonus.
TEST(LevelBonus, TimeBonusIsTheWholeSecondsUnderPar) {
    const TimeBonusCase cases[] = {
        {5.5f, 0, 330},  // par 05:30 is 330 seconds
        {5.5f, 100 * TICRATE, 230},
        {5.5f, 100 * TICRATE + 69, 230},  // part of a second counts as none
        {5.5f, 329 * TICRATE + 69, 1},
        {5.5f, 330 * TICRATE, 0},  // on par: nothing
        {5.5f, 400 * TICRATE, 0},
        {9.0f, 60 * TICRATE, 480},
        {0.0f, 0, 0},  // "??:??" never gives a bonus
        {0.0f, 10 * TICRATE, 0},
    };
    for (const TimeBonusCase& c : cases)
        EXPECT_EQ(TimeBonusSeconds(c.parMinutes, c.levelTics), c.bonusSeconds) << c.parMinutes << " " << c.levelTics;
}

// A second is worth 500 points, and only a ratio of exactly 100 earns its 10000. In the last case
// 1 second gives 500, the secrets give 10000, and 99 and 50 percent give nothing.
TEST(LevelBonus, EachFullRatioAddsTenThousandToTheTimeBonus) {
    struct Case {
        int seconds, kill, secret, treasure;
        int32_t bonus;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {230, 50, 99, 0, 230 * 500},
        {0, 100, 0, 0, 10000},
        {0, 100, 100, 100, 30000},
        {330, 100, 100, 100, 330 * 500 + 30000},
        {1, 99, 100, 50, 500 + 10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelBonus(c.seconds, c.kill, c.secret, c.treasure), c.bonus)
            << c.seconds << " " << c.kill << " " << c.secret << " " << c.treasure;
}

// The arguments are the number found and the total. The percentage is cut, not rounded, so 2 of 3
// is 66, and a total of 0 gives 0 whatever was found, which avoids a division by zero.
TEST(LevelBonus, RatiosAreWholePercentsAndZeroWithoutAnythingToFind) {
    const int cases[][3] = {{0, 0, 0}, {3, 0, 0}, {0, 5, 0}, {1, 3, 33}, {2, 3, 66}, {3, 4, 75}, {7, 7, 100}};
    for (const auto& c : cases) EXPECT_EQ(LevelRatio(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
}

// The limit is 99 * 60 = 5940 seconds, itself still shown; 9000 seconds is brought down to it.
// Tics beyond a whole second are dropped here too.
TEST(LevelBonus, TheShownTimeStopsAtNinetyNineMinutes) {
    EXPECT_EQ(ShownLevelSeconds(61 * TICRATE + 69), 61);
    EXPECT_EQ(ShownLevelSeconds(5939 * TICRATE), 5939);
    EXPECT_EQ(ShownLevelSeconds(5940 * TICRATE), 5940);
    EXPECT_EQ(ShownLevelSeconds(9000 * TICRATE), 5940);
}

// Episode and map count from 0. Of the cases here only maps 0 and 1 of episode 0 have a time; the
// others get 0.0 minutes with a placeholder text, and zero minutes leaves no time bonus. The
// minutes compare exactly because 5.5 and 9.0 have exact float values.
TEST(LevelBonus, ParTimesOfTheFirstThreeMapsAndNoneElsewhere) {
    struct Case {
        int episode, map;
        float minutes;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 5.5f, "05:30"}, {0, 1, 9.0f, "09:00"}, {0, 2, 0.0f, "??:??"},
        {0, 3, 0.0f, "??:??"}, {0, 7, 0.0f, "??:??"}, {1, 0, 0.0f, "??:??"},
    };
    for (const Case& c : cases) {
        const ParTime& par = ParTimeOf(c.episode, c.map);
        EXPECT_EQ(par.minutes, c.minutes) << c.episode << " " << c.map;
        EXPECT_STREQ(par.text, c.text) << c.episode << " " << c.map;
    }
}

// A record lists kill, secret and treasure percent, then seconds; the expected totals list minutes
// and seconds first, then the three percentages.
struct VictoryCase {
    LevelResult records[LEVEL_RESULT_COUNT];
    int seconds, kill, secret, treasure;
    VictoryTotals totals;
};

// In the first case the time is 300 + 400 + 0 + 100 = 800 seconds, or 13:20, and the kills are (80
// + 100 + 0 + 90) / 3 = 90. The third case adds up to 6000 seconds, 100 minutes, which is shown as
// 99:99. In the last a negative sum becomes 0:00.
TEST(Victory, TotalsAddTheRecordsAndAveragesDivideByThree) {
    const VictoryCase cases[] = {
        {{{80, 50, 20, 300}, {100, 100, 100, 400}, {0, 0, 0, 0}}, 100, 90, 10, 1, {13, 20, 90, 53, 40}},
        // the averages divide by 3 even when a record is empty
        {{{100, 100, 100, 59}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 0, 0, 0, 0, {0, 59, 33, 33, 33}},
        {{{0, 0, 0, 3000}, {0, 0, 0, 3000}, {0, 0, 0, 0}}, 0, 0, 0, 0, {99, 99, 0, 0, 0}},
        // a victory within the first seven seconds after empty records
        {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, -7, 100, 0, 0, {0, 0, 33, 0, 0}},
    };
    for (const VictoryCase& c : cases) {
        // The totals combine the arguments with the global levelResults, so each case loads its
        // records there first.
        std::memcpy(levelResults, c.records, sizeof levelResults);
        const VictoryTotals t = ComputeVictoryTotals(c.seconds, c.kill, c.secret, c.treasure);
        EXPECT_EQ(t.minutes, c.totals.minutes);
        EXPECT_EQ(t.seconds, c.totals.seconds);
        EXPECT_EQ(t.killPercent, c.totals.killPercent);
        EXPECT_EQ(t.secretPercent, c.totals.secretPercent);
        EXPECT_EQ(t.treasurePercent, c.totals.treasurePercent);
    }
    // The records are global; clearing them keeps the last case out of later tests.
    std::memset(levelResults, 0, sizeof levelResults);
}

// Scores 7000, 6000, ... 1000, every one reached on level 3.
void FillScoreTable() {
    // Entries go in falling order, best first. They all share level 3, so a case with an equal
    // score is decided purely by its own level.
    for (int i = 0; i < SCORE_COUNT; i++) {
        std::snprintf(scoreTable[i].name, SCORE_NAME_SIZE, "Player %d", i);
        scoreTable[i].score = 7000 - 1000 * i;
        scoreTable[i].level = 3;
        scoreTable[i].episode = 0;
    }
}

// Ranks count from 0, and -1 means no place. 4500 falls below 7000, 6000 and 5000, so it gets rank
// 3. A level matters only on equal scores: 1000 on level 4 takes the last place, on level 3 it
// gets none, and 999 on level 9 gets none either.
TEST(HighScores, ScoresAboveAnEntryOrEqualOnAHigherLevelTakeItsPlace) {
    FillScoreTable();
    struct Case {
        int32_t score;
        int level, rank;
    };
    const Case cases[] = {
        {9000, 1, 0}, {7001, 1, 0}, {7000, 4, 0},  // equal score, further level: above
        {7000, 3, 1},                              // equal in both: below
        {7000, 2, 1}, {4500, 1, 3}, {1000, 4, 6}, {1000, 3, -1}, {999, 9, -1}, {0, 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(HighScoreRank(c.score, c.level), c.rank) << c.score << " " << c.level;
    ResetScoreTable();
}

// ---- the screens ------------------------------------------------------------------

constexpr int GAP = 350;  // ms between key presses: longer than a fade

// Adds the font, the latches and a view size, which the full screens need on top of the large
// letters, and clears the game state so that a test sets only the counters it is about.
class ScreenTest : public IntermissionTest {
  protected:
    void SetUp() override {
        IntermissionTest::SetUp();
        CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
        VL_LoadLatches();
        // Done before the game state is filled in, so the values set below are the ones each test
        // starts from.
        ApplyViewSizeSetting(20);
        std::memset(&gameState, 0, sizeof gameState);
        gameState.difficulty = 1;
        gameState.lives = 3;
        gameState.health = 100;
        std::memset(levelResults, 0, sizeof levelResults);
        ResetScoreTable();
    }
    void TearDown() override {
        // Score table and records are global, so they are restored here even if a test stopped at
        // a failed assertion.
        ResetScoreTable();
        std::memset(levelResults, 0, sizeof levelResults);
        IntermissionTest::TearDown();
    }
};

// One finished level and what it should give. When recorded is false, the result is ignored and
// the level's record must stay empty.
struct CompletedCase {
    const char* what;
    int map;
    int32_t levelTics;
    int kills, killsTotal, secrets, secretsTotal, treasures, treasuresTotal;
    int32_t bonus;
    bool recorded;
    LevelResult result;
};

// The first case is 230 seconds under par plus one full ratio: 115000 + 10000 = 125000. The second
// is over its 540 seconds and earns three ratios only; its 12 extra tics are not recorded. Map 3
// lies beyond the recorded levels, and map 8 pays a flat 15000 although all its ratios are full.
TEST_F(ScreenTest, LevelCompletedScoresTheBonusInFullAndKeepsTheResults) {
    const CompletedCase cases[] = {
        {"par and a full kill ratio", 0, 100 * TICRATE, 4, 4, 1, 2, 0, 0, 230 * 500 + 10000, true, {100, 50, 0, 100}},
        {"over par, everything found", 1, 600 * TICRATE + 12, 2, 2, 3, 3, 5, 5, 30000, true, {100, 100, 100, 600}},
        {"no par time on map 3", 3, 10 * TICRATE, 0, 1, 0, 0, 0, 0, 0, false, {}},
        {"a secret floor", 8, 10 * TICRATE, 9, 9, 9, 9, 9, 9, 15000, false, {}},
    };
    for (const CompletedCase& c : cases) {
        std::memset(levelResults, 0, sizeof levelResults);
        gameState.mapInEpisode = static_cast<int16_t>(c.map);
        gameState.levelTics = c.levelTics;
        gameState.killsMade = static_cast<int16_t>(c.kills);
        gameState.killsTotal = static_cast<int16_t>(c.killsTotal);
        gameState.secretsFound = static_cast<int16_t>(c.secrets);
        gameState.secretsTotal = static_cast<int16_t>(c.secretsTotal);
        gameState.treasuresFound = static_cast<int16_t>(c.treasures);
        gameState.treasuresTotal = static_cast<int16_t>(c.treasuresTotal);
        gameState.score = 1000;
        // Set beforehand so the check below proves that the screen cleared it.
        gameState.killReplayShown = 1;
        {
            // Keys from the start cut the counting short; the last one ends the screen.
            KeyFeeder feeder({{SDLK_RETURN, GAP}}, SDLK_RETURN);
            ShowLevelCompleted();
        }
        EXPECT_EQ(gameState.score, 1000 + c.bonus) << c.what;
        EXPECT_EQ(gameState.killReplayShown, 0) << c.what;
        // A map without a record has no slot of its own, and indexing with it would run past the
        // array. Slot 0 is checked instead: it was cleared above and must still be empty.
        const int slot = c.map < LEVEL_RESULT_COUNT ? c.map : 0;
        const LevelResult expected = c.recorded ? c.result : LevelResult{};
        EXPECT_EQ(levelResults[slot].killPercent, expected.killPercent) << c.what;
        EXPECT_EQ(levelResults[slot].secretPercent, expected.secretPercent) << c.what;
        EXPECT_EQ(levelResults[slot].treasurePercent, expected.treasurePercent) << c.what;
        EXPECT_EQ(levelResults[slot].seconds, expected.seconds) << c.what;
    }
}

TEST_F(ScreenTest, TheLevelCompletedScreenShowsTimeParBonusAndRatiosInTheirCells) {
    gameState.mapInEpisode = 0;
    // The 30 extra tics are less than a second and must not show in the time or the bonus.
    gameState.levelTics = 100 * TICRATE + 30;  // 01:40, 230 seconds under par
    gameState.killsMade = gameState.killsTotal = 4;
    gameState.secretsFound = 1;
    gameState.secretsTotal = 3;
    // A view without border keeps the screen as the intermission left it.
    sceneHeight = static_cast<int32_t>(screenHeight);
    {
        KeyFeeder feeder({{SDLK_RETURN, GAP}}, SDLK_RETURN);
        ShowLevelCompleted();
    }
    // Figures read as 45 plus the digit, with 44 for ':' and 55 for '%'. Numbers end in a fixed
    // column: the last digit of 100, 33 and 0 is at x 280, so shorter ones begin further right and
    // leave the cells before them in the fill colour 23.
    const Glyph glyphs[] = {
        {112, 16, 67},
        {208, 16, 46},                                    // "Level" ... "1"
        {192, 56, 23 /* a cell free after the label */},  // bonus 125000
        {200, 56, 46},
        {216, 56, 47},
        {232, 56, 50},
        {248, 56, 45},
        {280, 56, 45},  //   ends with the ratios
        {208, 80, 45},
        {224, 80, 46},
        {240, 80, 44},
        {248, 80, 49},
        {264, 80, 45},  // time 01:40
        {208, 96, 45},
        {224, 96, 50},
        {248, 96, 48},
        {264, 96, 45},  // par 05:30
        {248, 112, 46},
        {264, 112, 45},
        {280, 112, 45},
        {296, 112, 55},  // kill 100%
        {264, 128, 48},
        {280, 128, 48},  // secret 33%
        {280, 144, 45},
        {264, 144, 23 /* the fill */},  // treasure 0%
    };
    for (const Glyph& g : glyphs) EXPECT_EQ(VL_GetPixel(g.x, g.y), g.chunk) << "at " << g.x << ", " << g.y;
    // Either of two pictures may be showing at the left edge when the screen ends, so both are
    // accepted.
    const int figure = VL_GetPixel(0, 16);
    EXPECT_TRUE(figure == 43 || figure == 84) << figure;
}

// SetUp cleared the level records, so the total is the 754 seconds passed in: 12 * 60 + 34.
TEST_F(ScreenTest, TheVictoryTimeIsCentredUnderItsHeading) {
    // A view without border keeps the screen as the victory screen left it.
    sceneHeight = static_cast<int32_t>(screenHeight);
    {
        KeyFeeder feeder({{SDLK_RETURN, GAP}}, SDLK_ESCAPE);
        ShowVictory(754, 50, 33, 100);  // 12:34
    }
    // "total time" spans x 112..271; the time 153..224 sits under its middle.
    const Glyph glyphs[] = {
        {112, 48, 75},
        {153, 64, 46},
        {169, 64, 47},
        {184, 64, 44},
        {193, 64, 48},
        {209, 64, 49},
        {113, 64, 23 /* the classic place stays empty */},
    };
    for (const Glyph& g : glyphs) EXPECT_EQ(VL_GetPixel(g.x, g.y), g.chunk) << "at " << g.x << ", " << g.y;
}

// The bar takes its place from the text window: 48 + 5 = 53 for the left end, 224 - 10 = 214 for
// the width, and row 56 + 48 - 3 = 101 for the top.
TEST_F(ScreenTest, TheLevelStartBarFillsItsShareOfTheBannerWindow) {
    // The banner's window of a 320 x 200 screen, in screen pixels.
    textWindowLeft = 48;
    textWindowTop = 56;
    textWindowWidth = 224;
    textWindowHeight = 48;
    // The marks in colour 7 would be painted over if the bar ran one pixel too far on either side.
    VL_BarScaledCoord(52, 100, 1, 4, 7);  // marks just outside both ends
    VL_BarScaledCoord(267, 100, 1, 4, 7);
    // 5 of 10 steps fill 214 * 5 / 10 = 107 pixels, x 53 to 159. The highlight in 50 stops at 158,
    // so 159 shows the bar's own colour 55 on both rows, and from 160 on the pixels read 0.
    UpdateLevelStartBar(5, 10);
    // The bar runs from x 53 over 214 pixels on rows 101 and 102; half of it
    // is filled, with a highlight one pixel shorter on the upper row.
    const Glyph pixels[] = {
        {53, 101, 50}, {158, 101, 50}, {159, 101, 55}, {53, 102, 55}, {159, 102, 55},
        {160, 101, 0}, {266, 102, 0},  {52, 101, 7},   {267, 102, 7},
    };
    for (const Glyph& p : pixels) EXPECT_EQ(VL_GetPixel(p.x, p.y), p.chunk) << "at " << p.x << ", " << p.y;
}

// The text window is shared global state, which the bar test above sets to the banner. After this
// screen it must span the full width and the upper 160 of the 200 rows, so later text lands in the
// play area.
TEST_F(ScreenTest, TheLevelStartLeavesThePlayAreaAsTheTextWindow) {
    KeyFeeder feeder({{SDLK_SPACE, GAP}});
    ShowLevelStart();
    EXPECT_EQ(textWindowLeft, 0);
    EXPECT_EQ(textWindowTop, 0);
    EXPECT_EQ(textWindowWidth, 320);
    EXPECT_EQ(textWindowHeight, 160);
}

// 5000 on level 3 ties with Player 2 in both score and level, so it goes below at index 3. Players
// 3 to 5 move down one place and Player 6 falls off the end.
TEST_F(ScreenTest, AHighScoreIsPlacedAndNamedAndTheLowestDropsOut) {
    FillScoreTable();
    gameState.episode = 0;
    {
        KeyFeeder feeder({{SDLK_j, 2 * GAP}, {SDLK_o, GAP}, {SDLK_RETURN, GAP}});
        EnterHighScore(5000, 3);
    }
    const char* names[SCORE_COUNT] = {"Player 0", "Player 1", "Player 2", "jo", "Player 3", "Player 4", "Player 5"};
    const int32_t scores[SCORE_COUNT] = {7000, 6000, 5000, 5000, 4000, 3000, 2000};
    for (int i = 0; i < SCORE_COUNT; i++) {
        EXPECT_STREQ(scoreTable[i].name, names[i]) << i;
        EXPECT_EQ(scoreTable[i].score, scores[i]) << i;
    }
    EXPECT_EQ(scoreTable[3].level, 3);
    // The new entry's row is highlighted pale, its name typed on it in 15.
    EXPECT_EQ(VL_GetPixel(29, 76 + 16 * 3), 2);
    EXPECT_EQ(VL_GetPixel(29, 76 + 16 * 2), 11);
    // Counts pixels in the text colour over the area of the name instead of comparing shapes, so
    // the test does not depend on how the font draws the letters.
    int typedPixels = 0;
    for (int y = 124; y < 133; y++)
        for (int x = 32; x < 60; x++) typedPixels += VL_GetPixel(x, y) == 15;
    EXPECT_GT(typedPixels, 0);

    // The configuration file carries the new entry.
    uint8_t image[CONFIG_FILE_SIZE];
    // Encoded in memory and decoded into a separate record, so the checks see what the stored form
    // holds and not the live table. The decode must succeed before the record is read, hence the
    // ASSERT.
    EncodeConfiguration(CurrentConfiguration(), image);
    ConfigRecord stored{};
    ASSERT_TRUE(DecodeConfiguration(image, sizeof image, stored));
    EXPECT_STREQ(stored.scores[3].name, "jo");
    EXPECT_EQ(stored.scores[3].score, 5000);
    EXPECT_STREQ(stored.scores[6].name, "Player 5");
}

// 8000 beats the top score, so the entry goes to index 0. Escape drops the 'x' already typed but
// not the entry: score and level stay, and Player 0 still moves down.
TEST_F(ScreenTest, EscapeLeavesTheNewEntryWithoutAName) {
    FillScoreTable();
    {
        KeyFeeder feeder({{SDLK_x, 2 * GAP}, {SDLK_ESCAPE, GAP}});
        EnterHighScore(8000, 2);
    }
    EXPECT_STREQ(scoreTable[0].name, "");
    EXPECT_EQ(scoreTable[0].score, 8000);
    EXPECT_EQ(scoreTable[0].level, 2);
    EXPECT_STREQ(scoreTable[1].name, "Player 0");
}

// 500 is under the lowest score of 1000, so it gets no rank, and level 9 does not help. The same
// keys that would type and confirm a name must leave every name and score as it was.
TEST_F(ScreenTest, AScoreBelowTheTableOnlyShowsIt) {
    FillScoreTable();
    {
        KeyFeeder feeder({{SDLK_a, 2 * GAP}, {SDLK_RETURN, GAP}});
        EnterHighScore(500, 9);
    }
    for (int i = 0; i < SCORE_COUNT; i++) {
        EXPECT_EQ(scoreTable[i].score, 7000 - 1000 * i) << i;
        EXPECT_EQ(std::string(scoreTable[i].name), "Player " + std::to_string(i)) << i;
    }
}

}  // namespace
