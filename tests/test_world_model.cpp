/*
 * Pins down the numbers the world model must keep: random and heading tables, two fixed-point
 * multiplies, the 16-bit occupant codes and the byte layout of saved records. The layout tests
 * fill a struct with distinctive values, write it to a buffer, check the bytes at literal offsets
 * and read the record back. The refusal tests then damage one byte of a good record and expect the
 * reader to say no. The random index and the actor pool are global, so tests that depend on their
 * state reset them first.
 */
#include "world/actors.h"
#include "world/world_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Assembles the value byte by byte, so it works at unaligned offsets such as 39 or 65 and does not
// depend on the host's byte order. Each byte is widened before shifting because a uint8_t promotes
// to signed int, where a top byte of 0x80 or more shifted by 24 would reach the sign bit.
uint32_t LittleU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}
// Here promotion to int is enough: the result is at most 0xFFFF, so the cast loses nothing.
uint16_t LittleU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// Runs a writer over two buffers of different fill and returns the length of
// the part it wrote: every byte past it still holds the fill in both.
template <typename WriteFn>
size_t WrittenLength(size_t recordSize, WriteFn write) {
    // The 16 spare bytes let a writer that runs slightly past its record be measured as too long
    // instead of overrunning the vector.
    std::vector<uint8_t> first(recordSize + 16, 0xA5);
    std::vector<uint8_t> second(recordSize + 16, 0x5A);
    write(first.data());
    write(second.data());
    size_t length = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        // A written byte may happen to equal one fill but cannot equal both, so it shows up in at
        // least one buffer. The last such index counts: if byte 72 is the last one changed, the
        // length is 73. A gap earlier in the record goes unnoticed here; the offset checks of the
        // layout tests cover that.
        if (first[i] != 0xA5 || second[i] != 0x5A) {
            length = i + 1;
        }
    }
    return length;
}

}  // namespace

// The index moves on before the table is read, so entry 0 is not the first value returned but the
// last of a full turn.
TEST(WorldModelRandom, UnseededSequenceStartsAtSecondTableEntry) {
    US_SeedRandom(false);
    EXPECT_EQ(US_RandomByte(), 8);
    EXPECT_EQ(US_RandomByte(), 109);
    EXPECT_EQ(US_RandomByte(), 220);
}

// The 256th call lands on entry 0 and the 257th on entry 1 again, which gives the same 8 as the
// first call.
TEST(WorldModelRandom, IndexWrapsAfter256Bytes) {
    US_SeedRandom(false);
    int last = 0;
    for (int i = 0; i < 256; ++i) {
        last = US_RandomByte();
    }
    EXPECT_EQ(last, 0);  // entry 0 comes back after a full turn
    EXPECT_EQ(US_RandomByte(), 8);
}

// Checks entries far into the table, where a missing or extra value earlier on would shift
// everything after it.
TEST(WorldModelRandom, TableHasItsLastRow) {
    EXPECT_EQ(randomTable[240], 98);
    EXPECT_EQ(randomTable[255], 249);
    EXPECT_EQ(randomTable[127], 156);
}

// The full product gets 0x8000 added and is then shifted down by 16. For 1 * 0x8000 that is
// 0x10000 >> 16 = 1; for -1 * 0x8000 the sum is 0. The 0x7FFF0000 * 2 case needs an intermediate
// wider than 32 bits, since the product is 0xFFFE0000.
TEST(WorldModelFixed, RoundingMultiply) {
    struct Case {
        Fixed16 a, b, expected;
    } cases[] = {
        {0x10000, 0x10000, 0x10000},
        {0x18000, 0x20000, 0x30000},
        {1, 0x8000, 1},   // 0.5 rounds up
        {-1, 0x8000, 0},  // -0.5 + 0.5 = 0
        {0x7FFF0000, 2, 0xFFFE},
        {0x01000000, 0x01000000, 0},  // 2^32 truncated to 32 bits
        {-0x30000, 0x8000, -0x18000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedMulRounded(c.a, c.b), c.expected) << c.a << " * " << c.b;
    }
}

