// The FM player driven straight through its music hook, without a device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "data_fixture.h"
#include "sound/music.h"
#include "sound/opl.h"
#include "sound/sound_manager.h"

namespace {

constexpr int RATE = 44100;
constexpr int TICK = RATE / 700;  // 63 frames

struct Event {
    uint8_t reg, value;
    uint16_t delay;
};

// A music chunk: the 16-bit length of the events, then the events.
ByteVector MusicChunk(const std::vector<Event>& events) {
    ByteVector c;
    uint16_t bytes = static_cast<uint16_t>(4 * events.size());
    c.push_back(static_cast<uint8_t>(bytes));
    c.push_back(static_cast<uint8_t>(bytes >> 8));
    for (const Event& e : events) {
        c.push_back(e.reg);
        c.push_back(e.value);
        c.push_back(static_cast<uint8_t>(e.delay));
        c.push_back(static_cast<uint8_t>(e.delay >> 8));
    }
    return c;
}

// Voice 1 as a plain sine with an instant attack and a fast release.
std::vector<Event> VoiceOneSetup() {
    return {{0x21, 0x01, 0}, {0x41, 0x3F, 0}, {0x61, 0x00, 0}, {0x81, 0x0F, 0}, {0x24, 0x31, 0},
            {0x44, 0x00, 0}, {0x64, 0xF0, 0}, {0x84, 0x0F, 0}, {0xC1, 0x00, 0}};
}

void Note(std::vector<Event>& e, int fnumber, uint16_t delay) {
    e.push_back({0xB1, 0x10, 0});  // key off, block 4
    e.push_back({0xA1, static_cast<uint8_t>(fnumber), 0});
    e.push_back({0xB1, static_cast<uint8_t>(0x30 | (fnumber >> 8)), delay});
}

// Voice 1 sounding F-number 0x200 for `held` ticks, then silent for `released`, and the end mark.
std::vector<Event> OneNote(uint16_t held, uint16_t released) {
    std::vector<Event> e = VoiceOneSetup();
    Note(e, 0x200, held);
    e.push_back({0xB1, 0x10, released});
    e.push_back({0x00, 0x00, 0});
    return e;
}

double Hz(int fnumber) { return fnumber * 16.0 * (3579545.0 / 72) / (1 << 20); }

class FmPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        OPL_Shutdown();
        ASSERT_TRUE(SD_StartFmPlayer(RATE));
    }
    void TearDown() override {
        OPL_Shutdown();
        musicOutput = MUSIC_OFF;  // some tests switch the music on without a device
    }

    // Left samples of `frames` frames pulled through the hook in `callback`-frame calls.
    static std::vector<int16_t> Pull(int frames, int callback = 512) {
        std::vector<int16_t> left;
        std::vector<int16_t> buffer(2 * static_cast<size_t>(callback));
        while (static_cast<int>(left.size()) < frames) {
            int n = std::min(callback, frames - static_cast<int>(left.size()));
            SD_GenerateAudio(nullptr, reinterpret_cast<uint8_t*>(buffer.data()), 4 * n);
            for (int i = 0; i < n; ++i) left.push_back(buffer[2 * i]);
        }
        return left;
    }

    // Frames where sound starts after at least `quiet` silent frames.
    static std::vector<int> Onsets(const std::vector<int16_t>& s, int quiet = 100) {
        std::vector<int> onsets;
        int silent = quiet;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == 0) {
                ++silent;
                continue;
            }
            if (silent >= quiet) onsets.push_back(static_cast<int>(i));
            silent = 0;
        }
        return onsets;
    }

    // From the first to the last upward zero crossing in the range.
    static double Frequency(const std::vector<int16_t>& s, size_t from, size_t to) {
        long first = -1, last = -1, periods = -1;
        for (size_t i = from + 1; i < to; ++i)
            if (s[i - 1] < 0 && s[i] >= 0) {
                if (first < 0) first = static_cast<long>(i);
                last = static_cast<long>(i);
                ++periods;
            }
        return periods > 0 ? periods * static_cast<double>(RATE) / static_cast<double>(last - first) : 0.0;
    }

    static int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
        int peak = 0;
        for (size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        return peak;
    }

    void StartChunk() const { SD_StartMusicData(chunk.data(), static_cast<int>(chunk.size()), 0); }

    ByteVector chunk;
};

TEST_F(FmPlayer, TicksFallEverySamplesPerTickFrames) {
    EXPECT_EQ(samplesPerTick, 63);
    OPL_Shutdown();
    ASSERT_TRUE(SD_StartFmPlayer(RATE / 2));
    EXPECT_EQ(samplesPerTick, 31);
}

