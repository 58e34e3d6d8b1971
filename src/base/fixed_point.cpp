#include "base/fixed_point.h"

Fixed16 FixedMulRounded(Fixed16 a, Fixed16 b) {
    const int64_t product = static_cast<int64_t>(a) * b + 0x8000;
    return static_cast<Fixed16>(product >> 16);
}

Fixed16 SignMagnitudeMul(Fixed16 a, Fixed16 f) {
    const bool negative = (a < 0) != (f < 0);
    uint32_t magnitudeF = f < 0 ? 0u - static_cast<uint32_t>(f) : static_cast<uint32_t>(f);
    if (magnitudeF == 0x10000) {
        magnitudeF = 0xFFFF;
    }
    const uint32_t magnitudeA = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
    const uint32_t product = static_cast<uint32_t>((static_cast<uint64_t>(magnitudeA) * magnitudeF) >> 16);
    return static_cast<Fixed16>(negative ? 0u - product : product);
}
