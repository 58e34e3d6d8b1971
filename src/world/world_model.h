// Shared world state of a level: coordinates, tile grids, areas, the actor,
// static and door pools, the running game record and the control state (the
// random source comes with it). Every record here is a single global instance that level
// setup clears and refills; nothing is allocated per frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/fixed_point.h"
#include "base/random_source.h"

// ---- units ------------------------------------------------------------------

constexpr Fixed16 TILEUNIT = 0x10000;   // one tile in global units
constexpr Fixed16 TILECENTER = 0x8000;  // offset of a tile's centre
constexpr int TILESHIFT = 16;           // position >> TILESHIFT = tile
constexpr int GRIDSIZE = 64;            // the map is GRIDSIZE x GRIDSIZE tiles
constexpr int GRIDCELLS = GRIDSIZE * GRIDSIZE;
constexpr int TICRATE = 70;  // tics per second

// Centre of tile t in global units.
constexpr Fixed16 TileCenter(int tile) { return (tile << TILESHIFT) + TILECENTER; }
// The tile of a global position.
constexpr int TileOf(Fixed16 position) { return position >> TILESHIFT; }
// Whether tile (x, y) lies on the map.
constexpr bool TileOnMap(int x, int y) { return x >= 0 && x < GRIDSIZE && y >= 0 && y < GRIDSIZE; }

// ---- headings ---------------------------------------------------------------

enum MoveDir : int32_t {
    MD_EAST = 0,
    MD_NORTHEAST = 1,
    MD_NORTH = 2,
    MD_NORTHWEST = 3,
    MD_WEST = 4,
    MD_SOUTHWEST = 5,
    MD_SOUTH = 6,
    MD_SOUTHEAST = 7,
    MD_NONE = 8
};
constexpr int MOVEDIR_COUNT = 9;

extern const MoveDir oppositeHeading[MOVEDIR_COUNT];  // (d + 4) mod 8; none stays none
extern const int headingStepX[MOVEDIR_COUNT];         // tile step of each heading (0 for none)
extern const int headingStepY[MOVEDIR_COUNT];

// ---- actors -----------------------------------------------------------------

enum Activity : int32_t { ACT_DORMANT = 0, ACT_AWAKE = 1 };

enum ActorKind : int32_t {
    KIND_NONE = 0,
    KIND_PLAYER = 1,
    KIND_INERT = 2,
    KIND_SENTRY = 3,
    KIND_CAPTAIN = 4,
    KIND_ELITE = 5,
    KIND_HOUND = 6,
    KIND_WARDEN = 7,
    KIND_DARTER = 8,
    KIND_DECOY = 9,
    KIND_ARMORED = 10,
    KIND_BRUTE = 11,
    KIND_DART = 12,
    KIND_FLAME = 13,
    KIND_VICTOR = 14,
    KIND_PHANTOM = 15,
    KIND_UNARMORED = 16,
    KIND_WARDEN2 = 17,
    KIND_BOMBER = 18,
    KIND_GUNNER = 19,
    KIND_ROCKET = 20,
    KIND_SPLASH = 21
};
constexpr int ACTORKIND_COUNT = 22;

// Flag bits of Actor::flags and StaticObject::flags.
constexpr uint32_t TARGETABLE = 0x001;      // an enemy that can be shot
constexpr uint32_t PICKUP = 0x002;          // a static the player picks up
constexpr uint32_t NEVEROCCUPY = 0x004;     // never entered in tileOccupant
constexpr uint32_t SEEN = 0x008;            // drawn in the last frame
constexpr uint32_t ATTACKMODE = 0x010;      // chasing and attacking
constexpr uint32_t FIRSTSHOT = 0x020;       // just noticed the player
constexpr uint32_t DEAF = 0x040;            // reacts to sight only
constexpr uint32_t OCCUPYIFFREE = 0x080;    // enters tileOccupant only when free
constexpr uint32_t UNSHADED = 0x100;        // drawn without distance shading
constexpr uint32_t DIRSPRITE_MASK = 0x600;  // flat panel position (0x200 middle, 0x400 east/south, 0x600 west/north)
constexpr uint32_t DIRSPRITE_VERTICAL = 0x800;  // flat panel runs north-south

struct Actor;

// One step of an actor's behaviour; the chains are static tables of the
// enemy and player code.
struct ActorState {
    uint8_t viewMode;                // 0 one sprite, 1 eight by view angle, 2 pain frame
    int16_t sprite;                  // sprite number; -1 takes Actor::aux1; 0 draws nothing
    int16_t tics;                    // duration; 0 lasts until a routine changes it
    void (*perFrame)(Actor* actor);  // run every frame while in this state
    void (*onExpire)(Actor* actor);  // run once when the time runs out
    const ActorState* next;          // follow-up state; none removes the actor
};

