/*
 * Turns the two planes of a loaded map into a live level. Plane 0 gives walls, doors and floor
 * areas, plane 1 gives the player, statics, enemies and secrets. SetupLevel loads the planes and
 * hands them to BuildLevelFromPlanes, which fills the grids, then the doors, then the objects, and
 * resolves the deaf markers last; each stage relies on what the one before it wrote. Building
 * rewrites plane 0 in place, so door codes and deaf markers are gone from it afterwards.
 * SpawnActorAt leaves its result in newActor, which the placement routines then complete.
 */
#include "world/level_setup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/program_end.h"
#include "data/audio_archive.h"
#include "data/map_archive.h"
#include "sound/sound_manager.h"
#include "world/actors.h"
#include "world/doors.h"
#include "world/enemies.h"
#include "world/player.h"
#include "world/status_bar.h"

// The row number is the plane-1 code minus 23, so the order of the rows is part of the map format.
// Rows 0 to 47 hold sprite row + 2; the last three reuse sprites 28 and 49 with another item or
// other flags. Code 71, for example, is row 48, the small clip drawn with the ordinary clip's
// sprite.
const StaticInfo staticInfoTable[STATIC_TABLE_ROWS + 1] = {
    {2, ITEM_SCENERY, 0},
    {3, ITEM_BLOCKING, 0},
    {4, ITEM_BLOCKING, 0},
    {5, ITEM_BLOCKING, UNSHADED},
    {6, ITEM_SCENERY, UNSHADED},
    {7, ITEM_BLOCKING, 0},
    {8, ITEM_FOOD, 0},
    {9, ITEM_BLOCKING, 0},
    {10, ITEM_BLOCKING, 0},
    {11, ITEM_BLOCKING, 0},
    {12, ITEM_BLOCKING, 0},
    {13, ITEM_BLOCKING, 0},
    {14, ITEM_BLOCKING, 0},
    {15, ITEM_BLOCKING, 0},
    {16, ITEM_SCENERY, UNSHADED},
    {17, ITEM_BLOCKING, 0},
    {18, ITEM_BLOCKING, 0},
    {19, ITEM_BLOCKING, 0},
    {20, ITEM_BLOCKING, 0},
    {21, ITEM_SCENERY, 0},
    {22, ITEM_KEY1, 0},
    {23, ITEM_KEY2, 0},
    {24, ITEM_BLOCKING, 0},
    {25, ITEM_SCENERY, 0},
    {26, ITEM_MEAL, 0},
    {27, ITEM_MEDKIT, 0},
    {28, ITEM_CLIP, 0},
    {29, ITEM_RIFLE, 0},
    {30, ITEM_GATLING, 0},
    {31, ITEM_TREASURE100, 0},
    {32, ITEM_TREASURE500, 0},
    {33, ITEM_TREASURE1000, 0},
    {34, ITEM_TREASURE5000, 0},
    {35, ITEM_HEALTHORB, UNSHADED},
    {36, ITEM_BLOCKING, 0xA00},
    {37, ITEM_BLOCKING, 0},
    {38, ITEM_BLOCKING, 0},
    {39, ITEM_BLOCKING, 0},
    {40, ITEM_BLOOD, 0},
    {41, ITEM_BLOCKING, 0},
    {42, ITEM_SCENERY, 0},
    {43, ITEM_SCENERY, 0},
    {44, ITEM_SCENERY, 0},
    {45, ITEM_BLOCKING, 0x200},
    {46, ITEM_BLOCKING, 0xA00},
    {47, ITEM_BLOCKING, 0x200},
    {48, ITEM_BLOCKING, 0xA00},
    {49, ITEM_BLOCKING, 0x200},
    {28, ITEM_SMALLCLIP, 0},
    {49, ITEM_SCENERY, 0xA00},
    {49, ITEM_BLOCKING, 0x200},
    {-1, 0, 0},
};

// Every difficulty has the same hit points in this game.
#define TVK_HITPOINT_ROW \
    { 25, 50, 100, 1, 1050, 1550, 400, 1050, 55, 25, 25, 25, 25, 1050, 1050, 1050, 15, 1650, 1050, 1250, 1150, 1450 }
