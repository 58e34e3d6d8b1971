// AdLib effects on voice 0 and the music stream on voices 1 to 8, both fed
// into the FM emulator from the mixer's music hook.
#pragma once
#include <cstdint>

constexpr int MUSICTICKRATE = 700;    // register-write ticks per second
constexpr int FIRSTMUSICCHUNK = 261;  // audio chunk of song 0

// The 16 instrument bytes of an AdLib effect (only bytes 0..9 are used).
struct EffectInstrument {
    uint8_t modChar, carChar;        // registers 0x20 / 0x23
    uint8_t modScale, carScale;      // 0x40 / 0x43
    uint8_t modAttack, carAttack;    // 0x60 / 0x63
    uint8_t modSustain, carSustain;  // 0x80 / 0x83
    uint8_t modWave, carWave;        // 0xE0 / 0xE3
    uint8_t unused[6];
};

// An AdLib effect as read field by field from its audio chunk: a view into
// the chunk, the note bytes staying where the chunk holds them.
struct AdLibEffect {
    uint32_t length;  // number of note bytes
    uint16_t priority;
    EffectInstrument instrument;
    uint8_t block;  // octave, low 3 bits used
    const uint8_t* notes;
};

// Reads an effect record out of an AdLib chunk of `size` bytes. Returns false
// when the chunk is shorter than its header or its notes.
bool SD_ReadAdLibEffect(const uint8_t* chunk, int32_t size, AdLibEffect& effect);

extern int samplesPerTick;  // output frames per 700 Hz tick

// The mixer's music hook: renders FM samples and runs the 700 Hz ticks.
void SD_GenerateAudio(void* user, uint8_t* stream, int bytes);

// Effect player (voice 0).
bool SD_ALInstrumentValid(const EffectInstrument& instrument);  // sustain/release bytes not both 0
void SDL_ALPlaySound(const AdLibEffect& effect);
void SD_ALStopEffect();
void SD_ALSilence();
void SD_ALReset();
void SD_ALSetInstrument(const EffectInstrument& instrument);
bool SD_ALEffectSounding();  // an effect is requested or still playing

// Music stream. Positions are in 16-bit words from the start of the events.
void SD_StartMusic(int chunk, int startOffset);  // a position beyond the song starts it at 0
int SD_StopMusic();                              // stops and returns the position to resume at
void SD_ContinueMusic();                         // resumes a paused stream where it stopped
bool SD_MusicPlaying();                          // the stream runs and music output is AdLib

// Starts the player for output at `outputRate`: creates the FM chip (false
// when it cannot be created), clears its registers, enables the waveform
// select and idles the effect and music players. Called by SD_Open.
bool SD_StartFmPlayer(int outputRate);
// Starts a music stream held in memory (a music chunk of `size` bytes).
void SD_StartMusicData(const uint8_t* chunk, int size, int startOffset);
