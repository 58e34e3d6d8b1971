// The map archive on any bytes: the first 242 bytes are the header file, the
// rest the maps file. The whole input is also expanded as one plane.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/data_set.h"
#include "data/map_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    static uint16_t plane[MAPPLANEWORDS];
    uint16_t tag = size >= 2 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0;
    CA_ExpandMapPlane(data, size, tag, plane, error);
    if (size < MAPHEADBYTES) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    DataSet set;
    ReadMapFiles(std::string(bytes, MAPHEADBYTES), std::string(bytes + MAPHEADBYTES, size - MAPHEADBYTES), set, error);
    return 0;
}