// Indexed by difficulty, then by EnemyType. The phantom has four columns, 9 to 12, one per colour.
const int16_t hitPointTable[4][HITPOINT_COLUMNS] = {TVK_HITPOINT_ROW, TVK_HITPOINT_ROW, TVK_HITPOINT_ROW,
                                                    TVK_HITPOINT_ROW};
#undef TVK_HITPOINT_ROW

// The reference is writable and plane 0 is changed through it. Nothing checks the coordinates
// here, so callers that step to a neighbour test TileOnMap first. The planes count by rows, y *
// GRIDSIZE + x, while the tile grids are indexed [x][y].
uint16_t& MapWord(int plane, int x, int y) { return mapPlanes[plane][y * GRIDSIZE + x]; }

namespace {

constexpr int32_t STANDARD_SPEED = 512;
constexpr int32_t FAST_SPEED = 1500;    // hounds and phantoms
constexpr int16_t LONG_CRY_TICS = 140;  // a boss death state that lets a digitized cry finish
constexpr int16_t SHORT_CRY_TICS = 5;

// The floor code of the neighbours east, north, south and west, the last of
// them above DEAF_MARKER winning; DEAF_MARKER when none is.
uint16_t NeighbourAreaCode(int x, int y) {
    // The order of the four steps decides ties: a later match overwrites an earlier one, so west
    // beats south, south beats north, and north beats east.
    static const int stepX[4] = {1, 0, 0, -1};
    static const int stepY[4] = {0, -1, 1, 0};
    uint16_t code = DEAF_MARKER;
    for (int i = 0; i < 4; ++i) {
        const int nx = x + stepX[i];
        const int ny = y + stepY[i];
        // The strict comparison leaves out walls, raw door codes and other markers. A door tile
        // counts once PlaceDoor has put a floor code in it.
        if (TileOnMap(nx, ny) && MapWord(0, nx, ny) > DEAF_MARKER) {
            code = MapWord(0, nx, ny);
        }
    }
    return code;
}

// Expects a floor code of at least AREABASE; a smaller one wraps round in the cast instead of
// giving a negative area.
uint8_t AreaOfCode(uint16_t code) { return static_cast<uint8_t>(code - AREABASE); }

int16_t HitPoints(int column) {
    // Holds the difficulty within the table's four rows: -1 reads row 0 and 5 reads row 3.
    const int difficulty = gameState.difficulty < 0 ? 0 : gameState.difficulty > 3 ? 3 : gameState.difficulty;
    return hitPointTable[difficulty][column];
}

void CountKill() {
    // A loaded game brings its own total, and counting again while the level is rebuilt would
    // raise it twice.
    if (!gameWasLoaded) {
        ++gameState.killsTotal;
    }
}

// Has to run before the objects are placed, because placing them counts up the totals zeroed here.
// It also drops the two attacker pointers, so neither refers to an actor of the level before.
void ClearLevelCounters() {
    grinCountdown = 0;
    pushWallState = 0;
    pushWallPos = 0;
    gameState.secretsFound = 0;
    gameState.treasuresFound = 0;
    gameState.killsMade = 0;
    gameState.secretsTotal = 0;
    gameState.treasuresTotal = 0;
    gameState.killsTotal = 0;
    gameState.levelTics = 0;
    recentAttacker = nullptr;
    killerActor = nullptr;
}

void CopyWallsIntoGrids() {
    std::memset(tileGrid, 0, sizeof tileGrid);
    std::memset(tileOccupant, 0, sizeof tileOccupant);
    for (int y = 0; y < GRIDSIZE; ++y) {
        for (int x = 0; x < GRIDSIZE; ++x) {
            const uint16_t code = MapWord(0, x, y);
            // The limit of 106 also lets in the door codes 90 to 101 and the deaf marker. Those
            // entries are provisional: PlaceDoor overwrites the first and ResolveDeafMarkers
            // clears the second. Floor codes from 107 up leave the tile at zero, which means open.
            if (code <= LAST_WALLCODE) {
                tileGrid[x][y] = static_cast<uint8_t>(code);
                tileOccupant[x][y] = code;
            }
        }
    }
}

// A door's number is its place in this scan, row by row from the top, so another scan order would
// renumber the doors.
void PlaceDoorsInReadingOrder() {
    for (int y = 0; y < GRIDSIZE; ++y) {
        for (int x = 0; x < GRIDSIZE; ++x) {
            const uint16_t code = MapWord(0, x, y);
            if (code >= DOOR_FIRSTCODE && code <= DOOR_LASTCODE) {
                // Codes come in pairs per lock, the even one north-south. Code 95 is 5 past the
                // first: odd, so east-west, with lock 5 / 2 = 2.
                PlaceDoor(x, y, (code - DOOR_FIRSTCODE) % 2 == 0, (code - DOOR_FIRSTCODE) / 2);
            }
        }
    }
}

// Runs after PopulateLevel because PlaceStanding must still find the marker under an enemy to make
// it deaf.
void ResolveDeafMarkers() {
    for (int y = 0; y < GRIDSIZE; ++y) {
        for (int x = 0; x < GRIDSIZE; ++x) {
            if (MapWord(0, x, y) != DEAF_MARKER) {
                continue;
            }
            tileGrid[x][y] = 0;
            // An actor or blocking static placed here has already replaced the marker in
            // tileOccupant, and its entry must stay.
            if (tileOccupant[x][y] == DEAF_MARKER) {
                tileOccupant[x][y] = 0;
            }
            // The new code is written at once, so a marker later in the scan can take its area
            // from a neighbour resolved just before it.
            MapWord(0, x, y) = NeighbourAreaCode(x, y);
        }
    }
}

// Marks a wall beside a door as its jamb. Only walls take the mark: on an
// empty tile it would read as a moving push-wall, on another door it would
// change that door's number.
void MarkJamb(int x, int y) {
    if (TileOnMap(x, y) && tileGrid[x][y] != 0 && !(tileGrid[x][y] & TILE_DOOR)) {
        // Setting the bit again changes nothing, so a wall between two doors may be marked from
        // both sides.
        tileGrid[x][y] |= TILE_JAMB;
    }
}

// Enemies placed in three difficulty tiers of four facings each.
struct TieredPlacement {
    // Code of the first facing in the first tier; the other three facings follow directly.
    uint16_t firstCode;
    // Distance from one tier's block to the next: 36 for most rows, 18 for the brute.
    uint16_t tierStep;
    int type;
    bool patrol;
};
// Code 150, for example, lies in the block 112 + 36 = 148 to 151: a patrolling sentry of tier 1
// with facing 2. None of these blocks overlaps another or a code of singlePlacements or the
// phantoms.
constexpr TieredPlacement tieredPlacements[] = {
    {108, 36, ENEMY_SENTRY, false}, {112, 36, ENEMY_SENTRY, true}, {116, 36, ENEMY_CAPTAIN, false},
    {120, 36, ENEMY_CAPTAIN, true}, {126, 36, ENEMY_ELITE, false}, {130, 36, ENEMY_ELITE, true},
    {134, 36, ENEMY_HOUND, false},  {138, 36, ENEMY_HOUND, true},  {216, 18, ENEMY_BRUTE, false},
    {220, 18, ENEMY_BRUTE, true},
};

// The tiered placement of code with its facing and tier, or nullptr.
const TieredPlacement* FindTieredPlacement(uint16_t code, int& facing, int& tier) {
    for (const TieredPlacement& placement : tieredPlacements) {
        // The caller's tier doubles as the loop counter. After a failed search it stands at 3 and
        // facing is unchanged, so both count only with a non-null result.
        for (tier = 0; tier < 3; ++tier) {
            const int first = placement.firstCode + tier * placement.tierStep;
            if (code >= first && code < first + 4) {
                facing = code - first;
                return &placement;
            }
        }
    }
    return nullptr;
}

// Actors placed by one code each.
struct SinglePlacement {
    uint16_t code;
    void (*place)(int x, int y);
    ActorKind kind;
    int column;  // of hitPointTable; -1 for the corpse
};
// PlaceActorCode uses the function, EnemyOfCode the kind and column. The Place functions name
// their kind and column themselves, so a change there has to be made here as well.
constexpr SinglePlacement singlePlacements[] = {
    {124, PlaceCorpse, KIND_INERT, -1},
    {160, PlaceDecoy, KIND_DECOY, ENEMY_DECOY},
    {178, PlaceArmored, KIND_ARMORED, ENEMY_ARMORED},
    {179, PlaceGunner, KIND_GUNNER, ENEMY_GUNNER},
    {196, PlaceDarter, KIND_DARTER, ENEMY_DARTER},
    {197, PlaceWarden2, KIND_WARDEN2, ENEMY_WARDEN2},
    {214, PlaceWarden, KIND_WARDEN, ENEMY_WARDEN},
    {215, PlaceBomber, KIND_BOMBER, ENEMY_BOMBER},
};

const SinglePlacement* FindSinglePlacement(uint16_t code) {
    for (const SinglePlacement& placement : singlePlacements) {
        if (placement.code == code) {
            return &placement;
        }
    }
    return nullptr;
}

// The four codes map straight to colours: 226 is colour 2.
constexpr uint16_t FIRST_PHANTOM = 224;
constexpr uint16_t LAST_PHANTOM = 227;

// The range of the codes that place actors; most of a plane lies outside it.
constexpr uint16_t LowestActorCode() {
    uint16_t lowest = FIRST_PHANTOM;
    for (const TieredPlacement& placement : tieredPlacements) lowest = std::min(lowest, placement.firstCode);
    for (const SinglePlacement& placement : singlePlacements) lowest = std::min(lowest, placement.code);
    return lowest;
}

// A tiered row ends at the fourth facing of its third tier. The patrolling brute reaches furthest,
// to 220 + 2 * 18 + 3 = 259.
constexpr uint16_t HighestActorCode() {
    uint16_t highest = LAST_PHANTOM;
    for (const TieredPlacement& placement : tieredPlacements)
        highest = std::max(highest, static_cast<uint16_t>(placement.firstCode + 2 * placement.tierStep + 3));
    for (const SinglePlacement& placement : singlePlacements) highest = std::max(highest, placement.code);
    return highest;
}

constexpr uint16_t LOWEST_ACTOR_CODE = LowestActorCode();
constexpr uint16_t HIGHEST_ACTOR_CODE = HighestActorCode();

bool OutsideActorCodes(uint16_t code) { return code < LOWEST_ACTOR_CODE || code > HIGHEST_ACTOR_CODE; }

// Codes inside the range that match no placement, such as 125, do nothing. The tier is found but
// not used, so all three tiers appear at any difficulty.
void PlaceActorCode(uint16_t code, int x, int y) {
    int facing = 0, tier = 0;
    if (OutsideActorCodes(code)) return;
    if (const SinglePlacement* single = FindSinglePlacement(code)) {
        single->place(x, y);
    } else if (code >= FIRST_PHANTOM && code <= LAST_PHANTOM) {
        PlacePhantom(code - FIRST_PHANTOM, x, y);
    } else if (const TieredPlacement* tiered = FindTieredPlacement(code, facing, tier)) {
        if (tiered->patrol) {
            PlacePatrol(tiered->type, x, y, facing);
        } else {
            PlaceStanding(tiered->type, x, y, facing);
        }
    }
}

}  // namespace

