#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sound/opl.h"

namespace {

constexpr uint32_t CLOCK = 3579545;
constexpr uint32_t RATE = 44100;

class FmChipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OPL_Shutdown();
        ASSERT_EQ(OPL_Init(1, CLOCK, RATE), 0);
    }
    void TearDown() override { OPL_Shutdown(); }

    static void Write(int reg, int value) { OPL_Write(0, reg, value); }

    // Left-channel samples of `frames` rendered frames.
    static std::vector<int16_t> Render(int frames) {
        std::vector<int16_t> stereo(2 * static_cast<size_t>(frames));
        OPL_Render(0, stereo.data(), frames);
        std::vector<int16_t> left(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]);
            left[i] = stereo[2 * i];
        }
        return left;
    }

    // Channel c: a silent modulator (attack rate 0 never leaves full
    // attenuation) and a sine carrier with the given attack/decay and
    // sustain/release bytes and characteristic byte.
    static void SetPlainVoice(int c, int carChar, int carAttack, int carRelease) {
        static const int slot[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
        Write(0x20 + slot[c], 0x01);
        Write(0x40 + slot[c], 0x3F);
        Write(0x60 + slot[c], 0x00);
        Write(0x80 + slot[c], 0x0F);
        Write(0x23 + slot[c], carChar);
        Write(0x43 + slot[c], 0x00);
        Write(0x63 + slot[c], carAttack);
        Write(0x83 + slot[c], carRelease);
        Write(0xC0 + c, 0x00);
    }

    static void KeyOn(int c, int fnumber, int block) {
        Write(0xA0 + c, fnumber & 0xFF);
        Write(0xB0 + c, 0x20 | (block << 2) | (fnumber >> 8));
    }
    static void KeyOff(int c, int fnumber, int block) { Write(0xB0 + c, (block << 2) | (fnumber >> 8)); }

    // One second of channel 0 on a fresh chip: a plain voice with the given carrier
    // characteristic byte, register BD set, F-number 0x200 in block 4.
    static std::vector<int16_t> SecondOfPlainTone(int bd, int carChar) {
        OPL_Shutdown();
        if (OPL_Init(1, CLOCK, RATE) != 0) {
            ADD_FAILURE() << "OPL_Init";
            return {};
        }
        SetPlainVoice(0, carChar, 0xF0, 0x00);
        Write(0xBD, bd);
        KeyOn(0, 0x200, 4);
        return Render(RATE);
    }

    static int PeakOf(const std::vector<int16_t>& s, size_t from, size_t to) {
        int peak = 0;
        for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        return peak;
    }
};

TEST_F(FmChipTest, LevelAndWaveTablesHoldTheLogSineValues) {
    struct Entry {
        int index;
        int32_t value;
    };
    const Entry levels[] = {{0, 4084},   {1, -4084},   {2, 4074},   {3, -4074},   {4, 4062},
                            {510, 2048}, {511, -2048}, {512, 2042}, {513, -2042}, {1024, 1021}};
    for (const Entry& e : levels) EXPECT_EQ(levelTable[e.index], e.value) << "levelTable[" << e.index << "]";
    const Entry waves[] = {{0, 4274}, {1, 3462},   {2, 3086},   {3, 2838}, {255, 0},
                           {256, 0},  {511, 4274}, {512, 4275}, {767, 1}};
    for (const Entry& e : waves)
        EXPECT_EQ(static_cast<int32_t>(waveTable[e.index]), e.value) << "waveTable[" << e.index << "]";
    for (int i = 0; i < 1024; ++i) {
        EXPECT_EQ(waveTable[1024 + i], (i & 0x200) ? 6144u : waveTable[i]) << i;
        EXPECT_EQ(waveTable[2048 + i], waveTable[i & 0x1FF]) << i;
        EXPECT_EQ(waveTable[3072 + i], (i & 0x100) ? 6144u : waveTable[i & 0xFF]) << i;
    }
}

TEST_F(FmChipTest, ClockStepsFollowTheChipClockAndOutputRate) {
    OplClockSteps steps;
    ASSERT_TRUE(OPL_GetClockSteps(0, steps));
    EXPECT_NEAR(steps.clockRatio, 1.1273447, 1e-7);
    EXPECT_EQ(steps.phaseStepTable[0], 0u);
    EXPECT_EQ(steps.phaseStepTable[1], 4617u);
    EXPECT_EQ(steps.phaseStepTable[512], 2364213u);
    EXPECT_EQ(steps.phaseStepTable[1023], 4723808u);
    EXPECT_EQ(steps.tremoloStep, 295526u);
    EXPECT_EQ(steps.vibratoStep, 18470u);
    EXPECT_EQ(steps.noiseStep, 73881u);
    EXPECT_EQ(steps.envelopeTimerStep, 73881u);
}

