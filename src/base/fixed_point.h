// 16.16 signed fixed-point numbers, their products and the sine table.
#pragma once

#include <cstdint>

using Fixed16 = int32_t;  // 16.16 signed fixed point

// (a * b + 0x8000) >> 16 on the 64-bit product, truncated to 32 bits.
Fixed16 FixedMulRounded(Fixed16 a, Fixed16 b);
// Sign-magnitude product used while a demo is recorded (|f| of 0x10000 counts as 0xFFFF).
Fixed16 SignMagnitudeMul(Fixed16 a, Fixed16 f);

extern int32_t sineTable[450];      // sine of whole degrees, 90 extra for cosine, 16.16
extern int32_t* const cosineTable;  // sineTable + 90
void BuildSineTable();
