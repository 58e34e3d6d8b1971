// The visual content sources: the committed set compiles and decodes, the generator is
// deterministic, the maps obey the game's rules, and the source readers reject bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "content/bmp_image.h"
#include "content/font_source.h"
#include "content/map_analysis.h"
#include "content/map_rules.h"
#include "content/map_source.h"
#include "content/visual_content.h"
#include "content_fixture.h"
#include "image_fixture.h"

namespace {

namespace fs = std::filesystem;

// Planes are stored row by row, 64 squares to a row, so (5,3) reads index 3 * 64 + 5 = 197. The
// coordinates are not range-checked; callers keep x and y within 0..63.
uint16_t Code(const MapData& map, int plane, int x, int y) { return map.planes[plane][y * 64 + x]; }

// Each fault gets its own line so that a failed assertion prints the whole list. An empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults) text += fault + "\n";
    return text;
}

// Both ends of the range count, so passing the same map twice gives the codes of that one map. The
// 0 of empty squares lands in the set too, which does no harm as long as no caller asks for code
// 0.
std::set<uint16_t> ThingCodes(const DataSet& set, int firstMap, int lastMap) {
    std::set<uint16_t> codes;
    for (int m = firstMap; m <= lastMap; ++m)
        for (uint16_t code : set.maps[m].planes[1]) codes.insert(code);
    return codes;
}

// Ranges include both ends, so {98, 98} asks for the single code 98. The first code found settles
// the answer, and an empty list of ranges gives false.
bool AnyOf(const std::set<uint16_t>& codes, std::initializer_list<std::pair<int, int>> ranges) {
    for (auto [first, last] : ranges)
        for (int c = first; c <= last; ++c)
            if (codes.count(static_cast<uint16_t>(c))) return true;
    return false;
}

TEST_F(CompiledContent, EveryPageAndSpriteDecodes) {
    ASSERT_EQ(set_->wallPages.size(), 134u);
    for (const ByteVector& page : set_->wallPages) EXPECT_EQ(page.size(), static_cast<size_t>(TEXTUREBYTES));
    ASSERT_EQ(set_->spritePages.size(), 436u);
    for (size_t n = 0; n < set_->spritePages.size(); ++n) {
        uint8_t texels[TEXTUREBYTES];
        bool opaque[TEXTUREBYTES];
        std::string error;
        // This has to be an ASSERT: texels and opaque start uninitialised, and the count below
        // reads opaque, which only a successful decode is known to have filled.
        ASSERT_TRUE(DecompileSpritePage(set_->spritePages[n], texels, opaque, error)) << n << ": " << error;
        // A page can decode without error and still show nothing, so the opaque texels are counted
        // and at least one is required.
        int drawn = 0;
        for (bool o : opaque) drawn += o;
        EXPECT_GT(drawn, 0) << "sprite " << n;
        EXPECT_EQ(set_->spritePages[n].size() % 2, 0u) << "sprite " << n << " has an odd length";
    }
}

TEST_F(CompiledContent, AllPicturesArePresentAndFitTheScreen) {
    for (int chunk = FIRSTPICCHUNK; chunk < FIRSTPICCHUNK + PICCOUNT; ++chunk) {
        // Two numberings meet here: graphics is indexed by chunk number, while pictureSizes starts
        // at the first picture. Chunk FIRSTPICCHUNK therefore has its size at index 0, and mixing
        // the two up would pair a picture with another one's size.
        const PictureSize& size = set_->pictureSizes[chunk - FIRSTPICCHUNK];
        ASSERT_TRUE(set_->graphics[chunk].present) << "picture " << chunk;
        EXPECT_GT(size.width, 0) << chunk;
        EXPECT_GT(size.height, 0) << chunk;
        EXPECT_EQ(size.width % 4, 0) << chunk;
        EXPECT_LE(size.width, 320) << chunk;
        EXPECT_LE(size.height, 200) << chunk;
        // Pictures hold one byte per pixel with no header or padding, so a 320x8 picture must be
        // exactly 2560 bytes long.
        EXPECT_EQ(set_->graphics[chunk].bytes.size(), static_cast<size_t>(size.width) * size.height) << chunk;
    }
    // These chunks must have exactly the listed size, where the loop above sets only limits that
    // hold for every picture.
    struct Exact {
        int chunk, width, height;
    };
    // Only the first entry names Exact, which fixes the element type of the list; the bare braces
    // after it are converted to that type. Without the name the list would have no type to deduce.
    for (Exact e : {Exact{6, 320, 8},
                    {7, 8, 192},
                    {8, 8, 192},
                    {9, 304, 24},
                    {44, 8, 16},
                    {45, 16, 16},
                    {81, 16, 16},
                    {82, 8, 16},
                    {83, 8, 16},
                    {86, 320, 40},
                    {95, 8, 16},
                    {108, 8, 16},
                    {134, 224, 88}}) {
        EXPECT_EQ(set_->pictureSizes[e.chunk - FIRSTPICCHUNK].width, e.width) << e.chunk;
        EXPECT_EQ(set_->pictureSizes[e.chunk - FIRSTPICCHUNK].height, e.height) << e.chunk;
    }
    EXPECT_EQ(set_->graphics[TILE8CHUNK].bytes.size(), static_cast<size_t>(TILE8BYTES));
}

