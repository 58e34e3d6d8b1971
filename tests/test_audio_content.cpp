// Our sound sources: compiled from content/, rendered through the FM player,
// and checked against the bounds the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/audio_content.h"
#include "data/audio_archive.h"
#include "scratch_directory.h"
#include "sound/music.h"
#include "sound/opl.h"
#include "sound/pc_speaker.h"
#include "sound/sound_manager.h"

namespace {

// Divides evenly by the 700 ticks of a second: 63 frames a tick, 315 an effect step, and 252
// before the first step. The windows measured below therefore line up with whole frames.
constexpr int RATE = 44100;
constexpr long NOTEFRAMES = 5 * (RATE / 700);  // one effect step: five ticks
constexpr long FIRSTSTEP = 4 * (RATE / 700);   // the first tick runs at frame 0, the fifth steps the effect
constexpr int PUSHWALLDIGI = 15;               // digitized sound of the push-wall
constexpr double AUDIBLEFLOOR = 300;           // RMS of a step that is heard (about -41 dB below full scale)
// The songs held to the musical requirements below. Numbers left out, such as 5, may lack a source
// file, as OneRunNamesEveryFaultyFile shows.
const int referencedSongs[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 26};

// Compiles the sources once and shares the result, since most tests here need it. A failed compile
// is reported in whichever test asks first; later callers get the same set without another
// attempt. The set is handed out as const so that no test can disturb the next.
const DataSet& Compiled() {
    static DataSet set;
    static bool done = false;
    if (!done) {
        std::string error;
        EXPECT_TRUE(CompileAudioContent(TVK_SOURCE_DIR "/content", set, error)) << error;
        done = true;
    }
    return set;
}

struct Rendered {
    std::vector<int16_t> left;
    long loopFrames = 0;
};

// Events of a music chunk.
struct MusicEvent {
    uint8_t reg, value;
    uint16_t delay;
};
// A chunk starts with the byte count of its events, low byte first, then four bytes an event:
// register, value, and a 16-bit delay. A count of 8 gives events at offsets 2 and 6. Both the
// count and the real size bound the loop, so a cut-off event is dropped. The chunk must hold at
// least its two count bytes.
std::vector<MusicEvent> EventsOf(const ByteVector& c) {
    std::vector<MusicEvent> events;
    size_t length = c[0] | (c[1] << 8);
    for (size_t at = 2; at + 4 <= 2 + length && at + 4 <= c.size(); at += 4)
        events.push_back({c[at], c[at + 1], static_cast<uint16_t>(c[at + 2] | (c[at + 3] << 8))});
    return events;
}

// The player restarts a stream one tick after writing its last event.
long LoopTicks(const std::vector<MusicEvent>& events) {
    long ticks = 1;
    // The delay of the last event is left out, because the restart comes one tick after it
    // whatever it says. Delays of 100, 50 and 0 make a loop of 151 ticks.
    for (size_t i = 0; i + 1 < events.size(); ++i) ticks += events[i].delay;
    return ticks;
}

// Drives the audio callback by hand and keeps the left channel. A frame is two 16-bit samples,
// hence 4 * n bytes and every second value. The last request is shortened to fit: 3000 frames are
// pulled as 1024, 1024 and 952. The player's position carries over between calls, so the pieces
// join without a gap.
std::vector<int16_t> Pull(long frames) {
    std::vector<int16_t> left;
    std::vector<int16_t> buffer(2 * 1024);
    while (static_cast<long>(left.size()) < frames) {
        int n = static_cast<int>(std::min<long>(1024, frames - static_cast<long>(left.size())));
        SD_GenerateAudio(nullptr, reinterpret_cast<uint8_t*>(buffer.data()), 4 * n);
        for (int i = 0; i < n; ++i) left.push_back(buffer[2 * i]);
    }
    return left;
}

// A fresh chip and idle players at `rate`.
void RestartPlayer(int rate) {
    // Shutting down first keeps the tail of one sound out of the measurement of the next. The
    // assertion below leaves only this helper when it fails, not the calling test.
    OPL_Shutdown();
    ASSERT_TRUE(SD_StartFmPlayer(rate));
}

// Covers the frames from `from` up to but not including `to`; the range must not be empty, as its
// length is the divisor.
double Rms(const std::vector<int16_t>& s, long from, long to) {
    double sum = 0;
    for (long i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

int Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    // Widened to int before taking the absolute value, so -32768 becomes 32768 and counts as
    // clipped.
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// Whether a register belongs to voice 0 (the effects' voice) or is the
// waveform-enable register the game sets once.
bool WritesVoiceZero(uint8_t reg) {
    if (reg == 0x01 || reg == 0xA0 || reg == 0xB0 || reg == 0xC0) return true;
    // Operator registers come in banks of 0x20, and the low five bits pick the operator; voice 0
    // owns operators 0 and 3. So 0x43 belongs to it, while 0x22 is operator 2 and belongs to
    // another voice.
    if (reg >= 0x20 && reg < 0xA0) return (reg & 0x1F) == 0 || (reg & 0x1F) == 3;
    if (reg >= 0xE0) return (reg & 0x1F) == 0 || (reg & 0x1F) == 3;
    return false;
}

TEST(AudioContent, CompilesEveryChunkAndSound) {
    const DataSet& set = Compiled();
    ASSERT_EQ(set.audioChunks.size(), static_cast<size_t>(AUDIOCHUNKCOUNT));
    ASSERT_EQ(set.digiList.size(), static_cast<size_t>(DIGISOUNDCOUNT));
    // Each sound exists in two forms, and both must agree in length, priority and the places of
    // their rests, so that changing the output device changes neither the timing nor which sound
    // wins. Sizes are asserted before the bytes behind them are read.
    for (int n = 0; n < EFFECTSETSIZE; ++n) {
        const ByteVector& pc = set.audioChunks[FIRSTPCEFFECTCHUNK + n];
        const ByteVector& adlib = set.audioChunks[FIRSTADLIBEFFECTCHUNK + n];
        AdLibEffect effect;
        ASSERT_TRUE(SD_ReadAdLibEffect(adlib.data(), static_cast<int32_t>(adlib.size()), effect)) << "sound " << n;
        EXPECT_GE(effect.length, 1u) << "sound " << n;
        EXPECT_TRUE(SD_ALInstrumentValid(effect.instrument)) << "sound " << n;
        ASSERT_GE(pc.size(), 6u) << "sound " << n;
        // Compares the low 16 bits of the speaker length with the full AdLib length, so this also
        // fails for an effect too long for 16 bits.
        EXPECT_EQ(pc[0] | (pc[1] << 8), static_cast<int>(effect.length)) << "sound " << n;
        EXPECT_EQ(pc[4] | (pc[5] << 8), effect.priority) << "sound " << n;
        ASSERT_EQ(pc.size(), PCSPEAKERHEADER + effect.length) << "sound " << n;
        for (uint32_t i = 0; i < effect.length; ++i)
            EXPECT_EQ(pc[PCSPEAKERHEADER + i] == 0, effect.notes[i] == 0) << "sound " << n << " step " << i;
    }
    for (int song = 0; song < SONGCOUNT; ++song) {
        const ByteVector& c = set.audioChunks[FIRSTMUSICCHUNK + song];
        // Six bytes are the two-byte count and one event, the least a song can have. The count
        // must then cover the rest of the chunk exactly and in whole events.
        ASSERT_GE(c.size(), 6u) << "song " << song;
        size_t length = c[0] | (c[1] << 8);
        EXPECT_EQ(length + 2, c.size()) << "song " << song;
        EXPECT_EQ(length % 4, 0u) << "song " << song;
    }
}

TEST(AudioContent, EffectLengthsAndPrioritiesFitTheirUses) {
    const DataSet& set = Compiled();
    // Decodes a fresh copy on each call. The result of the reading is not checked here;
    // CompilesEveryChunkAndSound does that.
    auto effect = [&set](int n) {
        AdLibEffect e;
        const ByteVector& c = set.audioChunks[FIRSTADLIBEFFECTCHUNK + n];
        SD_ReadAdLibEffect(c.data(), static_cast<int32_t>(c.size()), e);
        return e;
    };
    // One note lasts 1/140 s.
    EXPECT_LE(effect(SOUND_PLAYERDEATH).length, 280u);
    // In seconds, the limits are two for the death sound, one for the elevator, and a twentieth to
    // a tenth for a tick of the counter.
    EXPECT_LE(effect(SOUND_ELEVATOR).length, 140u);
    EXPECT_GE(effect(SOUND_COUNTTICK).length, 7u);
    EXPECT_LE(effect(SOUND_COUNTTICK).length, 14u);
    // The death sound must outrank all others strictly, since an equal priority would leave the
    // winner to the player's tie rule.
    for (int n = 0; n < EFFECTSETSIZE; ++n) {
        if (n == SOUND_PLAYERDEATH) continue;
        EXPECT_LT(effect(n).priority, effect(SOUND_PLAYERDEATH).priority) << n;
    }
    EXPECT_GT(effect(SOUND_ELEVATOR).priority, effect(SOUND_PISTOLSHOT).priority);
    EXPECT_GT(effect(SOUND_PISTOLSHOT).priority, effect(SOUND_DOOROPEN).priority);
    EXPECT_LT(effect(SOUND_HITWALL).priority, effect(SOUND_MENUMOVE).priority);
    EXPECT_LT(effect(SOUND_NOTHINGTOUSE).priority, effect(SOUND_MENUMOVE).priority);
}

TEST(AudioContent, EveryAdLibEffectIsHeardForMostOfItsLengthWithoutClipping) {
    const DataSet& set = Compiled();
    for (int n = 0; n < EFFECTSETSIZE; ++n) {
        RestartPlayer(RATE);
        const ByteVector& c = set.audioChunks[FIRSTADLIBEFFECTCHUNK + n];
        AdLibEffect e;
        ASSERT_TRUE(SD_ReadAdLibEffect(c.data(), static_cast<int32_t>(c.size()), e));
        SDL_ALPlaySound(e);
        // One step more than the effect has, which gives the player time to notice the end;
        // otherwise the check that nothing is sounding would come too early. An effect of 10 steps
        // takes 252 + 11 * 315 = 3717 frames.
        std::vector<int16_t> s = Pull(FIRSTSTEP + (e.length + 1) * NOTEFRAMES);
        // Heard: one note step in two or more is above the floor.
        int heard = 0;
        for (uint32_t step = 0; step < e.length; ++step)
            heard += Rms(s, FIRSTSTEP + step * NOTEFRAMES, FIRSTSTEP + (step + 1) * NOTEFRAMES) > AUDIBLEFLOOR;
        // Steps below the floor may be rests or fading notes, so only half have to be heard. With
        // 7 steps, 4 are enough and 3 are not.
        EXPECT_GE(2 * heard, static_cast<int>(e.length))
            << "sound " << n << ": heard in " << heard << " of " << e.length;
        EXPECT_LT(Peak(s), 32767) << "sound " << n;
        EXPECT_FALSE(SD_ALEffectSounding()) << "sound " << n;
    }
    OPL_Shutdown();
}

// Each tone step of a speaker effect: a square wave at the tone's pitch, or
// silence for a rest. Steps right after a change to or from silence ramp
// their level and are left out.
TEST(AudioContent, EveryPcSpeakerEffectIsASquareWaveFollowingItsTones) {
    const DataSet& set = Compiled();
    for (int n = 0; n < EFFECTSETSIZE; ++n) {
        RestartPlayer(RATE);
        const ByteVector& c = set.audioChunks[FIRSTPCEFFECTCHUNK + n];
        PcSpeakerEffect e;
        ASSERT_TRUE(SD_ReadPcSpeakerEffect(c.data(), static_cast<int32_t>(c.size()), e));
        SD_PCPlaySound(e);
        std::vector<int16_t> s = Pull(FIRSTSTEP + (e.length + 1) * NOTEFRAMES);
        EXPECT_FALSE(SD_PCEffectSounding()) << "sound " << n;
        // Starts at the second step, because each step is compared with the one before it and the
        // crossing count looks back one frame.
        for (uint32_t step = 1; step < e.length; ++step) {
            uint8_t tone = e.tones[step];
            // Skips a step whose neighbour before it is silent when it is not, or the other way
            // round, since the level is still ramping there.
            if ((tone == 0) != (e.tones[step - 1] == 0)) continue;
            long from = FIRSTSTEP + step * NOTEFRAMES, to = from + NOTEFRAMES;
            int full = 0, silent = 0, crossings = 0;
            for (long i = from; i < to; ++i) {
                full += std::abs(s[i]) == PCSPEAKERLEVEL;
                silent += s[i] == 0;
                crossings += (s[i - 1] < 0) != (s[i] < 0);
            }
            if (tone == 0) {
                EXPECT_EQ(silent, NOTEFRAMES) << "sound " << n << " step " << step;
                continue;
            }
            EXPECT_EQ(full, NOTEFRAMES) << "sound " << n << " step " << step;
            // A square wave changes sign twice a period, so a step of 315 frames holds Hz / 70
            // crossings: ten for a 700 Hz tone. The tolerance allows for where in its period the
            // wave stands at the edges of the window.
            double expected = 2 * SD_PCToneHz(tone) * NOTEFRAMES / RATE;
            EXPECT_NEAR(crossings, expected, 2.5) << "sound " << n << " step " << step << " tone " << int(tone);
        }
    }
    OPL_Shutdown();
}

TEST(AudioContent, DigitizedSoundsHaveSensibleLengthsAndLevels) {
    const DataSet& set = Compiled();
    // The samples are one byte each at 7042 a second, so the count divided by the rate is the
    // duration.
    auto seconds = [&set](int index) { return DigitizedSoundSamples(set, index).size() / 7042.0; };
    for (int index = 0; index < DIGISOUNDCOUNT; ++index) {
        ByteVector s = DigitizedSoundSamples(set, index);
        ASSERT_GE(s.size(), 1u) << index;
        int peak = 0;
        // Samples are unsigned with silence at 128. A peak above 64 means the sound uses more than
        // half of the available swing.
        for (uint8_t v : s) peak = std::max(peak, std::abs(v - 128));
        EXPECT_GT(peak, 64) << "digitized sound " << index;
        if (index != PUSHWALLDIGI) {
            EXPECT_LE(seconds(index), 2.0) << "digitized sound " << index;
        }
    }
    // The push-wall's grind lasts while the wall slides its two tiles.
    EXPECT_NEAR(seconds(PUSHWALLDIGI), 256 / 70.0, 0.05);
    const int playerGuns[] = {4, 5, 6};  // rifle, pistol, gatling: they cut each other off
    for (int index : playerGuns) EXPECT_LE(seconds(index), 0.3) << index;
    const int doors[] = {2, 3};
    for (int index : doors) EXPECT_NEAR(seconds(index), 0.9, 0.2) << index;
}

// ---- the enemies' voices ----

std::vector<double> Centred(const ByteVector& s) {
    // Moves the resting level from 128 to 0. Without this the constant offset would swamp the
    // loudness, and no sample would ever cross zero.
    std::vector<double> v(s.size());
    for (size_t i = 0; i < s.size(); ++i) v[i] = s[i] - 128.0;
    return v;
}

// The caller must keep from + n within the sound; nothing is clamped here.
double FrameRms(const std::vector<double>& s, size_t from, size_t n) {
    double sum = 0;
    for (size_t i = from; i < from + n; ++i) sum += s[i] * s[i];
    return std::sqrt(sum / static_cast<double>(n));
}

// Where a sound is voiced, its pitch in frames of 40 ms every 20 ms (0 for a
// quiet or unvoiced frame): the shortest period among those whose normalised
// autocorrelation comes within 10% of the best, over 50..470 Hz.
std::vector<double> PitchTrack(const std::vector<double>& s, double loud) {
    // All in samples at 7042 Hz: 282 is 40 ms and 141 is 20 ms, while lags of 15 and 140 are
    // periods of about 469 and 50 Hz. A tail shorter than a frame is not measured.
    const size_t frame = 282, hop = 141, shortest = 15, longest = 140;
    std::vector<double> track;
    for (size_t at = 0; at + frame <= s.size(); at += hop) {
        if (FrameRms(s, at, frame) < loud) {
            track.push_back(0);
            continue;
        }
        // Two entries beyond the longest lag's index base, so that the peak test at lag 140 can
        // read its neighbour at 141. Entries below the shortest lag stay 0, which lets lag 15
        // count as a peak too.
        std::vector<double> r(longest + 2, 0.0);
        for (size_t lag = shortest; lag <= longest + 1; ++lag) {
            // The tiny starting energies keep the division below defined even when a stretch is
            // all zero.
            double xy = 0, xx = 1e-9, yy = 1e-9;
            for (size_t i = at; i + lag < at + frame; ++i) {
                xy += s[i] * s[i + lag];
                xx += s[i] * s[i];
                yy += s[i + lag] * s[i + lag];
            }
            r[lag] = xy / std::sqrt(xx * yy);
        }
        // Lag 141 is left out of the maximum, as it is computed only to serve as a neighbour.
        double best = *std::max_element(r.begin() + shortest, r.begin() + longest + 1);
        double pitch = 0;
        // A periodic wave matches itself just as well at twice its period, so picking the best lag
        // could halve the pitch. The first peak close to the best avoids that: a wave of period 70
        // gives 7042 / 70 = 100.6 Hz, although lag 140 fits equally well. Below a best match of
        // 0.6 the frame counts as unvoiced and stays 0.
        for (size_t lag = shortest; best >= 0.6 && lag <= longest && pitch == 0; ++lag)
            if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) pitch = 7042.0 / lag;
        track.push_back(pitch);
    }
    return track;
}

// The highest share of zero crossings in a loud 10 ms frame: above about a
// third the frame is noise, as a consonant is, rather than a voiced vowel.
double NoisiestFrame(const std::vector<double>& s, double loud) {
    const size_t frame = 70;
    double noisiest = 0;
    for (size_t at = 0; at + frame <= s.size(); at += frame) {
        if (FrameRms(s, at, frame) < loud) continue;
        int crossings = 0;
        for (size_t i = at + 1; i < at + frame; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
        noisiest = std::max(noisiest, static_cast<double>(crossings) / frame);
    }
    return noisiest;
}

// Each enemy kind's alert and death cries (digitized indices).
struct EnemyVoice {
    const char* kind;
    std::vector<int> sounds;
};
// The names serve only the failure messages. No index stands under two kinds, so each kind's pitch
// is drawn from its own cries.
const EnemyVoice enemyVoices[] = {
    {"sentry", {0, 12, 13, 34, 35, 40, 41, 42}},
    {"elite", {7, 20}},
    {"warden", {8, 9}},
    {"second warden", {43, 44}},
    {"boss", {18, 19}},
    {"decoy", {23, 26}},
    {"darter", {25, 24}},
    {"captain", {27, 28}},
    {"gunner", {38, 45}},
    {"brute", {17}},
    {"bomber", {36}},
    {"armoured boss", {33}},
};

TEST(AudioContent, EnemiesSpeakWithPitchContoursConsonantsAndAVoiceOfTheirKind) {
    const DataSet& set = Compiled();
    std::vector<std::pair<double, std::string>> kindPitches;
    for (const EnemyVoice& kind : enemyVoices) {
        std::vector<double> pooled;
        for (int index : kind.sounds) {
            std::vector<double> s = Centred(DigitizedSoundSamples(set, index));
            double loudest = 0;
            // Loudness is judged relative to the sound's own loudest 10 ms, and a tenth of that is
            // the threshold, so a soft recording is treated like a loud one.
            for (size_t at = 0; at + 70 <= s.size(); at += 70) loudest = std::max(loudest, FrameRms(s, at, 70));
            std::vector<double> track = PitchTrack(s, loudest / 10);
            std::vector<double> voiced;
            for (double p : track)
                if (p > 0) voiced.push_back(p);
            // Asserted, not merely expected: the searches for the highest and lowest pitch and the
            // median below are dereferenced and need values.
            ASSERT_GE(voiced.size(), 5u) << kind.kind << ", digitized sound " << index;
            // The pitch rises to a peak inside the sound and falls again.
            auto peak = std::max_element(voiced.begin(), voiced.end());
            double lowest = *std::min_element(voiced.begin(), voiced.end());
            // A rise of a quarter at the least, for instance from 100 to 125 Hz, so a monotone cry
            // fails.
            EXPECT_GE(*peak / lowest, 1.25) << kind.kind << ", digitized sound " << index;
            EXPECT_TRUE(peak != voiced.begin() && peak != voiced.end() - 1)
                << kind.kind << ", digitized sound " << index;
            EXPECT_GE(NoisiestFrame(s, loudest / 10), 0.35)
                << kind.kind << ", digitized sound " << index << " has no consonant";
            pooled.insert(pooled.end(), voiced.begin(), voiced.end());
        }
        // The median of all voiced frames of the kind; unlike a mean, it is hardly moved by a few
        // misjudged octaves. For an even count this takes the upper of the two middle values.
        std::nth_element(pooled.begin(), pooled.begin() + static_cast<long>(pooled.size() / 2), pooled.end());
        kindPitches.push_back({pooled[pooled.size() / 2], kind.kind});
    }
    // Once sorted, comparing neighbours is enough: if each is 5% above the last, pairs further
    // apart differ by more. Medians of 100 and 104 Hz would fail.
    std::sort(kindPitches.begin(), kindPitches.end());
    for (size_t i = 1; i < kindPitches.size(); ++i)
        EXPECT_GE(kindPitches[i].first / kindPitches[i - 1].first, 1.05)
            << kindPitches[i - 1].second << " (" << kindPitches[i - 1].first << " Hz) and " << kindPitches[i].second
            << " (" << kindPitches[i].first << " Hz) sound alike";
}

TEST(AudioContent, SongsLoopSeamlesslyOnVoicesOneToEight) {
    const DataSet& set = Compiled();
    // A minute or two of every song goes through the emulator: at a quarter of
    // the usual rate, which keeps the levels and sample peaks of the output.
    const int rate = RATE / 4;
    for (int song : referencedSongs) {
        const ByteVector& chunk = set.audioChunks[FIRSTMUSICCHUNK + song];
        std::vector<MusicEvent> events = EventsOf(chunk);
        // Effects play on voice 0, so a song that wrote to it would disturb a sounding effect, and
        // the effect would cut into the song.
        for (const MusicEvent& e : events)
            EXPECT_FALSE(WritesVoiceZero(e.reg)) << "song " << song << " writes " << int(e.reg);
        // Integer division gives 15 frames a tick at this rate of 11025.
        long loop = LoopTicks(events) * (rate / 700);
        EXPECT_GT(loop, 5 * rate) << "song " << song;
        RestartPlayer(rate);
        SD_StartMusicData(chunk.data(), static_cast<int>(chunk.size()), 0);
        // One second past the wrap, of which the comparison below uses the first half.
        std::vector<int16_t> s = Pull(loop + rate);
        double level = Rms(s, 0, loop);
        EXPECT_GT(level, 500) << "song " << song << " is nearly silent";
        int clipped = 0;
        // Samples at either end of the 16-bit range are taken as cut off.
        for (int16_t v : s) clipped += v == 32767 || v == -32768;
        EXPECT_EQ(clipped, 0) << "song " << song;
        // The half second before the wrap and the one after it sound alike in level.
        long half = rate / 2;
        double before = Rms(s, loop - half, loop), after = Rms(s, loop, loop + half);
        // On a log2 scale, so a drop weighs as much as a rise: the louder half may be at most
        // about 2.8 times the quieter. A song that goes silent after the wrap fails.
        EXPECT_LT(std::fabs(std::log2(after / before)), 1.5) << "song " << song << ": " << before << " -> " << after;
    }
    OPL_Shutdown();
}

TEST(AudioContent, EverySongsFirstLoopLastsOneToTwoMinutes) {
    const DataSet& set = Compiled();
    for (int song : referencedSongs) {
        // Worked out from the delays alone, without rendering: the limits are 42000 and 84000
        // ticks.
        double seconds = LoopTicks(EventsOf(set.audioChunks[FIRSTMUSICCHUNK + song])) / 700.0;
        EXPECT_GE(seconds, 60) << "song " << song;
        EXPECT_LE(seconds, 120) << "song " << song;
    }
}

// A song's groove as its source writes it: the rhythm of its bass column that
// repeats most from bar to bar (where notes start, hold and release), and the
// bar of its kick, snare and hat columns that repeats most.
struct Groove {
    std::string bass, drums;
};

// The map keeps the bars sorted and only a higher count replaces the choice, so among equally
// frequent bars the first in sort order wins and the result does not depend on their order in the
// song. No bars give an empty string.
std::string MostRepeated(const std::vector<std::string>& bars) {
    std::map<std::string, int> counts;
    for (const std::string& b : bars) ++counts[b];
    std::string best;
    for (const auto& [bar, count] : counts)
        if (best.empty() || count > counts[best]) best = bar;
    return best;
}

// Reads the song source directly, because the compiled chunk holds only register writes and no
// longer tells bass from drums. Returns empty patterns for a file that cannot be opened or has no
// bar line, which the test using it reports as a song without bass.
Groove GrooveOf(int song) {
    char path[256];
    std::snprintf(path, sizeof path, "%s/content/audio/songs/song%02d.txt", TVK_SOURCE_DIR, song);
    std::ifstream in(path);
    std::vector<std::string> voices;  // instrument of each column
    std::vector<std::vector<std::string>> rows;
    size_t barRows = 0;
    bool inRows = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        // Only a word that begins with # starts a comment, so a sharp such as C#4 is kept as a
        // note.
        for (std::string word; words >> word && word[0] != '#';) w.push_back(word);
        if (w.empty()) continue;
        if (inRows)
            rows.push_back(w);
        else if (w[0] == "bar")
            barRows = std::stoul(w[1]);
        else if (w[0] == "voice")
            voices.push_back(w[2]);
        else if (w[0] == "rows")
            inRows = true;
    }
    if (barRows == 0) return {};
    std::vector<std::string> bassBars, drumBars;
    // Rows after the last full bar are ignored.
    for (size_t top = 0; top + barRows <= rows.size(); top += barRows) {
        std::string bass, drums;
        for (size_t v = 0; v < voices.size(); ++v) {
            bool drum = voices[v] == "kick" || voices[v] == "snare" || voices[v] == "hat";
            if (!drum && voices[v] != "bass") continue;
            for (size_t r = top; r < top + barRows; ++r) {
                const std::string& cell = rows[r][v];
                // Pitch is dropped and only the rhythm is kept: a note becomes x, a hold - and a
                // release =. The cells C-2, ---, ===, E-2 give "x-=x", so a transposed copy of a
                // bass line still counts as the same.
                bool note = cell != "---" && cell != "===";
                (drum ? drums : bass) += note ? 'x' : cell[0];
            }
            // Closes each drum column, so a hit keeps its instrument: a kick of x--- with a snare
            // of --x- gives "x---|--x-|".
            if (drum) drums += '|';
        }
        bassBars.push_back(bass);
        drumBars.push_back(drums);
    }
    return {MostRepeated(bassBars), MostRepeated(drumBars)};
}

TEST(AudioContent, NoTwoSongsShareTheirBassOrDrumPattern) {
    std::vector<Groove> grooves;
    for (int song : referencedSongs) {
        grooves.push_back(GrooveOf(song));
        EXPECT_FALSE(grooves.back().bass.empty()) << "song " << song << " has no bass in whole bars";
        // The column separators make even a silent drum bar non-empty, so the test looks for an
        // actual hit.
        EXPECT_NE(grooves.back().drums.find('x'), std::string::npos) << "song " << song << " has no drums";
    }
    for (size_t a = 0; a < grooves.size(); ++a)
        for (size_t b = a + 1; b < grooves.size(); ++b) {
            EXPECT_NE(grooves[a].bass, grooves[b].bass)
                << "songs " << referencedSongs[a] << " and " << referencedSongs[b];
            EXPECT_NE(grooves[a].drums, grooves[b].drums)
                << "songs " << referencedSongs[a] << " and " << referencedSongs[b];
        }
}

// Writes the compiled set back out as sources and compiles those, so a loss in either direction
// shows up. Chunks must match byte for byte; digitized sounds are compared by their samples.
TEST(AudioContent, WrittenSourcesCompileToTheSameData) {
    const DataSet& set = Compiled();
    ScratchDirectory scratch("audio");
    const std::string& dir = scratch.Path();
    std::string error;
    ASSERT_TRUE(WriteAudioSources(set, dir, error)) << error;
    // The written effects name their instruments inline; songs are raw events.
    DataSet again;
    ASSERT_TRUE(CompileAudioContent(dir, again, error)) << error;
    EXPECT_EQ(again.audioChunks, set.audioChunks);
    ASSERT_EQ(again.digiList.size(), set.digiList.size());
    for (size_t i = 0; i < set.digiList.size(); ++i)
        EXPECT_EQ(DigitizedSoundSamples(again, static_cast<int>(i)), DigitizedSoundSamples(set, static_cast<int>(i)))
            << i;
}

// Makes one text of the list, so a mismatch shows all messages at once and their order counts too.
std::string Joined(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults) text += fault + "\n";
    return text;
}

// The effect lines of every sound but those in `left out`, one a line.
std::string EffectLines(std::initializer_list<int> leftOut) {
    std::string text;
    for (int n = 0; n < EFFECTSETSIZE; ++n)
        if (std::find(leftOut.begin(), leftOut.end(), n) == leftOut.end())
            text += std::to_string(n) + " 10 tone 4 80\n";
    return text;
}

// Each reader names every bad line of its text in one run, and goes on after each.
TEST(AudioSources, NameEveryBadLineOfATextWithTheFix) {
    std::vector<FmInstrument> instruments;
    std::vector<std::string> faults;
    // "broken" is defined with a fault: its users are not reported again.
    EXPECT_FALSE(ParseInstruments("tone 21 21 3F 00 F0 F0 0F 0F 00 00 00\nbroken 21\n", instruments, faults));
    // The faulty definition still enters its name, which is what lets later readers tell a broken
    // instrument from an unknown one.
    ASSERT_EQ(instruments.size(), 2u);
    enum Reader { INSTRUMENTS, EFFECTS, SONG };
    struct Case {
        Reader reader;
        std::string text;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {INSTRUMENTS, "# comment\nbass 21 21 1C\n", {"line 2: expected: name and 11 hex register bytes, has 3 bytes"}},
        {INSTRUMENTS,
         "a 21 21 3F 00 F0 F0 0F 0F 00 00 ZZ\nb 1\na 21 21 3F 00 F0 F0 0F 0F 00 00 00\n",
         {"line 1: bad hex byte ZZ: two hex digits 00..FF",
          "line 2: expected: name and 11 hex register bytes, has 1 bytes",
          "line 3: instrument a is defined again (first on line 1)"}},
        {EFFECTS, "0 10 tone 4 80\n", {"sounds 1..86 are missing: every sound 0..86 needs a line"}},
        {EFFECTS,
         "3 10 tone 4 80\n5 10 flute 4 80\n40 10 broken 4 80\n99 10 tone 4 80\n41 10 hex:00 4 80\n"
         "60 10 tone 4 80 QQ\n61 10 hex:00000000000000000000000000000000 4 80\n" +
             EffectLines({5, 40, 41, 60, 61, 62}),
         {"line 2: unknown instrument flute: define it in instruments.txt, or write hex: and 32 hex digits",
          "line 4: expected: sound (0..86) priority (0..65535) instrument block (0..7) notes...",
          "line 5: bad instrument hex:00: write hex: and 32 hex digits",
          "line 6: bad note byte QQ (hex F-number low byte, -- rest, xx*n repeats)",
          "line 7: the instrument's sustain/release bytes are both 0: give one of them a release, e.g. 0F",
          "line 11: sound 3 is defined again (first on line 1)",
          "sound 62 is missing: every sound 0..86 needs a line"}},
        {SONG, "", {"a song starts with: tempo <ticks per row>, or raw"}},
        {SONG, "bogus\nvoice 1 tone\n", {"line 1: a song starts with: tempo <ticks per row>, or raw"}},
        {SONG, "raw\n", {"a song needs at least one event"}},
        {SONG,
         "raw\n20 01\nZZ 00 5\n20 01 70000\n20 01 5\n",
         {"line 2: expected: register value delay (hex, hex, decimal ticks 0..65535)",
          "line 3: expected: register value delay (hex, hex, decimal ticks 0..65535)",
          "line 4: expected: register value delay (hex, hex, decimal ticks 0..65535)"}},
        {SONG,
         "tempo 10\nrows\nC-4\n",
         {"line 2: a song needs at least one voice: add voice <1..8> <instrument> before rows"}},
        {SONG, "tempo 10\nvoice 1 tone\n", {"expected: rows"}},
        {SONG, "tempo 10\nvoice 1 tone\nrows\n", {"line 3: a song needs at least one row"}},
        {SONG,
         "tempo 10\nbar 4\nvoice 1 tone\nrows\nC-4\n---\nD-4\n",
         {"line 7: 3 rows are not whole bars of 4 rows: add 1 or remove 3"}},
        // Every bad header, voice, row and cell of one song; the broken instrument's column is read.
        {SONG,
         "tempo 0\nbar 0\nvoice 9 tone\nvoice 2 flute\nvoice 3 broken\nvoice 4 tone\nrows\n"
         "C-4 --- --- ---\nX-4 Y-4 === E-4\n--- ---\n",
         {"line 1: expected: tempo <ticks per row 1..65535>", "line 2: expected: bar <rows per bar 1..256>",
          "line 3: expected: voice <1..8> <instrument>",
          "line 4: unknown instrument flute: define it in instruments.txt",
          "line 9: bad cell X-4 (a note like C-4 or C#4, --- hold, === off)",
          "line 9: bad cell Y-4 (a note like C-4 or C#4, --- hold, === off)",
          "line 10: a row needs one cell per voice (4), has 2"}},
    };
    for (const Case& c : cases) {
        // A copy for each case, so that names one case defines cannot turn into duplicates in a
        // later one.
        std::vector<FmInstrument> defined = instruments;
        std::vector<ByteVector> chunks;
        ByteVector chunk;
        // The readers append to this list; without clearing it, messages from the setup or the
        // previous case would be compared as well.
        faults.clear();
        const bool ok = c.reader == INSTRUMENTS ? ParseInstruments(c.text, defined, faults)
                        : c.reader == EFFECTS   ? CompileEffects(c.text, instruments, chunks, faults)
                                                : CompileSong(c.text, instruments, chunk, faults);
        EXPECT_FALSE(ok) << c.text;
        EXPECT_EQ(Joined(faults), Joined(c.faults)) << c.text;
    }
}

// One run over a set of sources with several faulty files names every one of them; a faulty sound
// keeps its place, so the sounds after it keep their numbers.
TEST(AudioSources, OneRunNamesEveryFaultyFile) {
    const DataSet& set = Compiled();
    ScratchDirectory scratch("audio-faults");
    const std::string dir = scratch.Path();
    std::string error;
    ASSERT_TRUE(WriteAudioSources(set, dir, error)) << error;
    ByteVector samples = {1, 2, 3};
    std::string resampled = WriteDigitizedWave(samples);
    // The sample rate is stored at byte 24, low byte first: 44 AC is 0xAC44 = 44100. The two
    // higher bytes are zero for both rates and need no change.
    resampled[24] = 0x44;  // 44100 Hz
    resampled[25] = static_cast<char>(0xAC);
    // The replaced instrument file leaves the written effects intact, since they spell out their
    // instruments. Song 3 uses both an unknown name and the broken one, and only the unknown one
    // should be reported.
    const std::pair<const char*, std::string> damage[] = {
        {"/audio/instruments.txt", "fine 21 21 3F 00 F0 F0 0F 0F 00 00 00\nbad 21\n"},
        {"/audio/songs/song03.txt", "tempo 10\nvoice 1 flute\nvoice 2 bad\nrows\nX-4 C-4\n"},
        {"/audio/digitized/02.wav", "not a wave"},
        {"/audio/digitized/09.wav", resampled},
    };
    for (const auto& [file, bytes] : damage) std::ofstream(dir + file, std::ios::binary | std::ios::trunc) << bytes;
    std::ofstream(dir + "/audio/effects.txt", std::ios::app) << "7 10 fine 4 80\n";
    for (const char* file : {"/audio/songs/song04.txt", "/audio/songs/song05.txt", "/audio/digitized/30.wav"})
        ASSERT_EQ(std::remove((dir + file).c_str()), 0) << file;
    DataSet again;
    EXPECT_FALSE(CompileAudioContent(dir, again, error));
    const std::string audio = dir + "/audio/";
    // The order matters: instruments, effects, songs, then digitized sounds, each group by rising
    // number. The missing song 5 does not appear.
    const std::string expected[] = {
        audio + "instruments.txt: line 2: expected: name and 11 hex register bytes, has 1 bytes",
        audio + "effects.txt: line 89: sound 7 is defined again (first on line 9)",
        audio + "songs/song03.txt: line 2: unknown instrument flute: define it in instruments.txt",
        audio + "songs/song03.txt: line 5: bad cell X-4 (a note like C-4 or C#4, --- hold, === off)",
        audio + "songs/song04.txt: cannot open: the game plays song 4, so it must exist",
        audio + "digitized/02.wav: not a RIFF WAVE file: save it as WAV, 8-bit unsigned mono PCM at 7042 Hz",
        audio +
            "digitized/09.wav: the sound must be sampled at 7042 Hz, is 44100 Hz: resample it, e.g. sox in.wav "
            "-r 7042 -c 1 -b 8 -e unsigned-integer out.wav",
        audio + "digitized/30.wav: cannot open",
    };
    std::string joined;
    // The first fault stands bare, and each later one begins a new line with the program's prefix.
    for (const std::string& fault : expected) joined += (joined.empty() ? "" : "\ntvkpack: ") + fault;
    EXPECT_EQ(error, joined);
    ASSERT_EQ(again.digiList.size(), static_cast<size_t>(DIGISOUNDCOUNT));
    EXPECT_TRUE(DigitizedSoundSamples(again, 9).empty());
    // Neighbours of the damaged sounds 9 and 30, and the last sound: had a faulty one been dropped
    // from the list, these would have moved down by one.
    for (int n : {8, 10, 31, 45}) EXPECT_EQ(DigitizedSoundSamples(again, n), DigitizedSoundSamples(set, n)) << n;
    EXPECT_TRUE(again.audioChunks[FIRSTMUSICCHUNK + 3].empty());
    EXPECT_EQ(again.audioChunks[FIRSTMUSICCHUNK + 6], set.audioChunks[FIRSTMUSICCHUNK + 6]);
    EXPECT_FALSE(again.audioChunks[FIRSTMUSICCHUNK + 5].empty()) << "a song the game never plays may be left out";
    // The duplicate added to effects.txt is still there, yet that file must not be named now:
    // without instruments, faults found in the files that use them would only hide the real cause.
    std::remove((audio + "instruments.txt").c_str());
    EXPECT_FALSE(CompileAudioContent(dir, again, error));
    EXPECT_EQ(error.find(audio + "instruments.txt: cannot open: effects and songs name their instruments there"), 0u)
        << error;
    EXPECT_EQ(error.find("effects.txt"), std::string::npos) << error;
}

TEST(AudioSources, TrackerSongsBecomeRegisterEvents) {
    std::vector<FmInstrument> instruments;
    std::vector<std::string> faults;
    ASSERT_TRUE(ParseInstruments("tone 21 31 3F 00 F0 F0 0F 0F 00 00 00\n", instruments, faults));
    ByteVector chunk;
    ASSERT_TRUE(
        CompileSong("tempo 50\nvoice 2 tone\nrows\nA-4 # the A above middle C\n---\n===\n", instruments, chunk, faults))
        << faults.front();
    // At 50 ticks a row, the three rows become one note held for two rows and a release that lasts
    // one.
    std::vector<MusicEvent> e = EventsOf(chunk);
    // Eleven instrument writes for voice 2 (operator cells 2 and 5), the note,
    // the release, and the closing event.
    ASSERT_EQ(e.size(), 11u + 3u + 1u + 1u);
    EXPECT_EQ(e[0].reg, 0x22);
    EXPECT_EQ(e[1].reg, 0x25);
    EXPECT_EQ(e[10].reg, 0xC2);
    // A-4 = 440 Hz at block 4: F = 440 * 2^20 / (49716 * 16) = 580.
    EXPECT_EQ(e[12].reg, 0xA2);
    EXPECT_EQ(e[12].value, 580 & 0xFF);
    EXPECT_EQ(e[13].reg, 0xB2);
    // 0x20 is the key-on bit, the block sits above it in bits 2 to 4, and the top two bits of 580
    // = 0x244 come last: 0x20 | 0x10 | 0x02 = 0x32.
    EXPECT_EQ(e[13].value, 0x20 | (4 << 2) | (580 >> 8));
    EXPECT_EQ(e[13].delay, 100);  // the first row and the held second row
    EXPECT_EQ(e[14].reg, 0xB2);
    // The same pitch with the key bit cleared, 0x12, so the note fades at its own pitch.
    EXPECT_EQ(e[14].value, (4 << 2) | (580 >> 8));
    EXPECT_EQ(e[14].delay, 50);
}

TEST(AudioSources, WaveFilesMustBeEightBitMonoAt7042Hz) {
    // An odd count on purpose: RIFF pads chunks to an even length, and exactly five samples must
    // come back.
    ByteVector samples = {1, 2, 3, 250, 128};
    std::string image = WriteDigitizedWave(samples);
    ByteVector back;
    std::string error;
    ASSERT_TRUE(ReadDigitizedWave(image, back, error)) << error;
    EXPECT_EQ(back, samples);
    std::string wrongRate = image;
    wrongRate[24] = 0x44;  // 44100 Hz low byte
    wrongRate[25] = static_cast<char>(0xAC);
    EXPECT_FALSE(ReadDigitizedWave(wrongRate, back, error));
    EXPECT_NE(error.find("sampled at 7042 Hz, is 44100 Hz"), std::string::npos) << error;
    // Thirty bytes end in the middle of the format block, and the last case has nothing but the
    // opening tag; both must be refused without reading past the end.
    EXPECT_FALSE(ReadDigitizedWave(image.substr(0, 30), back, error));
    EXPECT_FALSE(ReadDigitizedWave("RIFF", back, error));
}

}  // namespace
