// Saved games: the layout of the snapshot, its checksum, the round trip
// through a real level, the corrupted-file penalty and refused files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/control_panel.h"
#include "frontend/intermission.h"
#include "frontend/saved_games.h"
#include "panel_fixture.h"
#include "video/text_windows.h"
#include "video_fixture.h"
#include "world/actors.h"
#include "world/control_config.h"
#include "world/doors.h"
#include "world/enemies.h"
#include "world/level_setup.h"
#include "world/player.h"
#include "world/world_model.h"

namespace {

// Offsets in the snapshot image (the file from byte 32 on).
constexpr size_t TILEGRID_AT = 80 + 48;
// The grid takes one byte and the occupants one 16-bit word for each of 64 * 64 tiles, hence 4096
// and 8192. Both are stored column by column, so tile (x, y) is entry x * 64 + y.
constexpr size_t OCCUPANT_AT = TILEGRID_AT + 4096;
constexpr size_t AREALINKS_AT = OCCUPANT_AT + 8192;
// 1369 is 37 * 37, a byte for each pair of areas, and a further 37 bytes follow before the first
// actor record.
constexpr size_t ACTORS_AT = AREALINKS_AT + 1369 + 37;

constexpr uint16_t WALL = 1;
constexpr uint16_t WALL12 = 12;
constexpr uint16_t FLOOR_WEST = AREABASE;
constexpr uint16_t FLOOR_EAST = AREABASE + 1;
constexpr uint16_t DOOR_NS = 90;
constexpr uint16_t PLAYER_NORTH = 19;
constexpr uint16_t SENTRY_STANDING = 108;
constexpr uint16_t SENTRY_PATROL = 112;
constexpr uint16_t STATIC_ROW1 = 24;

uint16_t Word(const std::string& image, size_t offset) {
    // Each char goes through uint8_t first: where char is signed, a byte such as 0xFF would widen
    // to -1 and overwrite the high half.
    return static_cast<uint16_t>(static_cast<uint8_t>(image[offset]) | static_cast<uint8_t>(image[offset + 1]) << 8);
}

// Offset of the first byte where two images differ, or -1 when they are equal.
long FirstDifference(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i]) return static_cast<long>(i);
    // When one image is only the start of the other, the difference lies at the end of the shorter
    // one.
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

uint32_t Dword(const std::string& image, size_t offset) {
    return Word(image, offset) | static_cast<uint32_t>(Word(image, offset + 2)) << 16;
}

// A walled map split by a wall at x 20 with a door at (20, 10); the west
// half is area 0, the east half area 1; a push-wall at (30, 30).
struct LevelPlanes {
    // Plane 0 holds walls, doors and floor areas, plane 1 the things placed on them. Plane 2 stays
    // zero.
    std::vector<uint16_t> plane[MAPPLANES];

    LevelPlanes() {
        for (auto& p : plane) p.assign(MAPPLANEWORDS, 0);
        for (int y = 0; y < GRIDSIZE; y++)
            for (int x = 0; x < GRIDSIZE; x++) {
                bool edge = x == 0 || y == 0 || x == GRIDSIZE - 1 || y == GRIDSIZE - 1;
                Set(0, x, y, edge || x == 20 ? WALL : x < 20 ? FLOOR_WEST : FLOOR_EAST);
            }
        // These single tiles overwrite what the loop wrote, so they must come after it; the door,
        // for one, replaces a piece of the dividing wall.
        Set(0, 20, 10, DOOR_NS);
        Set(0, 40, 5, WALL12);
        Set(0, 30, 30, WALL);
        Set(1, 30, 30, PUSHWALL_MARKER);
        Set(1, 5, 10, PLAYER_NORTH);
        Set(1, 6, 6, STATIC_ROW1);
    }
    // Map planes are stored row by row, y * GRIDSIZE + x, the other way round from the grids in
    // the snapshot.
    void Set(int p, int x, int y, uint16_t code) { plane[p][y * GRIDSIZE + x] = code; }
    // Has to run before the level is started, since the actors are created from plane 1 at that
    // point. It adds six sentries, one of them on patrol.
    void AddEnemies() {
        Set(1, 8, 8, SENTRY_STANDING);
        Set(1, 10, 12, SENTRY_PATROL);
        for (int i = 0; i < 4; i++) Set(1, 25 + 2 * i, 20, SENTRY_STANDING);
    }
};