// Register writes land on tick boundaries whatever the callback length, so
// short callbacks render the same stream as long ones.
TEST_F(FmPlayer, CallbackLengthDoesNotMoveTheTicks) {
    chunk = MusicChunk(OneNote(3, 7));
    StartChunk();
    std::vector<int16_t> whole = Pull(40 * TICK, 40 * TICK);
    OPL_Shutdown();
    ASSERT_TRUE(SD_StartFmPlayer(RATE));
    StartChunk();
    std::vector<int16_t> pieces = Pull(40 * TICK, 10);
    EXPECT_EQ(pieces, whole);
    // The note is keyed at tick 0 and released at tick 3.
    EXPECT_GT(Peak(whole, 0, 3 * TICK), 10000);
    EXPECT_EQ(Peak(whole, 3 * TICK + 200, 11 * TICK), 0);
}

TEST_F(FmPlayer, MusicLoopsOneTickAfterItsLastEvent) {
    chunk = MusicChunk(OneNote(100, 100));
    StartChunk();
    std::vector<int16_t> s = Pull(3 * 201 * TICK + 1000);
    std::vector<int> onsets = Onsets(s);
    ASSERT_EQ(onsets.size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(onsets[k], k * 201 * TICK, 2) << "loop " << k;
    EXPECT_NEAR(Frequency(s, 201 * TICK + 500, 201 * TICK + 6000), Hz(0x200), 2);
}

class FourNotes : public FmPlayer {
  protected:
    // Notes at ticks 0, 100 and 200 (events 9 to 17 after the nine set-up
    // events); a wait event (18) at 300; the fourth note at 400.
    void SetUp() override {
        FmPlayer::SetUp();
        std::vector<Event> e = VoiceOneSetup();
        Note(e, notes[0], 100);
        Note(e, notes[1], 100);
        Note(e, notes[2], 100);
        e.push_back({0x00, 0x00, 100});
        Note(e, notes[3], 100);
        e.push_back({0x00, 0x00, 0});
        chunk = MusicChunk(e);
    }
    const int notes[4] = {0x150, 0x180, 0x1C0, 0x220};
};

TEST_F(FourNotes, StopReturnsThePositionOfTheNextEvent) {
    EXPECT_EQ(SD_StopMusic(), 0);  // nothing started yet
    StartChunk();
    std::vector<int16_t> s = Pull(250 * TICK);
    EXPECT_NEAR(Frequency(s, 210 * TICK, 250 * TICK), Hz(notes[2]), 3);
    EXPECT_EQ(SD_StopMusic(), 18 * 2);
    EXPECT_EQ(SD_StopMusic(), 18 * 2);  // the stored stream keeps its position
}

TEST_F(FourNotes, ContinuedMusicPlaysOnAfterItsChunkWasFreed) {
    musicOutput = MUSIC_ADLIB;
    ByteVector* cached = new ByteVector(chunk);
    SD_StartMusicData(cached->data(), static_cast<int>(cached->size()), 0);
    Pull(50 * TICK);
    SD_StopMusic();
    std::fill(cached->begin(), cached->end(), 0xFF);  // what a reused block could hold
    delete cached;                                    // the chunk's owner frees it
    SD_ContinueMusic();
    std::vector<int16_t> s = Pull(250 * TICK);
    EXPECT_NEAR(Frequency(s, 160 * TICK, 200 * TICK), Hz(notes[2]), 3) << "the stream went on from its own copy";
}

TEST_F(FourNotes, ResumeRestoresTheVoiceButNoHeldNote) {
    SD_StartMusicData(chunk.data(), static_cast<int>(chunk.size()), 18 * 2);
    std::vector<int16_t> s = Pull(200 * TICK);
    // Note three was replayed without its key: silence until note four.
    EXPECT_EQ(Peak(s, 0, 100 * TICK), 0);
    EXPECT_GT(Peak(s, 100 * TICK, 200 * TICK), 10000);
    EXPECT_NEAR(Frequency(s, 105 * TICK, 200 * TICK), Hz(notes[3]), 3);
}

TEST_F(FourNotes, IllegalStartOffsetIsFatal) {
    int words = static_cast<int>(chunk.size() - 2) / 2;
    EXPECT_FATAL(SD_StartMusicData(chunk.data(), static_cast<int>(chunk.size()), words),
                 "SD_StartMusic: Illegal startoffs provided!");
    EXPECT_FATAL(SD_StartMusicData(chunk.data(), 2, 0), "SD_StartMusic: Illegal startoffs provided!");
}

TEST_F(FmPlayer, ChunkWithoutLengthWordPlaysFromItsFirstByte) {
    // Its first event is register 0, value 0, waiting 50 ticks.
    std::vector<Event> e = {{0x00, 0x00, 50}};
    for (const Event& s : VoiceOneSetup()) e.push_back(s);
    Note(e, 0x200, 100);
    e.push_back({0xB1, 0x10, 0});
    ByteVector c = MusicChunk(e);
    chunk.assign(c.begin() + 2, c.end());
    StartChunk();
    std::vector<int> onsets = Onsets(Pull(60 * TICK), 50);
    ASSERT_FALSE(onsets.empty());
    EXPECT_NEAR(onsets[0], 50 * TICK, 2);
}

TEST_F(FmPlayer, StreamLengthNotAMultipleOfFourLoopsWithoutReadingPast) {
    std::vector<Event> e = OneNote(10, 30);
    e.push_back({0x00, 0x00, 0});  // cut in half below
    chunk = MusicChunk(e);
    uint16_t stated = static_cast<uint16_t>(chunk.size() - 2 - 2);
    chunk[0] = static_cast<uint8_t>(stated);
    chunk[1] = static_cast<uint8_t>(stated >> 8);
    chunk.resize(chunk.size() - 2);
    StartChunk();
    std::vector<int> onsets = Onsets(Pull(130 * TICK));
    ASSERT_GE(onsets.size(), 3u);
    EXPECT_NEAR(onsets[1] - onsets[0], 41 * TICK, 2);
    EXPECT_NEAR(onsets[2] - onsets[1], 41 * TICK, 2);
}

// An effect on voice 0: one note byte every fifth tick, the first at tick 4.
AdLibEffect PlainEffect(const ByteVector& notes) {
    AdLibEffect effect{};
    effect.length = static_cast<uint32_t>(notes.size());
    effect.priority = 1;
    effect.instrument = EffectInstrument{0x01, 0x31, 0x3F, 0x00, 0x00, 0xF0, 0x0F, 0x0F, 0, 0, {}};
    effect.block = 4;
    effect.notes = notes.data();
    return effect;
}

TEST_F(FmPlayer, EffectNotesStepEveryFifthTick) {
    ByteVector notes(20, 0x80);
    for (int i = 10; i < 20; ++i) notes[i] = 0;  // rests
    SDL_ALPlaySound(PlainEffect(notes));
    EXPECT_TRUE(SD_ALEffectSounding());
    std::vector<int16_t> s = Pull(110 * TICK);
    std::vector<int> onsets = Onsets(s);
    ASSERT_EQ(onsets.size(), 1u);
    EXPECT_NEAR(onsets[0], 4 * TICK, 2);
    // Ten notes of 315 frames, then the rests key the voice off.
    EXPECT_GT(Peak(s, 53 * TICK, 54 * TICK), 1000);
    EXPECT_EQ(Peak(s, 54 * TICK + 200, s.size()), 0);
    EXPECT_FALSE(SD_ALEffectSounding());
}

TEST_F(FmPlayer, SilentEffectStillOccupiesVoiceZeroUntilItsLastStep) {
    ByteVector notes(4, 0);
    SDL_ALPlaySound(PlainEffect(notes));
    std::vector<int16_t> s = Pull(18 * TICK);
    EXPECT_TRUE(SD_ALEffectSounding());
    s = Pull(3 * TICK);  // the fourth step falls on tick 19
    EXPECT_FALSE(SD_ALEffectSounding());
    EXPECT_EQ(Peak(s, 0, s.size()), 0);
}

TEST_F(FmPlayer, NewEffectReplacesThePlayingOneAtTheNextStep) {
    ByteVector first(100, 0x60), second(100, 0xC0);
    SDL_ALPlaySound(PlainEffect(first));
    std::vector<int16_t> a = Pull(40 * TICK);
    EXPECT_NEAR(Frequency(a, 10 * TICK, 40 * TICK), 0x60 * 16 * (3579545.0 / 72) / (1 << 20), 3);
    SDL_ALPlaySound(PlainEffect(second));
    std::vector<int16_t> b = Pull(40 * TICK);
    EXPECT_NEAR(Frequency(b, 10 * TICK, 40 * TICK), 0xC0 * 16 * (3579545.0 / 72) / (1 << 20), 3);
}

TEST_F(FmPlayer, BadInstrumentIsFatal) {
    ByteVector notes(4, 0x80);
    AdLibEffect effect = PlainEffect(notes);
    effect.instrument.modSustain = effect.instrument.carSustain = 0;
    EXPECT_FATAL(SDL_ALPlaySound(effect), "SDL_ALPlaySound\\(\\) - Bad instrument");
}

TEST(AdLibEffectRecord, ReadsFieldsAndRejectsShortChunks) {
    ByteVector c(23 + 3, 0);
    c[0] = 3;
    c[4] = 0x34;
    c[5] = 0x12;
    for (int i = 0; i < 16; ++i) c[6 + i] = static_cast<uint8_t>(0x40 + i);
    c[22] = 0x0D;
    c[23] = 0x99;
    AdLibEffect e;
    ASSERT_TRUE(SD_ReadAdLibEffect(c.data(), static_cast<int32_t>(c.size()), e));
    EXPECT_EQ(e.length, 3u);
    EXPECT_EQ(e.priority, 0x1234);
    EXPECT_EQ(e.instrument.modChar, 0x40);
    EXPECT_EQ(e.instrument.carWave, 0x49);
    EXPECT_EQ(e.block, 0x0D);
    EXPECT_EQ(e.notes[0], 0x99);
    EXPECT_FALSE(SD_ReadAdLibEffect(c.data(), 25, e));  // notes cut short
    EXPECT_FALSE(SD_ReadAdLibEffect(c.data(), 22, e));  // header cut short
}

}  // namespace
