/*
 * Writes codes into the two map planes, builds a level from them, and compares the resulting
 * global grids, doors, statics, actors and counters with expected values. Floor fills the floor
 * plane and Object the object plane; both must come before Build, which turns the planes into the
 * tables that the assertions read. Loops that need a blank map for a new case call SetUp
 * themselves, since the test framework calls it just once per test. The later tests tally the maps
 * of the data set independently, check the pool limits without exiting, and load a level through
 * the archive.
 */
#include "world/level_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/data_set.h"
#include "frontend/saved_games.h"
#include "play_fixture.h"

#include "sound/sound_manager.h"
#include "world/enemies.h"
#include "world_fixture.h"

namespace {

constexpr uint16_t SENTRY_STANDING_EAST = 108;
// Patrol codes turn through east, north, west, south, so 113 walks north and 114, used further
// down, walks west.
constexpr uint16_t SENTRY_PATROL_NORTH = 113;

class LevelSetup : public WorldFixture {};

}  // namespace

// Both grids are indexed column first. Tile (0, 0) is not written here: its wall comes from the
// map the fixture prepares.
TEST_F(LevelSetup, WallsEnterBothGridsAndFloorsNeither) {
    Floor(5, 5, 42);
    Floor(6, 5, 106);
    Floor(7, 5, AREABASE + 3);
    Build();
    EXPECT_EQ(tileGrid[5][5], 42);
    EXPECT_EQ(tileOccupant[5][5], 42);
    EXPECT_EQ(tileGrid[7][5], 0);
    EXPECT_EQ(tileOccupant[7][5], 0);
    EXPECT_EQ(tileGrid[0][0], WALL);
}

// Two neighbours are floor, area 5 to the north and area 7 to the west; west is read last and
// wins. The marker's floor becomes AREABASE + 7 = 114, which puts AREABASE at 107. The grid must
// hold 0 there, or the sentry would stand inside a wall.
TEST_F(LevelSetup, StandingSentryOnDeafMarkerTakesWesternArea) {
    Floor(20, 20, DEAF_MARKER);
    Floor(21, 20, WALL);          // east
    Floor(20, 19, AREABASE + 5);  // north
    Floor(20, 21, WALL);          // south
    Floor(19, 20, AREABASE + 7);  // west
    Object(20, 20, SENTRY_STANDING_EAST);
    Build();
    Actor* sentry = ActorAt(20, 20);
    ASSERT_NE(sentry, nullptr);
    EXPECT_EQ(sentry->area, 7);
    EXPECT_TRUE(sentry->flags & DEAF);
    EXPECT_EQ(FloorAt(20, 20), 114);
    EXPECT_EQ(tileGrid[20][20], 0);
}

// A later floor neighbour overrides an earlier one, while a wall leaves the choice alone: 3, 4, 5,
// 0 ends with 5 from the south. With four walls the floor code stays the marker, yet both grids
// are still cleared.
TEST_F(LevelSetup, DeafMarkerTakesTheLastNeighbourAboveTheMarker) {
    // Neighbours in the order east, north, south, west; 0 means a wall there.
    struct Case {
        int east, north, south, west;
        uint16_t expected;
    } cases[] = {
        {3, 0, 0, 0, AREABASE + 3}, {3, 4, 0, 0, AREABASE + 4}, {3, 4, 5, 0, AREABASE + 5},
        {3, 4, 5, 6, AREABASE + 6}, {0, 0, 0, 0, DEAF_MARKER},
    };
    for (const Case& c : cases) {
        SetUp();
        // Zero becomes a wall here, so the table cannot ask for area 0 as a neighbour.
        const auto floorOrWall = [](int area) { return area ? static_cast<uint16_t>(AREABASE + area) : WALL; };
        Floor(30, 30, DEAF_MARKER);
        Floor(31, 30, floorOrWall(c.east));
        Floor(30, 29, floorOrWall(c.north));
        Floor(30, 31, floorOrWall(c.south));
        Floor(29, 30, floorOrWall(c.west));
        Build();
        EXPECT_EQ(FloorAt(30, 30), c.expected) << c.east << c.north << c.south << c.west;
        EXPECT_EQ(tileGrid[30][30], 0);
        EXPECT_EQ(tileOccupant[30][30], 0);
    }
}

