/*
 * Multiplies 16.16 numbers in two ways and fills the sine table, which cosineTable views from 90
 * entries in. BuildSineTable has to run before either table is read.
 */
#include "base/fixed_point.h"

#include <cmath>

int32_t sineTable[450];
int32_t* const cosineTable = sineTable + 90;

Fixed16 FixedMulRounded(Fixed16 a, Fixed16 b) {
    // Adding half a unit rounds to nearest: 3 times 0x8000 gives 0x18000, then 0x20000, so 2
    // instead of 1.
    const int64_t product = static_cast<int64_t>(a) * b + 0x8000;
    return static_cast<Fixed16>(product >> 16);
}

Fixed16 SignMagnitudeMul(Fixed16 a, Fixed16 f) {
    const bool negative = (a < 0) != (f < 0);
    uint32_t magnitudeF = f < 0 ? 0u - static_cast<uint32_t>(f) : static_cast<uint32_t>(f);
    // With a factor of 1.0 the result falls just short of a: 0x10000 gives 0xFFFF.
    if (magnitudeF == 0x10000) {
        magnitudeF = 0xFFFF;
    }
    const uint32_t magnitudeA = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
    const uint32_t product = static_cast<uint32_t>((static_cast<uint64_t>(magnitudeA) * magnitudeF) >> 16);
    return static_cast<Fixed16>(negative ? 0u - product : product);
}

// The angle is accumulated in single precision on purpose: the table keeps
// the rounding of that sum (sineTable[30] is 32767).
void BuildSineTable() {
    float angle = 0.0f;
    for (int i = 0; i < 90; i++) {
        int32_t v = static_cast<int32_t>(std::sin(static_cast<double>(angle)) * 65536.0);
        sineTable[i] = v;
        sineTable[i + 360] = v;
        sineTable[180 - i] = v;
        sineTable[180 + i] = -v;
        sineTable[360 - i] = -v;
        angle += 0.017453292f;
    }
    // The loop stops at 89 degrees, so its mirrored writes miss exactly these two entries.
    sineTable[90] = 65536;
    sineTable[270] = -65536;
}
