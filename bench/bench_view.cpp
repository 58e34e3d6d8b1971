// Drawing one frame of play (every renderer pass, no presentation) along a
// fixed path on map 1 of the data set, beside a memset of the same 8-bit
// frame measured in the same run; and on map 0, where the sky, the snow and
// the textured floor are drawn in every frame; on one thread, four and the
// default count. The whole frame as the play loop shows it (view, minimap,
// presentation) compares with the 32-bit memcpy of bench_present.cpp, and
// the play loop's own CPU time per frame is measured last.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/data_files.h"
#include "data/map_archive.h"
#include "data/page_file.h"
#include "frontend/saved_games.h"
#include "shell/game_loop.h"
#include "shell/options.h"
#include "shell/play_loop.h"
#include "shell/startup.h"
#include "video/screen.h"
#include "video/worker_pool.h"
#include "view/frame.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/shading.h"
#include "world/control_config.h"
#include "world/level_setup.h"
#include "world/palette_flashes.h"
#include "world/status_bar.h"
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

// StartLevel at the benchmark's screen width, height and map.
bool StartBenchmarkLevel(benchmark::State& state) {
    if (StartLevel(static_cast<unsigned>(state.range(0)), static_cast<unsigned>(state.range(1)),
                   static_cast<int>(state.range(2))))
        return true;
    state.SkipWithError("no gamedata/ in the build directory");
    StopScreen();
    return false;
}

void BM_DrawPlayView(benchmark::State& state) {
    if (!StartBenchmarkLevel(state)) return;
    if (state.range(3) > 0) WP_Start(static_cast<int>(state.range(3)));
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

// A whole frame of play as the play loop draws and shows it: the view, the
// minimap and the presentation (SDL's software renderer on the dummy driver).
void BM_RenderScene(benchmark::State& state) {
    if (!StartBenchmarkLevel(state)) return;
    minimapOn = true;
    fpsCounterOn = false;
    fadeInPending = false;
    for (auto _ : state) RenderScene();
    SetFrameCounters(state);
    StopScreen();
}

// The play loop replaying a walk through map 0 in 4-tic frames: the process's
// CPU time per frame, and per second of play at the loop's pace of one frame a tic.
void BM_PlayLoopCpu(benchmark::State& state) {
    // The program's own start-up, as the game runs it; it stays up for the
    // rest of the process, so this benchmark runs last.
    if (!OpenDataSet()) {
        state.SkipWithError("no gamedata/ in the build directory");
        return;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SetDefaultOptions();
    startFullScreen = false;
    screenWidth = 1280;
    screenHeight = 800;
    FindDataFiles();
    InitSystem();
    std::vector<uint8_t> image(DEMOHEADER);
    auto add = [&](int count, DemoFrame frame) {
        for (int i = 0; i < count; i++) {
            image.resize(image.size() + DEMORECORD);
            EncodeDemoFrame(frame, &image[image.size() - DEMORECORD]);
        }
    };
    add(100, DemoFrame{0, 0, -33, 0});
    add(200, DemoFrame{0, 25, 0, 0});
    add(100, DemoFrame{0, -20, -33, 0});
    int frames = 0;
    for (auto _ : state) {
        SetupNewGame(2, 0);
        gameState.mapInEpisode = 0;
        newGameRequested = false;
        recordingDemo = true;
        DrawGameScreen();
        SetupLevel();
        demoPlayback = image.data() + DEMOHEADER;
        demoPlaybackEnd = image.data() + image.size();
        const uint8_t* start = demoPlayback;
        RunPlayLoop();
        frames += static_cast<int>((demoPlayback - start) / DEMORECORD);
        demoPlayback = demoPlaybackEnd = nullptr;
        recordingDemo = false;
    }
    state.counters["frames"] = frames;
    const auto perCpuSecond = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["cpu_per_frame"] = benchmark::Counter(frames, perCpuSecond);
    // The replay's frames are 4 tics each; the play loop proper shows one frame a tic.
    state.counters["cpu_per_second_at_70fps"] = benchmark::Counter(frames / 70.0, perCpuSecond);
}

// Arguments: screen width, height, map, threads (0: the default).
BENCHMARK(BM_DrawPlayView)
    ->Args({1280, 800, 1, 1})
    ->Args({3840, 2400, 1, 1})
    ->Args({1280, 800, 0, 1})
    ->Args({3840, 2400, 0, 1})
    ->Args({3840, 2400, 1, 4})
    ->Args({3840, 2400, 0, 4})
    ->Args({3840, 2400, 1, 0})
    ->Args({3840, 2400, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_RenderScene)
    ->Args({1280, 800, 1})
    ->Args({3840, 2400, 1})
    ->Args({1280, 800, 0})
    ->Args({3840, 2400, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_MemsetSceneFrame)->Args({1280, 800})->Args({3840, 2400})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayLoopCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