TEST_F(FmChipTest, CreationFailsWhileChipsExist) {
    EXPECT_EQ(OPL_Init(1, CLOCK, RATE), -1);
    OPL_Shutdown();
    EXPECT_EQ(OPL_Init(1, CLOCK, 22050), 0);
    OplClockSteps steps;
    ASSERT_TRUE(OPL_GetClockSteps(0, steps));
    EXPECT_NEAR(steps.clockRatio, CLOCK / 72.0 / 22050, 1e-9);
    EXPECT_FALSE(OPL_GetClockSteps(1, steps));
}

TEST_F(FmChipTest, ResetChipIsSilent) {
    std::vector<int16_t> s = Render(4410);
    EXPECT_EQ(PeakOf(s, 0, s.size()), 0);
}

TEST_F(FmChipTest, PlainToneHasTheFrequencyAndReleaseItsRegistersGive) {
    // Multiple 1, sustaining; instant attack, no decay, sustain level 0,
    // release rate 6.
    SetPlainVoice(0, 0x21, 0xF0, 0x06);
    const int fnumber = 0x200, block = 4;
    KeyOn(0, fnumber, block);
    std::vector<int16_t> held = Render(RATE);
    int crossings = 0;
    for (size_t i = 1; i < held.size(); ++i)
        if (held[i - 1] < 0 && held[i] >= 0) ++crossings;
    double expectedHz = fnumber * std::pow(2.0, block) * (CLOCK / 72.0) / (1 << 20);
    EXPECT_NEAR(crossings, expectedHz, 1.5);
    // Full level: the loudest level entry times four.
    EXPECT_NEAR(PeakOf(held, RATE / 2, RATE), 4 * 4084, 4 * 40);

    // Release rate 6 with key-scale offset 2 (block 4, F-number bit 9, shift 2):
    // effective rate 42 acts every 64 envelope ticks with 6 steps in 8, so the
    // attenuation halves the level every 32 / 0.75 * 64 ticks of the chip clock.
    KeyOff(0, fnumber, block);
    std::vector<int16_t> released = Render(RATE * 8 / 10);
    double halfLife = 32 / 0.75 * 64 / (CLOCK / 72.0);
    const double times[] = {0.05, 0.1, 0.2};
    int full = PeakOf(held, RATE / 2, RATE);
    for (double t : times) {
        size_t at = static_cast<size_t>(t * RATE);
        double measured = PeakOf(released, at, at + 400);
        double expected = full * std::pow(2.0, -t / halfLife);
        EXPECT_NEAR(measured / expected, 1.0, 0.2) << "at " << t << " s";
    }
    // Silent once the attenuation reaches 384: 384 / 0.75 * 64 ticks.
    double silentAfter = 384 / 0.75 * 64 / (CLOCK / 72.0);
    EXPECT_GT(PeakOf(released, static_cast<size_t>((silentAfter - 0.02) * RATE),
                     static_cast<size_t>((silentAfter - 0.01) * RATE)),
              0);
    EXPECT_EQ(PeakOf(released, static_cast<size_t>((silentAfter + 0.01) * RATE), released.size()), 0);
}

