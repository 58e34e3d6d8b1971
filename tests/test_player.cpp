/*
 * Exercises the player code on small levels built from rows of text. Tests start a level, set the
 * global input, game state or actor fields by hand, call world functions such as SlideMove,
 * MovePlayer, UseAhead or FireWeapon, and read the result back from the same globals. The derived
 * fixtures mostly swap the map, while TapTest also opens the real input, so that SDL events travel
 * through ReadControls and UpdateActor until they end in a shot. Because this state is global, a
 * test that flips a switch such as clipDisabled or godModeLevel puts it back itself.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "input/control_devices.h"
#include "input/input.h"
#include "input_fixture.h"
#include "play_fixture.h"
#include "shell/play_loop.h"
#include "view/frame.h"
#include "view/projection.h"
#include "world/actors.h"
#include "world/control_config.h"
#include "world/doors.h"
#include "world/level_setup.h"
#include "world/palette_flashes.h"
#include "world/player.h"
#include "world/world_model.h"

namespace {

// A room of area 1 with the player in its top row at (2, 1), facing north.
const std::vector<std::string> roomRows = {
    "#######",
    "#.^...#",
    "#.....#",
    "#######",
};

// The world member is built from the rows before SetUp runs, so StartTestLevel(0) finds its map in
// place; a derived fixture only hands other rows to the constructor. The button arrays and input
// values are globals that outlive a test, so they are cleared before each one.
struct PlayerTest : testing::Test {
    explicit PlayerTest(const std::vector<std::string>& rows = roomRows) : world(TestPlaySet({BuildTestMap(rows)})) {}
    void SetUp() override {
        StartTestLevel(0);
        // The expected distances and angles below are those of a one-tic frame; tests that need
        // longer frames set their own value.
        frameTics = 1;
        std::memset(buttonsNow, 0, sizeof buttonsNow);
        std::memset(buttonsPrev, 0, sizeof buttonsPrev);
        turnInput = moveInput = strafeInput = 0;
        IN_ForgetKeys();
    }
    TestPlayWorld world;
};

constexpr Fixed16 Centre(int tile) { return TileCenter(tile); }

// Map columns are x and rows are y, so the '^' at column 2 of row 1 gives (2, 1). Angles run
// counter-clockwise from east, which makes north 90.
TEST_F(PlayerTest, LevelSetupPutsThePlayerOnItsStartTile) {
    EXPECT_EQ(playerActor->x, Centre(2));
    EXPECT_EQ(playerActor->y, Centre(1));
    EXPECT_EQ(playerActor->angle, 90);
    EXPECT_EQ(playerActor->currentState, &playerControlState);
    EXPECT_EQ(playerActor->area, 1);
}

// The north wall refuses the whole move, so only its x part is kept. The y part would leave the
// centre at 0x14000, still a quarter tile short of the wall's edge at 0x10000: the player is
// stopped by its extent, not by its centre.
TEST_F(PlayerTest, ADiagonalMoveIntoAWallSlidesAlongIt) {
    SlideMove(playerActor, 0x3000, -0x4000);
    EXPECT_EQ(playerActor->x, Centre(2) + 0x3000);
    EXPECT_EQ(playerActor->y, Centre(1));
}

// In the corner tile the diagonal, the x part alone and the y part alone all meet a wall, so
// nothing of the move may remain.
TEST_F(PlayerTest, AMoveBlockedOnBothAxesLeavesThePlayerWhereItWas) {
    SlideMove(playerActor, -0x10000, 0);  // to (1, 1), still free
    ASSERT_EQ(playerActor->x, Centre(1));
    SlideMove(playerActor, -0x4000, -0x4000);
    EXPECT_EQ(playerActor->x, Centre(1));
    EXPECT_EQ(playerActor->y, Centre(1));
}

// The same quarter-tile push towards a wall that is refused with clipping on is accepted here. The
// flag is cleared before the check so that later tests clip again.
TEST_F(PlayerTest, NoClipAcceptsABlockedMoveInsideTheSafeBox) {
    SlideMove(playerActor, 0, 0x10000);  // to (2, 2), above the south wall
    clipDisabled = true;
    SlideMove(playerActor, 0, 0x4000);
    clipDisabled = false;
    EXPECT_EQ(playerActor->y, Centre(2) + 0x4000);
}

// Twenty units of turnInput make one degree, and positive input turns clockwise. 30 gives one
// degree and leaves 10; the next 10 completes 20, so the angle drops again, from 89 to 88, and
// nothing is left over.
TEST_F(PlayerTest, TurningKeepsTheRemainderOfWholeDegrees) {
    // SetUp does not clear the remainder, and one carried over from an earlier turn would shift
    // both results.
    turnRemainder = 0;
    turnInput = 30;
    MovePlayer();
    EXPECT_EQ(playerActor->angle, 89);
    EXPECT_EQ(turnRemainder, 10);
    turnInput = 10;
    MovePlayer();
    EXPECT_EQ(playerActor->angle, 88);
    EXPECT_EQ(turnRemainder, 0);
}

// The requested 0x20000 is two tiles. stepTotal takes the request as given, while the position
// advances by MAXPLAYERSTEP times the cosine of angle 0, which is 0x10000 or 1.0.
TEST_F(PlayerTest, ALongStepIsCutButCountedInFull) {
    SlideMove(playerActor, 0, 0x10000);  // into the open row below
    const Fixed16 startX = playerActor->x;
    stepTotal = 0;
    StepPlayer(0, 0x20000);
    EXPECT_EQ(stepTotal, 0x20000);
    EXPECT_EQ(playerActor->x - startX, FixedMulRounded(MAXPLAYERSTEP, 0x10000));
}

// Both checks measure from the same startX: 100 x 150 = 15000 east, then 100 x 100 = 10000 back,
// which leaves 5000.
TEST_F(PlayerTest, ForwardAndBackwardSpeedsFollowMoveInput) {
    SlideMove(playerActor, 0, 0x10000);
    playerActor->angle = 0;
    const Fixed16 startX = playerActor->x;
    moveInput = -100;  // forward, 150 units each
    MovePlayer();
    EXPECT_EQ(playerActor->x - startX, 15000);
    moveInput = 100;  // backward, 100 units each
    MovePlayer();
    EXPECT_EQ(playerActor->x - startX, 5000);
}

// Each row gives the state before and after one item. A refused item must leave everything as it
// was, including the object itself and the flash level.
TEST_F(PlayerTest, EachPickupChangesExactlyWhatItsItemSays) {
    struct Case {
        uint8_t item;
        int16_t health, ammo;
        bool taken;
        int16_t healthAfter, ammoAfter;
        int32_t scoreAfter;
        int16_t keysAfter, treasuresAfter;
        Weapon topAfter;
    };
    // The rows sit on the limits: ITEM_BLOOD helps at health 10 but not at 11, ITEM_MEDKIT stops
    // at 100 when taken at 80, and ITEM_GATLING is taken at 200 ammo without raising it. Every
    // case starts without keys, so the 2 after ITEM_KEY2 is not a count.
    const Case cases[] = {
        {ITEM_BLOOD, 10, 20, true, 11, 20, 0, 0, 0, WEAPON_PISTOL},
        {ITEM_BLOOD, 11, 20, false, 11, 20, 0, 0, 0, WEAPON_PISTOL},
        {ITEM_FOOD, 50, 20, true, 54, 20, 0, 0, 0, WEAPON_PISTOL},
        {ITEM_FOOD, 100, 20, false, 100, 20, 0, 0, 0, WEAPON_PISTOL},
        {ITEM_MEDKIT, 80, 20, true, 100, 20, 0, 0, 0, WEAPON_PISTOL},
        {ITEM_MEDKIT, 100, 20, false, 100, 20, 0, 0, 0, WEAPON_PISTOL},
        {ITEM_MEAL, 50, 20, true, 60, 20, 0, 0, 0, WEAPON_PISTOL},
        {ITEM_MEAL, 100, 20, false, 100, 20, 0, 0, 0, WEAPON_PISTOL},
        {ITEM_KEY1, 100, 20, true, 100, 20, 0, 1, 0, WEAPON_PISTOL},
        {ITEM_KEY2, 100, 20, true, 100, 20, 0, 2, 0, WEAPON_PISTOL},
        {ITEM_TREASURE100, 100, 20, true, 100, 20, 100, 0, 1, WEAPON_PISTOL},
        {ITEM_TREASURE500, 100, 20, true, 100, 20, 500, 0, 1, WEAPON_PISTOL},
        {ITEM_TREASURE1000, 100, 20, true, 100, 20, 1000, 0, 1, WEAPON_PISTOL},
        {ITEM_TREASURE5000, 100, 20, true, 100, 20, 5000, 0, 1, WEAPON_PISTOL},
        {ITEM_CLIP, 100, 20, true, 100, 36, 0, 0, 0, WEAPON_PISTOL},
        {ITEM_CLIP, 100, 200, false, 100, 200, 0, 0, 0, WEAPON_PISTOL},
        {ITEM_SMALLCLIP, 100, 20, true, 100, 24, 0, 0, 0, WEAPON_PISTOL},
        {ITEM_RIFLE, 100, 20, true, 100, 32, 0, 0, 0, WEAPON_RIFLE},
        {ITEM_GATLING, 100, 200, true, 100, 200, 0, 0, 0, WEAPON_GATLING},
        {ITEM_HEALTHORB, 10, 20, true, 100, 45, 0, 0, 1, WEAPON_PISTOL},
        {ITEM_SCENERY, 50, 20, false, 50, 20, 0, 0, 0, WEAPON_PISTOL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << int(c.item) << " at health " << c.health << ", ammo " << c.ammo);
        // A fresh level per case keeps score, keys and topWeapon of one row from leaking into the
        // next, and the flashes are cleared so that a refused item can be seen to leave 0.
        StartTestLevel(0);
        ClearFlashes();
        gameState.health = c.health;
        gameState.ammo = c.ammo;
        // The starting sprite 27 only has to differ from -1, the value CollectItem writes into an
        // object that was taken.
        StaticObject object{3, 2, 27, &visibleTiles[3][2], PICKUP, c.item};
        CollectItem(&object);
        EXPECT_EQ(object.sprite, c.taken ? -1 : 27);
        EXPECT_EQ(bonusFlashLevel, c.taken ? 18 : 0);
        EXPECT_EQ(gameState.health, c.healthAfter);
        EXPECT_EQ(gameState.ammo, c.ammoAfter);
        EXPECT_EQ(gameState.score, c.scoreAfter);
        EXPECT_EQ(gameState.keys, c.keysAfter);
        EXPECT_EQ(gameState.treasuresFound, c.treasuresAfter);
        EXPECT_EQ(gameState.topWeapon, c.topAfter);
    }
}

// Difficulty 0 halves both damage and points, 1 and 3 leave them alone, and 2 doubles both: 10
// damage costs 5, 10, 20 and 10 health.
TEST_F(PlayerTest, DamageAndScoreFollowTheDifficulty) {
    struct Case {
        int16_t difficulty;
        int healthAfter, scoreAfter;
    };
    for (const Case& c : {Case{0, 95, 50}, Case{1, 90, 100}, Case{2, 80, 200}, Case{3, 90, 100}}) {
        StartTestLevel(0);
        gameState.difficulty = c.difficulty;
        HurtPlayer(10, nullptr);
        AddScore(100);
        EXPECT_EQ(gameState.health, c.healthAfter) << "difficulty " << c.difficulty;
        EXPECT_EQ(gameState.score, c.scoreAfter) << "difficulty " << c.difficulty;
    }
}

// Awards stop at the largest score instead of running past the int32 limit.
TEST_F(PlayerTest, TheScoreStopsAtItsLimit) {
    struct Case {
        int16_t difficulty;
        int32_t before, points, after;
    };
    // Points are scaled before the limit applies: at difficulty 2, 40 points count 80, so MAXSCORE
    // - 100 becomes MAXSCORE - 20. Doubling 0x7FFFFFFF would not fit an int32, yet the result must
    // still be exactly MAXSCORE.
    for (const Case& c : {Case{1, MAXSCORE - 50, 40, MAXSCORE - 10}, Case{1, MAXSCORE - 50, 60, MAXSCORE},
                          Case{1, MAXSCORE, 0x7FFFFFFF, MAXSCORE}, Case{2, 0, 0x7FFFFFFF, MAXSCORE},
                          Case{2, MAXSCORE - 100, 40, MAXSCORE - 20}}) {
        StartTestLevel(0);
        gameState.difficulty = c.difficulty;
        gameState.score = c.before;
        AddScore(c.points);
        EXPECT_EQ(gameState.score, c.after) << c.before << " + " << c.points;
    }
}

// Both levels block the damage and the points. Level 1 still raises the damage flash by the full
// 25, while level 2 suppresses that too, which is why the flashes are cleared on each pass.
TEST_F(PlayerTest, GodModeKeepsHealthAndScoreAndLevelTwoAlsoTheFlash) {
    for (int level : {1, 2}) {
        StartTestLevel(0);
        ClearFlashes();
        godModeLevel = level;
        HurtPlayer(25, nullptr);
        AddScore(100);
        godModeLevel = 0;
        EXPECT_EQ(gameState.health, 100);
        EXPECT_EQ(gameState.score, 0);
        EXPECT_EQ(damageFlashLevel, level == 1 ? 25 : 0);
    }
}

// 150 damage against 100 health must stop at 0 instead of going to -50. The attacker pointer is
// recorded twice, as the killer and as the recent attacker.
TEST_F(PlayerTest, LosingAllHealthEndsPlayAndNamesTheKiller) {
    Actor* killer = &objlist[5];
    HurtPlayer(150, killer);
    EXPECT_EQ(gameState.health, 0);
    EXPECT_EQ(exitReason, EXIT_DIED);
    EXPECT_EQ(killerActor, killer);
    EXPECT_EQ(recentAttacker, killer);
}

// Runs the attack state for `tics` single-tic frames with attack held.
int ShotsWhileHolding(int tics) {
    // Shots are counted as ammunition spent, so a skipped shot counts as none.
    const int16_t before = gameState.ammo;
    buttonsNow[BUTTON_ATTACK] = 1;
    BeginAttack();
    // A weapon that does not repeat goes back to the control state on its own, which ends the loop
    // before all tics are used.
    for (int t = 0; t < tics && playerActor->currentState == &playerAttackState; t++) {
        // Copying the buttons makes attack look held since the previous frame rather than newly
        // pressed.
        std::memcpy(buttonsPrev, buttonsNow, sizeof buttonsPrev);
        T_PlayerAttack(playerActor);
    }
    return before - gameState.ammo;
}

// Two hundred tics are more than the attack needs, so the single shot comes from the pistol not
// repeating. The control frame afterwards sees attack down in both button arrays and must not
// treat that as a new press.
TEST_F(PlayerTest, HoldingAttackWithThePistolFiresOnce) {
    EXPECT_EQ(ShotsWhileHolding(200), 1);
    EXPECT_EQ(playerActor->currentState, &playerControlState);
    std::memcpy(buttonsPrev, buttonsNow, sizeof buttonsPrev);
    T_PlayerControl(playerActor);
    EXPECT_EQ(playerActor->currentState, &playerControlState) << "a held button starts no new attack";
}

// Frames of one tic through the real control reading, each first handed the
// given events; the result is the number of shots fired.
int ShotsFromFrames(int frames, const std::vector<std::vector<SDL_Event>>& eventsByFrame) {
    const int before = gameState.ammo;
    for (int frame = 0; frame < frames; ++frame) {
        // Frames past the end of the list get no events but still run, which gives the last attack
        // time to finish.
        if (frame < static_cast<int>(eventsByFrame.size()))
            for (SDL_Event event : eventsByFrame[frame]) SDL_PushEvent(&event);
        // Sets the base one tic behind the clock, and frameTics is fixed again after the reading,
        // so the speed of the machine does not change the frame length.
        ticBase = TicClock() - 1;
        ReadControls();
        frameTics = 1;
        UpdateActor(playerActor);
    }
    return before - gameState.ammo;
}

struct TapTest : PlayerTest {
    void SetUp() override {
        PlayerTest::SetUp();
        OpenKeyboardOnlyInput();
    }
    void TearDown() override {
        CloseInput();
        useMouse = 1;
    }
    // Taps `count` times, each press and release within one frame, `gap` frames apart.
    static std::vector<std::vector<SDL_Event>> Taps(int count, int gap, SDL_Event down, SDL_Event up) {
        // The list is count * gap frames long, so the last tap is followed by gap - 1 empty ones.
        // Taps(5, 40, ...) gives 200 frames with events in frames 0, 40, 80, 120 and 160.
        std::vector<std::vector<SDL_Event>> frames(static_cast<size_t>(count * gap));
        for (int i = 0; i < count; ++i) frames[static_cast<size_t>(i * gap)] = {down, up};
        return frames;
    }
};

// The key is already up again when the frame's events have been handled, so a reading of the
// current key state alone would miss it. Forty one-tic frames between taps let each attack end
// before the next begins.
TEST_F(TapTest, EveryInstantTapOfTheFireKeyFiresExactlyOnce) {
    EXPECT_EQ(ShotsFromFrames(1 * 40, Taps(1, 40, KeyEvent(SDL_KEYDOWN, SDLK_LCTRL), KeyEvent(SDL_KEYUP, SDLK_LCTRL))),
              1);
    EXPECT_EQ(ShotsFromFrames(5 * 40, Taps(5, 40, KeyEvent(SDL_KEYDOWN, SDLK_LCTRL), KeyEvent(SDL_KEYUP, SDLK_LCTRL))),
              5);
}

// The fixture opens input for the keyboard only, so the mouse is switched on and grabbed here
// before clicks are sent.
TEST_F(TapTest, AnInstantMouseClickFires) {
    useMouse = 1;
    IN_SetGrab(true);
    const SDL_Event down = MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    const SDL_Event up = MouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    EXPECT_EQ(ShotsFromFrames(2 * 40, Taps(2, 40, down, up)), 2);
}

// The rifle fires 5 times in 60 tics. For the gatling the first shot falls within the opening 12
// tics and four more follow at 6 tics each, so 36 tics also give 5.
TEST_F(PlayerTest, TheRifleFiresEveryTwelveTicsAndTheGatlingEverySix) {
    gameState.topWeapon = gameState.weapon = gameState.preferredWeapon = WEAPON_RIFLE;
    EXPECT_EQ(ShotsWhileHolding(12 * 5), 5);
    gameState.topWeapon = gameState.weapon = gameState.preferredWeapon = WEAPON_GATLING;
    gameState.ammo = 100;
    // The first run stops at its tic limit while the attack may still be going, so the player is
    // put back into the control state before the second one.
    playerActor->currentState = &playerControlState;
    EXPECT_EQ(ShotsWhileHolding(12 + 6 * 4), 5);
}

TEST_F(PlayerTest, WithoutAmmunitionThePistolSkipsItsShotAndFallsBackToTheMeleeWeapon) {
    gameState.ammo = 0;
    EXPECT_EQ(ShotsWhileHolding(200), 0);
    EXPECT_EQ(gameState.weapon, WEAPON_MELEE);
}

// Each case starts with the pistol in hand, so an expected pistol can also mean that the key was
// refused: key 4 with only the rifle owned keeps the pistol and does not pick the rifle. lastKey
// is used up either way.
TEST_F(PlayerTest, WeaponKeysChooseTheBestAllowedWeapon) {
    struct Case {
        int key;
        Weapon top;
        int16_t ammo;
        Weapon expected;
    };
    const Case cases[] = {
        {SDLK_1, WEAPON_GATLING, 0, WEAPON_MELEE},    {SDLK_2, WEAPON_PISTOL, 10, WEAPON_PISTOL},
        {SDLK_2, WEAPON_PISTOL, 0, WEAPON_PISTOL},    {SDLK_3, WEAPON_PISTOL, 10, WEAPON_PISTOL},
        {SDLK_3, WEAPON_RIFLE, 10, WEAPON_RIFLE},     {SDLK_4, WEAPON_RIFLE, 10, WEAPON_PISTOL},
        {SDLK_4, WEAPON_GATLING, 10, WEAPON_GATLING},
    };
    for (const Case& c : cases) {
        gameState.topWeapon = c.top;
        gameState.ammo = c.ammo;
        gameState.weapon = gameState.preferredWeapon = WEAPON_PISTOL;
        lastKey = c.key;
        SelectWeaponByKey();
        EXPECT_EQ(gameState.weapon, c.expected) << "key " << SDL_GetKeyName(c.key);
        EXPECT_EQ(lastKey, 0);
    }
}

// ---- use ------------------------------------------------------------------------

void PressUse() {
    // Clearing the previous buttons makes use a fresh press on every call. The button stays down
    // in buttonsNow afterwards, which the holding test relies on.
    std::memset(buttonsPrev, 0, sizeof buttonsPrev);
    std::memset(buttonsNow, 0, sizeof buttonsNow);
    buttonsNow[BUTTON_USE] = 1;
    UseAhead();
}

// The player at (3, 2) faces east towards the plain door at (4, 2); the locked one is at (7, 2).
const std::vector<std::string> doorRows = {
    "##########", "#........#", "#..>|,,L,#", "#........#", "##########",
};

struct DoorTest : PlayerTest {
    DoorTest() : PlayerTest(doorRows) {}
    int DoorAt(int x, int y) { return DoorOfCode(tileGrid[x][y]); }
    // Seven frames of 10 tics are enough to open a door fully. The frame length goes back to 1 for
    // the player moves that follow.
    void RunDoors(int frames) {
        frameTics = 10;
        for (int i = 0; i < frames; i++) AdvanceDoors();
        frameTics = 1;
    }
};

// An open door leaves its tile free of an occupant. The second press must block the tile at once,
// before AdvanceDoors has moved the door at all.
TEST_F(DoorTest, UseOpensTheDoorAheadAndItBlocksWhileClosing) {
    const int door = DoorAt(4, 2);
    PressUse();
    EXPECT_EQ(doorList[door].motion, DOOR_OPENING);
    RunDoors(7);
    EXPECT_EQ(doorList[door].motion, DOOR_OPEN);
    EXPECT_EQ(tileOccupant[4][2], 0);

    PressUse();
    EXPECT_EQ(doorList[door].motion, DOOR_CLOSING);
    const Fixed16 x = playerActor->x;
    SlideMove(playerActor, 0x8000, 0);
    EXPECT_EQ(playerActor->x, x) << "the closing door blocks";
}

// With use down in both button arrays, the second UseAhead must leave the opening door alone.
TEST_F(DoorTest, HoldingUseActsOnTheDoorOnlyOnce) {
    const int door = DoorAt(4, 2);
    PressUse();
    std::memcpy(buttonsPrev, buttonsNow, sizeof buttonsPrev);
    UseAhead();
    EXPECT_EQ(doorList[door].motion, DOOR_OPENING);
}

// Pushes Return again and again until the test removes the timer, so that a
// wait that begins late (the wait forgets keys queued before it) still ends.
Uint32 PushReturnKey(Uint32 interval, void*) {
    // SDL runs the callback again after the interval it returns, so returning the same value keeps
    // the presses coming; 0 would end them.
    PushKeyEvent(SDL_KEYDOWN, SDLK_RETURN);
    return interval;
}

TEST_F(DoorTest, ALockedDoorNeedsItsKey) {
    playerActor->x = Centre(6);
    // The position was written directly, so a step of length zero brings the player's tile up to
    // date before UseAhead looks for the door ahead.
    StepPlayer(0, 0);
    const int door = DoorAt(7, 2);
    // The timer has to run before PressUse, because the refusal waits for a key inside that call.
    // With the key in hand there is no wait, so the second press needs no timer.
    SDL_TimerID timer = SDL_AddTimer(50, PushReturnKey, nullptr);
    PressUse();
    SDL_RemoveTimer(timer);
    EXPECT_EQ(doorList[door].motion, DOOR_CLOSED);
    AddKey(0);
    PressUse();
    EXPECT_EQ(doorList[door].motion, DOOR_OPENING);
}

const std::vector<std::string> pushWallRows = {
    "#######",
    "#.>P..#",
    "#######",
};

struct PushWallTest : PlayerTest {
    PushWallTest() : PlayerTest(pushWallRows) {}
};

// The secret counts at the push, before the wall has moved. The wall's code then travels from x =
// 3 to x = 5 and leaves both tiles behind it empty. The frame limit keeps a wall that never stops
// from hanging the test.
TEST_F(PushWallTest, APushedWallMovesTwoTilesAndCountsASecret) {
    const uint8_t wall = tileGrid[3][1];
    PressUse();
    EXPECT_EQ(gameState.secretsFound, 1);
    frameTics = 10;
    for (int i = 0; i < 30 && pushWallState; i++) MovePushWall();
    EXPECT_EQ(pushWallState, 0);
    EXPECT_EQ(tileGrid[3][1], 0);
    EXPECT_EQ(tileGrid[4][1], 0);
    EXPECT_EQ(tileGrid[5][1], wall);
}

const std::vector<std::string> elevatorRows = {
    "######", "#.>E.#", "#.oE.#", "#....#", "######",
};

struct ElevatorTest : PlayerTest {
    ElevatorTest() : PlayerTest(elevatorRows) {}
};

// Both switches are pressed facing east; only the floor under the player differs. (2, 1) is plain
// and gives EXIT_COMPLETED, while the 'o' at (2, 2) gives EXIT_SECRET.
TEST_F(ElevatorTest, TheSwitchEndsTheLevelAndTheSecretFloorChoosesTheSecretExit) {
    exitReason = EXIT_NONE;
    PressUse();
    EXPECT_EQ(exitReason, EXIT_COMPLETED);
    EXPECT_EQ(tileGrid[3][1], 22) << "the switch is thrown";

    exitReason = EXIT_NONE;
    playerActor->y = Centre(2);
    StepPlayer(0, 0);
    PressUse();
    EXPECT_EQ(exitReason, EXIT_SECRET);
}

// The switch at (3, 2) works from its west side in the test above; approached from the south it
// must do nothing.
TEST_F(ElevatorTest, TheSwitchWorksOnlyFacedFromTheWestOrEast) {
    exitReason = EXIT_NONE;
    playerActor->x = Centre(3);
    playerActor->y = Centre(3);
    playerActor->angle = 90;  // north, at the switch (3, 2)
    StepPlayer(0, 0);
    PressUse();
    EXPECT_EQ(exitReason, EXIT_NONE);
}

}  // namespace

namespace {

// Elites at grid distances 1, 3 and 5 from the player at (2, 2).
const std::vector<std::string> rangeRows = {
    "##########", "#....e...#", "#.>e.....#", "#......e.#", "##########",
};

struct WeaponTest : PlayerTest {
    WeaponTest() : PlayerTest(rangeRows) {}
    // Matches the tile an elite stands on now, so it is called before any of them moves. On
    // failure it returns the player, which keeps the caller's pointer valid while the test is
    // marked failed.
    Actor* EliteAt(int x, int y) {
        for (Actor* a = playerActor->nextActor; a; a = a->nextActor)
            if (a->kind == KIND_ELITE && a->gridX == x && a->gridY == y) return a;
        ADD_FAILURE() << "no elite at " << x << ", " << y;
        return playerActor;
    }
    // Only this enemy is seen, in the middle of the view, already attacking.
    // A frame of the player's control state first puts its fine position
    // where the line-of-sight test reads it.
    void AimAt(Actor* target, Fixed16 depth) {
        T_PlayerControl(playerActor);
        for (Actor* a = playerActor->nextActor; a; a = a->nextActor) a->flags &= ~SEEN;
        target->flags |= SEEN | ATTACKMODE;
        target->screenX = sceneCenterX;
        target->viewDepth = depth;
    }
};

// Distance is the larger of the two tile offsets, so (5, 1) is 3 away and (7, 3) is 5 away from
// (2, 2). At 3 the pistol still does 25 where the rifle does 15. At 5 the first random byte
// misses, and skipping it turns the same shot into a hit. Even the miss makes noise.
TEST_F(WeaponTest, GunDamageFollowsDistanceWeaponAndChance) {
    struct Case {
        int x, y;
        Weapon weapon;
        int randomSkip;  // bytes drawn after the fixed seed before the shot
        int damage;
    };
    const Case cases[] = {
        {3, 2, WEAPON_PISTOL, 0, 25},  {3, 2, WEAPON_RIFLE, 0, 25}, {5, 1, WEAPON_PISTOL, 0, 25},
        {5, 1, WEAPON_RIFLE, 0, 15},   {7, 3, WEAPON_PISTOL, 0, 0}, {7, 3, WEAPON_PISTOL, 1, 15},
        {7, 3, WEAPON_GATLING, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target at " << c.x << ", " << c.y << " weapon " << c.weapon);
        StartTestLevel(0);
        Actor* target = EliteAt(c.x, c.y);
        AimAt(target, 0x30000);
        gameState.weapon = c.weapon;
        // Seeded directly before the shot, so that random bytes drawn during setup cannot shift
        // the ones the shot uses.
        US_SeedRandom(false);
        for (int i = 0; i < c.randomSkip; i++) US_RandomByte();
        const int lifeBefore = target->life;
        FireWeapon();
        EXPECT_EQ(lifeBefore - target->life, c.damage);
        EXPECT_EQ(playerNoise, 1);
    }
}

// At distance 1 this elite would be hit, so only the missing SEEN flag can save it.
TEST_F(WeaponTest, AnUnseenEnemyIsNeverHit) {
    Actor* target = EliteAt(3, 2);
    AimAt(target, 0x10000);
    target->flags &= ~SEEN;
    const int lifeBefore = target->life;
    FireWeapon();
    EXPECT_EQ(target->life, lifeBefore);
}

// One unit beyond MELEERANGE must miss and exactly MELEERANGE must hit, so the limit is inclusive.
// The miss comes first, so lifeBefore serves both checks.
TEST_F(WeaponTest, TheMeleeStrikeReachesExactlyItsRange) {
    Actor* target = EliteAt(3, 2);
    const int lifeBefore = target->life;
    AimAt(target, MELEERANGE + 1);
    MeleeStrike();
    EXPECT_EQ(target->life, lifeBefore);
    AimAt(target, MELEERANGE);
    MeleeStrike();
    EXPECT_EQ(target->life, lifeBefore - 25);
}

}  // namespace

namespace {

const std::vector<std::string> exitRows = {
    "#######", "#.>x..#", "#.....#", "#.....#", "#######",
};

struct VictoryTest : PlayerTest {
    VictoryTest() : PlayerTest(exitRows) {}
    // Counts the KIND_VICTOR actors behind the player in the list; each match adds 1.
    int Runners() {
        int count = 0;
        for (Actor* a = playerActor->nextActor; a; a = a->nextActor) count += a->kind == KIND_VICTOR;
        return count;
    }
};

// The second step ends on the marker tile again, with victory already set, and must not add
// another runner.
TEST_F(VictoryTest, SteppingOnTheExitMarkerStartsOneVictoryRun) {
    StepPlayer(0, 0x10000);  // onto the marker
    EXPECT_EQ(gameState.victory, 1);
    StepPlayer(0, 0x1000);  // a second step of the same frame, still on it
    EXPECT_EQ(Runners(), 1);
}

// The first step starts the victory, after which the control state turns the player by itself.
// With 5 degrees left to south, a four-tic turn must stop at 270 and not pass it.
TEST_F(VictoryTest, TheVictoryTurnFacesSouthWithoutOvershooting) {
    StepPlayer(0, 0x10000);
    playerActor->angle = 265;
    frameTics = 4;
    T_PlayerControl(playerActor);
    EXPECT_EQ(playerActor->angle, 270);
}

}  // namespace