// Only validates: nothing is loaded, and a refusal leaves its reason in message.
bool CheckImage(const std::string& image, std::string& message) {
    return CheckSavedGameImage(reinterpret_cast<const uint8_t*>(image.data()), image.size(), message);
}

// Runs each test on a real level built from a LevelPlanes map. Start makes the screen, the archive
// and the level; a test then changes the live globals, takes a snapshot with BuildSavedGameImage,
// and either inspects its bytes, passes it to CheckImage or reads it back with Load.
class SavedGameTest : public ::testing::Test {
  protected:
    void Start(LevelPlanes& level) {
        const uint16_t* planes[MAPPLANES] = {level.plane[0].data(), level.plane[1].data(), level.plane[2].data()};
        // The screen is made first and released last. The archive must exist before the graphics
        // chunks are cached and the level is set up.
        screen = std::make_unique<TestScreen>(320, 200);
        archive = std::make_unique<PanelArchive>(planes);
        CA_LoadGraphicsChunk(MENU_FONT_CHUNK);
        CA_LoadGraphicsChunk(PIC_DISK_1);
        CA_LoadGraphicsChunk(PIC_DISK_2);
        SetupNewGame(1, 0);
        textWindowHeight = 200;  // the panel's text window, where the message boxes appear
        gameWasLoaded = false;
        // One tic per frame, so each call that moves a door or a push-wall in these tests is a
        // step of one tic.
        frameTics = 1;
        SetupLevel();
    }
    void StartWithEnemies() {
        LevelPlanes level;
        level.AddEnemies();
        Start(level);
    }
    void TearDown() override {
        archive.reset();
        screen.reset();
        gameWasLoaded = false;
    }

    // Loads an image as the control panel does (gameWasLoaded set around it).
    static bool Load(const std::string& image) {
        FILE* file = std::tmpfile();
        std::fwrite(image.data(), 1, image.size(), file);
        // The same stream is read next, so it has to go back from the end of the written data to
        // the start.
        std::rewind(file);
        gameWasLoaded = true;
        bool loaded = LoadGameState(file, 0, 0);
        // Cleared whether or not the load succeeded, so a refused file doesn't affect a later
        // SetupLevel.
        gameWasLoaded = false;
        std::fclose(file);
        return loaded;
    }

    static int Actors() {
        int count = 0;
        // The list starts at the player, so the count includes the player as well as the enemies.
        for (Actor* actor = playerActor; actor; actor = actor->nextActor) count++;
        return count;
    }

    std::unique_ptr<TestScreen> screen;
    std::unique_ptr<PanelArchive> archive;
};

TEST(SaveChecksum, AddsTheXorOfNeighbouringBytes) {
    const uint8_t bytes[] = {1, 3, 7, 0xFF};
    // Four bytes make three neighbouring pairs: 10 + 2 + 4 + 248 = 264. Lengths 1 and 0 have no
    // pair and return the start value unchanged, even a negative one.
    EXPECT_EQ(SaveChecksum(bytes, 4, 10), 10 + (1 ^ 3) + (3 ^ 7) + (7 ^ 0xFF));
    EXPECT_EQ(SaveChecksum(bytes, 1, 10), 10) << "a single byte adds nothing";
    EXPECT_EQ(SaveChecksum(bytes, 0, -4), -4);
}

