// The audio archive on any bytes: a 16-bit length n, n bytes of offset file,
// then the data file; and the whole input read as an offset file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/data_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    DataSet set;
    std::string error;
    std::string whole(bytes, size);
    ReadAudioFiles(whole, whole, set, error);
    if (size < 2) return 0;
    size_t headBytes = data[0] | data[1] << 8;
    if (headBytes > size - 2) return 0;
    ReadAudioFiles(std::string(bytes + 2, headBytes), std::string(bytes + 2 + headBytes, size - 2 - headBytes), set,
                   error);
    return 0;
}