TEST_F(CompiledContent, FontsHoldEveryGlyphTheGameDraws) {
    // Each font has its own height limit and its own last character, and the characters checked
    // run from 32 up to and including lastChar.
    struct FontRule {
        int chunk, maxHeight, lastChar;
    };
    for (FontRule rule : {FontRule{1, 10, 138}, FontRule{2, 13, 126}}) {
        const ByteVector& font = set_->graphics[rule.chunk].bytes;
        std::string error;
        ASSERT_TRUE(CheckFontChunk(font, error)) << error;
        // The chunk begins with the glyph height as two bytes, low byte first.
        EXPECT_LE(font[0] | (font[1] << 8), rule.maxHeight);
        for (int c = 32; c <= rule.lastChar; ++c) {
            // Character 127 needs no glyph, so the counter jumps over it and checks 128 in the
            // same pass. Font 1 is thus checked for 32..126 and 128..138, while font 2 stops at
            // 126 and does not get here. A rule ending at 127 would still check 128.
            if (c == 127) c = 128;
            // The width table starts at byte 514, after the 2 height bytes and 256 two-byte glyph
            // offsets (2 + 512). A width of 0 marks a character without a glyph, so for 'A' (65)
            // byte 579 must be above 0.
            EXPECT_GT(font[514 + c], 0) << "font chunk " << rule.chunk << " lacks character " << c;
        }
    }
}

// This covers all the slots, not just the three campaign maps. A missing map stops the test, while
// rule faults are added one by one so that a single run shows them all. The 134 passed on is the
// same figure as the number of wall pages asserted earlier.
TEST_F(CompiledContent, EverySlotHoldsAMapThatObeysTheRules) {
    for (int slot = 0; slot < MAPCOUNT; ++slot) {
        ASSERT_TRUE(set_->maps[slot].present) << "slot " << slot;
        for (const MapFault& fault : MapRuleFaults(set_->maps[slot], slot, 134))
            ADD_FAILURE() << "slot " << slot << ": " << fault.what;
    }
}

TEST_F(CompiledContent, CampaignEndsAtElevatorsThenAtTheExit) {
    // The comparison yields 0 or 1, so the sum is the number of squares in that plane holding the
    // code.
    auto count = [&](int map, int plane, uint16_t code) {
        int n = 0;
        for (uint16_t c : set_->maps[map].planes[plane]) n += c == code;
        return n;
    };
    // Code 21 in plane 0 is the elevator switch and code 99 in plane 1 the exit. The first two
    // maps need a switch and must have no exit; the last map is the reverse, with exactly one
    // exit.
    for (int map : {0, 1}) {
        EXPECT_GE(count(map, 0, 21), 1) << "map " << map << " needs an elevator switch";
        EXPECT_EQ(count(map, 1, 99), 0) << "map " << map;
    }
    EXPECT_EQ(count(2, 0, 21), 0) << "the last map must not have an elevator";
    EXPECT_EQ(count(2, 1, 99), 1);
}

TEST_F(CompiledContent, CampaignMeetsEveryEnemyKeyAndWeapon) {
    // The codes of all three maps go into one set, so a kind that appears on just one of them is
    // enough.
    std::set<uint16_t> codes = ThingCodes(*set_, 0, 2);
    // The lists in ranges refer to arrays that live as long as the kinds array they are written
    // in. A Kind copied out to outlive that array would be left with dangling ranges.
    struct Kind {
        const char* name;
        std::initializer_list<std::pair<int, int>> ranges;
    };
    // A single code from any of a kind's ranges is enough: code 150 alone satisfies the sentry
    // through 144..151. When a placement code changes, both this table and the list of forbidden
    // codes below it need to follow.
    const Kind kinds[] = {
        {"sentry", {{108, 115}, {144, 151}, {180, 187}}},
        {"captain", {{116, 123}, {152, 159}, {188, 195}}},
        {"elite", {{126, 133}, {162, 169}, {198, 205}}},
        {"hound", {{138, 141}, {174, 177}, {210, 213}}},
        {"brute", {{216, 223}, {234, 241}, {252, 259}}},
        {"phantom", {{224, 227}}},
        {"decoy", {{160, 160}}},
        {"armoured boss", {{178, 178}}},
        {"gunner", {{179, 179}}},
        {"darter", {{196, 196}}},
        {"second warden", {{197, 197}}},
        {"warden", {{214, 214}}},
        {"bomber", {{215, 215}}},
        {"key 1", {{43, 43}}},
        {"key 2", {{44, 44}}},
        {"rifle", {{50, 50}}},
        {"gatling", {{51, 51}}},
        {"push-wall", {{98, 98}}},
    };
    for (const Kind& kind : kinds) EXPECT_TRUE(AnyOf(codes, kind.ranges)) << "the campaign has no " << kind.name;
    // The three forbidden ranges sit directly before the hound ranges accepted above, 134..137
    // before 138..141 for instance, so a code that is off by four ends up here.
    EXPECT_FALSE(AnyOf(codes, {{134, 137}, {170, 173}, {206, 209}})) << "standing hounds have no defined behaviour";
}

TEST_F(CompiledContent, LockedDoorsHaveTheirKeyOnTheSameMap) {
    // Each map is checked on its own, so a key on another map does not count. Only the key's
    // presence is tested here; whether the player can get to it is the business of the
    // reachability test that follows.
    for (int map = 0; map < 3; ++map) {
        std::set<uint16_t> tiles(set_->maps[map].planes[0].begin(), set_->maps[map].planes[0].end());
        std::set<uint16_t> things = ThingCodes(*set_, map, map);
        if (tiles.count(92) || tiles.count(93)) {
            EXPECT_TRUE(things.count(43)) << "map " << map << ": gold door without gold key";
        }
        if (tiles.count(94) || tiles.count(95)) {
            EXPECT_TRUE(things.count(44)) << "map " << map << ": silver door without silver key";
        }
    }
}