TEST(SetupNewGame, ResetsTheGameRecord) {
    // Stale values first, so that the zeros below can only come from the reset.
    gameState.score = 1234;
    gameState.keys = 3;
    newGameRequested = false;
    SetupNewGame(2, 0);
    EXPECT_EQ(gameState.difficulty, 2);
    EXPECT_EQ(gameState.score, 0);
    EXPECT_EQ(gameState.keys, 0);
    EXPECT_EQ(gameState.health, 100);
    EXPECT_EQ(gameState.ammo, 20);
    EXPECT_EQ(gameState.lives, 0);
    EXPECT_EQ(gameState.nextBonusLife, 40000);
    EXPECT_EQ(gameState.weapon, WEAPON_PISTOL);
    EXPECT_EQ(gameState.topWeapon, WEAPON_PISTOL);
    EXPECT_EQ(gameState.preferredWeapon, WEAPON_PISTOL);
    EXPECT_TRUE(newGameRequested);
}

TEST_F(SavedGameTest, OnlyThePlayerGivesOneActorRecordAndTheEndRecord) {
    LevelPlanes level;
    Start(level);
    ASSERT_EQ(Actors(), 1);
    std::string image = BuildSavedGameImage();
    const size_t end = ACTORS_AT + SAVE_ACTOR_RECORD;
    // The end record is as long as a full actor record, so the image holds two records and then
    // the tail. A reader can step through the list in equal strides until it meets
    // SAVE_END_ACTIVITY.
    ASSERT_EQ(image.size(), end + SAVE_ACTOR_RECORD + SAVE_TAIL_BYTES);
    EXPECT_NE(Dword(image, ACTORS_AT), SAVE_END_ACTIVITY);
    EXPECT_EQ(Dword(image, end), SAVE_END_ACTIVITY);
    EXPECT_EQ(Word(image, end + SAVE_ACTOR_RECORD), static_cast<uint16_t>(laststatobj - staticList));
}

TEST_F(SavedGameTest, OccupantWordsHoldTileCodesAndActorIndices) {
    StartWithEnemies();
    // Guards the use of objlist[5] below: with fewer than six actors that slot would not hold a
    // live one.
    ASSERT_GE(Actors(), 6);
    const Actor& fifth = objlist[5];
    std::string image = BuildSavedGameImage();
    // The high bit marks an actor and the low bits give its index in objlist, so slot 5 is stored
    // as 0x8005. A plain tile code such as wall 12 is stored as it is, which keeps pointers out of
    // the file.
    EXPECT_EQ(Word(image, OCCUPANT_AT + 2 * (fifth.gridX * 64 + fifth.gridY)), 0x8005);
    EXPECT_EQ(Word(image, OCCUPANT_AT + 2 * (40 * 64 + 5)), 12);
    EXPECT_EQ(static_cast<uint8_t>(image[TILEGRID_AT + 40 * 64 + 5]), 12);
}

// Doors half open, a push-wall on its way, actors standing and walking.
void StirTheLevel() {
    // Both movements are stopped midway on purpose: 20 steps leave the door between closed and
    // open, and 40 steps leave the push-wall on its way. The tests that follow need non-zero
    // values in those fields.
    RequestDoorOpen(0);
    for (int i = 0; i < 20; i++) AdvanceDoors();
    StartPushWall(30, 30, 1);
    for (int i = 0; i < 40; i++) MovePushWall();
    gameState.score = 5000;
    gameState.lives = 2;
    gameState.weapon = gameState.topWeapon = WEAPON_GATLING;
    gameState.ammo = 99;
    levelResults[1] = LevelResult{50, 60, 70, 80};
    savedMusicOffset = 321;
}

