/*
 * Paints the wall, floor, ceiling, sky and door textures from noise and simple shapes, and saves
 * each one as a numbered page under the content directory. Small painters make a base material,
 * decorations draw over a finished base, and two tables tie the results to wall and page numbers.
 * GenerateTextures walks those tables, then adds the sky strip and the doors. Seeds come from the
 * wall, page or door number, so changing one entry leaves the art of the others alone. Walls and
 * doors take two pages, the second darkened, while floors, ceilings and sky take one.
 */
#include "contentgen/textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>

#include "contentgen/raster.h"

namespace {

// Many coordinates below are written out for a side of 128, such as the centre at 64 and the seam
// at rows 63 and 64. Changing the side alone would leave those shapes off centre.
constexpr int S = TEXTURE_SIDE;
constexpr float DARK_FACE = 0.72f;  // east/west faces are a darker copy of the north/south face
constexpr float PI = 3.14159265f;

Canvas Blank(Rgb color) { return MakeCanvas(S, S, color); }

// Sets every texel, row by row, to what paint(x, y, texel) makes of it.
template <typename Paint>
void Repaint(Canvas& c, Paint paint) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            Rgb& texel = c.color[y * S + x];
            texel = paint(x, y, texel);
        }
}

// Adds tileable grain so that flat colours do not band in the palette.
void Grain(Canvas& c, uint32_t seed, float amount, int cell = 8) {
    Repaint(c, [&](int x, int y, Rgb p) {
        // Subtracting 0.5 centres both noises on zero, so grain lightens as much as it darkens.
        // The coarse part follows `cell`, and the fine part changes from texel to texel.
        float n = FractalNoise(x, y, cell, S, seed, 3) - 0.5f;
        float fine = HashNoise(x, y, seed + 7) - 0.5f;
        return Add(p, (n * 0.7f + fine * 0.3f) * amount);
    });
}

// Rows of blocks with mortar; odd rows shifted by half a block.
Canvas Blocks(uint32_t seed, Rgb base, Rgb mortar, int blockW, int blockH, float toneSpread, int mortarWidth) {
    Canvas c = Blank(base);
    Repaint(c, [&](int x, int y, Rgb) {
        int row = y / blockH;
        // The shift is added before wrapping at S, so a block cut by the right edge continues at
        // the left with the same index and tone. With blockW 32 in row 1 the shift is 16: x = 120
        // gives 136 % 128 = 8, and x = 0 gives 16, both in block 0.
        int shift = (row % 2) * blockW / 2;
        int bx = ((x + shift) % S) / blockW;
        int inX = (x + shift) % blockW, inY = y % blockH;
        Rgb p = Add(base, (HashNoise(bx, row, seed) - 0.5f) * toneSpread);
        // The order of these tests settles the corners: mortar wins over the lit edge, and the lit
        // edge wins over the shaded one. Light therefore seems to come from the top left.
        if (inX < mortarWidth || inY < mortarWidth) return mortar;
        if (inX == mortarWidth || inY == mortarWidth) return Scale(p, 1.12f);
        if (inX == blockW - 1 || inY == blockH - 1) return Scale(p, 0.82f);
        return p;
    });
    // Grain goes on last so that it roughens mortar and edges as well as the block faces. It takes
    // seed + 1 to stay independent of the block tones.
    Grain(c, seed + 1, 26);
    return c;
}

Canvas GreyStone(uint32_t seed) { return Blocks(seed, MakeRgb(0x8A8A88), MakeRgb(0x3A3A3A), 32, 21, 40, 2); }
Canvas BlueStone(uint32_t seed) { return Blocks(seed, MakeRgb(0x6A7A92), MakeRgb(0x2A3038), 32, 32, 30, 2); }
Canvas Sandstone(uint32_t seed) { return Blocks(seed, MakeRgb(0xC2A070), MakeRgb(0x6A5030), 64, 32, 30, 2); }
Canvas RedBrick(uint32_t seed) { return Blocks(seed, MakeRgb(0x9A4A34), MakeRgb(0x6A6660), 32, 12, 36, 2); }
Canvas DarkBrick(uint32_t seed) { return Blocks(seed, MakeRgb(0x5A3A30), MakeRgb(0x242020), 32, 12, 24, 2); }
Canvas Marble(uint32_t seed) {
    Canvas c = Blocks(seed, MakeRgb(0xD8D2C4), MakeRgb(0x807A70), 64, 64, 14, 1);
    Repaint(c, [&](int x, int y, Rgb p) {
        // A sine exceeds 0.93 for only about an eighth of its cycle, which leaves thin diagonal
        // veins. The noise term bends them by shifting the phase.
        float vein = std::sin((x + y) * 0.09f + FractalNoise(x, y, 32, S, seed + 3, 4) * 9.0f);
        return vein > 0.93f ? Scale(p, 0.75f) : p;
    });
    return c;
}

Canvas Planks(uint32_t seed, Rgb base, int plankWidth) {
    Canvas c = Blank(base);
    Repaint(c, [&](int x, int y, Rgb) {
        int plank = x / plankWidth;
        float tone = (HashNoise(plank, 0, seed) - 0.5f) * 30;
        // Adding the plank number to the noise seed gives each plank its own grain, so the lines
        // break at the joints instead of running across them.
        float grain = std::sin((x % plankWidth) * 0.9f + FractalNoise(x, y, 16, S, seed + plank, 3) * 8) * 10;
        Rgb p = Add(base, tone + grain);
        // The gap is taken from `base`, not from the toned colour, so the gaps are equally dark
        // whatever the tone of the planks beside them.
        if (x % plankWidth == 0) p = Scale(base, 0.45f);
        if (x % plankWidth == 1) p = Scale(p, 1.15f);
        int knotY = static_cast<int>(HashNoise(plank, 1, seed) * S);
        float kx = (x % plankWidth) - plankWidth / 2.0f, ky = static_cast<float>(y - knotY);
        // One knot per plank, centred across its width. The 0.3 weight stretches it along the
        // grain: it reaches about 2.2 texels sideways and 4 up and down. It comes last so that it
        // covers the grain.
        if (kx * kx + ky * ky * 0.3f < 5) p = Scale(base, 0.55f);
        return p;
    });
    Grain(c, seed + 9, 10);
    return c;
}