struct Actor {
    Activity activity;
    int16_t ticsLeft;  // tics left in the current state (0: no duration)
    ActorKind kind;
    const ActorState* currentState;  // none: the actor is to be removed
    uint32_t flags;
    int32_t stepLeft;  // units to the next tile centre; -(d + 1) waits for door d
    MoveDir heading;
    Fixed16 x, y;           // position in global units
    uint16_t gridX, gridY;  // tile it belongs to (while walking: the tile it enters)
    uint8_t area;           // plane-0 code - AREABASE, modulo 256
    int16_t screenX;        // written by the renderer
    uint16_t projHeight;    // written by the renderer
    Fixed16 viewDepth;      // written by the renderer
    Fixed16 viewSide;       // written by the renderer
    int16_t angle;          // facing in degrees
    int16_t life;           // hit points left
    int32_t moveSpeed;      // global units per tic
    int16_t aux1;           // victory-run steps; sprite for states with sprite -1
    int16_t reactTics;      // tics before a surprised enemy reacts
    int16_t unsighted;      // 1 while a chaser has no line of sight
    Actor* nextActor;       // next in the active list
    Actor* prevActor;       // previous in the active list; in a free record the next free
};

constexpr int ACTOR_CAPACITY = 2048;
extern Actor objlist[ACTOR_CAPACITY];
extern Actor* playerActor;  // always the first actor of the active list (record 0)
extern Actor* newActor;     // the record most recently taken by GetNewActor
extern Actor* lastActor;    // tail of the active list
extern Actor* freeActors;   // head of the free chain
extern int actorCount;      // records in use

// Index of an actor within objlist.
inline int ActorIndex(const Actor* actor) { return static_cast<int>(actor - objlist); }

// ---- statics ----------------------------------------------------------------

enum ItemKind : uint8_t {
    ITEM_SCENERY = 0,
    ITEM_BLOCKING = 1,
    ITEM_BLOOD = 2,
    ITEM_FOOD = 3,
    ITEM_MEDKIT = 4,
    ITEM_KEY1 = 5,
    ITEM_KEY2 = 6,
    ITEM_KEY3 = 7,
    ITEM_KEY4 = 8,
    ITEM_TREASURE100 = 9,
    ITEM_TREASURE500 = 10,
    ITEM_TREASURE1000 = 11,
    ITEM_TREASURE5000 = 12,
    ITEM_CLIP = 13,
    ITEM_SMALLCLIP = 14,
    ITEM_RIFLE = 15,
    ITEM_GATLING = 16,
    ITEM_MEAL = 17,
    ITEM_HEALTHORB = 18,
    ITEM_UNUSED19 = 19,
    ITEM_UNUSED20 = 20
};
constexpr int ITEMKIND_COUNT = 21;

struct StaticObject {
    uint8_t gridX, gridY;
    int16_t sprite;     // sprite number; -1 marks a free hole
    uint8_t* seenCell;  // its cell of visibleTiles
    uint32_t flags;     // PICKUP, UNSHADED, directional-sprite bits
    uint8_t item;       // ItemKind of a pickup
};

constexpr int STATIC_CAPACITY = 2048;
extern StaticObject staticList[STATIC_CAPACITY];
extern StaticObject* laststatobj;  // first record never used on this level

// ---- doors ------------------------------------------------------------------

enum DoorMotion : int32_t { DOOR_OPEN = 0, DOOR_CLOSED = 1, DOOR_OPENING = 2, DOOR_CLOSING = 3 };

constexpr uint8_t LOCK_NONE = 0;      // 1..4 need key 1..4
constexpr uint8_t LOCK_ELEVATOR = 5;  // elevator door, unlocked

struct Door {
    uint8_t gridX, gridY;
    uint8_t northSouth;  // 1: the leaf runs north-south (passed east-west)
    uint8_t lockKind;    // LOCK_NONE, key 1..4, LOCK_ELEVATOR
    DoorMotion motion;
    int16_t heldTics;  // tics stood open; always reset to 0
};

constexpr int DOOR_CAPACITY = 2048;
// Both grids name a door as TILE_DOOR | d and recover d as code & 0x7F, so a
// level holds at most this many doors (level setup refuses more).
constexpr int DOOR_ADDRESSABLE = 128;
extern Door doorList[DOOR_CAPACITY];
extern uint16_t doorOpenAmount[DOOR_CAPACITY];  // 0 closed .. 0xFFFF open
extern int doorCount;                           // doors in use, numbered from 0

// ---- tile grids (column-major: cell (x, y) is [x][y]) -----------------------

