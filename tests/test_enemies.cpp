/*
 * Exercises the enemy state table and the routines its rows call, mostly by running one routine on
 * one actor and reading the outcome. EnemyAt starts a room with a single enemy, a test fixes
 * chance by pointing the random table at a chosen byte and time by setting frameTics, and then
 * looks at the actor's state, heading or position, or at the player's health. These values are
 * globals, so loops that place a new enemy call ResetRoom first and some tests put a global back
 * at their end. The table tests need no room at all.
 */
#include "world/enemies.h"

#include <gtest/gtest.h>

#include "view/frame.h"
#include "view/projection.h"
#include "world/actor_movement.h"
#include "world_play_fixture.h"

namespace {

class Enemies : public WorldPlayFixture {
  protected:
    void SetUp() override { BuildTrigTables(); }  // projectiles fly by the sine table

    // An enemy of a plane-1 code at (x, y) with the player at (px, py).
    Actor* EnemyAt(uint16_t code, int x, int y, int px, int py) {
        // The enemy has to be on the map before Start creates the actors. The player is moved
        // afterwards, so his distance does not depend on the room's own start tile.
        Object(x, y, code);
        Start();
        MovePlayerTo(TileCenter(px), TileCenter(py));
        Actor* enemy = playerActor->nextActor;  // the only other actor
        // A plain EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_NE(enemy, nullptr);
        return enemy;
    }

    // Index of the first table entry whose byte lies in [low, high).
    static int RandomIndexOfByteIn(int low, int high) {
        // The upper bound is exclusive, so (255, 256) asks for the byte 255 itself. What comes
        // back is the byte's place in the table, which is what NextRandomFrom takes.
        for (int i = 0; i < 256; ++i) {
            if (randomTable[i] >= low && randomTable[i] < high) {
                return i;
            }
        }
        ADD_FAILURE() << "no byte in " << low << ".." << high;
        return 0;
    }

    // Builds a projectile in flight without a thrower. ticsLeft is not set here: that is enough
    // for calling T_Missile directly, but a test that goes through UpdateActor must set it.
    Actor* Missile(int state, ActorKind kind, int x, int y, int angle) {
        GetNewActor();
        Actor* missile = newActor;
        missile->currentState = EnemyState(state);
        missile->kind = kind;
        missile->x = TileCenter(x);
        missile->y = TileCenter(y);
        missile->gridX = static_cast<uint16_t>(x);
        missile->gridY = static_cast<uint16_t>(y);
        missile->angle = static_cast<int16_t>(angle);
        missile->moveSpeed = 0x2500;
        missile->flags = NEVEROCCUPY;
        missile->activity = ACT_AWAKE;
        return missile;
    }
};

}  // namespace

// A reference is the signed index of the row, so the sentry's first state is 0 and the effects
// before it are negative. One step outside either end must give null.
TEST(EnemyStateTable, ReferencesRoundTrip) {
    for (int index = ENEMY_STATE_FIRST; index <= ENEMY_STATE_LAST; ++index) {
        EXPECT_EQ(EnemyStateReference(EnemyState(index)), index);
        EXPECT_EQ(EnemyStateFromReference(index), EnemyState(index));
    }
    EXPECT_EQ(EnemyStateFromReference(ENEMY_STATE_FIRST - 1), nullptr);
    EXPECT_EQ(EnemyStateFromReference(ENEMY_STATE_LAST + 1), nullptr);
    EXPECT_EQ(EnemyStateReference(EnemyState(ST_SENTRY_STAND)), 0);
}