// Round timbers 16 texels thick, lying (a log wall) or standing (a palisade).
Canvas Timbers(uint32_t seed, Rgb dark, Rgb light, bool standing) {
    Canvas c = Blank(dark);
    Repaint(c, [&](int x, int y, Rgb) {
        float across = ((standing ? x : y) % 16) / 16.0f;
        float bark = FractalNoise(x, y, 8, S, seed, 3);
        // The half sine rounds each timber: brightness is 0.45 at the edge where two timbers meet
        // and 1.05 in the middle, at texel 8 of 16.
        return Scale(Mix(dark, light, bark), 0.45f + 0.6f * std::sin(across * PI));
    });
    return c;
}

Canvas Logs(uint32_t seed) { return Timbers(seed, MakeRgb(0x4A3220), MakeRgb(0x9A7048), false); }

Canvas Palisade(uint32_t seed) {
    Canvas c = Timbers(seed, MakeRgb(0x50382A), MakeRgb(0xA07A50), true);
    FillRect(c, 0, 30, S, 6, MakeRgb(0x3A2A1A));
    FillRect(c, 0, 94, S, 6, MakeRgb(0x3A2A1A));
    return c;
}

Canvas MetalPanels(uint32_t seed, Rgb base) {
    Canvas c = Blank(base);
    // Grain comes before the bevels and rivets so that their edges stay crisp.
    Grain(c, seed, 14, 16);
    for (int py = 0; py < S; py += 64)
        for (int px = 0; px < S; px += 64) {
            Bevel(c, px, py, 64, 64, 2, Scale(base, 1.35f), Scale(base, 0.5f));
            // The offsets 5 and 58 lie equally far from the two edges of a 64-texel panel, since
            // 63 - 58 is also 5. Each rivet is a dark disc with one bright texel plotted on top,
            // so the disc has to come first.
            for (int ry : {5, 58})
                for (int rx : {5, 58}) {
                    FillEllipse(c, px + rx + 0.5f, py + ry + 0.5f, 2.2f, 2.2f, Scale(base, 0.6f));
                    Plot(c, px + rx, py + ry, Scale(base, 1.5f));
                }
        }
    return c;
}

Canvas WhiteTiles(uint32_t seed, Rgb base) {
    Canvas c = Blank(base);
    Repaint(c, [&](int x, int y, Rgb) {
        Rgb p = Add(base, (HashNoise(x / 16, y / 16, seed) - 0.5f) * 14);
        // Joints use the plain base colour and not the toned one, so the grid keeps one shade
        // where tiles of different tone meet.
        if (x % 16 == 0 || y % 16 == 0) return Scale(base, 0.6f);
        if (x % 16 == 1 || y % 16 == 1) return Scale(p, 1.08f);
        return p;
    });
    Grain(c, seed + 2, 6);
    return c;
}

Canvas Rock(uint32_t seed, Rgb base, float contrast) {
    Canvas c = Blank(base);
    Repaint(c, [&](int x, int y, Rgb) {
        float n = FractalNoise(x, y, 32, S, seed, 5);
        // Folding the noise around 0.5 turns its middle values into crests: 0.5 gives 1, while 0
        // and 1 both give 0. The crests then add up to half of `contrast`, and the lowest spots
        // lose as much.
        float ridge = 1 - std::fabs(FractalNoise(x, y, 16, S, seed + 5, 3) * 2 - 1);
        return Add(Scale(base, 0.6f + n * 0.8f), (ridge - 0.5f) * contrast);
    });
    return c;
}

Canvas Concrete(uint32_t seed) {
    Canvas c = Rock(seed, MakeRgb(0x8A8882), 10);
    for (int x = 0; x < S; ++x) {
        // A dark row directly above a light one reads as a groove between two poured slabs.
        Plot(c, x, 63, MakeRgb(0x504E4A));
        Plot(c, x, 64, MakeRgb(0xA0A09A));
    }
    for (int y = 0; y < S; ++y)
        for (int hole : {16, 112})
            if (y == 32 || y == 96) FillEllipse(c, hole, y, 2, 2, MakeRgb(0x3A3A38));
    return c;
}

// ---- decorations drawn over a base ---------------------------------------

void Sigil(Canvas& c, float cx, float cy, float radius, Rgb color) { DrawSigil(c, cx, cy, radius, color); }

// Hangs the cloth from a rod, then lays the trim and sigil over it, so these must follow the cloth
// loop.
void Banner(Canvas& c, Rgb cloth) {
    FillRect(c, 30, 6, 68, 4, MakeRgb(0x8A6A30));
    for (int y = 10; y < 112; ++y) {
        // The last rows narrow to a tail, with half of the inset taken from each side. At y = 111
        // the inset is 33, so 16 texels go from each side and the 56-texel cloth is 24 wide.
        int inset = y > 100 ? (y - 100) * 3 : 0;
        for (int x = 36 + inset / 2; x < 92 - inset / 2; ++x) {
            float fold = 0.85f + 0.15f * std::sin(x * 0.5f);
            Plot(c, x, y, Scale(cloth, fold));
        }
    }
    FillRect(c, 36, 14, 56, 2, MakeRgb(0xD8B040));
    Sigil(c, 64, 56, 20, MakeRgb(0xE0C050));
}

