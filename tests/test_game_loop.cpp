/*
 * Exercises what happens between levels: which map follows an exit, how a demo buffer is set up,
 * and what a death does to the player. The death tests start a small map, hurt the player fatally
 * and then call PlayerDeath, which reads the killer and the remaining lives from global state.
 */
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "shell/game_loop.h"
#include "view/frame.h"
#include "world/player.h"
#include "world/world_model.h"

namespace {

TEST(LevelOrder, NormalAndSecretExitsLeadToTheirMaps) {
    struct Case {
        int map;
        bool secret;
        int next;
    };
    // Secret maps 18 and 19 lead back to 4 and 12, and a secret exit on a map without one, such as
    // 5, yields the same map again.
    const Case cases[] = {
        {0, false, 1}, {3, false, 4},  {8, false, 9}, {18, false, 4}, {19, false, 12},
        {3, true, 18}, {11, true, 19}, {5, true, 5},  {0, true, 0},   {18, true, 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextMapAfter(c.map, c.secret), c.next) << "map " << c.map << (c.secret ? " secret" : "");
}

TEST(LevelOrder, TheSecretLevelOfMapThreeReturnsToMapFour) {
    EXPECT_EQ(NextMapAfter(NextMapAfter(3, true), false), 4);
    EXPECT_EQ(NextMapAfter(NextMapAfter(11, true), false), 12);
}

TEST(DemoRecording, TheBufferHoldsTheHeaderAndStopsEightBytesBeforeItsEnd) {
    BeginDemoRecording(42);
    EXPECT_TRUE(recordingDemo);
    EXPECT_EQ(demoData[0], 42);
    EXPECT_EQ(demoCursor - demoData, DEMOHEADER);
    EXPECT_EQ(demoEnd - demoData, DEMOBUFFERSIZE);
    recordingDemo = false;
    // The recording buffer is released with free, and the pointer is cleared so that nothing later
    // uses the old memory.
    std::free(demoData);
    demoData = nullptr;
}

struct DeathTest : testing::Test {
    TestPlayWorld world{TestPlaySet({BuildTestMap({"#####", "#.>.#", "#####"})}, 200)};
};

TEST_F(DeathTest, DeathWithLivesLeftRestoresThePlayerAndWithoutLivesEndsTheGame) {
    StartTestLevel(0);
    gameState.lives = 1;
    // Keys, ammunition and weapon get values that differ from those of a fresh start, so the
    // checks below prove that they were reset.
    gameState.keys = 3;
    gameState.ammo = 0;
    gameState.weapon = gameState.topWeapon = WEAPON_GATLING;
    HurtPlayer(200, nullptr);
    killerActor = nullptr;
    ASSERT_EQ(exitReason, EXIT_DIED);
    PlayerDeath();
    EXPECT_EQ(gameState.lives, 0);
    EXPECT_EQ(gameState.health, 100);
    EXPECT_EQ(gameState.ammo, 20);
    EXPECT_EQ(gameState.keys, 0);
    EXPECT_EQ(gameState.weapon, WEAPON_PISTOL);
    EXPECT_EQ(gameState.topWeapon, WEAPON_PISTOL);
    EXPECT_EQ(playerActor->angle, 180) << "turned around when nobody killed it";

    HurtPlayer(200, nullptr);
    PlayerDeath();
    // The count had reached 0 after the first death, which still allowed a restart; this one takes
    // it below zero, so health stays 0 and no weapon is given back.
    EXPECT_LT(gameState.lives, 0) << "no lives left: the game is over";
    EXPECT_EQ(gameState.health, 0);
    EXPECT_EQ(gameState.weapon, WEAPON_NONE);
}

struct KillerTest : testing::Test {
    TestPlayWorld world{TestPlaySet({BuildTestMap({"#######", "#.^..e#", "#.....#", "#######"})}, 200)};
};

TEST_F(KillerTest, TheDyingPlayerTurnsTowardItsKiller) {
    StartTestLevel(0);
    // The elite is the only other actor on this map, so it directly follows the player in the
    // list.
    Actor* killer = playerActor->nextActor;
    ASSERT_NE(killer, nullptr);
    ASSERT_EQ(killer->kind, KIND_ELITE);
    HurtPlayer(200, killer);
    ASSERT_EQ(killerActor, killer);
    PlayerDeath();
    EXPECT_EQ(playerActor->angle, 0) << "the killer stands due east";
}

}  // namespace