// Multiplies magnitudes and applies the sign afterwards, so results are symmetric around zero: -3
// * 0x8000 gives -1, where shifting the negative product would give -2. A factor of 0x10000 is
// taken as 0xFFFF, hence 0x20000 * 0xFFFF >> 16 = 0x1FFFE, while a half stays exact.
TEST(WorldModelFixed, SignMagnitudeMultiply) {
    struct Case {
        Fixed16 a, f, expected;
    } cases[] = {
        {0x20000, 0x10000, 0x1FFFE},  // a whole unit counts as 0xFFFF
        {-0x20000, 0x10000, -0x1FFFE},
        {0x20000, -0x10000, -0x1FFFE},
        {-0x20000, -0x8000, 0x10000},
        {3, 0x8000, 1},  // truncates, no rounding
        {-3, 0x8000, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SignMagnitudeMul(c.a, c.f), c.expected) << c.a << " * " << c.f;
    }
}

// Headings 0 to 7 go round the compass, so the opposite lies four steps on: heading 6 gives 10 % 8
// = 2. MD_NONE is its own opposite and has a zero step, so it can index the same tables.
TEST(WorldModelHeadings, OppositesAndSteps) {
    for (int d = 0; d < 8; ++d) {
        const MoveDir opposite = oppositeHeading[d];
        EXPECT_EQ(opposite, (d + 4) % 8);
        EXPECT_EQ(headingStepX[d], -headingStepX[opposite]);
        EXPECT_EQ(headingStepY[d], -headingStepY[opposite]);
        // Negated steps would also match if both were zero, so this requires each real heading to
        // move along at least one axis.
        EXPECT_NE(headingStepX[d] != 0 || headingStepY[d] != 0, false);
    }
    EXPECT_EQ(oppositeHeading[MD_NONE], MD_NONE);
    EXPECT_EQ(headingStepX[MD_NONE], 0);
    EXPECT_EQ(headingStepY[MD_NONE], 0);
    EXPECT_EQ(headingStepY[MD_NORTH], -1);  // north is toward smaller y
    EXPECT_EQ(headingStepX[MD_SOUTHEAST], 1);
    EXPECT_EQ(headingStepY[MD_SOUTHEAST], 1);
}

TEST(WorldModelOccupant, ActorReferencesAndTileCodesNeverMix) {
    ResetActorPool();
    // Every actor index, including those whose low bits look like wall, door
    // or block codes, must read back as an actor and never as a tile code.
    for (int index : {0, 1, 12, 64, 0x80, 0xFF, 0x7FF}) {
        const uint16_t code = ActorOccupant(&objlist[index]);
        EXPECT_TRUE(OccupantIsActor(code));
        EXPECT_FALSE(OccupantIsTileCode(code));
        EXPECT_EQ(OccupantActor(code), &objlist[index]);
    }
    // The list includes 0x80 and 0xFF, the two ends of the door code range.
    for (uint16_t code : {uint16_t{1}, uint16_t{64}, uint16_t{106}, uint16_t{0x80}, uint16_t{0xFF}}) {
        EXPECT_TRUE(OccupantIsTileCode(code));
        EXPECT_FALSE(OccupantIsActor(code));
    }
    // Zero belongs to neither group, so code that tests for only one of them must not take the
    // other for granted.
    EXPECT_FALSE(OccupantIsTileCode(0));
    EXPECT_FALSE(OccupantIsActor(0));
}

// In the saved word an actor is bit 15 plus its pool index, so slot 5 becomes 0x8005, while tile
// codes are stored unchanged. The test goes through the conversion functions and does not assume
// that the code in memory has the same bits.
TEST(WorldModelOccupant, SavedWordsMatchTheFileEncoding) {
    EXPECT_EQ(OccupantSavedWord(ActorOccupant(&objlist[5])), 0x8005);
    EXPECT_EQ(OccupantSavedWord(12), 12);
    uint16_t code = 0;
    ASSERT_TRUE(OccupantFromSavedWord(0x8005, code));
    EXPECT_EQ(OccupantActor(code), &objlist[5]);
    ASSERT_TRUE(OccupantFromSavedWord(0x8B, code));
    EXPECT_EQ(code, 0x8B);
    // An index equal to the capacity is one past the last slot; accepting it would yield an actor
    // reference outside the pool.
    EXPECT_FALSE(OccupantFromSavedWord(0x8000 | ACTOR_CAPACITY, code));
}

