// Both conversion routines write each pixel's colour from the table, at every
// width (whole 64-pixel blocks, the rest, nothing), from any alignment, and
// touch nothing past the row.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "video/pixel_table.h"

namespace {

using Routine = void (*)(const PixelTable&, const uint8_t*, uint32_t*, unsigned);

// The table is filled through SetPixelTable, so its planes and colours agree. Drawing from the
// caller's generator moves it on, so the pixel indices that follow come from the same repeatable
// sequence.
PixelTable RandomTable(std::mt19937& random) {
    uint32_t colors[256];
    for (uint32_t& color : colors) color = static_cast<uint32_t>(random());
    PixelTable table;
    SetPixelTable(&table, colors);
    return table;
}

void ExpectTableColors(Routine convert) {
    std::mt19937 random(17);
    const PixelTable table = RandomTable(random);
    constexpr uint32_t GUARD = 0xDEADBEEF;
    // The widths fall on both sides of the block edges: 63, 64 and 65 around one block, and 1283
    // as 20 blocks and 3 pixels left over.
    for (unsigned width : {0u, 1u, 7u, 8u, 63u, 64u, 65u, 127u, 128u, 200u, 1283u}) {
        for (unsigned offset : {0u, 1u, 3u}) {
            // The source ends exactly with the row, without padding, while the target has one
            // guard element more behind it.
            std::vector<uint8_t> from(offset + width);
            for (uint8_t& index : from) index = static_cast<uint8_t>(random());
            std::vector<uint32_t> to(offset + width + 1, GUARD);
            convert(table, from.data() + offset, to.data() + offset, width);
            for (unsigned x = 0; x < width; x++)
                ASSERT_EQ(to[offset + x], table.colors[from[offset + x]]) << "pixel " << x << " of " << width;
            for (unsigned x = 0; x < offset; x++) EXPECT_EQ(to[x], GUARD);
            EXPECT_EQ(to[offset + width], GUARD) << "past a row of " << width;
        }
    }
}

TEST(PixelTable, PlanesHoldTheBytesOfEachColour) {
    uint32_t colors[256];
    // The unsigned product wraps past 32 bits for large j, which is well defined.
    for (int j = 0; j < 256; j++) colors[j] = 0x01020304u * static_cast<uint32_t>(j) ^ 0xA5C3E1F0u;
    PixelTable table;
    SetPixelTable(&table, colors);
    for (int j = 0; j < 256; j++) {
        EXPECT_EQ(table.colors[j], colors[j]);
        // Plane k holds byte k counted from the lowest. Colour 0 is 0xA5C3E1F0, so planes[0][0] is
        // 0xF0 and planes[3][0] is 0xA5.
        for (int k = 0; k < 4; k++) EXPECT_EQ(table.planes[k][j], (colors[j] >> (8 * k)) & 0xFF);
    }
}

TEST(PixelTable, NarrowRoutineWritesTheTableColours) { ExpectTableColors(ConvertPixelsNarrow); }

TEST(PixelTable, WideRoutineWritesTheTableColours) {
    if (!WideConversionAvailable()) GTEST_SKIP() << "this processor has no AVX-512 byte permutes";
    ExpectTableColors(ConvertPixelsWide);
}

TEST(PixelTable, ChosenRoutineWritesTheTableColours) { ExpectTableColors(ConvertPixels); }

}  // namespace
