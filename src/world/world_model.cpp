/*
 * Holds the storage for the shared world state (actors, statics, doors, grids, push wall, input
 * and progress) and turns actors, statics, doors and progress into little-endian byte records and
 * back. The writers lay out fields one after another without padding, and each reader must take
 * them in the same order and width, since nothing in a record marks its fields. A reader first
 * decodes into locals or a copy, then range-checks, and only then changes the caller's object, so
 * a false result leaves that object as it was. Pointers never enter a record: actors and
 * visibility cells are written as indices.
 */
#include "world/world_model.h"

#include <initializer_list>

// Indexed by MoveDir. For the eight real headings the opposite lies four entries on, modulo 8, and
// MD_NONE maps to itself, so a standing actor needs no special case.
const MoveDir oppositeHeading[MOVEDIR_COUNT] = {MD_WEST,      MD_SOUTHWEST, MD_SOUTH,     MD_SOUTHEAST, MD_EAST,
                                                MD_NORTHEAST, MD_NORTH,     MD_NORTHWEST, MD_NONE};
const int headingStepX[MOVEDIR_COUNT] = {1, 1, 0, -1, -1, -1, 0, 1, 0};
// Y grows southwards, so the northern headings step by -1. Both step tables must keep the order of
// oppositeHeading: entry 1 steps (1, -1) and its opposite, entry 5, steps (-1, 1).
const int headingStepY[MOVEDIR_COUNT] = {0, -1, -1, -1, 0, 1, 1, 1, 0};

Actor objlist[ACTOR_CAPACITY];
Actor* playerActor;
Actor* newActor;
Actor* lastActor;
Actor* freeActors;
int actorCount;

StaticObject staticList[STATIC_CAPACITY];
StaticObject* laststatobj = staticList;

Door doorList[DOOR_CAPACITY];
uint16_t doorOpenAmount[DOOR_CAPACITY];
int doorCount;

uint8_t tileGrid[GRIDSIZE][GRIDSIZE];
uint16_t tileOccupant[GRIDSIZE][GRIDSIZE];
uint8_t visibleTiles[GRIDSIZE][GRIDSIZE];

uint8_t areaLinks[AREACOUNT][AREACOUNT];
uint8_t areaReached[AREACOUNT];

uint16_t pushWallState;
uint16_t pushWallPos;
uint16_t pushWallX, pushWallY;
uint8_t pushWallDir;
uint8_t pushWallTile;
// Four directions in the order north, east, south, west. This differs from the MoveDir order of
// headingStepX, so pushWallDir and a MoveDir can't be used in place of each other.
const int pushWallStepX[4] = {0, 1, 0, -1};
const int pushWallStepY[4] = {-1, 0, 1, 0};

GameProgress gameState;
bool newGameRequested;
bool gameWasLoaded;
bool playInProgress;
bool recordingDemo;
ExitReason exitReason;

int32_t frameTics;
int32_t turnInput;
int32_t moveInput;
int32_t strafeInput;
uint8_t buttonsNow[BUTTON_COUNT];
uint8_t buttonsPrev[BUTTON_COUNT];
uint8_t playerNoise;

// Tests every tile that the square of half-width `half` around (x, y) overlaps, with the tiles
// under both edges included. An occupant that is no tile code doesn't count here.
bool BoxTouchesTileCode(Fixed16 x, Fixed16 y, Fixed16 half) {
    for (int tx = TileOf(x - half); tx <= TileOf(x + half); ++tx) {
        for (int ty = TileOf(y - half); ty <= TileOf(y + half); ++ty) {
            // The map test has to come first: it keeps tx and ty from indexing outside the grid. A
            // box that reaches past the map's edge counts as touching.
            if (!TileOnMap(tx, ty) || OccupantIsTileCode(tileOccupant[tx][ty])) {
                return true;
            }
        }
    }
    return false;
}

// ---- little-endian record fields ------------------------------------------------