TEST_F(SavedGameTest, SaveLoadSaveIsByteIdentical) {
    StartWithEnemies();
    StirTheLevel();
    // If the door or the wall were at rest, the round trip would not cover their moving state, so
    // the test stops here in that case.
    ASSERT_NE(doorList[0].motion, DOOR_CLOSED);
    ASSERT_NE(doorOpenAmount[0], 0);
    ASSERT_NE(pushWallState, 0);
    const std::string first = BuildSavedGameImage();
    const int actorsBefore = Actors();

    // Replaces the live state, including the difficulty, so that whatever matches afterwards must
    // have come from the image.
    SetupNewGame(0, 0);  // a different game in between
    SetupLevel();
    savedMusicOffset = 0;
    ASSERT_TRUE(Load(first));
    EXPECT_EQ(Actors(), actorsBefore);
    EXPECT_EQ(gameState.score, 5000);
    EXPECT_EQ(savedMusicOffset, 321);
    EXPECT_EQ(levelResults[1].treasurePercent, 70);
    // Comparing a second snapshot covers every saved byte at once, including fields the checks
    // above don't name. On failure the offset shows which part of the layout differs.
    EXPECT_EQ(FirstDifference(BuildSavedGameImage(), first), -1);
}

// Every tile naming an actor, with that actor's position.
std::vector<std::vector<int32_t>> OccupiedTiles() {
    // Actors are described by position and kind, not by pointer or slot, because loading may put
    // the same actor in another slot.
    std::vector<std::vector<int32_t>> tiles;
    for (int x = 0; x < GRIDSIZE; x++)
        for (int y = 0; y < GRIDSIZE; y++)
            if (OccupantIsActor(tileOccupant[x][y])) {
                const Actor* actor = OccupantActor(tileOccupant[x][y]);
                tiles.push_back({x, y, actor->x, actor->y, actor->kind});
            }
    return tiles;
}

TEST_F(SavedGameTest, TilesNameTheirActorsAfterRemovalsBeforeTheSave) {
    StartWithEnemies();
    // Removing an actor from the middle leaves a gap in objlist, so slots no longer run on in step
    // with the list. The tile words in the file must still lead to the right actors after the
    // load.
    Actor* removed = &objlist[2];
    // Cleared by hand before the removal, so no tile is left naming a freed actor.
    tileOccupant[removed->gridX][removed->gridY] = 0;
    RemoveObj(removed);
    const auto before = OccupiedTiles();
    ASSERT_GE(before.size(), 4u);
    ASSERT_TRUE(Load(BuildSavedGameImage()));
    EXPECT_EQ(OccupiedTiles(), before);
}

TEST_F(SavedGameTest, FloorUnderAMovedPushWallIsRepaired) {
    LevelPlanes level;
    Start(level);
    StartPushWall(30, 30, 1);
    // Enough steps to finish the whole move. The two assertions confirm it: the secret is counted
    // and the starting tile is empty.
    for (int i = 0; i < 300; i++) MovePushWall();
    ASSERT_NE(gameState.secretsFound, 0);
    ASSERT_EQ(tileGrid[30][30], 0);
    const std::string image = BuildSavedGameImage();
    ASSERT_TRUE(Load(image));
    // The archive's map still has a wall and a push-wall marker at (30, 30). After the load the
    // tile must have a floor code, here the one for the east half since 30 > 20, and no marker, or
    // the wall could be pushed again.
    EXPECT_EQ(MapWord(0, 30, 30), FLOOR_EAST) << "the floor comes from the neighbours";
    EXPECT_EQ(MapWord(1, 30, 30), 0);
}

struct Damage {
    size_t offset;
    bool detected;
};

