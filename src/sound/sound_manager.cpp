// The sound manager: output selections, digitized sounds converted from the
// page file and played on mixer channels with stereo placement, and the
// hand-over of AdLib effects to the effect player.
#include "sound/sound_manager.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/program_end.h"
#include "base/run_options.h"
#include "data/audio_archive.h"
#include "data/map_archive.h"
#include "data/page_file.h"
#include "platform/platform.h"
#include "sound/music.h"
#include "sound/opl.h"
#include "sound/pc_speaker.h"

// Loads, places and starts game sounds. SD_Open opens the mixer and reads the list of digitized
// sounds, then SD_MapDigitizedSounds converts them to WAV chunks at the device's real rate.
// SD_PlaySound prefers the digitized version on a mixer channel and otherwise hands the effect
// record to the AdLib or PC-speaker player. Positions become left and right attenuations relative
// to the listener, refreshed by UpdateSoundPans while a channel plays. The effect number, its
// priority and the channel sources are shared with the audio thread, so the main thread changes
// them under SD_LockAudio once sound is running.
bool soundReady;
bool adlibAvailable;
bool blasterAvailable;
int effectMode, digiOutput, musicOutput;
int effectNumber;
uint16_t effectPriority;
DigiEntry* DigiList;
uint16_t digiCount;
// Maps a sound number to its index in DigiList, or -1 when the sound has no digitized version.
int soundToDigi[SOUNDCOUNT];
// Indexed by DigiList index, not by sound number; -1 lets SD_PickChannel choose from the group.
int digiFixedChannel[SOUNDCOUNT];
// Where the sound on each mixer channel comes from. PlaySoundAt fills an entry and SD_ChannelDone
// deactivates it.
ChannelSource channelSources[MIXCHANNELS];
int soundPanLeft, soundPanRight;

