// The graphics archive on any bytes: a 1020-byte dictionary, a 450-byte
// offset file, then the data file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/data_set.h"
#include "data/graphics_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t headBytes = GRAPHICSOFFSETS * 3;
    if (size < HUFFMANDICTBYTES + headBytes) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    DataSet set;
    std::string error;
    ReadGraphicsFiles(std::string(bytes, HUFFMANDICTBYTES), std::string(bytes + HUFFMANDICTBYTES, headBytes),
                      std::string(bytes + HUFFMANDICTBYTES + headBytes, size - HUFFMANDICTBYTES - headBytes), set,
                      error);
    return 0;
}
