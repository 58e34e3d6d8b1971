// Flat panels: the two ends of the panel are projected and the texel columns
// placed in true perspective between them, with the height interpolated.
#include "view/directional_sprites.h"

#include <cstdint>

#include "base/program_end.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/shading.h"
#include "view/sprites.h"
#include "view/view_pages.h"
#include "world/world_model.h"

namespace {

// Projects an object's upright panel, which runs along one map axis, and draws it texel column by
// texel column. DrawFlatSprite turns the panel's two ends into view depth and side, orders them
// left to right and passes them to ScaleFlatSprite. That steps evenly along the panel, projects
// each texel edge through EdgeColumn and fills the screen columns between edges. The eye, the
// projection constants, columnHeight and the sprite band must be set beforehand; they are only
// read here.
constexpr Fixed16 MINFLATDEPTH = 0x700;

// Position across the panel's axis: 0x8000 is the middle of the tile, while 0x10 and 0xFFF0 lie 16
// units inside its two borders. A panel without one of these three codes ends the program.
Fixed16 PlacementOffset(const StaticObject* object) {
    switch (object->flags & DIRSPRITE_MASK) {
        case 0x200: return 0x8000;
        case 0x400: return 0xFFF0;
        case 0x600: return 0x10;
        default: EndProgram("Unknown directional 3d sprite position (shapenum = %i)", object->sprite);
    }
}

int32_t EdgeColumn(Fixed16 side, Fixed16 depth) {
    return static_cast<int32_t>(static_cast<int64_t>(projScale) * side / depth) + sceneCenterX;
}

}  // namespace

void DrawFlatSprite(uint8_t* frame, int32_t pitch, const StaticObject* object) {
    const Fixed16 offset = PlacementOffset(object);
    const int tx = object->gridX;
    const int ty = object->gridY;
    Fixed16 depth[2];
    Fixed16 side[2];
    if ((object->flags & DIRSPRITE_VERTICAL) != 0) {
        // Starting 0x400 before the tile border (0x8000 - 0x8400) with a length of 0x10800, the
        // panel overlaps the neighbouring tiles by 1/64 tile at both ends.
        const Fixed16 a1 = (ty << 16) + 0x8000 - eyeY - 0x8400;
        const Fixed16 along[2] = {a1, a1 + 0x10800};
        const Fixed16 b = (tx << 16) + offset - eyeX;
        for (int k = 0; k < 2; k++) {
            depth[k] = FixedMulRounded(b, eyeCos) - FixedMulRounded(along[k], eyeSin);
            side[k] = FixedMulRounded(b, eyeSin) + FixedMulRounded(along[k], eyeCos);
        }
    } else {
        const Fixed16 a1 = (tx << 16) + 0x8000 - eyeX - 0x8400;
        const Fixed16 along[2] = {a1, a1 + 0x10800};
        const Fixed16 b = (ty << 16) + offset - eyeY;
        for (int k = 0; k < 2; k++) {
            depth[k] = FixedMulRounded(along[k], eyeCos) - FixedMulRounded(b, eyeSin);
            side[k] = FixedMulRounded(along[k], eyeSin) + FixedMulRounded(b, eyeCos);
        }
    }
    // One end behind the eye drops the whole panel; it is not clipped.
    if (depth[0] < 0 || depth[1] < 0) return;
    int32_t column[2];
    for (int k = 0; k < 2; k++) {
        // Keeps the divisor in EdgeColumn above zero, and also depth >> 8 in ScaleFlatSprite,
        // which is then at least 7.
        if (depth[k] < MINFLATDEPTH) depth[k] = MINFLATDEPTH;
        column[k] = EdgeColumn(side[k], depth[k]);
    }
    // Seen from its other side the panel has end 1 on the left. Column, side and depth swap
    // together, so texel column 0 stays on the left and the picture is not mirrored.
    if (column[1] < column[0]) {
        ScaleFlatSprite(frame, pitch, column[1], column[0], object->sprite, object->flags, side[1], side[0], depth[1],
                        depth[0]);
    } else {
        ScaleFlatSprite(frame, pitch, column[0], column[1], object->sprite, object->flags, side[0], side[1], depth[0],
                        depth[1]);
    }
}