// In column 0 the western neighbour would have x = -1. The eastern tile is the one floor beside
// the marker, so its area 9 must come through.
TEST_F(LevelSetup, DeafMarkerAtTheMapEdgeReadsNoNeighbourOffTheMap) {
    Floor(0, 10, DEAF_MARKER);
    Floor(1, 10, AREABASE + 9);
    Floor(0, 9, WALL);
    Floor(0, 11, WALL);
    Build();
    EXPECT_EQ(FloorAt(0, 10), AREABASE + 9);
}

// Position and grid place differ on purpose: x and y stay at the centre of tile (10, 10), while
// gridY is already 9 and stepLeft holds the full tile still to walk. The old tile is free at once,
// and ActorAt finds the patrol under its destination.
TEST_F(LevelSetup, PatrolOccupiesTheTileItWalksInto) {
    Object(10, 10, SENTRY_PATROL_NORTH);
    Build();
    EXPECT_EQ(tileOccupant[10][10], 0);
    Actor* patrol = ActorAt(10, 9);
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->x, TileCenter(10));
    EXPECT_EQ(patrol->y, TileCenter(10));
    EXPECT_EQ(patrol->gridX, 10);
    EXPECT_EQ(patrol->gridY, 9);
    EXPECT_EQ(patrol->heading, MD_NORTH);
    EXPECT_EQ(patrol->stepLeft, TILEUNIT);
    EXPECT_EQ(patrol->activity, ACT_AWAKE);
    EXPECT_EQ(patrol->kind, KIND_SENTRY);
    EXPECT_EQ(patrol->currentState, EnemyState(ST_SENTRY_PATROL));
    EXPECT_TRUE(patrol->flags & TARGETABLE);
}

// The step west would give column -1, outside the grids, so the patrol keeps column 0. The floor
// code first opens the tile in the map's edge.
TEST_F(LevelSetup, PatrolFacingOffTheMapKeepsItsTile) {
    Floor(0, 10, AREABASE);
    Object(0, 10, 114);  // patrolling sentry facing west
    Build();
    Actor* patrol = ActorAt(0, 10);
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->gridX, 0);
}

// Rows are read from top to bottom and each row from left to right, so (30, 5) comes before (5,
// 10) although its column is higher. The number is stored in the low bits beside 0x80: door 2
// appears in both grids as 0x82.
TEST_F(LevelSetup, DoorsAreNumberedInReadingOrder) {
    Floor(30, 5, 90);    // north-south leaf, unlocked
    Floor(5, 10, 93);    // east-west leaf, key 1
    Floor(40, 10, 100);  // north-south leaf, elevator
    Build();
    ASSERT_EQ(doorCount, 3);
    const struct {
        int x, y, northSouth, lock;
    } expected[] = {{30, 5, 1, 0}, {5, 10, 0, 1}, {40, 10, 1, LOCK_ELEVATOR}};
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(doorList[d].gridX, expected[d].x) << d;
        EXPECT_EQ(doorList[d].gridY, expected[d].y) << d;
        EXPECT_EQ(doorList[d].northSouth, expected[d].northSouth) << d;
        EXPECT_EQ(doorList[d].lockKind, expected[d].lock) << d;
        EXPECT_EQ(doorList[d].motion, DOOR_CLOSED) << d;
        EXPECT_EQ(doorOpenAmount[d], 0) << d;
        EXPECT_EQ(tileGrid[expected[d].x][expected[d].y], 0x80 | d);
        EXPECT_EQ(tileOccupant[expected[d].x][expected[d].y], 0x80 | d);
    }
}

// Codes come in pairs that share a lock, the even one being the north-south leaf. Code 93 gives
// (93 - 90) / 2 = 1 with an east-west leaf; 100 and 101 both give lock 5.
TEST_F(LevelSetup, EveryDoorCodeGivesItsOrientationAndLock) {
    for (uint16_t code = 90; code <= 101; ++code) {
        SetUp();
        Floor(20, 20, code);
        Build();
        ASSERT_EQ(doorCount, 1);
        EXPECT_EQ(doorList[0].northSouth, code % 2 == 0 ? 1 : 0) << code;
        EXPECT_EQ(doorList[0].lockKind, (code - 90) / 2) << code;
    }
}