constexpr uint8_t TILE_DOOR = 0x80;          // 0x80 | d: door d (both grids)
constexpr uint8_t TILE_JAMB = 0x40;          // on a tileGrid wall: a door jamb
constexpr uint8_t TILE_PUSHWALL = 0x40;      // tileGrid exactly 64: a push-wall in motion
constexpr uint16_t OCCUPANT_BLOCK = 64;      // tileOccupant: blocking static object
constexpr uint16_t OCCUPANT_ACTOR = 0x8000;  // tileOccupant: 0x8000 | objlist index

inline uint8_t DoorCode(int door) { return static_cast<uint8_t>(TILE_DOOR | (door & 0x7F)); }
inline bool IsDoorCode(unsigned code) { return code >= 0x80 && code <= 0xFF; }
inline int DoorOfCode(unsigned code) { return static_cast<int>(code & 0x7F); }

extern uint8_t tileGrid[GRIDSIZE][GRIDSIZE];       // what the ray caster hits
extern uint16_t tileOccupant[GRIDSIZE][GRIDSIZE];  // what blocks movement: tile code or actor
extern uint8_t visibleTiles[GRIDSIZE][GRIDSIZE];   // 1 where the last frame looked

// A tileOccupant entry is 0 (free), a tile code below OCCUPANT_ACTOR, or an
// actor tagged with OCCUPANT_ACTOR; the tag keeps the two apart whatever the
// actor's index, and is exactly the saved-game encoding.
inline bool OccupantIsActor(uint16_t code) { return (code & OCCUPANT_ACTOR) != 0; }
inline bool OccupantIsTileCode(uint16_t code) { return code != 0 && !OccupantIsActor(code); }
inline Actor* OccupantActor(uint16_t code) { return &objlist[(code & ~OCCUPANT_ACTOR) % ACTOR_CAPACITY]; }
inline uint16_t ActorOccupant(const Actor* actor) { return static_cast<uint16_t>(OCCUPANT_ACTOR | ActorIndex(actor)); }

// ---- areas ------------------------------------------------------------------

constexpr int AREABASE = 107;                    // plane-0 floor code of area 0
constexpr int AREACOUNT = 37;                    // floor codes 107..143
extern uint8_t areaLinks[AREACOUNT][AREACOUNT];  // doors not fully closed between two areas
extern uint8_t areaReached[AREACOUNT];           // 1: connected to the player's area

// True for an area index that names one of the area arrays' entries; any other
// value (floor code 0, walls, codes 144 and up) is "no area".
inline bool IsValidArea(int area) { return area >= 0 && area < AREACOUNT; }
// Whether area is connected to the player; "no area" never is.
inline bool AreaIsReached(int area) { return IsValidArea(area) && areaReached[area] != 0; }

// Whether a square box of half-size half around (x, y) touches a tile whose
// tileOccupant holds a tile code (wall, door, blocking static) or lies off the map.
bool BoxTouchesTileCode(Fixed16 x, Fixed16 y, Fixed16 half);

// ---- push-wall --------------------------------------------------------------

extern uint16_t pushWallState;  // progress in tics, 0 while none moves
extern uint16_t pushWallPos;    // 0..63 offset of the moving wall within its tile
extern uint16_t pushWallX, pushWallY;
extern uint8_t pushWallDir;   // 0 north, 1 east, 2 south, 3 west
extern uint8_t pushWallTile;  // wall number of the moving wall
extern const int pushWallStepX[4];
extern const int pushWallStepY[4];

// ---- game record ------------------------------------------------------------

enum Weapon : int32_t { WEAPON_NONE = -1, WEAPON_MELEE = 0, WEAPON_PISTOL = 1, WEAPON_RIFLE = 2, WEAPON_GATLING = 3 };

// Highest score kept: nine digits, so that adding any award or bonus stays far
// from the int32 limit.
constexpr int32_t MAXSCORE = 999999999;
constexpr int MAXLIVES = 99;
constexpr int MAXAMMO = 200;
constexpr int ATTACKSTEPS = 14;    // steps of a weapon's attack table
constexpr int MAXWEAPONFRAME = 4;  // weapon sprite frames 0..4 from the resting one
constexpr int MAXATTACKTICS = 1000;
constexpr int32_t MAXLEVELTICS = 70 * 3600 * 99;  // 99 hours of play on one level