namespace {

// Must equal what WriteWaveHeader writes: 12 bytes of RIFF and WAVE, 24 of the format block and 8
// of the data block's tag and size.
constexpr int WAVEHEADERBYTES = 44;
constexpr int DIGIGROUP = 1;  // channels 2..7; 0 and 1 are reserved for fixed sounds

void FreeEffectSet(int first) {
    for (int chunk = first; chunk < first + EFFECTSETSIZE && chunk < audioChunkCount; chunk++) CA_FreeAudioChunk(chunk);
}

// The viewpoint that ComputeSoundPan measures from; the angle is kept as sine and cosine so that
// no trigonometry is needed per sound.
struct Listener {
    Fixed16 x, y;
    int32_t sine, cosine;
};
Listener listener;

int effectTableBase;  // first audio chunk of the current effect set
// Set when a digitized sound is about to start and cleared by SD_StopAllDigitized, not when a
// sound runs out. True therefore means there may be something to halt.
bool digiActive;
// Attenuations for the next SD_PlaySound alone, which resets them to 0 (full volume on both sides)
// even when it plays nothing.
int nextPanLeft, nextPanRight;
Mix_Chunk* SoundChunks[SOUNDCOUNT];
uint8_t* digiWaveBuffers[SOUNDCOUNT];
int outputRate;
SDL_AudioDeviceID mixerDevice;

// Ties a sound number to a digitized index and a fixed channel, or -1 for no fixed channel.
// Several sounds may share an index, as 22 and 25 share 13. The row whose sound is SOUNDCOUNT ends
// the table and has to stay last.
struct DigiSoundRow {
    int sound, index, channel;
};
const DigiSoundRow digiSoundTable[] = {
    {21, 0, -1},  {41, 1, -1},  {19, 2, -1},  {18, 3, -1},  {26, 4, 0},   {24, 5, 0},          {11, 6, 0},
    {51, 7, -1},  {55, 8, -1},  {50, 9, -1},  {59, 10, 1},  {60, 11, -1}, {29, 12, -1},        {22, 13, -1},
    {25, 13, -1}, {16, 14, -1}, {46, 15, -1}, {56, 20, -1}, {58, 21, -1}, {61, 22, -1},        {72, 32, -1},
    {10, 16, -1}, {52, 17, -1}, {53, 18, -1}, {54, 19, -1}, {62, 23, -1}, {63, 24, -1},        {64, 25, -1},
    {65, 26, -1}, {66, 27, -1}, {67, 28, -1}, {68, 29, -1}, {40, 30, -1}, {70, 31, -1},        {57, 33, -1},
    {73, 34, -1}, {74, 35, -1}, {79, 36, -1}, {80, 37, -1}, {81, 38, -1}, {75, 39, -1},        {76, 40, -1},
    {77, 41, -1}, {78, 42, -1}, {82, 43, -1}, {83, 44, -1}, {84, 45, -1}, {SOUNDCOUNT, 0, -1},
};

// Right-ear attenuations by distance ahead (rows, whole tiles) and sideways
// offset (columns, whole tiles + 15); from row 8 on every entry is 8, so
// farther sounds use row 8. The left ear's are the same rows mirrored.
const uint8_t panRightTable[9][30] = {
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 7, 7, 6, 0, 0, 0, 0, 0, 1, 3, 5, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 7, 6, 4, 0, 0, 0, 0, 0, 2, 4, 6, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 4, 1, 0, 0, 0, 1, 2, 4, 6, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 6, 5, 4, 2, 1, 0, 1, 2, 3, 5, 7, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 5, 4, 3, 2, 2, 3, 3, 5, 6, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 5, 4, 4, 4, 4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 5, 5, 5, 6, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
};

// Stores the low byte first on any host, so 0x1234 becomes 34 12, and moves the caller's pointer
// past it. The other writers rely on that advance to lay fields end to end.
void WriteWord(uint8_t*& p, uint16_t v) {
    *p++ = static_cast<uint8_t>(v);
    *p++ = static_cast<uint8_t>(v >> 8);
}

void WriteLong(uint8_t*& p, uint32_t v) {
    WriteWord(p, static_cast<uint16_t>(v));
    WriteWord(p, static_cast<uint16_t>(v >> 16));
}

void WriteTag(uint8_t*& p, const char* tag) {
    std::memcpy(p, tag, 4);
    p += 4;
}

// Writes the header of a mono 16-bit PCM file. The RIFF size leaves out its own tag and size
// field, hence 36 rather than 44: 1000 samples give 2000 data bytes and a RIFF size of 2036. Each
// frame is 2 bytes, so the byte rate is twice the sample rate.
void WriteWaveHeader(uint8_t* p, int rate, int count) {
    uint32_t dataBytes = 2u * static_cast<uint32_t>(count);
    WriteTag(p, "RIFF");
    WriteLong(p, 36 + dataBytes);
    WriteTag(p, "WAVE");
    WriteTag(p, "fmt ");
    WriteLong(p, 16);
    WriteWord(p, 1);  // PCM
    WriteWord(p, 1);  // mono
    WriteLong(p, static_cast<uint32_t>(rate));
    WriteLong(p, 2u * static_cast<uint32_t>(rate));
    WriteWord(p, 2);
    WriteWord(p, 16);
    WriteTag(p, "data");
    WriteLong(p, dataBytes);
}

// The mixer opens its device through SDL without telling which; it is the
// one open playback device beside the legacy id 1.
SDL_AudioDeviceID FindMixerDevice() {
    for (SDL_AudioDeviceID id = 2; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    // With 0 as the device, SD_LockAudio and SD_UnlockAudio do nothing.
    return 0;
}

bool AnyOutputAvailable() { return adlibAvailable || blasterAvailable; }

// The effect record of a sound in the current set, or null when it is not
// loaded. `size` receives the chunk's size.
const uint8_t* EffectRecord(int sound, int32_t& size) {
    // The caller must have checked that the sound is not negative, since only the upper bound is
    // tested here.
    int chunk = effectTableBase + sound;
    if (!audioChunks || chunk >= audioChunkCount || !audioChunks[chunk]) return nullptr;
    size = CA_AudioChunkSize(chunk);
    return audioChunks[chunk];
}

void StartEffect(int sound, const uint8_t* record, int32_t size) {
    // Every effect record starts with its length and priority.
    if (size < 6) EndProgram("SD_PlaySound(%i): effect chunk of %i bytes is too short", sound, size);
    uint32_t length = CA_ReadLong(record);
    uint16_t priority = CA_ReadWord(record + 4);
    if (length == 0) EndProgram("SD_PlaySound() - Zero length sound");
    SD_LockAudio();
    // An equal priority replaces the current effect and a lower one is dropped: against 50,
    // another 50 plays and 49 does not. The PC-speaker player zeroes the priority on the audio
    // thread when it reads its last tone, so the value is read under the lock.
    bool accepted = priority >= effectPriority;
    SD_UnlockAudio();
    if (!accepted) return;
    AdLibEffect effect;
    PcSpeakerEffect tones;
    if (effectMode == EFFECT_ADLIB) {
        if (!SD_ReadAdLibEffect(record, size, effect))
            EndProgram("SD_PlaySound(%i): AdLib effect chunk shorter than its notes", sound);
        if (!SD_ALInstrumentValid(effect.instrument)) EndProgram("SDL_ALPlaySound() - Bad instrument");
    } else if (!SD_ReadPcSpeakerEffect(record, size, tones)) {
        EndProgram("SD_PlaySound(%i): PC-speaker effect chunk shorter than its tones", sound);
    }
    // Fatal checks happen before the lock is taken: exiting while holding it
    // would stall the audio thread the exit waits for.
    SD_LockAudio();
    if (effectMode == EFFECT_ADLIB)
        SDL_ALPlaySound(effect);
    else
        SD_PCPlaySound(tones);
    // Number and priority change under the same lock as the request. Otherwise the audio thread
    // could finish the old effect in between and zero the values of the new one.
    effectNumber = sound;
    effectPriority = priority;
    SD_UnlockAudio();
}

}  // namespace

void SD_LockAudio() {
    if (mixerDevice) SDL_LockAudioDevice(mixerDevice);
}

void SD_UnlockAudio() {
    if (mixerDevice) SDL_UnlockAudioDevice(mixerDevice);
}

void SD_Open() {
    if (soundReady) return;
    if (Mix_OpenAudio(sampleRate, AUDIO_S16LSB, 2, audioBufferSize) < 0) {
        std::printf("Unable to open audio: %s\n", SDL_GetError());
        // Without a device the game runs silent: nothing can be switched on.
        adlibAvailable = blasterAvailable = false;
        // soundReady stays false on this path, so a later SD_Open tries the device again.
        effectMode = digiOutput = musicOutput = 0;
        effectTableBase = FIRSTADLIBEFFECTCHUNK;
        mixerDevice = 0;
        return;
    }
    // The device may have opened at another rate than asked; resampling and
    // the FM chip follow the rate it really runs at.
    int rate = sampleRate;
    Uint16 format;
    int channels;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) rate = sampleRate;
    outputRate = rate;
    mixerDevice = FindMixerDevice();
    Mix_ReserveChannels(2);
    Mix_GroupChannels(2, MIXCHANNELS - 1, DIGIGROUP);
    // A chip that cannot be created leaves AdLib selectable but silent.
    if (!SD_StartFmPlayer(rate)) std::printf("Unable to create virtual OPL!!\n");
    Mix_HookMusic(SD_GenerateAudio, nullptr);
    Mix_ChannelFinished(SD_ChannelDone);
    adlibAvailable = true;
    blasterAvailable = true;
    // Also points effectTableBase at the AdLib set, which is the one used while effects are off.
    SD_SetSoundMode(EFFECT_OFF);
    SD_SetMusicOutput(MUSIC_OFF);
    SD_BuildDigiList();
    soundReady = true;
}