// Must accept the same codes for which PlaceActorCode spawns an actor, since CheckLevelPlanes
// relies on it to count the records a map will need.
bool CodePlacesActor(uint16_t code) {
    int facing = 0, tier = 0;
    return !OutsideActorCodes(code) && (FindSinglePlacement(code) || (code >= FIRST_PHANTOM && code <= LAST_PHANTOM) ||
                                        FindTieredPlacement(code, facing, tier));
}

bool EnemyOfCode(uint16_t code, PlacedEnemy& enemy) {
    int facing = 0, tier = 0;
    if (const SinglePlacement* single = FindSinglePlacement(code)) {
        // The corpse has no hit point column and so is no enemy. On this and the other false
        // return the caller's enemy stays as it was.
        if (single->column < 0) return false;
        enemy = {single->kind, single->column, false};
    } else if (code >= FIRST_PHANTOM && code <= LAST_PHANTOM) {
        // Code 226 gives column 9 + 2 = 11.
        enemy = {KIND_PHANTOM, ENEMY_PHANTOM + code - FIRST_PHANTOM, true};
    } else if (const TieredPlacement* tiered = FindTieredPlacement(code, facing, tier)) {
        // Adding the type to KIND_SENTRY relies on ActorKind listing the tiered enemies in the
        // same order as EnemyType. The placement routines do the same.
        enemy = {static_cast<ActorKind>(tiered->type + KIND_SENTRY), tiered->type, tiered->patrol, tier, facing};
    } else {
        return false;
    }
    return true;
}

