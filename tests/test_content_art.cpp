// The look of the committed data set, measured: lettering that stays open, floors that tile,
// menu art inside the screen, and characters whose poses and views tell apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/font_source.h"
#include "content/visual_content.h"
#include "content_fixture.h"
#include "video/game_palette.h"

namespace {

constexpr int CELL = 128;

float Brightness(uint8_t index) {
    const SDL_Color& c = gamePalette[index];
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// A decoded sprite cell, row by row: opaque[y * 128 + x].
struct Cell {
    std::array<uint8_t, CELL * CELL> color{};
    std::array<bool, CELL * CELL> opaque{};
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < CELL && y < CELL && opaque[y * CELL + x]; }
};

// A region of a cell.
struct Box {
    int left, top, right, bottom;  // inclusive
};

class ContentArt : public CompiledContent {
  protected:
    static Cell Sprite(int n) {
        uint8_t texels[CELL * CELL];
        bool opaque[CELL * CELL];
        std::string error;
        Cell cell;
        EXPECT_TRUE(DecompileSpritePage(set_->spritePages.at(n), texels, opaque, error)) << n << ": " << error;
        for (int x = 0; x < CELL; ++x)
            for (int y = 0; y < CELL; ++y) {
                cell.color[y * CELL + x] = texels[x * CELL + y];
                cell.opaque[y * CELL + x] = opaque[x * CELL + y];
            }
        return cell;
    }

    // Pixel (x, y) of a planar picture chunk.
    static uint8_t PicturePixel(int chunk, int x, int y) {
        const PictureSize& size = set_->pictureSizes[chunk - FIRSTPICCHUNK];
        return set_->graphics[chunk].bytes[x / 4 + size.width / 4 * (y + size.height * (x % 4))];
    }
};

// ---- lettering ---------------------------------------------------------------------------

// A glyph drawn as a solid block reads as a blob: the strokes of every glyph at least three
// pixels each way leave part of their inked box clear.
TEST_F(ContentArt, NoGlyphFillsItsBox) {
    constexpr float MAX_SHARE = 0.8f;
    for (int chunk : {1, 2}) {
        const ByteVector& font = set_->graphics[chunk].bytes;
        for (int c = 33; c <= 126; ++c) {
            FontGlyph glyph;
            ASSERT_TRUE(FindFontGlyph(font, c, glyph));
            int left = glyph.width, right = -1, top = glyph.height, bottom = -1, inked = 0;
            for (int y = 0; y < glyph.height; ++y)
                for (int x = 0; x < glyph.width; ++x)
                    if (font[glyph.offset + y * glyph.width + x]) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                        ++inked;
                    }
            int w = right - left + 1, h = bottom - top + 1;
            if (w < 3 || h < 3) continue;
            EXPECT_LE(static_cast<float>(inked) / (w * h), MAX_SHARE)
                << "font chunk " << chunk << " character '" << static_cast<char>(c) << "'";
        }
    }
}

// Picture 18 is drawn at (112, 184), flush with the screen's right and bottom edges: its text
// keeps a margin from both, and stays in the lower rows the slot windows leave uncovered.
TEST_F(ContentArt, KeyHelpStripFitsItsCorner) {
    constexpr int CHUNK = 18, LEFT = 112, TOP = 184;
    const PictureSize& size = set_->pictureSizes[CHUNK - FIRSTPICCHUNK];
    ASSERT_LE(LEFT + size.width, 320);
    ASSERT_LE(TOP + size.height, 200);
    const uint8_t background = PicturePixel(CHUNK, 0, 0);
    int inked = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            if (PicturePixel(CHUNK, x, y) == background) continue;
            ++inked;
            EXPECT_GE(x, 2) << "row " << y;
            EXPECT_LE(x, size.width - 3) << "row " << y;
            EXPECT_GE(y, 6) << "column " << x;
            EXPECT_LE(y, size.height - 2) << "column " << x;
        }
    EXPECT_GT(inked, 100);
}

// ---- floors ------------------------------------------------------------------------------

