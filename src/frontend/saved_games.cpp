/*
 * Turns the running level into one byte image and back again, and fills the game record for a new
 * game. Writing goes through BuildImage, which appends each part in a fixed order while a running
 * checksum is kept over some of them. Reading goes in two stages: DecodeSavedGame unpacks and
 * checks the whole image into a SavedGame, and only then does RebuildLevel set up the level and
 * lay the saved values over it. The Put and Take functions must agree on order, sizes and chunks,
 * because the format carries no tags.
 */
#include "frontend/saved_games.h"

#include <cstring>
#include <memory>
#include <vector>

#include "base/record_bytes.h"
#include "data/map_archive.h"
#include "data/page_file.h"
#include "frontend/control_panel.h"
#include "frontend/intermission.h"
#include "input/input.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "world/actors.h"
#include "world/doors.h"
#include "world/enemies.h"
#include "world/level_setup.h"
#include "world/player.h"
#include "world/world_model.h"

// Offsets within the snapshot image, which starts at file offset 32.
constexpr size_t IMAGE_ACTORS = SAVE_ACTORS_OFFSET - SAVE_NAME_BYTES;
// Each result is stored as four 32-bit values, hence 16 bytes.
constexpr size_t LEVEL_RESULT_BYTES = LEVEL_RESULT_COUNT * 16;
// The highest map code that IsFloorCode accepts; the lowest is AREABASE.
constexpr int LAST_FLOOR_CODE = 166;
// A song's length word allows at most this many positions.
constexpr int32_t MAXMUSICOFFSET = 0x8000;

// Shown in two cases: the progress record can't be decoded, or it decodes but its map has no
// header.
static const char missingLevelMessage[] = "The saved game names a\nlevel the game doesn't have.";
static const char corruptedMessage[] =
    "Your Save Game file is,\nshall we say, \"corrupted\".\nBut I'll let you go on and\nplay anyway....";

// Bytes 1, 2, 4 add 1^2 = 3 and 2^4 = 6, so sum grows by 9. The pair that straddles two calls is
// not counted and a single byte adds nothing, so the result depends on how the data is cut into
// calls. Writer and reader must therefore use the same chunks.
int32_t SaveChecksum(const uint8_t* bytes, int length, int32_t sum) {
    // The sum is kept unsigned so that it wraps on overflow, which signed arithmetic may not do.
    uint32_t total = static_cast<uint32_t>(sum);
    for (int i = 0; i + 1 < length; i++) total += bytes[i] ^ bytes[i + 1];
    return static_cast<int32_t>(total);
}

// Fields not set below start at zero because the whole record is cleared first. The level itself
// is not touched here; raising newGameRequested is the signal that a new game is wanted.
void SetupNewGame(int difficulty, int episode) {
    std::memset(&gameState, 0, sizeof gameState);
    gameState.difficulty = static_cast<int16_t>(difficulty);
    gameState.topWeapon = gameState.weapon = gameState.preferredWeapon = WEAPON_PISTOL;
    gameState.health = 100;
    gameState.ammo = 20;
    gameState.lives = 0;
    gameState.nextBonusLife = 40000;
    gameState.episode = static_cast<int16_t>(episode);
    newGameRequested = true;
}

// ---- the disk picture shown while a snapshot is written or read -------------

struct DiskAnimation {
    // Screen position of the picture; 0, 0 means that nothing is drawn.
    int x, y;
    // Which of the two pictures comes next, 0 or 1.
    int frame;
};

// Draws one picture and flips to the other, so successive calls alternate them. The same build and
// decode code can run silently when given position 0, 0.
static void ShowDiskStep(DiskAnimation& disk) {
    if (disk.x == 0 && disk.y == 0) return;
    VL_DrawPicture(disk.x, disk.y, disk.frame ? PIC_DISK_2 : PIC_DISK_1);
    VL_UpdateDisplay();
    disk.frame ^= 1;
}

// ---- state references ----------------------------------------------------------
// A state is counted in whole table entries from its table's base state.

static bool IsPlayerState(const ActorState* state) { return state >= &playerStates[0] && state < &playerStates[0] + 2; }

