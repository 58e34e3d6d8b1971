// A music chunk, an AdLib effect record or a PC-speaker effect of any bytes
// through the FM player: the stream must loop inside its bytes and the effect
// readers must refuse records that do not fit their chunk.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/music.h"
#include "sound/opl.h"
#include "sound/pc_speaker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A low rate and blocks of a few ticks keep each run quick; the FM chip's
    // own synthesis has its own tests.
    static bool started = SD_StartFmPlayer(11025);
    (void)started;
    std::vector<uint8_t> chunk(data, data + size);  // exactly the input, so overreads are caught
    int length = size >= 2 ? (chunk[0] | (chunk[1] << 8)) : 0;
    int events =
        length ? (length <= static_cast<int>(size) - 2 ? length : static_cast<int>(size) - 2) : static_cast<int>(size);
    std::vector<int16_t> out(2 * 64);
    if (events / 2 > 0) {
        SD_StartMusicData(chunk.data(), static_cast<int>(size), 0);
        SD_GenerateAudio(nullptr, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(2 * out.size()));
        SD_StopMusic();
    }
    AdLibEffect effect;
    if (SD_ReadAdLibEffect(chunk.data(), static_cast<int32_t>(size), effect) && effect.length > 0 &&
        SD_ALInstrumentValid(effect.instrument)) {
        SDL_ALPlaySound(effect);
        SD_GenerateAudio(nullptr, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(2 * out.size()));
        SD_ALStopEffect();
        SD_GenerateAudio(nullptr, reinterpret_cast<uint8_t*>(out.data()), 64);  // lets the player drop the record
    }
    PcSpeakerEffect tones;
    if (SD_ReadPcSpeakerEffect(chunk.data(), static_cast<int32_t>(size), tones)) {
        SD_PCPlaySound(tones);
        SD_GenerateAudio(nullptr, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(2 * out.size()));
        SD_PCStopEffect();
        SD_GenerateAudio(nullptr, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(2 * out.size()));
    }
    return 0;
}
