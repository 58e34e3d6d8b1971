// A small hand-built level for the world tests: the map planes are our own
// arrays, every tile is floor of area 0 inside a ring of walls.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>

#include "data/map_archive.h"
#include "world/actors.h"
#include "world/level_setup.h"
#include "world/world_model.h"

class WorldFixture : public ::testing::Test {
  protected:
    static constexpr uint16_t WALL = 1;

    // The planes live on the heap like the map archive's own, so that a fatal
    // path's shutdown can free them.
    WorldFixture() {
        for (int plane = 0; plane < MAPPLANES; ++plane) {
            savedPlanes[plane] = mapPlanes[plane];
            planes[plane] = static_cast<uint16_t*>(std::calloc(MAPPLANEWORDS, sizeof(uint16_t)));
            mapPlanes[plane] = planes[plane];
        }
    }

    ~WorldFixture() override {
        for (int plane = 0; plane < MAPPLANES; ++plane) {
            mapPlanes[plane] = savedPlanes[plane];
            std::free(planes[plane]);
        }
    }

    void SetUp() override {
        for (uint16_t* plane : planes) {
            std::memset(plane, 0, MAPPLANEWORDS * sizeof(uint16_t));
        }
        for (int y = 0; y < GRIDSIZE; ++y) {
            for (int x = 0; x < GRIDSIZE; ++x) {
                const bool edge = x == 0 || y == 0 || x == GRIDSIZE - 1 || y == GRIDSIZE - 1;
                Floor(x, y, edge ? WALL : AREABASE);
            }
        }
        gameState = GameProgress{};
        gameWasLoaded = false;
        recordingDemo = false;
        frameTics = 1;
    }

    void TearDown() override { gameWasLoaded = false; }

    // Plane 0 code (wall, door, floor area) and plane 1 code (object) of a tile.
    void Floor(int x, int y, uint16_t code) { planes[0][y * GRIDSIZE + x] = code; }
    void Object(int x, int y, uint16_t code) { planes[1][y * GRIDSIZE + x] = code; }
    uint16_t FloorAt(int x, int y) const { return planes[0][y * GRIDSIZE + x]; }
    uint16_t ObjectAt(int x, int y) const { return planes[1][y * GRIDSIZE + x]; }

    // A vertical wall along column x splitting the map, with floors of
    // areaWest / areaEast on each side.
    void SplitAt(int x, int areaWest, int areaEast) {
        for (int y = 1; y < GRIDSIZE - 1; ++y) {
            for (int column = 1; column < GRIDSIZE - 1; ++column) {
                Floor(column, y, static_cast<uint16_t>(AREABASE + (column < x ? areaWest : areaEast)));
            }
            Floor(x, y, WALL);
        }
    }

    void Build() { BuildLevelFromPlanes(); }

    // Fatal messages are printed on standard output; death tests read standard error.
    static void PrintFatalMessagesOnStderr() { dup2(2, 1); }

    // The actor standing in tileOccupant at (x, y), or nullptr.
    static Actor* ActorAt(int x, int y) {
        const uint16_t code = tileOccupant[x][y];
        return OccupantIsActor(code) ? OccupantActor(code) : nullptr;
    }

    static int ActiveActors() {
        int count = 0;
        for (Actor* actor = playerActor; actor; actor = actor->nextActor) {
            ++count;
        }
        return count;
    }

    uint16_t* planes[MAPPLANES];
    uint16_t* savedPlanes[MAPPLANES];
};