// The last page of the page file holds 4-byte entries: a 16-bit start page counted from
// PMDigiStart, then the low 16 bits of the length. The full length is recovered from the sizes of
// the pages the sound covers. Both sound maps are reset here, so SD_MapDigitizedSounds has to run
// afterwards.
void SD_BuildDigiList() {
    const int pages = pageCount;
    const uint8_t* list = PM_GetPage(pages - 1);
    const int listEntries = PM_GetPageSize(pages - 1) / 4;
    std::free(DigiList);
    // At least one entry is allocated, so a non-null DigiList means the list was built even when
    // it is empty.
    DigiList = static_cast<DigiEntry*>(std::calloc(listEntries > 0 ? listEntries : 1, sizeof(DigiEntry)));
    if (!DigiList) EndProgram("Out of memory at %s:%i", __FILE__, __LINE__);
    digiCount = static_cast<uint16_t>(listEntries);
    for (int i = 0; i < listEntries; ++i) {
        uint32_t start = CA_ReadWord(list + 4 * i);
        // A start page at or beyond the list page marks the end of the entries; digiCount is cut
        // to those before it.
        if (start >= static_cast<uint32_t>(pages - 1)) {
            digiCount = static_cast<uint16_t>(i);
            break;
        }
        // A sound runs up to the start of the next one. When the next entry is absent, zero or out
        // of range, it runs up to the list page instead.
        int endPage = pages - 1;
        if (i + 1 < listEntries) {
            int next = CA_ReadWord(list + 4 * (i + 1));
            if (next != 0 && next + PMDigiStart <= pages - 1) endPage = next + PMDigiStart;
        }
        int64_t size = 0;
        for (int page = PMDigiStart + static_cast<int>(start); page < endPage; ++page) size += PM_GetPageSize(page);
        if (endPage == pages - 1 && digiListPagePadded && size > 0) size -= 1;
        // The page sizes include padding that the stored 16-bit length does not.
        uint16_t lengthWord = CA_ReadWord(list + 4 * i + 2);
        // If padding pushed the total past a 64K boundary, the upper part is one too high. For
        // pages totalling 0x10010 and a stored word of 0xFFF0, the low part 0x0010 is smaller, so
        // 0x10000 is taken off and the length becomes 0xFFF0. For 0x11170 and 0x1100 nothing is
        // taken off and the length is 0x11100.
        if ((size >> 16) != 0 && (size & 0xFFFF) < lengthWord) size -= 0x10000;
        DigiList[i].startPage = start;
        DigiList[i].length = static_cast<uint32_t>((size & ~int64_t{0xFFFF}) | lengthWord);
    }
    for (int n = 0; n < SOUNDCOUNT; ++n) {
        soundToDigi[n] = -1;
        digiFixedChannel[n] = -1;
    }
}