namespace {

// Each call stores its bytes and moves `out` on, so the order of the calls is the record layout.
// No length is kept; the caller's buffer must hold the whole record.
struct RecordWriter {
    uint8_t* out;
    void U8(uint32_t value) { *out++ = static_cast<uint8_t>(value); }
    // Low byte first, whatever the machine's byte order: 0x1234 is stored as 34 12.
    void U16(uint32_t value) {
        U8(value);
        U8(value >> 8);
    }
    void U32(uint32_t value) {
        U16(value);
        U16(value >> 16);
    }
};

struct RecordReader {
    const uint8_t* in;
    uint8_t U8() { return *in++; }
    uint16_t U16() {
        // The low byte is read in a statement of its own because C++ doesn't fix the order in
        // which the operands of | are evaluated; two U8() calls in one expression could swap the
        // bytes.
        const uint16_t low = U8();
        return static_cast<uint16_t>(low | (U8() << 8));
    }
    uint32_t U32() {
        const uint32_t low = U16();
        // The cast before the shift keeps a high half of 0x8000 or more from being shifted into
        // the sign bit of an int.
        return low | (static_cast<uint32_t>(U16()) << 16);
    }
    int16_t S16() { return static_cast<int16_t>(U16()); }
    int32_t S32() { return static_cast<int32_t>(U32()); }
};

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// Far above any actor's speed, low enough that ten tics of it stay in range.
constexpr int32_t MAX_ACTOR_SPEED = 0x100000;

uint32_t ActorLink(const Actor* actor) { return actor ? static_cast<uint32_t>(ActorIndex(actor)) : NO_ACTOR_REFERENCE; }

}  // namespace

// Fills 73 bytes. The state goes in as a number chosen by the caller, and the two list links go
// last as actor indices.
void WriteActorRecord(const Actor& actor, int32_t stateReference, uint8_t* out) {
    RecordWriter w{out};
    w.U32(static_cast<uint32_t>(actor.activity));
    w.U16(static_cast<uint16_t>(actor.ticsLeft));
    w.U32(static_cast<uint32_t>(actor.kind));
    w.U32(static_cast<uint32_t>(stateReference));
    w.U32(actor.flags);
    w.U32(static_cast<uint32_t>(actor.stepLeft));
    w.U32(static_cast<uint32_t>(actor.heading));
    w.U32(static_cast<uint32_t>(actor.x));
    w.U32(static_cast<uint32_t>(actor.y));
    w.U16(actor.gridX);
    w.U16(actor.gridY);
    w.U8(actor.area);
    w.U16(static_cast<uint16_t>(actor.screenX));
    w.U16(actor.projHeight);
    w.U32(static_cast<uint32_t>(actor.viewDepth));
    w.U32(static_cast<uint32_t>(actor.viewSide));
    w.U16(static_cast<uint16_t>(actor.angle));
    w.U16(static_cast<uint16_t>(actor.life));
    w.U32(static_cast<uint32_t>(actor.moveSpeed));
    w.U16(static_cast<uint16_t>(actor.aux1));
    w.U16(static_cast<uint16_t>(actor.reactTics));
    w.U16(static_cast<uint16_t>(actor.unsighted));
    w.U32(ActorLink(actor.nextActor));
    w.U32(ActorLink(actor.prevActor));
}

// Takes the first 65 of the 73 bytes; the two links behind them are not read. The state number is
// handed back without a range check, for the caller to resolve into a state.
bool ReadActorRecord(const uint8_t* in, Actor& actor, int32_t& stateReference) {
    RecordReader r{in};
    Actor read = actor;  // keeps the state and the links
    const int32_t activity = r.S32();
    read.ticsLeft = r.S16();
    const int32_t kind = r.S32();
    const int32_t reference = r.S32();
    read.flags = r.U32();
    read.stepLeft = r.S32();
    const int32_t heading = r.S32();
    read.x = r.S32();
    read.y = r.S32();
    read.gridX = r.U16();
    read.gridY = r.U16();
    read.area = r.U8();
    read.screenX = r.S16();
    read.projHeight = r.U16();
    read.viewDepth = r.S32();
    read.viewSide = r.S32();
    read.angle = r.S16();
    read.life = r.S16();
    read.moveSpeed = r.S32();
    read.aux1 = r.S16();
    read.reactTics = r.S16();
    read.unsighted = r.S16();
    // Activity, kind and heading stay plain integers until they pass, so no enum ever holds a
    // value outside its list. The grid fields are unsigned and need only an upper bound. The speed
    // limit leaves room for multiplying: 0x100000 times 10 tics is 10,485,760, well inside 32
    // bits.
    if (!InRange(activity, ACT_DORMANT, ACT_AWAKE) || !InRange(kind, 0, ACTORKIND_COUNT - 1) ||
        !InRange(heading, MD_EAST, MD_NONE) || read.gridX >= GRIDSIZE || read.gridY >= GRIDSIZE ||
        read.stepLeft < -DOOR_CAPACITY || !InRange(read.moveSpeed, 0, MAX_ACTOR_SPEED) ||
        !InRange(read.angle, 0, 359)) {
        return false;
    }
    read.activity = static_cast<Activity>(activity);
    read.kind = static_cast<ActorKind>(kind);
    read.heading = static_cast<MoveDir>(heading);
    actor = read;
    stateReference = reference;
    return true;
}

