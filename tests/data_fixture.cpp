/*
 * Builds a small, repeatable data set from arithmetic patterns and manages its files on disk for
 * tests. A test normally installs a set under its root directory, may then overwrite single files
 * to alter them, and opens the archives through the loaders. Teardown closes those archives again.
 */
#include "data_fixture.h"

#include <cstring>

#include "base/record_bytes.h"
#include "data/audio_archive.h"
#include "data/graphics_archive.h"
#include "data/page_file.h"
#include "shell/options.h"
#include "shell/startup.h"

namespace {

// The same size and seed give the same bytes. Bits 16 to 23 of the state are taken because the low
// bits of such a generator repeat after short periods.
ByteVector Pattern(size_t size, int seed) {
    ByteVector bytes(size);
    uint32_t state = 2166136261u ^ static_cast<uint32_t>(seed);
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

MapData PatternMap(int seed, const char* name) {
    MapData map = EmptyMap();
    // Plane 0 holds bands of 64 equal words in the range 1..5: with seed 1, word 130 gives (2 + 1)
    // % 5 + 1 = 4. Other planes hold 0..96.
    for (int plane = 0; plane < MAPPLANES; plane++)
        for (int i = 0; i < MAPPLANEWORDS; i++)
            map.planes[plane][i] =
                static_cast<uint16_t>(plane == 0 ? (i / 64 + seed) % 5 + 1 : (i * (seed + 7) + plane) % 97);
    SetMapName(map, name);
    return map;
}

// Only the low byte of the note count is stored, so notes must stay below 256.
ByteVector EffectChunk(int number, size_t notes) {
    ByteVector chunk(ADLIBCHUNKHEADER + notes, 0);
    chunk[0] = static_cast<uint8_t>(notes);
    chunk[4] = static_cast<uint8_t>(number);
    chunk[6 + 6] = 0x33;
    for (size_t i = 0; i < notes; i++) chunk[ADLIBCHUNKHEADER + i] = static_cast<uint8_t>(number + i);
    return chunk;
}

}  // namespace

void BandSpriteCell(uint8_t* texels, bool* opaque, int shift) {
    for (int column = 0; column < 128; column++)
        for (int row = 0; row < 128; row++) {
            texels[column * 128 + row] = static_cast<uint8_t>(column ^ row);
            int distance = row - column - shift;
            // A diagonal band 17 rows high, plus single rows 3, 20, 37 and so on right of column
            // 40, gives columns with several separate runs. Shift -20 leaves columns 0 to 11 fully
            // transparent.
            opaque[column * 128 + row] = (distance > -9 && distance < 9) || (row % 17 == 3 && column > 40);
        }
}

DataSet SmallDataSet() {
    DataSet set;
    for (int i = 0; i < 4; i++) set.wallPages.push_back(Pattern(TEXTUREBYTES, i));
    static uint8_t texels[128 * 128];
    static bool opaque[128 * 128];
    for (int i = 0; i < 3; i++) {
        BandSpriteCell(texels, opaque, i * 11 - 20);
        set.spritePages.push_back(CompileSpritePage(texels, opaque));
    }
    AddDigitizedSound(set, Pattern(5000, 40));
    AddDigitizedSound(set, Pattern(100, 41));
    set.maps[0] = PatternMap(0, "Courtyard");
    set.maps[1] = PatternMap(1, "Cellars");
    set.maps[2] = set.maps[0];
    set.maps[7] = PatternMap(2, "Filler");
    for (int i = 0; i < PICCOUNT; i++) set.pictureSizes[i] = {static_cast<int16_t>(8 + 4 * (i % 3)), 16};
    auto put = [&set](int chunk, ByteVector bytes) { set.graphics[chunk] = {true, std::move(bytes)}; };
    put(FIRSTFONTCHUNK, Pattern(800, 50));
    // The byte counts follow the size table above: picture 0 is 8 by 16, picture 1 is 12 by 16.
    put(FIRSTPICCHUNK, Pattern(8 * 16, 51));
    put(FIRSTPICCHUNK + 1, ByteVector(12 * 16, 7));
    put(TILE8CHUNK, Pattern(TILE8BYTES, 52));
    put(140, Pattern(300, 53));
    for (int n = 0; n < EFFECTSETSIZE; n++) set.audioChunks.push_back({6, 0, 0, 0, static_cast<uint8_t>(n), 0});
    for (int n = 0; n < EFFECTSETSIZE; n++) set.audioChunks.push_back(EffectChunk(n, 1 + n % 5));
    while (set.audioChunks.size() < 262) set.audioChunks.push_back({});
    // The empty padding puts this chunk at index 262, provided the two effect sets fill no more
    // than that. Its leading 8 equals the number of bytes after the first two.
    set.audioChunks.push_back({8, 0, 0xB1, 0x20, 5, 0, 0xB1, 0, 5, 0});
    set.helpText = "^P\nHelp\n^E\n";
    set.endText = "^P\nThe end\n^E\n";
    return set;
}

void GamedataDirectory::SetUp() {
    // Must match the suffix that Path appends, or Overwrite would change files the loaders do not
    // open.
    std::strcpy(dataExtension, "tvk");
    ignoreNumChunks = false;
}

void GamedataDirectory::TearDown() {
    CA_CloseArchives();
    PM_Close();
}

// A failed assertion leaves only this function; the calling test runs on unless it checks for a
// fatal failure.
void GamedataDirectory::Install(const DataSet& set) {
    std::string error;
    ASSERT_TRUE(WriteDataSet(set, root + "/gamedata", error)) << error;
}

void GamedataDirectory::Overwrite(const std::string& base, const std::string& bytes) {
    ASSERT_TRUE(ReplaceFileContents(Path(base).c_str(), bytes));
}

std::string GamedataDirectory::Path(const std::string& base) const { return root + "/gamedata/" + base + ".tvk"; }