void Shield(Canvas& c) {
    for (int y = 30; y < 100; ++y) {
        // Straight sides down to row 70, then a half circle of radius 30. At y = 94 the ratio is
        // 24 / 30 = 0.8, so the half width is 30 * 0.6 = 18. The clamp keeps the square root from
        // getting a negative value.
        float half = y < 70 ? 30 : 30 * std::sqrt(std::max(0.0f, 1 - (y - 70) / 30.0f * (y - 70) / 30.0f));
        for (int x = static_cast<int>(64 - half); x < 64 + half; ++x) {
            bool rim = std::fabs(x - 64.0f) > half - 3 || y < 33;
            Plot(c, x, y, rim ? MakeRgb(0xC8A040) : (x < 64) ? MakeRgb(0x8A2018) : MakeRgb(0x2A3A6A));
        }
    }
    Sigil(c, 64, 60, 14, MakeRgb(0xE8D8A0));
}

void FramedPicture(Canvas& c, uint32_t seed) {
    Bevel(c, 28, 30, 72, 56, 5, MakeRgb(0xD0A040), MakeRgb(0x6A4A18));
    // These bounds are the inside of the 5-texel frame: 28 + 5 to 28 + 72 - 5 across and 30 + 5 to
    // 30 + 56 - 5 down. Change them together with the frame.
    for (int y = 35; y < 81; ++y)
        for (int x = 33; x < 95; ++x) {
            // The two sines keep the skyline between rows 49 and 75, so there is both sky and land
            // in each column and the disc drawn last stays above the hills.
            float hill = 62 + 8 * std::sin(x * 0.12f + 1) + 5 * std::sin(x * 0.31f);
            Rgb p = y < hill ? Mix(MakeRgb(0x8AA0C0), MakeRgb(0xD8D0B0), (y - 35) / 30.0f)
                             : Mix(MakeRgb(0x4A6A30), MakeRgb(0x2A3A20), HashNoise(x, y, seed) * 0.6f);
            Plot(c, x, y, p);
        }
    FillEllipse(c, 80, 44, 5, 5, MakeRgb(0xF0E0A0));
}

void Plaque(Canvas& c, const char* text) {
    Bevel(c, 32, 44, 64, 40, 3, MakeRgb(0xE0C060), MakeRgb(0x705018));
    FillRect(c, 35, 47, 58, 34, MakeRgb(0xB89038));
    DrawTextCentered(c, 64, 52, text, 1, MakeRgb(0x3A2808), MakeRgb(0xD8B860));
    DrawLine(c, 42, 72, 86, 72, 1, MakeRgb(0x5A4010));
}

void Vent(Canvas& c) {
    FillRect(c, 32, 40, 64, 48, MakeRgb(0x202224));
    Bevel(c, 32, 40, 64, 48, 2, MakeRgb(0xA0A4A8), MakeRgb(0x404448));
    for (int y = 46; y < 84; y += 6) FillRect(c, 36, y, 56, 3, MakeRgb(0x6A6E72));
}

void HazardStripes(Canvas& c) {
    // Adding x and y makes the bands run diagonally, each 10 texels wide along a row.
    for (int y = 100; y < 124; ++y)
        for (int x = 0; x < S; ++x) Plot(c, x, y, ((x + y) / 10) % 2 ? MakeRgb(0xE0B820) : MakeRgb(0x202020));
}

void Console(Canvas& c, uint32_t seed) {
    FillRect(c, 14, 20, 100, 60, MakeRgb(0x303438));
    Bevel(c, 14, 20, 100, 60, 2, MakeRgb(0x8A9098), MakeRgb(0x181A1C));
    FillRect(c, 22, 28, 50, 30, MakeRgb(0x1A4A3A));
    // A text line is at least 10 texels long and at most 44, so it ends by column 70, inside the
    // screen that ends at 72.
    for (int line = 0; line < 5; ++line)
        FillRect(c, 26, 32 + line * 5, 10 + static_cast<int>(HashNoise(line, 0, seed) * 34), 2, MakeRgb(0x60E0A0));
    const int lamps[] = {0xE02020, 0x20E040, 0xE0C020, 0x3060E0};
    for (int i = 0; i < 8; ++i)
        FillEllipse(c, 84 + (i % 2) * 14, 32 + (i / 2) * 11, 3, 3, MakeRgb(lamps[(i + seed) % 4]));
    for (int i = 0; i < 10; ++i) FillRect(c, 22 + i * 9, 66, 6, 8, MakeRgb(0x9098A0));
}

void Torch(Canvas& c) {
    FillRect(c, 60, 60, 8, 36, MakeRgb(0x4A3018));
    FillRect(c, 54, 56, 20, 6, MakeRgb(0x3A3A3A));
    // The flame is built from the outside in, so each smaller, brighter ellipse must follow the
    // larger one. The centres move down as the sizes shrink, which keeps the hot core near the
    // bracket.
    FillEllipse(c, 64, 44, 9, 14, MakeRgb(0xE06010));
    FillEllipse(c, 64, 48, 6, 9, MakeRgb(0xF0B020));
    FillEllipse(c, 64, 51, 3, 5, MakeRgb(0xFFF0A0));
}