TEST(EnemyStateTable, ChainsAsTheTableGivesThem) {
    struct Case {
        int index;
        int16_t sprite, tics;
        int next;  // ENEMY_STATE_LAST + 1: the chain ends
    } cases[] = {
        {ST_SENTRY_STAND, 50, 0, ST_SENTRY_STAND},
        {ST_SENTRY_PATROL + 5, 82, 15, ST_SENTRY_PATROL},
        {ST_SENTRY_PAIN2, 94, 10, ST_SENTRY_CHASE},
        {ST_SENTRY_CORPSE, 95, 0, ST_SENTRY_CORPSE},
        {ST_SPLASH + 2, 44, 20, ENEMY_STATE_LAST + 1},
        {ST_SMOKE + 3, 381, 3, ENEMY_STATE_LAST + 1},
        {ST_PHANTOM1, 292, 10, ST_PHANTOM1 + 1},
        {ST_PHANTOM1 + 1, 293, 10, ST_PHANTOM1},
        {ST_HOUND_LEAP + 4, 99, 10, ST_HOUND_CHASE},
        {ST_ELITE_SHOOT + 8, 186, 10, ST_ELITE_CHASE},
        {ST_WARDEN_REPLAY, 296, 1, ST_WARDEN_DIE},
        {ST_WARDEN_SHOOT + 7, 300, 10, ST_WARDEN_CHASE},
        {138, 303, 20, 138},
        {ST_DART + 3, 320, 6, ST_DART},
        {194, 360, 1, ST_BOMBER_DIE},
        {ST_DECOY_SPIT + 8, 325, 8, ST_DECOY_CHASE},
        {ST_UNARMORED_DIE + 9, 352, 20, ST_UNARMORED_DIE + 9},
        {ST_VICTOR_JUMP + 3, 415, 300, ST_VICTOR_JUMP + 3},
    };
    for (const Case& c : cases) {
        const ActorState* state = EnemyState(c.index);
        EXPECT_EQ(state->sprite, c.sprite) << c.index;
        EXPECT_EQ(state->tics, c.tics) << c.index;
        // The end marker lies outside the table, so it is turned into null before EnemyState is
        // asked for a row.
        const ActorState* next = c.next > ENEMY_STATE_LAST ? nullptr : EnemyState(c.next);
        EXPECT_EQ(state->next, next) << c.index;
    }
}

TEST(EnemyStateTable, ViewModesAndRoutines) {
    EXPECT_EQ(EnemyState(ST_SENTRY_CHASE)->viewMode, 1);
    EXPECT_EQ(EnemyState(ST_CAPTAIN_PAIN1)->viewMode, 2);
    EXPECT_EQ(EnemyState(ST_ROCKET)->viewMode, 1);
    EXPECT_EQ(EnemyState(ST_WARDEN_CHASE)->viewMode, 0);
    EXPECT_EQ(EnemyState(ST_SENTRY_PATROL)->perFrame, T_Path);
    EXPECT_EQ(EnemyState(ST_SENTRY_PATROL + 1)->perFrame, nullptr);
    EXPECT_EQ(EnemyState(ST_ARMORED_CHASE)->onExpire, A_StompSound);
    // Both flame states move it by their per-frame routine; a second move on expiry would make its
    // speed depend on the state changes.
    EXPECT_EQ(EnemyState(ST_FLAME)->perFrame, T_Missile);
    EXPECT_EQ(EnemyState(ST_FLAME + 1)->perFrame, T_Missile);
    EXPECT_EQ(EnemyState(ST_FLAME)->onExpire, nullptr);
    // The gunner throws its rocket before its four gun shots.
    EXPECT_EQ(EnemyState(ST_GUNNER_SHOOT + 1)->onExpire, A_ThrowRocket);
    for (int i = 2; i <= 5; ++i) {
        EXPECT_EQ(EnemyState(ST_GUNNER_SHOOT + i)->onExpire, A_Fire) << i;
    }
    EXPECT_EQ(EnemyState(ST_GUNNER_SHOOT + 5)->next, EnemyState(ST_GUNNER_CHASE));
}

// At two tiles the chance is 8 in 256 for each tic of the frame: 8 for one tic, 32 for four. A
// byte from the chance upwards must not fire, and one below it must.
TEST_F(Enemies, SentryTwoTilesAwayShootsWithChanceByFrameTime) {
    for (int frame : {1, 4}) {
        ResetRoom();
        Actor* sentry = EnemyAt(108, 20, 20, 22, 20);
        NoticePlayer(sentry);
        frameTics = frame;
        const int chance = frame * 8;
        NextRandomFrom(RandomIndexOfByteIn(chance, 256));
        T_Pursue(sentry);
        EXPECT_NE(sentry->currentState, EnemyState(ST_SENTRY_SHOOT)) << frame;
        // Goes back to the start of the chase so that the second roll begins from the same state
        // as the first.
        SetActorState(sentry, EnemyState(ST_SENTRY_CHASE));
        NextRandomFrom(RandomIndexOfByteIn(0, chance));
        T_Pursue(sentry);
        EXPECT_EQ(sentry->currentState, EnemyState(ST_SENTRY_SHOOT)) << frame;
    }
}

