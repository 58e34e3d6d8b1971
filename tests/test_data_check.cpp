/*
 * Compiles the content sources into one data set that the tests share, then uses it to try both
 * the checker and the content. One test damages copies of the set, one way at a time, and expects
 * a new fault line for each; the next expects the undamaged set to give none. The other two write
 * the set out: one packs it, unpacks it to sources and packs it again to compare the files, and
 * one installs it and loads it through the game's archive readers.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "base/record_bytes.h"
#include "content/audio_content.h"
#include "content/game_data_check.h"
#include "content/visual_content.h"
#include "data/audio_archive.h"
#include "data/data_check.h"
#include "data/data_set.h"
#include "data/page_file.h"
#include "data_fixture.h"
#include "sound/sound_manager.h"

namespace {

// Compiles on the first call and hands out the same object afterwards, so a test that wants to
// change the set must copy it. The flag is set even when a compile fails, so the failure is
// reported once, in the test that called first.
const DataSet& OurContent() {
    static DataSet set;
    static bool compiled = false;
    if (!compiled) {
        std::string error;
        std::string content = std::string(TVK_SOURCE_DIR) + "/content";
        EXPECT_TRUE(CompileVisualContent(content, set, error)) << error;
        EXPECT_TRUE(CompileAudioContent(content, set, error)) << error;
        compiled = true;
    }
    return set;
}

// Faults become text in a set, so that a line can be looked up in the result of another run
// whatever order the checker reports in.
std::set<std::string> FaultLines(const DataSet& set) {
    std::set<std::string> lines;
    for (const DataFault& fault : CheckGameData(set)) lines.insert(FaultLine(fault));
    return lines;
}

// A door of map 0 and the tile beside it on its jamb side.
bool FindDoorJamb(const MapData& map, int& jamb) {
    for (int at = 0; at < MAPPLANEWORDS; at++) {
        int code = map.planes[0][at];
        if (code >= 90 && code <= 101) {
            // A row holds 64 tiles, so at - 64 is the tile one row up and at - 1 the one before it
            // in the same row. Code 90 at index 130 gives 66, code 91 there gives 129.
            jamb = code % 2 == 0 ? at - 64 : at - 1;
            return true;
        }
    }
    // jamb stays unset here. The caller then leaves the map undamaged, and its case fails for want
    // of a new fault.
    return false;
}

// Stores the low byte first whatever the host's byte order: 0x7FF0 becomes F0 7F. Both at and at +
// 1 must already exist in bytes.
void SetWord(ByteVector& bytes, size_t at, uint16_t value) {
    bytes[at] = value & 0xFF;
    bytes[at + 1] = value >> 8;
}

TEST(DataCheck, EachBrokenRuleIsNamed) {
    struct Case {
        // Only part of a fault line: it is searched for inside the whole line, so it may stop
        // before details that depend on the content.
        const char* expected;
        std::function<void(DataSet&)> damage;
    } cases[] = {
        {"vswap.tvk: sprite 5: has no drawn pixel",
         [](DataSet& s) {
             // Statics start out zeroed, so opaque is false everywhere and the compiled page has
             // no pixel to draw.
             static uint8_t texels[128 * 128];
             static bool opaque[128 * 128];
             s.spritePages[5] = CompileSpritePage(texels, opaque);
         }},
        {"vswap.tvk: sprites: 435 sprites", [](DataSet& s) { s.spritePages.pop_back(); }},
        {"vswap.tvk: sound list: 40 digitized sounds", [](DataSet& s) { s.digiList.resize(40); }},
        {"vswap.tvk: digitized sound 3: claims", [](DataSet& s) { s.digiList[3].lengthLow16 = 0xFFFF; }},
        {"vswap.tvk: page 3: 100 bytes", [](DataSet& s) { s.wallPages[3].resize(100); }},
        {"maphead.tvk: map 10: empty slot", [](DataSet& s) { s.maps[10].present = false; }},
        {"gamemaps.tvk: map 1: 2 player starts",
         [](DataSet& s) {
             // The word after the existing start is overwritten with another start code, which
             // takes the count from 1 to 2. This relies on map 1 having a start that is not the
             // last word of the plane.
             auto& objects = s.maps[1].planes[1];
             auto start = std::find_if(objects.begin(), objects.end(), [](uint16_t c) { return c >= 19 && c <= 22; });
             *(start + 1) = 19;
         }},
        {"plain walls to its",
         [](DataSet& s) {
             // The door's place depends on the content, so the expected text of this case names no
             // tile.
             int jamb;
             if (FindDoorJamb(s.maps[0], jamb)) s.maps[0].planes[0][jamb] = 108;
         }},
        {"gamemaps.tvk: map 0 (5,5): floor or ceiling page 240 is beyond the 134 texture pages",
         [](DataSet& s) { s.maps[0].planes[2][64 * 5 + 5] = 0xF0F0; }},
        {"gamemaps.tvk: map 0 (0,0): the map edge is not a plain wall 1..63 (code 108)",
         [](DataSet& s) { s.maps[0].planes[0][0] = 108; }},
        {"gamemaps.tvk: map 0 (20,20): deaf marker without an area floor beside it",
         [](DataSet& s) {
             // Tile (20,20) is index 1300. Its four neighbours 1299, 1301, 1236 and 1364 become
             // plain wall, so that no area floor is left beside the marker.
             for (int at : {20 * 64 + 19, 20 * 64 + 21, 19 * 64 + 20, 21 * 64 + 20}) s.maps[0].planes[0][at] = 1;
             s.maps[0].planes[0][20 * 64 + 20] = 106;
         }},
        {"gamemaps.tvk: map 0 (1,1): object 108 is not on a floor tile (code 1)",
         [](DataSet& s) {
             s.maps[0].planes[0][64 + 1] = 1;
             s.maps[0].planes[1][64 + 1] = 108;
         }},
        {"vgagraph.tvk: chunk 10: is 248x52; where the game draws it at most 240x52 fits",
         [](DataSet& s) {
             // Picture sizes start at chunk 3, so chunk 10 has entry 7. The bytes are refilled to
             // 248 * 52 = 12896 to agree with the new size, which leaves the width to be the
             // fault.
             s.pictureSizes[10 - 3] = {248, 52};
             s.graphics[10].bytes.assign(248 * 52, 1);
         }},
        {"vgagraph.tvk: chunk 86: is 320x36", [](DataSet& s) { s.pictureSizes[86 - 3].height = 36; }},
        {"vgagraph.tvk: chunk 100: required picture is absent", [](DataSet& s) { s.graphics[100].present = false; }},
        {"vgagraph.tvk: chunk 135: the frame tiles", [](DataSet& s) { s.graphics[TILE8CHUNK].bytes.resize(64); }},
        {"vgagraph.tvk: font 0: glyph 65 is missing", [](DataSet& s) { s.graphics[1].bytes[514 + 'A'] = 0; }},
        {"vgagraph.tvk: font 1: glyph height 0", [](DataSet& s) { SetWord(s.graphics[2].bytes, 0, 0); }},
        {"vgagraph.tvk: font 0: glyph 66 lies outside",
         [](DataSet& s) { SetWord(s.graphics[1].bytes, 2 + 2 * 66, 0x7FF0); }},
        {"audiot.tvk: chunk 90: AdLib instrument with no sustain or release",
         [](DataSet& s) { s.audioChunks[90][12] = s.audioChunks[90][13] = 0; }},
        {"audiot.tvk: chunk 5: speaker effect claims 3 tones in 8 bytes",
         [](DataSet& s) { s.audioChunks[5].resize(8); }},
        {"audiot.tvk: chunk 87: AdLib effect of 23 bytes has no notes",
         [](DataSet& s) { s.audioChunks[87].resize(23); }},
        {"audiot.tvk: song 3 (chunk 264): 3 bytes of events", [](DataSet& s) { SetWord(s.audioChunks[264], 0, 3); }},
        {"audiohed.tvk: offsets: 200 chunks", [](DataSet& s) { s.audioChunks.resize(200); }},
    };
    // The baseline: a fault that the undamaged set already has does not count for any case.
    const std::set<std::string> before = FaultLines(OurContent());
    for (const Case& c : cases) {
        // A fresh copy for each case keeps damages from adding up and leaves the shared set whole.
        DataSet damaged = OurContent();
        c.damage(damaged);
        std::set<std::string> after = FaultLines(damaged);
        bool named = false;
        // Damage may cause further faults besides the expected one; it is enough that one line is
        // both new and matching.
        for (const std::string& line : after)
            named = named || (!before.count(line) && line.find(c.expected) != std::string::npos);
        EXPECT_TRUE(named) << "no new fault \"" << c.expected << "\"";
    }
}

TEST(DataCheck, OurContentHasNoFaults) {
    for (const std::string& line : FaultLines(OurContent())) ADD_FAILURE() << line;
}

TEST(DataCheck, OurContentPacksUnpacksAndPacksToTheSameFiles) {
    const DataSet& set = OurContent();
    char pattern[] = "/tmp/tvk-roundtrip-XXXXXX";
    // mkdtemp writes the final name over the X's, so pattern has to be a writable array.
    std::string root = mkdtemp(pattern);
    std::string error;
    // Each step reads what the one before it wrote, so a failure ends the test at once.
    ASSERT_TRUE(WriteDataSet(set, root + "/first", error)) << error;
    DataSet read;
    ASSERT_TRUE(ReadDataSet(root + "/first", read, error)) << error;
    ASSERT_TRUE(WriteVisualSources(read, root + "/sources", error)) << error;
    ASSERT_TRUE(WriteAudioSources(read, root + "/sources", error)) << error;
    DataSet again;
    ASSERT_TRUE(CompileVisualContent(root + "/sources", again, error)) << error;
    ASSERT_TRUE(CompileAudioContent(root + "/sources", again, error)) << error;
    ASSERT_TRUE(WriteDataSet(again, root + "/second", error)) << error;
    for (const char* base : {"vswap", "maphead", "gamemaps", "vgadict", "vgahead", "vgagraph", "audiohed", "audiot",
                             "helpart", "endart"}) {
        std::string first, second;
        ASSERT_TRUE(ReadFileContents((root + "/first/" + base + ".tvk").c_str(), first)) << base;
        ASSERT_TRUE(ReadFileContents((root + "/second/" + base + ".tvk").c_str(), second)) << base;
        // Comparing inside EXPECT_TRUE keeps the binary contents of the files out of the failure
        // message.
        EXPECT_TRUE(first == second) << base << " differs after the round trip";
    }
    EXPECT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}

// TEST_F takes the suite's name from the fixture class, so the class exists only to give one.
class OurGamedata : public GamedataDirectory {};

TEST_F(OurGamedata, EverythingLoadsThroughTheGameReaders) {
    const DataSet& set = OurContent();
    Install(set);
    PM_Open();
    CA_OpenArchives();
    EXPECT_EQ(pageCount, static_cast<int>(set.wallPages.size() + set.spritePages.size() + set.soundPages.size() + 1));
    for (int map = 0; map < MAPCOUNT; map++) {
        ASSERT_NE(mapHeaders[map], nullptr) << map;
        CA_LoadMapPlanes(map);
        ASSERT_EQ(std::vector<uint16_t>(mapPlanes[1], mapPlanes[1] + MAPPLANEWORDS), set.maps[map].planes[1]) << map;
    }
    // An absent chunk must stay null after loading, and a present one must come back with the same
    // bytes and size.
    for (int chunk = 1; chunk < NUMCHUNKS; chunk++) {
        CA_LoadGraphicsChunk(chunk);
        ASSERT_EQ(graphicsChunks[chunk] != nullptr, set.graphics[chunk].present) << chunk;
        if (graphicsChunks[chunk]) {
            ASSERT_EQ(ByteVector(graphicsChunks[chunk], graphicsChunks[chunk] + graphicsChunkSizes[chunk]),
                      set.graphics[chunk].bytes)
                << chunk;
        }
    }
    for (int mode : {EFFECT_ADLIB, EFFECT_PCSPEAKER, EFFECT_OFF}) {
        effectMode = mode;
        CA_LoadSoundSet();
    }
    // The loop ends in EFFECT_OFF, so this expects the AdLib effect to be in memory even with
    // effects switched off.
    EXPECT_NE(audioChunks[FIRSTADLIBEFFECTCHUNK + 86], nullptr);
}

}  // namespace