// A north-south leaf copies the area of its western tile and an east-west leaf that of its
// northern tile. The two tiles in line with the leaf get the jamb bit if they are walls. Reading
// order numbers the doors (20, 10), (21, 10) and (20, 20) as 0, 1 and 2, hence DoorCode(1) below.
TEST_F(LevelSetup, DoorTakesItsAreaAndMarksOnlyWallsAsJambs) {
    // North-south leaf at (20, 20): area from the west, jambs north and south.
    Floor(20, 20, 90);
    Floor(19, 20, AREABASE + 4);
    Floor(20, 19, 12);
    Floor(20, 21, 12);
    Floor(20, 10, 91);  // east-west leaf with a floor tile west and another door east
    Floor(21, 10, 91);
    Floor(20, 9, AREABASE + 6);
    Build();
    EXPECT_EQ(FloorAt(20, 20), AREABASE + 4);
    EXPECT_EQ(tileGrid[20][19], 12 | TILE_JAMB);
    EXPECT_EQ(tileGrid[20][21], 12 | TILE_JAMB);
    EXPECT_EQ(FloorAt(20, 10), AREABASE + 6);
    EXPECT_EQ(tileGrid[19][10], 0);            // a floor never becomes a moving push-wall
    EXPECT_EQ(tileGrid[21][10], DoorCode(1));  // the neighbouring door keeps its number
}

// The loops stop at one door more than DOOR_ADDRESSABLE. Steps of two keep the doors from being
// neighbours of one another.
TEST_F(LevelSetup, TooManyDoorsIsFatal) {
    int placed = 0;
    for (int y = 2; y < 60 && placed <= DOOR_ADDRESSABLE; y += 2) {
        for (int x = 2; x < 60 && placed <= DOOR_ADDRESSABLE; x += 2) {
            Floor(x, y, 90);
            ++placed;
        }
    }
    // The block runs in a child process, so its exit does not end the suite. The pattern is
    // matched against that child's standard error, so the fatal text has to be sent there before
    // Build. The plus sign is escaped because it is a pattern operator.
    EXPECT_EXIT(
        {
            PrintFatalMessagesOnStderr();
            Build();
        },
        ::testing::ExitedWithCode(1), "128\\+ doors on level!");
}

// Unlike doors, statics already fail when their number equals the capacity: the largest count that
// fits is STATIC_CAPACITY - 1.
TEST_F(LevelSetup, TooManyStaticsIsFatal) {
    int placed = 0;
    for (int y = 1; y < 63 && placed < STATIC_CAPACITY; ++y) {
        for (int x = 1; x < 63 && placed < STATIC_CAPACITY; ++x) {
            Object(x, y, 23);
            ++placed;
        }
    }
    // Proves that the 62 by 62 inner tiles had room for enough objects; otherwise the exit below
    // could fail for want of statics.
    ASSERT_EQ(placed, STATIC_CAPACITY);
    EXPECT_EXIT(
        {
            PrintFatalMessagesOnStderr();
            Build();
        },
        ::testing::ExitedWithCode(1), "Too many static objects!");
}

