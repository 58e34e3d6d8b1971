// Every map of our data set played for a while by its enemies, with the
// player standing at its start and shooting now and then: the world's
// bookkeeping must hold after every frame.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "data/data_set.h"
#include "play_fixture.h"
#include "view/projection.h"
#include "world/actor_movement.h"
#include "world/actors.h"
#include "world/doors.h"
#include "world/player.h"
#include "world/world_model.h"

namespace {

constexpr int FRAMES = 1500;

std::set<const Actor*> ActiveActors() {
    std::set<const Actor*> active;
    for (const Actor* actor = playerActor; actor; actor = actor->nextActor) {
        active.insert(actor);
    }
    return active;
}

// Fails the test at the first broken rule. (A tile may be shared by actors
// that are no targets, or by a target walking onto one: the last to update
// names it, so a live actor's own cell is not checked.)
void ExpectConsistentWorld(int frame) {
    const std::set<const Actor*> active = ActiveActors();
    ASSERT_EQ(static_cast<int>(active.size()), actorCount) << "frame " << frame;
    for (int x = 0; x < GRIDSIZE; ++x) {
        for (int y = 0; y < GRIDSIZE; ++y) {
            const uint16_t code = tileOccupant[x][y];
            if (OccupantIsActor(code)) {
                ASSERT_TRUE(active.count(OccupantActor(code)))
                    << "stale actor in " << x << "," << y << " frame " << frame;
            }
        }
    }
    for (const Actor* actor : active) {
        ASSERT_LT(actor->gridX, GRIDSIZE) << "frame " << frame;
        ASSERT_LT(actor->gridY, GRIDSIZE) << "frame " << frame;
    }
}

// Shoots the first targetable enemy after skipping `skip` of them.
void ShootSomeone(int skip, int points) {
    for (Actor* actor = playerActor->nextActor; actor; actor = actor->nextActor) {
        if ((actor->flags & TARGETABLE) && skip-- <= 0) {
            HurtEnemy(actor, points);
            return;
        }
    }
}

}  // namespace

TEST(WorldSoak, EveryMapRunsItsEnemiesConsistently) {
    DataSet set;
    std::string error;
    ASSERT_TRUE(ReadDataSet(std::string(TVK_BINARY_DIR) + "/gamedata", set, error)) << error;
    TestPlayWorld world(set);
    BuildTrigTables();
    int played = 0;
    for (int map = 0; map < 10; ++map) {
        if (!set.maps[map].present) {
            continue;
        }
        StartTestLevel(map);
        godModeLevel = 1;
        playerFineX = static_cast<uint16_t>(playerActor->x >> 8);
        playerFineY = static_cast<uint16_t>(playerActor->y >> 8);
        int enemies = 0;
        for (Actor* actor = playerActor->nextActor; actor; actor = actor->nextActor) {
            actor->activity = ACT_AWAKE;
            enemies += (actor->flags & TARGETABLE) != 0;
        }
        for (int frame = 0; frame < FRAMES; ++frame) {
            frameTics = 1 + frame % 4;
            playerNoise = frame % 50 == 0;
            AdvanceDoors();
            MovePushWall();
            if (frame % 25 == 0) {
                ShootSomeone(frame / 25 % 7, 40);
            }
            for (Actor* actor = playerActor->nextActor; actor;) {
                Actor* next = actor->nextActor;
                UpdateActor(actor);
                actor = next;
            }
            ExpectConsistentWorld(frame);
            if (HasFatalFailure()) {
                FAIL() << "map " << map;
            }
        }
        if (enemies > 0) {
            EXPECT_GT(gameState.killsMade, 0) << "map " << map;  // the shots told
        }
        ++played;
    }
    godModeLevel = 0;
    EXPECT_GT(played, 0);
}
