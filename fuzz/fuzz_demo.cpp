// The demo header check and the record decoder on arbitrary bytes: an
// accepted image must let every record of its stated length be decoded
// without reading past the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shell/game_loop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    // A copy of exactly `size` bytes, so that the sanitizer sees any overread.
    std::vector<uint8_t> image(data, data + size);
    int map = 0;
    int32_t length = 0;
    char message[128];
    if (!ParseDemoHeader(image.data(), static_cast<int32_t>(image.size()), &map, &length, message, sizeof message))
        return 0;
    if (map < 0 || map > 59 || length > static_cast<int32_t>(size)) std::abort();
    for (int32_t at = DEMOHEADER; at + DEMORECORD <= length; at += DEMORECORD) {
        const DemoFrame frame = DecodeDemoFrame(&image[static_cast<size_t>(at)]);
        uint8_t record[DEMORECORD];
        EncodeDemoFrame(frame, record);
        for (int i = 0; i < DEMORECORD; i++)
            if (record[i] != image[static_cast<size_t>(at) + i]) std::abort();
    }
    return 0;
}
