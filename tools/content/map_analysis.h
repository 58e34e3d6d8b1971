// Figures of one map, taken from the game's own placement, item and hit-point tables: what
// stands on it, what it gives the player, and what the player can reach from the start.
#pragma once
#include <string>
#include <vector>

#include "data/data_set.h"
#include "world/world_model.h"

struct MapEnemyTally {
    ActorKind kind;
    int count = 0;
    int hitPoints = 0;  // the toughest difficulty's, both forms of the final boss
};

struct MapSpot {
    int x = 0, y = 0;
    std::string what;
};

struct MapFigures {
    std::vector<MapEnemyTally> enemies;  // one entry per kind present, in kind order
    int enemyCount = 0, enemyHitPoints = 0, bossHitPoints = 0;
    int pistolShots = 0;             // hits of the pistol from afar that kill every enemy that can be killed
    int threat = 0;                  // health a careful player loses to them at a difficulty without damage changes
    int rounds = 0, dropRounds = 0;  // on the map; left by the enemies
    int healing = 0;
    int treasures = 0, treasureScore = 0;  // treasures and full-health orbs; the score of the treasures
    int secrets = 0, secretsReached = 0;   // push-wall markers; those the player can push
    int keys[2] = {0, 0};                  // key items 1 and 2 on the map
    int doors = 0, lockedDoors[2] = {0, 0}, elevatorDoors = 0;
    int floorTiles = 0, reachedTiles = 0;  // floor without blocking scenery, and what the player walks to
    bool finishable = false;               // an elevator switch or the exit marker can be reached
    std::vector<bool> reached;             // per tile, y * 64 + x
    std::vector<MapSpot> unreachable;      // items, doors and enemies the player cannot get to
};

// Reachability follows the game's movement: floor, doors (locked ones once their key has been
// picked up; keys that bosses leave are not counted, so no map depends on a kill), push-walls
// that have a free tile behind them, and no blocking scenery. Enemies do not block for good.
MapFigures AnalyseMap(const MapData& map);

// "medical kit", "key 1", "scenery", ... for the item kinds of the static table.
const char* ItemKindName(int item);

// "sentry", "second warden", ... for the enemy kinds a map can place.
const char* EnemyKindName(ActorKind kind);
