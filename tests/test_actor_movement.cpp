/*
 * Tests how enemies step, wait at doors, see and hear the player, choose a heading, take damage
 * and die, using the real world code in a small room. A test lays out the room with Floor and
 * Object, lets Start turn the layout into actors and doors, then sets actor fields by hand and
 * calls the function under test. Results are read from the actor and from shared globals such as
 * doorList, staticList, tileOccupant and gameState. Tests that rebuild the room for each case call
 * ResetRoom first, so that one case's layout doesn't reach the next.
 */
#include "world/actor_movement.h"

#include <gtest/gtest.h>

#include "video_fixture.h"
#include "world/enemies.h"
#include "world_play_fixture.h"

namespace {

constexpr uint16_t SENTRY_STANDING_EAST = 108;
constexpr uint16_t SENTRY_PATROL_EAST = 112;
constexpr uint16_t HOUND_PATROL_EAST = 138;
// A plane-0 code, placed with Floor; the other codes here are plane-1 codes, placed with Object.
constexpr uint16_t NORTHSOUTH_DOOR = 90;
constexpr uint16_t BLOCKING_STATIC = 24;
constexpr uint16_t CORPSE = 124;

class Movement : public WorldPlayFixture {
  protected:
    // A standing sentry at (x, y), facing east.
    Actor* SentryAt(int x, int y) {
        // Start is called here, so a test must place its other walls and objects before asking for
        // the sentry.
        Object(x, y, SENTRY_STANDING_EAST);
        Start();
        Actor* sentry = ActorAt(x, y);
        EXPECT_NE(sentry, nullptr);
        return sentry;
    }
};

}  // namespace

