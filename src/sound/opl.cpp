// FM synthesis chip emulation: nine two-operator channels, four waveforms,
// envelopes, tremolo, vibrato, noise and the five rhythm voices, rendered
// directly at the output rate by scaling the chip's own clock.
//
// Rendering runs in blocks: the chip-wide oscillators (tremolo, vibrato,
// envelope clock, noise) are first stepped for the whole block into small
// per-frame arrays. Then the channels that sound are rendered three at a
// time in runs of frames over which no operator's level or phase increment
// changes: a run ends where the tremolo value or vibrato column changes and
// after any frame that an acting envelope tick follows. Operators only
// interact inside a channel and through the chip-wide values, so the samples
// equal a frame-by-frame run of the chip.
#include "sound/opl.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

enum EnvelopeState : uint8_t { ENV_OFF = 0, ENV_RELEASE = 1, ENV_SUSTAIN = 2, ENV_DECAY = 3, ENV_ATTACK = 4 };

constexpr int ENV_SILENT = 384;
constexpr int MAXATTENUATION = 511;
constexpr int SILENTWAVE = 6144;  // wave value beyond every level
constexpr uint32_t TIMEROVERFLOW = 65536;
constexpr uint32_t TREMOLOWRAP = 210u << 24;
constexpr int BLOCKFRAMES = 128;
constexpr double PI = 3.14159265358979323846;

struct FmOperator {
    int32_t attenuation;
    uint8_t state;
    uint8_t multiple;
    uint8_t ksrShift;
    uint8_t ksr;
    uint32_t key;
    uint32_t phase;
    uint32_t increment;
    bool sustaining;
    bool vibrato;
    uint8_t kslShift;
    uint8_t feedback;
    int32_t tremoloMask;
    int32_t totalLevel;
    int32_t effectiveLevel;
    int32_t ar, dr, rr;
    int32_t sustainLevel;
    uint8_t attackShift, attackSelect, decayShift, decaySelect, releaseShift, releaseSelect;
    bool connection;
    uint32_t waveform;
    int32_t history[2];
    uint32_t increments[16];  // phase step by vibrato column (all `increment` without vibrato)
};

struct FmChannel {
    uint32_t blockAndFnumber;
    uint32_t phaseStep;
    int32_t keyScaleBase;
    uint32_t keyCode;
};

struct FmChip {
    FmOperator op[18];  // 2c is the modulator, 2c + 1 the carrier of channel c
    FmChannel channel[9];
    uint32_t envelopeCounter, envelopeTimer, timerStep, timerOverflow;
    uint32_t rhythm;
    uint32_t phaseStepTable[1024];
    uint32_t tremoloDepth, vibratoRange;
    uint32_t tremoloCounter, tremoloStep, vibratoCounter, vibratoStep;
    uint32_t noiseRegister, noisePhase, noiseStep;
    uint32_t waveformSelect;
    uint32_t mode;
    uint32_t timer1, timer2, timerRunning, status, statusMask;
    uint32_t clock, rate;
    double clockRatio;
};

FmChip* chips = nullptr;
int chipCount = 0;
bool tablesBuilt = false;

const uint8_t keyScaleTable[128] = {
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   8,   12,  16,  20,  24,  28,  32,  0,   0,   0,   0,   0,   12,  20,  28,  32,  40,  44,  48,
    52,  56,  60,  64,  0,   0,   0,   20,  32,  44,  52,  60,  64,  72,  76,  80,  84,  88,  92,  96,  0,   0,
    32,  52,  64,  76,  84,  92,  96,  104, 108, 112, 116, 120, 124, 128, 0,   32,  64,  84,  96,  108, 116, 124,
    128, 136, 140, 144, 148, 152, 156, 160, 0,   64,  96,  116, 128, 140, 148, 156, 160, 168, 172, 176, 180, 184,
    188, 192, 0,   96,  128, 148, 160, 172, 180, 188, 192, 200, 204, 208, 212, 216, 220, 224,
};

// Right shifts of keyScaleBase by register 0x40 bits 6..7: none, 3 dB per
// octave (1), 1.5 dB per octave (2), 6 dB per octave (3); a base step of 32
// per octave is 6 dB.
const uint8_t keyScaleShift[4] = {31, 1, 2, 0};

const uint8_t multipleTable[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};

const uint8_t envelopeSteps[15 * 8] = {
    0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 2, 2,
    1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4,
    4, 4, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0,
};

const int8_t vibratoTable[8][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0},
    {1, 0, 0, 0, -1, 0, 0, 0, 2, 1, 0, -1, -2, -1, 0, 1},   {1, 0, 0, 0, -1, 0, 0, 0, 3, 1, 0, -1, -3, -1, 0, 1},
    {2, 1, 0, -1, -2, -1, 0, 1, 4, 2, 0, -2, -4, -2, 0, 2}, {2, 1, 0, -1, -2, -1, 0, 1, 5, 2, 0, -2, -5, -2, 0, 2},
    {3, 1, 0, -1, -3, -1, 0, 1, 6, 3, 0, -3, -6, -3, 0, 3}, {3, 1, 0, -1, -3, -1, 0, 1, 7, 3, 0, -3, -7, -3, 0, 3},
};

