// The look of the committed data set, measured: lettering that stays open, floors that tile,
// menu art inside the screen, and characters whose poses and views tell apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/font_source.h"
#include "content/visual_content.h"
#include "video/game_palette.h"

namespace {

const std::string CONTENT = std::string(TVK_SOURCE_DIR) + "/content";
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

// The pixels of a region of a cell, and how they compare with the same region of another.
struct Box {
    int left, top, right, bottom;  // inclusive
};

class ContentArt : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        set_ = new DataSet;
        std::string error;
        compiled_ = CompileVisualContent(CONTENT, *set_, error);
        error_ = new std::string(error);
    }
    static void TearDownTestSuite() {
        delete set_;
        delete error_;
    }
    void SetUp() override { ASSERT_TRUE(compiled_) << *error_; }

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

    static DataSet* set_;
    static bool compiled_;
    static std::string* error_;
};
DataSet* ContentArt::set_ = nullptr;
bool ContentArt::compiled_ = false;
std::string* ContentArt::error_ = nullptr;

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
            EXPECT_LE(static_cast<float>(inked) / (w * h), MAX_SHARE) << "font chunk " << chunk << " character '" << static_cast<char>(c) << "'";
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
        for (int j = 0; j + 1 < CELL; ++j) rowInside = std::max(rowInside, rowStep(j)), columnInside = std::max(columnInside, columnStep(j));
        EXPECT_LE(rowStep(CELL - 1), rowInside + 2) << "page " << page << " bottom row meets the top row";
        EXPECT_LE(columnStep(CELL - 1), columnInside + 2) << "page " << page << " right column meets the left column";
    }
}

}  // namespace
