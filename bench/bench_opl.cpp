// Rendering speed of the FM emulator: one minute of nine voices at 44100 Hz,
// reported as times real time (the counter's "/s" reads "seconds of audio
// per second"; target: at least 500). The baseline only fills the same
// buffers, tick by tick, to show what the machine does in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "sound/opl.h"

namespace {

constexpr int RATE = 44100;
constexpr int SECONDS = 60;
constexpr int TICKFRAMES = RATE / 700;  // the music player renders between 700 Hz ticks

const int slotOfChannel[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

// A modulated voice with vibrato and tremolo on the carrier, a percussive
// envelope and feedback, like a music instrument.
void SetVoice(int c) {
    int s = slotOfChannel[c];
    OPL_Write(0, 0x20 + s, 0x21);
    OPL_Write(0, 0x40 + s, 0x1A);
    OPL_Write(0, 0x60 + s, 0xF3);
    OPL_Write(0, 0x80 + s, 0x45);
    OPL_Write(0, 0x23 + s, 0xE1);
    OPL_Write(0, 0x43 + s, 0x04);
    OPL_Write(0, 0x63 + s, 0xD2);
    OPL_Write(0, 0x83 + s, 0x36);
    OPL_Write(0, 0xC0 + c, 0x06);
}

void PlayNote(int c, int step) {
    int fnumber = 0x157 + ((c * 71 + step * 29) % 0x150);
    int block = 3 + (c + step) % 3;
    OPL_Write(0, 0xB0 + c, (block << 2) | (fnumber >> 8));
    OPL_Write(0, 0xA0 + c, fnumber & 0xFF);
    OPL_Write(0, 0xB0 + c, 0x20 | (block << 2) | (fnumber >> 8));
}

void BM_NineVoicesOneMinute(benchmark::State& state) {
    OPL_Shutdown();
    OPL_Init(1, 3579545, RATE);
    OPL_Write(0, 0x01, 0x20);
    OPL_Write(0, 0xBD, 0xC0);
    for (int c = 0; c < 9; ++c) SetVoice(c);
    std::vector<int16_t> buffer(2 * TICKFRAMES);
    const int ticks = SECONDS * 700;
    for (auto _ : state) {
        for (int t = 0; t < ticks; ++t) {
            if (t % 88 == 0)  // a new note on every voice eight times a second
                for (int c = 0; c < 9; ++c) PlayNote(c, t / 88);
            OPL_Render(0, buffer.data(), TICKFRAMES);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["times_real_time"] = benchmark::Counter(static_cast<double>(ticks) * TICKFRAMES / RATE,
                                                           benchmark::Counter::kIsIterationInvariantRate);
    OPL_Shutdown();
}
BENCHMARK(BM_NineVoicesOneMinute)->Unit(benchmark::kMillisecond);

void BM_BaselineFillOneMinute(benchmark::State& state) {
    std::vector<int16_t> buffer(2 * TICKFRAMES);
    const int ticks = SECONDS * 700;
    for (auto _ : state) {
        for (int t = 0; t < ticks; ++t) {
            std::memset(buffer.data(), t & 0xFF, buffer.size() * sizeof buffer[0]);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["times_real_time"] = benchmark::Counter(static_cast<double>(ticks) * TICKFRAMES / RATE,
                                                           benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BaselineFillOneMinute)->Unit(benchmark::kMillisecond);

}  // namespace