// Scales the length by the ratio of the rates and drops the fraction, so an output at twice the
// source rate gets twice the samples.
int SD_ResampledLength(uint32_t length, int rate) {
    if (rate <= 0) return 0;
    return static_cast<int>(static_cast<double>(length) * rate / DIGISOURCERATE);
}

// Computed in double precision, which keeps every sample within one unit of
// the exact interpolation.
void SD_ResampleDigitized(const uint8_t* source, uint32_t length, int16_t* out, int count) {
    // Turns unsigned bytes into signed values around 128. Positions outside the sound read as
    // silence, which lets the interpolation use a neighbour on both sides at the first and last
    // samples.
    auto sample = [source, length](int64_t j) -> double {
        return (j < 0 || j >= static_cast<int64_t>(length)) ? 0.0 : static_cast<double>(source[j]) - 128.0;
    };
    for (int i = 0; i < count; ++i) {
        double p = static_cast<double>(length) * i / count;
        int64_t k = static_cast<int64_t>(p);
        double t = p - static_cast<double>(k);
        // Fits a parabola through the samples before, at and after position k. At t = 0 it yields
        // sample k itself; at t = 0.5 the weights are -0.125, 0.75 and 0.375.
        double v = sample(k - 1) * t * (t - 1) / 2 - sample(k) * (t * t - 1) + sample(k + 1) * t * (t + 1) / 2;
        double scaled = v * 256;
        // The curve can overshoot its samples: -128, 127, 127 at t = 0.5 gives 158.875, or 40672
        // after scaling, which would wrap in 16 bits without this clamp.
        int value = scaled >= 32767 ? 32767 : scaled <= -32768 ? -32768 : static_cast<int>(scaled);
        out[i] = static_cast<int16_t>(value);
    }
}

