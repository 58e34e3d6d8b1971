// Solid ceiling and floor, the panoramic sky and the textured floor and
// ceiling tiles named by map plane 2.
#include "view/floor_ceiling.h"

#include <cstring>
#include <vector>

#include "data/map_archive.h"
#include "video/worker_pool.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/shading.h"
#include "view/view_pages.h"
#include "world/world_model.h"

const uint8_t ceilingColors[60] = {
    20,  20, 20, 20, 20,  20,  20,  20, 20, 20,  78, 78,  78, 29,  141, 78,  29,  45,  29,  141,
    29,  29, 29, 29, 29,  45,  221, 29, 29, 152, 29, 157, 45, 221, 221, 157, 45,  77,  29,  221,
    125, 29, 45, 45, 221, 215, 29,  29, 29, 45,  29, 29,  29, 29,  221, 221, 125, 221, 221, 221,
};

namespace {

constexpr int SKYLASTPAGE = SKYFIRSTPAGE + SKYPAGES - 1;
constexpr int SKYCOLUMNS = SKYPAGES * 128;

// The level's ceiling colour; a map number outside the table counts as the
// episode's first map.
uint8_t CeilingColor() {
    int index = gameState.episode * 10 + currentMap;
    if (index < 0 || index >= 60) index = gameState.episode * 10;
    if (index < 0 || index >= 60) index = 0;
    return ceilingColors[index];
}

// Pixels first..end-1 of a scene row.
void FillRow(int32_t row, int32_t first, int32_t end, uint8_t colour) {
    std::memset(frameBuf + static_cast<intptr_t>(row) * framePitch + first, colour, static_cast<size_t>(end - first));
}

// A texture page fetched only when its number changes.
struct PageCache {
    int number = -1;
    const uint8_t* texels = nullptr;
    const uint8_t* Get(int page) {
        if (page != number) {
            texels = TexturePage(page);
            number = page;
        }
        return texels;
    }
};

}  // namespace

// Each of the routines below may run on several threads at once for
// different bands of the scene (columns, or rows for the textured floor):
// it writes only its band's pixels and reads the eye, columnHeight, the
// map, the pages and the shading, which nothing changes meanwhile.

void FillCeilingAndFloorColumns(int32_t first, int32_t end) {
    if (first == end) return;
    const uint8_t ceiling = CeilingColor();
    const int32_t half = sceneHeight / 2;
    for (int32_t i = 0; i < half; i++) FillRow(i, first, end, shadeRamp[ShadeRowForHeight((half - i) << 3)][ceiling]);
    for (int32_t i = half; i < sceneHeight; i++)
        FillRow(i, first, end, shadeRamp[ShadeRowForHeight((i - half) << 3)][FLOORCOLOR]);
}

void DrawSkyColumns(int32_t first, int32_t end) {
    const int32_t m = playerActor->angle * 10;
    const int32_t half = sceneHeight >> 1;
    // The texel row of each scene row, the same for every column; the
    // thread's own, grown once.
    thread_local std::vector<uint8_t> texelRow;
    texelRow.resize(static_cast<size_t>(half));
    for (int32_t r = 0; r < half; r++) texelRow[static_cast<size_t>(r)] = static_cast<uint8_t>((r * 128) / half);
    PageCache page;
    for (int32_t x = first; x < end; x++) {
        int32_t a = m + columnAngle[x];
        if (a < 0) {
            a += FINETURN;
        } else if (a > FINETURN - 1) {
            a -= FINETURN;
        }
        const int32_t t = (a * SKYCOLUMNS) / FINETURN;
        const uint8_t* texels = page.Get(SKYLASTPAGE - (t >> 7)) + (127 - (t & 127)) * 128;
        const int32_t rows = half - (columnHeight[x] >> 3);
        uint8_t* pixel = frameBuf + x;
        for (int32_t r = 0; r < rows; r++, pixel += framePitch) *pixel = texels[texelRow[static_cast<size_t>(r)]];
    }
}