// A door code is 0x80 plus the door number, so 128 doors fill 0x80 to 0xFF: door 93 is 0xDD and
// converts back to 93.
TEST(WorldModelOccupant, DoorCodes) {
    EXPECT_EQ(DoorCode(0), 0x80);
    EXPECT_EQ(DoorCode(127), 0xFF);
    EXPECT_EQ(DoorOfCode(DoorCode(93)), 93);
    EXPECT_TRUE(IsDoorCode(0x80));
    EXPECT_FALSE(IsDoorCode(0x7F));
    EXPECT_FALSE(IsDoorCode(ActorOccupant(&objlist[0])));
}

TEST(WorldModelAreas, OnlyAreaIndicesBelowTheCountAreValid) {
    // With all flags set, a false answer below can come only from the range check and not from an
    // area that is simply unreached.
    std::memset(areaReached, 1, sizeof areaReached);
    EXPECT_TRUE(AreaIsReached(0));
    EXPECT_TRUE(AreaIsReached(36));
    EXPECT_FALSE(AreaIsReached(37));
    // The subtraction wraps in uint8_t, turning a code below AREABASE into a large index that the
    // same upper bound rejects.
    EXPECT_FALSE(AreaIsReached(static_cast<uint8_t>(0 - AREABASE)));  // floor code 0
    EXPECT_FALSE(AreaIsReached(255));
}

// After the reset the player holds slot 0, so the two new actors take slots 1 and 2. The record is
// made from slot 1 because it has a neighbour on both sides, which gives both link fields a real
// index to check.
TEST(WorldModelRecords, ActorRecordLayout) {
    ResetActorPool();
    GetNewActor();
    Actor* second = newActor;
    GetNewActor();
    // Works on a copy: it keeps the links of slot 1, while the changes below leave the pool itself
    // alone.
    Actor a = *second;
    a.activity = ACT_AWAKE;
    a.ticsLeft = -2;
    a.kind = KIND_BRUTE;
    a.flags = 0x01020304;
    a.stepLeft = -5;
    a.heading = MD_SOUTHWEST;
    a.x = 0x00123456;
    a.y = 0x00ABCDEF;
    a.gridX = 18;
    a.gridY = 41;
    a.area = 0xEE;
    a.screenX = -300;
    a.projHeight = 0xBEEF;
    a.viewDepth = 0x11223344;
    a.viewSide = -0x10000;
    a.angle = 359;
    a.life = 1050;
    a.moveSpeed = 1536;
    a.aux1 = 6;
    a.reactTics = 7;
    a.unsighted = 1;
    std::array<uint8_t, ACTOR_RECORD_SIZE + 4> out{};
    out.fill(0xCC);
    // The state is not taken from the actor but passed in as a number, here 0x2A, and the reader
    // hands it back separately for the caller to resolve.
    WriteActorRecord(a, 0x0000002A, out.data());
    const uint8_t* p = out.data();
    EXPECT_EQ(LittleU32(p + 0), 1u);
    EXPECT_EQ(LittleU16(p + 4), 0xFFFE);
    EXPECT_EQ(LittleU32(p + 6), static_cast<uint32_t>(KIND_BRUTE));
    EXPECT_EQ(LittleU32(p + 10), 0x2Au);
    EXPECT_EQ(LittleU32(p + 14), 0x01020304u);
    EXPECT_EQ(LittleU32(p + 18), 0xFFFFFFFBu);
    EXPECT_EQ(LittleU32(p + 22), static_cast<uint32_t>(MD_SOUTHWEST));
    EXPECT_EQ(LittleU32(p + 26), 0x00123456u);
    EXPECT_EQ(LittleU32(p + 30), 0x00ABCDEFu);
    EXPECT_EQ(LittleU16(p + 34), 18);
    EXPECT_EQ(LittleU16(p + 36), 41);
    // The area takes a single byte, so the fields after it sit at odd offsets and the record has
    // no padding.
    EXPECT_EQ(p[38], 0xEE);
    EXPECT_EQ(LittleU16(p + 39), static_cast<uint16_t>(-300));
    EXPECT_EQ(LittleU16(p + 41), 0xBEEF);
    EXPECT_EQ(LittleU32(p + 43), 0x11223344u);
    EXPECT_EQ(LittleU32(p + 47), 0xFFFF0000u);
    EXPECT_EQ(LittleU16(p + 51), 359);
    EXPECT_EQ(LittleU16(p + 53), 1050);
    EXPECT_EQ(LittleU32(p + 55), 1536u);
    EXPECT_EQ(LittleU16(p + 59), 6);
    EXPECT_EQ(LittleU16(p + 61), 7);
    EXPECT_EQ(LittleU16(p + 63), 1);
    EXPECT_EQ(LittleU32(p + 65), 2u);  // next: objlist[2]
    EXPECT_EQ(LittleU32(p + 69), 0u);  // previous: the player
    // The first spare byte must still hold the fill, so nothing was written past the record.
    EXPECT_EQ(out[ACTOR_RECORD_SIZE], 0xCC);
    EXPECT_EQ(WrittenLength(ACTOR_RECORD_SIZE, [&](uint8_t* buf) { WriteActorRecord(a, 0, buf); }), ACTOR_RECORD_SIZE);

    Actor back{};
    // A marker link, different from those in the record, shows whether the reader touches it.
    back.nextActor = &objlist[7];
    int32_t stateReference = 0;
    ASSERT_TRUE(ReadActorRecord(out.data(), back, stateReference));
    EXPECT_EQ(stateReference, 0x2A);
    EXPECT_EQ(back.nextActor, &objlist[7]);  // links are not read
    EXPECT_EQ(back.kind, KIND_BRUTE);
    EXPECT_EQ(back.ticsLeft, -2);
    EXPECT_EQ(back.heading, MD_SOUTHWEST);
    EXPECT_EQ(back.gridY, 41);
    EXPECT_EQ(back.screenX, -300);
    EXPECT_EQ(back.viewSide, -0x10000);
    EXPECT_EQ(back.unsighted, 1);
    EXPECT_EQ(back.moveSpeed, 1536);
}