// A successful step claims the new tile at once: gridX and gridY change while stepLeft holds the
// full tile still to be walked. Heading northeast from (10, 10) claims (11, 9). A diagonal also
// needs both side tiles free, so a wall at (11, 10) or (10, 9) stops it although (11, 9) is open.
TEST_F(Movement, StepTestsByWhatLiesAhead) {
    // The sentry at (10, 10) steps toward (11, 10) or, diagonally, (11, 9).
    struct Case {
        const char* what;
        MoveDir heading;
        int blockX, blockY;
        // Codes put on the block tile; with 0 in both the room stays empty and the coordinates are
        // not used.
        uint16_t plane0, plane1;
        bool steps;
    } cases[] = {
        {"free floor", MD_EAST, 0, 0, 0, 0, true},
        {"wall", MD_EAST, 11, 10, WALL, 0, false},
        {"blocking static", MD_EAST, 11, 10, 0, BLOCKING_STATIC, false},
        {"corpse", MD_EAST, 11, 10, 0, CORPSE, true},
        {"enemy", MD_EAST, 11, 10, 0, SENTRY_STANDING_EAST, false},
        {"diagonal free", MD_NORTHEAST, 0, 0, 0, 0, true},
        {"diagonal, east side wall", MD_NORTHEAST, 11, 10, WALL, 0, false},
        {"diagonal, north side wall", MD_NORTHEAST, 10, 9, WALL, 0, false},
        {"diagonal, corpse on target", MD_NORTHEAST, 11, 9, 0, CORPSE, true},
        {"standing still", MD_NONE, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        ResetRoom();
        if (c.plane0) {
            Floor(c.blockX, c.blockY, c.plane0);
        }
        if (c.plane1) {
            Object(c.blockX, c.blockY, c.plane1);
        }
        Actor* sentry = SentryAt(10, 10);
        sentry->heading = c.heading;
        EXPECT_EQ(TryStep(sentry), c.steps) << c.what;
        if (c.steps) {
            EXPECT_EQ(sentry->gridX, 10 + headingStepX[c.heading]) << c.what;
            EXPECT_EQ(sentry->gridY, 10 + headingStepY[c.heading]) << c.what;
            EXPECT_EQ(sentry->stepLeft, TILEUNIT) << c.what;
            EXPECT_EQ(sentry->area, 1) << c.what;
        }
    }
}

// The sentry's kind is changed after the level starts, so the wall is the same one that would stop
// it as a sentry.
TEST_F(Movement, InertActorsPassWalls) {
    Floor(11, 10, WALL);
    Actor* sentry = SentryAt(10, 10);
    sentry->kind = KIND_INERT;
    sentry->heading = MD_EAST;
    EXPECT_TRUE(TryStep(sentry));
    EXPECT_EQ(sentry->gridX, 11);
}

// EXPECT_FATAL runs its statement in a child process, so the first fatal call neither ends this
// test nor changes the sentry used by the second.
TEST_F(Movement, BadHeadingsAreFatal) {
    Actor* sentry = SentryAt(10, 10);
    sentry->heading = static_cast<MoveDir>(9);
    EXPECT_FATAL(TryStep(sentry), "Walk: Bad dir");
    EXPECT_FATAL(MoveObj(sentry, 10), "MoveObj: bad dir!");
}

// True from TryStep doesn't always mean that the actor moved. Here it keeps its tile, the door
// starts to open, and the negative stepLeft marks the wait.
TEST_F(Movement, ClosedDoorMakesTheEnemyWait) {
    Floor(11, 10, NORTHSOUTH_DOOR);
    Actor* sentry = SentryAt(10, 10);
    sentry->heading = MD_EAST;
    EXPECT_TRUE(TryStep(sentry));
    EXPECT_EQ(sentry->gridX, 10);
    EXPECT_EQ(sentry->stepLeft, -1);
    EXPECT_EQ(doorList[0].motion, DOOR_OPENING);
}

// With recordingDemo set the doorway tile is claimed at once, yet stepLeft is still -1 as for a
// waiting enemy. The area remains that of the tile it came from. PlayDemo sets the same flag, so
// replays take this path.
TEST_F(Movement, WhileADemoIsRecordedTheEnemyStepsIntoTheDoorway) {
    Floor(11, 10, NORTHSOUTH_DOOR);
    Actor* sentry = SentryAt(10, 10);
    recordingDemo = true;
    sentry->heading = MD_EAST;
    const uint8_t area = sentry->area;
    EXPECT_TRUE(TryStep(sentry));
    // Cleared before the checks, since the flag is global and would change later steps.
    recordingDemo = false;
    EXPECT_EQ(sentry->gridX, 11);
    EXPECT_EQ(sentry->area, area);
    EXPECT_EQ(sentry->stepLeft, -1);
}

TEST_F(Movement, PatrolWaitsAtTheDoorUntilItIsOpen) {
    WallOffThePlayer();
    Floor(12, 10, NORTHSOUTH_DOOR);
    Object(10, 10, SENTRY_PATROL_EAST);
    Start();
    // A patrol starts with a step already claimed: placed at (10, 10), it is found at (11, 10)
    // after Start.
    Actor* patrol = ActorAt(11, 10);
    ASSERT_NE(patrol, nullptr);
    frameTics = 4;
    bool waited = false;
    // Allows up to 200 frames of 4 tics, 800 in all, and stops once the patrol has claimed the
    // tile beyond the door.
    for (int frame = 0; frame < 200 && patrol->gridX < 13; ++frame) {
        Frames(1);
        // Until the door is fully open the patrol may not pass the centre of tile 11. A negative
        // stepLeft seen here proves that it really stood waiting and didn't just arrive late.
        if (doorList[0].motion != DOOR_OPEN) {
            EXPECT_LE(patrol->x, TileCenter(11)) << frame;
            EXPECT_LE(patrol->gridX, 11) << frame;
            waited = waited || patrol->stepLeft < 0;
        }
    }
    EXPECT_TRUE(waited);
    EXPECT_EQ(doorList[0].motion, DOOR_OPEN);
    EXPECT_GE(patrol->gridX, 13);  // walked through
}

// The hound gets the same 800 tics as the patrol in the test before, so a door still closed at the
// end is not a matter of too little time.
TEST_F(Movement, HoundNeverOpensDoors) {
    WallOffThePlayer();
    Floor(12, 10, NORTHSOUTH_DOOR);
    Object(10, 10, HOUND_PATROL_EAST);
    Start();
    frameTics = 4;
    Frames(200);
    EXPECT_EQ(doorList[0].motion, DOOR_CLOSED);
    const Actor* hound = playerActor->nextActor;
    EXPECT_LE(hound->gridX, 11);
    // Indexed by column, then row. The door tile still holds 0x80, so the hound has not claimed
    // it.
    EXPECT_EQ(tileOccupant[12][10], 0x80);
}

// Offsets are 16.16 fixed point with 0x10000 to a tile, so -0x18000 is 1.5 tiles to the west. At
// 1.4 tiles a sentry facing east sees the player behind it; at 1.5 the heading decides. Three
// tiles to the west, the player is seen with a heading of west, southwest or none, but not
// northeast.
TEST_F(Movement, CloseEnemiesSeeThePlayerWhateverTheirHeading) {
    struct Case {
        Fixed16 offsetX;  // player minus sentry, along x
        MoveDir heading;
        bool sees;
    } cases[] = {
        {-0x16666, MD_EAST, true},   // 1.4 tiles behind
        {-0x18000, MD_EAST, false},  // 1.5 tiles behind
        {0x18000, MD_EAST, true},    // 1.5 tiles ahead
        {-0x30000, MD_WEST, true},       {-0x30000, MD_NONE, true},
        {-0x30000, MD_NORTHEAST, false}, {-0x30000, MD_SOUTHWEST, true},
    };
    Actor* sentry = SentryAt(20, 20);
    for (const Case& c : cases) {
        MovePlayerTo(sentry->x + c.offsetX, sentry->y);
        sentry->heading = c.heading;
        EXPECT_EQ(CanSeePlayer(sentry), c.sees) << std::hex << c.offsetX << " heading " << c.heading;
    }
}

// The wall at (22, 20) lies on the straight line to (25, 20). Toward (25, 24) the line has already
// dropped below row 20 when it reaches column 22, so it clears the wall.
TEST_F(Movement, WallsAndClosedDoorsBlockSight) {
    Floor(22, 20, WALL);
    Actor* sentry = SentryAt(20, 20);
    MovePlayerTo(TileCenter(25), TileCenter(20));
    EXPECT_FALSE(HasLineOfSight(sentry));
    MovePlayerTo(TileCenter(25), TileCenter(24));
    EXPECT_TRUE(HasLineOfSight(sentry));
}

TEST_F(Movement, DoorsLetSightThroughByTheirRowInTheColumnPass) {
    // A door between an enemy and the player on the same row y: the crossing
    // is y * 256 + 128 in 1/256 tile, compared with the opening amount.
    for (int row : {10, 60 - 8}) {
        ResetRoom();
        Floor(22, row, NORTHSOUTH_DOOR);
        Actor* sentry = SentryAt(20, row);
        MovePlayerTo(TileCenter(25), TileCenter(row));
        // Row 10 gives 2688 and row 52 gives 13440, so a door further down must open wider before
        // sight passes. One less than the crossing blocks, the crossing itself is enough.
        const unsigned crossing = row * 256 + 128;
        const struct {
            unsigned amount;
            bool clear;
        } cases[] = {{0, false}, {crossing - 1, false}, {crossing, true}, {0xFFFF, true}};
        for (const auto& c : cases) {
            // Writes the opening straight into door 0, so the exact boundary can be tested without
            // running any tics.
            doorOpenAmount[0] = static_cast<uint16_t>(c.amount);
            EXPECT_EQ(HasLineOfSight(sentry), c.clear) << "row " << row << " amount " << c.amount;
        }
    }
}

// The reaction takes two calls. The first one that sees or hears the player only sets a delay and
// returns false; a later one lets the delay run out, switches to the chase and returns true. After
// that SightPlayer must not be called again for this actor, since ATTACKMODE makes the call fatal.
TEST_F(Movement, SightOrNoiseStartsTheReaction) {
    Actor* sentry = SentryAt(20, 20);
    MovePlayerTo(TileCenter(15), TileCenter(20));  // behind it
    EXPECT_FALSE(SightPlayer(sentry));
    EXPECT_EQ(sentry->reactTics, 0);
    playerNoise = 1;
    NextRandomFrom(0);  // byte 0: the shortest sentry delay
    EXPECT_FALSE(SightPlayer(sentry));
    EXPECT_EQ(sentry->reactTics, 1);
    EXPECT_TRUE(SightPlayer(sentry));  // the delay runs out: it attacks
    EXPECT_TRUE(sentry->flags & ATTACKMODE);
    EXPECT_TRUE(sentry->flags & FIRSTSHOT);
    EXPECT_EQ(sentry->currentState, EnemyState(ST_SENTRY_CHASE));
    // Noticing triples the sentry's speed of 512, which gives 1536.
    EXPECT_EQ(sentry->moveSpeed, 512 * 3);
    EXPECT_FATAL(SightPlayer(sentry), "An actor in ATTACKMODE called SightPlayer!");
}

// The player makes a noise behind the sentry first, which a deaf enemy ignores. Moving into view
// then starts the delay and clears DEAF.
TEST_F(Movement, DeafEnemiesIgnoreNoise) {
    Actor* sentry = SentryAt(20, 20);
    sentry->flags |= DEAF;
    MovePlayerTo(TileCenter(15), TileCenter(20));
    playerNoise = 1;
    EXPECT_FALSE(SightPlayer(sentry));
    EXPECT_EQ(sentry->reactTics, 0);
    MovePlayerTo(TileCenter(25), TileCenter(20));  // now in view
    SightPlayer(sentry);
    // The delay is random here, so only its being set is checked.
    EXPECT_GT(sentry->reactTics, 0);
    EXPECT_FALSE(sentry->flags & DEAF);
}

TEST_F(Movement, NoticingSetsSpeedAndChaseByKind) {
    const struct {
        uint16_t code;
        int chase;
        int32_t speed;
    } cases[] = {{108, ST_SENTRY_CHASE, 1536},  {116, ST_CAPTAIN_CHASE, 2560}, {126, ST_ELITE_CHASE, 2048},
                 {138, ST_HOUND_CHASE, 3000},   {216, ST_BRUTE_CHASE, 1536},   {214, ST_WARDEN_CHASE, 1536},
                 {197, ST_WARDEN2_CHASE, 1536}, {196, ST_DARTER_CHASE, 1536},  {160, ST_DECOY_CHASE, 1536},
                 {178, ST_ARMORED_CHASE, 1536}, {215, ST_BOMBER_CHASE, 1536},  {179, ST_GUNNER_CHASE, 1536}};
    for (const auto& c : cases) {
        ResetRoom();
        Object(20, 20, c.code);
        Start();
        Actor* enemy = playerActor->nextActor;
        // A negative stepLeft means waiting at a door. NoticePlayer must reset it to 0, or the
        // chase would begin with the old wait.
        enemy->stepLeft = -3;
        NoticePlayer(enemy);
        EXPECT_EQ(enemy->currentState, EnemyState(c.chase)) << c.code;
        EXPECT_EQ(enemy->moveSpeed, c.speed) << c.code;
        EXPECT_EQ(enemy->stepLeft, 0) << c.code;
    }
}

// The first hit finds the sentry unaware, so 5 points count as 10 and leave 15. It also sets
// ATTACKMODE, so the second hit counts only 5 and leaves 10. The pain state follows the life that
// remains: odd 15 gives the first, even 10 the second.
TEST_F(Movement, SurprisedSentryTakesDoubleDamageAndTurns) {
    Actor* sentry = SentryAt(20, 20);
    HurtEnemy(sentry, 5);
    EXPECT_EQ(sentry->life, 15);
    EXPECT_TRUE(sentry->flags & ATTACKMODE);
    EXPECT_EQ(sentry->currentState, EnemyState(ST_SENTRY_PAIN1));  // odd life
    EXPECT_EQ(playerNoise, 1);
    // The hit also adds a splash actor, which comes directly after the sentry in the actor list.
    ASSERT_NE(sentry->nextActor, nullptr);
    EXPECT_EQ(sentry->nextActor->kind, KIND_SPLASH);
    EXPECT_EQ(sentry->nextActor->currentState, EnemyState(ST_SPLASH));
    HurtEnemy(sentry, 5);
    EXPECT_EQ(sentry->life, 10);
    EXPECT_EQ(sentry->currentState, EnemyState(ST_SENTRY_PAIN2));
}

// The dead sentry can no longer be targeted and its tile is given up, so the body doesn't block
// the way.
TEST_F(Movement, KilledSentryDropsAClipAndScores) {
    Actor* sentry = SentryAt(20, 20);
    const int32_t score = gameState.score;
    HurtEnemy(sentry, 100);
    EXPECT_EQ(sentry->currentState, EnemyState(ST_SENTRY_DIE));
    EXPECT_EQ(gameState.killsMade, 1);
    EXPECT_EQ(gameState.score, score + 100);
    EXPECT_FALSE(sentry->flags & TARGETABLE);
    EXPECT_TRUE(sentry->flags & OCCUPYIFFREE);
    EXPECT_EQ(tileOccupant[20][20], 0);
    // laststatobj points one past the last static in use, so one step beyond staticList means
    // exactly one item was dropped.
    ASSERT_EQ(laststatobj, staticList + 1);
    EXPECT_EQ(staticList[0].item, ITEM_SMALLCLIP);
    EXPECT_EQ(staticList[0].gridX, 20);
}

TEST_F(Movement, EveryKindScoresAndDropsWhatItsKillGives) {
    // Plane-1 codes, points and the item kind dropped (14 small clip, 5 key 1).
    constexpr int NONE = -1;
    struct Case {
        const char* kind;
        uint16_t code;
        int32_t points;
        int drop;
    } cases[] = {
        {"sentry", 108, 100, 14},    {"captain", 116, 400, 14},   {"brute", 216, 700, 14},
        {"hound", 138, 200, NONE},   {"warden", 214, 5000, 5},    {"second warden", 197, 5000, 5},
        {"darter", 196, 5000, 5},    {"decoy", 160, 2000, NONE},  {"armoured boss", 178, 5000, NONE},
        {"bomber", 215, 5000, NONE}, {"gunner", 179, 5000, NONE}, {"elite with a rifle", 126, 500, 14},
    };
    for (const Case& c : cases) {
        ResetRoom();
        Object(20, 20, c.code);
        Start();
        // With a rifle already owned the elite drops a clip; without one it would drop the rifle,
        // which the next test covers.
        gameState.topWeapon = WEAPON_RIFLE;
        const int32_t score = gameState.score;
        KillEnemy(playerActor->nextActor);
        // Only the difference is compared, so points carried over from an earlier case don't
        // matter.
        EXPECT_EQ(gameState.score - score, c.points) << c.kind;
        if (c.drop == NONE) {
            EXPECT_EQ(laststatobj, staticList) << c.kind << " drops nothing";
        } else {
            ASSERT_EQ(laststatobj, staticList + 1) << c.kind;
            EXPECT_EQ(staticList[0].item, c.drop) << c.kind;
        }
    }
}

TEST_F(Movement, EliteDropsARifleWhileThePlayerHasNone) {
    for (Weapon top : {WEAPON_PISTOL, WEAPON_RIFLE}) {
        ResetRoom();
        Object(20, 20, 126);
        Start();
        gameState.topWeapon = top;
        KillEnemy(playerActor->nextActor);
        EXPECT_EQ(staticList[0].item, top == WEAPON_PISTOL ? ITEM_RIFLE : ITEM_SMALLCLIP);
    }
}

// The boss dies twice but counts as one kill. Its first death leaves killsMade at 0; A_ShedArmor
// then adds the second form at the same place, and killing that one raises the count to 1, drops
// the key and records the kill spot.
TEST_F(Movement, ArmouredBossCountsItsKillInTheSecondForm) {
    Object(20, 20, 178);
    Start();
    Actor* armoured = playerActor->nextActor;
    KillEnemy(armoured);
    EXPECT_EQ(gameState.killsMade, 0);
    A_ShedArmor(armoured);
    Actor* second = armoured->nextActor;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->kind, KIND_UNARMORED);
    EXPECT_EQ(second->life, 700);
    EXPECT_EQ(second->moveSpeed, 2560);
    EXPECT_TRUE(second->flags & TARGETABLE);
    EXPECT_FALSE(second->flags & OCCUPYIFFREE);
    EXPECT_EQ(second->x, armoured->x);
    KillEnemy(second);
    EXPECT_EQ(gameState.killsMade, 1);
    EXPECT_EQ(staticList[0].item, ITEM_KEY1);
    EXPECT_EQ(gameState.killSpotX, playerActor->x);
}