// For the player, a state outside the two entries of playerStates is saved as 0, which also covers
// a cleared state. Other actors get their number from the enemy table.
static int32_t StateReferenceOf(const Actor& actor) {
    if (&actor == playerActor)
        return IsPlayerState(actor.currentState) ? static_cast<int32_t>(actor.currentState - &playerControlState) : 0;
    return EnemyStateReference(actor.currentState);
}

// The reverse of StateReferenceOf. The caller must say whether the record is the player's, since
// the same number means a different state in each table. A player number other than 0 or 1 gives
// null, and TakeActors refuses the file on null.
static const ActorState* StateFromReference(int32_t reference, bool player) {
    if (!player) return EnemyStateFromReference(reference);
    return reference >= 0 && reference < 2 ? &playerStates[reference] : nullptr;
}

// ---- writing ---------------------------------------------------------------------

static void PutChecked(ByteWriter& out, uint32_t& sum, const uint8_t* bytes, size_t size) {
    PutBytes(out, bytes, size);
    sum = static_cast<uint32_t>(SaveChecksum(bytes, static_cast<int>(size), static_cast<int32_t>(sum)));
}

// The results are gathered in a block first so that they enter the sum as one chunk of
// LEVEL_RESULT_BYTES, the way DecodeSavedGame takes them.
static void PutLevelResults(ByteWriter& out, uint32_t& sum) {
    ByteWriter block;
    for (const LevelResult& result : levelResults) {
        PutU32(block, static_cast<uint32_t>(result.killPercent));
        PutU32(block, static_cast<uint32_t>(result.secretPercent));
        PutU32(block, static_cast<uint32_t>(result.treasurePercent));
        PutU32(block, static_cast<uint32_t>(result.seconds));
    }
    PutChecked(out, sum, reinterpret_cast<const uint8_t*>(block.bytes.data()), block.bytes.size());
}

// Writes column by column, so the word of tile x, y is number x * GRIDSIZE + y, the order in which
// RebuildOccupants walks the grid. Each word is a chunk of its own in the sum, low byte first.
static void PutOccupants(ByteWriter& out, uint32_t& sum) {
    for (int x = 0; x < GRIDSIZE; x++)
        for (int y = 0; y < GRIDSIZE; y++) {
            uint16_t word = OccupantSavedWord(tileOccupant[x][y]);
            uint8_t bytes[2] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
            PutChecked(out, sum, bytes, 2);
        }
}

// Actors whose state was cleared are on their way out of the list and are
// not saved; the record before one then links past it, because loading
// follows the links to learn each record's objlist index.
static void PutActors(ByteWriter& out) {
    uint8_t record[ACTOR_RECORD_SIZE];
    // Zero is right for the first record as well, since the player never patches a link and sets
    // this offset before any other actor is written.
    size_t previous = 0;  // where the last record written starts
    for (const Actor* actor = playerActor; actor; actor = actor->nextActor) {
        if (!actor->currentState && actor != playerActor) continue;
        if (actor != playerActor) {
            uint32_t index = static_cast<uint32_t>(ActorIndex(actor));
            for (int b = 0; b < 4; b++)
                out.bytes[previous + ACTOR_RECORD_BODY_SIZE + b] = static_cast<char>(index >> (8 * b));
        }
        WriteActorRecord(*actor, StateReferenceOf(*actor), record);
        previous = out.bytes.size();
        PutBytes(out, record, sizeof record);
    }
    // The end record is zero except for its first four bytes, which read back as SAVE_END_ACTIVITY
    // and stop TakeActors.
    std::memset(record, 0, sizeof record);
    std::memset(record, 0xFF, 4);
    PutBytes(out, record, sizeof record);
}

