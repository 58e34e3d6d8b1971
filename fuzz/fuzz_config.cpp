// The configuration reader on arbitrary bytes: decoding, the checks made on
// a read record and re-encoding must stay inside their buffers.
#include <cstddef>
#include <cstdint>

#include "shell/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConfigRecord record{};
    if (!DecodeConfiguration(data, size, record)) return 0;
    CheckConfiguration(record, ConfigHardware{size % 2 == 0, size % 3 == 0, size % 5 == 0, size % 7 == 0});
    uint8_t image[CONFIG_FILE_SIZE];
    EncodeConfiguration(record, image);
    return 0;
}