namespace {

// Steps of `step` from `value` that stay within its tile (value >> 16 unchanged).
int32_t StepsWithinTile(Fixed16 value, Fixed16 step, int32_t limit) {
    const uint32_t within = static_cast<uint32_t>(value) & 0xFFFF;
    uint32_t room;
    if (step > 0) {
        room = (0xFFFF - within) / static_cast<uint32_t>(step) + 1;
    } else if (step < 0) {
        room = within / (0u - static_cast<uint32_t>(step)) + 1;
    } else {
        return limit;
    }
    return room < static_cast<uint32_t>(limit) ? static_cast<int32_t>(room) : limit;
}

// A run of one row's columns over one tile. The texel of a point is
// ((u >> 9) & 127) * 128 + 127 - ((w >> 9) & 127); with nw = ~w the second
// part is (nw >> 9) & 127, and nw steps by -dw as w steps by dw.
struct TexturedSpan {
    int32_t first, end, row;
    Fixed16 u, du, nw, dnw;
    const uint8_t* shadeRow;
};

// Draws a span into one or two rows (the second texture may be null), skipping the
// columns whose wall covers this row.
void DrawSpan(const TexturedSpan& span, uint8_t* rowA, const uint8_t* texelsA, uint8_t* rowB, const uint8_t* texelsB) {
    Fixed16 u = span.u;
    Fixed16 nw = span.nw;
    for (int32_t x = span.first; x < span.end; x++, u += span.du, nw += span.dnw) {
        if ((columnHeight[x] >> 3) > span.row) continue;
        const int texel = ((u >> 2) & TEXCOLMASK) | ((nw >> 9) & 127);
        rowA[x] = span.shadeRow[texelsA[texel]];
        if (texelsB != nullptr) rowB[x] = span.shadeRow[texelsB[texel]];
    }
}

// Each row is walked in runs of columns that look at one tile, so the tile's
// code and pages are looked up once per run; the texels are those of the
// column-by-column walk. A part draws a band of rows (each with its mirror
// row in the other half).
void FloorBand(int part, int parts, void* context) {
    DrawFloorTextureRows(*static_cast<const int32_t*>(context), part, parts);
}

}  // namespace

void DrawFloorTextureRows(int32_t minHeight, int part, int parts) {
    const int32_t half = sceneHeight >> 1;
    int32_t y0 = minHeight >> 3;
    if (y0 > half) return;
    if (y0 == 0) y0 = 1;
    const int32_t first = y0 + (half - y0) * part / parts;
    const int32_t end = y0 + (half - y0) * (part + 1) / parts;
    const uint16_t* plane = mapPlanes[2];
    PageCache ceilingPage;
    PageCache floorPage;
    for (int32_t y = first; y < end; y++) {
        const Fixed16 dist = (heightFactor / (y + 1)) << 5;
        Fixed16 u = eyeX + FixedMulRounded(dist, eyeCos);
        Fixed16 w = FixedMulRounded(dist, eyeSin) - eyeY;
        // The shift is widened: on wide scenes dist << 8 exceeds 32 bits for the nearest rows.
        const Fixed16 step = static_cast<Fixed16>(((static_cast<int64_t>(dist) << 8) / projectionWidth) / 175);
        const Fixed16 du = FixedMulRounded(step, eyeSin);
        const Fixed16 dw = -FixedMulRounded(step, eyeCos);
        u -= (sceneWidth >> 1) * du;
        w -= (sceneWidth >> 1) * dw;
        const uint8_t* shadeRow = shadeRamp[ShadeRowForHeight(y << 3)];
        uint8_t* ceilingRow = frameBuf + static_cast<intptr_t>(half - 1 - y) * framePitch;
        uint8_t* floorRow = frameBuf + static_cast<intptr_t>(half + y) * framePitch;
        for (int32_t x = 0; x < sceneWidth;) {
            const int32_t left = sceneWidth - x;
            const int32_t run = StepsWithinTile(w, dw, StepsWithinTile(u, du, left));
            const uint16_t code = plane[((~(w >> 16)) & 63) * GRIDSIZE + ((u >> 16) & 63)];
            if (code == 0) {
                u += run * du;
                w += run * dw;
                x += run;
                continue;
            }
            const int ceiling = code >> 8;
            const int floor = code & 0xFF;
            const TexturedSpan span{x, x + run, y, u, du, ~w, -dw, shadeRow};
            if (ceiling != 0 && floor != 0) {
                DrawSpan(span, ceilingRow, ceilingPage.Get(ceiling), floorRow, floorPage.Get(floor));
            } else if (ceiling != 0) {
                DrawSpan(span, ceilingRow, ceilingPage.Get(ceiling), nullptr, nullptr);
            } else {
                DrawSpan(span, floorRow, floorPage.Get(floor), nullptr, nullptr);
            }
            u += run * du;
            w += run * dw;
            x += run;
        }
    }
}

void DrawFloorTextures(int32_t minHeight) { WP_Run(FloorBand, &minHeight, WP_SplitParts(VIEWPARTSPERTHREAD)); }
