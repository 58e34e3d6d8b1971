// PC-speaker effects: a square wave whose pitch steps through the tone bytes
// of an effect's chunk, one byte per effect step (1/140 s), mixed into the
// mixer's music hook at the output rate.
#pragma once
#include <cstdint>

constexpr int PCSPEAKERCLOCK = 1193181;  // the timer clock that divides into speaker tones
constexpr int PCTONEDIVISOR = 60;        // tone byte v divides the clock by 60 v
constexpr int PCSPEAKERHEADER = 6;       // int32 length, uint16 priority, then the tone bytes
constexpr int PCSPEAKERLEVEL = 6000;     // amplitude of the square wave

// A PC-speaker effect as read from its chunk: the tone bytes stay in the chunk.
struct PcSpeakerEffect {
    uint32_t length;  // number of tone bytes
    uint16_t priority;
    const uint8_t* tones;  // 0 is silence, v sounds at PCSPEAKERCLOCK / (60 v) Hz
};

// False when the chunk is shorter than its header or its tone bytes.
bool SD_ReadPcSpeakerEffect(const uint8_t* chunk, int32_t size, PcSpeakerEffect& effect);
double SD_PCToneHz(uint8_t tone);   // 0 for silence
uint8_t SD_PCToneForHz(double hz);  // the nearest tone byte 1..255

// Main thread, under the audio lock.
void SD_PCPlaySound(const PcSpeakerEffect& effect);
void SD_PCStopEffect();
bool SD_PCEffectSounding();  // requested or still playing

// Audio thread (music.cpp): idles the player for `outputRate`, steps one tone
// byte, and adds the wave to rendered stereo frames.
void SD_PCResetPlayer(int outputRate);
void SD_PCEffectStep();
void SD_PCRender(int16_t* stereo, int frames);