// For the listed codes from 23 to 57 the sprite is the code minus 21, so 43 shows sprite 22. Codes
// 71 and 72 break that pattern with sprites 28 and 49, which is why the table spells the sprites
// out.
TEST_F(LevelSetup, StaticsTakeTheirRowsFlagsAndBlocking) {
    struct Case {
        uint16_t code;
        int16_t sprite;
        uint32_t flags;
        uint8_t item;
        bool blocks;
    } cases[] = {
        {23, 2, 0, 0, false},        // scenery
        {24, 3, 0, 0, true},         // blocking scenery
        {26, 5, UNSHADED, 0, true},  // blocking, unshaded
        {29, 8, PICKUP, ITEM_FOOD, false},
        {43, 22, PICKUP, ITEM_KEY1, false},
        {56, 35, PICKUP | UNSHADED, ITEM_HEALTHORB, false},
        {57, 36, 0xA00, 0, true},  // directional flat
        {71, 28, PICKUP, ITEM_SMALLCLIP, false},
        {72, 49, 0xA00, 0, false},
    };
    // The cases lie in row 3 from column 2 onwards. Statics are stored in reading order, so list
    // entry i belongs to case i and column 2 + i.
    int x = 2;
    for (const Case& c : cases) {
        Object(x++, 3, c.code);
    }
    Build();
    ASSERT_EQ(laststatobj - staticList, static_cast<long>(sizeof cases / sizeof cases[0]));
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const StaticObject& object = staticList[i];
        const Case& c = cases[i];
        EXPECT_EQ(object.sprite, c.sprite) << c.code;
        EXPECT_EQ(object.flags, c.flags) << c.code;
        EXPECT_EQ(object.item, c.item) << c.code;
        EXPECT_EQ(object.gridX, 2 + i);
        // The object holds a pointer into visibleTiles, so it must be the address of its own
        // tile's cell and not a copy of the value.
        EXPECT_EQ(object.seenCell, &visibleTiles[2 + i][3]);
        EXPECT_EQ(tileOccupant[2 + i][3], c.blocks ? OCCUPANT_BLOCK : 0) << c.code;
    }
}

// Codes run clockwise from north while angles grow anticlockwise from east: 21 is two quarter
// turns after 19, and 90 - 180 wraps to 270. The player takes the first actor slot, and at the
// start just the area underfoot counts as reached.
TEST_F(LevelSetup, PlayerFacesByCode) {
    const struct {
        uint16_t code;
        int angle;
    } cases[] = {{19, 90}, {20, 0}, {21, 270}, {22, 180}};
    for (const auto& c : cases) {
        SetUp();
        Floor(12, 13, AREABASE + 2);
        Object(12, 13, c.code);
        Build();
        EXPECT_EQ(playerActor, &objlist[0]);
        EXPECT_EQ(playerActor->angle, c.angle) << c.code;
        EXPECT_EQ(playerActor->kind, KIND_PLAYER);
        EXPECT_EQ(playerActor->activity, ACT_AWAKE);
        EXPECT_EQ(playerActor->flags, NEVEROCCUPY);
        EXPECT_EQ(playerActor->x, TileCenter(12));
        EXPECT_EQ(playerActor->y, TileCenter(13));
        EXPECT_EQ(playerActor->area, 2);
        for (int area = 0; area < AREACOUNT; ++area) {
            EXPECT_EQ(areaReached[area], area == 2 ? 1 : 0);
        }
    }
}

// Among the walking enemies, the offset into a block of codes modulo 4 gives east, north, west or
// south: 205 - 126 = 79, and 79 % 4 = 3 is south. Codes 36 or 72 above a kind's first block, such
// as 145 and 183 for the sentry, must appear even at difficulty 0.
TEST_F(LevelSetup, EveryEnemyCodePlacesItsKindAtAnyDifficulty) {
    struct Case {
        uint16_t code;
        ActorKind kind;
        int life;
        MoveDir heading;
    } cases[] = {
        {108, KIND_SENTRY, 25, MD_EAST},   {145, KIND_SENTRY, 25, MD_NORTH},   {183, KIND_SENTRY, 25, MD_SOUTH},
        {186, KIND_SENTRY, 25, MD_WEST},   {117, KIND_CAPTAIN, 50, MD_NORTH},  {192, KIND_CAPTAIN, 50, MD_EAST},
        {198, KIND_ELITE, 100, MD_EAST},   {205, KIND_ELITE, 100, MD_SOUTH},   {210, KIND_HOUND, 1, MD_EAST},
        {216, KIND_BRUTE, 55, MD_EAST},    {255, KIND_BRUTE, 55, MD_SOUTH},    {259, KIND_BRUTE, 55, MD_SOUTH},
        {160, KIND_DECOY, 400, MD_NONE},   {178, KIND_ARMORED, 1050, MD_NONE}, {179, KIND_GUNNER, 1050, MD_NONE},
        {196, KIND_DARTER, 1550, MD_NONE}, {197, KIND_WARDEN2, 1050, MD_NONE}, {214, KIND_WARDEN, 1050, MD_NONE},
        {215, KIND_BOMBER, 1050, MD_NONE},
    };
    for (const Case& c : cases) {
        SetUp();
        gameState.difficulty = 0;
        Object(32, 32, c.code);
        Build();
        ASSERT_EQ(ActiveActors(), 2) << c.code;
        // The enemy is reached through the list behind the player, because a patrolling one such
        // as 186 is filed under the neighbouring tile and not under (32, 32).
        const Actor* enemy = playerActor->nextActor;
        EXPECT_EQ(enemy->kind, c.kind) << c.code;
        EXPECT_EQ(enemy->life, c.life) << c.code;
        EXPECT_EQ(enemy->heading, c.heading) << c.code;
        EXPECT_TRUE(enemy->flags & TARGETABLE) << c.code;
        EXPECT_EQ(gameState.killsTotal, 1) << c.code;
    }
}