TEST_F(Movement, PhantomTouchingThePlayerHurtsAndIsHeldBack) {
    Object(20, 20, 224);
    Start();
    Actor* phantom = playerActor->nextActor;
    MovePlayerTo(TileCenter(21), TileCenter(20));
    // Marks area 1, where the phantom stands, as reached by the player.
    areaReached[1] = 1;
    phantom->heading = MD_EAST;
    phantom->stepLeft = TILEUNIT;
    frameTics = 3;
    const int16_t health = gameState.health;
    // The phantom would come closer than one tile to the player. The move is therefore taken back,
    // with x and stepLeft as before, and the touch costs 2 points for each of the 3 tics, 6 in
    // all.
    MoveObj(phantom, 0x1000);
    EXPECT_EQ(gameState.health, health - 6);
    EXPECT_EQ(phantom->x, TileCenter(20));
    EXPECT_EQ(phantom->stepLeft, TILEUNIT);
    // With `unsighted` set the same move goes through and does no harm: x grows by 0x1000 and
    // stepLeft shrinks by as much.
    phantom->unsighted = 1;
    MoveObj(phantom, 0x1000);
    EXPECT_EQ(gameState.health, health - 6);
    EXPECT_EQ(phantom->x, TileCenter(20) + 0x1000);
    EXPECT_EQ(phantom->stepLeft, TILEUNIT - 0x1000);
}