// All slots are written, not just the used ones, so this part has the same size in every file. The
// count in front tells loading where the used slots end.
static void PutStatics(ByteWriter& out, uint32_t& sum) {
    uint16_t count = static_cast<uint16_t>(laststatobj - staticList);
    uint8_t countBytes[2] = {static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
    PutChecked(out, sum, countBytes, 2);
    uint8_t record[STATIC_RECORD_SIZE];
    for (const StaticObject& object : staticList) {
        WriteStaticRecord(object, record);
        PutChecked(out, sum, record, sizeof record);
    }
}

// Open amounts come first, then the door records, each group as one chunk. Like the statics, the
// whole table is written whatever the number of doors in use.
static void PutDoors(ByteWriter& out, uint32_t& sum) {
    ByteWriter amounts;
    for (uint16_t amount : doorOpenAmount) PutU16(amounts, amount);
    PutChecked(out, sum, reinterpret_cast<const uint8_t*>(amounts.bytes.data()), amounts.bytes.size());
    // The vector starts zeroed, so a record byte that WriteDoorRecord might leave alone has a
    // fixed value in the file and in the sum.
    std::vector<uint8_t> records(DOOR_CAPACITY * DOOR_RECORD_SIZE);
    for (int i = 0; i < DOOR_CAPACITY; i++) WriteDoorRecord(doorList[i], &records[i * DOOR_RECORD_SIZE]);
    PutChecked(out, sum, records.data(), records.size());
}

// Ten bytes in the order state, tile, x, y, direction, position. DecodeSavedGame takes them in the
// same order and the same chunks; the two one-byte chunks leave the sum as it is.
static void PutPushWall(ByteWriter& out, uint32_t& sum) {
    const uint8_t state[2] = {static_cast<uint8_t>(pushWallState & 0xFF), static_cast<uint8_t>(pushWallState >> 8)};
    const uint8_t x[2] = {static_cast<uint8_t>(pushWallX & 0xFF), static_cast<uint8_t>(pushWallX >> 8)};
    const uint8_t y[2] = {static_cast<uint8_t>(pushWallY & 0xFF), static_cast<uint8_t>(pushWallY >> 8)};
    const uint8_t pos[2] = {static_cast<uint8_t>(pushWallPos & 0xFF), static_cast<uint8_t>(pushWallPos >> 8)};
    PutChecked(out, sum, state, 2);
    PutChecked(out, sum, &pushWallTile, 1);
    PutChecked(out, sum, x, 2);
    PutChecked(out, sum, y, 2);
    PutChecked(out, sum, &pushWallDir, 1);
    PutChecked(out, sum, pos, 2);
}

// The order of the calls is the file format. Area links, reached areas and actors go in through
// PutBytes and stay outside the sum, and the music offset follows the stored sum, so it is not
// covered either. Changing any of this means changing DecodeSavedGame in step.
static std::string BuildImage(DiskAnimation& disk) {
    ByteWriter out;
    uint32_t sum = 0;
    uint8_t progress[GAMEPROGRESS_RECORD_SIZE];
    WriteGameProgressRecord(gameState, progress);
    ShowDiskStep(disk);
    PutChecked(out, sum, progress, sizeof progress);
    PutLevelResults(out, sum);
    ShowDiskStep(disk);
    PutChecked(out, sum, &tileGrid[0][0], GRIDCELLS);
    ShowDiskStep(disk);
    PutOccupants(out, sum);
    ShowDiskStep(disk);
    PutBytes(out, &areaLinks[0][0], AREACOUNT * AREACOUNT);
    PutBytes(out, areaReached, AREACOUNT);
    ShowDiskStep(disk);
    PutActors(out);
    ShowDiskStep(disk);
    PutStatics(out, sum);
    ShowDiskStep(disk);
    PutDoors(out, sum);
    PutPushWall(out, sum);
    PutU32(out, sum);
    PutU32(out, static_cast<uint32_t>(savedMusicOffset));
    return out.bytes;
}

// Position 0, 0 keeps the disk picture off, so building the image draws nothing.
std::string BuildSavedGameImage() {
    DiskAnimation disk{0, 0, 0};
    return BuildImage(disk);
}

// The image is complete in memory before the first byte goes to the file.
bool SaveGameState(FILE* file, int x, int y) {
    DiskAnimation disk{x, y, 0};
    std::string image = BuildImage(disk);
    std::fwrite(image.data(), 1, image.size(), file);
    return true;
}

// ---- reading -----------------------------------------------------------------------

// Everything a snapshot holds, decoded and checked before any of it reaches
// the world, so a damaged file can be refused without harm.
struct SavedGame {
    GameProgress progress;
    LevelResult results[LEVEL_RESULT_COUNT];
    uint8_t tiles[GRIDCELLS];
    uint16_t occupantWords[GRIDCELLS];
    uint8_t links[AREACOUNT * AREACOUNT];
    uint8_t reached[AREACOUNT];
    std::vector<Actor> actors;              // the player first
    std::vector<uint32_t> actorSavedIndex;  // objlist index each actor had when saved
    // How many entries at the front of statics are in use; at most STATIC_CAPACITY once decoded.
    uint16_t staticCount;
    StaticObject statics[STATIC_CAPACITY];
    uint16_t openAmounts[DOOR_CAPACITY];
    Door doors[DOOR_CAPACITY];
    uint16_t pushState, pushX, pushY, pushPos;
    uint8_t pushTile, pushDir;
    // A difference between the two sums does not make decoding fail. LoadGameState compares them
    // after the level is rebuilt.
    int32_t storedChecksum;
    int32_t computedChecksum;
    // May be negative here; RebuildLevel turns a negative value into 0.
    int32_t musicOffset;
};

// Returns a pointer into the image, not a copy, so the image must outlive its use. When too few
// bytes are left it returns null and leaves the sum alone.
static const uint8_t* TakeChecked(ByteReader& in, uint32_t& sum, size_t size) {
    const uint8_t* bytes = SkipBytes(in, size);
    if (bytes) sum = static_cast<uint32_t>(SaveChecksum(bytes, static_cast<int>(size), static_cast<int32_t>(sum)));
    return bytes;
}

// Low byte first: 0x34, 0x12 gives 0x1234. Running out of data gives 0, which looks like a real
// value, so DecodeSavedGame checks the remaining length before it relies on this.
static uint16_t TakeCheckedU16(ByteReader& in, uint32_t& sum) {
    const uint8_t* p = TakeChecked(in, sum, 2);
    return p ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

static uint8_t TakeCheckedU8(ByteReader& in, uint32_t& sum) {
    const uint8_t* p = TakeChecked(in, sum, 1);
    return p ? p[0] : 0;
}

// Reads four bytes, lowest first. It serves both for the first field of an actor record, at offset
// 0, and for the link after the record's body. The casts come before the shifts so that a high top
// byte can't reach a sign bit.
static uint32_t LinkOf(const uint8_t* record, size_t offset) {
    return static_cast<uint32_t>(record[offset]) | static_cast<uint32_t>(record[offset + 1]) << 8 |
           static_cast<uint32_t>(record[offset + 2]) << 16 | static_cast<uint32_t>(record[offset + 3]) << 24;
}

static bool OnMap(int x, int y) { return x >= 0 && y >= 0 && x < GRIDSIZE && y < GRIDSIZE; }

// A sprite number the view can draw: known to the open page file (any while
// none is open, as for the checking reader alone).
static bool IsDrawableSprite(int sprite) {
    const int count = PM_SpriteCount();
    return sprite >= 0 && (count == 0 || sprite < count);
}

static bool IsEndRecord(const uint8_t* record) { return LinkOf(record, 0) == SAVE_END_ACTIVITY; }

// The actor records: the player, then others up to the end record. A file
// without an end record, or with more actors than the pool holds, is refused
// before a single actor is taken.
static bool TakeActors(ByteReader& in, SavedGame& game, std::string& message) {
    uint32_t savedIndex = 0;  // the player is always record 0
    for (;;) {
        const uint8_t* record = SkipBytes(in, ACTOR_RECORD_SIZE);
        if (!record) {
            message = "The saved game ends inside\nits actor list.";
            return false;
        }
        // The first record is not tested for the end mark, so a list that is accepted holds at
        // least the player. RebuildActors relies on that when it takes actors[0].
        if (!game.actors.empty() && IsEndRecord(record)) return true;
        // This test comes after the end test so that a file with exactly ACTOR_CAPACITY actors
        // still loads.
        if (game.actors.size() == ACTOR_CAPACITY) {
            message = "The saved game holds more\nactors than a level can.";
            return false;
        }
        Actor actor{};
        int32_t reference = 0;
        bool player = game.actors.empty();
        // The state is assigned inside the condition so that its sprite can be looked at next; the
        // order of the three tests matters. For a state whose sprite is -1, aux1 + 7 must be
        // drawable: with 100 sprites, an aux1 of 92 passes as 99 and 93 is refused as 100.
        if (!ReadActorRecord(record, actor, reference) ||
            !(actor.currentState = StateFromReference(reference, player)) ||
            (actor.currentState->sprite == -1 && !IsDrawableSprite(actor.aux1 + 7))) {
            message = "The saved game holds an\nactor the game can't use.";
            return false;
        }
        if (!OnMap(actor.x >> TILESHIFT, actor.y >> TILESHIFT)) {
            message = "The saved game holds an\nactor off the map.";
            return false;
        }
        game.actors.push_back(actor);
        game.actorSavedIndex.push_back(savedIndex);
        savedIndex = LinkOf(record, ACTOR_RECORD_BODY_SIZE);  // nextActor: the index of the next record
    }
}

// Every slot must decode, but position and sprite are checked only for the slots in use, since the
// rest may hold leftovers. A sprite of -1 is accepted without asking the page file.
static bool TakeStatics(ByteReader& in, uint32_t& sum, SavedGame& game, std::string& message) {
    game.staticCount = TakeCheckedU16(in, sum);
    if (game.staticCount > STATIC_CAPACITY) {
        message = "The saved game holds more\nstatic objects than a\nlevel can.";
        return false;
    }
    for (int i = 0; i < STATIC_CAPACITY; i++) {
        StaticObject& object = game.statics[i];
        const uint8_t* record = TakeChecked(in, sum, STATIC_RECORD_SIZE);
        bool inUse = i < game.staticCount;
        if (record && (!ReadStaticRecord(record, object) ||
                       (inUse && (!OnMap(object.gridX, object.gridY) ||
                                  (object.sprite != -1 && !IsDrawableSprite(object.sprite)))))) {
            message = "The saved game holds a\nstatic object the game\ncan't use.";
            return false;
        }
    }
    return true;
}

static bool TakeDoors(ByteReader& in, uint32_t& sum, SavedGame& game, std::string& message) {
    const uint8_t* amounts = TakeChecked(in, sum, DOOR_CAPACITY * 2);
    const uint8_t* records = TakeChecked(in, sum, DOOR_CAPACITY * DOOR_RECORD_SIZE);
    if (!amounts || !records) return true;  // the caller reports the short file
    for (int i = 0; i < DOOR_CAPACITY; i++) {
        game.openAmounts[i] = static_cast<uint16_t>(amounts[2 * i] | amounts[2 * i + 1] << 8);
        if (!ReadDoorRecord(records + i * DOOR_RECORD_SIZE, game.doors[i])) {
            message = "The saved game holds a\ndoor the game can't use.";
            return false;
        }
    }
    return true;
}

// Percentages and seconds are summed over the episode for the final tally.
static bool LevelResultInRange(const LevelResult& result) {
    const int32_t maxSeconds = MAXLEVELTICS / 70;
    for (int32_t percent : {result.killPercent, result.secretPercent, result.treasurePercent})
        if (percent < 0 || percent > 100) return false;
    return result.seconds >= 0 && result.seconds <= maxSeconds;
}

// The push-wall's own tile, and while it moves the tile it enters, lie on the
// map; its position within the tile is 0..63 and its progress below the end.
static bool PushWallInRange(const SavedGame& game) {
    static const int dx[4] = {0, 1, 0, -1};
    static const int dy[4] = {-1, 0, 1, 0};
    if (!OnMap(game.pushX, game.pushY) || game.pushDir > 3 || game.pushPos >= 64 || game.pushState >= PUSHWALL_MAXTICS)
        return false;
    return game.pushState == 0 || OnMap(game.pushX + dx[game.pushDir], game.pushY + dy[game.pushDir]);
}

// Reads the image front to back, filling game and stopping at the first thing it can't accept,
// with the reason in message. Nothing in the world is changed, though the disk picture may be
// drawn. On failure game is only partly filled and must not be used.
static bool DecodeSavedGame(const uint8_t* data, size_t size, SavedGame& game, std::string& message,
                            DiskAnimation& disk) {
    ByteReader in = MakeByteReader(data, size);
    uint32_t sum = 0;
    const uint8_t* progress = TakeChecked(in, sum, GAMEPROGRESS_RECORD_SIZE);
    const uint8_t* results = TakeChecked(in, sum, LEVEL_RESULT_BYTES);
    const uint8_t* tiles = TakeChecked(in, sum, GRIDCELLS);
    // IMAGE_ACTORS is 13854 - 32 = 13822 bytes. Requiring that many here covers the occupant words
    // and area tables read below, which have no length checks of their own.
    if (!progress || !results || !tiles || size < IMAGE_ACTORS) {
        message = "The saved game ends\nbefore its level.";
        return false;
    }
    if (!ReadGameProgressRecord(progress, game.progress)) {
        message = missingLevelMessage;
        return false;
    }
    ShowDiskStep(disk);
    ByteReader resultBytes = MakeByteReader(results, LEVEL_RESULT_BYTES);
    for (LevelResult& result : game.results) {
        result.killPercent = static_cast<int32_t>(GetU32(resultBytes));
        result.secretPercent = static_cast<int32_t>(GetU32(resultBytes));
        result.treasurePercent = static_cast<int32_t>(GetU32(resultBytes));
        result.seconds = static_cast<int32_t>(GetU32(resultBytes));
        if (!LevelResultInRange(result)) {
            message = "The saved game holds level\nresults the game can't use.";
            return false;
        }
    }
    std::memcpy(game.tiles, tiles, GRIDCELLS);
    // Taken one word at a time because PutOccupants summed them that way; one large chunk would
    // give another checksum.
    for (uint16_t& word : game.occupantWords) word = TakeCheckedU16(in, sum);
    GetBytes(in, game.links, sizeof game.links);
    GetBytes(in, game.reached, sizeof game.reached);
    ShowDiskStep(disk);
    if (!TakeActors(in, game, message)) return false;
    ShowDiskStep(disk);
    // The actor list varies in length but everything after it is fixed, so one test covers the
    // statics, doors, push-wall, checksum and music offset. Bytes beyond the tail are ignored.
    if (in.size - in.pos < static_cast<size_t>(SAVE_TAIL_BYTES)) {
        message = "The saved game ends early.";
        return false;
    }
    if (!TakeStatics(in, sum, game, message)) return false;
    ShowDiskStep(disk);
    if (!TakeDoors(in, sum, game, message)) return false;
    game.pushState = TakeCheckedU16(in, sum);
    game.pushTile = TakeCheckedU8(in, sum);
    game.pushX = TakeCheckedU16(in, sum);
    game.pushY = TakeCheckedU16(in, sum);
    game.pushDir = TakeCheckedU8(in, sum);
    game.pushPos = TakeCheckedU16(in, sum);
    // The running sum is taken here, after the last push-wall chunk, which is the point where
    // BuildImage stores it.
    game.computedChecksum = static_cast<int32_t>(sum);
    game.storedChecksum = static_cast<int32_t>(GetU32(in));
    game.musicOffset = static_cast<int32_t>(GetU32(in));
    if (!PushWallInRange(game)) {
        message = "The saved game holds a\npush-wall off the map.";
        return false;
    }
    // Only the upper limit refuses a file; negative positions pass and are set to 0 on loading.
    if (game.musicOffset >= MAXMUSICOFFSET) {
        message = "The saved game holds a\nmusic position the game\ncan't use.";
        return false;
    }
    return true;
}

// Runs the same decoder as LoadGameState with the disk picture off and drops the result. A
// checksum mismatch still returns true, since that costs the player score and weapons but does not
// stop a load. Whether the map has a header is not tested here.
bool CheckSavedGameImage(const uint8_t* data, size_t size, std::string& message) {
    std::unique_ptr<SavedGame> game(new SavedGame());
    DiskAnimation disk{0, 0, 0};
    return DecodeSavedGame(data, size, *game, message, disk);
}

// ---- rebuilding the level -------------------------------------------------------------

// Copies everything but the two links, which belong to the live list.
static void CopyActorBody(Actor& to, const Actor& from) {
    Actor* next = to.nextActor;
    Actor* prev = to.prevActor;
    to = from;
    to.nextActor = next;
    to.prevActor = prev;
}

// Saved occupant words name actors by the objlist index they had when the
// game was saved; the loaded actors are renumbered, so each word is mapped
// through the indices recorded in the saved list's links. A word naming no
// saved actor leaves the tile free.
static void RebuildOccupants(const SavedGame& game, const std::vector<Actor*>& loaded) {
    std::vector<Actor*> bySavedIndex(OCCUPANT_ACTOR, nullptr);
    // Indices too large for an occupant word are skipped, which also keeps the write inside the
    // table.
    for (size_t i = 0; i < loaded.size(); i++)
        if (game.actorSavedIndex[i] < OCCUPANT_ACTOR) bySavedIndex[game.actorSavedIndex[i]] = loaded[i];
    for (int cell = 0; cell < GRIDCELLS; cell++) {
        uint16_t word = game.occupantWords[cell];
        Actor* actor = OccupantIsActor(word) ? bySavedIndex[word & ~OCCUPANT_ACTOR] : nullptr;
        (&tileOccupant[0][0])[cell] = OccupantIsActor(word) ? (actor ? ActorOccupant(actor) : 0) : word;
    }
}

// Replaces the actors that SetupLevel placed. The returned pointers are in the order of
// game.actors, so entry i in both is the same actor, which RebuildOccupants needs. TakeActors has
// already held the number to ACTOR_CAPACITY.
static std::vector<Actor*> RebuildActors(const SavedGame& game) {
    std::vector<Actor*> loaded;
    ResetActorPool();
    CopyActorBody(*playerActor, game.actors[0]);
    loaded.push_back(playerActor);
    for (size_t i = 1; i < game.actors.size(); i++) {
        GetNewActor();
        CopyActorBody(*newActor, game.actors[i]);
        loaded.push_back(newActor);
    }
    return loaded;
}

static bool IsFloorCode(int code) { return code > AREABASE - 1 && code <= LAST_FLOOR_CODE; }

// A push-wall moved before the save left a tile with no floor code under its
// old place; the floor is taken from the neighbours east, north, south and
// west, the last one with a floor code winning.
static void RepairPushWallFloors() {
    static const int dx[4] = {1, 0, 0, -1};
    static const int dy[4] = {0, -1, 1, 0};
    for (int y = 0; y < GRIDSIZE; y++)
        for (int x = 0; x < GRIDSIZE; x++) {
            // Repairs only tiles that carry the push-wall marker, are empty in the saved grid and
            // have no floor code yet. A push-wall that was never moved still has its tile and is
            // left alone.
            if (MapWord(1, x, y) != PUSHWALL_MARKER || tileGrid[x][y] != 0 || IsFloorCode(MapWord(0, x, y))) continue;
            uint16_t floor = MapWord(0, x, y);
            for (int d = 0; d < 4; d++) {
                int nx = x + dx[d], ny = y + dy[d];
                if (nx < 0 || ny < 0 || nx >= GRIDSIZE || ny >= GRIDSIZE) continue;
                if (MapWord(0, nx, ny) > AREABASE - 1) floor = MapWord(0, nx, ny);
            }
            MapWord(0, x, y) = floor;
            // The marker is removed even when no neighbour had a floor code, so the empty tile no
            // longer counts as a push-wall.
            MapWord(1, x, y) = 0;
        }
}

// The player's tile and area follow from its position. This is the part of a
// zero-length step that matters here; a real step would also advance the
// weapon bob and could trigger the exit marker.
static void PlacePlayerOnItsTile() {
    int tileX = playerActor->x >> TILESHIFT;
    int tileY = playerActor->y >> TILESHIFT;
    if (tileX < 0 || tileY < 0 || tileX >= GRIDSIZE || tileY >= GRIDSIZE) return;
    playerActor->gridX = static_cast<uint16_t>(tileX);
    playerActor->gridY = static_cast<uint16_t>(tileY);
    playerActor->area = static_cast<uint8_t>(MapWord(0, tileX, tileY) - AREABASE);
}

// Must run after RebuildLevel, which would otherwise put the saved values back. Health, map and
// the state of the level stay as loaded.
static void ApplyCorruptionPenalty() {
    gameState.score = gameState.scoreAtLevelStart = 0;
    gameState.lives = 0;
    gameState.topWeapon = gameState.weapon = gameState.preferredWeapon = WEAPON_PISTOL;
    gameState.ammo = 8;
}

// Expects a fully checked game and can't be undone or fail. The level is first built from its map,
// then the saved parts are written over it, so each copy has to come after SetupLevel.
static void RebuildLevel(const SavedGame& game) {
    // SetupLevel takes no arguments, so the saved progress has to be in place before the call.
    gameState = game.progress;
    std::memcpy(levelResults, game.results, sizeof levelResults);
    SetupLevel();
    gameState = game.progress;  // placing the player stepped the weapon bob
    std::memcpy(&tileGrid[0][0], game.tiles, GRIDCELLS);
    std::vector<Actor*> loaded = RebuildActors(game);
    // Needs the new actor pointers, so it can't run before RebuildActors.
    RebuildOccupants(game, loaded);
    std::memcpy(&areaLinks[0][0], game.links, sizeof game.links);
    std::memcpy(areaReached, game.reached, sizeof game.reached);
    // One past the last static in use, the same distance that PutStatics measured as its count.
    laststatobj = &staticList[game.staticCount];
    std::memcpy(staticList, game.statics, sizeof staticList);
    std::memcpy(doorOpenAmount, game.openAmounts, sizeof doorOpenAmount);
    std::memcpy(doorList, game.doors, sizeof doorList);
    pushWallState = game.pushState;
    pushWallTile = game.pushTile;
    pushWallX = game.pushX;
    pushWallY = game.pushY;
    pushWallDir = game.pushDir;
    pushWallPos = game.pushPos;
    // Runs after the saved tile grid is in place, which shows where walls are gone, and before the
    // player is placed, who may be standing on a repaired floor and takes the area from it.
    if (gameState.secretsFound != 0) RepairPushWallFloors();
    PlacePlayerOnItsTile();
    savedMusicOffset = game.musicOffset < 0 ? 0 : game.musicOffset;
}

// Tells the player why a file is not loaded; the level stays as it was.
static bool RefuseSavedGame(const char* message) {
    ShowMessageBox(message);
    IN_ForgetKeys();
    IN_Acknowledge();
    return false;
}

// Reads from the current file position to the end, so the caller must already have passed the slot
// name. Every refusal happens before RebuildLevel; from there on the result is true, even when the
// checksums differ.
bool LoadGameState(FILE* file, int x, int y) {
    std::string image;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) image.append(buffer, n);
    std::unique_ptr<SavedGame> game(new SavedGame());
    std::string message;
    DiskAnimation disk{x, y, 0};
    if (!DecodeSavedGame(reinterpret_cast<const uint8_t*>(image.data()), image.size(), *game, message, disk))
        return RefuseSavedGame(message.c_str());
    // Maps are numbered ten to an episode: episode 2, map 3 gives 23. A number outside the table,
    // or one without a header, is refused while the current level is still intact.
    int map = game->progress.mapInEpisode + 10 * game->progress.episode;
    if (map < 0 || map >= MAPCOUNT || !mapHeaders[map]) return RefuseSavedGame(missingLevelMessage);
    RebuildLevel(*game);
    // A mismatch doesn't undo the load. The player is told, then goes on in the loaded level with
    // no score, a pistol and 8 rounds.
    if (game->storedChecksum != game->computedChecksum) {
        ShowMessageBox(corruptedMessage);
        IN_ForgetKeys();
        IN_Acknowledge();
        ApplyCorruptionPenalty();
    }
    return true;
}
