// A level for the enemy tests, written with our map writer into a small data
// set and set up through the real SetupLevel: an open room of area 1 inside
// a ring of walls, the player at (50, 50) facing east.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "data/data_set.h"
#include "data/graphics_archive.h"
#include "play_fixture.h"
#include "world/actors.h"
#include "world/doors.h"
#include "world/level_setup.h"
#include "world/player.h"
#include "world/world_model.h"

class WorldPlayFixture : public ::testing::Test {
  protected:
    static constexpr uint16_t WALL = 1;
    static constexpr uint16_t ROOM = AREABASE + 1;
    static constexpr int PLAYER_X = 50;
    static constexpr int PLAYER_Y = 50;

    WorldPlayFixture() { ResetRoom(); }

    // Back to the empty room, for tests that set up several levels in turn.
    void ResetRoom() {
        world.reset();
        map = EmptyMap();
        SetMapName(map, "room");
        for (int y = 0; y < GRIDSIZE; ++y) {
            for (int x = 0; x < GRIDSIZE; ++x) {
                const bool edge = x == 0 || y == 0 || x == GRIDSIZE - 1 || y == GRIDSIZE - 1;
                Floor(x, y, edge ? WALL : ROOM);
            }
        }
        Object(PLAYER_X, PLAYER_Y, 20);
    }

    // A wall down column 40; the player's side east of it is area 2.
    void WallOffThePlayer() {
        for (int y = 1; y < GRIDSIZE - 1; ++y) {
            Floor(40, y, WALL);
            for (int x = 41; x < GRIDSIZE - 1; ++x) {
                Floor(x, y, ROOM + 1);
            }
        }
    }

    void Floor(int x, int y, uint16_t code) { map.planes[0][y * GRIDSIZE + x] = code; }
    void Object(int x, int y, uint16_t code) { map.planes[1][y * GRIDSIZE + x] = code; }

    // Writes the map and sets the level up at difficulty 1. The fixture's
    // font doubles as font 1, which the kill replay's caption uses.
    void Start() {
        DataSet set = TestPlaySet({map});
        set.graphics[FIRSTFONTCHUNK + 1] = set.graphics[FIRSTFONTCHUNK];
        world = std::make_unique<TestPlayWorld>(set);
        CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
        CA_LoadGraphicsChunk(FIRSTFONTCHUNK + 1);
        StartTestLevel(0);
        frameTics = 1;
        playerNoise = 0;
        stepTotal = 0;
        MovePlayerTo(playerActor->x, playerActor->y);
    }

    void TearDown() override { world.reset(); }

    // Puts the player at a position as its control routine would see it.
    static void MovePlayerTo(Fixed16 x, Fixed16 y) {
        playerActor->x = x;
        playerActor->y = y;
        playerActor->gridX = static_cast<uint16_t>(x >> TILESHIFT);
        playerActor->gridY = static_cast<uint16_t>(y >> TILESHIFT);
        playerFineX = static_cast<uint16_t>(x >> 8);
        playerFineY = static_cast<uint16_t>(y >> 8);
    }

    static Actor* ActorAt(int x, int y) {
        const uint16_t code = tileOccupant[x][y];
        return OccupantIsActor(code) ? OccupantActor(code) : nullptr;
    }

    // The next US_RandomByte returns the table entry at index.
    static void NextRandomFrom(int index) { randomIndex = (index + 255) % 256; }

    // Runs whole frames of doors, push-wall and every actor after the player.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            AdvanceDoors();
            for (Actor* actor = playerActor->nextActor; actor;) {
                Actor* next = actor->nextActor;
                UpdateActor(actor);
                actor = next;
            }
        }
    }

    MapData map;
    std::unique_ptr<TestPlayWorld> world;
};