void BarredWindow(Canvas& c) {
    FillRect(c, 36, 28, 56, 56, MakeRgb(0x101418));
    for (int y = 30; y < 82; ++y)
        for (int x = 38; x < 90; ++x) Plot(c, x, y, Mix(MakeRgb(0x6A7890), MakeRgb(0xB0B8C0), (y - 30) / 52.0f));
    // Bars go over the sky gradient. A step of 11 gives five bars, at 44, 55, 66, 77 and 88, and
    // the last ends just inside the opening.
    for (int x = 44; x < 90; x += 11) FillRect(c, x, 28, 3, 56, MakeRgb(0x2A2A2C));
    Bevel(c, 34, 26, 60, 60, 2, MakeRgb(0x9A9A98), MakeRgb(0x3A3A3A));
}

void Pipes(Canvas& c) {
    for (int p = 0; p < 3; ++p)
        for (int x = 0; x < S; ++x)
            for (int d = 0; d < 8; ++d)
                Plot(c, x, 20 + p * 14 + d, Scale(MakeRgb(0x8A7050), 0.5f + std::sin(d / 8.0f * PI)));
    for (int x = 20; x < S; x += 40) FillRect(c, x, 18, 5, 44, MakeRgb(0x505050));
}

void Gauge(Canvas& c) {
    FillEllipse(c, 64, 60, 20, 20, MakeRgb(0x303030));
    FillEllipse(c, 64, 60, 17, 17, MakeRgb(0xE8E4D8));
    DrawLine(c, 64, 60, 74, 50, 2, MakeRgb(0xC02010));
    for (int i = 0; i < 8; ++i) {
        // Eight ticks span 270 degrees, hence the division by 7 gaps. As y grows downwards, the
        // sweep starts at the lower left, passes over the top and ends at the lower right.
        float a = PI * 0.75f + i * PI * 1.5f / 7;
        Plot(c, static_cast<int>(64 + std::cos(a) * 14), static_cast<int>(60 + std::sin(a) * 14), MakeRgb(0x202020));
    }
}

void NoticeBoard(Canvas& c) {
    FillRect(c, 24, 30, 80, 60, MakeRgb(0x8A6A40));
    Bevel(c, 24, 30, 80, 60, 3, MakeRgb(0x5A4020), MakeRgb(0x3A2810));
    // Each sheet is x, y, width and height. The writing is derived from these: the first sheet, 30
    // high from row 36, gets lines at rows 40 to 60 in steps of 4.
    const int papers[][4] = {{30, 36, 24, 30}, {58, 40, 20, 24}, {82, 36, 16, 20}, {60, 68, 34, 16}};
    for (const auto& p : papers) {
        FillRect(c, p[0], p[1], p[2], p[3], MakeRgb(0xE8E0C8));
        for (int l = p[1] + 4; l < p[1] + p[3] - 2; l += 4) FillRect(c, p[0] + 3, l, p[2] - 6, 1, MakeRgb(0x606060));
        Plot(c, p[0] + p[2] / 2, p[1] + 1, MakeRgb(0xC02020));
    }
}

void Mosaic(Canvas& c) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float dx = x - 63.5f, dy = y - 63.5f;
            // The sum of the two distances is constant along a diamond, so this fills one around
            // the page centre. Every eighth row and column is skipped and shows the base, which
            // makes the joints between the small stones.
            if (std::fabs(dx) + std::fabs(dy) < 44 && (x % 8) && (y % 8))
                Plot(c, x, y,
                     (static_cast<int>(std::fabs(dx) + std::fabs(dy)) / 8) % 2 ? MakeRgb(0x2A6A8A) : MakeRgb(0xD8B050));
        }
}

void CarvedSigil(Canvas& c) {
    // The copy serves only as a mask: the sigil is drawn there in a marker colour, and the
    // matching texels of the real canvas are darkened. The stone's grain thus survives in the
    // carving. The base must not contain that marker colour itself.
    Canvas copy = c;
    Sigil(copy, 64, 64, 34, MakeRgb(0xFF00FF));
    for (int i = 0; i < S * S; ++i)
        if (copy.color[i].g == 0 && copy.color[i].r == 255) c.color[i] = Scale(c.color[i], 0.6f);
}

// Snow and rime: patches where the noise is high (fewer as `threshold` rises) and a cap along the top.
// Frost patches; walls also get a snow cap along their top rows (a floor tiles, so it has none).
void Frost(Canvas& c, uint32_t seed, float threshold = 0.45f, bool snowCap = true) {
    Repaint(c, [&](int x, int y, Rgb p) {
        // The noise is sampled at y = 0 for the whole column, so the cap gets a ragged lower edge
        // between rows 10 and 14 instead of scattered holes.
        float cap = snowCap && y < 10 + 4 * ValueNoise(x, 0, 16, S, seed + 1) ? 0.9f : 0.0f;
        // With the default threshold a patch starts at noise 0.45 and is solid white from about
        // 0.78. The patch term may be negative before the clamp, so it also thins the cap: noise
        // 0.25 gives -0.6 + 0.9 = 0.3.
        float amount = std::clamp((FractalNoise(x, y, 16, S, seed, 3) - threshold) * 3 + cap, 0.0f, 1.0f);
        return Mix(p, MakeRgb(0xE8ECF0), amount);
    });
}

void Moss(Canvas& c, uint32_t seed) {
    Repaint(c, [&](int x, int y, Rgb p) {
        // Growth thickens below row 100: noise 0.6 gives 0.3 higher up but 0.8 at row 120. The
        // upper limit of 0.85 lets some stone show through even the densest moss.
        float amount = std::clamp((FractalNoise(x, y, 16, S, seed, 3) - 0.5f) * 3 + (y > 100 ? (y - 100) / 40.0f : 0),
                                  0.0f, 0.85f);
        return Mix(p, MakeRgb(0x4A6A2A), amount);
    });
}