// The player is 0x13FFF units away, one short of 1.25 tiles. Byte 255 is the worst roll there is,
// so a shot here shows that chance plays no part at this range.
TEST_F(Enemies, AdjacentSentryAlwaysShoots) {
    Actor* sentry = EnemyAt(108, 20, 20, 21, 20);
    NoticePlayer(sentry);
    MovePlayerTo(TileCenter(21) + 0x3FFF, TileCenter(20));  // within 1.25 tiles
    NextRandomFrom(RandomIndexOfByteIn(255, 256));
    T_Pursue(sentry);
    EXPECT_EQ(sentry->currentState, EnemyState(ST_SENTRY_SHOOT));
}

TEST_F(Enemies, EliteAtThreeTilesAimsAsFromTwo) {
    // Hit chances: 256 - 8 x 2 = 240 for the elite, 256 - 8 x 3 = 232 for a sentry.
    const int between = RandomIndexOfByteIn(232, 240);
    for (uint16_t code : {126, 108}) {
        ResetRoom();
        Actor* shooter = EnemyAt(code, 20, 20, 23, 20);
        const int16_t health = gameState.health;
        // The byte lies in 232..239: below the elite's 240 it hits, but not below the sentry's
        // 232, so the same roll misses.
        NextRandomFrom(between);
        A_Fire(shooter);
        if (code == 126) {
            EXPECT_EQ(gameState.health, health - 10);  // damage of distance 2..3
            EXPECT_EQ(recentAttacker, shooter);
        } else {
            EXPECT_EQ(gameState.health, health);
        }
    }
}

TEST_F(Enemies, ShotDamageByDistance) {
    const struct {
        uint16_t code;
        int distance;
        int damage;
    } cases[] = {{108, 1, 18}, {108, 3, 14}, {108, 5, 10}, {126, 1, 14}, {126, 6, 6},
                 {214, 1, 12}, {214, 9, 4},  {178, 1, 16}, {178, 5, 7}};
    for (const auto& c : cases) {
        ResetRoom();
        Actor* shooter = EnemyAt(c.code, 20, 20, 20 + c.distance, 20);
        const int16_t health = gameState.health;
        // Byte 0 is below any hit chance, so the shot lands; the table is fixed, so the damage
        // comes out the same on each run.
        NextRandomFrom(RandomIndexOfByteIn(0, 1));
        A_Fire(shooter);
        EXPECT_EQ(health - gameState.health, c.damage) << c.code << " at " << c.distance;
    }
}

TEST_F(Enemies, NoShotWithoutLineOfSight) {
    Floor(22, 20, WALL);
    Actor* sentry = EnemyAt(108, 20, 20, 24, 20);
    const int16_t health = gameState.health;
    // This roll would hit in the open, which leaves the wall at column 22 as the reason for the
    // miss.
    NextRandomFrom(RandomIndexOfByteIn(0, 1));
    A_Fire(sentry);
    EXPECT_EQ(gameState.health, health);
}

// The player is three tiles to the east, so west is the way out. The high byte rules out a throw,
// which would replace the step.
TEST_F(Enemies, DarterCloseByRunsAway) {
    Actor* darter = EnemyAt(196, 20, 20, 23, 20);
    NoticePlayer(darter);
    frameTics = 1;
    NextRandomFrom(RandomIndexOfByteIn(200, 256));  // no throw this frame
    T_Darter(darter);
    EXPECT_EQ(darter->heading, MD_WEST);
    EXPECT_EQ(darter->unsighted, 0);
}

TEST_F(Enemies, DarterFarAwayComesCloser) {
    Actor* darter = EnemyAt(196, 20, 20, 30, 20);
    NoticePlayer(darter);
    NextRandomFrom(RandomIndexOfByteIn(200, 256));
    T_Darter(darter);
    EXPECT_NE(darter->heading, MD_WEST);
    NextRandomFrom(RandomIndexOfByteIn(0, 8));  // throw
    T_Darter(darter);
    EXPECT_EQ(darter->currentState, EnemyState(ST_DARTER_THROW));
}

// Angles run from 0 in the east through 90 in the north, while y grows southwards. A player ten
// rows further down is therefore at 270.
TEST_F(Enemies, ThrownDartFliesTowardThePlayer) {
    Actor* darter = EnemyAt(196, 20, 20, 30, 20);
    A_ThrowDart(darter);
    Actor* dart = darter->nextActor;
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(dart->kind, KIND_DART);
    EXPECT_EQ(dart->angle, 0);
    EXPECT_EQ(dart->flags, NEVEROCCUPY);
    EXPECT_EQ(dart->moveSpeed, 0x2500);
    MovePlayerTo(TileCenter(20), TileCenter(30));
    A_ThrowDart(darter);
    // New actors join the end of the list, so the second dart comes after the first.
    EXPECT_EQ(darter->nextActor->nextActor->angle, 270);
}

