// Drawing one frame of play (every renderer pass, no presentation) along a
// fixed path on map 1 of the data set, beside a memset of the same 8-bit
// frame measured in the same run; and on map 0, where the sky and the snow
// are drawn in every frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "data/map_archive.h"
#include "data/page_file.h"
#include "shell/options.h"
#include "shell/saved_games.h"
#include "base/data_files.h"
#include "view/raycaster.h"
#include "video/screen.h"
#include "view/frame.h"
#include "view/projection.h"
#include "view/shading.h"
#include "world/level_setup.h"
#include "world/world_model.h"

namespace {

constexpr int PATHSTEPS = 72;  // the path turns the player full circle in 5-degree steps

bool OpenDataSet() {
    static bool opened = false;
    static bool available = false;
    if (opened) return available;
    opened = true;
    struct stat info;
    if (chdir(TVK_BINARY_DIR) != 0 || stat("gamedata/vswap.tvk", &info) != 0) return false;
    std::strcpy(dataExtension, "tvk");
    PM_Open();
    CA_OpenArchives();
    BuildWallPageTables();
    available = true;
    return true;
}

// A screen of the given size with the level set up at its start.
bool StartLevel(unsigned width, unsigned height, int map) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    screenWidth = width;
    screenHeight = height;
    startFullScreen = false;
    VL_SetVideoMode();
    if (!OpenDataSet()) return false;
    BuildTrigTables();
    ApplyViewSizeSetting(MAXVIEWSIZE);
    SetupNewGame(1, 0);
    gameState.mapInEpisode = static_cast<int16_t>(map);
    SetupLevel();
    SetupLevelShading();
    return true;
}

void StopScreen() {
    VL_Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
}

void SetFrameCounters(benchmark::State& state) {
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawPlayView(benchmark::State& state) {
    if (!StartLevel(static_cast<unsigned>(state.range(0)), static_cast<unsigned>(state.range(1)),
                    static_cast<int>(state.range(2)))) {
        state.SkipWithError("no gamedata/ in the build directory");
        StopScreen();
        return;
    }
    uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    const int16_t startAngle = playerActor->angle;
    int step = 0;
    for (auto _ : state) {
        playerActor->angle = static_cast<int16_t>((startAngle + 5 * step) % FULLTURN);
        step = (step + 1) % PATHSTEPS;
        DrawPlayView(pixels, static_cast<int32_t>(bufferStride));
        benchmark::ClobberMemory();
    }
    VL_UnlockBuffer(offscreenBuffer);
    SetFrameCounters(state);
    StopScreen();
}

void BM_MemsetSceneFrame(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1));
    uint8_t* frame = static_cast<uint8_t*>(std::malloc(size));
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(frame, value++, size);
        benchmark::DoNotOptimize(frame);
        benchmark::ClobberMemory();
    }
    std::free(frame);
    SetFrameCounters(state);
}

// Arguments: screen width, height, map.
BENCHMARK(BM_DrawPlayView)
    ->Args({1280, 800, 1})
    ->Args({3840, 2400, 1})
    ->Args({1280, 800, 0})
    ->Args({3840, 2400, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemsetSceneFrame)->Args({1280, 800})->Args({3840, 2400})->Unit(benchmark::kMillisecond);

}  // namespace
