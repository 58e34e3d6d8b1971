/*
 * Exercises the actor pool and the per-frame state machine through their global functions and
 * global records. The fixture resets the pool, the tile and area tables, the routine log and the
 * frame length before each test, because these globals would otherwise carry over from one test to
 * the next. Tests then take records with Spawn or GetNewActor, set frameTics, call UpdateActor,
 * and look at the actor, the linked list, tileOccupant or ranRoutines. The small state tables
 * supply the chains that those updates walk through.
 */
#include "world/actors.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <vector>

namespace {

// Routines of the test states record what ran.
std::vector<const char*> ranRoutines;
void ExpireA(Actor*) { ranRoutines.push_back("expireA"); }
void ExpireB(Actor*) { ranRoutines.push_back("expireB"); }
void EachFrame(Actor*) { ranRoutines.push_back("frame"); }
// Clearing the state from inside a per-frame routine asks for removal: UpdateActor finds the null
// state afterwards and frees the record.
void Vanish(Actor* actor) { actor->currentState = nullptr; }
// Changes the grid position alone; moving the entry in tileOccupant is left to UpdateActor, which
// OccupancyFollowsTheFlags checks.
void StepEast(Actor* actor) { ++actor->gridX; }

// The states point at each other in a ring, and a const object needs an initializer unless it is
// declared extern, so these names are announced first. leadsToLasting and walkingEast can do
// without, as they refer only to an earlier state or to themselves.
extern const ActorState stateA, stateB, stateC, lasting, lastOfChain, vanishing;
// The third value is the duration in tics, the fourth a routine run once per update, the fifth one
// run when the duration expires, and the last the state that follows. A duration of 0 never
// expires; a null successor ends the actor.
const ActorState stateA = {0, 1, 10, nullptr, ExpireA, &stateB};
const ActorState stateB = {0, 2, 10, nullptr, ExpireB, &stateC};
const ActorState stateC = {0, 3, 10, EachFrame, nullptr, &stateA};
const ActorState lasting = {0, 4, 0, EachFrame, nullptr, &lasting};
const ActorState lastOfChain = {0, 5, 3, nullptr, nullptr, nullptr};
const ActorState vanishing = {0, 6, 0, Vanish, nullptr, &vanishing};
const ActorState leadsToLasting = {0, 7, 2, nullptr, nullptr, &lasting};
const ActorState walkingEast = {0, 8, 0, StepEast, nullptr, &walkingEast};

class ActorPool : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetActorPool();
        std::memset(tileOccupant, 0, sizeof tileOccupant);
        std::memset(areaReached, 0, sizeof areaReached);
        ranRoutines.clear();
        frameTics = 1;
    }

    // Fills in just enough for UpdateActor to run: a state with its full duration, and ACT_AWAKE
    // so that areaReached does not matter. It leaves tileOccupant alone, so a test that needs the
    // cell taken must set it. Keep the returned pointer, because the next spawn overwrites
    // newActor.
    static Actor* Spawn(const ActorState* state, int x, int y) {
        GetNewActor();
        newActor->currentState = state;
        newActor->ticsLeft = state->tics;
        newActor->activity = ACT_AWAKE;
        newActor->gridX = static_cast<uint16_t>(x);
        newActor->gridY = static_cast<uint16_t>(y);
        return newActor;
    }

    // Follows nextActor from the player, who heads the list, so the result shows order as well as
    // membership.
    static std::vector<Actor*> ActiveList() {
        std::vector<Actor*> list;
        for (Actor* actor = playerActor; actor; actor = actor->nextActor) {
            list.push_back(actor);
        }
        return list;
    }
};

}  // namespace

TEST_F(ActorPool, ResetLeavesOnlyThePlayer) {
    EXPECT_EQ(playerActor, &objlist[0]);
    EXPECT_EQ(lastActor, playerActor);
    EXPECT_EQ(actorCount, 1);
    EXPECT_EQ(freeActors, &objlist[1]);
    EXPECT_EQ(playerActor->prevActor, nullptr);
    EXPECT_EQ(playerActor->nextActor, nullptr);
    EXPECT_EQ(playerActor->activity, ACT_DORMANT);
}

TEST_F(ActorPool, NewRecordsAreZeroedAndAppendedInOrder) {
    // Dirties the record that is next in line, so the zeroes checked below can only come from
    // GetNewActor.
    objlist[1].life = 77;
    objlist[1].flags = 0xFF;
    GetNewActor();
    Actor* first = newActor;
    GetNewActor();
    Actor* second = newActor;
    EXPECT_EQ(first, &objlist[1]);
    EXPECT_EQ(second, &objlist[2]);
    EXPECT_EQ(first->life, 0);
    EXPECT_EQ(first->flags, 0u);
    EXPECT_EQ(first->prevActor, playerActor);
    EXPECT_EQ(first->nextActor, second);
    EXPECT_EQ(second->prevActor, first);
    EXPECT_EQ(lastActor, second);
    EXPECT_EQ(actorCount, 3);
    EXPECT_EQ(ActiveList(), (std::vector<Actor*>{playerActor, first, second}));
}