TEST_F(CompiledContent, EveryCampaignMapCanBeFinishedFromItsStartWithNothingOutOfReach) {
    for (int m = 0; m < 3; ++m) {
        const MapFigures figures = AnalyseMap(set_->maps[m]);
        EXPECT_TRUE(figures.finishable) << "map " << m << " cannot be finished";
        // Finishing a map does not need every square, so a map can be finishable and still hold
        // things the player can't get to. Each such spot is reported with its place.
        for (const MapSpot& spot : figures.unreachable)
            ADD_FAILURE() << "map " << m << ": " << spot.what << " at (" << spot.x << "," << spot.y
                          << ") is out of reach";
    }
}

// The campaign maps held to the rules of a level worth playing.
const int RULED_MAPS[] = {0, 1, 2};

TEST_F(CompiledContent, CampaignMapsCarryHalfAgainTheRoundsThePistolNeedsFromAfar) {
    for (int m : RULED_MAPS) {
        const MapFigures f = AnalyseMap(set_->maps[m]);
        // The factor of one and a half is written as 2 * rounds >= 3 * shots to stay in whole
        // numbers. For 100 shots, 150 rounds pass (300 >= 300) and 149 fail (298 < 300); dividing
        // instead could round the shortfall away.
        EXPECT_GE(2 * (f.rounds + f.dropRounds), 3 * f.pistolShots)
            << "map " << m << ": " << f.rounds << " + " << f.dropRounds << " rounds for " << f.pistolShots << " hits";
    }
}

// The hardest difficulty doubles the damage taken: the map's healing covers twice what its
// enemies take from a careful player.
TEST_F(CompiledContent, CampaignMapsHealTwiceWhatTheirEnemiesTake) {
    for (int m : RULED_MAPS) {
        const MapFigures f = AnalyseMap(set_->maps[m]);
        EXPECT_GE(f.healing, 2 * f.threat) << "map " << m << ": " << f.healing << " points of healing";
    }
}

TEST_F(CompiledContent, CampaignMapsHideAtLeastFourSecretsThatCanAllBePushed) {
    for (int m : RULED_MAPS) {
        const MapFigures f = AnalyseMap(set_->maps[m]);
        EXPECT_GE(f.secrets, 4) << "map " << m;
        // The minimum alone would let a map pass with four good secrets and a fifth that can't be
        // pushed, so the two counts must be equal.
        EXPECT_EQ(f.secretsReached, f.secrets) << "map " << m;
    }
}

TEST_F(CompiledContent, CampaignMapsSpreadOverMostOfTheGrid) {
    for (int m : RULED_MAPS) {
        const MapData& map = set_->maps[m];
        const MapFigures f = AnalyseMap(map);
        // The box starts inside out, so the first reached square sets all four sides. If nothing
        // is reached, right - left is -65 and the checks fail as they should.
        int left = 64, right = -1, top = 64, bottom = -1;
        for (int at = 0; at < 64 * 64; ++at)
            if (f.reached[at]) {
                // An index splits back into a column (at % 64) and a row (at / 64): 197 is column
                // 5 of row 3.
                left = std::min(left, at % 64), right = std::max(right, at % 64);
                top = std::min(top, at / 64), bottom = std::max(bottom, at / 64);
            }
        // Both kinds of check are needed. 1800 tiles would fit into a 43x43 block in one corner,
        // and a thin corridor could span the grid with few tiles. A difference of 56 means the
        // reached area covers at least 57 columns or rows, counting both ends.
        EXPECT_GE(f.reachedTiles, 1800) << "map " << m;
        EXPECT_GE(right - left, 56) << "map " << m;
        EXPECT_GE(bottom - top, 56) << "map " << m;
    }
}

// The change is made on a copy, so the compiled set the other checks compare against stays as it
// is. Only the key goes; its doors remain in plane 0, so the analysis has to treat them as doors
// whose key can't be found.
MapData WithoutKeyOne(const MapData& map) {
    MapData copy = map;
    for (uint16_t& thing : copy.planes[1])
        if (thing == 43) thing = 0;
    return copy;
}

// Each map must really depend on the key: a route to its way out that passes no key 1 door would
// make the map finishable here and fail the test.
TEST_F(CompiledContent, NoCampaignMapCanBeFinishedWithoutKeyOne) {
    for (int m : RULED_MAPS) EXPECT_FALSE(AnalyseMap(WithoutKeyOne(set_->maps[m])).finishable) << "map " << m;
}

TEST_F(CompiledContent, KeyTwoLiesBehindAKeyOneDoorOnAtLeastOneMap) {
    int behind = 0;
    for (int m : RULED_MAPS) {
        const MapFigures f = AnalyseMap(WithoutKeyOne(set_->maps[m]));
        // Key 2 is looked up in the unchanged map, but the reached squares come from the copy
        // without key 1. A key 2 that the copy can't reach therefore lies behind a key 1 door. The
        // sum runs over all three maps, and one such key is enough.
        for (int at = 0; at < 64 * 64; ++at) behind += set_->maps[m].planes[1][at] == 44 && !f.reached[at];
    }
    EXPECT_GE(behind, 1);
}

