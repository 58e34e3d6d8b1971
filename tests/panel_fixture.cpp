/*
 * Writes a complete data set to disk, opens its archives for one scope, and types keys from a
 * second thread. PanelArchive builds the set in memory, writes it to gamedata and opens it from
 * there; its scratch directory is made before the constructor body runs, so the relative path
 * leads into the fresh directory. KeyFeeder is independent of it and pushes events into the SDL
 * queue until its list ends or its destructor stops it.
 */
#include "panel_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>

#include "data/audio_archive.h"
#include "data/graphics_archive.h"
#include "input_fixture.h"
#include "shell/startup.h"
#include "video/pictures.h"
#include "video_fixture.h"

namespace {

constexpr int AUDIO_CHUNKS = 261 + 27;  // effect sets, then every song

// Sizes are indexed from FIRSTPICCHUNK but graphics by the chunk number itself, so `chunk` must
// not be below FIRSTPICCHUNK.
void AddBlockPicture(DataSet& set, int chunk, int width, int height) {
    ByteVector pixels(static_cast<size_t>(width) * height, static_cast<uint8_t>(chunk));
    VL_MungePic(pixels.data(), width, height);
    set.pictureSizes[chunk - FIRSTPICCHUNK] = PictureSize{static_cast<int16_t>(width), static_cast<int16_t>(height)};
    set.graphics[chunk].present = true;
    set.graphics[chunk].bytes = pixels;
}

ByteVector AdLibEffect() {
    ByteVector chunk(ADLIBCHUNKHEADER + 1, 0);
    chunk[0] = 1;  // one note
    chunk[4] = 1;  // priority
    return chunk;
}

DataSet PanelSet(const uint16_t* const planes[MAPPLANES]) {
    DataSet set = TestGraphicsSet();
    set.graphics[FIRSTFONTCHUNK + 1] = set.graphics[FIRSTFONTCHUNK];
    for (int chunk = 10; chunk <= 37; chunk++) AddBlockPicture(set, chunk, 16, 8);
    for (int chunk = 41; chunk <= 42; chunk++) AddBlockPicture(set, chunk, 16, 8);
    for (int chunk = 43; chunk <= 85; chunk++) AddBlockPicture(set, chunk, 16, 16);
    for (int chunk = 38; chunk <= 40; chunk++) AddBlockPicture(set, chunk, 16, 8);
    AddBlockPicture(set, 90, 16, 8);
    set.wallPages.push_back(ByteVector(TEXTUREBYTES, 1));
    set.audioChunks.resize(AUDIO_CHUNKS);
    for (int n = 0; n < EFFECTSETSIZE; n++) {
        set.audioChunks[FIRSTPCEFFECTCHUNK + n] = ByteVector(8, 1);
        set.audioChunks[FIRSTADLIBEFFECTCHUNK + n] = AdLibEffect();
    }
    MapData map = EmptyMap();
    map.present = true;
    // Copies each plane whole, so the caller must supply MAPPLANEWORDS words for each.
    for (int plane = 0; plane < MAPPLANES; plane++)
        map.planes[plane].assign(planes[plane], planes[plane] + MAPPLANEWORDS);
    SetMapName(map, "Test level");
    set.maps[0] = map;
    return set;
}

}  // namespace

PanelArchive::PanelArchive(const uint16_t* const planes[MAPPLANES]) {
    std::string error;
    EXPECT_TRUE(WriteDataSet(PanelSet(planes), "gamedata", error)) << error;
    std::strcpy(dataExtension, "tvk");
    // Level setup reads the map into the archive's own plane arrays.
    CA_OpenArchives();
}

// The body runs before the scratch member is destroyed, so the archives are closed while their
// files still exist.
PanelArchive::~PanelArchive() {
    VL_FreeLatches();
    CA_CloseArchives();
}

// The thread is the last member declared and so starts after the keys and the stop flag are ready;
// declared earlier, Run could read them too soon.
KeyFeeder::KeyFeeder(std::vector<KeyPress> keys, SDL_Keycode repeatKey)
    : keys(std::move(keys)), repeatKey(repeatKey), thread(&KeyFeeder::Run, this) {}

// The flag must be set before the join, or a feeder with a repeat key would never end.
KeyFeeder::~KeyFeeder() {
    stop = true;
    thread.join();
}

// Sleeps in 10 ms slices so that a stop is noticed early: a 40 ms wait takes four. False means
// stopped.
static bool SleepUnlessStopped(const std::atomic<bool>& stop, int ms) {
    for (int waited = 0; waited < ms && !stop; waited += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !stop;
}

void KeyFeeder::Run() {
    for (const KeyPress& press : keys) {
        if (!SleepUnlessStopped(stop, press.delayMs)) return;
        PushKeyEvent(SDL_KEYDOWN, press.key);
        // The result is ignored on purpose: once a key is down its release must follow, even when
        // stopping.
        SleepUnlessStopped(stop, 40);
        PushKeyEvent(SDL_KEYUP, press.key);
    }
    // The 150 ms run from release to the next press, so presses come about 190 ms apart.
    while (repeatKey && SleepUnlessStopped(stop, 150)) {
        PushKeyEvent(SDL_KEYDOWN, repeatKey);
        SleepUnlessStopped(stop, 40);
        PushKeyEvent(SDL_KEYUP, repeatKey);
    }
}