namespace {

constexpr uint16_t FIRST_PLAYER_START = PLAYERSTART_FIRSTCODE;
constexpr uint16_t LAST_PLAYER_START = FIRST_PLAYER_START + 3;
constexpr uint16_t FIRST_STATIC = STATIC_FIRSTCODE;
constexpr uint16_t LAST_STATIC = FIRST_STATIC + STATIC_TABLE_ROWS - 1;

// Patrol turn markers and the exit marker fall through to PlaceActorCode, which ignores them. They
// stay in plane 1, where StepPlayer later looks for the exit.
void PlaceObjectCode(uint16_t code, int x, int y) {
    if (code >= FIRST_PLAYER_START && code <= LAST_PLAYER_START) {
        PlacePlayer(x, y, code - FIRST_PLAYER_START);
    } else if (code >= FIRST_STATIC && code <= LAST_STATIC) {
        PlaceStatic(x, y, code - FIRST_STATIC);
    } else if (code == PUSHWALL_MARKER) {
        // The marker places nothing; it counts as a secret and stays in the plane for UseAhead to
        // find.
        if (!gameWasLoaded) {
            ++gameState.secretsTotal;
        }
    } else {
        PlaceActorCode(code, x, y);
    }
}

// Null for the hound, which makes PlaceStanding fall back to a patrol.
const ActorState* StandingState(int type) {
    switch (type) {
        case ENEMY_SENTRY: return EnemyState(ST_SENTRY_STAND);
        case ENEMY_CAPTAIN: return EnemyState(ST_CAPTAIN_STAND);
        case ENEMY_ELITE: return EnemyState(ST_ELITE_STAND);
        case ENEMY_BRUTE: return EnemyState(ST_BRUTE_STAND);
        default: return nullptr;
    }
}

const ActorState* PatrolState(int type) {
    switch (type) {
        case ENEMY_SENTRY: return EnemyState(ST_SENTRY_PATROL);
        case ENEMY_CAPTAIN: return EnemyState(ST_CAPTAIN_PATROL);
        case ENEMY_ELITE: return EnemyState(ST_ELITE_PATROL);
        case ENEMY_HOUND: return EnemyState(ST_HOUND_PATROL);
        case ENEMY_BRUTE: return EnemyState(ST_BRUTE_PATROL);
        default: return nullptr;
    }
}

// The four facings are the even headings, with the diagonals between them: facing 1, north,
// becomes 2 and facing 3, south, becomes 6. The mask keeps the result a valid heading for any
// input.
MoveDir FacingHeading(int facing) { return static_cast<MoveDir>(2 * (facing & 3)); }

// Completes the actor SpawnActorAt has just left in newActor. Bosses are deaf from the start,
// whatever floor they stand on.
void PlaceBoss(const ActorState* stand, ActorKind kind, int column, int x, int y) {
    SpawnActorAt(x, y, stand);
    newActor->moveSpeed = STANDARD_SPEED;
    newActor->kind = kind;
    newActor->life = HitPoints(column);
    newActor->heading = MD_NONE;
    newActor->flags |= TARGETABLE | DEAF;
    CountKill();
}

// Writes to the shared state table, so the length holds for all actors passing through that state.
// Setting it at placement makes it follow the sound output in use when the level is built.
void SetDeathCryTics(int stateIndex) {
    EnemyState(stateIndex)->tics = digiOutput != DIGI_OFF ? LONG_CRY_TICS : SHORT_CRY_TICS;
}

}  // namespace