// Builds a complete WAV file in memory for one digitized sound and loads it as a mixer chunk,
// replacing an earlier conversion of the same index. It needs the list from SD_BuildDigiList and
// the output rate from SD_Open.
void SD_PrepareSound(int index) {
    if (!DigiList) EndProgram("SD_PrepareSound(%i): DigiList not initialized!\n", index);
    if (index < 0 || index >= digiCount)
        EndProgram("SD_PrepareSound(%i): the page file lists only %i digitized sounds!\n", index, digiCount);
    const DigiEntry& entry = DigiList[index];
    const uint8_t* source = PM_GetDigiPage(static_cast<int>(entry.startPage));
    if (entry.length >= static_cast<uint64_t>(PM_GetDataEnd() - source))
        EndProgram("SD_PrepareSound(%i): Sound reaches out of page file!\n", index);
    int count = SD_ResampledLength(entry.length, outputRate);
    size_t bytes = WAVEHEADERBYTES + 2 * static_cast<size_t>(count);
    uint8_t* wave = static_cast<uint8_t*>(std::malloc(bytes));
    if (!wave) EndProgram("Unable to allocate wave buffer for sound %i!\n", index);
    WriteWaveHeader(wave, outputRate, count);
    // The samples go through a 16-bit buffer so that they are stored
    // little-endian whatever the host order.
    int16_t* samples = static_cast<int16_t*>(std::malloc(2 * static_cast<size_t>(count) + 2));
    if (!samples) EndProgram("Unable to allocate wave buffer for sound %i!\n", index);
    SD_ResampleDigitized(source, entry.length, samples, count);
    uint8_t* p = wave + WAVEHEADERBYTES;
    for (int i = 0; i < count; ++i) WriteWord(p, static_cast<uint16_t>(samples[i]));
    std::free(samples);
    std::free(digiWaveBuffers[index]);
    digiWaveBuffers[index] = wave;
    if (SoundChunks[index]) Mix_FreeChunk(SoundChunks[index]);
    // The 1 makes the mixer close the stream object, while the wave buffer stays owned by
    // digiWaveBuffers. A failed load leaves a null chunk, which SD_PlayDigitized reports when the
    // sound is played.
    SoundChunks[index] = Mix_LoadWAV_RW(SDL_RWFromMem(wave, static_cast<int>(bytes)), 1);
}

void SD_MapDigitizedSounds() {
    // Without an audio device there is no list to map: the game runs silent.
    if (!DigiList) return;
    bool converted[SOUNDCOUNT] = {};
    for (const DigiSoundRow* row = digiSoundTable; row->sound != SOUNDCOUNT; ++row) {
        soundToDigi[row->sound] = row->index;
        digiFixedChannel[row->index] = row->channel;
        // An index shared by several rows is converted once.
        if (!converted[row->index]) SD_PrepareSound(row->index);
        converted[row->index] = true;
    }
}

void SD_Close() {
    if (!soundReady) return;
    SD_StopMusic();
    // Both stops come before the chunks are freed and before the modes are cleared below, because
    // they look at effectMode and digiOutput to decide what to silence.
    SD_StopEffect();
    for (int i = 0; i < SOUNDCOUNT; ++i) {
        if (SoundChunks[i]) Mix_FreeChunk(SoundChunks[i]);
        SoundChunks[i] = nullptr;
        std::free(digiWaveBuffers[i]);
        digiWaveBuffers[i] = nullptr;
    }
    std::free(DigiList);
    DigiList = nullptr;
    digiCount = 0;
    // A closed device plays nothing: a later start begins with every output off.
    effectMode = digiOutput = musicOutput = 0;
    soundReady = false;
}

