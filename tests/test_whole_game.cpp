// RunGame from a new game to its end on our campaign, headless, with every
// blocking screen passed by key events from a second thread. The maps keep
// their layout; the player's start moves next to each map's way out (the
// elevator switch, the exit marker), found in the map itself, so the test does
// not depend on how the maps are drawn, and the enemies are taken out. Each
// game runs in a fresh process (a death test), since the program starts its
// subsystems once. The same map edits serve the real-window scripts.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/data_set.h"
#include "frontend/intermission.h"
#include "frontend/menu_screens.h"
#include "frontend/saved_games.h"
#include "input_fixture.h"
#include "shell/game_loop.h"
#include "shell/options.h"
#include "shell/play_loop.h"
#include "shell/startup.h"
#include "world/actors.h"
#include "world/control_config.h"
#include "world/enemies.h"
#include "world/level_setup.h"
#include "world/world_model.h"

namespace {

constexpr uint16_t ELEVATOR_SWITCH = 21;
constexpr uint16_t FIRST_ENEMY_CODE = 108;  // plane-1 codes from here on place enemies
constexpr uint16_t WARDEN_CODE = 214;
constexpr uint16_t START_NORTH = 19, START_EAST = 20, START_SOUTH = 21, START_WEST = 22;

bool IsPlainFloor(const MapData& map, int x, int y) {
    if (!TileOnMap(x, y)) return false;
    const uint16_t floor = map.planes[0][y * GRIDSIZE + x];
    return floor > SECRET_AREACODE && map.planes[1][y * GRIDSIZE + x] == 0;
}

// Moves the player's start onto a free floor tile beside a tile that holds
// `code` in `plane`, facing it, with `floorBeyond` tiles of free floor on its
// far side; the switch works only faced from the west or the east, so only those
// sides are tried for it. False when there is no such place.
bool StartBeside(MapData& map, int plane, uint16_t code, bool eastWestOnly, int floorBeyond = 0) {
    struct Side {
        int dx, dy;
        uint16_t start;  // facing the target from that side
    };
    const Side sides[] = {{-1, 0, START_EAST}, {1, 0, START_WEST}, {0, 1, START_NORTH}, {0, -1, START_SOUTH}};
    for (int y = 0; y < GRIDSIZE; y++)
        for (int x = 0; x < GRIDSIZE; x++) {
            if (map.planes[plane][y * GRIDSIZE + x] != code) continue;
            for (const Side& side : sides) {
                if (eastWestOnly && side.dy != 0) continue;
                if (!IsPlainFloor(map, x + side.dx, y + side.dy)) continue;
                bool open = true;
                for (int i = 1; i <= floorBeyond; i++)
                    open = open && IsPlainFloor(map, x - i * side.dx, y - i * side.dy);
                if (!open) continue;
                for (uint16_t& thing : map.planes[1])
                    if (thing >= START_NORTH && thing <= START_WEST) thing = 0;
                map.planes[1][(y + side.dy) * GRIDSIZE + x + side.dx] = side.start;
                return true;
            }
        }
    return false;
}

DataSet ReadOurCampaign() {
    DataSet set;
    std::string error;
    if (!ReadDataSet("gamedata", set, error)) {
        std::fprintf(stderr, "can't read our data set: %s\n", error.c_str());
        std::_Exit(2);
    }
    return set;
}

void RemoveEnemies(MapData& map) {
    for (uint16_t& thing : map.planes[1])
        if (thing >= FIRST_ENEMY_CODE) thing = 0;
}

std::string workDirectory;  // removed when the child ends

// Writes the set into a fresh directory that becomes the current one; the
// child gives up with status 2 when it cannot.
void WorkInFreshDirectory(const DataSet& set) {
    char pattern[] = "/tmp/tvk-game-XXXXXX";
    const char* directory = mkdtemp(pattern);
    std::string error;
    if (!directory || !WriteDataSet(set, std::string(directory) + "/gamedata", error) || chdir(directory) != 0) {
        std::fprintf(stderr, "can't prepare the campaign: %s\n", error.c_str());
        std::_Exit(2);
    }
    workDirectory = directory;
}

// Our campaign with each start moved beside its way out and the enemies
// taken out (so that nothing can end the run by chance), written into a
// fresh directory that becomes the current one.
void WorkInCampaignWithShortcuts() {
    DataSet set = ReadOurCampaign();
    for (int map = 0; map < 3; map++) RemoveEnemies(set.maps[map]);
    const bool placed = StartBeside(set.maps[0], 0, ELEVATOR_SWITCH, true) &&
                        StartBeside(set.maps[1], 0, ELEVATOR_SWITCH, true) &&
                        StartBeside(set.maps[2], 1, EXIT_MARKER, false);
    if (!placed) {
        std::fprintf(stderr, "can't prepare the campaign: no room beside a way out\n");
        std::_Exit(2);
    }
    WorkInFreshDirectory(set);
}

void StartProgram() {
    SetDefaultOptions();
    startFullScreen = false;
    screenWidth = 320;
    screenHeight = 200;
    FindDataFiles();
    InitSystem();
}

// Key presses from a second thread, round and round, until stopped: each key
// is pressed and, after `holdMs`, released.
struct KeyCycle {
    struct Press {
        SDL_Keycode key;
        int holdMs;
    };
    explicit KeyCycle(std::vector<Press> presses) : presses(std::move(presses)), thread(&KeyCycle::Run, this) {}
    ~KeyCycle() {
        stop = true;
        thread.join();
    }
    void Run() {
        while (!stop)
            for (const Press& press : presses) {
                PushKeyEvent(SDL_KEYDOWN, press.key);
                std::this_thread::sleep_for(std::chrono::milliseconds(press.holdMs));
                PushKeyEvent(SDL_KEYUP, press.key);
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
            }
    }
    std::vector<Press> presses;
    std::atomic<bool> stop{false};
    std::thread thread;
};

// Checks inside the child process: failures are printed and counted.
int failures = 0;
void Check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    failures++;
}