void WriteStaticRecord(const StaticObject& object, uint8_t* out) {
    RecordWriter w{out};
    w.U8(object.gridX);
    w.U8(object.gridY);
    w.U16(static_cast<uint16_t>(object.sprite));
    // The pointer becomes a cell offset: &visibleTiles[2][3] is written as 2 * GRIDSIZE + 3. Null
    // is written as 0, the same as the first cell, so it reads back as a pointer to that cell.
    w.U32(object.seenCell ? static_cast<uint32_t>(object.seenCell - &visibleTiles[0][0]) : 0);
    w.U32(object.flags);
    w.U8(object.item);
}

bool ReadStaticRecord(const uint8_t* in, StaticObject& object) {
    RecordReader r{in};
    const uint8_t gridX = r.U8();
    const uint8_t gridY = r.U8();
    const int16_t sprite = r.S16();
    const uint32_t cell = r.U32();
    const uint32_t flags = r.U32();
    const uint8_t item = r.U8();
    if (cell >= static_cast<uint32_t>(GRIDCELLS) || gridX >= GRIDSIZE || gridY >= GRIDSIZE || item >= ITEMKIND_COUNT) {
        return false;
    }
    object.gridX = gridX;
    object.gridY = gridY;
    object.sprite = sprite;
    object.seenCell = &visibleTiles[0][0] + cell;
    object.flags = flags;
    object.item = item;
    return true;
}

void WriteDoorRecord(const Door& door, uint8_t* out) {
    RecordWriter w{out};
    w.U8(door.gridX);
    w.U8(door.gridY);
    w.U8(door.northSouth);
    w.U8(door.lockKind);
    w.U32(static_cast<uint32_t>(door.motion));
    w.U16(static_cast<uint16_t>(door.heldTics));
}

// A record of 10 bytes. The hold time is read after the check because every 16-bit value is
// accepted for it.
bool ReadDoorRecord(const uint8_t* in, Door& door) {
    RecordReader r{in};
    const uint8_t gridX = r.U8();
    const uint8_t gridY = r.U8();
    const uint8_t northSouth = r.U8();
    const uint8_t lockKind = r.U8();
    const int32_t motion = r.S32();
    if (gridX >= GRIDSIZE || gridY >= GRIDSIZE || northSouth > 1 || lockKind > LOCK_ELEVATOR ||
        !InRange(motion, DOOR_OPEN, DOOR_CLOSING)) {
        return false;
    }
    door.gridX = gridX;
    door.gridY = gridY;
    door.northSouth = northSouth;
    door.lockKind = lockKind;
    door.motion = static_cast<DoorMotion>(motion);
    door.heldTics = r.S16();
    return true;
}

// Fills 80 bytes. The two lists of 16-bit fields must match those in ReadGameProgressRecord name
// for name; a swap within one list would go unnoticed wherever both values are in range.
void WriteGameProgressRecord(const GameProgress& p, uint8_t* out) {
    RecordWriter w{out};
    w.U16(static_cast<uint16_t>(p.difficulty));
    w.U16(static_cast<uint16_t>(p.mapInEpisode));
    w.U32(static_cast<uint32_t>(p.scoreAtLevelStart));
    w.U32(static_cast<uint32_t>(p.score));
    w.U32(static_cast<uint32_t>(p.nextBonusLife));
    for (int16_t value : {p.lives, p.health, p.bobLift, p.bobLiftDir, p.bobSway, p.bobSwayDir, p.ammo, p.keys}) {
        w.U16(static_cast<uint16_t>(value));
    }
    w.U32(static_cast<uint32_t>(p.topWeapon));
    w.U32(static_cast<uint32_t>(p.weapon));
    w.U32(static_cast<uint32_t>(p.preferredWeapon));
    for (int16_t value : {p.face, p.attackStep, p.attackTics, p.weaponSpriteFrame, p.episode, p.secretsFound,
                          p.treasuresFound, p.killsMade, p.secretsTotal, p.treasuresTotal, p.killsTotal}) {
        w.U16(static_cast<uint16_t>(value));
    }
    w.U32(static_cast<uint32_t>(p.levelTics));
    w.U32(static_cast<uint32_t>(p.killSpotX));
    w.U32(static_cast<uint32_t>(p.killSpotY));
    w.U8(p.victory);
    w.U8(p.killReplayShown);
}

// Episodes hold ten maps each; the archive holds sixty.
constexpr int EPISODE_COUNT = 6;
constexpr int MAPS_PER_EPISODE = 10;

