// Cost of showing one frame (VL_UpdateDisplay: the pass through the palette
// table into the streaming texture, on the default threads, and the copy
// and present of SDL's software renderer on the dummy driver), and of each
// of those two halves alone, beside a plain copy and a plain fill of the same
// 32-bit frame measured in the same run; and the cost of the drawing bounds
// checks, which stay on in every build.
//
// On a shared machine the medians wander with what its neighbours do, the
// presentation most: the renderer's copy writes around the caches into
// memory, where the plain copy of a small frame stays in the cache. The
// minimum over repetitions ("_min") is the steadier figure to compare.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/options.h"
#include "video/screen.h"

namespace {

struct BenchScreen {
    BenchScreen(unsigned width, unsigned height) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        screenWidth = width;
        screenHeight = height;
        startFullScreen = false;
        VL_SetVideoMode();
        uint8_t* pixels = static_cast<uint8_t*>(offscreenBuffer->pixels);
        for (unsigned y = 0; y < height; y++) std::memset(pixels + y * bufferStride, y & 0xFF, width);
    }
    ~BenchScreen() {
        VL_Shutdown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void SetFrameCounters(benchmark::State& state, size_t frameBytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frameBytes));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_UpdateDisplay(benchmark::State& state) {
    BenchScreen screen(static_cast<unsigned>(state.range(0)), static_cast<unsigned>(state.range(1)));
    for (auto _ : state) VL_UpdateDisplay();
    SetFrameCounters(state, size_t{screenWidth} * screenHeight * 4);
}

// The two halves of VL_UpdateDisplay. Run in a loop on their own, each finds
// the frame where the previous run of itself left it, in the workers' caches
// or in memory, so together they come to less than VL_UpdateDisplay.
void BM_ConvertFrame(benchmark::State& state) {
    BenchScreen screen(static_cast<unsigned>(state.range(0)), static_cast<unsigned>(state.range(1)));
    for (auto _ : state) VL_ConvertFrame();
    SetFrameCounters(state, size_t{screenWidth} * screenHeight * 4);
}

void BM_PresentFrame(benchmark::State& state) {
    BenchScreen screen(static_cast<unsigned>(state.range(0)), static_cast<unsigned>(state.range(1)));
    for (auto _ : state) VL_PresentFrame();
    SetFrameCounters(state, size_t{screenWidth} * screenHeight * 4);
}

void BM_MemcpyFrame(benchmark::State& state) {
    size_t bytes = static_cast<size_t>(state.range(0) * state.range(1) * 4);
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    SetFrameCounters(state, bytes);
}

void BM_MemsetFrame(benchmark::State& state) {
    size_t bytes = static_cast<size_t>(state.range(0) * state.range(1) * 4);
    std::vector<uint8_t> to(bytes);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(to.data(), value++, bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    SetFrameCounters(state, bytes);
}

// Many small bars, the kind the status bar and menus draw: with the checks
// (VL_BarScaledCoord) against the same rows filled directly.
constexpr int BARS = 4096;
constexpr int BARSIZE = 8;
int BarX(int i) { return (i * 8) % 1272; }
int BarY(int i) { return (i / 159 * 8) % 792; }

void BM_CheckedBars(benchmark::State& state) {
    BenchScreen screen(1280, 800);
    for (auto _ : state) {
        for (int i = 0; i < BARS; i++) VL_BarScaledCoord(BarX(i), BarY(i), BARSIZE, BARSIZE, static_cast<uint8_t>(i));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * BARS);
}

void BM_UncheckedBars(benchmark::State& state) {
    BenchScreen screen(1280, 800);
    uint8_t* pixels = static_cast<uint8_t*>(offscreenBuffer->pixels);
    int size = BARSIZE;  // a run-time size, as the drawing routine gets it
    benchmark::DoNotOptimize(size);
    for (auto _ : state) {
        for (int i = 0; i < BARS; i++) {
            uint8_t* corner = pixels + BarY(i) * bufferStride + BarX(i);
            for (int row = 0; row < size; row++)
                std::memset(corner + row * bufferStride, static_cast<uint8_t>(i), size);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * BARS);
}

double Minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Both frame sizes, in milliseconds, with the minimum among the statistics.
void FrameSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({1280, 800})->Args({3840, 2400})->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Minimum);
}

BENCHMARK(BM_UpdateDisplay)->Apply(FrameSizes);
BENCHMARK(BM_ConvertFrame)->Apply(FrameSizes);
BENCHMARK(BM_PresentFrame)->Apply(FrameSizes);
BENCHMARK(BM_MemcpyFrame)->Apply(FrameSizes);
BENCHMARK(BM_MemsetFrame)->Apply(FrameSizes);
BENCHMARK(BM_CheckedBars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UncheckedBars)->Unit(benchmark::kMicrosecond);

}  // namespace