const int8_t operatorOfRegister[32] = {
    0,  2,  4,  1,  3,  5,  -1, -1, 6,  8,  10, 7,  9,  11, -1, -1,
    12, 14, 16, 13, 15, 17, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

uint8_t rateSelect[96];
uint8_t rateShift[96];
uint8_t tremoloTable[210];
int32_t sustainTable[16];

// 16-bit copies of levelTable (zeros included) and waveTable: the render
// loops touch only these, which fit the first-level data cache together.
constexpr int LEVELINDEXLIMIT = ENV_SILENT * 16 + SILENTWAVE + 1;
int16_t compactLevels[LEVELINDEXLIMIT];
uint16_t compactWaves[4 * 1024];

// Per-frame chip-wide values of the block being rendered.
struct BlockScratch {
    int32_t sum[BLOCKFRAMES];
    int32_t tremolo[BLOCKFRAMES];
    uint8_t vibratoColumn[BLOCKFRAMES];
    uint8_t noiseBit[BLOCKFRAMES];
    uint32_t tickStart[BLOCKFRAMES + 1];  // envelope ticks run after the frames before
    uint32_t firstTickCounter;            // envelope counter of the block's first tick
    int frames;                           // frames in the block
    // Frames where the tremolo value or the vibrato column changes, then `frames`.
    int change[BLOCKFRAMES + 1];
    int32_t level[6][BLOCKFRAMES];  // rhythm operator levels, capped at ENV_SILENT
};
BlockScratch scratch;

// Round half up after dropping the lowest bit.
int RoundHalfUp(int n) { return (n >> 1) + (n & 1); }

void BuildLevelTable() {
    for (int x = 0; x < 256; ++x) {
        double m = std::floor(65536.0 / std::pow(2.0, (x + 1) * 0.03125 / 8.0));
        int n = RoundHalfUp(static_cast<int>(m) >> 4) << 1;
        for (int i = 0; i < 12; ++i) {
            levelTable[2 * x + 512 * i] = n >> i;
            levelTable[2 * x + 1 + 512 * i] = -(n >> i);
        }
    }
}

void BuildWaveTable() {
    for (int i = 0; i < 1024; ++i) {
        double m = std::sin((2 * i + 1) * PI / 1024.0);
        double o = 8.0 * std::log2(1.0 / std::fabs(m)) / 0.03125;
        int n = RoundHalfUp(static_cast<int>(2 * o));
        waveTable[i] = 2 * n + (m < 0 ? 1 : 0);
    }
    for (int i = 0; i < 1024; ++i) {
        waveTable[1024 + i] = (i & 0x200) ? SILENTWAVE : waveTable[i];
        waveTable[2048 + i] = waveTable[i & 0x1FF];
        waveTable[3072 + i] = (i & 0x100) ? SILENTWAVE : waveTable[i & 0xFF];
    }
}

void BuildRateTables() {
    for (int e = 0; e < 96; ++e) {
        if (e < 16) {
            rateSelect[e] = 14 * 8;
            rateShift[e] = 0;
        } else if (e < 68) {
            rateSelect[e] = static_cast<uint8_t>(((e - 16) & 3) * 8);
            rateShift[e] = static_cast<uint8_t>(12 - (e - 16) / 4);
        } else if (e < 76) {
            rateSelect[e] = static_cast<uint8_t>((e - 64) * 8);  // rows 4..11 for rates 13 and 14
            rateShift[e] = 0;
        } else {
            rateSelect[e] = 12 * 8;
            rateShift[e] = 0;
        }
    }
}

void BuildTremoloTable() {
    int n = 0;
    for (int i = 0; i < 7; ++i) tremoloTable[n++] = 0;
    for (int v = 1; v <= 25; ++v)
        for (int i = 0; i < 4; ++i) tremoloTable[n++] = static_cast<uint8_t>(v);
    for (int i = 0; i < 3; ++i) tremoloTable[n++] = 26;
    for (int v = 25; v >= 1; --v)
        for (int i = 0; i < 4; ++i) tremoloTable[n++] = static_cast<uint8_t>(v);
}

void BuildSharedTables() {
    BuildLevelTable();
    BuildWaveTable();
    for (int i = 0; i < LEVELINDEXLIMIT; ++i) compactLevels[i] = static_cast<int16_t>(levelTable[i]);
    for (int i = 0; i < 4 * 1024; ++i) compactWaves[i] = static_cast<uint16_t>(waveTable[i]);
    BuildRateTables();
    BuildTremoloTable();
    for (int v = 0; v < 16; ++v) sustainTable[v] = v < 15 ? 16 * v : 496;
    tablesBuilt = true;
}

// ---- register side ---------------------------------------------------------

void LookUpRate(const FmOperator& op, int32_t rate, bool attack, uint8_t& shift, uint8_t& select) {
    int e = rate + op.ksr;
    shift = rateShift[e];
    select = rateSelect[e];
    if (attack && e >= 78) {  // the instant attack
        shift = 0;
        select = 13 * 8;
    }
}

void LookUpAttackAndDecay(FmOperator& op) {
    LookUpRate(op, op.ar, true, op.attackShift, op.attackSelect);
    LookUpRate(op, op.dr, false, op.decayShift, op.decaySelect);
}

void LookUpRelease(FmOperator& op) { LookUpRate(op, op.rr, false, op.releaseShift, op.releaseSelect); }

// The phase increment for each of the 16 vibrato columns: vibrato moves the
// F-number by the table's offset for the channel's F-number bits 7..9.
void BuildIncrements(const FmChip& chip, FmOperator& op, const FmChannel& channel) {
    for (int col = 0; col < 16; ++col) {
        op.increments[col] = op.increment;
        if (!op.vibrato) continue;
        uint32_t f = channel.blockAndFnumber;
        int d = vibratoTable[(f >> 7) & 7][col];
        if (d == 0) continue;
        f += d;
        op.increments[col] = (chip.phaseStepTable[f & 1023] >> (7 - ((f >> 10) & 7))) * op.multiple;
    }
}

void RefreshOperator(const FmChip& chip, FmOperator& op, const FmChannel& channel) {
    op.increment = channel.phaseStep * op.multiple;
    BuildIncrements(chip, op, channel);
    uint8_t k = static_cast<uint8_t>(channel.keyCode >> op.ksrShift);
    if (k != op.ksr) {
        op.ksr = k;
        LookUpAttackAndDecay(op);
        LookUpRelease(op);
    }
}

void UpdateEffectiveLevel(FmOperator& op, const FmChannel& channel) {
    op.effectiveLevel = op.totalLevel + (channel.keyScaleBase >> op.kslShift);
}

void KeyOn(FmOperator& op, uint32_t source) {
    if (op.key == 0) {
        op.phase = 0;
        op.state = ENV_ATTACK;
    }
    op.key |= source;
}

void KeyOff(FmOperator& op, uint32_t source) {
    if (op.key == 0) return;
    op.key &= ~source;
    if (op.key == 0 && op.state > ENV_RELEASE) op.state = ENV_RELEASE;
}

void KeyBySource(FmOperator& op, bool on, uint32_t source) {
    if (on)
        KeyOn(op, source);
    else
        KeyOff(op, source);
}

constexpr uint32_t KEYFROMCHANNEL = 1;
constexpr uint32_t KEYFROMRHYTHM = 2;

void WriteRhythm(FmChip& chip, int v) {
    chip.tremoloDepth = v & 0x80;
    chip.vibratoRange = (v & 0x40) ? 8 : 0;
    chip.rhythm = v & 0x3F;
    bool on = v & 0x20;
    KeyBySource(chip.op[12], on && (v & 0x10), KEYFROMRHYTHM);  // bass drum
    KeyBySource(chip.op[13], on && (v & 0x10), KEYFROMRHYTHM);
    KeyBySource(chip.op[14], on && (v & 0x01), KEYFROMRHYTHM);  // hi-hat
    KeyBySource(chip.op[15], on && (v & 0x08), KEYFROMRHYTHM);  // snare
    KeyBySource(chip.op[16], on && (v & 0x04), KEYFROMRHYTHM);  // tom
    KeyBySource(chip.op[17], on && (v & 0x02), KEYFROMRHYTHM);  // cymbal
}

void WriteFrequency(FmChip& chip, int c, int reg, int v) {
    FmChannel& channel = chip.channel[c];
    uint32_t old = channel.blockAndFnumber;
    if (reg < 0xB0) {
        channel.blockAndFnumber = (old & ~0xFFu) | static_cast<uint32_t>(v);
    } else {
        channel.blockAndFnumber =
            (old & 0xFFu) | (static_cast<uint32_t>(v & 3) << 8) | (static_cast<uint32_t>((v >> 2) & 7) << 10);
        bool on = v & 0x20;
        KeyBySource(chip.op[2 * c], on, KEYFROMCHANNEL);
        KeyBySource(chip.op[2 * c + 1], on, KEYFROMCHANNEL);
    }
    if (channel.blockAndFnumber == old) return;
    uint32_t fnumber = channel.blockAndFnumber & 0x3FF;
    uint32_t block = channel.blockAndFnumber >> 10;
    channel.keyScaleBase = keyScaleTable[channel.blockAndFnumber >> 6];
    channel.phaseStep = chip.phaseStepTable[fnumber] >> (7 - block);
    uint32_t noteBit = (chip.mode & 0x40) ? (channel.blockAndFnumber >> 8) & 1 : (channel.blockAndFnumber >> 9) & 1;
    channel.keyCode = block * 2 + noteBit;
    for (int i = 0; i < 2; ++i) {
        UpdateEffectiveLevel(chip.op[2 * c + i], channel);
        RefreshOperator(chip, chip.op[2 * c + i], channel);
    }
}

int32_t RateFromNibble(int nibble) { return nibble == 0 ? 0 : 16 + 4 * nibble; }

void WriteOperator(FmChip& chip, int reg, int v) {
    int o = operatorOfRegister[reg & 0x1F];
    if (o < 0) return;
    FmOperator& op = chip.op[o];
    const FmChannel& channel = chip.channel[o / 2];
    switch (reg & 0xE0) {
        case 0x20:
            op.multiple = multipleTable[v & 0x0F];
            op.ksrShift = (v & 0x10) ? 0 : 2;
            op.sustaining = v & 0x20;
            op.vibrato = v & 0x40;
            op.tremoloMask = (v & 0x80) ? ~0 : 0;
            RefreshOperator(chip, op, channel);
            break;
        case 0x40: {
            op.kslShift = keyScaleShift[v >> 6];
            op.totalLevel = (v & 0x3F) * 4;
            UpdateEffectiveLevel(op, channel);
            break;
        }
        case 0x60:
            op.ar = RateFromNibble(v >> 4);
            op.dr = RateFromNibble(v & 0x0F);
            LookUpAttackAndDecay(op);
            break;
        case 0x80:
            op.sustainLevel = sustainTable[v >> 4];
            op.rr = RateFromNibble(v & 0x0F);
            LookUpRelease(op);
            break;
        case 0xE0:
            if (chip.waveformSelect) op.waveform = static_cast<uint32_t>(v & 3) * 1024;
            break;
    }
}

void WriteControl(FmChip& chip, int reg, int v) {
    switch (reg) {
        case 0x01: chip.waveformSelect = v & 0x20; break;
        case 0x02: chip.timer1 = (256 - v) * 4; break;
        case 0x03: chip.timer2 = (256 - v) * 16; break;
        case 0x04:
            if (v & 0x80) {
                chip.status = 0;
            } else {
                chip.statusMask = v & 0x60;
                chip.timerRunning = v & 0x03;
            }
            break;
        case 0x08: chip.mode = v; break;
    }
}

void WriteRegister(FmChip& chip, int reg, int v) {
    if (reg < 0x20) {
        WriteControl(chip, reg, v);
    } else if (reg < 0xA0 || reg >= 0xE0) {
        WriteOperator(chip, reg, v);
    } else if (reg == 0xBD) {
        WriteRhythm(chip, v);
    } else if ((reg & 0x0F) <= 8) {
        int c = reg & 0x0F;
        if (reg < 0xC0) {
            WriteFrequency(chip, c, reg, v);
        } else {
            FmOperator& modulator = chip.op[2 * c];
            int fb = (v >> 1) & 7;
            modulator.feedback = static_cast<uint8_t>(fb ? fb + 7 : 0);
            modulator.connection = v & 1;
        }
    }
}

void ResetChip(FmChip& chip) {
    chip.envelopeTimer = 0;
    chip.envelopeCounter = 0;
    chip.noiseRegister = 1;
    chip.mode = 0;
    chip.status = 0;
    for (int reg = 1; reg <= 4; ++reg) WriteRegister(chip, reg, 0);
    for (int reg = 255; reg >= 32; --reg) WriteRegister(chip, reg, 0);
    for (FmOperator& op : chip.op) {
        op.waveform = 0;
        op.state = ENV_OFF;
        op.attenuation = MAXATTENUATION;
    }
}

void CreateChip(FmChip& chip, uint32_t clock, uint32_t rate) {
    std::memset(&chip, 0, sizeof chip);
    chip.clock = clock;
    chip.rate = rate;
    chip.clockRatio = rate ? static_cast<double>(clock) / 72.0 / rate : 0.0;
    for (int i = 0; i < 1024; ++i) chip.phaseStepTable[i] = static_cast<uint32_t>(i * 64 * chip.clockRatio * 64);
    chip.tremoloStep = static_cast<uint32_t>(chip.clockRatio * 262144);
    chip.vibratoStep = static_cast<uint32_t>(chip.clockRatio * 16384);
    chip.noiseStep = static_cast<uint32_t>(chip.clockRatio * 65536);
    chip.timerStep = static_cast<uint32_t>(chip.clockRatio * 65536);
    chip.timerOverflow = TIMEROVERFLOW;
    ResetChip(chip);
}

// ---- rendering ---------------------------------------------------------------

void ShiftNoise(FmChip& chip, uint32_t shifts) {
    while (shifts--) {
        if (chip.noiseRegister & 1) chip.noiseRegister ^= 0x800302;
        chip.noiseRegister >>= 1;
    }
}

// Advances the noise register over `frames` frames; only the rhythm voices
// read its bit, so without them the shifts of the whole block run at once.
void StepNoise(FmChip& chip, int frames, bool rhythm) {
    if (!rhythm) {
        uint64_t phase = chip.noisePhase + static_cast<uint64_t>(chip.noiseStep) * static_cast<uint64_t>(frames);
        chip.noisePhase = static_cast<uint32_t>(phase & 0xFFFF);
        ShiftNoise(chip, static_cast<uint32_t>(phase >> 16));
        return;
    }
    for (int f = 0; f < frames; ++f) {
        scratch.noiseBit[f] = chip.noiseRegister & 1;
        chip.noisePhase += chip.noiseStep;
        uint32_t k = chip.noisePhase >> 16;
        chip.noisePhase &= 0xFFFF;
        ShiftNoise(chip, k);
    }
}

// Steps the chip-wide oscillators over `frames` frames, recording what each
// frame's channels need.
void StepChipClocks(FmChip& chip, int frames) {
    scratch.firstTickCounter = chip.envelopeCounter + 1;
    scratch.frames = frames;
    uint32_t ticks = 0;
    int changes = 0;
    for (int f = 0; f < frames; ++f) {
        chip.tremoloCounter += chip.tremoloStep;
        if (chip.tremoloCounter >= TREMOLOWRAP) chip.tremoloCounter -= TREMOLOWRAP;
        int32_t t = tremoloTable[chip.tremoloCounter >> 24];
        scratch.tremolo[f] = chip.tremoloDepth ? t : t >> 2;
        chip.vibratoCounter += chip.vibratoStep;
        scratch.vibratoColumn[f] = static_cast<uint8_t>(((chip.vibratoCounter >> 24) & 7) | chip.vibratoRange);
        scratch.sum[f] = 0;
        if (f == 0 || scratch.tremolo[f] != scratch.tremolo[f - 1] ||
            scratch.vibratoColumn[f] != scratch.vibratoColumn[f - 1])
            scratch.change[changes++] = f;

        scratch.tickStart[f] = ticks;
        chip.envelopeTimer += chip.timerStep;
        while (chip.envelopeTimer >= chip.timerOverflow) {
            chip.envelopeTimer -= chip.timerOverflow;
            ++chip.envelopeCounter;
            ++ticks;
        }
    }
    scratch.tickStart[frames] = ticks;
    scratch.change[changes] = frames;
    StepNoise(chip, frames, chip.rhythm & 0x20);
}

// The counter shift and step row of the envelope phase the operator is in.
// Returns false when no tick can change the operator until a register write:
// an operator that is off or holding its sustain, or one whose phase steps
// by zero without reaching the end of the phase.
bool EnvelopePhase(const FmOperator& op, uint8_t& shift, uint8_t& select) {
    constexpr uint8_t STILL = 14 * 8;
    switch (op.state) {
        case ENV_ATTACK:
            shift = op.attackShift;
            select = op.attackSelect;
            return select != STILL || op.attenuation <= 0;
        case ENV_DECAY:
            shift = op.decayShift;
            select = op.decaySelect;
            return select != STILL || op.attenuation >= op.sustainLevel;
        case ENV_SUSTAIN:
            shift = op.releaseShift;
            select = op.releaseSelect;
            return !op.sustaining && select != STILL;
        case ENV_RELEASE:
            shift = op.releaseShift;
            select = op.releaseSelect;
            return select != STILL || op.attenuation >= MAXATTENUATION;
        default: return false;
    }
}

// One acting envelope tick with envelope counter c.
void EnvelopeTick(FmOperator& op, uint32_t c, uint8_t shift, uint8_t select) {
    int32_t step = envelopeSteps[select + ((c >> shift) & 7)];
    switch (op.state) {
        case ENV_ATTACK:
            op.attenuation += (step * ~op.attenuation) >> 3;
            if (op.attenuation <= 0) {
                op.attenuation = 0;
                op.state = ENV_DECAY;
            }
            break;
        case ENV_DECAY:
            op.attenuation += step;
            if (op.attenuation >= op.sustainLevel) op.state = ENV_SUSTAIN;
            break;
        case ENV_SUSTAIN:  // percussive: decays at the release rate
            op.attenuation += step;
            if (op.attenuation > MAXATTENUATION) op.attenuation = MAXATTENUATION;
            break;
        case ENV_RELEASE:
            op.attenuation += step;
            if (op.attenuation >= MAXATTENUATION) {
                op.attenuation = MAXATTENUATION;
                op.state = ENV_OFF;
            }
            break;
        default: break;
    }
}

// Walks the envelope ticks of one operator through the block. A phase with
// shift s acts on the ticks whose counter is a multiple of 2^s, so only those
// ticks are visited; `frame` is the frame whose output precedes the next one
// (NOTICK when none is due in the block).
constexpr int NOTICK = BLOCKFRAMES + 1;

struct EnvelopeCursor {
    FmOperator* op = nullptr;
    uint32_t k = 0;  // next tick of the block to consider
    int frame = 0;   // frame of tick k
    uint32_t counter = 0;
    uint8_t shift = 0, select = 0;

    void Start(FmOperator& o) {
        op = &o;
        k = 0;
        frame = 0;
        FindNext();
    }

    void FindNext() {
        const uint32_t ticks = scratch.tickStart[scratch.frames];
        if (!EnvelopePhase(*op, shift, select)) {
            frame = NOTICK;
            return;
        }
        uint32_t mask = (1u << shift) - 1;
        counter = (scratch.firstTickCounter + k + mask) & ~mask;
        k = counter - scratch.firstTickCounter;
        if (k >= ticks) {
            frame = NOTICK;
            return;
        }
        while (scratch.tickStart[frame + 1] <= k) ++frame;
    }

    // Runs the acting ticks that follow the output of frame `frame`.
    void RunFrame() {
        const int f = frame;
        while (frame == f) {
            EnvelopeTick(*op, counter, shift, select);
            ++k;
            FindNext();
        }
    }
};

// The level an operator renders frame f with, capped at ENV_SILENT: a capped
// level indexes the zero entries of levelTable, so it adds nothing.
inline int32_t CappedLevel(const FmOperator& op, int f) {
    int32_t env = op.effectiveLevel + op.attenuation + (scratch.tremolo[f] & op.tremoloMask);
    return env < ENV_SILENT ? env : ENV_SILENT;
}

// Runs the operator's envelope over the block, storing each frame's level.
void EnvelopePass(FmOperator& op, int32_t* level) {
    EnvelopeCursor cursor;
    cursor.Start(op);
    for (int f = 0; f < scratch.frames; ++f) {
        level[f] = CappedLevel(op, f);
        if (cursor.frame == f) cursor.RunFrame();
    }
}

void AdvancePhase(FmOperator& op, int frames) {
    if (!op.vibrato) {
        op.phase += op.increment * static_cast<uint32_t>(frames);
        return;
    }
    uint32_t phase = op.phase;
    for (int f = 0; f < frames; ++f) phase += op.increments[scratch.vibratoColumn[f]];
    op.phase = phase;
}

// Output of an operator at level `env` (at most ENV_SILENT, which gives 0)
// and wave position `position` (already including any modulation).
inline int32_t WaveOutput(uint32_t waveform, uint32_t position, int32_t env) {
    uint32_t i = static_cast<uint32_t>(env) * 16 + compactWaves[waveform + (position & 1023)];
    return compactLevels[i];  // entries from LEVELTABLESIZE on are 0
}

// A modulator's history step at level `env`: returns its output of one
// sample ago and stores this sample's, fed back on itself.
// `feedbackMask` is 0 without feedback, so the shift then adds nothing.
inline int32_t ModulatorStep(int32_t history[2], uint32_t phase, uint32_t waveform, uint8_t feedback,
                             uint32_t feedbackMask, int32_t env) {
    uint32_t m = (static_cast<uint32_t>(history[0] + history[1]) << feedback) & feedbackMask;
    int32_t delayed = history[1];
    history[0] = delayed;
    history[1] = WaveOutput(waveform, ((phase & 0xFFFF0000u) + m) >> 16, env);
    return delayed;
}

inline uint32_t FeedbackMask(const FmOperator& mod) { return mod.feedback ? ~0u : 0u; }

bool ChannelSilent(const FmOperator& mod, const FmOperator& car) {
    return mod.state == ENV_OFF && car.state == ENV_OFF && mod.history[0] == 0 && mod.history[1] == 0;
}

// One melodic channel while a run renders it: levels and phase increments
// stay the same over the run, so they are read once.
struct Lane {
    const uint16_t* modWave;
    const uint16_t* carWave;
    const int16_t* modLevel;
    const int16_t* carLevel;
    uint32_t modPhase, carPhase, modIncrement, carIncrement;
    int32_t older, last;    // the modulator's last two outputs
    uint32_t feedbackMask;  // 0 without feedback, so the shift adds nothing
    uint32_t heardMask;     // all ones with connection 1
    uint8_t feedback;
};

Lane BeginLane(const FmOperator& mod, const FmOperator& car, int from) {
    const uint8_t col = scratch.vibratoColumn[from];
    Lane l;
    l.modWave = compactWaves + mod.waveform;
    l.carWave = compactWaves + car.waveform;
    l.modLevel = compactLevels + CappedLevel(mod, from) * 16;
    l.carLevel = compactLevels + CappedLevel(car, from) * 16;
    l.modPhase = mod.phase;
    l.carPhase = car.phase;
    l.modIncrement = mod.increments[col];
    l.carIncrement = car.increments[col];
    l.older = mod.history[0];
    l.last = mod.history[1];
    l.feedbackMask = FeedbackMask(mod);
    l.heardMask = mod.connection ? ~0u : 0u;
    l.feedback = mod.feedback;
    return l;
}

void EndLane(const Lane& l, FmOperator& mod, FmOperator& car) {
    mod.phase = l.modPhase;
    car.phase = l.carPhase;
    mod.history[0] = l.older;
    mod.history[1] = l.last;
}

// One frame of a channel. The modulator's output reaches the carrier (or the
// sum, with connection 1) one sample late; its feedback is the sum of its
// last two outputs.
inline int32_t LaneFrame(Lane& l) {
    uint32_t m = (static_cast<uint32_t>(l.older + l.last) << l.feedback) & l.feedbackMask;
    uint32_t position = ((l.modPhase & 0xFFFF0000u) + m) >> 16;
    uint32_t delayed = static_cast<uint32_t>(l.last);
    l.older = l.last;
    l.last = l.modLevel[l.modWave[position & 1023]];
    int32_t out = static_cast<int32_t>(delayed & l.heardMask);
    out += l.carLevel[l.carWave[((l.carPhase >> 16) + (delayed & ~l.heardMask)) & 1023]];
    l.modPhase += l.modIncrement;
    l.carPhase += l.carIncrement;
    return out;
}

// Renders N channels together over frames from..to: each modulator's
// feedback is a chain of dependent table lookups, and chains of different
// channels in one loop overlap in the processor.
template <int N>
void RenderLanes(Lane (&lanes)[N], int from, int to) {
    Lane l[N];
    for (int i = 0; i < N; ++i) l[i] = lanes[i];
    for (int f = from; f < to; ++f) {
        int32_t out = 0;
        for (int i = 0; i < N; ++i) out += LaneFrame(l[i]);
        scratch.sum[f] += out;
    }
    for (int i = 0; i < N; ++i) lanes[i] = l[i];
}

bool ChannelSounds(const FmChip& chip, int c) { return !ChannelSilent(chip.op[2 * c], chip.op[2 * c + 1]); }

// Nothing sounds on a silent channel and off operators restart their phase at
// key-on, but channels 7 and 8 lend their phases to the rhythm voices.
void SkipSilentChannel(FmChip& chip, int c) {
    if (c < 7) return;
    AdvancePhase(chip.op[2 * c], scratch.frames);
    AdvancePhase(chip.op[2 * c + 1], scratch.frames);
}

// Renders the N channels in `c` together. Runs end where the tremolo or
// vibrato changes and after each frame followed by an acting envelope tick
// of any of their operators.
template <int N>
void RenderChannels(FmChip& chip, const int (&c)[N]) {
    FmOperator* op[2 * N];
    for (int i = 0; i < N; ++i) {
        op[2 * i] = &chip.op[2 * c[i]];
        op[2 * i + 1] = &chip.op[2 * c[i] + 1];
    }
    EnvelopeCursor cursors[2 * N];
    for (int i = 0; i < 2 * N; ++i) cursors[i].Start(*op[i]);
    const int* change = scratch.change + 1;
    for (int f = 0; f < scratch.frames;) {
        while (*change <= f) ++change;
        int end = *change;
        for (const EnvelopeCursor& cursor : cursors)
            if (cursor.frame < end) end = cursor.frame + 1;
        Lane lanes[N];
        for (int i = 0; i < N; ++i) lanes[i] = BeginLane(*op[2 * i], *op[2 * i + 1], f);
        RenderLanes(lanes, f, end);
        for (int i = 0; i < N; ++i) EndLane(lanes[i], *op[2 * i], *op[2 * i + 1]);
        for (EnvelopeCursor& cursor : cursors)
            if (cursor.frame == end - 1) cursor.RunFrame();
        f = end;
    }
}

// Channels 0..count-1 as melodic channels, three at a time where they sound.
void RenderMelodicChannels(FmChip& chip, int count) {
    int group[3];
    int size = 0;
    for (int c = 0; c < count; ++c) {
        if (!ChannelSounds(chip, c)) {
            SkipSilentChannel(chip, c);
            continue;
        }
        group[size++] = c;
        if (size == 3) {
            RenderChannels(chip, group);
            size = 0;
        }
    }
    if (size == 2) {
        const int pair[2] = {group[0], group[1]};
        RenderChannels(chip, pair);
    } else if (size == 1) {
        const int single[1] = {group[0]};
        RenderChannels(chip, single);
    }
}

// Channels 6 to 8 as the five rhythm voices. Each voice but the bass drum
// plays one operator at its own level, at wave positions formed from the
// phases of channel 7's modulator and channel 8's carrier and the noise bit.
void RenderRhythm(FmChip& chip) {
    FmOperator* op = &chip.op[12];  // bass drum pair, hi-hat, snare, tom, cymbal
    for (int i = 0; i < 6; ++i) EnvelopePass(op[i], scratch.level[i]);
    FmOperator& bassMod = op[0];
    const uint32_t feedbackMask = FeedbackMask(bassMod);
    for (int f = 0; f < scratch.frames; ++f) {
        int32_t delayed = ModulatorStep(bassMod.history, bassMod.phase, bassMod.waveform, bassMod.feedback,
                                        feedbackMask, scratch.level[0][f]);
        // With connection 1 the bass drum's modulator is not heard at all.
        uint32_t modulation = bassMod.connection ? 0 : static_cast<uint32_t>(delayed);
        int32_t out = WaveOutput(op[1].waveform, (op[1].phase >> 16) + modulation, scratch.level[1][f]);

        uint32_t a = op[2].phase >> 16;
        uint32_t b = op[5].phase >> 16;
        bool r1 = (((a >> 2) ^ (a >> 7)) & 1) | ((a >> 3) & 1);
        bool r2 = ((b >> 3) ^ (b >> 5)) & 1;
        bool noise = scratch.noiseBit[f];
        uint32_t hihat = (r1 || r2) ? 0x234 : 0xD0;
        if (noise) hihat = (hihat & 0x200) ? 0x2D0 : 0x34;
        uint32_t snare = (a & 0x100) ? 0x200 : 0x100;
        if (noise) snare ^= 0x100;
        out += WaveOutput(op[2].waveform, hihat, scratch.level[2][f]);
        out += WaveOutput(op[3].waveform, snare, scratch.level[3][f]);
        out += WaveOutput(op[4].waveform, op[4].phase >> 16, scratch.level[4][f]);
        out += WaveOutput(op[5].waveform, (r1 || r2) ? 0x300 : 0x100, scratch.level[5][f]);
        scratch.sum[f] += 2 * out;
        for (int i = 0; i < 6; ++i) op[i].phase += op[i].increments[scratch.vibratoColumn[f]];
    }
}

void StoreSamples(int16_t* out, int frames) {
    for (int f = 0; f < frames; ++f) {
        int32_t s = scratch.sum[f] * 4;
        if (s > 32767) s = 32767;
        if (s < -32768) s = -32768;
        out[2 * f] = static_cast<int16_t>(s);
        out[2 * f + 1] = static_cast<int16_t>(s);
    }
}

FmChip* ChipOf(int chip) { return (chip >= 0 && chip < chipCount) ? &chips[chip] : nullptr; }

}  // namespace