TEST_F(SavedGameTest, DamageInsideTheChecksumCostsTheScoreAndWeapons) {
    LevelPlanes level;
    Start(level);
    StirTheLevel();
    const std::string intact = BuildSavedGameImage();
    // The first offset is the byte of tile (33, 7) in the grid, which the checksum covers; the
    // second lies in the area links, which it doesn't. Both images load; only the first brings the
    // penalty.
    const Damage cases[] = {{TILEGRID_AT + 33 * 64 + 7, true}, {AREALINKS_AT + 5, false}};
    for (const Damage& damage : cases) {
        std::string image = intact;
        image[damage.offset] = static_cast<char>(image[damage.offset] ^ 0x21);
        {
            // Answers the message box with the space key. The inner block ends the feeder before
            // the results are checked.
            KeyFeeder acknowledge({}, SDLK_SPACE);
            ASSERT_TRUE(Load(image));
        }
        if (damage.detected) {
            EXPECT_EQ(gameState.score, 0);
            EXPECT_EQ(gameState.scoreAtLevelStart, 0);
            EXPECT_EQ(gameState.lives, 0);
            EXPECT_EQ(gameState.weapon, WEAPON_PISTOL);
            EXPECT_EQ(gameState.topWeapon, WEAPON_PISTOL);
            EXPECT_EQ(gameState.preferredWeapon, WEAPON_PISTOL);
            // The penalty leaves 8 rounds, fewer than the 20 of a new game.
            EXPECT_EQ(gameState.ammo, 8);
        } else {
            // The first case left the score at 0 and the pistol in hand, so these values also show
            // that the second load restored the full state from its image.
            EXPECT_EQ(gameState.score, 5000);
            EXPECT_EQ(gameState.weapon, WEAPON_GATLING);
            EXPECT_EQ(gameState.ammo, 99);
        }
    }
}

TEST_F(SavedGameTest, ShortFilesAndOverfullActorListsAreRefused) {
    StartWithEnemies();
    const std::string image = BuildSavedGameImage();
    std::string message;
    EXPECT_TRUE(CheckImage(image, message)) << message;
    // The cuts fall at different stages: an empty file, one byte short of the 80-byte game record,
    // inside the tile grid, inside the first actor record, further on among the actors, and one
    // byte short of the end.
    const size_t cuts[] = {0, 79, TILEGRID_AT + 10, ACTORS_AT + 3, ACTORS_AT + 73 * 2, image.size() - 1};
    for (size_t cut : cuts) {
        message.clear();
        EXPECT_FALSE(CheckImage(image.substr(0, cut), message)) << cut;
        EXPECT_FALSE(message.empty());
    }
    // The player's record repeated past the pool's size, with no end record.
    std::string crowded = image.substr(0, ACTORS_AT);
    const std::string player = image.substr(ACTORS_AT, SAVE_ACTOR_RECORD);
    // The loop runs ACTOR_CAPACITY + 1 times, one record more than the pool can hold.
    for (int i = 0; i <= ACTOR_CAPACITY; i++) crowded += player;
    // The real end record and tail follow, so the file is complete apart from its number of
    // actors.
    crowded += image.substr(image.size() - SAVE_TAIL_BYTES - SAVE_ACTOR_RECORD);
    EXPECT_FALSE(CheckImage(crowded, message));
    EXPECT_NE(message.find("actors than a level"), std::string::npos) << message;
}

TEST_F(SavedGameTest, ARefusedFileLeavesTheLevelAlone) {
    StartWithEnemies();
    const std::string image = BuildSavedGameImage();
    std::string offMap = image;
    // x is a 32-bit fixed-point number at byte 26 of the record, low byte first. Setting its top
    // byte to 0x7F gives a tile of at least 0x7F00, where 63 is the last one.
    offMap[ACTORS_AT + 26 + 3] = 0x7F;  // the player's x far beyond the map
    std::string missingMap = image;
    missingMap[2] = 5;  // mapInEpisode 5: a map the archive doesn't hold
    std::string message;
    EXPECT_FALSE(CheckImage(offMap, message));
    EXPECT_NE(message.find("off the map"), std::string::npos) << message;
    // Set after the snapshot was taken, so a load that wrote even the game record before refusing
    // would show up as a changed score.
    gameState.score = 777;
    const int actors = Actors();
    KeyFeeder acknowledge({}, SDLK_SPACE);
    for (const std::string& refused : {image.substr(0, image.size() / 2), offMap, missingMap}) {
        EXPECT_FALSE(Load(refused));
        EXPECT_EQ(gameState.score, 777);
        EXPECT_EQ(Actors(), actors);
    }
}