void Cracks(Canvas& c, uint32_t seed) {
    // Setting the lowest bit makes the seed odd and therefore never zero.
    Rng rng{seed | 1};
    for (int crack = 0; crack < 3; ++crack) {
        float x = RandomRange(rng, 20, 108), y = RandomRange(rng, 10, 40);
        for (int step = 0; step < 24; ++step) {
            // Each step drifts sideways but always moves down, so a crack never doubles back. The
            // path may leave the page: a start at row 40 can reach 40 + 24 * 5 = 160, so DrawLine
            // has to accept points outside it.
            float nx = x + RandomRange(rng, -4, 4), ny = y + RandomRange(rng, 2, 5);
            DrawLine(c, x, y, nx, ny, 1, MakeRgb(0x303030));
            x = nx;
            y = ny;
        }
    }
}

Canvas ElevatorWall(uint32_t seed) {
    Canvas c = MetalPanels(seed, MakeRgb(0x8A8E92));
    for (int x = 8; x < S; x += 16) FillRect(c, x, 0, 2, S, MakeRgb(0x5A5E62));
    return c;
}

Canvas Switch(uint32_t seed, bool thrown) {
    Canvas c = ElevatorWall(seed);
    FillRect(c, 40, 36, 48, 60, MakeRgb(0x404448));
    Bevel(c, 40, 36, 48, 60, 3, MakeRgb(0xB0B4B8), MakeRgb(0x202224));
    FillRect(c, 58, 44, 12, 44, MakeRgb(0x181818));
    // The lever turns on the fixed point at row 66: its knob sits above it at rest and below it
    // when thrown. The knob and lamp colours follow the same flag.
    int leverY = thrown ? 78 : 50;
    DrawLine(c, 64, 66, 64, leverY, 5, MakeRgb(0xC0C4C8));
    FillEllipse(c, 64, leverY, 6, 6, thrown ? MakeRgb(0x30D040) : MakeRgb(0xD03020));
    FillEllipse(c, 64, 30, 5, 4, thrown ? MakeRgb(0x40F060) : MakeRgb(0x603030));
    return c;
}

// ---- doors -----------------------------------------------------------------

Canvas PlainDoor(uint32_t seed) {
    Canvas c = Planks(seed, MakeRgb(0x7A5434), 16);
    for (int y : {14, 60, 106}) FillRect(c, 0, y, S, 8, MakeRgb(0x404040));
    // A second pass puts the studs on after the iron bands, four rows down, so they sit in the
    // middle of each 8-texel band.
    for (int y : {14, 60, 106})
        for (int x = 6; x < S; x += 20) FillEllipse(c, x, y + 4, 2, 2, MakeRgb(0x9A9A9A));
    FillRect(c, 104, 56, 10, 18, MakeRgb(0x303030));
    FillEllipse(c, 109, 65, 3, 3, MakeRgb(0xC0A040));
    return c;
}

Canvas DoorJamb(uint32_t seed) {
    Canvas c = MetalPanels(seed, MakeRgb(0x70747A));
    for (int x = 52; x < 76; ++x)
        for (int y = 0; y < S; ++y)
            Plot(c, x, y, Scale(MakeRgb(0x70747A), 0.6f + 0.6f * std::sin((x - 52) / 24.0f * PI)));
    return c;
}

Canvas ElevatorDoor(uint32_t seed) {
    Canvas c = Blank(MakeRgb(0x9AA0A6));
    Grain(c, seed, 10, 16);
    for (int x = 0; x < S; ++x)
        for (int y = 0; y < S; ++y)
            if (x % 32 < 2) Plot(c, x, y, MakeRgb(0x50545A));
    // The centre joint, then the cross band, then the lettering: each covers part of what came
    // before, so the band interrupts the joint and the text stays whole.
    FillRect(c, 62, 0, 4, S, MakeRgb(0x303438));
    FillRect(c, 0, 56, S, 16, MakeRgb(0x6A7078));
    DrawText(c, 34, 60, "LIFT", 2, MakeRgb(0xE0C040));
    return c;
}

Canvas KeyDoor(uint32_t seed) {
    Canvas c = MetalPanels(seed, MakeRgb(0x6A6E74));
    FillRect(c, 0, 20, S, 10, MakeRgb(0xD0A830));
    FillRect(c, 0, 98, S, 10, MakeRgb(0xB8BCC4));
    FillEllipse(c, 64, 64, 16, 16, MakeRgb(0x2A2C30));
    FillEllipse(c, 64, 60, 5, 5, MakeRgb(0xE0C040));
    FillRect(c, 62, 60, 4, 14, MakeRgb(0xE0C040));
    return c;
}

// ---- floors and ceilings -----------------------------------------------------

Canvas Snow(uint32_t seed) {
    Canvas c = Blank(MakeRgb(0xE4E8EC));
    Repaint(c, [&](int x, int y, Rgb) {
        // Only the top 1.5 percent of the noise range turns pure white, giving scattered glints on
        // the softer drifts.
        if (HashNoise(x, y, seed + 3) > 0.985f) return MakeRgb(0xFFFFFF);
        return Mix(MakeRgb(0xB8C0CC), MakeRgb(0xF4F6F8), FractalNoise(x, y, 32, S, seed, 4));
    });
    return c;
}

Canvas FloorStone(uint32_t seed, Rgb base) { return Blocks(seed, base, Scale(base, 0.45f), 64, 64, 26, 2); }

Canvas CheckerTiles(uint32_t seed) {
    Canvas c = Blank(MakeRgb(0));
    Repaint(c, [](int x, int y, Rgb) {
        if (x % 32 == 0 || y % 32 == 0) return MakeRgb(0x2A2826);
        // Four squares fit along each side, an even number, so the colours still alternate where
        // one page meets the next.
        return ((x / 32) + (y / 32)) % 2 == 0 ? MakeRgb(0xC8C4B8) : MakeRgb(0x4A4440);
    });
    Grain(c, seed, 8);
    return c;
}