// The fiercest fight comes last: every map's bosses together outlast the map before's.
TEST_F(CompiledContent, BossesGrowStrongerFromMapToMap) {
    // Starting from 0 also requires the first map to have boss hit points at all. The comparison
    // is strict, so two maps with equal totals fail.
    int before = 0;
    for (int m : RULED_MAPS) {
        const int boss = AnalyseMap(set_->maps[m]).bossHitPoints;
        EXPECT_GT(boss, before) << "map " << m;
        before = boss;
    }
}

TEST_F(CompiledContent, OutdoorTilesLieInsideTheSkyRegionsOfMapsOneAndTwo) {
    auto sky1 = [](int x, int y) { return (x >= 32 && y >= 34) || x >= 46; };
    // The region is the union of three rectangles: columns 0..11 of rows 30..52, columns 26..63 of
    // rows 0..19, and columns 8..41 from row 43 down. The first and the last overlap.
    auto sky2 = [](int x, int y) {
        return (x <= 11 && y >= 30 && y <= 52) || (x >= 26 && y <= 19) || (x >= 8 && x <= 41 && y >= 43);
    };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            for (int map : {1, 2}) {
                // Wall squares can have 0 in plane 2 just as open floor does, so without this test
                // a wall outside the region would be taken for an outdoor tile.
                bool floor = Code(set_->maps[map], 0, x, y) >= 106;
                // The high byte of plane 2 is the last number of a tile's legend line, and 0 there
                // marks the tile as open to the sky. A tile given 84 and 92 holds (92 << 8) | 84,
                // so its high byte is 92 and it counts as indoors.
                bool open = (Code(set_->maps[map], 2, x, y) >> 8) == 0;
                bool inside = map == 1 ? sky1(x, y) : sky2(x, y);
                // The rule runs one way only: an open floor tile must lie in the region, but an
                // indoor tile inside the region is fine.
                if (floor && open) {
                    EXPECT_TRUE(inside) << "map " << map << " open tile (" << x << "," << y << ")";
                }
            }
        }
}

TEST_F(CompiledContent, TextPagesPassTheMarkupRules) {
    std::vector<std::string> faults;
    EXPECT_TRUE(CheckTextPages(set_->helpText, *set_, faults)) << Joined(faults);
    EXPECT_TRUE(CheckTextPages(set_->endText, *set_, faults)) << Joined(faults);
}

TEST_F(CompiledContent, SurvivesTheGamedataFilesAndTheEngineReaders) {
    std::string dir = FreshDir("tvk_content_files"), error;
    DataSet back;
    ASSERT_TRUE(WriteDataSet(*set_, dir, error)) << error;
    ASSERT_TRUE(ReadDataSet(dir, back, error)) << error;
    EXPECT_EQ(back.wallPages, set_->wallPages);
    ASSERT_EQ(back.spritePages.size(), set_->spritePages.size());
    // Sprites are compared by what they draw, not by their packed bytes, so the files may hold a
    // different packing of the same picture. Wall pages above have to match byte for byte.
    for (size_t n = 0; n < back.spritePages.size(); ++n) {
        uint8_t a[TEXTUREBYTES], b[TEXTUREBYTES];
        bool oa[TEXTUREBYTES], ob[TEXTUREBYTES];
        ASSERT_TRUE(DecompileSpritePage(back.spritePages[n], a, oa, error)) << n << ": " << error;
        ASSERT_TRUE(DecompileSpritePage(set_->spritePages[n], b, ob, error));
        for (int i = 0; i < TEXTUREBYTES; ++i) {
            ASSERT_EQ(oa[i], ob[i]) << "sprite " << n;
            // The colour of a transparent texel is not drawn, so it is compared only where the
            // texel is opaque. The masks themselves must agree everywhere.
            if (oa[i]) {
                ASSERT_EQ(a[i], b[i]) << "sprite " << n;
            }
        }
    }
    for (int slot = 0; slot < MAPCOUNT; ++slot) EXPECT_EQ(back.maps[slot].planes, set_->maps[slot].planes) << slot;
    for (int chunk = 1; chunk <= TILE8CHUNK; ++chunk)
        EXPECT_EQ(back.graphics[chunk].bytes, set_->graphics[chunk].bytes) << chunk;
    EXPECT_EQ(back.helpText, set_->helpText);
    // A failed ASSERT above returns before this line, so the directory is then left in place with
    // the files that caused the failure.
    fs::remove_all(dir);
}

TEST_F(CompiledContent, SourcesWrittenBackCompileToTheSameSet) {
    std::string dir = FreshDir("tvk_content_sources"), error;
    ASSERT_TRUE(WriteVisualSources(*set_, dir, error)) << error;
    DataSet again;
    ASSERT_TRUE(CompileVisualContent(dir, again, error)) << error;
    EXPECT_EQ(again.wallPages, set_->wallPages);
    // Here the packed bytes can be compared directly, because both sets come out of the same
    // compiler; any difference means that the written sources lost something.
    EXPECT_EQ(again.spritePages, set_->spritePages);
    for (int slot = 0; slot < MAPCOUNT; ++slot) {
        EXPECT_EQ(again.maps[slot].planes, set_->maps[slot].planes) << slot;
        // The name is not part of the planes, so it needs a comparison of its own.
        EXPECT_EQ(MapName(again.maps[slot]), MapName(set_->maps[slot])) << slot;
    }
    for (int chunk = 1; chunk <= TILE8CHUNK; ++chunk)
        EXPECT_EQ(again.graphics[chunk].bytes, set_->graphics[chunk].bytes) << chunk;
    EXPECT_EQ(again.endText, set_->endText);
    fs::remove_all(dir);
}

