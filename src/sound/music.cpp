// The FM player: the mixer's music hook renders the chip (and the PC speaker,
// pc_speaker.h) in runs between 700 Hz ticks; each tick steps the music
// stream, every fifth tick one note of the effect on voice 0 or the speaker.
// The main thread's register writes take the audio-device lock, which the
// hook runs under.
#include "sound/music.h"

#include <cstring>
#include <vector>

#include "base/program_end.h"
#include "data/audio_archive.h"
#include "data/map_archive.h"
#include "sound/opl.h"
#include "sound/pc_speaker.h"
#include "sound/sound_manager.h"

int samplesPerTick;

namespace {

constexpr int EFFECTTICKS = 5;  // ticks per effect note
constexpr int MUSICEVENTBYTES = 4;

int samplesPending;
int effectDivider = EFFECTTICKS;

const uint8_t* adlibEffectRequest;
uint32_t adlibEffectLength;
uint8_t adlibBlockByte;
const uint8_t* adlibEffectCurrent;
const uint8_t* adlibEffectPos;
uint32_t adlibEffectLeft;

bool musicActive;
// The stream plays from a copy of its chunk: the chunk's owners free it while
// the player may still resume from the stopped position.
std::vector<uint8_t> musicData;
const uint8_t* musicStart;
const uint8_t* musicPos;
int musicLength;
int musicBytesLeft;
uint32_t musicNextTick;
uint32_t musicTick;

const EffectInstrument zeroInstrument = {};

void Write(int reg, int value) { OPL_Write(0, reg, value); }

void EffectStep() {
    if (adlibEffectCurrent != adlibEffectRequest) {
        adlibEffectCurrent = adlibEffectPos = adlibEffectRequest;
        adlibEffectLeft = adlibEffectLength;
    }
    if (!adlibEffectCurrent) return;
    if (*adlibEffectPos) {
        Write(0xA0, *adlibEffectPos);
        Write(0xB0, adlibBlockByte);
    } else {
        Write(0xB0, 0);
    }
    ++adlibEffectPos;
    if (--adlibEffectLeft == 0) {
        adlibEffectRequest = adlibEffectCurrent = nullptr;
        effectNumber = 0;
        effectPriority = 0;
        Write(0xB0, 0);
    }
}

uint16_t EventDelay(const uint8_t* event) { return CA_ReadWord(event + 2); }

void RestartStream() {
    musicPos = musicStart;
    musicBytesLeft = musicLength;
    musicNextTick = 0;
    musicTick = 0;
}

// Fewer than 4 bytes left count as the end of the stream, so a length that
// is not a multiple of 4 never reads past the events.
void MusicStep() {
    while (musicNextTick <= musicTick && musicBytesLeft >= MUSICEVENTBYTES) {
        musicNextTick = musicTick + EventDelay(musicPos);
        Write(musicPos[0], musicPos[1]);
        musicPos += MUSICEVENTBYTES;
        musicBytesLeft -= MUSICEVENTBYTES;
    }
    ++musicTick;
    if (musicBytesLeft < MUSICEVENTBYTES) RestartStream();
}

void RunTick() {
    if (--effectDivider == 0) {
        effectDivider = EFFECTTICKS;
        EffectStep();
        SD_PCEffectStep();
    }
    if (musicActive) MusicStep();
}

// The chip's samples with the PC-speaker wave added.
void RenderFrames(int16_t* out, int frames) {
    OPL_Render(0, out, frames);
    SD_PCRender(out, frames);
}

void SilenceMusicVoices() {
    Write(0xBD, 0);
    for (int reg = 0xB1; reg <= 0xBA; ++reg) Write(reg, 0);
}

// A replayed event for resuming: instruments and frequencies, but no notes.
void WriteWithoutKeys(int reg, int value) {
    if (reg >= 0xB1 && reg <= 0xB8) value &= ~0x20;
    if (reg == 0xBD) value &= 0xE0;
    Write(reg, value);
}

}  // namespace

bool SD_ReadAdLibEffect(const uint8_t* chunk, int32_t size, AdLibEffect& effect) {
    if (!chunk || size < ADLIBCHUNKHEADER) return false;
    effect.length = CA_ReadLong(chunk);
    effect.priority = CA_ReadWord(chunk + 4);
    const uint8_t* i = chunk + 6;
    effect.instrument = EffectInstrument{
        i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9], {i[10], i[11], i[12], i[13], i[14], i[15]}};
    effect.block = chunk[22];
    effect.notes = chunk + ADLIBCHUNKHEADER;
    return effect.length <= static_cast<uint32_t>(size - ADLIBCHUNKHEADER);
}

bool SD_StartFmPlayer(int outputRate) {
    bool created = OPL_Init(1, FMCLOCK, static_cast<uint32_t>(outputRate)) == 0;
    for (int reg = 1; reg <= 0xF5; ++reg) Write(reg, 0);
    Write(1, 0x20);
    // Ticks follow whole frames: at rates not divisible by 700 they run a
    // little slow, uncorrected; rates below 700 still tick once per frame.
    samplesPerTick = outputRate / MUSICTICKRATE > 0 ? outputRate / MUSICTICKRATE : 1;
    samplesPending = 0;
    effectDivider = EFFECTTICKS;
    adlibEffectRequest = adlibEffectCurrent = adlibEffectPos = nullptr;
    adlibEffectLength = adlibEffectLeft = 0;
    musicActive = false;
    musicStart = musicPos = nullptr;
    musicLength = musicBytesLeft = 0;
    musicNextTick = musicTick = 0;
    SD_PCResetPlayer(outputRate);
    return created;
}

