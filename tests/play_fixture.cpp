/*
 * Turns rows of text into a map, puts maps into a complete data set and opens that set as a
 * playable world. The steps build on each other: BuildTestMap makes the maps, TestPlaySet wraps
 * them, TestPlayWorld writes and opens the files, and StartTestLevel then sets up a level from the
 * open archives. A level therefore needs a living TestPlayWorld.
 */
#include "play_fixture.h"

#include <sys/stat.h>

#include <cstring>

#include "data/graphics_archive.h"
#include "data/map_archive.h"
#include "data/page_file.h"
#include "frontend/saved_games.h"
#include "shell/startup.h"
#include "video/pictures.h"
#include "view/projection.h"
#include "world/level_setup.h"
#include "world/status_bar.h"

namespace {

// The two map words that one character stands for: plane 0 takes walls, doors and floor, plane 1
// what stands on the tile.
struct Legend {
    char symbol;
    uint16_t plane0, plane1;
};

// Floor codes count areas up from 107, so 108 is area 1 and 109 is area 2.
constexpr uint16_t AREA1 = 108;
constexpr Legend legend[] = {
    {'#', 1, 0},       {'.', AREA1, 0},  {',', 109, 0},     {'o', 107, 0},    {'E', 21, 0},     {'P', 1, 98},
    {'|', 90, 0},      {'-', 91, 0},     {'L', 92, 0},      {'^', AREA1, 19}, {'>', AREA1, 20}, {'v', AREA1, 21},
    {'<', AREA1, 22},  {'x', AREA1, 99}, {'s', AREA1, 108}, {'b', AREA1, 61}, {'f', AREA1, 29}, {'m', AREA1, 48},
    {'k', AREA1, 43},  {'t', AREA1, 52}, {'T', AREA1, 55},  {'c', AREA1, 49}, {'r', AREA1, 50}, {'g', AREA1, 51},
    {'M', AREA1, 47},  {'h', AREA1, 56}, {'e', AREA1, 126}, {'K', AREA1, 44}, {'S', 94, 0},     {'C', AREA1, 24},
    {'W', AREA1, 214},
};

// An unknown symbol, a space included, fails the test but still yields the entry for '#', so that
// building can go on.
const Legend& LegendOf(char symbol) {
    for (const Legend& entry : legend)
        if (entry.symbol == symbol) return entry;
    ADD_FAILURE() << "unknown map symbol " << symbol;
    return legend[0];
}

}  // namespace

MapData BuildTestMap(const std::vector<std::string>& rows) {
    MapData map = EmptyMap();
    SetMapName(map, "test");
    // Starts from solid wall, so short rows and the tiles beyond the drawing are closed off.
    for (auto& word : map.planes[0]) word = 1;
    for (size_t y = 0; y < rows.size(); y++) {
        for (size_t x = 0; x < rows[y].size(); x++) {
            const Legend& entry = LegendOf(rows[y][x]);
            // Tiles are stored row by row, 64 to a row: column 5 of row 2 is word 133. At most 64
            // rows of 64 characters fit.
            map.planes[0][y * 64 + x] = entry.plane0;
            map.planes[1][y * 64 + x] = entry.plane1;
        }
    }
    return map;
}

DataSet TestPlaySet(const std::vector<MapData>& maps, int wallPages) {
    DataSet set = TestGraphicsSet();
    // Font 1 (message boxes) the same as font 0; the game has it loaded
    // during play since the control panel loaded it first.
    set.graphics[FIRSTFONTCHUNK + 1] = set.graphics[FIRSTFONTCHUNK];
    set.wallPages.assign(static_cast<size_t>(wallPages), ByteVector(TEXTUREBYTES, 3));
    // Every sprite the view may draw (the weapons end at 435) is one texel.
    uint8_t texels[TEXTUREBYTES] = {};
    bool opaque[TEXTUREBYTES] = {};
    // Column 64, row 64 of the 128 x 128 cell, which is index 8256.
    opaque[64 * 128 + 64] = true;
    texels[64 * 128 + 64] = 15;
    set.spritePages.assign(440, CompileSpritePage(texels, opaque));
    // Map i goes into slot i, the number that StartTestLevel takes.
    for (size_t i = 0; i < maps.size(); i++) set.maps[i] = maps[i];
    // Level setup loads the AdLib effects: each a 23-byte header and one note.
    set.audioChunks.assign(300, ByteVector());
    // Fills chunks 87 to 173; the others stay empty.
    for (int chunk = 87; chunk < 87 + 87; chunk++) {
        ByteVector effect(24, 0);
        effect[0] = 1;
        set.audioChunks[chunk] = effect;
    }
    return set;
}

// The screen and the scratch directory are members, so both exist before this body writes gamedata
// by its relative path.
TestPlayWorld::TestPlayWorld(const DataSet& set, unsigned width, unsigned height) : screen(width, height) {
    std::string error;
    EXPECT_TRUE(WriteDataSet(set, "gamedata", error)) << error;
    std::strcpy(dataExtension, "tvk");
    PM_Open();
    CA_OpenArchives();
    CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
    CA_LoadGraphicsChunk(FIRSTFONTCHUNK + 1);
    CA_LoadGraphicsChunk(STATUSBARCHUNK);
    VL_LoadLatches();
    BuildTrigTables();
    ApplyViewSizeSetting(MAXVIEWSIZE);
}

// Everything is closed here before the scratch directory, destroyed after this body, removes the
// files.
TestPlayWorld::~TestPlayWorld() {
    VL_FreeLatches();
    CA_CloseArchives();
    PM_Close();
}

void StartTestLevel(int map) {
    SetupNewGame(1, 0);
    newGameRequested = false;
    // SetupNewGame is given only the episode; the map has to be chosen before SetupLevel builds
    // the level.
    gameState.mapInEpisode = static_cast<int16_t>(map);
    SetupLevel();
}