// Switches the effect player and returns whether the mode can be used. AdLib falls back to the PC
// speaker when it is unavailable; an unusable mode leaves effectMode as it was. Call
// CA_LoadSoundSet after a change between sets, or SD_PlaySound ends the program over an uncached
// sound.
bool SD_SetSoundMode(int mode) {
    if (mode < EFFECT_OFF || mode > EFFECT_ADLIB) EndProgram("SD_SetSoundMode: Invalid sound mode %i", mode);
    SD_StopEffect();
    if (mode == EFFECT_ADLIB && !adlibAvailable) mode = EFFECT_PCSPEAKER;
    // Without any audio device every output stays off.
    bool usable = mode == EFFECT_OFF || (AnyOutputAvailable() && (mode == EFFECT_PCSPEAKER || adlibAvailable));
    effectTableBase = mode == EFFECT_PCSPEAKER ? FIRSTPCEFFECTCHUNK : FIRSTADLIBEFFECTCHUNK;
    if (!AnyOutputAvailable()) effectTableBase = FIRSTADLIBEFFECTCHUNK;
    if (usable && mode != effectMode) {
        // effectMode still names the old player here, so AdLib is silenced on leaving it and reset
        // on entering it.
        if (effectMode == EFFECT_ADLIB) SD_ALSilence();
        SD_LockAudio();
        SD_PCStopEffect();
        SD_UnlockAudio();
        effectMode = mode;
        if (effectMode == EFFECT_ADLIB) SD_ALReset();
        effectNumber = 0;
        effectPriority = 0;
    }
    return usable;
}

void SD_SetDigiOutput(int output) {
    if (output == digiOutput || output < DIGI_OFF || output > DIGI_SOUNDBLASTER) return;
    // Has to precede the assignment, because channels are halted only while digiOutput still says
    // DIGI_SOUNDBLASTER. Sounds stop even if the new output is then refused.
    SD_StopAllDigitized();
    if (output == DIGI_SOUNDBLASTER && !blasterAvailable) return;
    if (output == DIGI_SOUNDSOURCE && !AnyOutputAvailable()) return;
    digiOutput = output;
}

// Music that is playing stops even when AdLib is selected again, and the call blocks until the
// player reports that it has ended. A refused output leaves the previous selection in place.
bool SD_SetMusicOutput(int output) {
    if (musicOutput == MUSIC_ADLIB) {
        SD_StopMusic();
        while (SD_MusicPlaying()) SDL_Delay(5);
    }
    bool usable = output == MUSIC_OFF || (output == MUSIC_ADLIB && adlibAvailable);
    if (usable) musicOutput = output;
    return usable;
}

void SD_SetNextPosition(int left, int right) {
    nextPanLeft = left;
    nextPanRight = right;
}

// Returns the mixer channel plus one for a digitized sound, and 0 when nothing started or the
// sound went to an effect player, which has no channel. A digitized sound that fails to start does
// not fall back to its effect record.
int SD_PlaySound(int sound) {
    int left = nextPanLeft, right = nextPanRight;
    nextPanLeft = nextPanRight = 0;
    // Numbers outside the effect set name no sound.
    if (sound < 0 || sound >= SOUNDCOUNT) return 0;
    if (digiOutput == DIGI_OFF && effectMode == EFFECT_OFF) return 0;
    int32_t size = 0;
    const uint8_t* record = EffectRecord(sound, size);
    // With effects on, the record must be loaded even for a sound that will play digitized.
    if (effectMode != EFFECT_OFF && !record) EndProgram("SD_PlaySound() - Uncached sound");
    if (digiOutput != DIGI_OFF && soundToDigi[sound] != -1) {
        if (digiOutput == DIGI_SOUNDSOURCE && effectMode == EFFECT_PCSPEAKER) return 0;
        int channel = SD_PlayDigitized(static_cast<uint16_t>(soundToDigi[sound]), left, right);
        return channel < 0 ? 0 : channel + 1;
    }
    if (effectMode == EFFECT_OFF) return 0;
    StartEffect(sound, record, size);
    return 0;
}