// The flags are compared for equality, so an extra flag fails as well as a missing one.
TEST_F(LevelSetup, BossesAreDeafAndStandStill) {
    for (uint16_t code : {160, 178, 179, 196, 197, 214, 215}) {
        SetUp();
        Object(32, 32, code);
        Build();
        const Actor* boss = ActorAt(32, 32);
        ASSERT_NE(boss, nullptr) << code;
        EXPECT_EQ(boss->flags, TARGETABLE | DEAF) << code;
        EXPECT_EQ(boss->moveSpeed, 512) << code;
        EXPECT_EQ(boss->activity, ACT_DORMANT) << code;
    }
}

// Spawning a boss writes the length of a death state into the shared state table: 140 tics with
// digitized sound and 5 without. Codes 160 and 178 set the same state.
TEST_F(LevelSetup, BossDeathCryStatesLastForTheDigitizedCry) {
    const struct {
        uint16_t code;
        int state;
    } cases[] = {{196, ST_DARTER_DIE + 1},
                 {215, ST_BOMBER_DIE + 1},
                 {179, ST_GUNNER_DIE + 1},
                 {160, ST_UNARMORED_DIE + 1},
                 {178, ST_UNARMORED_DIE + 1}};
    const int savedDigi = digiOutput;
    for (const auto& c : cases) {
        for (int output : {DIGI_OFF, DIGI_SOUNDBLASTER}) {
            SetUp();
            digiOutput = output;
            // The table outlives a case, so it is zeroed first; a length left by the previous pass
            // could otherwise satisfy the check.
            EnemyState(c.state)->tics = 0;
            Object(32, 32, c.code);
            Build();
            EXPECT_EQ(EnemyState(c.state)->tics, output == DIGI_OFF ? 5 : 140) << c.code;
        }
    }
    // A failed EXPECT does not leave the function, so this global setting is restored even after a
    // mismatch.
    digiOutput = savedDigi;
}

// The heading is twice the direction number because the even MoveDir values are the straight
// directions. Code 171 gives 2 * (37 % 36) = 2, and 209 gives 2 * (75 % 36) = 6.
TEST_F(LevelSetup, StandingHoundCodesPlacePatrollingHounds) {
    for (uint16_t code : {134, 171, 209}) {
        SetUp();
        Object(32, 32, code);
        Build();
        ASSERT_EQ(ActiveActors(), 2) << code;
        const Actor* hound = playerActor->nextActor;
        EXPECT_EQ(hound->kind, KIND_HOUND);
        EXPECT_EQ(hound->currentState, EnemyState(ST_HOUND_PATROL));
        EXPECT_EQ(hound->moveSpeed, 1500);
        EXPECT_EQ(hound->heading, static_cast<MoveDir>(2 * ((code - 134) % 36)));
    }
}

// A corpse must stay out of the kill total, or the level would count a kill that nobody can make.
TEST_F(LevelSetup, CorpseIsInertAndOccupiesOnlyFreeTiles) {
    Object(32, 32, 124);
    Build();
    const Actor* corpse = ActorAt(32, 32);
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->kind, KIND_INERT);
    EXPECT_EQ(corpse->flags, OCCUPYIFFREE);
    EXPECT_EQ(corpse->currentState, EnemyState(ST_SENTRY_CORPSE));
    EXPECT_EQ(gameState.killsTotal, 0);
}