// Four tics at 0x2500 move the missile 0x9400 units, more than the 0x8000 from the centre of tile
// 1 to the outer wall, so a single call has to hit it.
TEST_F(Enemies, RocketExplodesOnAWallAndDartVanishes) {
    Start();
    Actor* rocket = Missile(ST_ROCKET, KIND_ROCKET, 1, 20, 180);  // flying west into the outer wall
    frameTics = 4;
    T_Missile(rocket);
    EXPECT_EQ(rocket->currentState, EnemyState(ST_EXPLOSION));
    Actor* dart = Missile(ST_DART, KIND_DART, 1, 22, 180);
    T_Missile(dart);
    EXPECT_EQ(dart->currentState, nullptr);
}

// The missile starts one tile west of the player and flies east. Two tics bring it 0x4A00 closer,
// to 0xB600 units, which must count as a hit.
TEST_F(Enemies, MissileHitsThePlayerWithItsDamage) {
    const struct {
        int state;
        ActorKind kind;
        int damage;
    } cases[] = {{ST_DART, KIND_DART, 30}, {ST_ROCKET, KIND_ROCKET, 20}, {ST_FLAME, KIND_FLAME, 6}};
    Start();
    for (const auto& c : cases) {
        gameState.health = 100;
        Actor* missile = Missile(c.state, c.kind, PLAYER_X - 1, PLAYER_Y, 0);
        frameTics = 2;
        T_Missile(missile);
        EXPECT_EQ(gameState.health, 100 - c.damage) << c.kind;
        EXPECT_EQ(missile->currentState, nullptr) << c.kind;
        // A hit clears the state but leaves the actor in the list, so it is taken out here before
        // the next case.
        RemoveObj(missile);
    }
}

// Ten tics cover 0x17200 units, from 0x148000 to 0x130E00, so the missile ends in row 19 and gridY
// has to follow.
TEST_F(Enemies, MissileTravelsAndKeepsItsTile) {
    Start();
    Actor* dart = Missile(ST_DART, KIND_DART, 10, 20, 90);  // north
    frameTics = 10;
    T_Missile(dart);
    EXPECT_EQ(dart->x, TileCenter(10));
    EXPECT_EQ(dart->y, TileCenter(20) - 0x2500 * 10);
    EXPECT_EQ(dart->gridY, (TileCenter(20) - 0x2500 * 10) >> 16);
}

// 210 tics divide evenly by 1, 3 and 10, so the runs last equally long. At 0x3000 a tic the flame
// covers a little over 39 tiles, from row 55 to row 16. UpdateActor is used so that the state
// changes on the way are part of the measurement.
TEST_F(Enemies, FlameTravelsAsFarAtEveryFrameRate) {
    Start();
    constexpr int TICS = 3 * 70;  // whole frames at 1, 3 and 10 tics each
    for (int ticsPerFrame : {1, 3, 10}) {
        Actor* flame = Missile(ST_FLAME, KIND_FLAME, 10, 55, 90);  // north, across open floor
        flame->moveSpeed = 0x3000;
        flame->ticsLeft = EnemyState(ST_FLAME)->tics;
        frameTics = ticsPerFrame;
        for (int tics = 0; tics < TICS; tics += ticsPerFrame) {
            UpdateActor(flame);
        }
        ASSERT_NE(flame->currentState, nullptr) << ticsPerFrame;
        EXPECT_EQ((TileCenter(55) - flame->y) / 3, 0x3000 * 70) << ticsPerFrame;  // per 70 tics
        RemoveObj(flame);
    }
}

TEST_F(Enemies, HoundLeapsWhenClose) {
    for (int px : {21, 23}) {
        ResetRoom();
        Actor* hound = EnemyAt(138, 20, 20, px, 20);
        NoticePlayer(hound);
        hound->heading = MD_EAST;
        // A whole tile left to walk keeps the hound on its present step, so the outcome turns on
        // the player's distance.
        hound->stepLeft = TILEUNIT;
        frameTics = 1;
        T_HoundChase(hound);
        EXPECT_EQ(hound->currentState == EnemyState(ST_HOUND_LEAP), px == 21) << px;
    }
}