int SD_PlayDigitized(uint16_t index, int left, int right) {
    if (digiOutput == DIGI_OFF) return -1;
    if (index >= digiCount) EndProgram("SD_PlayDigitized: bad sound number %i", index);
    int channel = SD_PickChannel(index);
    if (channel < 0) return -1;
    SD_SetPosition(channel, left, right);
    digiActive = true;
    if (!SoundChunks[index]) {
        std::printf("SoundChunks[%i] is NULL!\n", index);
        return -1;
    }
    // Loop count 0 plays the sound once, and -1 sets no time limit.
    if (Mix_PlayChannelTimed(channel, SoundChunks[index], 0, -1) == -1) {
        std::printf("Unable to play sound: %s\n", Mix_GetError());
        return -1;
    }
    return channel;
}

int SD_PickChannel(int index) {
    if (digiFixedChannel[index] != -1) return digiFixedChannel[index];
    int channel = Mix_GroupAvailable(DIGIGROUP);
    // When the group is full, the sound that has played longest gives up its channel. If the last
    // one ended between the two calls there is no oldest, so the search for a free channel is
    // repeated.
    if (channel == -1) channel = Mix_GroupOldest(DIGIGROUP);
    if (channel == -1) channel = Mix_GroupAvailable(DIGIGROUP);
    return channel;
}

// Takes attenuations from 0 (loudest) to 15; both at 15 is refused. The mixer volume is (15 - a) *
// 16 + 15, so 0 gives 255, 8 gives 127 and 15 gives 15. The pan table holds 0 to 8, so results of
// ComputeSoundPan pass the check.
void SD_SetPosition(int channel, int left, int right) {
    if (left < 0 || left > 15 || right < 0 || right > 15 || (left == 15 && right == 15))
        EndProgram("SD_SetPosition: Illegal position");
    if (digiOutput == DIGI_SOUNDBLASTER)
        Mix_SetPanning(channel, static_cast<Uint8>((15 - left) * 16 + 15), static_cast<Uint8>((15 - right) * 16 + 15));
}

// Sounds already playing keep their old placement until UpdateSoundPans runs.
void SD_SetListener(Fixed16 x, Fixed16 y, int32_t sine, int32_t cosine) { listener = {x, y, sine, cosine}; }

// Rotates the offset from the listener into distance ahead and to the side, in whole tiles, and
// leaves the result in soundPanLeft and soundPanRight. For 2 ahead and 3 to the side, the left ear
// reads column 11 of row 2, which is 6, and the right ear column 18, which is 1: the sound is
// heard on the right.
void ComputeSoundPan(Fixed16 x, Fixed16 y) {
    Fixed16 dx = x - listener.x;
    Fixed16 dy = y - listener.y;
    int32_t ahead = (FixedMulRounded(dx, listener.cosine) - FixedMulRounded(dy, listener.sine)) >> 16;
    int32_t side = (FixedMulRounded(dx, listener.sine) + FixedMulRounded(dy, listener.cosine)) >> 16;
    // The range is uneven because the table has 30 columns: side + 15 and 14 - side both stay
    // within 0..29.
    if (side < -15) side = -15;
    if (side > 14) side = 14;
    // A sound behind the listener is placed like one equally far ahead.
    if (ahead < 0) ahead = -ahead;
    if (ahead > 8) ahead = 8;
    soundPanLeft = panRightTable[ahead][14 - side];
    soundPanRight = panRightTable[ahead][side + 15];
}

