#include "video/pixel_table.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TVK_WIDE_CONVERSION 1
#define TVK_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#else
#define TVK_WIDE_CONVERSION 0
#endif

void SetPixelTable(PixelTable* table, const uint32_t* colors) {
    std::memcpy(table->colors, colors, sizeof table->colors);
    for (int j = 0; j < 256; j++) {
        for (int k = 0; k < 4; k++) table->planes[k][j] = static_cast<uint8_t>(colors[j] >> (8 * k));
    }
}

// Eight source bytes are read at once: the stores could otherwise alias the
// source and make the compiler reload it after every pixel.
void ConvertPixelsNarrow(const PixelTable& table, const uint8_t* from, uint32_t* to, unsigned width) {
    unsigned x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t eight;
        std::memcpy(&eight, from + x, sizeof eight);
        uint32_t colors[8];
        for (int j = 0; j < 8; j++) colors[j] = table.colors[(eight >> (8 * j)) & 0xFF];
        std::memcpy(to + x, colors, sizeof colors);
    }
    for (; x < width; x++) to[x] = table.colors[from[x]];
}

#if TVK_WIDE_CONVERSION

namespace {

// One byte of 64 colours: the low seven bits of each index pick from two
// halves of the plane, the high bit picks the half.
TVK_WIDE_TARGET __m512i LookUpPlane(const __m512i* plane, __m512i indices, __mmask64 high) {
    return _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(plane[0], indices, plane[1]),
                                  _mm512_permutex2var_epi8(plane[2], indices, plane[3]));
}

// The order of the 64 indices that makes the interleaving below (which works
// within 16-byte lanes) put the pixels in their own order: result register
// r, lane l, element e comes from index l * 16 + r * 4 + e and must be pixel
// r * 16 + l * 4 + e.
struct LaneOrder {
    alignas(64) uint8_t bytes[64];
    constexpr LaneOrder() : bytes{} {
        for (int l = 0; l < 4; l++) {
            for (int r = 0; r < 4; r++) {
                for (int e = 0; e < 4; e++) bytes[l * 16 + r * 4 + e] = static_cast<uint8_t>(r * 16 + l * 4 + e);
            }
        }
    }
};
constexpr LaneOrder laneOrder;

}  // namespace

TVK_WIDE_TARGET void ConvertPixelsWide(const PixelTable& table, const uint8_t* from, uint32_t* to, unsigned width) {
    const __m512i order = _mm512_load_si512(laneOrder.bytes);
    __m512i planes[4][4];
    for (int k = 0; k < 4; k++) {
        for (int q = 0; q < 4; q++) planes[k][q] = _mm512_load_si512(table.planes[k] + 64 * q);
    }
    unsigned x = 0;
    for (; x + 64 <= width; x += 64) {
        const __m512i loaded = _mm512_loadu_si512(from + x);
        const __m512i indices = _mm512_permutex2var_epi8(loaded, order, loaded);
        const __mmask64 high = _mm512_movepi8_mask(indices);
        const __m512i byte0 = LookUpPlane(planes[0], indices, high);
        const __m512i byte1 = LookUpPlane(planes[1], indices, high);
        const __m512i byte2 = LookUpPlane(planes[2], indices, high);
        const __m512i byte3 = LookUpPlane(planes[3], indices, high);
        const __m512i low01 = _mm512_unpacklo_epi8(byte0, byte1), high01 = _mm512_unpackhi_epi8(byte0, byte1);
        const __m512i low23 = _mm512_unpacklo_epi8(byte2, byte3), high23 = _mm512_unpackhi_epi8(byte2, byte3);
        _mm512_storeu_si512(to + x, _mm512_unpacklo_epi16(low01, low23));
        _mm512_storeu_si512(to + x + 16, _mm512_unpackhi_epi16(low01, low23));
        _mm512_storeu_si512(to + x + 32, _mm512_unpacklo_epi16(high01, high23));
        _mm512_storeu_si512(to + x + 48, _mm512_unpackhi_epi16(high01, high23));
    }
    ConvertPixelsNarrow(table, from + x, to + x, width - x);
}

bool WideConversionAvailable() {
    static const bool available =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return available;
}

#else

void ConvertPixelsWide(const PixelTable& table, const uint8_t* from, uint32_t* to, unsigned width) {
    ConvertPixelsNarrow(table, from, to, width);
}

bool WideConversionAvailable() { return false; }

#endif

void ConvertPixels(const PixelTable& table, const uint8_t* from, uint32_t* to, unsigned width) {
    if (WideConversionAvailable()) {
        ConvertPixelsWide(table, from, to, width);
    } else {
        ConvertPixelsNarrow(table, from, to, width);
    }
}