void FinishChild(const char* success) {
    std::filesystem::remove_all(workDirectory);
    if (failures == 0) std::fprintf(stderr, "%s\n", success);
    std::fflush(stderr);
    std::_Exit(failures == 0 ? 0 : 1);
}

void StartNewGameFromTheMenu() {
    SetupNewGame(0, 0);
    ShowEndGameEntry();  // as the panel leaves it while a game is in progress
}

void PlayTheCampaignThrough() {
    WorkInCampaignWithShortcuts();
    StartProgram();
    ResetScoreTable();
    for (LevelResult& result : levelResults) result = LevelResult{-1, -1, -1, -1};
    StartNewGameFromTheMenu();
    {
        // Use and forward end each level; Return and left Alt pass the
        // screens (left Alt is the menus' button 1, which leaves the ending
        // text); all of them are harmless where they mean nothing.
        KeyCycle keys({{SDLK_SPACE, 40}, {SDLK_w, 400}, {SDLK_RETURN, 40}, {SDLK_LALT, 40}});
        RunGame();
    }
    Check(exitReason == EXIT_VICTORY, "the game ends in victory");
    Check(gameState.mapInEpisode == 2, "the victory comes on the third map");
    // Maps 0 and 1 were completed, in this order, through the level-completed
    // screen, which wrote their records; the victory writes none.
    int32_t bonuses = 0;
    for (int map = 0; map < 2; map++) {
        const LevelResult& r = levelResults[map];
        Check(r.seconds >= 0 && r.killPercent >= 0, "map " + std::to_string(map) + " was completed");
        const int parSeconds = static_cast<int>(ParTimeOf(0, map).minutes * 60);
        // Scored once per level, halved on the easy difficulty.
        bonuses += LevelBonus(parSeconds - r.seconds, r.killPercent, r.secretPercent, r.treasurePercent) / 2;
    }
    Check(levelResults[2].seconds == -1, "the last map ends in victory, not in a level-completed screen");
    Check(bonuses > 0 && gameState.score == bonuses,
          "the score " + std::to_string(gameState.score) + " is the bonuses " + std::to_string(bonuses));
    Check(scoreTable[0].score == gameState.score && scoreTable[0].level == 3,
          "the high-score table holds the game at level 3");
    Check(std::string(mainMenuItems[MAIN_VIEW_SCORES].text) == "View Scores", "the scores entry is back");
    FinishChild("the campaign was played through");
}

