// fmrender: plays a music chunk or an AdLib effect of a data set through the
// FM emulator and writes the result as a 16-bit stereo WAV file.
//
//   fmrender <gamedataDir> <chunk> <out.wav> [seconds] [rate]
//
// Chunks 87..173 are the AdLib effects of sounds 0..86 (rendered until the
// effect ends, or for `seconds`); chunks from 261 on are songs (default 30 s).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data/audio_archive.h"
#include "data/data_set.h"
#include "sound/music.h"
#include "sound/sound_manager.h"

namespace {

// Writes the low byte first, as RIFF files need whatever the host's byte order: 0x1234 is stored
// as 34 12. PutLong keeps to the same order by sending its low word first.
void PutWord(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

void PutLong(std::string& s, uint32_t v) {
    PutWord(s, static_cast<uint16_t>(v));
    PutWord(s, static_cast<uint16_t>(v >> 16));
}

// Builds the whole file in memory, so both size fields are known before any sample is added. The
// 36 counts what follows the RIFF size besides the samples: 4 bytes of "WAVE", 24 of format chunk
// and 8 of data header. One second at 44100 Hz is 88200 values, so 176400 data bytes and a RIFF
// size of 176436.
std::string WaveFile(const std::vector<int16_t>& stereo, int rate) {
    std::string w = "RIFF";
    uint32_t dataBytes = static_cast<uint32_t>(2 * stereo.size());
    PutLong(w, 36 + dataBytes);
    w += "WAVEfmt ";
    PutLong(w, 16);
    // Format 1 is plain PCM, followed by two channels. A stereo frame takes 4 bytes, which gives
    // both the byte rate and the block size below.
    PutWord(w, 1);
    PutWord(w, 2);
    PutLong(w, static_cast<uint32_t>(rate));
    PutLong(w, static_cast<uint32_t>(rate) * 4);
    PutWord(w, 4);
    PutWord(w, 16);
    w += "data";
    PutLong(w, dataBytes);
    for (int16_t v : stereo) PutWord(w, static_cast<uint16_t>(v));
    return w;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: fmrender <gamedataDir> <chunk> <out.wav> [seconds] [rate]\n"
                 "  chunk 87..173: AdLib effect of sound chunk-87; 261 and up: song chunk-261\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) return Usage();
    int chunk = std::atoi(argv[2]);
    double seconds = argc > 4 ? std::atof(argv[4]) : 0;
    int rate = argc > 5 ? std::atoi(argv[5]) : 44100;
    // Text that is not a number reads as 0, so a bad rate is refused here, while bad seconds count
    // as not given.
    if (rate < 1000 || rate > 192000 || seconds < 0 || seconds > 3600) return Usage();
    DataSet set;
    std::string error;
    if (!ReadDataSet(argv[1], set, error)) {
        std::fprintf(stderr, "fmrender: %s\n", error.c_str());
        return 1;
    }
    if (chunk < 0 || chunk >= static_cast<int>(set.audioChunks.size())) {
        std::fprintf(stderr, "fmrender: the data set has no audio chunk %d\n", chunk);
        return 1;
    }
    const ByteVector& bytes = set.audioChunks[chunk];
    SD_StartFmPlayer(rate);
    bool effect = chunk >= FIRSTADLIBEFFECTCHUNK && chunk < FIRSTADLIBEFFECTCHUNK + EFFECTSETSIZE;
    if (effect) {
        AdLibEffect record;
        if (!SD_ReadAdLibEffect(bytes.data(), static_cast<int32_t>(bytes.size()), record) || record.length == 0 ||
            !SD_ALInstrumentValid(record.instrument)) {
            std::fprintf(stderr, "fmrender: chunk %d is not a valid AdLib effect\n", chunk);
            return 1;
        }
        SDL_ALPlaySound(record);
    } else if (chunk >= FIRSTMUSICCHUNK) {
        if (bytes.size() < 6) {
            std::fprintf(stderr, "fmrender: chunk %d holds no music events\n", chunk);
            return 1;
        }
        SD_StartMusicData(bytes.data(), static_cast<int>(bytes.size()), 0);
        // Songs get their default here, so in the loop below a zero length can only belong to an
        // effect.
        if (seconds == 0) seconds = 30;
    } else {
        std::fprintf(stderr, "fmrender: chunk %d is neither an AdLib effect nor a song\n", chunk);
        return 1;
    }
    // Blocks of one tick; an effect without a length ends a second after its notes.
    std::vector<int16_t> out;
    std::vector<int16_t> block(2 * static_cast<size_t>(samplesPerTick));
    // Counted in stereo frames, half the number of values in out: 30 s at 44100 Hz is 1323000. An
    // effect without a length stops at 60 s at the latest. Whole blocks are added, so the result
    // may run slightly past the limit.
    long limit = static_cast<long>((seconds > 0 ? seconds : 60) * rate);
    long tail = -1;
    while (static_cast<long>(out.size() / 2) < limit) {
        SD_GenerateAudio(nullptr, reinterpret_cast<uint8_t*>(block.data()), static_cast<int>(2 * block.size()));
        out.insert(out.end(), block.begin(), block.end());
        // A tail of -1 means the effect is still sounding. It is set once, to the present length
        // plus one second of frames: silence at frame 22050 with a rate of 44100 gives 66150.
        if (effect && seconds == 0 && tail < 0 && !SD_ALEffectSounding())
            tail = static_cast<long>(out.size() / 2) + rate;
        if (tail >= 0 && static_cast<long>(out.size() / 2) >= tail) break;
    }
    std::ofstream file(argv[3], std::ios::binary);
    file << WaveFile(out, rate);
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!file) {
        std::fprintf(stderr, "fmrender: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%s: %.2f s at %d Hz\n", argv[3], static_cast<double>(out.size() / 2) / rate, rate);
    return 0;
}