// ---- the level ------------------------------------------------------------------

void SetupLevel() {
    // Ten map numbers belong to each episode: map 3 of episode 2 is number 23.
    CA_LoadMapPlanes(gameState.mapInEpisode + 10 * gameState.episode);
    // Takes off the same episode offset that was added for loading.
    currentMap -= 10 * gameState.episode;
    BuildLevelFromPlanes();
    CA_LoadSoundSet();
}

void BuildLevelFromPlanes() {
    if (!gameWasLoaded) {
        ClearLevelCounters();
    }
    // Has to come before PopulateLevel, as SpawnActorAt draws random bytes for the first state's
    // duration.
    US_SeedRandom(!recordingDemo);
    // Clears both grids first, so doors and objects must be entered after it.
    CopyWallsIntoGrids();
    // Comes before any placement, since the enemies are taken from this pool.
    ResetActorPool();
    doorCount = 0;
    std::memset(areaLinks, 0, sizeof areaLinks);
    std::memset(areaReached, 0, sizeof areaReached);
    laststatobj = staticList;
    // Doors go in before objects: PlaceDoor gives door tiles their floor code, which an enemy on a
    // deaf marker beside a door may need as its area.
    PlaceDoorsInReadingOrder();
    PopulateLevel();
    ResolveDeafMarkers();
}

