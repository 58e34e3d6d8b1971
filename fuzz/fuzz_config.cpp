// The configuration reader on arbitrary bytes. Decoding then encoding gives
// the same bytes but the reserved ones; the checks made on a read record
// leave settings that are written, read and checked again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/config_file.h"

namespace {

constexpr size_t RESERVED_AT = 483, RESERVED_BYTES = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConfigRecord record{};
    if (!DecodeConfiguration(data, size, record)) return 0;
    uint8_t image[CONFIG_FILE_SIZE];
    EncodeConfiguration(record, image);
    uint8_t expected[CONFIG_FILE_SIZE];
    std::memcpy(expected, data, CONFIG_FILE_SIZE);
    std::memset(expected + RESERVED_AT, 0, RESERVED_BYTES);
    // A score name runs to its last byte at most: that byte is always read as 0.
    for (size_t entry = 0; entry < SCORE_COUNT; entry++) expected[2 + entry * 66 + SCORE_NAME_SIZE - 1] = 0;
    if (std::memcmp(image, expected, CONFIG_FILE_SIZE) != 0) std::abort();

    const ConfigHardware hardware{size % 2 == 0, size % 3 == 0, size % 5 == 0, size % 7 == 0};
    CheckConfiguration(record, hardware);
    uint8_t checked[CONFIG_FILE_SIZE];
    EncodeConfiguration(record, checked);
    ConfigRecord again{};
    if (!DecodeConfiguration(checked, sizeof checked, again)) std::abort();
    CheckConfiguration(again, hardware);
    uint8_t rechecked[CONFIG_FILE_SIZE];
    EncodeConfiguration(again, rechecked);
    if (std::memcmp(checked, rechecked, CONFIG_FILE_SIZE) != 0) std::abort();
    return 0;
}