TEST_F(CompiledContent, CompilingTwiceWritesTheSameDataFiles) {
    std::string first = FreshDir("tvk_content_pack1"), second = FreshDir("tvk_content_pack2"), error;
    DataSet again;
    // The second compile starts from an empty set, so data that depended on anything besides the
    // sources, such as leftover memory or the order of files in a directory, would show up as
    // differing files.
    ASSERT_TRUE(CompileVisualContent(CONTENT, again, error)) << error;
    ASSERT_TRUE(WriteDataSet(*set_, first, error)) << error;
    ASSERT_TRUE(WriteDataSet(again, second, error)) << error;
    EXPECT_GE(ExpectSameFiles(first, second), 8);
    fs::remove_all(first);
    fs::remove_all(second);
}

// ---- the generator ------------------------------------------------------------------

TEST(ContentGenerator, WritesTheCommittedSourcesByteForByteOnEveryRun) {
    std::string first = FreshDir("tvk_content_gen1"), second = FreshDir("tvk_content_gen2");
    std::string tool = std::string(TVK_BINARY_DIR) + "/contentgen";
    ASSERT_EQ(std::system((tool + " " + first).c_str()), 0);
    ASSERT_EQ(std::system((tool + " " + second).c_str()), 0);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(first)) {
        if (!entry.is_regular_file()) continue;
        fs::path relative = fs::relative(entry.path(), first);
        std::string bytes = ReadAll(entry.path());
        // The two comparisons tell two failures apart: a difference between the runs means the
        // generator is not deterministic, while a difference from the content directory alone
        // means that generator and sources no longer match. After a deliberate change to the
        // generator, its output has to be committed along with it.
        EXPECT_EQ(bytes, ReadAll(fs::path(second) / relative)) << relative << " differs between two runs";
        EXPECT_EQ(bytes, ReadAll(fs::path(CONTENT) / relative)) << relative << " differs from the committed source";
        ++files;
    }
    // At least 671 files are expected: one for each of the 134 wall pages and 436 sprites, and
    // more than 100 others. This also keeps a run that wrote nothing from passing.
    EXPECT_GT(files, 134 + 436 + 100);
    fs::remove_all(first);
    fs::remove_all(second);
}

// ---- the map reader ------------------------------------------------------------------

std::string MapText(const std::string& legend, char floor, int shortRow = -1) {
    std::string text = legend + "walls\n";
    for (int y = 0; y < 64; ++y) {
        std::string row(64, floor);
        row.front() = row.back() = '#';
        if (y == 0 || y == 63) row.assign(64, '#');
        // This comes after the border is drawn, so any row can be shortened, even the first or
        // last. The default of -1 matches no row.
        if (y == shortRow) row.pop_back();
        text += row + "\n";
    }
    return text;
}

TEST(MapReader, BuildsThePlanesFromTheLegend) {
    std::string text = MapText("; a room\nname Test Room\ntile # 5\ntile a 110 84 92\nthing @ 20\n", 'a') + "things\n";
    // Row 3 has its '@' at column 3, and 3 + 1 + 60 keeps it at 64 characters. The '.' has no
    // legend entry and gives code 0.
    for (int y = 0; y < 64; ++y)
        text += (y == 3 ? std::string(3, '.') + "@" + std::string(60, '.') : std::string(64, '.')) + "\n";
    MapData map;
    std::vector<std::string> faults;
    ASSERT_TRUE(ParseMapSource(text, map, faults)) << Joined(faults);
    EXPECT_EQ(MapName(map), "Test Room");
    EXPECT_EQ(Code(map, 0, 0, 0), 5);
    EXPECT_EQ(Code(map, 0, 5, 5), 110);
    // The second and third numbers of a tile line share plane 2, the second in the low byte and
    // the third in the high byte. Walls with a single number leave it 0.
    EXPECT_EQ(Code(map, 2, 5, 5), (92 << 8) | 84);
    EXPECT_EQ(Code(map, 2, 0, 0), 0);
    EXPECT_EQ(Code(map, 1, 3, 3), 20);
    EXPECT_EQ(Code(map, 1, 4, 3), 0);
}