// Phantoms carry no TARGETABLE flag, so each adds one to the kills made as well as to the total.
// The state of each colour is looked up in a table, so the four states need not be consecutive.
TEST_F(LevelSetup, PhantomsCountAsKilledFromTheStart) {
    const int loops[4] = {ST_PHANTOM0, ST_PHANTOM1, ST_PHANTOM2, ST_PHANTOM3};
    for (int colour = 0; colour < 4; ++colour) {
        Object(10 + colour, 20, static_cast<uint16_t>(224 + colour));
    }
    Build();
    for (int colour = 0; colour < 4; ++colour) {
        const Actor* phantom = ActorAt(10 + colour, 20);
        ASSERT_NE(phantom, nullptr);
        EXPECT_EQ(phantom->kind, KIND_PHANTOM);
        EXPECT_EQ(phantom->currentState, EnemyState(loops[colour]));
        EXPECT_EQ(phantom->heading, MD_EAST);
        EXPECT_EQ(phantom->moveSpeed, 1500);
        EXPECT_EQ(phantom->flags, DEAF);
    }
    EXPECT_EQ(gameState.killsTotal, 4);
    EXPECT_EQ(gameState.killsMade, 4);
}

// Several codes lie just outside used ranges, such as 18 below the first player code and 142 and
// 143 between two enemy blocks; 0xFFFF is the largest value a plane can hold. Each code replaces
// the last on the same tile, so the map needs no reset, and the one actor is the player.
TEST_F(LevelSetup, IgnoredCodesPlaceNothing) {
    for (uint16_t code : {1, 18, 74, 90, 97, 99, 125, 142, 143, 161, 228, 233, 242, 251, 260, 0xFFFF}) {
        Object(32, 32, code);
        Build();
        EXPECT_EQ(ActiveActors(), 1) << code;
        EXPECT_EQ(laststatobj, staticList) << code;
    }
}

// The kills are 108, 140 and the phantom 225, which is also the one already made. Treasures are
// 52, 55 and 56. Both push-wall markers count as secrets, though a wall is written under the first
// alone.
TEST_F(LevelSetup, TotalsCountKillsTreasuresAndSecrets) {
    Object(5, 5, 108);
    Object(6, 5, 140);
    Object(7, 5, 225);
    Object(8, 5, 52);
    Object(9, 5, 55);
    Object(10, 5, 56);
    Object(11, 5, 49);  // a clip is no treasure
    Floor(12, 5, 7);
    Object(12, 5, PUSHWALL_MARKER);
    Object(13, 5, PUSHWALL_MARKER);
    Build();
    EXPECT_EQ(gameState.killsTotal, 3);
    EXPECT_EQ(gameState.killsMade, 1);
    EXPECT_EQ(gameState.treasuresTotal, 3);
    EXPECT_EQ(gameState.secretsTotal, 2);
    EXPECT_EQ(ObjectAt(12, 5), PUSHWALL_MARKER);  // the marker stays
}

// The map alone would give 2 kills, 1 treasure and 1 secret. The preset numbers differ from these,
// so either recounting or adding to them would show. The three actors are the player, the sentry
// and the phantom.
TEST_F(LevelSetup, RestoringASavedGameCountsNothingAgain) {
    Object(5, 5, 108);
    Object(6, 5, 52);
    Object(7, 5, PUSHWALL_MARKER);
    Object(8, 5, 226);
    gameState.killsTotal = 11;
    gameState.killsMade = 4;
    gameState.treasuresTotal = 12;
    gameState.secretsTotal = 13;
    gameState.secretsFound = 2;
    gameState.levelTics = 999;
    gameWasLoaded = true;
    Build();
    EXPECT_EQ(gameState.killsTotal, 11);
    EXPECT_EQ(gameState.killsMade, 4);
    EXPECT_EQ(gameState.treasuresTotal, 12);
    EXPECT_EQ(gameState.secretsTotal, 13);
    EXPECT_EQ(gameState.secretsFound, 2);
    EXPECT_EQ(gameState.levelTics, 999);
    EXPECT_EQ(ActiveActors(), 3);  // the level content is still spawned
}