Canvas Grate(uint32_t seed) {
    Canvas c = MetalPanels(seed, MakeRgb(0x5A5E60));
    // the hole spacing divides the page, so the grid runs on unbroken from tile to tile
    for (int y = 3; y < S; y += 16)
        for (int x = 3; x < S; x += 16) FillRect(c, x, y, 10, 10, MakeRgb(0x1A1C1E));
    return c;
}

Canvas Beams(uint32_t seed, Rgb base) {
    Canvas c = Planks(seed, Scale(base, 0.8f), 32);
    for (int x = 0; x < S; x += 64) {
        // Beams stand 64 apart over planks 32 wide, so each beam hides one plank joint and the
        // joint halfway between two beams stays visible.
        FillRect(c, x, 0, 14, S, Scale(base, 0.55f));
        FillRect(c, x + 2, 0, 2, S, Scale(base, 0.75f));
    }
    return c;
}

Canvas Plaster(uint32_t seed, Rgb base) {
    Canvas c = Rock(seed, base, 6);
    // The dark outline meets that of the neighbouring tile, so a ceiling shows a seam two texels
    // wide.
    FrameRect(c, 0, 0, S, S, Scale(base, 0.7f));
    return c;
}

Canvas LightPanel(uint32_t seed) {
    Canvas c = Plaster(seed, MakeRgb(0xA8A8A4));
    FillRect(c, 32, 32, 64, 64, MakeRgb(0xF0F0E0));
    // The bevel starts 2 texels outside the pane and is 2 wide, so it frames the light without
    // covering it.
    Bevel(c, 30, 30, 68, 68, 2, MakeRgb(0x909090), MakeRgb(0x606060));
    for (int x = 32; x < 96; x += 8) FillRect(c, x, 32, 1, 64, MakeRgb(0xC8C8B8));
    return c;
}

Canvas Carpet(uint32_t seed) {
    Canvas c = Blank(MakeRgb(0x8A2020));
    Grain(c, seed, 16, 4);
    FrameRect(c, 6, 6, S - 12, S - 12, MakeRgb(0xD0A040));
    FrameRect(c, 10, 10, S - 20, S - 20, MakeRgb(0xD0A040));
    return c;
}

Canvas Dirt(uint32_t seed) { return Rock(seed, MakeRgb(0x6A5038), 20); }

Canvas Grass(uint32_t seed) {
    Canvas c = Rock(seed, MakeRgb(0x4A6A30), 24);
    Frost(c, seed + 4, 0.45f, false);
    return c;
}

// ---- sky ---------------------------------------------------------------------

constexpr int SKY_WIDTH = 16 * S;

// Column g (0..2047) of the panorama; every term has a whole number of periods, so column 2047 joins column 0.
Rgb SkyTexel(int g, int y) {
    float t = static_cast<float>(g) / SKY_WIDTH * 2 * PI;
    float farRidge = 92 - 10 * std::sin(t * 3 + 0.7f) - 7 * std::sin(t * 7 + 2.1f) - 4 * std::sin(t * 17 + 0.3f);
    float nearRidge = 110 - 6 * std::sin(t * 5 + 1.3f) - 5 * std::sin(t * 11 + 0.2f) - 2 * std::sin(t * 29);
    if (y >= nearRidge) {
        float snow = FractalNoise(g, y, 8, SKY_WIDTH, 77, 3);
        // The two rows just under the crest are always snowy, which outlines the near ridge
        // against what lies behind it.
        return Mix(MakeRgb(0x3A4038), MakeRgb(0xD8DCE0), snow > 0.68f || y < nearRidge + 2 ? 0.85f : 0.1f);
    }
    if (y >= farRidge) {
        // The snow on the far peaks reaches 2 to 10 rows below the ridge line, following a faster
        // wave so that its edge does not copy the ridge.
        float snowLine = farRidge + 6 + 4 * std::sin(t * 23);
        return y < snowLine ? MakeRgb(0xE0E4EA)
                            : Mix(MakeRgb(0x7A8090), MakeRgb(0x9AA0AA), FractalNoise(g, y, 8, SKY_WIDTH, 55, 2));
    }
    // dusk: slate overhead, warming to a glow over the western peaks (the glow wraps with the panorama)
    float glow = std::pow(0.5f + 0.5f * std::cos(t - 3.68f), 1.5f);
    float height = std::pow(y / 100.0f, 1.3f);
    Rgb overhead = MakeRgb(0x5A6478), horizon = Mix(MakeRgb(0xB8A8A0), MakeRgb(0xE0A070), glow);
    Rgb air = Mix(overhead, horizon, height);
    // Halving g and stretching y makes the clouds about three times wider than they are tall. The
    // wrap width is halved along with g; otherwise the cloud pattern would break between columns
    // 2047 and 0.
    float cloud = FractalNoise(g * 0.5f, y * 1.6f, 64, SKY_WIDTH / 2, 91, 5);
    float cover = std::clamp((cloud - 0.55f) * 3, 0.0f, 1.0f) * (1 - y / 110.0f);
    Rgb cloudColor = Mix(MakeRgb(0x8A8A94), MakeRgb(0xD8A888), glow * height);
    return Mix(air, cloudColor, cover);
}

Canvas SkyPage(int index) {
    Canvas c = Blank(MakeRgb(0));
    // Page 0 starts at column 0 and page 15 ends at column 2047, so pages shown in index order
    // join up.
    Repaint(c, [index](int x, int y, Rgb) { return SkyTexel(index * S + x, y); });
    return c;
}