// The reader goes on after a bad line, so each case names every fault of its text, in order.
TEST(MapReader, NamesTheLineOfEveryFault) {
    const std::string legend = "tile # 5\ntile a 110\n";
    std::string things = "things\n";
    for (int y = 0; y < 64; ++y)
        things += (y == 2 ? std::string(5, '.') + "Q" + std::string(58, '.') : std::string(64, '.')) + "\n";
    struct Case {
        std::string text;
        std::vector<std::string> faults;  // the start of each
    };
    // Some faults lead to others: a rejected legend line leaves its character undefined, so the
    // grid reports that too. An undefined character is named once, at its first place, though 'a'
    // fills 3844 squares. The erase case removes 65 characters from the middle of one row to the
    // same column of the next; as inner rows are alike, what remains joins into a whole row and
    // the grid is simply one row short.
    const Case cases[] = {
        {MapText(legend, 'a', 7), {"line 11: grid row has 63", "line 67: no 'things' grid after the walls"}},
        {MapText("tile # 5\n", 'a'),
         {"line 4: tile character 'a' has no legend entry (column 1)", "line 66: no 'things' grid"}},
        {MapText("tile # 5\ntile a 110 84\n", 'a'),
         {"line 2: expected 'tile", "line 5: tile character 'a'", "line 67: no 'things' grid"}},
        {MapText("tile # 5\nbogus\n", 'a'),
         {"line 2: unknown keyword", "line 5: tile character 'a'", "line 67: no 'things' grid"}},
        {"tile # 5\nwalls\n#\n", {"line 3: grid row has 1", "line 3: the file ends inside the walls grid, after 1"}},
        {"tile # 5\n", {"no 'walls' grid"}},
        {MapText(legend, 'a'), {"line 67: no 'things' grid after the walls"}},
        {MapText(legend, 'a').erase(4 + 65 * 10, 65) + "things\n",
         {"line 67: the walls grid has only 63 of its 64 rows before this line",
          "line 67: the file ends inside the things grid, after 0"}},
        {MapText(legend, 'a') + "things\n....\n",
         {"line 69: grid row has 4", "line 69: the file ends inside the things grid, after 1"}},
        {MapText(legend, 'a') + things + "thing Q 20\n",
         {"line 71: thing character 'Q' has no legend entry (column 5)",
          "line 133: legend lines must come before the grids"}},
        {MapText(legend, 'a') + "walls\n", {"line 68: 'walls' grid repeated or out of order"}},
    };
    for (const Case& c : cases) {
        MapData map;
        std::vector<std::string> faults;
        EXPECT_FALSE(ParseMapSource(c.text, map, faults)) << c.faults.front();
        ASSERT_EQ(faults.size(), c.faults.size()) << Joined(faults);
        // rfind with position 0 can match only at the very start, so this tests for a prefix. The
        // sizes are asserted equal first, which keeps the index valid in both lists.
        for (size_t i = 0; i < faults.size(); ++i) EXPECT_EQ(faults[i].rfind(c.faults[i], 0), 0u) << Joined(faults);
    }
}