// Right after a reset the player has no neighbours. Index 0 is a real actor, the player, so a
// missing link needs a reference of its own and cannot be stored as zero.
TEST(WorldModelRecords, ActorLinkToNothingIsAllOnes) {
    ResetActorPool();
    std::array<uint8_t, ACTOR_RECORD_SIZE> out{};
    WriteActorRecord(*playerActor, 0, out.data());
    EXPECT_EQ(LittleU32(out.data() + 65), NO_ACTOR_REFERENCE);
    EXPECT_EQ(LittleU32(out.data() + 69), NO_ACTOR_REFERENCE);
}

TEST(WorldModelRecords, ActorRecordsWithUnusableValuesAreRefused) {
    // One byte of an otherwise valid record is replaced. Values are little-endian, so offset 21 is
    // the top byte of stepLeft at 18 and 0x80 there makes it 0x80000000, the most negative int;
    // offset 58 is likewise the top byte of moveSpeed at 55.
    struct Case {
        size_t offset;
        uint8_t value;
    } cases[] = {
        {0, 2},      // activity
        {6, 22},     // kind
        {22, 9},     // heading
        {34, 64},    // gridX
        {36, 64},    // gridY
        {21, 0x80},  // stepLeft far below -(DOOR_CAPACITY): a wait for a door beyond the pool
        {58, 0x10},  // moveSpeed of 0x10000000
    };
    Actor valid{};
    valid.heading = MD_NONE;
    for (const Case& c : cases) {
        std::array<uint8_t, ACTOR_RECORD_SIZE> record{};
        WriteActorRecord(valid, 0, record.data());
        record[c.offset] = c.value;
        Actor back{};
        // The record holds a life of 0, so a reader that copied fields before finishing its checks
        // would overwrite this 9.
        back.life = 9;
        int32_t stateReference = 0;
        EXPECT_FALSE(ReadActorRecord(record.data(), back, stateReference)) << "offset " << c.offset;
        EXPECT_EQ(back.life, 9) << "offset " << c.offset;  // untouched on refusal
    }
}