// Reads the planes without changing them. It has to run before BuildLevelFromPlanes, because
// PlaceDoor overwrites the door codes that are counted here.
bool CheckLevelPlanes(std::string& message) {
    int doors = 0, statics = 0, actors = 1;  // the player's record is always taken
    for (int y = 0; y < GRIDSIZE; ++y) {
        for (int x = 0; x < GRIDSIZE; ++x) {
            const uint16_t floor = MapWord(0, x, y);
            const uint16_t object = MapWord(1, x, y);
            // A comparison adds 0 or 1, so each tile counts at most once in each sum.
            doors += floor >= DOOR_FIRSTCODE && floor <= DOOR_LASTCODE;
            statics += object >= FIRST_STATIC && object <= LAST_STATIC;
            actors += CodePlacesActor(object);
        }
    }
    char text[96];
    if (doors > DOOR_ADDRESSABLE) {
        std::snprintf(text, sizeof text, "%d doors on the level, at most %d fit", doors, DOOR_ADDRESSABLE);
    } else if (statics >= STATIC_CAPACITY) {
        // One slot fewer than the capacity is usable, because PlaceStatic ends the program as soon
        // as the last slot is filled.
        std::snprintf(text, sizeof text, "%d static objects on the level, at most %d fit", statics,
                      STATIC_CAPACITY - 1);
    } else if (actors > ACTOR_CAPACITY) {
        std::snprintf(text, sizeof text, "%d actors on the level, at most %d fit", actors, ACTOR_CAPACITY);
    } else {
        return true;
    }
    message = text;
    return false;
}

// The scan order also fixes the order in which actors are taken and random bytes drawn.
void PopulateLevel() {
    for (int y = 0; y < GRIDSIZE; ++y) {
        for (int x = 0; x < GRIDSIZE; ++x) {
            PlaceObjectCode(MapWord(1, x, y), x, y);
        }
    }
}

void PlaceDoor(int x, int y, bool northSouth, int lock) {
    if (doorCount >= DOOR_ADDRESSABLE) {
        EndProgram("%d+ doors on level!", DOOR_ADDRESSABLE);
    }
    doorOpenAmount[doorCount] = 0;
    Door& door = doorList[doorCount];
    door.gridX = static_cast<uint8_t>(x);
    door.gridY = static_cast<uint8_t>(y);
    door.northSouth = northSouth ? 1 : 0;
    door.lockKind = static_cast<uint8_t>(lock);
    door.motion = DOOR_CLOSED;
    door.heldTics = 0;
    // Replaces the raw door code that CopyWallsIntoGrids left in both grids.
    tileOccupant[x][y] = static_cast<uint16_t>(doorCount | TILE_DOOR);
    tileGrid[x][y] = DoorCode(doorCount);
    // The door tile takes over the floor code to its west or, for an east-west door, to its north,
    // so that whoever stands in the doorway has an area. A north-south door at (10, 5) reads (9,
    // 5) and marks (10, 4) and (10, 6) as jambs.
    const int areaX = northSouth ? x - 1 : x;
    const int areaY = northSouth ? y : y - 1;
    if (TileOnMap(areaX, areaY)) {
        MapWord(0, x, y) = MapWord(0, areaX, areaY);
    }
    if (northSouth) {
        MarkJamb(x, y - 1);
        MarkJamb(x, y + 1);
    } else {
        MarkJamb(x - 1, y);
        MarkJamb(x + 1, y);
    }
    // Raised last, because everything above uses the old count as this door's number.
    ++doorCount;
}