// ---- the page plan -------------------------------------------------------------

// Paints one decoration over a base texture; a decoration takes the seed only if it wants one.
template <typename Decoration>
void Decorate(Canvas& c, uint32_t seed, const Decoration& decorate) {
    // The choice must be made at compile time, since a decoration taking only a canvas would not
    // compile with two arguments. A function's default arguments are lost when it is passed as a
    // value, which is why Frost needs a lambda in the wall table.
    if constexpr (std::is_invocable_v<const Decoration&, Canvas&, uint32_t>)
        decorate(c, seed);
    else
        decorate(c);
}

// A texture made as `base` makes it, with the decorations painted over it in order.
template <typename... Decorations>
std::function<Canvas(uint32_t)> Over(Canvas (*base)(uint32_t), Decorations... decorations) {
    return [base, decorations...](uint32_t seed) {
        Canvas c = base(seed);
        (Decorate(c, seed, decorations), ...);
        return c;
    };
}

// The wall number does double duty: it fixes the seed and the page pair. Wall 1 is pages 0 and 1,
// and wall 41 is pages 80 and 81.
struct WallStyle {
    int wall;
    const char* name;
    std::function<Canvas(uint32_t)> make;
};

// Numbers must be unique, or one wall would claim another's pages. They skip 42 to 60 because
// those would fall on pages 82 to 119, which hold the flats and the sky. New walls must also stay
// below the door pages at the end.
std::vector<WallStyle> WallStyles() {
    auto wood = [](uint32_t seed) { return Planks(seed, MakeRgb(0x8A6038), 16); };
    auto darkWood = [](uint32_t seed) { return Planks(seed, MakeRgb(0x5A3A24), 21); };
    auto steel = [](uint32_t seed) { return MetalPanels(seed, MakeRgb(0x7A8088)); };
    auto rust = [](uint32_t seed) { return MetalPanels(seed, MakeRgb(0x8A5A3A)); };
    auto tiles = [](uint32_t seed) { return WhiteTiles(seed, MakeRgb(0xD8D8D0)); };
    auto cave = [](uint32_t seed) { return Rock(seed, MakeRgb(0x6A6258), 40); };
    auto snowRock = [](uint32_t seed) {
        Canvas c = Rock(seed, MakeRgb(0x6A6A6C), 30);
        // The layers repeat about every 18 rows, and the noise makes them waver. They are applied
        // before the frost so that they do not darken the snow.
        Repaint(c, [seed](int x, int y, Rgb p) {  // strata
            return Scale(p, 0.85f + 0.15f * std::sin(y * 0.35f + ValueNoise(x, y, 32, S, seed + 2) * 6));
        });
        Frost(c, seed, 0.62f);
        return c;
    };
    auto ice = [](uint32_t seed) {
        Canvas c = Blocks(seed, MakeRgb(0xA8C8D8), MakeRgb(0x6A8898), 64, 32, 16, 1);
        Frost(c, seed);
        return c;
    };
    return {
        {1, "grey_stone", GreyStone},
        {2, "grey_stone_banner", Over(GreyStone, [](Canvas& c) { Banner(c, MakeRgb(0x9A1A14)); })},
        {3, "grey_stone_shield", Over(GreyStone, Shield)},
        {4, "grey_stone_cracked", Over(GreyStone, Cracks)},
        {5, "red_brick", RedBrick},
        {6, "red_brick_plaque", Over(RedBrick, [](Canvas& c) { Plaque(c, "TARVOSK"); })},
        {7, "red_brick_window", Over(RedBrick, BarredWindow)},
        {8, "wood_planks", wood},
        {9, "wood_painting", Over(wood, FramedPicture)},
        {10, "wood_sigil", Over(darkWood, [](Canvas& c) { Sigil(c, 64, 60, 26, MakeRgb(0xD0A840)); })},
        {11, "steel_panels", steel},
        {12, "steel_vent", Over(steel, Vent)},
        {13, "steel_hazard", Over(steel, HazardStripes)},
        {14, "white_tiles", tiles},
        {15, "white_tiles_band",
         Over(tiles,
              [](Canvas& c) {
                  FillRect(c, 0, 64, S, 16, MakeRgb(0x2A7A5A));
                  FillRect(c, 0, 64, S, 1, MakeRgb(0x1A3A2A));
              })},
        {16, "sandstone", Sandstone},
        {17, "sandstone_relief", Over(Sandstone, CarvedSigil)},
        {18, "mossy_stone", Over(GreyStone, Moss)},
        {19, "cave_rock", cave},
        {20, "concrete", Concrete},
        {21, "elevator_switch", [](uint32_t s) { return Switch(s, false); }},
        {22, "elevator_switch_thrown", [](uint32_t s) { return Switch(s, true); }},
        {23, "elevator_wall", ElevatorWall},
        {24, "console", Over(steel, Console)},
        {25, "stone_torch", Over(GreyStone, Torch)},
        {26, "blue_stone", BlueStone},
        {27, "blue_stone_banner", Over(BlueStone, [](Canvas& c) { Banner(c, MakeRgb(0x1A3A7A)); })},
        {28, "dark_brick", DarkBrick},
        {29, "dark_brick_torch", Over(DarkBrick, Torch)},
        {30, "log_wall", Logs},
        {31, "log_wall_window", Over(Logs, BarredWindow)},
        {32, "snowy_rock", snowRock},
        {33, "ice_blocks", ice},
        {34, "palisade", Palisade},
        {35, "palisade_sign", Over(Palisade, [](Canvas& c) { Plaque(c, "KEEP OUT"); })},
        {36, "blue_stone_shield", Over(BlueStone, Shield)},
        {37, "red_brick_notices", Over(RedBrick, NoticeBoard)},
        {38, "rust_pipes", Over(rust, Pipes)},
        {39, "rust_gauge", Over(rust, Gauge)},
        {40, "tile_mosaic", Over(tiles, Mosaic)},
        {41, "marble", Marble},
        {61, "frozen_stone", Over(GreyStone, [](Canvas& c, uint32_t seed) { Frost(c, seed); })},
        {62, "wood_panel_dark", darkWood},
        {63, "vault_steel", Over(steel, Gauge, HazardStripes)},
    };
}

