// The sound manager: the one entry point through which the game makes noise.
// Digitized sounds play on mixer channels placed in stereo around the player;
// AdLib effects and music go through the FM emulator (music.h).
#pragma once
#include <cstdint>

#include "base/fixed_point.h"
#include "data/audio_archive.h"

constexpr int SOUNDCOUNT = 87;        // sound effects 0..86
constexpr int DIGISOURCERATE = 7042;  // rate of the page file's samples
constexpr int MIXCHANNELS = 8;        // the mixer's default allocation
constexpr int FMCLOCK = 3579545;      // clock of the emulated chip

enum DigiOutput { DIGI_OFF = 0, DIGI_SOUNDSOURCE = 1, DIGI_SOUNDBLASTER = 2 };
enum MusicOutput { MUSIC_OFF = 0, MUSIC_ADLIB = 1 };

// Sound effect numbers (audio chunk n is the PC-speaker form, 87 + n the AdLib
// form). Sounds nobody plays keep a number because their chunks exist.
enum SoundNumber {
    SOUND_HITWALL = 0,  // move blocked; menu size step and prompt blink
    SOUND_UNUSED1,
    SOUND_UNUSED2,
    SOUND_UNUSED3,
    SOUND_MENUMOVE = 4,  // menu cursor moved
    SOUND_MENUSTEP = 5,  // menu half step, slider step
    SOUND_PUSHWALLBLOCKED = 6,
    SOUND_UNUSED7 = 7,
    SOUND_DARTTHROW = 8,
    SOUND_PLAYERDEATH = 9,
    SOUND_HOUNDDEATH = 10,
    SOUND_GATLINGSHOT = 11,
    SOUND_KEYPICKUP = 12,
    SOUND_UNUSED13,
    SOUND_UNUSED14,
    SOUND_UNUSED15,
    SOUND_SPARE16 = 16,  // has a digitized form but is never played
    SOUND_UNUSED17 = 17,
    SOUND_DOOROPEN = 18,
    SOUND_DOORCLOSE = 19,
    SOUND_NOTHINGTOUSE = 20,
    SOUND_SENTRYALERT = 21,
    SOUND_SENTRYDEATH2 = 22,
    SOUND_MELEE = 23,
    SOUND_PISTOLSHOT = 24,
    SOUND_SENTRYDEATH3 = 25,
    SOUND_RIFLESHOT = 26,
    SOUND_UNUSED27 = 27,
    SOUND_BUTTONASSIGNED = 28,
    SOUND_SENTRYDEATH1 = 29,
    SOUND_RIFLEPICKUP = 30,
    SOUND_CLIPPICKUP = 31,
    SOUND_MENUCONFIRM = 32,
    SOUND_FOODPICKUP = 33,
    SOUND_MEDKITPICKUP = 34,
    SOUND_TREASURE100 = 35,
    SOUND_TREASURE500 = 36,
    SOUND_TREASURE1000 = 37,
    SOUND_GATLINGPICKUP = 38,  // the grin face shows while it sounds
    SOUND_MENUBACK = 39,
    SOUND_ELEVATOR = 40,
    SOUND_HOUNDALERT = 41,
    SOUND_COUNTTICK = 42,  // intermission count step
    SOUND_COUNTDONE = 43,
    SOUND_FULLHEALTH = 44,
    SOUND_TREASURE5000 = 45,
    SOUND_PUSHWALL = 46,
    SOUND_RATIOZERO = 47,
    SOUND_RATIOFULL = 48,
    SOUND_UNUSED49 = 49,
    SOUND_WARDENDEATH = 50,
    SOUND_ELITEALERT = 51,
    SOUND_BRUTEDEATH = 52,
    SOUND_BOSSALERT = 53,
    SOUND_BOSSDEATH = 54,
    SOUND_WARDENALERT = 55,
    SOUND_ELITEDEATH = 56,
    SOUND_ARMOREDDEATH = 57,
    SOUND_ENEMYSHOT = 58,  // sentry, captain, brute, second warden
    SOUND_HEAVYSHOT = 59,  // warden, armoured and unarmoured boss
    SOUND_ELITESHOT = 60,
    SOUND_GURGLE = 61,  // blood pickup and the boss's death gurgle
    SOUND_DECOYALERT = 62,
    SOUND_DARTERDEATH = 63,
    SOUND_DARTERALERT = 64,
    SOUND_DECOYDEATH = 65,
    SOUND_CAPTAINALERT = 66,
    SOUND_CAPTAINDEATH = 67,
    SOUND_HOUNDBITE = 68,
    SOUND_FLAMESPIT = 69,
    SOUND_STOMP = 70,
    SOUND_UNUSED71 = 71,
    SOUND_VICTORYYELL = 72,
    SOUND_SENTRYDEATH4 = 73,
    SOUND_SENTRYDEATH5 = 74,
    SOUND_SPECIALCRY = 75,
    SOUND_SENTRYDEATH6 = 76,
    SOUND_SENTRYDEATH7 = 77,
    SOUND_SENTRYDEATH8 = 78,
    SOUND_BOMBERDEATH = 79,
    SOUND_BOMBERALERT = 80,  // also the weapon switch by key
    SOUND_GUNNERALERT = 81,
    SOUND_WARDEN2ALERT = 82,
    SOUND_WARDEN2DEATH = 83,
    SOUND_GUNNERDEATH = 84,
    SOUND_ROCKETLAUNCH = 85,  // also the gunner's shot
    SOUND_EXPLOSION = 86,
};