void CA_LoadSoundSet() {
    // With effects off the AdLib set is the one in memory. The set in use is
    // kept as it is: an effect may be sounding from it on the audio thread
    // (a change of mode stops the effect before the other set is loaded).
    auto firstChunkOf = [](int mode) { return mode == EFFECT_PCSPEAKER ? FIRSTPCEFFECTCHUNK : FIRSTADLIBEFFECTCHUNK; };
    // Effects off and AdLib share one set, so switching between those two frees nothing.
    if (firstChunkOf(loadedEffectMode) != firstChunkOf(effectMode)) FreeEffectSet(firstChunkOf(loadedEffectMode));
    loadedEffectMode = effectMode;
    if (effectMode == EFFECT_PCSPEAKER) {
        for (int n = 0; n < EFFECTSETSIZE; n++) CA_LoadAudioChunk(FIRSTPCEFFECTCHUNK + n);
    } else {
        for (int n = 0; n < EFFECTSETSIZE; n++) CA_LoadAdLibEffectChunk(FIRSTADLIBEFFECTCHUNK + n);
    }
}

void PlaySoundAt(int sound, Fixed16 x, Fixed16 y) {
    ComputeSoundPan(x, y);
    SD_SetNextPosition(soundPanLeft, soundPanRight);
    int r = SD_PlaySound(sound);
    if (r == 0) return;
    SD_LockAudio();
    // Stored after the sound has started: taking over a busy channel runs SD_ChannelDone for the
    // old sound, which would deactivate a source recorded earlier.
    channelSources[r - 1] = ChannelSource{1, x, y};
    SD_UnlockAudio();
}

void UpdateSoundPans() {
    for (int channel = 0; channel < MIXCHANNELS; ++channel) {
        SD_LockAudio();
        // Copied under the lock, since the audio thread may deactivate the entry at the same
        // moment.
        ChannelSource source = channelSources[channel];
        SD_UnlockAudio();
        if (!source.active) continue;
        ComputeSoundPan(source.x, source.y);
        SD_SetPosition(channel, soundPanLeft, soundPanRight);
    }
}

// Called by the mixer with its audio lock already held, whether a sound ran out or was halted, so
// it takes no lock itself.
void SD_ChannelDone(int channel) {
    if (channel >= 0 && channel < MIXCHANNELS) channelSources[channel].active = 0;
}

void SD_StopEffect() {
    if (digiActive) SD_StopAllDigitized();
    if (effectMode == EFFECT_ADLIB) SD_ALStopEffect();
    SD_LockAudio();
    SD_PCStopEffect();
    // The PC-speaker player drops its current effect at its next step and counts as sounding until
    // then; the zero number makes SD_EffectPlaying report silence at once.
    effectNumber = 0;
    effectPriority = 0;
    SD_UnlockAudio();
}

void SD_StopAllDigitized() {
    digiActive = false;
    if (digiOutput == DIGI_SOUNDSOURCE && effectMode == EFFECT_PCSPEAKER) {
        effectNumber = 0;
        effectPriority = 0;
    }
    // Channel -1 means all of them, the two reserved ones included.
    if (digiOutput == DIGI_SOUNDBLASTER) Mix_HaltChannel(-1);
}

// Covers the AdLib and PC-speaker players but not digitized sounds. Sound number 0 cannot be told
// from silence.
uint16_t SD_EffectPlaying() {
    if (effectMode == EFFECT_OFF) return 0;
    SD_LockAudio();
    bool sounding = effectMode == EFFECT_ADLIB ? SD_ALEffectSounding() : SD_PCEffectSounding();
    uint16_t playing = sounding ? static_cast<uint16_t>(effectNumber) : 0;
    SD_UnlockAudio();
    return playing;
}

// Polls every 5 ms and gives up when the platform reports a quit, so a long effect cannot hold up
// leaving the program.
void SD_WaitEffectDone() {
    while (SD_EffectPlaying() && !PlatformSleepUnlessQuit(5)) {}
}