struct GameProgress {
    int16_t difficulty;    // 0..3
    int16_t mapInEpisode;  // 0-based map within the episode
    int32_t scoreAtLevelStart;
    int32_t score;
    int32_t nextBonusLife;
    int16_t lives;
    int16_t health;      // 0..100
    int16_t bobLift;     // 0..10
    int16_t bobLiftDir;  // 1 rising, 2 falling
    int16_t bobSway;     // 0..20
    int16_t bobSwayDir;  // 1 rising, 2 falling
    int16_t ammo;        // 0..200
    int16_t keys;        // bit k: key k + 1 held
    Weapon topWeapon;
    Weapon weapon;
    Weapon preferredWeapon;
    int16_t face;  // 0..2
    int16_t attackStep;
    int16_t attackTics;
    int16_t weaponSpriteFrame;
    int16_t episode;
    int16_t secretsFound;
    int16_t treasuresFound;
    int16_t killsMade;
    int16_t secretsTotal;
    int16_t treasuresTotal;
    int16_t killsTotal;
    int32_t levelTics;
    Fixed16 killSpotX, killSpotY;
    uint8_t victory;  // stops door movement
    uint8_t killReplayShown;
};

extern GameProgress gameState;

enum ExitReason : int32_t {
    EXIT_NONE = 0,
    EXIT_COMPLETED = 1,
    EXIT_DIED = 2,
    EXIT_WARPED = 3,
    EXIT_VICTORY = 6,
    EXIT_ABORTED = 7,
    EXIT_SECRET = 9
};
extern ExitReason exitReason;

extern bool newGameRequested;  // the control panel set up a new game
extern bool gameWasLoaded;     // the control panel loaded a saved game
extern bool playInProgress;    // a level is being played
extern bool recordingDemo;     // the level is being recorded as a demo

// ---- frame time and control state --------------------------------------------

extern int32_t frameTics;  // tics since the previous frame, 1..10

enum Button : int {
    BUTTON_ATTACK = 0,
    BUTTON_STRAFE = 1,
    BUTTON_RUN = 2,
    BUTTON_USE = 3,
    BUTTON_WEAPON1 = 4,
    BUTTON_WEAPON2 = 5,
    BUTTON_WEAPON3 = 6,
    BUTTON_WEAPON4 = 7,
    BUTTON_ESCAPE = 10,
    BUTTON_PAUSE = 11,
    BUTTON_FORWARD = 14,
    BUTTON_BACKWARD = 15,
    BUTTON_TURNLEFT = 16,
    BUTTON_TURNRIGHT = 17
};
constexpr int BUTTON_COUNT = 18;

extern int32_t turnInput;    // negative turns left; clamped to +-100 x frameTics
extern int32_t moveInput;    // negative forward, positive backward
extern int32_t strafeInput;  // negative left; recorded in demos only
extern uint8_t buttonsNow[BUTTON_COUNT];
extern uint8_t buttonsPrev[BUTTON_COUNT];
extern uint8_t playerNoise;  // the player fired or hit an enemy this frame

// ---- on-disk records ------------------------------------------------------------
// Saved games hold these records in the 32-bit layout, field by field,
// little-endian; references are 32-bit values.

constexpr size_t ACTOR_RECORD_SIZE = 73;
constexpr size_t ACTOR_RECORD_BODY_SIZE = 65;  // everything before the two links
constexpr size_t STATIC_RECORD_SIZE = 13;
constexpr size_t DOOR_RECORD_SIZE = 10;
constexpr size_t GAMEPROGRESS_RECORD_SIZE = 80;
constexpr uint32_t NO_ACTOR_REFERENCE = 0xFFFFFFFF;  // a link to no actor

// Writes an actor with stateReference in place of its state; the links are
// written as objlist indices (NO_ACTOR_REFERENCE for none).
void WriteActorRecord(const Actor& actor, int32_t stateReference, uint8_t* out);
// Reads the body of a record (currentState and the links left untouched) and
// returns its state reference through stateReference. False when a field holds
// a value the game cannot use (bad activity, kind or heading, tile off the map,
// a wait for a door beyond the pool, a speed far beyond any actor's).
bool ReadActorRecord(const uint8_t* in, Actor& actor, int32_t& stateReference);

// seenCell is written as its index in visibleTiles (x * 64 + y); reading
// refuses a cell or tile off the map and an unknown item kind.
void WriteStaticRecord(const StaticObject& object, uint8_t* out);
bool ReadStaticRecord(const uint8_t* in, StaticObject& object);

void WriteDoorRecord(const Door& door, uint8_t* out);
bool ReadDoorRecord(const uint8_t* in, Door& door);

void WriteGameProgressRecord(const GameProgress& progress, uint8_t* out);
// False for a difficulty, episode, map or weapon out of range, and for any
// counter, score, frame or position beyond what play can produce.
bool ReadGameProgressRecord(const uint8_t* in, GameProgress& progress);

// tileOccupant entries as saved words and back; false for an actor index
// beyond the pool.
uint16_t OccupantSavedWord(uint16_t code);
bool OccupantFromSavedWord(uint16_t word, uint16_t& code);
