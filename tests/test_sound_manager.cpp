// The sound manager against a real mixer on SDL's disk audio driver, which
// writes the mixed stream to a file as fast as the machine allows.
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/audio_archive.h"
#include "data/map_archive.h"
#include "data/page_file.h"
#include "data_fixture.h"
#include "shell/options.h"
#include "sound/music.h"
#include "sound/opl.h"
#include "sound/pc_speaker.h"
#include "sound/sound_manager.h"
#include "view/raycaster.h"

namespace {

constexpr int RATE = 44100;

// A tone of `seconds` at 7042 Hz, unsigned 8-bit.
ByteVector Tone(double seconds, double hz, int amplitude) {
    ByteVector s(static_cast<size_t>(seconds * DIGISOURCERATE));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<uint8_t>(128 + std::lround(amplitude * std::sin(2 * M_PI * hz * i / DIGISOURCERATE)));
    return s;
}

// An AdLib effect chunk of `notes` notes with a valid instrument.
ByteVector Effect(uint16_t priority, uint32_t notes) {
    ByteVector c(ADLIBCHUNKHEADER + notes, 0x80);
    for (int i = 0; i < 4; ++i) c[i] = static_cast<uint8_t>(notes >> (8 * i));
    c[4] = static_cast<uint8_t>(priority);
    c[5] = static_cast<uint8_t>(priority >> 8);
    const uint8_t instrument[16] = {0x21, 0x21, 0x3F, 0x08, 0xF0, 0xF0, 0xFF, 0x08, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) c[6 + i] = instrument[i];
    c[22] = 4;
    return c;
}

// The set behind every test: 46 digitized sounds (index 0 is one second of
// tone, the first sound lasts over 65535 bytes, the last one is odd-sized so
// that the list page needs an alignment byte), AdLib effects with chosen
// priorities, and a song.
DataSet SoundDataSet() {
    DataSet set = SmallDataSet();
    set.soundPages.clear();
    set.digiList.clear();
    AddDigitizedSound(set, Tone(1.0, 440, 100));
    AddDigitizedSound(set, Tone(10.0, 300, 60));  // 70420 bytes
    for (int i = 2; i < 45; ++i) AddDigitizedSound(set, Tone(0.05 + 0.01 * i, 500, 40));
    AddDigitizedSound(set, Tone(0.5, 600, 50));
    set.audioChunks.assign(288, {});
    for (int n = 0; n < EFFECTSETSIZE; ++n) {
        set.audioChunks[FIRSTPCEFFECTCHUNK + n] = {1, 0, 0, 0, 1, 0, 0};
        set.audioChunks[FIRSTADLIBEFFECTCHUNK + n] = Effect(1, 2000);
    }
    set.audioChunks[FIRSTADLIBEFFECTCHUNK + 1] = Effect(10, 2000);
    set.audioChunks[FIRSTADLIBEFFECTCHUNK + 2] = Effect(20, 2000);
    set.audioChunks[FIRSTADLIBEFFECTCHUNK + 3] = Effect(20, 2000);
    set.audioChunks[FIRSTADLIBEFFECTCHUNK + 4] = Effect(5, 2000);
    set.audioChunks[FIRSTADLIBEFFECTCHUNK + 5] = Effect(50, 2);
    // Sound 6 on the speaker: one second of tone byte 50 (about 398 Hz).
    ByteVector& speaker = set.audioChunks[FIRSTPCEFFECTCHUNK + 6];
    speaker = {140, 0, 0, 0, 30, 0};
    speaker.insert(speaker.end(), 140, 50);
    return set;
}

std::vector<int16_t> ReadStream(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return samples;
}

class SoundManager : public GamedataDirectory {
  protected:
    void SetUp() override {
        GamedataDirectory::SetUp();
        Install(SoundDataSet());
        PM_Open();
        CA_OpenArchives();
        streamPath = root + "/stream.raw";
        OpenAudio("disk");
    }
    void TearDown() override {
        CloseAudio();
        GamedataDirectory::TearDown();
    }

    void OpenAudio(const char* driver) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", streamPath.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        sampleRate = RATE;
        audioBufferSize = 512;
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        SD_Open();
        SD_MapDigitizedSounds();
    }