TEST(WorldModelRecords, StaticRecordLayout) {
    StaticObject s{};
    s.gridX = 3;
    s.gridY = 60;
    s.sprite = -1;
    // The pointer is saved as a cell index, column times 64 plus row: 3 * 64 + 60 = 252. Reading
    // turns it back into a pointer to the same cell.
    s.seenCell = &visibleTiles[3][60];
    s.flags = 0xA02;
    s.item = ITEM_HEALTHORB;
    std::array<uint8_t, STATIC_RECORD_SIZE> out{};
    WriteStaticRecord(s, out.data());
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 60);
    EXPECT_EQ(LittleU16(&out[2]), 0xFFFF);
    EXPECT_EQ(LittleU32(&out[4]), 3u * 64 + 60);
    EXPECT_EQ(LittleU32(&out[8]), 0xA02u);
    EXPECT_EQ(out[12], ITEM_HEALTHORB);
    EXPECT_EQ(WrittenLength(STATIC_RECORD_SIZE, [&](uint8_t* buf) { WriteStaticRecord(s, buf); }), STATIC_RECORD_SIZE);
    StaticObject back{};
    ASSERT_TRUE(ReadStaticRecord(out.data(), back));
    EXPECT_EQ(back.seenCell, &visibleTiles[3][60]);
    EXPECT_EQ(back.sprite, -1);
    EXPECT_EQ(back.flags, 0xA02u);
    // Offset 5 is the second byte of the cell index 252, or 0xFC, so 0x10 there makes 0x10FC =
    // 4348, beyond the 64 * 64 = 4096 cells.
    for (const auto& bad : {std::pair<size_t, uint8_t>{5, 0x10},  // cell index 4096 and more
                            {0, 64},
                            {1, 64},                  // tile off the map
                            {12, ITEMKIND_COUNT}}) {  // unknown item kind
        std::array<uint8_t, STATIC_RECORD_SIZE> record = out;
        record[bad.first] = bad.second;
        EXPECT_FALSE(ReadStaticRecord(record.data(), back)) << "offset " << bad.first;
    }
}

TEST(WorldModelRecords, DoorRecordLayout) {
    Door d{};
    d.gridX = 10;
    d.gridY = 20;
    d.northSouth = 1;
    d.lockKind = LOCK_ELEVATOR;
    d.motion = DOOR_CLOSING;
    d.heldTics = 0x1234;
    std::array<uint8_t, DOOR_RECORD_SIZE> out{};
    WriteDoorRecord(d, out.data());
    // The lock kind takes one byte but the motion four, which is where the three zeros come from;
    // heldTics follows at offset 8, low byte first.
    const uint8_t expected[DOOR_RECORD_SIZE] = {10, 20, 1, 5, 3, 0, 0, 0, 0x34, 0x12};
    EXPECT_EQ(std::memcmp(out.data(), expected, DOOR_RECORD_SIZE), 0);
    EXPECT_EQ(WrittenLength(DOOR_RECORD_SIZE, [&](uint8_t* buf) { WriteDoorRecord(d, buf); }), DOOR_RECORD_SIZE);
    Door back{};
    ASSERT_TRUE(ReadDoorRecord(out.data(), back));
    EXPECT_EQ(back.motion, DOOR_CLOSING);
    EXPECT_EQ(back.heldTics, 0x1234);
    EXPECT_EQ(back.lockKind, LOCK_ELEVATOR);
    // 64 is the first tile coordinate off the map and also out of range for the orientation, lock
    // and motion bytes. Each pass starts from a fresh copy, so a refusal is due to that one byte.
    for (size_t offset : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{4}}) {
        std::array<uint8_t, DOOR_RECORD_SIZE> bad = out;
        bad[offset] = 64;
        EXPECT_FALSE(ReadDoorRecord(bad.data(), back)) << "offset " << offset;
    }
}