TEST(MapReader, SlotListTakesSingleSlotsAndRanges) {
    std::string files[MAPCOUNT], error;
    ASSERT_TRUE(ParseMapList("; slots\n0 a.txt\n2-4 b.txt\n", files, error)) << error;
    EXPECT_EQ(files[0], "a.txt");
    EXPECT_EQ(files[1], "");
    // A range includes its last slot. Slot 1, which no line mentions, stays empty.
    EXPECT_EQ(files[4], "b.txt");
    std::vector<std::string> warnings;
    ASSERT_TRUE(ParseMapList("0-5 a.txt\n; c\n4 b.txt\n", files, error, &warnings)) << error;
    EXPECT_EQ(files[4], "b.txt");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "line 3: slot 4 was given to a.txt on line 1; this line replaces it");
    EXPECT_FALSE(ParseMapList("60 a.txt\n", files, error));
    EXPECT_FALSE(ParseMapList("5-3 a.txt\n", files, error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

// ---- images, fonts, text pages -----------------------------------------------------------

TEST(BmpSources, KeepIndicesAndTransparencyThroughTheFile) {
    IndexedImage image;
    image.width = 5;
    image.height = 3;
    // Indices 6 and 7 each occur once opaque and once transparent, so transparency can't be tied
    // to a particular index. The width of 5 is no multiple of the 4 bytes that BMP rows are padded
    // to, and the values include both ends of the palette, 0 and 255.
    image.pixels = {0, 1, 7, 254, 255, 6, 6, 7, 7, 100, 200, 201, 202, 203, 204};
    image.opaque = {1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0};
    std::vector<uint8_t> bytes = EncodeBmpImage(image);
    IndexedImage back;
    std::string error;
    ASSERT_TRUE(DecodeBmpImage(bytes.data(), bytes.size(), back, error)) << error;
    ExpectSameImage(back, image, "5x3");
}

// A 2x1 24-bit BMP: one key-coloured pixel and one colour off the palette.
std::vector<uint8_t> TrueColorBmp() {
    // The 54 bytes are the 14-byte file header and the 40-byte info header. One row of two 3-byte
    // pixels takes 6 bytes and is padded to 8.
    std::vector<uint8_t> b(54 + 8, 0);
    // The fields are little-endian and small enough for their low byte: pixel data at 54, info
    // header of 40 bytes, width 2, height 1, one plane, 24 bits per pixel. Compression at offset
    // 30 stays 0, meaning none.
    b[0] = 'B', b[1] = 'M', b[10] = 54, b[14] = 40, b[18] = 2, b[22] = 1, b[26] = 1, b[28] = 24;
    const uint8_t pixels[8] = {0xFF, 0x00, 0xFF, 0x02, 0x01, 0xFE, 0, 0};  // BGR key, BGR (FE,01,02), padding
    std::copy(pixels, pixels + 8, b.begin() + 54);
    return b;
}

TEST(BmpSources, MapTrueColourToTheNearestGameColour) {
    std::vector<uint8_t> bytes = TrueColorBmp();
    IndexedImage image;
    std::string error;
    ASSERT_TRUE(DecodeBmpImage(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_FALSE(PixelIsOpaque(image, 0, 0));
    EXPECT_TRUE(PixelIsOpaque(image, 1, 0));
    // BMP stores blue first, so the bytes 02 01 FE must be read as red FE, green 01, blue 02.
    // Reading them in the wrong order would look up a different colour.
    EXPECT_EQ(image.pixels[1], NearestGameColor(0xFE, 0x01, 0x02));
}

TEST(BmpSources, RejectMalformedFilesWithAReason) {
    // Each row gives a name, a byte offset with the value to put there, a length to cut the file
    // to (0 for no cut) and the expected reason. The cut rows write back the 'B' that is already
    // there, so only the length changes: 58 leaves half of the pixel row, 20 ends inside the
    // headers.
    ExpectFaultsRejected(DecodeBmpImage, TrueColorBmp(),
                         {
                             {"not a BMP", 0, 'X', 0, "not a BMP"},
                             {"compressed", 30, 1, 0, "save it uncompressed, e.g. convert FILE -compress none"},
                             {"4 bits per pixel", 28, 4, 0, "bits per pixel"},
                             {"zero width", 18, 0, 0, "out of range"},
                             {"truncated pixels", 0, 'B', 58, "truncated"},
                             {"truncated header", 0, 'B', 20, "not a BMP"},
                         });
}

TEST(FontSources, CompileGlyphsAndRejectBadOnes) {
    ByteVector chunk;
    std::vector<std::string> faults;
    std::string error;
    ASSERT_TRUE(CompileFontSource("height 2\nchar 65 3\n#.#\n.#.\nchar 32 2\n..\n..\n", chunk, faults))
        << Joined(faults);
    ASSERT_TRUE(CheckFontChunk(chunk, error)) << error;
    EXPECT_EQ(chunk[0], 2);
    EXPECT_EQ(chunk[514 + 'A'], 3);
    EXPECT_EQ(chunk[514 + 'B'], 0);
    // Glyph offsets are two bytes, low byte first, and count from the start of the chunk. The
    // glyph is stored row by row with 1 for a drawn pixel, so "#.#" over ".#." gives 1 0 1 0 1 0.
    size_t offset = chunk[2 + 2 * 'A'] | (chunk[3 + 2 * 'A'] << 8);
    EXPECT_EQ(ByteVector(chunk.begin() + offset, chunk.begin() + offset + 6), (ByteVector{1, 0, 1, 0, 1, 0}));
    struct Case {
        const char* text;
        std::vector<std::string> faults;
    };
    // A rejected 'char' line still takes its rows along, so the '#' under character 300 raises no
    // second fault. Without a valid 'height' line the reader can't tell how many rows to take, so
    // the '#' is then read as a line of its own and reported.
    const Case cases[] = {
        {"char 65 1\n#\n",
         {"line 1: expected 'height <1..32>' first", "line 2: expected 'height", "font has no 'height' line"}},
        {"height 2\nchar 65 2\n#\n", {"line 3: glyph row must be 2", "line 3: the last glyph has too few rows"}},
        {"height 1\nchar 65 2\n#x\n", {"line 3: glyph row must be 2 characters"}},
        {"height 1\nchar 300 1\n#\n", {"line 2: expected 'char <0..255> <width 0..127>'"}},
        {"height 1\nchar 65 1\n#\nchar 65 1\n#\n", {"line 4: character 65 is defined again (first on line 2)"}},
        // The reader goes on after a fault: every bad line of one source.
        {"height 1\nchar 65 2\n#\nchar 300 1\n#\nbogus\nchar 66 1\n?\n",
         {"line 3: glyph row must be 2", "line 4: expected 'char", "line 6: expected 'height", "line 8: glyph row"}},
    };
    for (const Case& c : cases) {
        // The list is shared by all the cases, so it is emptied before each one to keep earlier
        // faults out of the count.
        faults.clear();
        EXPECT_FALSE(CompileFontSource(c.text, chunk, faults)) << c.text;
        ASSERT_EQ(faults.size(), c.faults.size()) << c.text << "\n" << Joined(faults);
        for (size_t i = 0; i < faults.size(); ++i)
            EXPECT_EQ(faults[i].rfind(c.faults[i], 0), 0u) << c.text << "\n" << Joined(faults);
    }
}

TEST(TextPages, RejectWhatTheGameCannotLayOut) {
    DataSet set;
    set.graphics[5] = GraphicsChunk{true, ByteVector(64 * 72)};
    // Chunk 5 has its size at index 2, as sizes are counted from the first picture chunk. The two
    // lines must stay in step for the ^G and ^T commands to find picture 5.
    set.pictureSizes[2] = PictureSize{64, 72};
    std::vector<std::string> faults;
    // ^G takes the row before the column: 20,232 puts the 64x72 picture at x 232, ending at 296 of
    // 320. The failing case at x 264 would end at 328. A ^G inside a ^; comment is not read as a
    // command.
    EXPECT_TRUE(CheckTextPages("^P\n^; a ^G comment is not a picture\n^G 20,232,5\nHello\n^E\n", set, faults))
        << Joined(faults);
    // These are the largest values accepted: a delay of 700 tics and positions of 9999. The cases
    // below go past them, with 701 and with numbers up to the largest int, where adding a width or
    // height would overflow.
    EXPECT_TRUE(CheckTextPages("^P\n^T 20,232,5,700\n^B 0,0,320,200\n^L 9999,9999\nA\n^E\n", set, faults))
        << Joined(faults);
    struct Case {
        std::string text;
        std::vector<std::string> faults;  // the start of each fault, in order
    };
    // Byte positions count from 0 over the whole text, so a word after "^P\n" starts at byte 3.
    // The 30000 spaces push ^E past the first 30000 bytes, where it no longer counts. The text
    // with a 0 byte is built with its length of 10, since a plain literal would end at that byte.
    const Case cases[] = {
        {"^P\nno end\n", {"no ^E"}},
        {"Hello\n^P\n^E\n", {"line 1: the text does not start with ^P"}},
        {"^P\n" + std::string(80, 'w') + "\n^E\n", {"line 2: a word of 80 or more bytes at byte 3"}},
        {"^P\n^G 20,264,5\n^E\n", {"line 2: picture 5 placed at (264,20) leaves the 320x200 page"}},
        {"^P\n^G 20,10,4\n^E\n", {"line 2: a ^G/^T command names no present picture"}},
        {"^P\n" + std::string(30000, ' ') + "^E\n", {"no ^E"}},
        {std::string("^P\nA\0B\n^E\n", 10), {"line 2: a 0 byte at byte 4 before ^E"}},
        {"^P\n^T 20,10,5,99999999\n^E\n", {"line 2: a ^T number above 9999"}},
        {"^P\n^T 20,10,5,701\n^E\n", {"line 2: a ^T delay of 701 tics"}},
        {"^P\n^B 2147483647,10,10,10\n^E\n", {"line 2: a ^B number above 9999"}},
        {"^P\n^B 10,10,10,2147483647\n^E\n", {"line 2: a ^B number above 9999"}},
        {"^P\n^L 16,2147483647\nA\n^E\n", {"line 2: a ^L number above 9999"}},
        // The check goes on after a fault: every fault of one text, each on its line.
        {"Hi\n^P\n^G 20,10,4\n" + std::string(90, 'w') + "\n^T 20,10,5,701\n^E\n",
         {"line 1: the text does not start", "line 3: a ^G/^T command", "line 4: a word of 80", "line 5: a ^T delay"}},
    };
    for (const Case& c : cases) {
        faults.clear();
        EXPECT_FALSE(CheckTextPages(c.text, set, faults)) << c.faults.front();
        ASSERT_EQ(faults.size(), c.faults.size()) << Joined(faults);
        for (size_t i = 0; i < faults.size(); ++i) EXPECT_EQ(faults[i].rfind(c.faults[i], 0), 0u) << Joined(faults);
    }
}

// One run of the compiler with several broken sources names every one of them, each with its
// file, its line where it has one and the fix where one is obvious.
TEST_F(CompiledContent, NamesEveryBadSourceOfOneRun) {
    std::string dir = FreshDir("tvk_content_bad"), error;
    // A complete, valid set of sources is written first, so the faults to be found come from the
    // damage done below.
    ASSERT_TRUE(WriteVisualSources(*set_, dir, error)) << error;
    IndexedImage small;
    small.width = small.height = 64;
    small.pixels.assign(64 * 64, 1);
    IndexedImage keyed;
    keyed.width = keyed.height = 128;
    keyed.pixels.assign(128 * 128, 1);
    keyed.opaque.assign(128 * 128, 1);
    // One transparent pixel is enough to make a texture of the right size unacceptable, which
    // separates this fault from the size fault of the 64x64 image.
    keyed.opaque[5] = 0;
    IndexedImage narrow;
    // 62 leaves a remainder of 2 when divided by 4, while the height is unremarkable, so the width
    // is what gets reported.
    narrow.width = 62;
    narrow.height = 10;
    narrow.pixels.assign(62 * 10, 1);
    auto bmp = [](const IndexedImage& image) {
        const std::vector<uint8_t> bytes = EncodeBmpImage(image);
        return std::string(bytes.begin(), bytes.end());
    };
    const std::pair<const char*, std::string> damage[] = {
        {"/pictures/086_picture.bmp", "not an image"},
        {"/pages/003_page.bmp", bmp(small)},
        {"/pages/004_page.bmp", bmp(keyed)},
        {"/pages/005_zz.bmp", "x"},
        {"/sprites/010_sprite.bmp", bmp(small)},
        {"/pictures/010_picture.bmp", bmp(narrow)},
        {"/maps/map02.txt", "tile # 5\nwalls\n###\n"},
        {"/fonts/font1.txt", "height 1\nchar 65 1\n#\nchar 65 1\n#\nchar 300 1\n#\n"},
        {"/text/endart.txt", "^P\nno end\n"},
        {"/text/helpart.txt", "Hi\n^P\n" + std::string(90, 'w') + "\n^E\n"},
    };
    // The files are replaced whole, except 005_zz.bmp, which is new and gives number 5 a second
    // source. Each stream is a temporary that closes at the end of its statement, so the bytes are
    // on file before the compiler reads them.
    for (const auto& [file, bytes] : damage) std::ofstream(dir + file, std::ios::binary | std::ios::trunc) << bytes;
    DataSet set;
    EXPECT_FALSE(CompileVisualContent(dir, set, error));
    // All the reasons must be in the one error text, whatever their order, which shows that no bad
    // source stops the compiler from checking the rest.
    for (const char* reason : {
             "086_picture.bmp: not a BMP",
             "003_page.bmp: must be 128x128, is 64x64: scale or crop it to 128x128",
             "004_page.bmp: textures cannot have transparent pixels: paint over the key colour FF00FF",
             "pages: two sources for number 5 (005_page.bmp, 005_zz.bmp): the first is used; remove or renumber "
             "the other",
             "010_sprite.bmp: must be 128x128, is 64x64",
             "010_picture.bmp: is 62x10; a picture must be a multiple of 4 wide",
             "map02.txt: line 3: grid row has 3",
             "font1.txt: line 4: character 65 is defined again (first on line 2)",
             "font1.txt: line 6: expected 'char <0..255> <width 0..127>'",
             "endart.txt: no ^E within the first 30000 bytes: end the last page with ^E",
             "helpart.txt: line 1: the text does not start with ^P: begin the first page with ^P",
             "helpart.txt: line 3: a word of 80 or more bytes at byte 6: break it with a space",
         })
        EXPECT_NE(error.find(reason), std::string::npos) << reason << " not in:\n" << error;
    fs::remove_all(dir);
}

}  // namespace