// Writes a little-endian value of `size` bytes into the image.
void Poke(std::string& image, size_t offset, int size, int64_t value) {
    // The cast to unsigned makes the shifts give the two's complement bytes of negative values: -2
    // in two bytes becomes FE FF. Size 0 writes nothing.
    for (int b = 0; b < size; b++)
        image[offset + b] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * b)) & 0xFF);
}

// Where the push-wall fields and the music position lie, counted from the
// image's end: state, tile, x, y, direction, position, checksum, music.
constexpr size_t FROM_END_PUSHSTATE = 18, FROM_END_PUSHX = 15, FROM_END_PUSHY = 13, FROM_END_PUSHDIR = 11,
                 FROM_END_PUSHPOS = 10, FROM_END_MUSIC = 4;

// The number of actors varies, and with it the image's length, so fields behind the actor list can
// only be given a fixed offset from the end.
struct FieldCase {
    size_t offset;  // in the image; counted from the end when fromEnd
    bool fromEnd;
    int size;
    int64_t value;
    bool accepted;
};

// Every field that later indexes a table, places a picture, is summed or is
// an offset: the file's values at and beyond the ends of the ranges the
// game's data model gives. Actor fields are those of the player's record.
TEST_F(SavedGameTest, FieldsOutOfTheirRangesAreRefusedAndTheEndsAccepted) {
    StartWithEnemies();
    const std::string image = BuildSavedGameImage();
    const size_t tail = image.size() - SAVE_TAIL_BYTES;
    // Where a limit is given from both sides, the last good value is paired with the first bad
    // one, such as 63 and 64. The push-wall is at rest in this image, so a position at the map's
    // edge is accepted. The last row has size 0 and checks the unaltered image.
    const FieldCase cases[] = {
        // push-wall: position 0..63, direction 0..3, tile 0..63 on both axes
        {FROM_END_PUSHPOS, true, 2, 63, true},
        {FROM_END_PUSHPOS, true, 2, 64, false},
        {FROM_END_PUSHPOS, true, 2, 0xFFFF, false},
        {FROM_END_PUSHDIR, true, 1, 3, true},
        {FROM_END_PUSHDIR, true, 1, 4, false},
        {FROM_END_PUSHDIR, true, 1, 255, false},
        {FROM_END_PUSHX, true, 2, 63, true},
        {FROM_END_PUSHX, true, 2, 64, false},
        {FROM_END_PUSHY, true, 2, 63, true},
        {FROM_END_PUSHY, true, 2, 64, false},
        {FROM_END_PUSHY, true, 2, 0xFFFF, false},
        {FROM_END_PUSHSTATE, true, 2, 256, false},
        // music position: beyond any song
        {FROM_END_MUSIC, true, 4, 0x7FFFFFFF, false},
        {FROM_END_MUSIC, true, 4, 0x8000, false},
        // game record: score, lives, health, ammo, face, attack step and frame, counters, time, kill spot
        {8, false, 4, MAXSCORE, true},
        {8, false, 4, 0x7FFFFFFF, false},
        {8, false, 4, -1, false},
        {4, false, 4, 0x7FFFFF00, false},
        {16, false, 2, -1, false},
        {18, false, 2, 100, true},
        {18, false, 2, 101, false},
        {18, false, 2, 32767, false},
        {18, false, 2, -1, false},
        {28, false, 2, 200, true},
        {28, false, 2, 201, false},
        {44, false, 2, 2, true},
        {44, false, 2, 3, false},
        {44, false, 2, 32767, false},
        {46, false, 2, 14, false},
        {46, false, 2, -1, false},
        {50, false, 2, 4, true},
        {50, false, 2, 5, false},
        {50, false, 2, 32767, false},
        {54, false, 2, -1, false},
        {64, false, 2, 32767, false},
        {66, false, 4, -1, false},
        {70, false, 4, -1, false},
        {74, false, 4, 0x7FFFFFFF, false},
        // level results: percentages 0..100, seconds not negative
        {80, false, 4, 100, true},
        {80, false, 4, 101, false},
        {80 + 16 + 12, false, 4, -1, false},
        {80 + 32 + 4, false, 4, 0x7FFFFFFF, false},
        // the player's angle 0..359
        {ACTORS_AT + 51, false, 2, 359, true},
        {ACTORS_AT + 51, false, 2, 360, false},
        {ACTORS_AT + 51, false, 2, -1, false},
        // the first static's sprite: -1 (free) or a sprite
        {0, false, 0, 0, true},
    };
    for (const FieldCase& c : cases) {
        // Each case starts from a fresh copy, so just one field is wrong at a time. The stored
        // checksum isn't updated, as a mismatch alone is no reason for refusal.
        std::string damaged = image;
        Poke(damaged, c.fromEnd ? damaged.size() - c.offset : c.offset, c.size, c.value);
        std::string message;
        EXPECT_EQ(CheckImage(damaged, message), c.accepted)
            << "offset " << c.offset << (c.fromEnd ? " from the end" : "") << " value " << c.value << ": " << message;
    }
    std::string sprite = image;
    // The tail opens with the 2-byte count of statics, and the sprite lies 2 bytes into the first
    // static. -1 marks a free entry, so -2 is the first value below the range.
    Poke(sprite, tail + 2 + 2, 2, -2);
    std::string message;
    EXPECT_FALSE(CheckImage(sprite, message));
}

