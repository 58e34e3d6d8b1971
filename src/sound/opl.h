// Emulation of the two-operator FM synthesis chip that plays AdLib effects
// and music. The chip renders straight at the output sample rate.
#pragma once
#include <cstdint>

// Creates `count` chips driven by `clock` Hz, rendering at `rate` frames per
// second. Returns 0 on success, -1 when chips already exist or memory fails.
int OPL_Init(int count, uint32_t clock, uint32_t rate);

// Writes one chip register (0..255, 8-bit value). Returns bit 7 of the chip's
// status, which stays 0 because no timer runs.
int OPL_Write(int chip, int reg, int value);

// Renders `frames` stereo frames of signed 16-bit samples (left and right
// equal, interleaved) into `buffer`; silence when the chip does not exist.
void OPL_Render(int chip, int16_t* buffer, int frames);

// Destroys every chip so that OPL_Init may run again (tests and tools).
void OPL_Shutdown();

// The shared tables (built by the first OPL_Init) and a chip's clock-derived
// steps, open to the tests and tools.
constexpr int LEVELTABLESIZE = 6144;  // entries of levelTable that hold levels
extern int32_t levelTable[];          // signed levels by (attenuation << 4) + wave
extern uint32_t waveTable[4 * 1024];  // log-sine of the four waveforms
struct OplClockSteps {
    double clockRatio;  // chip sample clock over output rate
    uint32_t phaseStepTable[1024];
    uint32_t tremoloStep, vibratoStep, noiseStep, envelopeTimerStep;
};
bool OPL_GetClockSteps(int chip, OplClockSteps& steps);