void ScaleFlatSprite(uint8_t* frame, int32_t pitch, int /*x1: orders the ends only*/, int x2, int n, uint32_t flags,
                     int32_t s1, int32_t s2, int32_t d1, int32_t d2) {
    SpritePage page;
    if (!OpenSpritePage(n, &page)) return;
    int count = page.last - page.first + 1;
    // Side and depth are stepped from the panel's midpoint with 8 fraction bits, 128 steps for the
    // full width. For sides 0 to 0x10000 the midpoint is 0x8000 and the step 512, so column 64
    // starts at 0x8000.
    int32_t ds = (s2 - s1) * 256;
    int32_t dd = (d2 - d1) * 256;
    s1 += ds >> 9;
    d1 += dd >> 9;
    int32_t as = -(ds >> 1);
    int32_t ad = -(dd >> 1);
    ds >>= 7;
    dd >>= 7;
    as += page.first * ds;
    ad += page.first * dd;

    int32_t edge[129];
    const auto edgeDepth = [&]() { return d1 + (ad >> 8); };
    // Both ends lie at least MINFLATDEPTH deep, so every edge between them does too.
    const auto edgeColumn = [&]() { return EdgeColumn(s1 + (as >> 8), edgeDepth()); };
    edge[0] = edgeColumn();
    const int32_t h1 = heightFactor / (edgeDepth() >> 8);
    int64_t hh = (static_cast<int64_t>(h1) << 12) + 2048;
    int i = 1;
    for (; i <= count; i++) {
        as += ds;
        ad += dd;
        edge[i] = edgeColumn();
        // Texel columns starting right of the scene are dropped. If edge[0] is already there,
        // count becomes 0 and w is 0, which ends the call.
        if (edge[i - 1] > sceneWidth) break;
    }
    count = i - 1;
    const int32_t w = edge[count] - edge[0];
    if (w == 0) return;
    const int32_t h2 = heightFactor / (edgeDepth() >> 8);
    // Height change per screen column with 12 fraction bits: from 800 to 400 over 100 columns it
    // is -16384, or -4 a column.
    const int64_t dh = (static_cast<int64_t>(h2) - h1) * 4096 / w;
    if (x2 > sceneWidth) x2 = sceneWidth;
    const int32_t half = sceneHeight / 2;
    // Columns left of the scene or outside the thread's sprite band only
    // advance the height.
    const int32_t bandFirst = spriteBandFirst > 0 ? spriteBandFirst : 0;
    for (int c = 0; c < count; c++) {
        int32_t x = edge[c];
        const int32_t end = edge[c + 1] < x2 ? edge[c + 1] : x2;
        // Texel columns squeezed to no width are skipped without touching hh, as they cover no
        // screen column.
        if (x >= end) continue;
        const int32_t first = x > bandFirst ? x : bandFirst;
        const int32_t last = end < spriteBandEnd ? end : spriteBandEnd;
        if (first >= last) {
            hh += dh * (end - x);
            continue;
        }
        hh += dh * (first - x);
        for (x = first; x < last; x++) {
            hh += dh;
            const int32_t s = static_cast<int32_t>(hh >> 15);
            const int64_t h = hh >> 12;
            // Heights count eighths of a pixel, as in columnHeight, so a wall at least as tall
            // hides the panel here; s is the half height in whole pixels.
            if (columnHeight[x] < h && s != 0) {
                const uint8_t* shadeRow = shadeRamp[(flags & UNSHADED) != 0 ? 0 : ShadeRowForHeight(s << 3)];
                DrawSpritePosts(page, page.first + c, frame + x, pitch, s, half - s, shadeRow);
            }
        }
        hh += dh * (end - last);
    }
}