void SD_GenerateAudio(void*, uint8_t* stream, int bytes) {
    int frames = bytes / 4;
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    for (;;) {
        if (samplesPending > 0) {
            if (samplesPending < frames) {
                RenderFrames(out, samplesPending);
                out += 2 * samplesPending;
                frames -= samplesPending;
            } else {
                RenderFrames(out, frames);
                samplesPending -= frames;
                return;
            }
        }
        RunTick();
        samplesPending = samplesPerTick;
    }
}

void SD_ALSetInstrument(const EffectInstrument& inst) {
    SD_LockAudio();
    Write(0x20, inst.modChar);
    Write(0x40, inst.modScale);
    Write(0x60, inst.modAttack);
    Write(0x80, inst.modSustain);
    Write(0xE0, inst.modWave);
    Write(0x23, inst.carChar);
    Write(0x43, inst.carScale);
    Write(0x63, inst.carAttack);
    Write(0x83, inst.carSustain);
    Write(0xE3, inst.carWave);
    Write(0xC0, 0);
    SD_UnlockAudio();
}

bool SD_ALInstrumentValid(const EffectInstrument& inst) { return inst.modSustain != 0 || inst.carSustain != 0; }

void SDL_ALPlaySound(const AdLibEffect& effect) {
    if (!SD_ALInstrumentValid(effect.instrument)) EndProgram("SDL_ALPlaySound() - Bad instrument");
    SD_LockAudio();
    SD_ALStopEffect();
    // A record without notes would never end; it plays nothing.
    if (effect.length > 0) {
        adlibEffectLength = effect.length;
        adlibBlockByte = static_cast<uint8_t>(((effect.block & 7) << 2) | 0x20);
        SD_ALSetInstrument(effect.instrument);
        adlibEffectRequest = effect.notes;
    }
    SD_UnlockAudio();
}

void SD_ALStopEffect() {
    SD_LockAudio();
    adlibEffectRequest = nullptr;
    Write(0xB0, 0);
    SD_UnlockAudio();
}

void SD_ALSilence() {
    SD_LockAudio();
    adlibEffectRequest = nullptr;
    Write(0xBD, 0);
    Write(0xB0, 0);
    SD_ALSetInstrument(zeroInstrument);
    SD_UnlockAudio();
}

void SD_ALReset() {
    SD_LockAudio();
    Write(0xBD, 0);
    SD_ALSetInstrument(zeroInstrument);
    SD_UnlockAudio();
}

bool SD_ALEffectSounding() { return adlibEffectRequest || adlibEffectCurrent; }

// The events of a music chunk: after its length word when that is not 0.
static const uint8_t* MusicEvents(const uint8_t* data, int size, int& length) {
    int wordLength = size >= 2 ? CA_ReadWord(data) : 0;
    length = size;
    if (wordLength == 0) return data;
    // A stated length beyond the chunk is cut to what the chunk holds.
    length = wordLength <= size - 2 ? wordLength : size - 2;
    return data + 2;
}

void SD_StartMusic(int chunk, int startOffset) {
    SD_StopMusic();
    if (musicOutput != MUSIC_ADLIB) return;
    int size = CA_LoadAudioChunk(chunk);
    // A position beyond this song (a saved game's, say) starts it afresh.
    int length = 0;
    MusicEvents(audioChunks[chunk], size, length);
    if (startOffset >= length / 2) startOffset = 0;
    SD_StartMusicData(audioChunks[chunk], size, startOffset);
}

void SD_StartMusicData(const uint8_t* data, int size, int startOffset) {
    int length = 0;
    const uint8_t* start = MusicEvents(data, size, length);
    if (startOffset < 0 || startOffset >= length / 2) EndProgram("SD_StartMusic: Illegal startoffs provided!");
    SD_LockAudio();
    musicData.assign(start, start + length);
    musicStart = musicData.data();
    musicLength = length;
    RestartStream();
    for (int i = 0; i < startOffset && musicBytesLeft >= MUSICEVENTBYTES; i += 2) {
        WriteWithoutKeys(musicPos[0], musicPos[1]);
        musicPos += MUSICEVENTBYTES;
        musicBytesLeft -= MUSICEVENTBYTES;
    }
    musicNextTick = 0;
    musicTick = 0;
    musicActive = true;
    SD_UnlockAudio();
}

int SD_StopMusic() {
    SD_LockAudio();
    musicActive = false;
    if (musicOutput == MUSIC_ADLIB) SilenceMusicVoices();
    int position = musicStart ? static_cast<int>(musicPos - musicStart) / 2 : 0;
    SD_UnlockAudio();
    return position;
}

void SD_ContinueMusic() {
    SD_LockAudio();
    if (musicOutput == MUSIC_ADLIB && musicStart) musicActive = true;
    SD_UnlockAudio();
}

bool SD_MusicPlaying() {
    SD_LockAudio();
    bool playing = musicActive && musicOutput == MUSIC_ADLIB;
    SD_UnlockAudio();
    return playing;
}