void PlaceStatic(int x, int y, int row) {
    const StaticInfo& info = staticInfoTable[row];
    StaticObject& object = *laststatobj;
    object.sprite = info.sprite;
    object.gridX = static_cast<uint8_t>(x);
    object.gridY = static_cast<uint8_t>(y);
    object.seenCell = &visibleTiles[x][y];
    object.flags = 0;
    object.item = 0;
    switch (info.item) {
        // Blocking objects alone claim their tile; pickups and plain scenery leave it open to walk
        // on.
        case ITEM_BLOCKING: tileOccupant[x][y] = OCCUPANT_BLOCK; break;
        case ITEM_SCENERY: break;
        case ITEM_TREASURE100:
        case ITEM_TREASURE500:
        case ITEM_TREASURE1000:
        case ITEM_TREASURE5000:
        case ITEM_HEALTHORB:
            // The health orb counts as a treasure here, which matches CollectItem raising
            // treasuresFound for it.
            if (!gameWasLoaded) {
                ++gameState.treasuresTotal;
            }
            object.flags = PICKUP;
            object.item = info.item;
            break;
        default:
            object.flags = PICKUP;
            object.item = info.item;
            break;
    }
    // Added after the switch, whose pickup cases assign flags outright and would wipe these bits.
    object.flags |= info.extraFlags;
    ++laststatobj;
    // Tested after the advance, so on return laststatobj still points at a usable slot.
    if (laststatobj == &staticList[STATIC_CAPACITY]) {
        EndProgram("Too many static objects!\n");
    }
}

void PlacePlayer(int x, int y, int facing) {
    Actor* player = playerActor;
    player->kind = KIND_PLAYER;
    player->activity = ACT_AWAKE;
    player->gridX = static_cast<uint16_t>(x);
    player->gridY = static_cast<uint16_t>(y);
    player->x = TileCenter(x);
    player->y = TileCenter(y);
    player->currentState = &playerControlState;
    // Facing runs clockwise while angles run anticlockwise from east: north is 90, east 0, south
    // -90, corrected to 270, and west -180, corrected to 180.
    int angle = 90 - 90 * facing;
    if (angle < 0) {
        angle += 360;
    }
    player->angle = static_cast<int16_t>(angle);
    player->flags = NEVEROCCUPY;
    // A step of length zero moves nothing but sets the player's area from the floor code under the
    // start.
    StepPlayer(angle, 0);
    ResetAreaReach();
}

// The caller finds the actor in newActor and still has to set its kind, life, speed and flags.
void SpawnActorAt(int x, int y, const ActorState* state) {
    GetNewActor();
    Actor* actor = newActor;
    actor->currentState = state;
    // A state of zero tics has no countdown and would divide by zero here. Otherwise the first
    // wait is random, so that enemies do not act in step: with 20 tics and a byte of 47 it is 47 %
    // 20 + 1 = 8. While a demo is recorded the range starts at 0 instead of 1.
    if (state->tics != 0) {
        actor->ticsLeft = static_cast<int16_t>(US_RandomByte() % state->tics + (recordingDemo ? 0 : 1));
    }
    actor->gridX = static_cast<uint16_t>(x);
    actor->gridY = static_cast<uint16_t>(y);
    actor->x = TileCenter(x);
    actor->y = TileCenter(y);
    actor->heading = MD_NONE;
    tileOccupant[x][y] = ActorOccupant(actor);
    // On a deaf marker this is not yet a real area; PlaceStanding sets it again once the marker is
    // resolved.
    actor->area = AreaOfCode(MapWord(0, x, y));
}

void PlaceStanding(int type, int x, int y, int facing) {
    const ActorState* stand = StandingState(type);
    if (!stand) {
        // Hounds have no standing form: a standing hound of the map is placed
        // patrolling, facing the way the map gives.
        PlacePatrol(type, x, y, facing);
        return;
    }
    SpawnActorAt(x, y, stand);
    Actor* actor = newActor;
    actor->moveSpeed = STANDARD_SPEED;
    CountKill();
    // The marker is resolved here rather than at the end because the actor needs its area now.
    // ResolveDeafMarkers then finds a floor code on this tile and passes over it.
    if (MapWord(0, x, y) == DEAF_MARKER) {
        tileGrid[x][y] = 0;
        MapWord(0, x, y) = NeighbourAreaCode(x, y);
        actor->area = AreaOfCode(MapWord(0, x, y));
        actor->flags |= DEAF;
    }
    actor->kind = static_cast<ActorKind>(type + KIND_SENTRY);
    actor->life = HitPoints(type);
    actor->heading = FacingHeading(facing);
    actor->flags |= TARGETABLE;
}

