// The figures of a map and what its player can reach, on small hand-built maps.
#include <gtest/gtest.h>

#include "content/map_analysis.h"
#include "play_fixture.h"
#include "world/enemies.h"
#include "world/level_setup.h"

namespace {

// The reached flags are stored row by row, unlike tileGrid, which is indexed [x][y].
bool Reached(const MapFigures& figures, int x, int y) { return figures.reached[y * 64 + x]; }

// Each spot is followed by a space, the last one included, so expected strings that aren't empty
// end in a space.
std::string Unreachable(const MapFigures& figures) {
    std::string list;
    for (const MapSpot& spot : figures.unreachable)
        list += spot.what + "@" + std::to_string(spot.x) + "," + std::to_string(spot.y) + " ";
    return list;
}

TEST(MapAnalysis, FollowsDoorsKeysAndPushWallsAndNamesWhatStaysOutOfReach) {
    // Key 1 opens the way to key 2, key 2 to the switch; a push-wall hides a treasure;
    // a crate seals a clip; a sentry waits behind a plain door.
    const MapFigures f = AnalyseMap(BuildTestMap({
        "##########",
        "#^.|.s...#",
        "#.k####P##",
        "#..L.K#.t#",
        "####S#####",
        "#E..c.#C.#",
        "########c#",
        "##########",
    }));
    EXPECT_TRUE(f.finishable);
    EXPECT_TRUE(Reached(f, 5, 3)) << "key 2 behind the key-1 door";
    EXPECT_TRUE(Reached(f, 2, 5)) << "the switch's room behind the key-2 door";
    EXPECT_TRUE(Reached(f, 8, 3)) << "the treasure behind the push-wall";
    EXPECT_EQ(Unreachable(f), "clip@8,6 ") << "only the clip behind the crate";
    EXPECT_EQ(f.secrets, 1);
    EXPECT_EQ(f.secretsReached, 1);
    EXPECT_EQ(f.keys[0], 1);
    EXPECT_EQ(f.keys[1], 1);
    EXPECT_EQ(f.doors, 3);
    EXPECT_EQ(f.lockedDoors[0], 1);
    EXPECT_EQ(f.lockedDoors[1], 1);
    // Both clips count, the sealed one included: the figure covers what is placed, not what is
    // reached.
    EXPECT_EQ(f.rounds, 2 * 16);
    EXPECT_EQ(f.dropRounds, 4) << "the sentry's small clip";
    EXPECT_EQ(f.treasures, 1);
    EXPECT_EQ(f.treasureScore, 100);
    ASSERT_EQ(f.enemies.size(), 1u);
    EXPECT_EQ(f.enemies[0].kind, KIND_SENTRY);
    EXPECT_EQ(f.enemyHitPoints, hitPointTable[3][ENEMY_SENTRY]);
    EXPECT_EQ(f.pistolShots, 2) << "25 hit points at 15 a hit";
    // Rows 1, 2, 3, 5 and 6 give 7 + 2 + 6 + 5 + 1 tiles. Doors, the push-wall and the switch are
    // not counted as floor.
    EXPECT_EQ(f.floorTiles, 21) << "the crate's tile is no floor to walk on";
    EXPECT_EQ(f.reachedTiles, 19) << "not the two tiles behind the crate";
}

// The list names doors and items out of reach but not the switch. An empty list therefore doesn't
// mean the level can be finished, as the last two cases show.
TEST(MapAnalysis, AKeyBehindItsOwnDoorAndAWallWithNothingBehindItLeaveTheLevelUnfinished) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::string unreachable;
    } cases[] = {
        {"key behind its own door", {"#######", "#^.L.kE", "#######"}, "key-1 door@3,1 key 1@5,1 "},
        {"push-wall against a wall", {"#######", "#^.P#.E", "#######"}, ""},
        {"switch used only from the secret-lift floor", {"######", "#^.|oE", "######"}, ""},
    };
    for (const Case& c : cases) {
        const MapFigures f = AnalyseMap(BuildTestMap(c.rows));
        EXPECT_FALSE(f.finishable) << c.what;
        EXPECT_EQ(Unreachable(f), c.unreachable) << c.what;
    }
}

TEST(MapAnalysis, CountsEveryBossFormAndTheSuppliesTheGameGives) {
    const MapFigures f = AnalyseMap(BuildTestMap({"##########", "#E^WemMhb#", "##########"}));
    // The boss figure holds the warden alone, and the warden is counted again in the sum for all
    // enemies.
    EXPECT_EQ(f.bossHitPoints, hitPointTable[3][ENEMY_WARDEN]);
    EXPECT_EQ(f.enemyHitPoints, hitPointTable[3][ENEMY_WARDEN] + hitPointTable[3][ENEMY_ELITE]);
    // At 15 a hit, 70 shots deal 1050 and 7 deal 105; a sixth shot would leave 10 of 100 hit
    // points. Shots are rounded up for each enemy.
    EXPECT_EQ(f.pistolShots, 70 + 7);
    // One pickup can feed several figures: the orb appears in the rounds and the treasures too.
    EXPECT_EQ(f.healing, 25 + 10 + 99 + 1);
    EXPECT_EQ(f.rounds, 25) << "the orb's rounds";
    EXPECT_EQ(f.dropRounds, 4) << "the elite's small clip; the warden leaves a key";
    EXPECT_EQ(f.treasures, 1) << "the orb counts as treasure";
    EXPECT_TRUE(f.finishable);
}

}  // namespace