// Here `page` is the page number itself, unlike the wall number in WallStyle, and each entry fills
// just one page.
struct FlatPage {
    int page;
    const char* name;
    std::function<Canvas(uint32_t)> make;
};

// Pages 82..103 (walls 42..52) hold the floor and ceiling textures.
std::vector<FlatPage> FlatPages() {
    return {
        {82, "floor_snow", Snow},
        {83, "floor_snow_trodden", Over(Snow, [](Canvas& c, uint32_t s) { Grain(c, s, 20, 16); })},
        {84, "floor_stone", [](uint32_t s) { return FloorStone(s, MakeRgb(0x7A7A78)); }},
        {85, "floor_stone_dark", [](uint32_t s) { return FloorStone(s, MakeRgb(0x4A4A48)); }},
        {86, "floor_wood", [](uint32_t s) { return Planks(s, MakeRgb(0x7A5030), 16); }},
        {87, "floor_wood_dark", [](uint32_t s) { return Planks(s, MakeRgb(0x4A3020), 16); }},
        {88, "floor_tiles", [](uint32_t s) { return WhiteTiles(s, MakeRgb(0xB0B0A8)); }},
        {89, "floor_checker", CheckerTiles},
        {90, "floor_grate", Grate},
        {91, "floor_dirt", Dirt},
        {92, "ceiling_plaster", [](uint32_t s) { return Plaster(s, MakeRgb(0xB0ACA4)); }},
        {93, "ceiling_plaster_dark", [](uint32_t s) { return Plaster(s, MakeRgb(0x6A6864)); }},
        {94, "ceiling_beams", [](uint32_t s) { return Beams(s, MakeRgb(0x7A5432)); }},
        {95, "ceiling_beams_dark", [](uint32_t s) { return Beams(s, MakeRgb(0x4A3420)); }},
        {96, "ceiling_concrete", [](uint32_t s) { return Rock(s, MakeRgb(0x7A7874), 8); }},
        {97, "ceiling_metal", [](uint32_t s) { return MetalPanels(s, MakeRgb(0x6A6E74)); }},
        {98, "ceiling_stone", [](uint32_t s) { return FloorStone(s, MakeRgb(0x5A5A58)); }},
        {99, "floor_carpet", Carpet},
        {100, "ceiling_light", LightPanel},
        {101, "ceiling_rock", [](uint32_t s) { return Rock(s, MakeRgb(0x4A4640), 30); }},
        {102, "floor_frozen_grass", Grass},
        {103, "floor_marble", Marble},
    };
}

// Saves a wall or door as its two pages: the north/south face and the darker east/west face.
bool SaveFaces(const std::string& dir, int page, const std::string& name, const Canvas& light, Canvas dark,
               std::string& error) {
    ShadeRect(dark, 0, 0, S, S, DARK_FACE);
    // The second page is only tried when the first was saved.
    return SaveCanvas(dir, NumberedName(page, name), light, error) &&
           SaveCanvas(dir, NumberedName(page + 1, name + "_dark"), dark, error);
}

}  // namespace

// Stops and returns false at the first page that cannot be saved. Pages written before that stay
// on disk.
bool GenerateTextures(const std::string& contentDir, std::string& error) {
    const std::string dir = contentDir + "/pages";
    for (const WallStyle& style : WallStyles()) {
        Canvas art = style.make(1000u + style.wall);
        // The switch only works from the west or east, so only those faces show it.
        bool isSwitch = style.wall == 21 || style.wall == 22;
        // 1023 is the seed that wall 23, the plain elevator wall, gets from 1000 + 23. The
        // north/south face of a switch is therefore identical to that wall, and the switch art
        // goes to the second page only.
        Canvas light = isSwitch ? ElevatorWall(1023) : art;
        std::string name = "wall" + std::to_string(style.wall) + "_" + style.name;
        if (!SaveFaces(dir, 2 * (style.wall - 1), name, light, art, error)) return false;
    }
    for (const FlatPage& flat : FlatPages())
        if (!SaveCanvas(dir, NumberedName(flat.page, flat.name), flat.make(2000u + flat.page), error)) return false;
    for (int i = 0; i < 16; ++i)
        if (!SaveCanvas(dir, NumberedName(104 + i, "sky_" + std::to_string(i)), SkyPage(i), error)) return false;
    struct DoorPage {
        const char* name;
        Canvas (*make)(uint32_t);
    };
    // The order decides the pages: the door at index i takes pages TEXTURE_PAGE_COUNT - 8 + 2 * i
    // and the one after. Reordering the list would swap which door appears where.
    const DoorPage doors[] = {
        {"door", PlainDoor}, {"door_jamb", DoorJamb}, {"door_elevator", ElevatorDoor}, {"door_locked", KeyDoor}};
    // Four doors of two pages each fill the last eight pages exactly, so the 4 and the 8 have to
    // change together with the list.
    for (int i = 0; i < 4; ++i) {
        Canvas face = doors[i].make(3000u + i);
        if (!SaveFaces(dir, TEXTURE_PAGE_COUNT - 8 + 2 * i, doors[i].name, face, face, error)) return false;
    }
    return true;
}