// A moving push-wall's next tile must be on the map too.
TEST_F(SavedGameTest, AMovingPushWallAtTheEdgeIsRefused) {
    LevelPlanes level;
    Start(level);
    StartPushWall(30, 30, 1);
    // A single step is enough to keep the wall in motion, which is what makes its next tile
    // matter.
    MovePushWall();
    const std::string image = BuildSavedGameImage();
    ASSERT_NE(pushWallState, 0);
    std::string message;
    // The unaltered image has to pass first, so that the refusal below can only come from the
    // changed x.
    EXPECT_TRUE(CheckImage(image, message)) << message;
    std::string edge = image;
    // The wall moves in direction 1, towards higher x. From tile 63 its next tile would be 64,
    // which is off the map although 63 itself is in range.
    Poke(edge, edge.size() - FROM_END_PUSHX, 2, 63);
    EXPECT_FALSE(CheckImage(edge, message));
    EXPECT_NE(message.find("push-wall"), std::string::npos) << message;
}

// Refused in the load screen: the level, the score and the actors stay.
TEST_F(SavedGameTest, AFileWithAFieldOutOfRangeLeavesTheLevelAlone) {
    StartWithEnemies();
    const std::string image = BuildSavedGameImage();
    std::string health = image, music = image, push = image;
    // One bad field from each region: health in the game record, the music position at the very
    // end, and the push-wall position in the tail.
    Poke(health, 18, 2, 32767);
    Poke(music, music.size() - FROM_END_MUSIC, 4, 0x7FFFFFFF);
    Poke(push, push.size() - FROM_END_PUSHPOS, 2, 64);
    gameState.score = 777;
    const int actors = Actors();
    KeyFeeder acknowledge({}, SDLK_SPACE);
    // Goes through the whole load, not just CheckImage, to show that the range checks come before
    // any live state is written.
    for (const std::string& refused : {health, music, push}) {
        EXPECT_FALSE(Load(refused));
        EXPECT_EQ(gameState.score, 777);
        EXPECT_EQ(Actors(), actors);
    }
}

}  // namespace
