// Level setup on arbitrary map planes (plane 0 then plane 1, 8192 bytes
// each, little-endian words): planes that fit the pools must build without
// reading or writing outside the grids, areas or pools.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/map_archive.h"
#include "world/level_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint16_t planes[MAPPLANES][MAPPLANEWORDS];
    std::memset(planes, 0, sizeof planes);
    for (size_t i = 0; i + 1 < size && i / 2 < 2 * MAPPLANEWORDS; i += 2) {
        planes[i / 2 / MAPPLANEWORDS][i / 2 % MAPPLANEWORDS] = static_cast<uint16_t>(data[i] | data[i + 1] << 8);
    }
    for (int plane = 0; plane < MAPPLANES; ++plane) {
        mapPlanes[plane] = planes[plane];
    }
    std::string message;
    if (CheckLevelPlanes(message)) {
        BuildLevelFromPlanes();
    }
    return 0;
}