// Fatal messages are printed on standard output; death tests read standard error.
TEST_F(ActorPool, FillsToCapacityThenIsFatal) {
    // The player already holds record 0, so ACTOR_CAPACITY - 1 calls use up the pool.
    for (int i = 1; i < ACTOR_CAPACITY; ++i) {
        GetNewActor();
    }
    EXPECT_EQ(actorCount, ACTOR_CAPACITY);
    EXPECT_EQ(newActor, &objlist[ACTOR_CAPACITY - 1]);
    EXPECT_FALSE(ActorPoolHasFreeRecord());
    // The statement runs in a child process, so redirecting its output leaves this process and its
    // full pool untouched.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            GetNewActor();
        },
        ::testing::ExitedWithCode(1), "GetNewActor: No free spots in objlist!");
}

TEST_F(ActorPool, FreedRecordsAreReusedMostRecentFirst) {
    std::vector<Actor*> spawned;
    for (int i = 0; i < 10; ++i) {
        GetNewActor();
        spawned.push_back(newActor);
    }
    // The ten spawns took records 1 to 10. Freeing index 4 and then 8 leaves 8 on top of the free
    // list, and 11 actors become 9.
    RemoveObj(spawned[4]);
    RemoveObj(spawned[8]);
    EXPECT_EQ(actorCount, 9);
    GetNewActor();
    EXPECT_EQ(newActor, spawned[8]);
    GetNewActor();
    EXPECT_EQ(newActor, spawned[4]);
    GetNewActor();
    EXPECT_EQ(newActor, &objlist[11]);  // then the never-used records in array order
    EXPECT_EQ(lastActor, newActor);
}

TEST_F(ActorPool, RemovalUnlinksButKeepsTheWayForward) {
    GetNewActor();
    Actor* a = newActor;
    GetNewActor();
    Actor* b = newActor;
    GetNewActor();
    Actor* c = newActor;
    RemoveObj(b);
    EXPECT_EQ(ActiveList(), (std::vector<Actor*>{playerActor, a, c}));
    EXPECT_EQ(c->prevActor, a);
    EXPECT_EQ(b->nextActor, c);  // a pass standing on b still reaches c
    EXPECT_EQ(b->currentState, nullptr);
    // b heads the free list while its nextActor still names the active c, so the free list has to
    // be chained through another field.
    EXPECT_EQ(freeActors, b);
    RemoveObj(c);
    EXPECT_EQ(lastActor, a);
    EXPECT_EQ(a->nextActor, nullptr);
}

TEST_F(ActorPool, RemovingThePlayerIsFatal) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            RemoveObj(playerActor);
        },
        ::testing::ExitedWithCode(1), "RemoveObj: Tried to remove the player!");
}

TEST_F(ActorPool, SetActorStateTakesTheFullDuration) {
    Actor* actor = Spawn(&lasting, 3, 3);
    SetActorState(actor, &stateB);
    EXPECT_EQ(actor->currentState, &stateB);
    EXPECT_EQ(actor->ticsLeft, 10);
}

TEST_F(ActorPool, LongFrameRunsThroughSeveralStates) {
    Actor* actor = Spawn(&stateA, 3, 3);
    // Traced: 10 - 25 = -15 expires A, +10 = -5 expires B, +10 = 5 stays in C. The per-frame
    // routine runs once, for the state reached at the end.
    frameTics = 25;
    UpdateActor(actor);
    EXPECT_EQ(actor->currentState, &stateC);
    EXPECT_EQ(actor->ticsLeft, 5);
    EXPECT_EQ(ranRoutines, (std::vector<const char*>{"expireA", "expireB", "frame"}));
}

TEST_F(ActorPool, TicAccountingByFrameLength) {
    struct Case {
        int ticsLeft, frame;
        const ActorState* state;
        int left;
    } cases[] = {
        {10, 1, &stateA, 9},   {10, 9, &stateA, 1},
        {10, 10, &stateB, 10},                         // exactly run out: the next state at full length
        {10, 19, &stateB, 1},  {10, 30, &stateA, 10},  // A, B and C all run out
    };
    for (const Case& c : cases) {
        Actor* actor = Spawn(&stateA, 3, 3);
        actor->ticsLeft = static_cast<int16_t>(c.ticsLeft);
        frameTics = c.frame;
        UpdateActor(actor);
        EXPECT_EQ(actor->currentState, c.state) << c.frame;
        EXPECT_EQ(actor->ticsLeft, c.left) << c.frame;
        RemoveObj(actor);
    }
}