// Attack rate 15 at block 3, F-number 0x3FF (key code 7): with the key-scale
// rate bit the offset is 7 and the effective rate 83 is instant; without it
// the offset is 1 and rate 77 takes several ticks.
// Key-scale level: the carrier of one held tone at the same F-number three
// octaves apart; the level falls by 0, 3, 1.5 and 6 dB per octave for
// register 0x40 bits 6..7 = 0, 1, 2, 3.
TEST_F(FmChipTest, KeyScaleLevelAttenuatesPerOctaveAsItsBitsSelect) {
    const double dbPerOctave[4] = {0.0, 3.0, 1.5, 6.0};
    auto levelDb = [](int k, int block) {
        OPL_Shutdown();
        EXPECT_EQ(OPL_Init(1, CLOCK, RATE), 0);
        SetPlainVoice(0, 0x21, 0xF0, 0x06);
        Write(0x43, k << 6);
        KeyOn(0, 0x200, block);
        std::vector<int16_t> s = Render(RATE / 4);
        double sum = 0;
        for (size_t i = RATE / 8; i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
        return 10 * std::log10(sum / static_cast<double>(s.size() - RATE / 8));
    };
    for (int k = 0; k < 4; ++k) {
        double low = levelDb(k, 3), high = levelDb(k, 6);
        EXPECT_NEAR((low - high) / 3, dbPerOctave[k], 0.1) << "key-scale bits " << k;
    }
}

TEST_F(FmChipTest, AttackRateFifteenIsInstantOnlyWithEnoughKeyScale) {
    OplClockSteps steps;
    ASSERT_TRUE(OPL_GetClockSteps(0, steps));
    const int fnumber = 0x3FF, block = 3;
    uint32_t increment = (steps.phaseStepTable[fnumber] >> (7 - block)) * 2;
    struct Case {
        int carChar;
        bool instant;
    };
    const Case cases[] = {{0x31, true}, {0x21, false}};
    for (const Case& c : cases) {
        OPL_Shutdown();
        ASSERT_EQ(OPL_Init(1, CLOCK, RATE), 0);
        SetPlainVoice(0, c.carChar, 0xF0, 0x00);
        KeyOn(0, fnumber, block);
        std::vector<int16_t> s = Render(64);
        EXPECT_EQ(s[0], 0);  // the first frame is rendered before the first envelope tick
        int atFullLevel = 0;
        for (int f = 1; f < 64; ++f) {
            uint32_t phase = increment * static_cast<uint32_t>(f);
            int32_t full = 4 * levelTable[waveTable[(phase >> 16) & 1023]];
            EXPECT_LE(std::abs(s[f]), std::abs(full));
            atFullLevel += s[f] == full;
        }
        if (c.instant)
            EXPECT_EQ(atFullLevel, 63);
        else
            EXPECT_LT(atFullLevel, 63);
    }
}

// Tremolo swings the level by up to 26 attenuation steps (deep) or 6 (the
// quarter, shallow), 32 steps halving it, about 3.7 times a second.
TEST_F(FmChipTest, TremoloDepthFollowsRegisterBD) {
    struct Case {
        int bd, carChar;
        double ratio;
    };
    const Case cases[] = {
        {0x80, 0xA1, std::pow(2.0, 26 / 32.0)}, {0x00, 0xA1, std::pow(2.0, 6 / 32.0)}, {0x80, 0x21, 1.0}};
    for (const Case& c : cases) {
        std::vector<int16_t> s = SecondOfPlainTone(c.bd, c.carChar);
        int loudest = 0, quietest = 1 << 20;
        for (size_t at = 0; at + 441 <= s.size(); at += 441) {
            int peak = PeakOf(s, at, at + 441);
            loudest = std::max(loudest, peak);
            quietest = std::min(quietest, peak);
        }
        EXPECT_NEAR(static_cast<double>(loudest) / quietest, c.ratio, 0.06 * c.ratio) << "register BD " << c.bd;
    }
}

// Vibrato moves F-number 0x200 (row 4) by up to 4 (deep) or 2 (shallow)
// steps in eight columns, each held for 2^24 / vibrato step frames.
TEST_F(FmChipTest, VibratoDepthFollowsRegisterBD) {
    struct Case {
        int bd, carChar;
        double swing;
    };
    const Case cases[] = {{0x40, 0x61, 516.0 / 508}, {0x00, 0x61, 514.0 / 510}, {0x40, 0x21, 1.0}};
    OplClockSteps steps;
    ASSERT_TRUE(OPL_GetClockSteps(0, steps));
    const size_t column = (1u << 24) / steps.vibratoStep;
    for (const Case& c : cases) {
        std::vector<int16_t> s = SecondOfPlainTone(c.bd, c.carChar);
        // Frequency over windows inside one column, from the first to the last upward crossing.
        double highest = 0, lowest = 1e9;
        for (size_t at = 0; at + column <= s.size(); at += column / 4) {
            long first = -1, last = -1, periods = -1;
            for (size_t i = at + 1; i < at + column * 3 / 4; ++i)
                if (s[i - 1] < 0 && s[i] >= 0) {
                    if (first < 0) first = static_cast<long>(i);
                    last = static_cast<long>(i);
                    ++periods;
                }
            double hz = periods * static_cast<double>(RATE) / static_cast<double>(last - first);
            highest = std::max(highest, hz);
            lowest = std::min(lowest, hz);
        }
        EXPECT_NEAR(highest / lowest, c.swing, 0.004) << "register BD " << c.bd;
    }
}

TEST_F(FmChipTest, WaveformSelectNeedsTheEnableBit) {
    SetPlainVoice(0, 0x21, 0xF0, 0x00);
    Write(0xE3, 0x01);  // half sine, ignored while register 1 bit 5 is clear
    KeyOn(0, 0x200, 4);
    std::vector<int16_t> before = Render(2000);
    int negatives = 0;
    for (int16_t v : before) negatives += v < 0;
    EXPECT_GT(negatives, 500);

    Write(0x01, 0x20);
    Write(0xE3, 0x01);
    std::vector<int16_t> after = Render(2000);
    int positives = 0;
    for (int16_t v : after) {
        EXPECT_GE(v, 0);
        positives += v > 0;
    }
    EXPECT_GT(positives, 500);
}

TEST_F(FmChipTest, WaveformSelectOffKeepsTheChosenWaveforms) {
    Write(0x01, 0x20);
    SetPlainVoice(0, 0x21, 0xF0, 0x00);
    Write(0xE3, 0x01);
    Write(0x01, 0x00);
    Write(0xE3, 0x00);  // ignored: the half sine stays
    KeyOn(0, 0x200, 4);
    for (int16_t v : Render(2000)) EXPECT_GE(v, 0);
}

// Four identical channels keyed together sum to four times one channel:
// every sample is four times the sum, clamped to 16 bits.
TEST_F(FmChipTest, SamplesAreFourTimesTheSumClamped) {
    // Modulator heard too (connection 1) with its own full-level sine.
    auto setVoice = [](int c) {
        static const int slot[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
        Write(0x20 + slot[c], 0x21);
        Write(0x40 + slot[c], 0x00);
        Write(0x60 + slot[c], 0xF0);
        Write(0x80 + slot[c], 0x00);
        Write(0x23 + slot[c], 0x21);
        Write(0x43 + slot[c], 0x00);
        Write(0x63 + slot[c], 0xF0);
        Write(0x83 + slot[c], 0x00);
        Write(0xC0 + c, 0x01);
    };
    setVoice(0);
    KeyOn(0, 0x180, 4);
    std::vector<int16_t> one = Render(3000);
    OPL_Shutdown();
    ASSERT_EQ(OPL_Init(1, CLOCK, RATE), 0);
    for (int c = 0; c < 4; ++c) setVoice(c);
    for (int c = 0; c < 4; ++c) KeyOn(c, 0x180, 4);
    std::vector<int16_t> four = Render(3000);
    int clampedHigh = 0, clampedLow = 0, exact = 0;
    for (size_t i = 0; i < one.size(); ++i) {
        int expected = 4 * one[i];
        if (expected > 32767) {
            EXPECT_EQ(four[i], 32767);
            ++clampedHigh;
        } else if (expected < -32768) {
            EXPECT_EQ(four[i], -32768);
            ++clampedLow;
        } else {
            EXPECT_EQ(four[i], expected) << i;
            ++exact;
        }
    }
    EXPECT_GT(clampedHigh, 0);
    EXPECT_GT(clampedLow, 0);
    EXPECT_GT(exact, 0);
}

// Bass drum operators keyed both by the rhythm register and by channel 6.
class SharedKeyTest : public FmChipTest {
  protected:
    static void SetBassDrum() {
        Write(0x30, 0x21);
        Write(0x50, 0x10);
        Write(0x70, 0xF4);
        Write(0x90, 0x0A);
        Write(0x33, 0x21);
        Write(0x53, 0x00);
        Write(0x73, 0xF4);
        Write(0x93, 0x0A);
        Write(0xC6, 0x00);
        Write(0xA6, 0x80);
        Write(0xB6, 0x09);  // block 2, no key
    }
};

TEST_F(SharedKeyTest, ChannelKeyDoesNotRestartARhythmKeyedOperator) {
    SetBassDrum();
    Write(0xBD, 0x30);
    std::vector<int16_t> a = Render(1000);
    Write(0xB6, 0x29);  // channel key on as well
    std::vector<int16_t> a2 = Render(1000);

    OPL_Shutdown();
    ASSERT_EQ(OPL_Init(1, CLOCK, RATE), 0);
    SetBassDrum();
    Write(0xBD, 0x30);
    std::vector<int16_t> b = Render(1000);
    std::vector<int16_t> b2 = Render(1000);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a2, b2);
    EXPECT_GT(PeakOf(a2, 0, a2.size()), 1000);
}

TEST_F(SharedKeyTest, OperatorReleasesOnlyWhenBothSourcesAreOff) {
    SetBassDrum();
    Write(0xBD, 0x30);
    Write(0xB6, 0x29);
    Render(500);
    Write(0xBD, 0x20);  // rhythm key off, channel key still on
    std::vector<int16_t> held = Render(8000);
    Write(0xB6, 0x09);  // now both off
    std::vector<int16_t> released = Render(8000);

    OPL_Shutdown();
    ASSERT_EQ(OPL_Init(1, CLOCK, RATE), 0);
    SetBassDrum();
    Write(0xBD, 0x30);
    Write(0xB6, 0x29);
    Render(500);
    std::vector<int16_t> reference = Render(8000);
    EXPECT_EQ(held, reference);
    EXPECT_LT(PeakOf(released, 7000, 8000), PeakOf(held, 7000, 8000) / 4);
}

TEST_F(FmChipTest, BlockSizeOfTheCallsDoesNotChangeTheSamples) {
    SetPlainVoice(0, 0xE1, 0xF2, 0x24);
    Write(0xBD, 0xC0);
    KeyOn(0, 0x2AE, 5);
    std::vector<int16_t> whole = Render(5000);
    OPL_Shutdown();
    ASSERT_EQ(OPL_Init(1, CLOCK, RATE), 0);
    SetPlainVoice(0, 0xE1, 0xF2, 0x24);
    Write(0xBD, 0xC0);
    KeyOn(0, 0x2AE, 5);
    std::vector<int16_t> pieces;
    const int sizes[] = {1, 63, 200, 7, 129, 4600};
    for (int n : sizes) {
        std::vector<int16_t> part = Render(n);
        pieces.insert(pieces.end(), part.begin(), part.end());
    }
    EXPECT_EQ(pieces, whole);
}

// A fixed register sequence over every register group. The hash may only be
// changed with a written reason in the commit that changes it.
TEST_F(FmChipTest, GoldenRenderOfEveryRegisterGroup) {
    struct W {
        uint8_t reg, value;
    };
    const W setup[] = {
        {0x01, 0x20}, {0x02, 0x40}, {0x03, 0x80}, {0x04, 0x03}, {0x04, 0x80}, {0x08, 0x40}, {0xBD, 0xC0},
    };
    for (const W& w : setup) Write(w.reg, w.value);
    static const int slot[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
    for (int c = 0; c < 9; ++c) {
        int s = slot[c];
        Write(0x20 + s, (c * 37 + 0x21) & 0xFF);
        Write(0x23 + s, (c * 53 + 0x01) & 0xFF);
        Write(0x40 + s, (c * 29 + 0x10) & 0xFF);
        Write(0x43 + s, (c * 64) & 0xC0);
        Write(0x60 + s, 0xF0 - c * 0x11);
        Write(0x63 + s, 0xE3 - c * 0x10);
        Write(0x80 + s, 0x14 + c * 0x11);
        Write(0x83 + s, 0x25 + c * 0x10);
        Write(0xE0 + s, c & 3);
        Write(0xE3 + s, (c + 1) & 3);
        Write(0xC0 + c, (c * 3) & 0x0F);
        Write(0xA0 + c, 0x40 + c * 23);
        Write(0xB0 + c, 0x20 | ((c % 8) << 2) | (c & 3));
    }
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const std::vector<int16_t>& s) {
        for (int16_t v : s) {
            hash ^= static_cast<uint16_t>(v);
            hash *= 1099511628211ull;
        }
    };
    mix(Render(11025));
    Write(0xBD, 0xFF);  // rhythm mode with all five voices
    mix(Render(11025));
    for (int c = 0; c < 9; ++c) Write(0xB0 + c, (c % 8) << 2);
    Write(0xD5, 0x0E);
    Write(0xBD, 0x2A);
    mix(Render(11025));
    Write(0xBD, 0x00);
    mix(Render(11025));
    EXPECT_EQ(hash, 10214766878330862604ull);
}

}  // namespace