// Beyond its 6144 levels the table holds zeros up to the largest index a
// capped level can form (ENV_SILENT * 16 + the silent wave 6144).
int32_t levelTable[LEVELINDEXLIMIT];
uint32_t waveTable[4 * 1024];

int OPL_Init(int count, uint32_t clock, uint32_t rate) {
    // A count below 1 creates nothing and is treated as a failure.
    if (chipCount > 0 || count < 1) return -1;
    if (!tablesBuilt) BuildSharedTables();
    chips = static_cast<FmChip*>(std::calloc(static_cast<size_t>(count), sizeof(FmChip)));
    if (!chips) return -1;
    chipCount = count;
    for (int i = 0; i < count; ++i) CreateChip(chips[i], clock, rate);
    return 0;
}

void OPL_Shutdown() {
    std::free(chips);
    chips = nullptr;
    chipCount = 0;
}

int OPL_Write(int chip, int reg, int value) {
    FmChip* c = ChipOf(chip);
    if (!c) return 0;
    WriteRegister(*c, reg & 0xFF, value & 0xFF);
    return (c->status >> 7) & 1;
}

void OPL_Render(int chip, int16_t* buffer, int frames) {
    FmChip* c = ChipOf(chip);
    if (!c) {  // no chip: silence
        if (frames > 0) std::memset(buffer, 0, 4 * static_cast<size_t>(frames));
        return;
    }
    while (frames > 0) {
        int n = frames < BLOCKFRAMES ? frames : BLOCKFRAMES;
        StepChipClocks(*c, n);
        bool rhythm = c->rhythm & 0x20;
        RenderMelodicChannels(*c, rhythm ? 6 : 9);
        if (rhythm) RenderRhythm(*c);
        StoreSamples(buffer, n);
        buffer += 2 * n;
        frames -= n;
    }
}

bool OPL_GetClockSteps(int chip, OplClockSteps& steps) {
    const FmChip* c = ChipOf(chip);
    if (!c) return false;
    steps.clockRatio = c->clockRatio;
    std::memcpy(steps.phaseStepTable, c->phaseStepTable, sizeof steps.phaseStepTable);
    steps.tremoloStep = c->tremoloStep;
    steps.vibratoStep = c->vibratoStep;
    steps.noiseStep = c->noiseStep;
    steps.envelopeTimerStep = c->timerStep;
    return true;
}
