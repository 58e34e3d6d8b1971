// The sound-source readers on arbitrary text: instruments, effects, songs
// and WAV images. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/audio_content.h"

// Feeds the text after the first byte to one of four readers, chosen by that byte modulo 4, so 5
// picks the effects. Results and faults are dropped: a run fails only by crashing or tripping a
// sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    std::vector<std::string> faults;
    std::vector<FmInstrument> instruments;
    // Effects and songs are compiled against this fixed list, so the input needn't supply
    // instruments itself.
    ParseInstruments("tone 21 31 3F 00 F0 F0 0F 0F 00 00 00\nbroken 21\n", instruments, faults);
    switch (data[0] % 4) {
        case 0: ParseInstruments(text, instruments, faults); break;
        case 1: {
            std::vector<ByteVector> chunks;
            CompileEffects(text, instruments, chunks, faults);
            break;
        }
        case 2: {
            ByteVector chunk;
            CompileSong(text, instruments, chunk, faults);
            break;
        }
        default: {
            ByteVector samples;
            ReadDigitizedWave(text, samples, error);
            break;
        }
    }
    return 0;
}