TEST_F(LevelSetup, NewLevelClearsTheCounters) {
    gameState.killsMade = 4;
    gameState.secretsFound = 2;
    gameState.levelTics = 999;
    Build();
    EXPECT_EQ(gameState.killsMade, 0);
    EXPECT_EQ(gameState.secretsFound, 0);
    EXPECT_EQ(gameState.levelTics, 0);
}

// An area is the floor code less AREABASE, here 107: code 0 falls below the first area, and 200 -
// 107 = 93 falls past the last.
TEST_F(LevelSetup, ActorsOnFloorsWithoutAnAreaHaveNoArea) {
    Floor(20, 20, 0);
    Floor(21, 20, 200);
    Object(20, 20, SENTRY_STANDING_EAST);
    Object(21, 20, SENTRY_STANDING_EAST);
    Build();
    // With every area marked as reached, the actors can be left alone only because they have no
    // area, not because theirs is still closed off.
    std::memset(areaReached, 1, sizeof areaReached);
    for (int x : {20, 21}) {
        Actor* sentry = ActorAt(x, 20);
        ASSERT_NE(sentry, nullptr);
        EXPECT_FALSE(IsValidArea(sentry->area));
        const ActorState* before = sentry->currentState;
        UpdateActor(sentry);  // dormant and in no area: left alone
        EXPECT_EQ(sentry->currentState, before);
    }
}

TEST_F(LevelSetup, SpawnedActorsStartPartWayThroughTimedStates) {
    US_SeedRandom(false);
    Object(5, 5, SENTRY_PATROL_NORTH);
    Build();
    const Actor* patrol = ActorAt(5, 4);
    ASSERT_NE(patrol, nullptr);
    // The first random byte after the level's seed is taken modulo the
    // state's 20 tics, plus one.
    EXPECT_GE(patrol->ticsLeft, 1);
    EXPECT_LE(patrol->ticsLeft, 20);
    // The second Build uses the same planes. Without the added one the recorded value lies between
    // 0 and 19, and it must repeat exactly for a demo to play back alike.
    recordingDemo = true;
    Build();
    const Actor* recorded = ActorAt(5, 4);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->ticsLeft, randomTable[1] % 20);  // demo: fixed seed, no +1
}

// ---- the maps of our data set ---------------------------------------------------

namespace {

// Counts straight from the plane-1 codes of the map format, independent of
// the placement code.
struct CodeCounts {
    // Phantoms are kept apart from kills because they enter both the total and the kills made.
    int kills = 0, phantoms = 0, treasures = 0, secrets = 0;
};

// Both ends of a range belong to it, so a single code is written as a pair of equal numbers.
bool InRanges(uint16_t code, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& range : ranges) {
        if (code >= range.first && code <= range.second) {
            return true;
        }
    }
    return false;
}

CodeCounts CountCodes(const std::vector<uint16_t>& objects) {
    CodeCounts counts;
    for (uint16_t code : objects) {
        // The first blocks return 36 and 72 higher: 108 to 123 as 144 to 159 and 180 to 195, and
        // 126 to 141 as 162 to 177 and 198 to 213. Code 124, the corpse, is left out. The phantom
        // codes lie in a gap, so the order of these two branches does not matter.
        if (InRanges(code, {{108, 123},
                            {126, 141},
                            {144, 159},
                            {162, 177},
                            {180, 195},
                            {198, 213},
                            {216, 223},
                            {234, 241},
                            {252, 259},
                            {160, 160},
                            {178, 179},
                            {196, 197},
                            {214, 215}})) {
            ++counts.kills;
        } else if (InRanges(code, {{224, 227}})) {
            ++counts.phantoms;
        } else if (InRanges(code, {{52, 56}})) {
            ++counts.treasures;
        } else if (code == PUSHWALL_MARKER) {
            ++counts.secrets;
        }
    }
    return counts;
}

}  // namespace