struct DigiEntry {
    uint32_t startPage;  // relative to the first sound page of the page file
    uint32_t length;     // bytes of unsigned 8-bit samples
};

struct ChannelSource {
    int32_t active;  // a placed sound plays on the channel
    Fixed16 x, y;    // its global map position
};

extern bool soundReady;
extern bool adlibAvailable;    // FM emulator usable
extern bool blasterAvailable;  // mixer output usable
extern int effectMode, digiOutput, musicOutput;
extern int effectNumber;         // last AdLib-path effect accepted
extern uint16_t effectPriority;  // its priority; 0 when nothing plays
extern DigiEntry* DigiList;
extern uint16_t digiCount;
extern int soundToDigi[SOUNDCOUNT];
extern int digiFixedChannel[SOUNDCOUNT];
extern ChannelSource channelSources[MIXCHANNELS];
extern int soundPanLeft, soundPanRight;

// Start and stop.
void SD_Open();
void SD_MapDigitizedSounds();
void SD_Close();

// Output selections.
bool SD_SetSoundMode(int mode);
void SD_SetDigiOutput(int output);
bool SD_SetMusicOutput(int output);

// Playing.
void SD_SetNextPosition(int left, int right);
int SD_PlaySound(int sound);  // channel + 1 of a started digitized sound, else 0
void PlaySoundAt(int sound, Fixed16 x, Fixed16 y);
void UpdateSoundPans();
void SD_StopEffect();
void SD_StopAllDigitized();
uint16_t SD_EffectPlaying();
void SD_WaitEffectDone();

// The steps behind the routines above, open to the tests.
void SD_BuildDigiList();
void SD_PrepareSound(int index);
int SD_ResampledLength(uint32_t length, int rate);  // output samples for `length` source bytes
// Quadratic interpolation of `length` unsigned 8-bit samples to `count` 16-bit ones.
void SD_ResampleDigitized(const uint8_t* source, uint32_t length, int16_t* out, int count);
int SD_PlayDigitized(uint16_t index, int left, int right);
int SD_PickChannel(int index);
void SD_SetPosition(int channel, int left, int right);
// Where positioned sounds are heard from and the way the listener faces
// (sine and cosine, 16.16); the renderer sets it from each frame's eye.
void SD_SetListener(Fixed16 x, Fixed16 y, int32_t sine, int32_t cosine);
// soundPanLeft and soundPanRight of a sound at (x, y) for the listener.
void ComputeSoundPan(Fixed16 x, Fixed16 y);
// Makes the effect set loaded from the audio archive match effectMode.
void CA_LoadSoundSet();
void SD_ChannelDone(int channel);

// Serialise main-thread FM register writes with the mixer's audio thread.
void SD_LockAudio();
void SD_UnlockAudio();