TEST(WorldModelRecords, GameProgressRecordLayout) {
    GameProgress g{};
    g.difficulty = 3;
    g.mapInEpisode = 9;
    g.scoreAtLevelStart = 0x01020304;
    g.score = 123456;
    g.nextBonusLife = 40000;
    g.lives = 0;
    g.health = 100;
    g.bobLift = 4;
    g.bobLiftDir = 2;
    g.bobSway = 17;
    g.bobSwayDir = 1;
    g.ammo = 200;
    g.keys = 0x5;
    g.topWeapon = WEAPON_GATLING;
    g.weapon = WEAPON_NONE;
    g.preferredWeapon = WEAPON_RIFLE;
    g.face = 2;
    g.attackStep = 3;
    g.attackTics = 6;
    g.weaponSpriteFrame = 4;
    g.episode = 5;
    g.secretsFound = 1;
    g.treasuresFound = 2;
    g.killsMade = 3;
    g.secretsTotal = 4;
    g.treasuresTotal = 5;
    g.killsTotal = 6;
    g.levelTics = 0x00070008;
    g.killSpotX = 0x00108000;
    g.killSpotY = 0x003F8000;
    g.victory = 1;
    g.killReplayShown = 0xAB;
    std::array<uint8_t, GAMEPROGRESS_RECORD_SIZE> out{};
    WriteGameProgressRecord(g, out.data());
    const uint8_t* p = out.data();
    EXPECT_EQ(LittleU16(p + 0), 3);
    EXPECT_EQ(LittleU16(p + 2), 9);
    EXPECT_EQ(LittleU32(p + 4), 0x01020304u);
    EXPECT_EQ(LittleU32(p + 8), 123456u);
    EXPECT_EQ(LittleU32(p + 12), 40000u);
    // The 16-bit run from offset 16 to 31, in record order from lives to keys.
    const uint16_t shorts16[] = {0, 100, 4, 2, 17, 1, 200, 5};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(LittleU16(p + 16 + 2 * i), shorts16[i]) << "field " << i;
    }
    EXPECT_EQ(LittleU32(p + 32), static_cast<uint32_t>(WEAPON_GATLING));
    // WEAPON_NONE is stored as -1 in all 32 bits, so a reader has to accept this one value outside
    // the normal weapon range.
    EXPECT_EQ(LittleU32(p + 36), 0xFFFFFFFFu);
    EXPECT_EQ(LittleU32(p + 40), static_cast<uint32_t>(WEAPON_RIFLE));
    // The second 16-bit run, offsets 44 to 65, from face to killsTotal. The 32-bit level time that
    // follows therefore starts at 66, which is not a multiple of four.
    const uint16_t shorts44[] = {2, 3, 6, 4, 5, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(LittleU16(p + 44 + 2 * i), shorts44[i]) << "field " << i;
    }
    EXPECT_EQ(LittleU32(p + 66), 0x00070008u);
    EXPECT_EQ(LittleU32(p + 70), 0x00108000u);
    EXPECT_EQ(LittleU32(p + 74), 0x003F8000u);
    EXPECT_EQ(p[78], 1);
    EXPECT_EQ(p[79], 0xAB);
    EXPECT_EQ(WrittenLength(GAMEPROGRESS_RECORD_SIZE, [&](uint8_t* buf) { WriteGameProgressRecord(g, buf); }),
              GAMEPROGRESS_RECORD_SIZE);
    GameProgress back{};
    ASSERT_TRUE(ReadGameProgressRecord(out.data(), back));
    // Writing the record again compares all the fields at once without looking at struct padding.
    // A field the reader skipped would come out as zero and differ from any non-zero original.
    std::array<uint8_t, GAMEPROGRESS_RECORD_SIZE> again{};
    WriteGameProgressRecord(back, again.data());
    EXPECT_EQ(again, out);
}

// The first three cases are one above values the layout test accepts: difficulty 3, map 9 and
// episode 5. The other three hit the weapon fields; 0xFE in the low byte at 36 gives 254, which is
// neither a weapon nor WEAPON_NONE, as that needs all four bytes to be 0xFF.
TEST(WorldModelRecords, GameProgressOutOfRangeIsRefused) {
    struct Case {
        size_t offset;
        uint8_t value;
    } cases[] = {{0, 4}, {2, 10}, {52, 6}, {32, 4}, {36, 0xFE}, {40, 9}};
    GameProgress valid{};
    for (const Case& c : cases) {
        std::array<uint8_t, GAMEPROGRESS_RECORD_SIZE> record{};
        WriteGameProgressRecord(valid, record.data());
        record[c.offset] = c.value;
        GameProgress back{};
        back.score = 77;
        EXPECT_FALSE(ReadGameProgressRecord(record.data(), back)) << "offset " << c.offset;
        EXPECT_EQ(back.score, 77);  // untouched on refusal
    }
}
