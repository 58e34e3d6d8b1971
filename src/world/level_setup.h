// Level setup: the map planes become the tile grids, the doors, the player,
// the static objects and the enemies, with the level's totals.
#pragma once

#include <cstdint>
#include <string>

#include "world/world_model.h"

// Plane-0 codes.
constexpr uint16_t DOOR_FIRSTCODE = 90;  // 90..101: doors; even north-south, odd east-west
constexpr uint16_t DOOR_LASTCODE = 101;
constexpr uint16_t DEAF_MARKER = 106;      // floor on which an enemy waits until it sees the player
constexpr uint16_t LAST_WALLCODE = 106;    // codes up to here enter the tile grids
constexpr uint16_t SECRET_AREACODE = 107;  // the elevator from this floor code leads to the secret level
// Plane-1 codes.
constexpr uint16_t PLAYERSTART_FIRSTCODE = 19;  // 19..22: the player's start, facing north, east, south, west
constexpr uint16_t STATIC_FIRSTCODE = 23;       // 23..73: row code - 23 of staticInfoTable
constexpr uint16_t PATH_FIRSTMARKER = 90;       // 90..97: patrol turn markers, heading = code - 90
constexpr uint16_t PATH_LASTMARKER = 97;
constexpr uint16_t PUSHWALL_MARKER = 98;  // makes the wall under it pushable
constexpr uint16_t EXIT_MARKER = 99;

// Word of a map plane at tile (x, y); the planes are stored row by row.
uint16_t& MapWord(int plane, int x, int y);

// One row of the static object table.
struct StaticInfo {
    int16_t sprite;       // -1 ends the table
    uint8_t item;         // ItemKind
    uint32_t extraFlags;  // UNSHADED, directional-sprite bits
};
constexpr int STATIC_TABLE_ROWS = 51;                            // rows placed by plane-1 codes 23..73
extern const StaticInfo staticInfoTable[STATIC_TABLE_ROWS + 1];  // plus the terminator

// Enemy types of the placement routines and columns of hitPointTable.
enum EnemyType : int {
    ENEMY_SENTRY = 0,
    ENEMY_CAPTAIN = 1,
    ENEMY_ELITE = 2,
    ENEMY_HOUND = 3,
    ENEMY_WARDEN = 4,
    ENEMY_DARTER = 5,
    ENEMY_DECOY = 6,
    ENEMY_ARMORED = 7,
    ENEMY_BRUTE = 8,
    ENEMY_PHANTOM = 9,  // 9..12, one per colour
    ENEMY_WARDEN2 = 13,
    ENEMY_BOMBER = 14,
    ENEMY_GUNNER = 15
};
constexpr int HITPOINT_COLUMNS = 22;
extern const int16_t hitPointTable[4][HITPOINT_COLUMNS];

// The enemy a plane-1 code places: its kind, its column of hitPointTable and
// whether it walks from the start; for the codes in blocks of four facings
// also the tier (0..2, all placed at every difficulty) and the facing (0..3:
// east, north, west, south), -1 for the others. False for codes that place no
// enemy (the corpse included).
struct PlacedEnemy {
    ActorKind kind;
    int column;
    bool patrol;
    int tier = -1;
    int facing = -1;
};
bool EnemyOfCode(uint16_t code, PlacedEnemy& enemy);
// Whether a plane-1 code takes an actor record: the enemies and the corpse.
bool CodePlacesActor(uint16_t code);

// Builds map gameState.mapInEpisode of gameState.episode into a live level.
// With gameWasLoaded the level counters are neither cleared nor counted.
void SetupLevel();
// SetupLevel's work between loading the map and loading its sounds: the
// level built from the planes already in mapPlanes.
void BuildLevelFromPlanes();
// Whether the planes in mapPlanes fit the level's pools (doors, statics,
// actors), so that building them meets none of the fatal limits; else a
// message naming the first limit passed.
bool CheckLevelPlanes(std::string& message);
// Scans plane 1 and places the player, statics and enemies.
void PopulateLevel();

void PlacePlayer(int x, int y, int facing);  // facing 0..3: north, east, south, west
void PlaceStatic(int x, int y, int row);     // row of staticInfoTable
void PlaceDoor(int x, int y, bool northSouth, int lock);

// Takes a new actor on the centre of tile (x, y) in state, entered in tileOccupant.
void SpawnActorAt(int x, int y, const ActorState* state);

// Facing 0..3: east, north, west, south. Standing: sentry, captain, elite,
// brute; patrolling: those and the hound.
void PlaceStanding(int type, int x, int y, int facing);
void PlacePatrol(int type, int x, int y, int facing);
void PlaceCorpse(int x, int y);
void PlaceWarden(int x, int y);
void PlaceWarden2(int x, int y);
void PlaceDarter(int x, int y);
void PlaceBomber(int x, int y);
void PlaceGunner(int x, int y);
void PlaceDecoy(int x, int y);
void PlaceArmored(int x, int y);
void PlacePhantom(int colour, int x, int y);  // colour 0..3