// A floor page repeats at every tile: no band of rows may stand out from the page, and the rows
// and columns that meet across the tile edge differ no more than the most different neighbours
// inside the page (a designed joint may lie on the edge).
TEST_F(ContentArt, FloorPagesTileWithoutSeams) {
    for (int page = 82; page <= 103; ++page) {
        const ByteVector& texels = set_->wallPages.at(page);
        auto at = [&](int x, int y) { return Brightness(texels[x * CELL + y]); };
        float total = 0;
        std::array<float, CELL / 8> band{};
        for (int x = 0; x < CELL; ++x)
            for (int y = 0; y < CELL; ++y) {
                total += at(x, y);
                band[y / 8] += at(x, y);
            }
        float mean = total / (CELL * CELL);
        for (size_t b = 0; b < band.size(); ++b)
            EXPECT_NEAR(band[b] / (8 * CELL), mean, 0.25f * mean + 8) << "page " << page << " rows " << 8 * b << "..";
        // mean difference between row (or column) j and the next one, the last wrapping to the first
        auto rowStep = [&](int j) {
            float sum = 0;
            for (int i = 0; i < CELL; ++i) sum += std::fabs(at(i, j) - at(i, (j + 1) % CELL));
            return sum / CELL;
        };
        auto columnStep = [&](int j) {
            float sum = 0;
            for (int i = 0; i < CELL; ++i) sum += std::fabs(at(j, i) - at((j + 1) % CELL, i));
            return sum / CELL;
        };
        float rowInside = 0, columnInside = 0;
        for (int j = 0; j + 1 < CELL; ++j)
            rowInside = std::max(rowInside, rowStep(j)), columnInside = std::max(columnInside, columnStep(j));
        EXPECT_LE(rowStep(CELL - 1), rowInside + 2) << "page " << page << " bottom row meets the top row";
        EXPECT_LE(columnStep(CELL - 1), columnInside + 2) << "page " << page << " right column meets the left column";
    }
}

// ---- characters ---------------------------------------------------------------------------

// Rows from..to (fractions of the drawn height, 0 = top) of the rows a set of cells draw in.
Box Rows(const std::vector<const Cell*>& cells, float from, float to) {
    int top = CELL, bottom = -1;
    for (const Cell* cell : cells)
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x)
                if (cell->At(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    int height = bottom - top + 1;
    return {0, top + static_cast<int>(from * height), CELL - 1, top + static_cast<int>(to * height) - 1};
}

// Pixels of the box drawn in either cell that differ clearly: drawn in only one, or far apart in brightness.
int DifferingPixels(const Cell& a, const Cell& b, Box box, int* drawn = nullptr) {
    int differing = 0, any = 0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            bool inA = a.At(x, y), inB = b.At(x, y);
            if (!inA && !inB) continue;
            ++any;
            differing +=
                inA != inB || std::fabs(Brightness(a.color[y * CELL + x]) - Brightness(b.color[y * CELL + x])) > 30;
        }
    if (drawn) *drawn = any;
    return differing;
}

int DrawnPixels(const Cell& cell) { return static_cast<int>(std::count(cell.opaque.begin(), cell.opaque.end(), true)); }

// A face in front and a back of the head (hair, helmet, neck guard) behind: views 0 and 4 of every
// eight-view kind differ over much of the head.
TEST_F(ContentArt, FrontAndBackViewsDifferAtTheHead) {
    struct Kind {
        const char* name;
        int front;        // view 0; view 4 is front + 4
        float headShare;  // the head's share of the drawn height, from the top
    };
    for (Kind kind : {Kind{"sentry", 50, 0.2f},
                      {"elite", 138, 0.2f},
                      {"brute", 187, 0.2f},
                      {"captain", 238, 0.2f},
                      {"hound", 99, 0.45f}}) {
        Cell front = Sprite(kind.front), back = Sprite(kind.front + 4);
        int drawn = 0;
        int differing = DifferingPixels(front, back, Rows({&front, &back}, 0, kind.headShare), &drawn);
        ASSERT_GT(drawn, 0) << kind.name;
        EXPECT_GE(static_cast<float>(differing) / drawn, 0.3f)
            << kind.name << ": " << differing << " of " << drawn << " head pixels differ";
    }
}