    // Stops the device so that the stream file is complete.
    void CloseAudio() {
        SD_Close();
        Mix_CloseAudio();
        OPL_Shutdown();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    static void WaitForChannels() {
        for (int i = 0; i < 5000 && Mix_Playing(-1) > 0; ++i) SDL_Delay(1);
    }

    // The eye at the centre of tile (32, 32) looking east, and the listener with it.
    static void LookEast() {
        eyeX = eyeY = (32 << 16) + 0x8000;
        eyeSin = 0;
        eyeCos = 0x10000;
        SD_SetListener(eyeX, eyeY, eyeSin, eyeCos);
    }

    std::string streamPath;
};

TEST(SoundResampling, LengthsFollowTheOutputRate) {
    struct Case {
        uint32_t length;
        int rate;
        int count;
    };
    const Case cases[] = {
        {7042, 44100, 44100}, {7042, 22050, 22050}, {3521, 48000, 24000}, {1, 44100, 6}, {0, 44100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SD_ResampledLength(c.length, c.rate), c.count) << c.length << " at " << c.rate;
}

TEST(SoundResampling, QuadraticInterpolationKeepsSourcePointsAndClamps) {
    // At twice the source rate every even output sample lies on a source sample.
    ByteVector source = Tone(0.01, 700, 90);
    int count = SD_ResampledLength(static_cast<uint32_t>(source.size()), 2 * DIGISOURCERATE);
    ASSERT_EQ(count, static_cast<int>(2 * source.size()));
    std::vector<int16_t> out(count);
    SD_ResampleDigitized(source.data(), static_cast<uint32_t>(source.size()), out.data(), count);
    for (size_t k = 0; k < source.size(); ++k) EXPECT_EQ(out[2 * k], (source[k] - 128) * 256) << k;
    // A constant source stays constant (the three weights sum to one) between
    // the first and the last source sample, whose outer neighbours count as silence.
    ByteVector flat(100, 128 + 64);
    std::vector<int16_t> flatOut(400);
    SD_ResampleDigitized(flat.data(), 100, flatOut.data(), 400);
    for (int i = 4; i < 396; ++i) EXPECT_EQ(flatOut[i], 64 * 256) << i;
    // A full-scale square wave overshoots between its samples and is clamped.
    ByteVector square(64);
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 3) % 2 ? 255 : 0;
    std::vector<int16_t> squareOut(640);
    SD_ResampleDigitized(square.data(), 64, squareOut.data(), 640);
    int high = 0, low = 0;
    for (int16_t v : squareOut) {
        high += v == 32767;
        low += v == -32768;
    }
    EXPECT_GT(high, 0);
    EXPECT_GT(low, 0);
}

TEST_F(SoundManager, OpensWithEveryOutputOffAndBothDevicesAvailable) {
    EXPECT_TRUE(soundReady);
    EXPECT_TRUE(adlibAvailable);
    EXPECT_TRUE(blasterAvailable);
    EXPECT_EQ(effectMode, EFFECT_OFF);
    EXPECT_EQ(digiOutput, DIGI_OFF);
    EXPECT_EQ(musicOutput, MUSIC_OFF);
    EXPECT_EQ(samplesPerTick, 63);
    EXPECT_EQ(SD_PlaySound(SOUND_DOOROPEN), 0);
}

TEST_F(SoundManager, DigiListRebuildsLongSoundsAndThePaddedLastOne) {
    ASSERT_TRUE(digiListPagePadded);
    ASSERT_EQ(digiCount, 46);
    DataSet set = SoundDataSet();
    for (int i = 0; i < 46; ++i) {
        EXPECT_EQ(DigiList[i].length, DigitizedSoundSamples(set, i).size()) << "sound " << i;
        EXPECT_EQ(DigiList[i].startPage, set.digiList[i].startPage) << "sound " << i;
    }
    EXPECT_GT(DigiList[1].length, 65535u);
    EXPECT_EQ(DigiList[45].length % 2, 1u);
}

TEST_F(SoundManager, MapsSoundNumbersToDigitizedSoundsAndChannels) {
    struct Case {
        int sound, index, channel;
    };
    // Sound 46 is the push-wall's start, digitized sound 15 its grind.
    const Case cases[] = {{21, 0, -1},  {26, 4, 0},   {24, 5, 0},   {11, 6, 0},  {59, 10, 1},
                          {22, 13, -1}, {25, 13, -1}, {46, 15, -1}, {84, 45, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(soundToDigi[c.sound], c.index) << c.sound;
        EXPECT_EQ(digiFixedChannel[c.index], c.channel) << c.sound;
    }
    EXPECT_EQ(soundToDigi[0], -1);
    EXPECT_EQ(soundToDigi[SOUND_PLAYERDEATH], -1);
}

TEST_F(SoundManager, FixedSoundsUseTheirChannelsAndTheOldestGroupChannelIsReplaced) {
    SD_SetDigiOutput(DIGI_SOUNDBLASTER);
    EXPECT_EQ(SD_PlaySound(SOUND_RIFLESHOT), 1);
    EXPECT_EQ(SD_PlaySound(SOUND_PISTOLSHOT), 1);
    EXPECT_EQ(SD_PlaySound(SOUND_HEAVYSHOT), 2);
    // Sound 41 is the ten-second one: six of them fill channels 2 to 7.
    std::vector<int> channels;
    for (int i = 0; i < 6; ++i) {
        channels.push_back(SD_PlaySound(SOUND_HOUNDALERT));
        SDL_Delay(2);  // the mixer orders start times in milliseconds
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(channels[i], 3 + i);
    EXPECT_EQ(SD_PlaySound(SOUND_HOUNDALERT), 3);
    SD_StopAllDigitized();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SoundManager, OneSecondOfSourceSoundsForOneSecond) {
    SD_SetDigiOutput(DIGI_SOUNDBLASTER);
    ASSERT_EQ(SD_PlaySound(SOUND_SENTRYALERT), 3);  // digitized sound 0, one second long
    WaitForChannels();
    CloseAudio();
    std::vector<int16_t> stream = ReadStream(streamPath);
    long first = -1, last = -1;
    for (size_t f = 0; f < stream.size() / 2; ++f)
        if (stream[2 * f] != 0 || stream[2 * f + 1] != 0) {
            if (first < 0) first = static_cast<long>(f);
            last = static_cast<long>(f);
        }
    ASSERT_GE(first, 0);
    EXPECT_NEAR(last - first + 1, RATE, RATE / 100);
}

TEST_F(SoundManager, PlacedSoundOnTheLeftIsLouderOnTheLeft) {
    SD_SetDigiOutput(DIGI_SOUNDBLASTER);
    LookEast();
    // One tile ahead, four to the left (north, as y grows southward).
    PlaySoundAt(SOUND_SENTRYALERT, eyeX + 0x10000, eyeY - 4 * 0x10000);
    EXPECT_EQ(soundPanLeft, 0);
    EXPECT_EQ(soundPanRight, 7);
    WaitForChannels();
    CloseAudio();
    std::vector<int16_t> stream = ReadStream(streamPath);
    double left = 0, right = 0;
    for (size_t f = 0; f < stream.size() / 2; ++f) {
        left += std::abs(stream[2 * f]);
        right += std::abs(stream[2 * f + 1]);
    }
    ASSERT_GT(left, 0);
    // Attenuation 7 plays at (15 - 7) * 16 + 15 = 143 of 255.
    EXPECT_NEAR(right / left, 143.0 / 255.0, 0.05);
}

TEST_F(SoundManager, PlacedSoundsKeepTheirSourceUntilTheChannelEnds) {
    SD_SetDigiOutput(DIGI_SOUNDBLASTER);
    LookEast();
    PlaySoundAt(SOUND_SENTRYALERT, eyeX + 0x20000, eyeY);
    EXPECT_TRUE(channelSources[2].active);
    EXPECT_EQ(channelSources[2].x, eyeX + 0x20000);
    UpdateSoundPans();
    WaitForChannels();
    EXPECT_FALSE(channelSources[2].active);
}

TEST_F(SoundManager, PanTablesFollowDistanceAndSide) {
    LookEast();
    struct Case {
        int ahead, side, left, right;
    };
    const Case cases[] = {
        {0, 0, 0, 0},                   // on the eye
        {0, -20, 8, 8},                 // far to the left: column 0
        {3, 0, 2, 1},                   // ahead: row 3, column 15
        {-3, 0, 2, 1},                  // behind uses the row of the same distance ahead
        {0, 5, 7, 3},                   // to the right
        {1, -4, 0, 7},  {20, 0, 8, 8},  // beyond row 14
    };
    for (const Case& c : cases) {
        ComputeSoundPan(eyeX + c.ahead * 0x10000, eyeY + c.side * 0x10000);
        EXPECT_EQ(soundPanLeft, c.left) << c.ahead << "," << c.side;
        EXPECT_EQ(soundPanRight, c.right) << c.ahead << "," << c.side;
    }
}

TEST_F(SoundManager, EffectPrioritiesDecideWhichAdLibEffectPlays) {
    ASSERT_TRUE(SD_SetSoundMode(EFFECT_ADLIB));
    CA_LoadSoundSet();
    SD_PlaySound(1);
    EXPECT_EQ(SD_EffectPlaying(), 1);
    SD_PlaySound(4);  // lower: dropped
    EXPECT_EQ(SD_EffectPlaying(), 1);
    SD_PlaySound(2);  // higher: replaces
    EXPECT_EQ(SD_EffectPlaying(), 2);
    SD_PlaySound(3);  // equal: replaces
    EXPECT_EQ(SD_EffectPlaying(), 3);
    SD_StopEffect();
    EXPECT_EQ(SD_EffectPlaying(), 0);
    SD_PlaySound(5);  // two notes: over after ten ticks
    SD_WaitEffectDone();
    EXPECT_EQ(effectPriority, 0);
    SD_PlaySound(4);
    EXPECT_EQ(SD_EffectPlaying(), 4);
}

TEST_F(SoundManager, PcSpeakerEffectSoundsAsASquareWaveInTheStream) {
    ASSERT_TRUE(SD_SetSoundMode(EFFECT_PCSPEAKER));
    CA_LoadSoundSet();
    SD_PlaySound(6);
    EXPECT_EQ(SD_EffectPlaying(), 6);
    SD_PlaySound(4);  // lower priority: dropped
    EXPECT_EQ(SD_EffectPlaying(), 6);
    SD_WaitEffectDone();
    EXPECT_EQ(effectPriority, 0);
    CloseAudio();
    std::vector<int16_t> stream = ReadStream(streamPath);
    long first = -1, last = -1, full = 0, crossings = 0;
    for (size_t f = 0; f < stream.size() / 2; ++f) {
        int v = stream[2 * f];
        EXPECT_EQ(v, stream[2 * f + 1]);
        if (v == 0) continue;
        if (first < 0) first = static_cast<long>(f);
        last = static_cast<long>(f);
        full += std::abs(v) == PCSPEAKERLEVEL;
        crossings += f > 0 && (stream[2 * f - 2] < 0) != (v < 0);
    }
    ASSERT_GE(first, 0);
    long sounding = last - first + 1;
    EXPECT_NEAR(sounding, RATE, RATE / 50);  // 140 steps of 1/140 s
    EXPECT_GT(full, sounding * 98 / 100);
    EXPECT_NEAR(crossings / 2.0, SD_PCToneHz(50), 3);
}

TEST_F(SoundManager, AdLibIsUnavailableOnlyWithoutADevice) {
    EXPECT_TRUE(SD_SetSoundMode(EFFECT_ADLIB));
    EXPECT_EQ(effectMode, EFFECT_ADLIB);
    EXPECT_TRUE(SD_SetMusicOutput(MUSIC_ADLIB));
    EXPECT_FALSE(SD_SetMusicOutput(7));
    EXPECT_EQ(musicOutput, MUSIC_ADLIB);
}

// The lock the main thread takes around register writes is the one the
// mixer's audio thread runs under: while it is held, no audio is produced.
TEST_F(SoundManager, AudioLockHoldsTheMixersThread) {
    auto streamBytes = [this] {
        struct stat st;
        return stat(streamPath.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1L;
    };
    SDL_Delay(20);
    long before = streamBytes();
    SDL_Delay(20);
    EXPECT_GT(streamBytes(), before);  // the stream runs
    SD_LockAudio();
    SDL_Delay(10);  // a buffer already being written may still land
    long locked = streamBytes();
    SDL_Delay(60);
    long stillLocked = streamBytes();
    SD_UnlockAudio();
    EXPECT_EQ(stillLocked, locked);
    SDL_Delay(20);
    EXPECT_GT(streamBytes(), stillLocked);
}

TEST_F(SoundManager, FatalMisuses) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the audio thread holds locks a fork could copy
    EXPECT_FATAL(SD_SetPosition(2, 15, 15), "SD_SetPosition: Illegal position");
    EXPECT_FATAL(SD_SetPosition(2, 16, 0), "SD_SetPosition: Illegal position");
    EXPECT_FATAL(SD_SetSoundMode(3), "SD_SetSoundMode: Invalid sound mode 3");
    SD_SetDigiOutput(DIGI_SOUNDBLASTER);
    EXPECT_FATAL(SD_PlayDigitized(46, 0, 0), "SD_PlayDigitized: bad sound number 46");
}

TEST_F(SoundManager, WithoutAnAudioDeviceTheGameRunsSilent) {
    CloseAudio();
    testing::internal::CaptureStdout();
    OpenAudio("nosuchdriver");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("Unable to open audio: ", 0), 0u) << printed;
    EXPECT_FALSE(soundReady);
    EXPECT_FALSE(adlibAvailable);
    EXPECT_FALSE(blasterAvailable);
    // The configuration's stored choices cannot switch anything on.
    EXPECT_FALSE(SD_SetMusicOutput(MUSIC_ADLIB));
    EXPECT_FALSE(SD_SetSoundMode(EFFECT_ADLIB));
    SD_SetDigiOutput(DIGI_SOUNDBLASTER);
    EXPECT_EQ(musicOutput, MUSIC_OFF);
    EXPECT_EQ(effectMode, EFFECT_OFF);
    EXPECT_EQ(digiOutput, DIGI_OFF);
    EXPECT_EQ(SD_PlaySound(SOUND_SENTRYALERT), 0);
    EXPECT_EQ(SD_EffectPlaying(), 0);
    SD_StartMusic(FIRSTMUSICCHUNK, 0);
    EXPECT_FALSE(SD_MusicPlaying());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_FATAL(SD_PrepareSound(0), "SD_PrepareSound\\(0\\): DigiList not initialized!");
}

}  // namespace
