/*
 * Draws text, pictures, tiles and lines on a test screen and reads single pixels back, after
 * checking the conversion of pictures to four planes. The fixture's screen is 640x400, so one
 * virtual pixel covers 2x2 screen pixels, and most expected positions are doubled. Fonts and
 * pictures must be loaded as chunks before they are drawn, and tiles and latched pictures must
 * first go through VL_LoadLatches. The failure tests skip such a step or damage the data and
 * expect a message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/graphics_archive.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video_fixture.h"

namespace {

TEST(MungePic, LinearPictureBecomesFourPlanes) {
    struct Case {
        unsigned width, height;
    } cases[] = {{4, 1}, {12, 5}, {320, 200}};
    for (const Case& c : cases) {
        std::vector<uint8_t> linear(c.width * c.height);
        // i * 37 alone repeats after 256 bytes; adding i / 7 breaks that period, so swapped pixels
        // far apart can be noticed.
        for (size_t i = 0; i < linear.size(); i++) linear[i] = static_cast<uint8_t>(i * 37 + i / 7);
        std::vector<uint8_t> pixels = linear;
        VL_MungePic(pixels.data(), c.width, c.height);
        // Counting the faults gives one failure per picture instead of thousands. Column x goes to
        // plane x % 4: in the 12x5 picture, pixel (5, 2) moves from 2 * 12 + 5 = 29 to 1 + 3 * (2
        // + 5) = 22.
        size_t wrong = 0;
        for (unsigned y = 0; y < c.height; y++)
            for (unsigned x = 0; x < c.width; x++)
                wrong += pixels[x / 4 + (c.width / 4) * (y + c.height * (x % 4))] != linear[y * c.width + x];
        EXPECT_EQ(wrong, 0u) << c.width << "x" << c.height;
    }
}

TEST(MungePicDeathTest, WidthMustBeAMultipleOfFour) {
    uint8_t pixels[12] = {};
    EXPECT_FATAL(VL_MungePic(pixels, 6, 2), "VL_MungePic: Not divisable by 4!");
}

struct PicturesTest : testing::Test {
    TestScreen screen{640, 400};  // scale 2
    TestGraphicsArchive archive{TestGraphicsSet()};
    void SetUp() override {
        // Text drawing finds its font through currentFont and needs this chunk loaded. Picture
        // chunks are left out, so tests load them when needed.
        CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
        currentFont = 0;
        textColor = 33;
        VL_FillScreen(0);
    }
};

TEST_F(PicturesTest, MeasuringAddsGlyphWidths) {
    struct Case {
        const char* text;
        uint16_t width;
    } cases[] = {{"", 0}, {"A", 4}, {"AW", 12}, {"A\x01W", 12}, {"#B#", 12}};
    // "A" is 4 wide, "W" 8 and "\x01" 0, so both strings with a "W" measure 12. The start values
    // of 99 show that an empty string still sets both results.
    for (const Case& c : cases) {
        uint16_t width = 99, height = 99;
        VL_MeasureFontString(c.text, &width, &height);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, TESTFONTHEIGHT) << c.text;
    }
}

TEST_F(PicturesTest, GlyphsAreDrawnScaledOverTheScreen) {
    VL_FillScreen(7);
    fontX = 10;
    fontY = 20;
    VL_DrawFontString("#\x01W");
    EXPECT_EQ(fontX, 10 + 4 + 8);  // the width-0 character does not advance
    // Tests two corners of the 2x2 block for each glyph pixel. Pixels not set in the glyph must
    // keep the background color 7.
    for (int row = 0; row < TESTFONTHEIGHT; row++)
        for (int column = 0; column < 4; column++)
            for (int d : {0, 1})
                ASSERT_EQ(VL_GetPixel(20 + 2 * column + d, 40 + 2 * row + d),
                          TestGlyphPixelSet('#', column, row) ? 33 : 7)
                    << column << "," << row;
    EXPECT_EQ(VL_GetPixel(28, 40), 33);  // W follows at once
    EXPECT_EQ(VL_GetPixel(28 + 16 - 1, 40 + 20 - 1), 33);
    EXPECT_EQ(VL_GetPixel(28 + 16, 40), 7);
    EXPECT_EQ(VL_GetPixel(28, 40 + 20), 7);
}

TEST_F(PicturesTest, TextPastTheScreenEdgeIsClipped) {
    fontX = 318;  // screen column 636: 4 visible pixels of the first glyph
    fontY = 195;  // screen row 390: 10 of 20 rows visible
    VL_DrawFontString("WWW");
    // The position moves on by all three glyphs, 3 * 8, although two of them lie wholly off the
    // screen.
    EXPECT_EQ(fontX, 318 + 24);
    EXPECT_EQ(VL_GetPixel(639, 399), 33);
    EXPECT_EQ(VL_GetPixel(636, 390), 33);
    EXPECT_EQ(VL_GetPixel(635, 390), 0);
    // The glyph starts at screen column -6 and is 16 columns wide, so its last visible column is
    // 9.
    fontX = -3;
    fontY = 0;
    VL_DrawFontString("W");
    EXPECT_EQ(VL_GetPixel(0, 0), 33);
    EXPECT_EQ(VL_GetPixel(9, 0), 33);
    EXPECT_EQ(VL_GetPixel(10, 0), 0);
}

TEST_F(PicturesTest, PicturesDrawAtTheirPlace) {
    CA_LoadGraphicsChunk(TESTPICCHUNK);
    VL_DrawPicture(13, 4, TESTPICCHUNK);  // x rounded down to 8
    EXPECT_EQ(VL_GetPixel(16, 8), TestPicturePixel(0, 0));
    EXPECT_EQ(VL_GetPixel(15, 8), 0);
    EXPECT_EQ(VL_GetPixel(16 + 2 * 15 + 1, 8 + 2 * 7 + 1), TestPicturePixel(15, 7));
    VL_FillScreen(0);
    // This variant takes screen pixels and does not round x, but the picture itself is still
    // doubled in size.
    VL_DrawPictureScaledCoord(13, 4, TESTPICCHUNK);
    EXPECT_EQ(VL_GetPixel(13, 4), TestPicturePixel(0, 0));
    EXPECT_EQ(VL_GetPixel(12, 4), 0);
    EXPECT_EQ(VL_GetPixel(13 + 2 * 5, 4 + 2 * 3), TestPicturePixel(5, 3));
}

TEST_F(PicturesTest, LatchesHoldTilesAndPictures) {
    VL_LoadLatches();
    ASSERT_NE(latchSurfaces[0], nullptr);
    EXPECT_EQ(latchSurfaces[0]->w, TILELATCHWIDTH);
    EXPECT_EQ(latchSurfaces[0]->h, TILELATCHHEIGHT);
    EXPECT_EQ(latchSurfaces[1], nullptr);
    const uint8_t* tiles = static_cast<const uint8_t*>(latchSurfaces[0]->pixels);
    int pitch = latchSurfaces[0]->pitch;
    // The latch holds eight tiles in a row: tile 9 is the second in the second row, at (8, 8), and
    // tile 71 the last in the ninth, at (56, 64).
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(tiles[(8 + y) * pitch + 8 + x], TestTilePixel(9, x, y));
    EXPECT_EQ(tiles[64 * pitch + 56], TestTilePixel(71, 0, 0));
    for (int chunk = FIRSTLATCHPIC; chunk <= LASTLATCHPIC; chunk++) {
        SDL_Surface* latch = latchSurfaces[chunk - 89];
        ASSERT_NE(latch, nullptr) << chunk;
        EXPECT_EQ(static_cast<const uint8_t*>(latch->pixels)[0], chunk);
        EXPECT_EQ(graphicsChunks[chunk], nullptr) << "the chunk is freed once latched";
    }
    EXPECT_EQ(graphicsChunks[TILE8CHUNK], nullptr);

    // The chunks are freed by now, so these drawings can come only from the latches.
    VL_DrawFrameTile(16, 24, 9);
    EXPECT_EQ(VL_GetPixel(32, 48), TestTilePixel(9, 0, 0));
    EXPECT_EQ(VL_GetPixel(32 + 15, 48 + 15), TestTilePixel(9, 7, 7));
    EXPECT_EQ(VL_GetPixel(32 + 16, 48), 0);
    // x counts in steps of 8 pixels but y in single ones: 2 becomes 16 and is doubled to 32, while
    // 100 becomes 200. In the variant below, 2 means screen column 16, and 300 is used as it is.
    VL_DrawLatchedPicture(2, 100, 100);
    EXPECT_EQ(VL_GetPixel(32, 200), 100);
    EXPECT_EQ(VL_GetPixel(47, 215), 100);
    EXPECT_EQ(VL_GetPixel(48, 200), 0);
    VL_DrawLatchedPictureScaledCoord(2, 300, 120);
    EXPECT_EQ(VL_GetPixel(16, 300), 120);
    EXPECT_EQ(VL_GetPixel(15, 300), 0);

    VL_FreeLatches();
    for (SDL_Surface* latch : latchSurfaces) EXPECT_EQ(latch, nullptr);
}

TEST_F(PicturesTest, VirtualLinesCoverBothEnds) {
    // Both ends belong to the line: 3 to 5 covers screen columns 6 to 11, and 21 to 50 at the same
    // scale would end at 101. The vertical line takes x last, so it covers rows 40 to 43 at column
    // 100.
    VL_HlinVirtualCoord(3, 5, 10, 1);
    VL_VlinVirtualCoord(20, 21, 50, 2);
    VL_PlotVirtualCoord(100, 100, 3);
    struct Probe {
        int x, y;
        uint8_t color;
    } probes[] = {{5, 20, 0},   {6, 20, 1},   {11, 21, 1},   {12, 20, 0},   {100, 39, 0}, {100, 40, 2},
                  {101, 43, 2}, {100, 44, 0}, {200, 200, 3}, {201, 201, 3}, {202, 200, 0}};
    for (const Probe& p : probes) EXPECT_EQ(VL_GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST_F(PicturesTest, DrawingWhatIsNotLoadedStopsWithAMessage) {
    EXPECT_FATAL(VL_DrawPicture(0, 0, TESTPICCHUNK), "VL_DrawPicture: picture chunk 3 is not loaded!");
    EXPECT_FATAL(VL_DrawLatchedPicture(0, 0, 100), "VL_DrawLatchedPicture: picture chunk 100 is not latched!");
    EXPECT_FATAL(VL_DrawFrameTile(0, 0, 1), "VL_DrawFrameTile: the frame tiles are not latched!");
    currentFont = 1;
    EXPECT_FATAL(VL_DrawFontString("A"), "VL_DrawFontString: font 1 is not loaded!");
}

TEST(PicturesDeathTest, PictureLargerThanItsChunkIsRefused) {
    TestScreen screen(320, 200);
    DataSet set = TestGraphicsSet();
    // Only the size entry changes, not the chunk. It now claims 64 * 64 = 4096 pixels, and drawing
    // by it would read past the data.
    set.pictureSizes[TESTPICCHUNK - FIRSTPICCHUNK] = PictureSize{64, 64};
    TestGraphicsArchive archive(set);
    CA_LoadGraphicsChunk(TESTPICCHUNK);
    EXPECT_FATAL(VL_DrawPicture(0, 0, TESTPICCHUNK), "VL_DrawPicture: picture chunk 3 is smaller than its size 64x64!");
}

TEST(FontCheck, DamagedFontsAreNamed) {
    ByteVector good = TestGraphicsSet().graphics[FIRSTFONTCHUNK].bytes;
    // A font starts with a 16-bit height, then 256 offsets from byte 2 and 256 widths from byte
    // 514, so the header takes 770 bytes and 769 is one too few. Setting byte 1 to 0x80 turns the
    // height 10 into 0x800A, which is -32758 as a signed number. A bad offset does no harm while
    // the glyph has width 0.
    struct Case {
        const char* name;
        size_t cut;       // bytes kept (0: all)
        int patchOffset;  // byte changed (-1: none)
        uint8_t patchValue;
        const char* error;  // null: accepted
    } cases[] = {
        {"whole", 0, -1, 0, nullptr},
        {"header cut", 769, -1, 0, "shorter than its header"},
        {"last glyph cut", 1, -1, 0, "glyph 128 lies outside the font"},  // the cursor glyph comes last
        {"negative height", 0, 1, 0x80, "negative glyph height -32758"},
        {"wide glyph", 0, 514 + 'A', 255, "glyph 65 lies outside the font"},
        {"unused glyph far away", 0, 3 + 2 * 200, 0x7F, nullptr},  // width 0: nothing to read
    };
    for (const Case& c : cases) {
        ByteVector font = good;
        // A cut of 1 is a special value that drops the last byte; other values are the length to
        // keep.
        if (c.cut) font.resize(c.cut == 1 ? font.size() - 1 : c.cut);
        if (c.patchOffset >= 0) font[c.patchOffset] = c.patchValue;
        std::string error;
        EXPECT_EQ(VL_CheckFont(font.data(), static_cast<int32_t>(font.size()), error), c.error == nullptr) << c.name;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.name;
        }
    }
}

TEST(PicturesDeathTest, GlyphOutsideTheFontIsRefused) {
    TestScreen screen(320, 200);
    DataSet set = TestGraphicsSet();
    ByteVector& font = set.graphics[FIRSTFONTCHUNK].bytes;
    // The low byte comes first, so the two bytes make 0x7FFF, or 32767, the largest positive
    // signed 16-bit offset. Loading the chunk does not object; the fault is reported when the text
    // is drawn.
    font[2 + 2 * 'A'] = 0xFF;  // offset of 'A' beyond the chunk
    font[3 + 2 * 'A'] = 0x7F;
    TestGraphicsArchive archive(set);
    CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
    currentFont = 0;
    EXPECT_FATAL(VL_DrawFontString("A"), "VL_DrawFontString: font 0 is damaged: glyph 65 lies outside the font!");
}

}  // namespace
