// The examples the modder's guide quotes (content/examples/) are real sources: each one
// compiles with the parser pack uses for its kind, and the template map keeps every rule of
// pack and check and holds one of every part the guide promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/audio_content.h"
#include "content/font_source.h"
#include "content/game_data_check.h"
#include "content/map_analysis.h"
#include "content/map_source.h"
#include "content/source_files.h"
#include "content/visual_content.h"
#include "content_fixture.h"
#include "world/level_setup.h"

namespace {

// The source tree's path comes in as a macro, so these tests find their files whatever directory
// they are run from.
const std::string EXAMPLES = std::string(TVK_SOURCE_DIR) + "/content/examples/";
constexpr int TEMPLATE_SLOT = 42;  // the free slot the guide puts it in

// A file that cannot be read records a failure but does not stop the test: the caller still gets a
// string and goes on to parse it, so one missing example can show up as two failures.
std::string Example(const std::string& name) {
    std::string text, error;
    EXPECT_TRUE(ReadSourceFile(EXAMPLES + name, text, error)) << error;
    return text;
}

class GuideExamples : public CompiledContent {};

TEST_F(GuideExamples, TemplateMapKeepsEveryMapRuleOfPackAndCheck) {
    MapData map;
    MapSourceNotes notes;
    std::vector<std::string> faults;
    EXPECT_TRUE(CompileMapSlot(TEMPLATE_SLOT, static_cast<int>(set_->wallPages.size()), "maps.txt", "template_map.txt",
                               Example("template_map.txt"), map, notes, faults));
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    EXPECT_TRUE(notes.warnings.empty());
    // The template goes into a copy, so the fixture's data set stays as it is. The whole copy is
    // checked, but only faults placed at "map 42" count, so a fault elsewhere in the data does not
    // fail this test.
    DataSet withTemplate = *set_;
    withTemplate.maps[TEMPLATE_SLOT] = map;
    for (const DataFault& fault : CheckGameData(withTemplate))
        EXPECT_EQ(fault.where.find("map " + std::to_string(TEMPLATE_SLOT)), std::string::npos) << FaultLine(fault);
}

TEST_F(GuideExamples, TemplateMapHoldsOneOfEveryPart) {
    MapData map;
    std::vector<std::string> faults;
    // The message after << is evaluated only when the assertion fails, so faults.front() is not
    // reached on success, when the list may be empty.
    ASSERT_TRUE(ParseMapSource(Example("template_map.txt"), map, faults)) << faults.front();
    const MapFigures figures = AnalyseMap(map);
    EXPECT_TRUE(figures.finishable);
    EXPECT_EQ(figures.reachedTiles, figures.floorTiles);
    EXPECT_EQ(figures.secrets, 1);
    EXPECT_EQ(figures.secretsReached, 1);
    EXPECT_EQ(figures.keys[0], 1);
    EXPECT_EQ(figures.lockedDoors[0], 1);
    EXPECT_EQ(figures.elevatorDoors, 1);
    std::set<ActorKind> kinds;
    bool patrol = false, standing = false, exit = false, start = false;
    for (size_t at = 0; at < map.planes[1].size(); ++at) {
        const uint16_t code = map.planes[1][at];
        PlacedEnemy enemy;
        if (EnemyOfCode(code, enemy)) {
            // A set drops repeats, so several enemies of one kind count once; patrolling and
            // standing are noted for the whole map, not for each kind.
            kinds.insert(enemy.kind);
            (enemy.patrol ? patrol : standing) = true;
        }
        exit |= code == EXIT_MARKER;
        start |= code >= PLAYERSTART_FIRSTCODE && code < PLAYERSTART_FIRSTCODE + 4;
    }
    // Every enemy kind a plane-1 code can place.
    std::set<ActorKind> placeable;
    // The counter is an int because a uint16_t would wrap from 0xFFFF to 0 and the loop would
    // never end. With all 65536 codes tried, a kind added to EnemyOfCode makes the comparison fail
    // until the template places it too.
    for (int code = 0; code <= 0xFFFF; ++code) {
        PlacedEnemy enemy;
        if (EnemyOfCode(static_cast<uint16_t>(code), enemy)) placeable.insert(enemy.kind);
    }
    EXPECT_EQ(kinds, placeable);
    EXPECT_TRUE(patrol && standing && exit && start);
}

TEST(GuideExampleFiles, MapListFontSongAndPagesCompile) {
    std::string slotFiles[MAPCOUNT], error;
    ASSERT_TRUE(ParseMapList(Example("maps.txt"), slotFiles, error)) << error;
    EXPECT_EQ(slotFiles[TEMPLATE_SLOT], "template_map.txt");
    for (const std::string& file : slotFiles) {
        const bool found = std::filesystem::exists(std::string(TVK_SOURCE_DIR) + "/content/maps/" + file) ||
                           std::filesystem::exists(EXAMPLES + file);
        EXPECT_TRUE(found) << file;
    }

    ByteVector font;
    std::vector<std::string> faults;
    ASSERT_TRUE(CompileFontSource(Example("font.txt"), font, faults)) << faults.front();
    EXPECT_TRUE(CheckFontChunk(font, error)) << error;
    FontGlyph glyph;
    ASSERT_TRUE(FindFontGlyph(font, 'A', glyph));
    EXPECT_EQ(glyph.width, 3);
    EXPECT_EQ(glyph.height, 5);

    // The song is compiled against the game's own instrument list, not one from the examples
    // folder, so that list has to parse before the song can be tried.
    std::string instrumentText;
    ASSERT_TRUE(ReadSourceFile(std::string(TVK_SOURCE_DIR) + "/content/audio/instruments.txt", instrumentText, error));
    std::vector<FmInstrument> instruments;
    ASSERT_TRUE(ParseInstruments(instrumentText, instruments, faults)) << faults.front();
    ByteVector song;
    EXPECT_TRUE(CompileSong(Example("song.txt"), instruments, song, faults)) << faults.front();
    EXPECT_GT(song.size(), 2u);
}

TEST_F(GuideExamples, TextPagesKeepTheMarkupRules) {
    std::vector<std::string> faults;
    EXPECT_TRUE(CheckTextPages(Example("pages.txt"), *set_, faults)) << faults.front();
}

}  // namespace
