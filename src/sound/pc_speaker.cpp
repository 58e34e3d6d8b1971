// The PC-speaker player. The wave keeps its phase across tone changes and
// ramps its level in and out of silence, so steps between tones do not click.
#include "sound/pc_speaker.h"

#include <cmath>

#include "data/map_archive.h"
#include "sound/sound_manager.h"

namespace {

constexpr double RAMPSECONDS = 0.001;

int rate = 1;
const uint8_t* pcEffectRequest;
uint32_t pcEffectLength;
const uint8_t* pcEffectCurrent;
const uint8_t* pcEffectPos;
uint32_t pcEffectLeft;

double toneHz;    // pitch of the wave, kept through a fade to silence
bool toneOn;      // the current step sounds
double phase;     // 0..1 through one period
double level;     // current amplitude, ramping towards PCSPEAKERLEVEL or 0
double rampStep;  // amplitude change per frame

void SetTone(uint8_t tone) {
    toneOn = tone != 0;
    if (toneOn) toneHz = SD_PCToneHz(tone);
}

}  // namespace

bool SD_ReadPcSpeakerEffect(const uint8_t* chunk, int32_t size, PcSpeakerEffect& effect) {
    if (!chunk || size < PCSPEAKERHEADER) return false;
    effect.length = CA_ReadLong(chunk);
    effect.priority = CA_ReadWord(chunk + 4);
    effect.tones = chunk + PCSPEAKERHEADER;
    return effect.length <= static_cast<uint32_t>(size - PCSPEAKERHEADER);
}

double SD_PCToneHz(uint8_t tone) { return tone ? static_cast<double>(PCSPEAKERCLOCK) / (PCTONEDIVISOR * tone) : 0.0; }

uint8_t SD_PCToneForHz(double hz) {
    long v = hz > 0 ? std::lround(PCSPEAKERCLOCK / (PCTONEDIVISOR * hz)) : 255;
    return static_cast<uint8_t>(v < 1 ? 1 : v > 255 ? 255 : v);
}

void SD_PCPlaySound(const PcSpeakerEffect& effect) {
    pcEffectRequest = nullptr;
    if (effect.length == 0) return;
    pcEffectLength = effect.length;
    pcEffectRequest = effect.tones;
}

void SD_PCStopEffect() {
    pcEffectRequest = nullptr;
    toneOn = false;
}

bool SD_PCEffectSounding() { return pcEffectRequest || pcEffectCurrent; }

void SD_PCResetPlayer(int outputRate) {
    rate = outputRate > 0 ? outputRate : 1;
    pcEffectRequest = pcEffectCurrent = pcEffectPos = nullptr;
    pcEffectLength = pcEffectLeft = 0;
    toneHz = phase = level = 0;
    toneOn = false;
    rampStep = PCSPEAKERLEVEL / (RAMPSECONDS * rate);
}

void SD_PCEffectStep() {
    if (pcEffectCurrent != pcEffectRequest) {
        pcEffectCurrent = pcEffectPos = pcEffectRequest;
        pcEffectLeft = pcEffectLength;
    }
    if (!pcEffectCurrent) {
        toneOn = false;
        return;
    }
    SetTone(*pcEffectPos++);
    if (--pcEffectLeft == 0) {
        // The last byte still sounds for its step; the next step fades it out.
        pcEffectRequest = pcEffectCurrent = nullptr;
        effectNumber = 0;
        effectPriority = 0;
    }
}

void SD_PCRender(int16_t* stereo, int frames) {
    for (int i = 0; i < frames; ++i) {
        double target = toneOn ? PCSPEAKERLEVEL : 0.0;
        if (level < target) level = std::fmin(target, level + rampStep);
        if (level > target) level = std::fmax(target, level - rampStep);
        if (level <= 0) continue;
        phase += toneHz / rate;
        phase -= std::floor(phase);
        int v = static_cast<int>(phase < 0.5 ? level : -level);
        for (int side = 0; side < 2; ++side) {
            int mixed = stereo[2 * i + side] + v;
            stereo[2 * i + side] = static_cast<int16_t>(mixed > 32767 ? 32767 : mixed < -32768 ? -32768 : mixed);
        }
    }
}