// Walkers move their legs: every walk frame differs clearly from the next below the hips, seen from
// the front (and, for the eight-view kinds, from the side too).
TEST_F(ContentArt, ConsecutiveWalkFramesMoveTheLegs) {
    struct Walker {
        const char* name;
        int first, step;  // walk frame f seen from the front is first + f * step
        bool eightViews;
    };
    const Walker walkers[] = {
        {"sentry", 58, 8, true},   {"hound", 99, 8, true},           {"elite", 146, 8, true},
        {"brute", 195, 8, true},   {"captain", 246, 8, true},        {"warden", 296, 1, false},
        {"darter", 307, 1, false}, {"armoured", 334, 1, false},      {"unarmoured", 345, 1, false},
        {"bomber", 360, 1, false}, {"second warden", 385, 1, false}, {"gunner", 396, 1, false},
        {"runner", 408, 1, false}};
    constexpr int MIN_DIFFERING = 40;
    for (const Walker& w : walkers)
        for (int view : w.eightViews ? std::vector<int>{0, 2} : std::vector<int>{0})
            for (int f = 0; f < 4; ++f) {
                Cell a = Sprite(w.first + f * w.step + view), b = Sprite(w.first + (f + 1) % 4 * w.step + view);
                int differing = DifferingPixels(a, b, Rows({&a, &b}, 0.55f, 1));
                EXPECT_GE(differing, MIN_DIFFERING)
                    << w.name << " view " << view << " walk frames " << f << " and " << (f + 1) % 4;
            }
}

// A firing frame shows the muzzle flash at the raised gun, not on the chest: its brightest pixels
// are bright and lie away from the middle of the figure.
TEST_F(ContentArt, FiringFramesFlashAtTheMuzzle) {
    constexpr int BRIGHTEST = 12;
    constexpr float MIN_DISTANCE = 12, MIN_BRIGHTNESS = 200;
    for (int n : {97, 185, 234, 236, 286, 301, 302, 339, 340, 350, 351, 390, 391, 402, 403}) {
        Cell cell = Sprite(n);
        std::vector<std::pair<float, int>> pixels;
        float cx = 0, cy = 0;
        for (int at = 0; at < CELL * CELL; ++at)
            if (cell.opaque[at]) {
                pixels.push_back({Brightness(cell.color[at]), at});
                cx += at % CELL, cy += at / CELL;
            }
        ASSERT_GE(pixels.size(), static_cast<size_t>(BRIGHTEST)) << n;
        cx /= pixels.size(), cy /= pixels.size();
        std::partial_sort(pixels.begin(), pixels.begin() + BRIGHTEST, pixels.end(), std::greater<>());
        float fx = 0, fy = 0;
        for (int i = 0; i < BRIGHTEST; ++i) fx += pixels[i].second % CELL, fy += pixels[i].second / CELL;
        fx /= BRIGHTEST, fy /= BRIGHTEST;
        EXPECT_GE(pixels[BRIGHTEST - 1].first, MIN_BRIGHTNESS) << "sprite " << n << " has no flash";
        EXPECT_GE(std::hypot(fx - cx, fy - cy), MIN_DISTANCE)
            << "sprite " << n << ": flash at (" << fx << ", " << fy << "), figure centre (" << cx << ", " << cy << ")";
    }
}

// Bosses are bigger than the rank and file: each boss's standing frame covers clearly more of its
// cell than the sentry's.
TEST_F(ContentArt, BossesOutsizeTheSentry) {
    const int sentry = DrawnPixels(Sprite(50));
    for (int boss : {296, 307, 334, 345, 360, 385, 396})
        EXPECT_GE(DrawnPixels(Sprite(boss)), 1.3f * sentry)
            << "boss sprite " << boss << " against the sentry's " << sentry;
}

// The player's guns flash when they fire and only then: the firing frames hold a bright star of
// fire, the idle frames none.
TEST_F(ContentArt, PlayerGunsFlashWhenTheyFire) {
    auto hot = [](const Cell& cell) {
        int n = 0;
        for (int at = 0; at < CELL * CELL; ++at) n += cell.opaque[at] && Brightness(cell.color[at]) >= 200;
        return n;
    };
    struct Frame {
        int sprite;
        bool fires;
    };
    for (Frame f : {Frame{421, false}, {423, true}, {426, false}, {428, true}, {431, false}, {433, true}, {434, true}})
        if (f.fires)
            EXPECT_GE(hot(Sprite(f.sprite)), 40) << "sprite " << f.sprite;
        else
            EXPECT_LT(hot(Sprite(f.sprite)), 10) << "sprite " << f.sprite;
}

}  // namespace