TEST_F(ActorPool, StateWithoutDurationStaysAndRunsEveryFrame) {
    Actor* actor = Spawn(&leadsToLasting, 3, 3);
    // The first update overshoots the two tics by three, but a state of duration 0 starts at 0 and
    // takes over no debt. Its routine already runs in that same update, hence three entries after
    // three frames.
    frameTics = 5;
    for (int frame = 0; frame < 3; ++frame) {
        UpdateActor(actor);
    }
    EXPECT_EQ(actor->currentState, &lasting);
    EXPECT_EQ(actor->ticsLeft, 0);
    EXPECT_EQ(ranRoutines.size(), 3u);
}

TEST_F(ActorPool, EndOfChainOrClearedStateRemovesTheActor) {
    Actor* ending = Spawn(&lastOfChain, 3, 3);
    Actor* vanisher = Spawn(&vanishing, 4, 3);
    // Exactly the duration of lastOfChain, so its count reaches 0 and the null successor removes
    // it.
    frameTics = 3;
    UpdateActor(ending);
    UpdateActor(vanisher);
    EXPECT_EQ(actorCount, 1);
    EXPECT_EQ(ActiveList(), (std::vector<Actor*>{playerActor}));
    EXPECT_EQ(tileOccupant[3][3], 0);
    EXPECT_EQ(tileOccupant[4][3], 0);
}

TEST_F(ActorPool, DormantActorsWaitUntilTheirAreaIsReached) {
    Actor* actor = Spawn(&stateA, 3, 3);
    actor->activity = ACT_DORMANT;
    actor->area = 5;
    UpdateActor(actor);
    EXPECT_EQ(actor->ticsLeft, 10);
    areaReached[5] = 1;
    UpdateActor(actor);
    EXPECT_EQ(actor->ticsLeft, 9);
    actor->area = 200;  // no area: never reached
    UpdateActor(actor);
    EXPECT_EQ(actor->ticsLeft, 9);
    actor->activity = ACT_AWAKE;
    UpdateActor(actor);
    EXPECT_EQ(actor->ticsLeft, 8);
}

TEST_F(ActorPool, OccupancyFollowsTheFlags) {
    // Spawn leaves the flags at zero, which means the actor marks its cell and clears the one it
    // left.
    Actor* walker = Spawn(&walkingEast, 5, 5);
    tileOccupant[5][5] = ActorOccupant(walker);
    UpdateActor(walker);
    EXPECT_EQ(tileOccupant[5][5], 0);
    EXPECT_EQ(tileOccupant[6][5], ActorOccupant(walker));

    Actor* missile = Spawn(&lasting, 8, 5);
    missile->flags = NEVEROCCUPY;
    UpdateActor(missile);
    EXPECT_EQ(tileOccupant[8][5], 0);
}

TEST_F(ActorPool, CorpseNeverOverwritesAnEnemyAndReturnsWhenFree) {
    Actor* enemy = Spawn(&lasting, 5, 5);
    Actor* corpse = Spawn(&lasting, 5, 5);
    corpse->flags = OCCUPYIFFREE;
    tileOccupant[5][5] = ActorOccupant(enemy);
    UpdateActor(corpse);
    EXPECT_EQ(tileOccupant[5][5], ActorOccupant(enemy));
    tileOccupant[5][5] = 0;  // the enemy walked away
    UpdateActor(corpse);
    EXPECT_EQ(tileOccupant[5][5], ActorOccupant(corpse));
}

TEST_F(ActorPool, RemovedActorLeavesNoReferenceInItsCell) {
    // Three tics less one leaves two, so the splash survives its first update and can claim the
    // cell before the longer frame ends it.
    Actor* splash = Spawn(&lastOfChain, 7, 7);
    splash->flags = OCCUPYIFFREE;
    UpdateActor(splash);  // enters the free cell
    ASSERT_EQ(tileOccupant[7][7], ActorOccupant(splash));
    frameTics = 5;
    UpdateActor(splash);  // its chain ends
    EXPECT_EQ(tileOccupant[7][7], 0);
    Actor* other = Spawn(&lasting, 9, 9);
    tileOccupant[9][9] = ActorOccupant(other);
    Actor* effect = Spawn(&lasting, 9, 9);
    RemoveObj(effect);
    EXPECT_EQ(tileOccupant[9][9], ActorOccupant(other));  // someone else's cell is left alone
}