TEST_F(LevelSetup, EveryMapOfOurDataSetSetsUpWithItsTotals) {
    DataSet set;
    std::string error;
    ASSERT_TRUE(ReadDataSet(std::string(TVK_BINARY_DIR) + "/gamedata", set, error)) << error;
    int mapsSetUp = 0;
    for (size_t number = 0; number < set.maps.size(); ++number) {
        const MapData& map = set.maps[number];
        if (!map.present) {
            continue;
        }
        SetUp();
        // The planes are copied after SetUp, which prepares a fresh test map and would overwrite
        // them.
        std::copy(map.planes[0].begin(), map.planes[0].end(), planes[0]);
        std::copy(map.planes[1].begin(), map.planes[1].end(), planes[1]);
        const CodeCounts expected = CountCodes(map.planes[1]);
        Build();
        EXPECT_EQ(gameState.killsTotal, expected.kills + expected.phantoms) << "map " << number;
        EXPECT_EQ(gameState.killsMade, expected.phantoms) << "map " << number;
        EXPECT_EQ(gameState.treasuresTotal, expected.treasures) << "map " << number;
        EXPECT_EQ(gameState.secretsTotal, expected.secrets) << "map " << number;
        EXPECT_EQ(playerActor->kind, KIND_PLAYER) << "map " << number;
        ++mapsSetUp;
    }
    // Absent maps are skipped, so a set without a present map would otherwise pass with nothing
    // checked.
    EXPECT_GT(mapsSetUp, 0);
}

// The player takes one actor slot, so ACTOR_CAPACITY - 1 enemies fill the pool exactly. Doors may
// reach their limit, while statics must stay one below theirs.
TEST_F(LevelSetup, PlanesAreCheckedAgainstEveryPoolLimit) {
    struct Case {
        const char* what;
        int count;
        bool fits;
    } cases[] = {
        {"doors", DOOR_ADDRESSABLE, true},      {"doors", DOOR_ADDRESSABLE + 1, false},
        {"statics", STATIC_CAPACITY - 1, true}, {"statics", STATIC_CAPACITY, false},
        {"actors", ACTOR_CAPACITY - 1, true},   {"actors", ACTOR_CAPACITY, false},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::string what = c.what;
        for (int i = 0; i < c.count; ++i) {
            // Objects fill the inner 62 columns row by row: number 61 lands on (62, 1) and number
            // 62 on (1, 2). Code 108 stands still, so no sentry claims a neighbour's tile.
            const int x = 1 + i % 62;
            const int y = 1 + i / 62;
            if (what == "doors") {
                Floor(x, y, 90);
            } else {
                Object(x, y, what == "statics" ? 23 : 108);
            }
        }
        std::string message;
        EXPECT_EQ(CheckLevelPlanes(message), c.fits) << c.count << " " << c.what;
        if (c.fits) {
            Build();  // no fatal limit is met
            // Just one kind is placed per case, so the sum less the player must equal the count.
            EXPECT_EQ(doorCount + (laststatobj - staticList) + actorCount - 1, c.count) << c.what;
        } else {
            // Five letters are enough to name the pool and let the message use the singular, as in
            // "actor" or "static".
            EXPECT_NE(message.find(what.substr(0, 5)), std::string::npos) << message;
        }
    }
}

// Episode 1 with map 2 loads archive map 1 * 10 + 2 = 12, while currentMap stays 2. Map 12 alone
// lacks the sentry, so an actor count of 1 proves that it was loaded; episode 0 then loads map 2
// and finds two actors.
TEST(LevelSetupFromTheArchive, LoadsTheEpisodesMapAndKeepsItsNumberWithinTheEpisode) {
    MapData room = BuildTestMap({"#####", "#>.s#", "#####"});
    std::vector<MapData> maps(13, room);
    // The row is multiplied by the map width of 64, so this is index 67, the sentry's tile (3, 1)
    // in the drawn room.
    maps[12].planes[1][1 * 64 + 3] = 0;  // map 12: no sentry
    TestPlayWorld world(TestPlaySet(maps));
    SetupNewGame(1, 1);
    gameState.mapInEpisode = 2;
    SetupLevel();
    EXPECT_EQ(currentMap, 2);
    EXPECT_EQ(actorCount, 1);
    EXPECT_EQ(playerActor->gridX, 1);
    gameState.episode = 0;
    SetupLevel();
    EXPECT_EQ(currentMap, 2);
    EXPECT_EQ(actorCount, 2);
}