void DieWithNoLivesLeft() {
    WorkInCampaignWithShortcuts();
    StartProgram();
    ResetScoreTable();
    StartNewGameFromTheMenu();
    gameState.health = 1;
    debugKeysEnabled = true;
    {
        // Tab+H is the debug key that hurts the player; Return passes the
        // level start, the death and the score table.
        std::atomic<bool> ended{false};
        std::thread hurt([&ended] {
            while (!ended) {
                PushKeyEvent(SDL_KEYDOWN, SDLK_TAB);
                PushKeyEvent(SDL_KEYDOWN, SDLK_h);
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                PushKeyEvent(SDL_KEYUP, SDLK_h);
                PushKeyEvent(SDL_KEYUP, SDLK_TAB);
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                PushKeyEvent(SDL_KEYDOWN, SDLK_RETURN);
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                PushKeyEvent(SDL_KEYUP, SDLK_RETURN);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        RunGame();
        ended = true;
        hurt.join();
    }
    Check(exitReason == EXIT_DIED, "the game ended with the death");
    Check(gameState.lives < 0, "no lives were left");
    Check(gameState.mapInEpisode == 0, "on the first map");
    Check(std::string(mainMenuItems[MAIN_VIEW_SCORES].text) == "View Scores", "the scores entry is back");
    FinishChild("the death ended the game");
}

TEST(WholeGame, ANewGameIsPlayedThroughAllThreeMapsToTheScoreTable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PlayTheCampaignThrough(), testing::ExitedWithCode(0), "the campaign was played through");
}

TEST(WholeGame, ADeathWithNoLivesLeftEndsTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DieWithNoLivesLeft(), testing::ExitedWithCode(0), "the death ended the game");
}

bool IsWall(const MapData& map, int x, int y) {
    return TileOnMap(x, y) && map.planes[0][y * GRIDSIZE + x] <= LAST_WALLCODE &&
           !(map.planes[0][y * GRIDSIZE + x] >= DOOR_FIRSTCODE && map.planes[0][y * GRIDSIZE + x] <= DOOR_LASTCODE);
}

// The first free floor tile with `length` more to its east, walled in north
// and south (a corridor, which an enemy can only walk along), or false.
bool FindEastwardRun(const MapData& map, int length, int& startX, int& startY) {
    for (int y = 0; y < GRIDSIZE; y++)
        for (int x = 0; x + length < GRIDSIZE; x++) {
            bool open = true;
            for (int i = 0; i <= length; i++)
                open = open && IsPlainFloor(map, x + i, y) && IsWall(map, x + i, y - 1) && IsWall(map, x + i, y + 1);
            if (!open) continue;
            startX = x;
            startY = y;
            return true;
        }
    return false;
}

void WriteShortcutSet(const DataSet& set) {
    const char* out = std::getenv("TVK_SHORTCUT_DIR");
    ASSERT_NE(out, nullptr) << "run by the window tests only";
    std::string error;
    ASSERT_TRUE(WriteDataSet(set, std::string(out) + "/gamedata", error)) << error;
}

// Not tests: the real-window scripts run them to get our campaign (read from
// ./gamedata) with a first map made for them, in TVK_SHORTCUT_DIR/gamedata.
// Here the start faces one of the map's push-walls and the enemies are gone.
TEST(CampaignShortcut, DISABLED_StartFacingAPushWall) {
    DataSet set = ReadOurCampaign();
    ASSERT_TRUE(StartBeside(set.maps[0], 1, PUSHWALL_MARKER, false, 2)) << "the first map has no push-wall";
    RemoveEnemies(set.maps[0]);
    WriteShortcutSet(set);
}

// The map's only enemy becomes a warden three tiles east of the start,
// which faces it. False when the map has no room for that.
bool PlaceWardenBeforeTheStart(MapData& map) {
    RemoveEnemies(map);
    int x, y;
    if (!FindEastwardRun(map, 4, x, y)) return false;
    for (uint16_t& thing : map.planes[1])
        if (thing >= START_NORTH && thing <= START_WEST) thing = 0;
    map.planes[1][y * GRIDSIZE + x] = START_EAST;
    map.planes[1][y * GRIDSIZE + x + 3] = WARDEN_CODE;
    return true;
}

TEST(CampaignShortcut, DISABLED_StartFacingAWarden) {
    DataSet set = ReadOurCampaign();
    ASSERT_TRUE(PlaceWardenBeforeTheStart(set.maps[0])) << "the first map has no room for the warden";
    WriteShortcutSet(set);
}

// The replay's title in the large letters, in play on our data set: the
// letters are not loaded in play unless the replay loads them.
void ShowTheKillReplayOfAWarden() {
    DataSet set = ReadOurCampaign();
    Check(PlaceWardenBeforeTheStart(set.maps[0]), "room for the warden");
    WorkInFreshDirectory(set);
    StartProgram();
    SetupNewGame(1, 0);
    SetupLevel();
    Actor* warden = playerActor->nextActor;
    Check(warden && warden->kind == KIND_WARDEN, "the warden stands on the map");
    if (warden) {
        gameState.killSpotX = playerActor->x;
        gameState.killSpotY = playerActor->y;
        playerActor->x = TileCenter(1);
        SetActorState(warden, EnemyState(ST_WARDEN_DIE + 3));
        KeyCycle keys({{SDLK_RETURN, 40}});
        A_BeginKillReplay(warden);
    }
    Check(gameState.killReplayShown == 1, "the replay was shown");
    Check(warden && warden->currentState == EnemyState(ST_WARDEN_REPLAY), "the warden dies again");
    Check(playerActor->y == gameState.killSpotY, "the player is back on its row");
    FinishChild("the kill replay was shown");
}

TEST(WholeGame, TheKillReplayShowsItsTitleInTheLargeLetters) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ShowTheKillReplayOfAWarden(), testing::ExitedWithCode(0), "the kill replay was shown");
}

}  // namespace