// From (20, 20) a player at (30, 22) is 10 tiles away in x and 2 in y, so east is tried first.
// With (21, 20) walled the choice falls to the shorter axis, which is south.
TEST_F(Movement, ChaseHeadsForThePlayerAlongTheLongerAxis) {
    struct Case {
        int playerX, playerY;
        int wallX, wallY;
        MoveDir expected;
    } cases[] = {
        {30, 22, 0, 0, MD_EAST},
        {22, 30, 0, 0, MD_SOUTH},
        {10, 18, 0, 0, MD_WEST},
        {30, 22, 21, 20, MD_SOUTH},  // east is walled: the shorter axis
    };
    for (const Case& c : cases) {
        ResetRoom();
        if (c.wallX) {
            Floor(c.wallX, c.wallY, WALL);
        }
        Actor* sentry = SentryAt(20, 20);
        MovePlayerTo(TileCenter(c.playerX), TileCenter(c.playerY));
        // Starting from no heading makes sure that the result comes from the choice and is not
        // left over.
        sentry->heading = MD_NONE;
        ChooseChaseHeading(sentry);
        EXPECT_EQ(sentry->heading, c.expected) << c.playerX << "," << c.playerY;
    }
}

TEST_F(Movement, FleeHeadsAwayAndMarkersTurnPatrols) {
    Object(20, 20, 92);  // turn marker: north
    Actor* sentry = SentryAt(25, 20);
    MovePlayerTo(TileCenter(30), TileCenter(21));
    // The player is 5 tiles east and 1 south, so the way out is west, against the longer axis.
    ChooseFleeHeading(sentry);
    EXPECT_EQ(sentry->heading, MD_WEST);
    Actor* walker = sentry;
    // The same actor now serves as a patrol. Setting gridX puts it on the marker's tile, since
    // fleeing west left its row at 20. Following the marker both turns it north and claims the
    // next tile, row 19.
    walker->gridX = 20;
    walker->heading = MD_EAST;
    FollowPathMarker(walker);
    EXPECT_EQ(walker->heading, MD_NORTH);
    EXPECT_EQ(walker->gridY, 19);
}

// Walls to the east, north and south also close all four diagonals, because each needs its north
// or south side tile free. Only the way back is left, which FIRSTSHOT allows; the flag is used up
// by this first choice.
TEST_F(Movement, FirstDodgeMayTurnRightAround) {
    Floor(21, 20, WALL);
    Floor(20, 19, WALL);
    Floor(20, 21, WALL);
    Actor* sentry = SentryAt(20, 20);
    MovePlayerTo(TileCenter(30), TileCenter(20));
    sentry->heading = MD_EAST;  // only west is open: the U-turn
    sentry->flags |= FIRSTSHOT;
    ChooseDodgeHeading(sentry);
    EXPECT_EQ(sentry->heading, MD_WEST);
    EXPECT_FALSE(sentry->flags & FIRSTSHOT);
}