void PlacePatrol(int type, int x, int y, int facing) {
    const ActorState* patrol = PatrolState(type);
    // A type without a patrol state is left out, with nothing spawned or counted.
    if (!patrol) {
        return;
    }
    SpawnActorAt(x, y, patrol);
    Actor* actor = newActor;
    actor->moveSpeed = type == ENEMY_HOUND ? FAST_SPEED : STANDARD_SPEED;
    CountKill();
    actor->kind = static_cast<ActorKind>(type + KIND_SENTRY);
    // A whole tile still to walk, from the centre of the start tile to the next.
    actor->stepLeft = TILEUNIT;
    actor->life = HitPoints(type);
    actor->heading = FacingHeading(facing);
    actor->flags |= TARGETABLE;
    actor->activity = ACT_AWAKE;
    // The patrol walks toward the next tile from the start; at the map's edge
    // it keeps its own tile rather than claim one off the map.
    const int nextX = x + headingStepX[actor->heading];
    const int nextY = y + headingStepY[actor->heading];
    if (TileOnMap(nextX, nextY)) {
        // The grid position and the occupant entry move ahead to the tile being walked to, while x
        // and y stay at the start.
        tileOccupant[x][y] = 0;
        actor->gridX = static_cast<uint16_t>(nextX);
        actor->gridY = static_cast<uint16_t>(nextY);
        tileOccupant[nextX][nextY] = ActorOccupant(actor);
    }
}

// Takes an actor record but adds nothing to the kill total and sets no life.
void PlaceCorpse(int x, int y) {
    SpawnActorAt(x, y, EnemyState(ST_SENTRY_CORPSE));
    if (!recordingDemo) {
        newActor->flags |= OCCUPYIFFREE;
    }
    newActor->kind = KIND_INERT;
}

void PlaceWarden(int x, int y) { PlaceBoss(EnemyState(ST_WARDEN_STAND), KIND_WARDEN, ENEMY_WARDEN, x, y); }

void PlaceWarden2(int x, int y) { PlaceBoss(EnemyState(ST_WARDEN2_STAND), KIND_WARDEN2, ENEMY_WARDEN2, x, y); }

// The state after the first death state is the one that waits for the cry. PlaceBomber and
// PlaceGunner do the same with theirs.
void PlaceDarter(int x, int y) {
    SetDeathCryTics(ST_DARTER_DIE + 1);
    PlaceBoss(EnemyState(ST_DARTER_STAND), KIND_DARTER, ENEMY_DARTER, x, y);
}

void PlaceBomber(int x, int y) {
    SetDeathCryTics(ST_BOMBER_DIE + 1);
    PlaceBoss(EnemyState(ST_BOMBER_STAND), KIND_BOMBER, ENEMY_BOMBER, x, y);
}

void PlaceGunner(int x, int y) {
    SetDeathCryTics(ST_GUNNER_DIE + 1);
    PlaceBoss(EnemyState(ST_GUNNER_STAND), KIND_GUNNER, ENEMY_GUNNER, x, y);
}

void PlaceDecoy(int x, int y) {
    SetDeathCryTics(ST_UNARMORED_DIE + 1);
    PlaceBoss(EnemyState(ST_DECOY_STAND), KIND_DECOY, ENEMY_DECOY, x, y);
}

void PlaceArmored(int x, int y) {
    SetDeathCryTics(ST_UNARMORED_DIE + 1);
    PlaceBoss(EnemyState(ST_ARMORED_STAND), KIND_ARMORED, ENEMY_ARMORED, x, y);
}

// Gets neither life nor TARGETABLE here, and AimedTarget skips actors without that flag.
void PlacePhantom(int colour, int x, int y) {
    static const int loops[4] = {ST_PHANTOM0, ST_PHANTOM1, ST_PHANTOM2, ST_PHANTOM3};
    SpawnActorAt(x, y, EnemyState(loops[colour & 3]));
    newActor->kind = KIND_PHANTOM;
    newActor->moveSpeed = FAST_SPEED;
    newActor->heading = MD_EAST;
    newActor->flags |= DEAF;
    if (!gameWasLoaded) {
        ++gameState.killsTotal;
        // Counted as killed on placement, so that phantoms do not keep the kill ratio below full.
        ++gameState.killsMade;
    }
}
