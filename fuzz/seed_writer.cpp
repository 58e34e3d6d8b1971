// Writes seeds made by the game's own writers: the configuration file as the
// game writes it on quitting and the saved game of the data set's first level
// just after it was set up; and the pieces of the data set that the smaller
// readers parse, each as large as the reader takes it: the fonts, a few sprite
// pages, a song and two effects, the first level's planes; and a page file, a
// map archive, a graphics archive and an audio archive of the data set cut
// down to a few pages, one map, a few chunks and its effects.
// Usage: seed_writer DIRECTORY_WITH_GAMEDATA CORPUS_ROOT
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data/audio_archive.h"
#include "data/data_set.h"
#include "data/graphics_archive.h"
#include "data/map_archive.h"
#include "data/page_file.h"
#include "frontend/saved_games.h"
#include "shell/config_file.h"
#include "shell/startup.h"
#include "sound/music.h"
#include "view/projection.h"
#include "world/level_setup.h"

namespace {

bool WriteSeed(const std::string& root, const char* target, const char* name, const std::string& bytes) {
    const std::string directory = root + "/" + target;
    mkdir(directory.c_str(), 0755);
    FILE* file = std::fopen((directory + "/" + name).c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

std::string AudioChunk(int chunk) {
    const int size = CA_LoadAudioChunk(chunk);
    return size > 0 ? Bytes(audioChunks[chunk], static_cast<size_t>(size)) : std::string();
}

bool WriteDataPieces(const std::string& root) {
    bool written = true;
    for (int font = 0; font < 2; font++) {
        CA_LoadGraphicsChunk(FIRSTFONTCHUNK + font);
        written = WriteSeed(root, "fuzz_font", font ? "font1" : "font0",
                            Bytes(graphicsChunks[FIRSTFONTCHUNK + font],
                                  static_cast<size_t>(graphicsChunkSizes[FIRSTFONTCHUNK + font]))) &&
                  written;
    }
    for (int sprite : {0, 1, PM_SpriteCount() / 2, PM_SpriteCount() - 1}) {
        const std::string name = "sprite" + std::to_string(sprite);
        written =
            WriteSeed(root, "fuzz_sprite_page", name.c_str(),
                      Bytes(PM_GetSpritePage(sprite), static_cast<size_t>(PM_GetPageSize(PMSpriteStart + sprite)))) &&
            written;
    }
    written = WriteSeed(root, "fuzz_music_stream", "song", AudioChunk(FIRSTMUSICCHUNK)) && written;
    written = WriteSeed(root, "fuzz_music_stream", "adlib_effect", AudioChunk(FIRSTADLIBEFFECTCHUNK)) && written;
    written = WriteSeed(root, "fuzz_music_stream", "pc_effect", AudioChunk(FIRSTPCEFFECTCHUNK)) && written;
    std::string planes;
    for (int plane = 0; plane < 2; plane++)
        for (int i = 0; i < MAPPLANEWORDS; i++) {
            planes += static_cast<char>(mapPlanes[plane][i] & 0xFF);
            planes += static_cast<char>(mapPlanes[plane][i] >> 8);
        }
    return WriteSeed(root, "fuzz_level_setup", "first_level", planes) && written;
}

// The picture sizes, a font, a picture, the 8x8 tiles and the last chunk; the
// rest absent. The graphics target's input: dictionary, offsets, data.
std::string FewGraphicsChunks(DataSet set) {
    for (int chunk = 0; chunk < NUMCHUNKS; chunk++)
        if (chunk != FIRSTFONTCHUNK && chunk != FIRSTPICCHUNK && chunk != TILE8CHUNK && chunk != NUMCHUNKS - 1)
            set.graphics[chunk].present = false;
    std::string dict, head, data, error;
    return WriteGraphicsFiles(set, dict, head, data, error) ? dict + head + data : std::string();
}

// The first map; the other slots absent. The map target's input: the
// header file, then the maps file.
std::string FirstMap(DataSet set) {
    for (int slot = 1; slot < MAPCOUNT; slot++) set.maps[slot].present = false;
    std::string maps;
    const std::string head = WriteMapHeadFile(set, maps);
    return head + maps;
}

// The archive readers take whole files; these are ours with less in them.
bool WriteSmallArchives(const std::string& root) {
    DataSet set;
    std::string error;
    if (!ReadDataSet("gamedata", set, error)) return false;
    DataSet pages;
    pages.wallPages.assign(set.wallPages.begin(), set.wallPages.begin() + 2);
    pages.spritePages.assign(set.spritePages.begin(), set.spritePages.begin() + 2);
    AddDigitizedSound(pages, DigitizedSoundSamples(set, 0));
    bool written = WriteSeed(root, "fuzz_page_file", "few_pages", WritePageFile(pages));
    written = WriteSeed(root, "fuzz_graphics_archive", "few_chunks", FewGraphicsChunks(set)) && written;
    written = WriteSeed(root, "fuzz_map_archive", "first_map", FirstMap(set)) && written;
    for (size_t chunk = FIRSTMUSICCHUNK; chunk < set.audioChunks.size(); chunk++) set.audioChunks[chunk].clear();
    std::string head, data;
    WriteAudioFiles(set, head, data);
    const char headSize[2] = {static_cast<char>(head.size() & 0xFF), static_cast<char>(head.size() >> 8)};
    return WriteSeed(root, "fuzz_audio_archive", "effects_only", std::string(headSize, 2) + head + data) && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: seed_writer DIRECTORY_WITH_GAMEDATA CORPUS_ROOT\n");
        return 2;
    }
    char root[4096];
    if (!realpath(argv[2], root) || chdir(argv[1]) != 0) return 1;
    std::strcpy(dataExtension, "tvk");
    PM_Open();
    CA_OpenArchives();
    BuildTrigTables();
    uint8_t config[CONFIG_FILE_SIZE];
    EncodeConfiguration(CurrentConfiguration(), config);
    bool written =
        WriteSeed(root, "fuzz_config", "config", std::string(reinterpret_cast<char*>(config), sizeof config));
    SetupNewGame(1, 0);
    newGameRequested = false;
    SetupLevel();
    written = WriteSeed(root, "fuzz_saved_game", "first_level", BuildSavedGameImage()) && written;
    written = WriteDataPieces(root) && written;
    written = WriteSmallArchives(root) && written;
    return written ? 0 : 1;
}
