// Snowfall: a fixed field of flakes repeating every 16 tiles around the
// player, falling with time, hidden behind walls and under ceilings.
#include "view/snowfall.h"

#include <cmath>
#include <cstdlib>

#include "base/run_options.h"
#include "data/map_archive.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "world/world_model.h"

// Keeps a repeating field of flakes and, each frame, turns it into the view, projects it and plots
// what no wall or ceiling hides. SeedSnowfall fills the field once sceneHeight is known.
// DrawSnowfall uses the eye and columnHeight of the current frame, so it has to follow SetupEye
// and TraceWalls.
SnowFlake snowFlakes[SNOWFLAKES];
int32_t snowPos;

namespace {

constexpr int HEIGHTDRAWS = 50;

// A 15-bit generator of our own, seeded the same on every run: the flakes must
// not depend on the platform's rand() or on who else called it before.
uint32_t snowRandomState = 1;
int32_t SnowRandom() {
    snowRandomState = snowRandomState * 214013u + 2531011u;
    return static_cast<int32_t>((snowRandomState >> 16) & 0x7FFF);
}

int32_t ScreenUnit() { return screenHeight % 240 == 0 ? screenHeight / 240 : screenHeight / 200; }

// Whether the floor point under a flake of this projected size has a ceiling texture.
bool UnderCeiling(int32_t size, int32_t unit) {
    // On screens of 200 to 240 lines this is 0, which is why the next line then leaves out the
    // division.
    const int32_t quarterUnit = screenHeight <= 1199 ? unit / 2 : unit / 4;
    const int32_t reach = screenHeight > 240 ? heightFactor / quarterUnit : heightFactor;
    const Fixed16 e = (reach / ((size >> 3) + 1)) << 5;
    const Fixed16 gu = eyeX + FixedMulRounded(e, eyeCos);
    // gv is the negated map y, and the complement below turns it back into a tile: y 5.25 gives
    // -5.25, which shifts to -6 and complements to 5.
    const Fixed16 gv = FixedMulRounded(e, eyeSin) - eyeY;
    const int tx = (gu >> 16) & 63;
    const int ty = (~(gv >> 16)) & 63;
    return (mapPlanes[2][ty * GRIDSIZE + tx] >> 8) != 0;
}

void Plot(uint8_t* frame, int32_t pitch, int32_t c, int32_t r, int colour) {
    frame[static_cast<intptr_t>(r) * pitch + c] = static_cast<uint8_t>(colour);
}

}  // namespace

void SeedSnowfall() {
    const int32_t h = sceneHeight >> 1;
    snowRandomState = 1;
    for (SnowFlake& flake : snowFlakes) {
        flake.x = 0x4000 - (SnowRandom() & 0x7FFF);
        flake.z = 0x4000 - (SnowRandom() & 0x7FFF);
        const float r = std::sqrt(static_cast<float>(flake.x) * flake.x + static_cast<float>(flake.z) * flake.z);
        // Redraws until the height fits the upper half of the scene at the flake's distance; after
        // 50 tries the last draw stays.
        for (int draw = 0; draw < HEIGHTDRAWS; draw++) {
            flake.y = (SnowRandom() & 0x1FFF) + 1024;
            if (static_cast<float>(flake.y) * 256.0f / r < static_cast<float>(h)) break;
        }
    }
}

void DrawSnowfall(uint8_t* frame, int32_t pitch) {
    const int32_t a = (playerActor->y + FixedMulRounded(0x7900, eyeSin)) >> 6;
    const int32_t b = (playerActor->x - FixedMulRounded(0x7900, eyeCos)) >> 6;
    const int32_t hv = sceneHeight >> 1;
    const int32_t hw = sceneWidth >> 1;
    const int32_t unit = ScreenUnit();
    snowPos = static_cast<int32_t>(static_cast<uint32_t>(snowPos) - static_cast<uint32_t>(frameTics) * 256u);
    const uint32_t fallOffset = static_cast<uint32_t>((heightFactor / unit) << 7);
    for (const SnowFlake& flake : snowFlakes) {
        // Positions are in 1/1024 tile, so the mask wraps at 16 tiles and the result, -8192 to
        // 8191, keeps the field centred on the viewpoint.
        const int32_t ax = 0x1FFF - ((flake.x + a) & 0x3FFF);
        const int32_t az = 0x1FFF - ((flake.z + b) & 0x3FFF);
        const int32_t sx = ax * eyeCos + az * eyeSin;
        const uint32_t fall = static_cast<uint32_t>(flake.y << 6) + static_cast<uint32_t>(snowPos);
        // Only the low 16 bits of fall survive, so at 256 per tic a flake starts again from the
        // top after 256 tics.
        const int32_t sy = static_cast<int32_t>(((fall << 11) & 0x7FFF800u) - fallOffset);
        const int32_t d = (az * eyeCos - ax * eyeSin) >> 8;
        if (d <= 0) continue;
        // Half tiles of depth: one tile gives d = 0x40000 and shade 2, so flakes 7 tiles away or
        // more are dropped.
        const int32_t shade = d >> 17;
        if (shade > 13) continue;
        const int32_t c = sx / d + hw;
        if (c < 0 || c >= sceneWidth) continue;
        int32_t k = sy / d;
        const int32_t r = hv - k;
        // Widened: heightFactor << 10 exceeds 32 bits on the widest scenes.
        const int32_t size = static_cast<int32_t>((static_cast<int64_t>(heightFactor) << 10) / d);
        k = std::abs(k);
        // size is on the same scale as columnHeight. A flake is hidden only if its row lies within
        // the wall slice and the wall is nearer, so distant flakes still show above walls.
        if ((columnHeight[c] >> 3) > k && columnHeight[c] > size) continue;
        // Column 0 and row 0 are refused because the larger flake also writes c - 1 and r - 1.
        if (c <= 0 || r <= 0 || r >= sceneHeight) continue;
        if (UnderCeiling(size, unit)) continue;
        if (shade <= 9) {
            Plot(frame, pitch, c, r, shade + 4);
            Plot(frame, pitch, c - 1, r, shade + 2);
            Plot(frame, pitch, c, r - 1, shade + 2);
            Plot(frame, pitch, c - 1, r - 1, shade + 1);
        } else {
            Plot(frame, pitch, c, r, shade + 1);
        }
    }
}