// Two tiles between the centres are within reach and cost 8 health; three are not and cost
// nothing.
TEST_F(Enemies, MaulHurtsOnlyWithinReach) {
    for (int px : {22, 23}) {
        ResetRoom();
        Actor* hound = EnemyAt(138, 20, 20, px, 20);
        const int16_t health = gameState.health;
        A_Maul(hound);
        EXPECT_EQ(gameState.health, px == 22 ? health - 8 : health) << px;
    }
}

// With the flag already set, the call must leave both the warden's state and the player's place
// alone.
TEST_F(Enemies, KillReplayIsShownOncePerLevel) {
    Actor* warden = EnemyAt(214, 20, 20, 30, 20);
    gameState.killReplayShown = 1;
    SetActorState(warden, EnemyState(ST_WARDEN_DIE + 3));
    A_BeginKillReplay(warden);
    EXPECT_EQ(warden->currentState, EnemyState(ST_WARDEN_DIE + 3));
    EXPECT_EQ(playerActor->x, TileCenter(30));
}

// The kill spot is one tile east of the warden, nearer than the 0x14000 units the replay needs, so
// the player has to be moved further east along the same row. The values derived from x,
// playerFineX and gridX, must move with him.
TEST_F(Enemies, KillReplayPutsThePlayerBackFacingTheBoss) {
    Actor* warden = EnemyAt(214, 20, 20, 30, 20);
    playBorderColor = 30;                  // the caption in font 1 (the large letters are not in the fixture)
    gameState.killSpotX = TileCenter(21);  // too close: the player backs away
    gameState.killSpotY = TileCenter(20);
    SetActorState(warden, EnemyState(ST_WARDEN_DIE + 3));
    A_BeginKillReplay(warden);
    EXPECT_EQ(gameState.killReplayShown, 1);
    EXPECT_EQ(warden->currentState, EnemyState(ST_WARDEN_REPLAY));
    EXPECT_EQ(playerActor->angle, 180);  // the boss lies west
    EXPECT_EQ(playerActor->y, TileCenter(20));
    EXPECT_GE(playerActor->x - warden->x, 0x14000);
    EXPECT_EQ(playerFineX, playerActor->x >> 8);
    EXPECT_EQ(playerActor->gridX, playerActor->x >> 16);
    // The border colour is a global that outlives the test, so it is put back.
    playBorderColor = 23;
}

TEST_F(Enemies, DeathCryDoesNotDisturbTheGame) {
    Actor* sentry = EnemyAt(108, 20, 20, 30, 20);
    const int index = randomIndex;
    A_DeathCry(sentry);
    EXPECT_EQ(randomIndex, (index + 1) % 256);  // one byte chooses among the eight cries
}

TEST_F(Enemies, VictoryRunnerStartsBelowThePlayerAndEndsTheGame) {
    Start();
    SpawnVictor();
    Actor* victor = lastActor;
    EXPECT_EQ(victor->kind, KIND_VICTOR);
    EXPECT_EQ(victor->heading, MD_NORTH);
    EXPECT_EQ(victor->aux1, 6);
    EXPECT_EQ(victor->gridY, PLAYER_Y + 1);
    EXPECT_EQ(victor->x, playerActor->x);
    EXPECT_EQ(victor->currentState, EnemyState(ST_VICTOR_RUN));
    // Cleared before the call so that the victory can only come from it, and again afterwards for
    // the tests that follow.
    exitReason = EXIT_NONE;
    A_VictorDone(victor);
    EXPECT_EQ(exitReason, EXIT_VICTORY);
    exitReason = EXIT_NONE;
}

// The sentry starts at (10, 10) but is looked up at (11, 10), since a walking actor is entered in
// the tile it is heading for. It must turn at column 14 and not pass it. 400 frames bound the loop
// should it not reach row 12.
TEST_F(Enemies, PatrolFollowsTurnMarkers) {
    WallOffThePlayer();
    Object(14, 10, 96);   // turn south at (14, 10)
    Object(10, 10, 112);  // patrolling sentry facing east
    Start();
    Actor* patrol = ActorAt(11, 10);
    ASSERT_NE(patrol, nullptr);
    frameTics = 4;
    for (int frame = 0; frame < 400 && patrol->gridY < 12; ++frame) {
        Frames(1);
        EXPECT_LE(patrol->gridX, 14);
    }
    EXPECT_EQ(patrol->gridX, 14);
    EXPECT_EQ(patrol->gridY, 12);
    EXPECT_EQ(patrol->heading, MD_SOUTH);
}
