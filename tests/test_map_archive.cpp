/*
 * Checks the reading of map archives from the smallest coding step up to whole files. Hand-written
 * word and byte sequences pin down the back-reference and run-length stages, then complete planes
 * are compressed and expanded again through both. The fixture tests install a small data set, open
 * the archives and load maps into the global planes, in that order, or damage one file first and
 * expect a fatal message that names the fault.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/record_bytes.h"
#include "data/map_archive.h"
#include "data_fixture.h"

namespace {

// Marks a run in run-length data: TAG, count, value. Passing it in lets the tests use this word as
// plain data as well.
constexpr uint16_t TAG = 0xABCD;

// Writes each word low byte first, so 0xA703 becomes the bytes 03 A7.
std::vector<uint8_t> Le(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> bytes;
    for (uint16_t word : words) {
        bytes.push_back(word & 0xFF);
        bytes.push_back(word >> 8);
    }
    return bytes;
}

// Joins byte strings. The near copies and escaped literals below end in a single byte, which Le
// can't produce.
std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct BackRefCase {
    const char* what;
    std::vector<uint8_t> source;
    int words;  // output words
    bool accepted;
    std::vector<uint16_t> expected;  // the output (0xEEEE = untouched)
};

// The high byte of a word selects the copy and the low byte is its count. 0xA703 with byte 1
// repeats the last word three times; 0xA802 with word 1 copies two words from output position 1,
// here 6 and 7. A count of 0 escapes a literal: 0xA700 with 0x12 is 0xA712. A count above the room
// left ends expansion without copying and still succeeds, so 0xEEEE remains.
TEST(BackReferences, StagesExpandAsTheFormatSays) {
    const BackRefCase cases[] = {
        {"escaped 0xA7 and 0xA8 literals",
         Cat(Cat(Le({0xA700}), {0x12}), Cat(Le({0xA800}), {0x34})),
         2,
         true,
         {0xA712, 0xA834}},
        {"near copy of distance 1 repeats a word",
         Cat(Le({0x1111, 0xA703}), {1}),
         4,
         true,
         {0x1111, 0x1111, 0x1111, 0x1111}},
        {"near copy of distance 2", Cat(Le({1, 2, 0xA704}), {2}), 6, true, {1, 2, 1, 2, 1, 2}},
        {"far copy from the start", Le({5, 6, 7, 0xA802, 1}), 5, true, {5, 6, 7, 6, 7}},
        {"run longer than what remains stops", Cat(Le({9, 0xA705}), {1}), 3, true, {9, 0xEEEE, 0xEEEE}},
        {"source ends early", Le({1}), 2, false, {}},
        {"near copy before the start", Cat(Le({1, 0xA702}), {3}), 3, false, {}},
        {"far copy past the output", Le({1, 0xA802, 2}), 3, false, {}},
        {"copy distance byte missing", Le({1, 0xA702}), 3, false, {}},
    };
    for (const BackRefCase& c : cases) {
        std::vector<uint16_t> out(c.words, 0xEEEE);
        bool accepted = CA_ExpandBackRefs(c.source.data(), c.source.size(), out.data(), 2 * c.words);
        EXPECT_EQ(accepted, c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(out, c.expected) << c.what;
        }
    }
}

// The source {1, TAG, 3, 7, 2} expands to 1, 7, 7, 7, 2. Unlike an overlong back-reference, a run
// past the end is cut to fit.
TEST(RunLength, RunsAreCutAtTheEndAndCountZeroWritesNothing) {
    struct Case {
        const char* what;
        std::vector<uint16_t> source;
        int words;
        bool accepted;
        std::vector<uint16_t> expected;
    } cases[] = {
        {"literal words and a run", {1, TAG, 3, 7, 2}, 5, true, {1, 7, 7, 7, 2}},
        {"count 0 stores nothing", {TAG, 0, 9, 4, 5}, 2, true, {4, 5}},
        {"a run past the end is cut", {TAG, 100, 3}, 4, true, {3, 3, 3, 3}},
        {"source ends before the output is full", {1, 2}, 3, false, {}},
        {"a run without its value", {1, TAG, 3}, 3, false, {}},
        {"an empty output takes one word and writes nothing", {1}, 0, true, {}},
    };
    for (const Case& c : cases) {
        // One extra word behind the output acts as a guard. It is checked, then popped so that the
        // sizes match for the comparison.
        std::vector<uint16_t> out(c.words + 1, 0xEEEE);
        // The source length is in words and the output length in bytes, whereas CA_ExpandBackRefs
        // takes both in bytes.
        bool accepted = CA_ExpandRlew(c.source.data(), c.source.size(), out.data(), 2 * c.words, TAG);
        EXPECT_EQ(accepted, c.accepted) << c.what;
        EXPECT_EQ(out[c.words], 0xEEEE) << c.what << ": wrote past the end";
        out.pop_back();
        if (c.accepted) {
            EXPECT_EQ(out, c.expected) << c.what;
        }
    }
}

std::vector<uint16_t> PlaneOf(uint16_t (*word)(int)) {
    std::vector<uint16_t> plane(MAPPLANEWORDS);
    for (int i = 0; i < MAPPLANEWORDS; i++) plane[i] = word(i);
    return plane;
}

// The planes include what is hard to code: the run marker itself as data, and words with high byte
// 0xA7 or 0xA8, which must be escaped so that they aren't read as copies.
TEST(MapPlaneCompression, PlanesSurviveBothStages) {
    std::vector<std::vector<uint16_t>> planes = {
        PlaneOf([](int) -> uint16_t { return 0; }),
        PlaneOf([](int i) -> uint16_t { return static_cast<uint16_t>(i * 2654435761u >> 16); }),
        PlaneOf([](int i) -> uint16_t { return static_cast<uint16_t>(i % 3 ? TAG : 0xA7A8); }),
        PlaneOf([](int i) -> uint16_t { return static_cast<uint16_t>(0xA800 | (i % 7)); }),
        PlaneOf([](int i) -> uint16_t { return static_cast<uint16_t>((i / 64) % 2 ? i % 64 : 107 + i % 5); }),
    };
    for (size_t p = 0; p < planes.size(); p++) {
        std::string compressed = CompressMapPlane(planes[p].data(), TAG);
        std::vector<uint16_t> out(MAPPLANEWORDS, 0xEEEE);
        std::string error;
        ASSERT_TRUE(CA_ExpandMapPlane(reinterpret_cast<const uint8_t*>(compressed.data()), compressed.size(), TAG,
                                      out.data(), error))
            << p << ": " << error;
        EXPECT_EQ(out, planes[p]) << p;
    }
}

TEST(MapPlaneCompression, RepeatsBecomeBackReferences) {
    // A 5-word pattern with no runs: run-length coding alone can't shrink it.
    std::vector<uint16_t> plane = PlaneOf([](int i) -> uint16_t { return static_cast<uint16_t>(1 + i % 5); });
    std::string compressed = CompressMapPlane(plane.data(), TAG);
    // Uncoded, 200 bytes would hold just 100 words, so the repeats must have been turned into
    // copies.
    EXPECT_LT(compressed.size(), 200u);
}

// A single byte can't hold the 16-bit length word. The last case needs an explicit length of 2,
// since a string built from the literal alone would end at its first zero byte.
TEST(MapPlaneCompression, DamagedPlanesAreRejected) {
    uint16_t plane[MAPPLANEWORDS];
    std::string good = CompressMapPlane(PlaneOf([](int i) -> uint16_t { return i % 9; }).data(), TAG);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no length word", good.substr(0, 1)},
        {"cut short", good.substr(0, good.size() / 2)},
        {"empty run-length data", std::string("\x00\x00", 2)},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(
            CA_ExpandMapPlane(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), TAG, plane, error))
            << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

class MapArchive : public GamedataDirectory {};

// Opening reads the headers but selects no map, so currentMap is -1 until planes are loaded. An
// absent map has a null header.
TEST_F(MapArchive, PlanesOfEveryPresentMapLoad) {
    DataSet set = SmallDataSet();
    Install(set);
    CA_OpenArchives();
    EXPECT_EQ(currentMap, -1);
    EXPECT_EQ(rlewMarker, set.rlewTag);
    for (int map : {0, 1, 2, 7}) {
        ASSERT_NE(mapHeaders[map], nullptr) << map;
        CA_LoadMapPlanes(map);
        EXPECT_EQ(currentMap, map);
        for (int plane = 0; plane < MAPPLANES; plane++)
            EXPECT_EQ(std::vector<uint16_t>(mapPlanes[plane], mapPlanes[plane] + MAPPLANEWORDS),
                      set.maps[map].planes[plane])
                << map << "/" << plane;
    }
    EXPECT_EQ(mapHeaders[3], nullptr);
    EXPECT_EQ(std::memcmp(mapHeaders[0], mapHeaders[2], sizeof(MapHeader)), 0);
}

TEST_F(MapArchive, EmptySlotIsFatal) {
    Install(SmallDataSet());
    CA_OpenArchives();
    EXPECT_FATAL(CA_LoadMapPlanes(5), "^Map 5 is not in gamedata/gamemaps.tvk!\n$");
}

TEST_F(MapArchive, MissingHeaderFileIsReported) {
    Install(SmallDataSet());
    ASSERT_EQ(unlink(Path("maphead").c_str()), 0);
    EXPECT_FATAL(CA_OpenArchives(), "^Can't open gamedata/maphead.tvk!\n\n$");
}

TEST_F(MapArchive, DamagedPlaneIsFatalAndNamed) {
    DataSet set = SmallDataSet();
    Install(set);
    std::string maps;
    std::string head = WriteMapHeadFile(set, maps);
    // Overwrite map 1's first plane with a near copy reaching before the start.
    ByteReader in = MakeByteReader(reinterpret_cast<const uint8_t*>(head.data()) + 2 + 4, 4);
    uint32_t header = GetU32(in);
    ByteReader plane = MakeByteReader(reinterpret_cast<const uint8_t*>(maps.data()) + header, 4);
    uint32_t planeOffset = GetU32(plane);
    // The first two bytes, the plane's length word, stay intact. The next three spell 0xA705 and
    // 9: five words from nine back, when nothing has been written yet.
    maps[planeOffset + 2] = '\x05';
    maps[planeOffset + 3] = '\xA7';
    maps[planeOffset + 4] = '\x09';
    Overwrite("gamemaps", maps);
    CA_OpenArchives();
    EXPECT_FATAL(CA_LoadMapPlanes(1),
                 "^Plane 0 of map 1 in gamedata/gamemaps.tvk is damaged: the back-reference data is damaged!");
}

TEST_F(MapArchive, HeaderOutsideTheFileIsFatal) {
    DataSet set = SmallDataSet();
    Install(set);
    std::string maps;
    std::string head = WriteMapHeadFile(set, maps);
    // Sets the highest byte of the little-endian offset, which adds 0x10000000. The value stays
    // positive, so the slot isn't taken for an empty one.
    head[2 + 4 * 7 + 3] = 0x10;  // map 7's offset far past the end
    Overwrite("maphead", head);
    EXPECT_FATAL(CA_OpenArchives(), "The header of map 7 lies outside gamedata/gamemaps.tvk");
}

// The slot test must be for a negative offset, not for zero: map 0 starts at the first byte of the
// file, while 0xFFFFFFFF is -1 and means empty. The plane offsets all point to one shared block
// right behind the header.
TEST(MapFiles, OffsetZeroIsAMapAndNegativeIsEmpty) {
    std::vector<uint16_t> plane = PlaneOf([](int i) -> uint16_t { return static_cast<uint16_t>(i % 11); });
    std::string compressed = CompressMapPlane(plane.data(), TAG);
    ByteWriter maps, head;
    for (int p = 0; p < MAPPLANES; p++) PutU32(maps, MAPHEADERBYTES);
    for (int p = 0; p < MAPPLANES; p++) PutU16(maps, static_cast<uint16_t>(compressed.size()));
    maps.bytes.append(MAPHEADEREXTRA, '\0');
    maps.bytes += compressed;
    PutU16(head, TAG);
    PutU32(head, 0);
    for (int slot = 1; slot < MAPCOUNT; slot++) PutU32(head, 0xFFFFFFFF);
    DataSet set;
    std::string error;
    ASSERT_TRUE(ReadMapFiles(head.bytes, maps.bytes, set, error)) << error;
    EXPECT_TRUE(set.maps[0].present);
    EXPECT_EQ(set.maps[0].planes[2], plane);
    EXPECT_FALSE(set.maps[1].present);
}

// The second write replaces two bytes and keeps the other four, giving XYcdef. Reading the buffer
// as a C string relies on a zero byte after the data. The caller releases it with free, and a
// failed read sets the pointer to null.
TEST_F(MapArchive, WholeFileHelpersReadAllAndWriteWithoutTruncating) {
    const char* path = "whole.bin";
    ASSERT_TRUE(CA_WriteWholeFile(path, "abcdef", 6));
    ASSERT_TRUE(CA_WriteWholeFile(path, "XY", 2));
    uint8_t* buffer = nullptr;
    size_t size = 0;
    ASSERT_TRUE(CA_ReadWholeFile(path, &buffer, &size));
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "XYcdef");
    std::free(buffer);
    EXPECT_FALSE(CA_ReadWholeFile("absent.bin", &buffer, &size));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_FALSE(CA_WriteWholeFile("no-such-dir/file", "a", 1));
}

TEST(MissingFile, ReportNamesTheFile) {
    EXPECT_FATAL(CA_ReportMissingFile("gamedata/x.tvk"), "^Can't open gamedata/x.tvk!\n\n$");
}

}  // namespace