// The fields that later index a table, place the weapon or the face, or are
// summed: each within what play itself can produce.
bool ProgressCountersInRange(const GameProgress& p) {
    const Fixed16 mapEnd = GRIDSIZE << TILESHIFT;
    // The health and face limits keep ShowFace on the face pictures: health 1 and face 2 give 109
    // + 3 * (99 / 16) + 2 = 129, one below DEADFACEPIC. Health above 100 could select a picture
    // before FACE0PIC.
    return InRange(p.score, 0, MAXSCORE) && InRange(p.scoreAtLevelStart, 0, MAXSCORE) &&
           InRange(p.nextBonusLife, 0, MAXSCORE) && InRange(p.lives, 0, MAXLIVES) && InRange(p.health, 0, 100) &&
           InRange(p.bobLift, 0, 10) && InRange(p.bobLiftDir, 0, 2) && InRange(p.bobSway, 0, 20) &&
           InRange(p.bobSwayDir, 0, 2) && InRange(p.ammo, 0, MAXAMMO) && InRange(p.keys, 0, 15) &&
           InRange(p.face, 0, 2) && InRange(p.attackStep, 0, ATTACKSTEPS - 1) &&
           InRange(p.attackTics, -MAXATTACKTICS, MAXATTACKTICS) && InRange(p.weaponSpriteFrame, 0, MAXWEAPONFRAME) &&
           InRange(p.secretsFound, 0, GRIDCELLS) && InRange(p.secretsTotal, 0, GRIDCELLS) &&
           InRange(p.treasuresFound, 0, STATIC_CAPACITY) && InRange(p.treasuresTotal, 0, STATIC_CAPACITY) &&
           InRange(p.killsMade, 0, ACTOR_CAPACITY) && InRange(p.killsTotal, 0, ACTOR_CAPACITY) &&
           InRange(p.levelTics, 0, MAXLEVELTICS) && InRange(p.killSpotX, 0, mapEnd) &&
           InRange(p.killSpotY, 0, mapEnd) && p.victory <= 1;
}

bool ReadGameProgressRecord(const uint8_t* in, GameProgress& p) {
    RecordReader r{in};
    // Starts from zeros rather than from p, unlike the actor reader, because the record supplies
    // the progress fields itself.
    GameProgress read{};
    read.difficulty = r.S16();
    read.mapInEpisode = r.S16();
    read.scoreAtLevelStart = r.S32();
    read.score = r.S32();
    read.nextBonusLife = r.S32();
    for (int16_t* field : {&read.lives, &read.health, &read.bobLift, &read.bobLiftDir, &read.bobSway, &read.bobSwayDir,
                           &read.ammo, &read.keys}) {
        *field = r.S16();
    }
    const int32_t topWeapon = r.S32();
    const int32_t weapon = r.S32();
    const int32_t preferredWeapon = r.S32();
    for (int16_t* field :
         {&read.face, &read.attackStep, &read.attackTics, &read.weaponSpriteFrame, &read.episode, &read.secretsFound,
          &read.treasuresFound, &read.killsMade, &read.secretsTotal, &read.treasuresTotal, &read.killsTotal}) {
        *field = r.S16();
    }
    read.levelTics = r.S32();
    read.killSpotX = r.S32();
    read.killSpotY = r.S32();
    read.victory = r.U8();
    read.killReplayShown = r.U8();
    // The weapons are checked as integers before they are cast. WEAPON_NONE is allowed, which
    // ShowWeapon handles by drawing no icon.
    if (!InRange(read.difficulty, 0, 3) || !InRange(read.episode, 0, EPISODE_COUNT - 1) ||
        !InRange(read.mapInEpisode, 0, MAPS_PER_EPISODE - 1) || !InRange(topWeapon, WEAPON_NONE, WEAPON_GATLING) ||
        !InRange(weapon, WEAPON_NONE, WEAPON_GATLING) || !InRange(preferredWeapon, WEAPON_NONE, WEAPON_GATLING) ||
        !ProgressCountersInRange(read)) {
        return false;
    }
    read.topWeapon = static_cast<Weapon>(topWeapon);
    read.weapon = static_cast<Weapon>(weapon);
    read.preferredWeapon = static_cast<Weapon>(preferredWeapon);
    p = read;
    return true;
}

// The occupant word is saved as it stands, since it refers to an actor by index and not by
// address.
uint16_t OccupantSavedWord(uint16_t code) { return code; }

// A word marked as an actor must carry an index inside objlist, or it is refused and `code` stays
// unchanged. All other words pass as they are.
bool OccupantFromSavedWord(uint16_t word, uint16_t& code) {
    if (OccupantIsActor(word) && (word & ~OCCUPANT_ACTOR) >= ACTOR_CAPACITY) {
        return false;
    }
    code = word;
    return true;
}
