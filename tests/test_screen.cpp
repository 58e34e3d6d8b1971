/*
 * Checks the palette-based display end to end: mode setup, presentation through the palette,
 * fades, dissolves and the bounded drawing primitives. Most tests construct a TestScreen of a
 * chosen size, draw palette indices into the offscreen buffer, then either read indices back with
 * VL_GetPixel or present and compare real window colours. The two readings differ on purpose,
 * because a drawing call alone leaves the window unchanged until something presents the buffer.
 * Buffer, window, palette and scale factor are globals shared by the helpers and the video code,
 * so a helper is only meaningful while a TestScreen is alive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "input/input.h"
#include "input_fixture.h"
#include "shell/options.h"
#include "video/game_palette.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video_fixture.h"
#include "world/palette_flashes.h"

namespace {

// Alpha is left out of the comparison, so colours that differ only there count as equal.
bool SameColor(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Planar image of a linear width x height picture, by the layout's formula.
std::vector<uint8_t> PlanarOf(const std::vector<uint8_t>& linear, int width, int height) {
    // The four planes lie one after another, each width / 4 bytes wide and height rows high, and
    // column x belongs to plane x % 4. In an 8 x 3 picture, x = 5, y = 1 lands at 1 + 2 * (1 + 3 *
    // 1) = 9. The width must be a multiple of 4, or pixels of different rows would share a byte.
    std::vector<uint8_t> planar(linear.size());
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) planar[x / 4 + (width / 4) * (y + height * (x % 4))] = linear[y * width + x];
    return planar;
}

// The whole window read back in ABGR8888.
std::vector<uint32_t> PresentedFrame() {
    // The frame is sized by the screen mode, not by the window, so this only fits while the
    // renderer's output has the mode's size. The braces widen to size_t before the multiplication.
    std::vector<uint32_t> frame(size_t{screenWidth} * screenHeight);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, frame.data(),
                                   static_cast<int>(screenWidth) * 4),
              0)
        << SDL_GetError();
    return frame;
}

// The buffer as the three-pass presentation showed it: blitted through the
// surface's palette onto a 32-bit surface, then converted to ABGR8888.
std::vector<uint32_t> ThreePassFrame() {
    // Zero masks let SDL pick its default 32-bit layout. That layout can differ from ABGR8888,
    // which is why a conversion follows the blit.
    SDL_Surface* stage =
        SDL_CreateRGBSurface(0, static_cast<int>(screenWidth), static_cast<int>(screenHeight), 32, 0, 0, 0, 0);
    // Blitting from an 8-bit surface looks each index up in the surface's own palette, so the
    // result depends on that palette having been updated along with the presented one.
    EXPECT_EQ(SDL_BlitSurface(offscreenBuffer, nullptr, stage, nullptr), 0);
    std::vector<uint32_t> frame(size_t{screenWidth} * screenHeight);
    EXPECT_EQ(SDL_ConvertPixels(stage->w, stage->h, stage->format->format, stage->pixels, stage->pitch,
                                SDL_PIXELFORMAT_ABGR8888, frame.data(), stage->w * 4),
              0);
    SDL_FreeSurface(stage);
    for (uint32_t& pixel : frame) pixel |= 0xFF000000u;  // the stage has no alpha
    return frame;
}

// Forces alpha to opaque on both sides before comparing, and adds the difference in length, so a
// short or empty frame cannot pass as equal.
size_t DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) count += (a[i] | 0xFF000000u) != (b[i] | 0xFF000000u);
    return count + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

TEST(Screen, ModeGeometryFollowsTheScreenSize) {
    struct Case {
        // The expected scale is the largest whole factor at which 320 x 200 fits both ways. For
        // 1920 x 1440 the width allows 6 and the height 7, so 6 wins.
        unsigned width, height, scale;
    } cases[] = {{1280, 800, 4}, {1920, 1440, 6}, {960, 720, 3}, {320, 200, 1}};
    for (const Case& c : cases) {
        // Built anew in each pass, so every case also goes through a full teardown and setup of
        // the screen globals.
        TestScreen screen(c.width, c.height);
        EXPECT_EQ(scaleFactor, c.scale) << c.width << "x" << c.height;
        EXPECT_STREQ(SDL_GetWindowTitle(window), "Tarvosk 3D");
        EXPECT_EQ(offscreenBuffer->w, static_cast<int>(c.width));
        EXPECT_EQ(offscreenBuffer->h, static_cast<int>(c.height));
        EXPECT_EQ(offscreenBuffer->format->BitsPerPixel, 8);
        // Rows are addressed by the surface's pitch, which SDL may pad beyond the width.
        EXPECT_EQ(bufferStride, static_cast<unsigned>(offscreenBuffer->pitch));
        Uint32 format;
        int w, h;
        // An assertion, because format, w and h stay uninitialised if the query fails.
        ASSERT_EQ(SDL_QueryTexture(texture, &format, nullptr, &w, &h), 0);
        EXPECT_EQ(format, textureFormat->format);
        EXPECT_EQ(textureFormat->BytesPerPixel, 4);
        EXPECT_EQ(w, static_cast<int>(c.width));
        EXPECT_EQ(h, static_cast<int>(c.height));
        EXPECT_EQ(std::memcmp(currentPalette, gamePalette, sizeof currentPalette), 0);
    }
}

TEST(Screen, PresentationShowsTheBufferThroughThePalette) {
    TestScreen screen(320, 200);
    // Column x holds index x from top to bottom, so probing any row at x reveals how palette entry
    // x is shown.
    for (int x = 0; x < 256; x++) VL_Vlin(x, 0, 200, static_cast<uint8_t>(x));
    VL_UpdateDisplay();
    for (int x : {0, 1, 23, 128, 255}) EXPECT_TRUE(SameColor(PresentedColor(x, 100), gamePalette[x])) << x;

    SDL_Color inverted[256];
    for (int j = 0; j < 256; j++) inverted[j] = gamePalette[255 - j];
    // With true the palette change presents by itself. There is no VL_UpdateDisplay before the
    // probes, and the buffer is not redrawn, so only the palette can have changed the colours.
    VL_ApplyPalette(inverted, true);
    for (int x : {0, 1, 23, 128, 255}) EXPECT_TRUE(SameColor(PresentedColor(x, 100), gamePalette[255 - x])) << x;
    SDL_Color copy[256];
    VL_CopyCurrentPalette(copy);
    EXPECT_EQ(std::memcmp(copy, inverted, sizeof copy), 0);
}

// Every palette the game shows: the game palette, steps of a fade to black
// and back as the fades present them, and every red and white flash.
std::vector<std::vector<SDL_Color>> PalettesShown() {
    std::vector<std::vector<SDL_Color>> palettes;
    palettes.emplace_back(gamePalette, gamePalette + 256);
    for (int step = 1; step < 4; step++) {
        std::vector<SDL_Color> palette(256);
        for (int j = 0; j < 256; j++)
            palette[j] = SDL_Color{static_cast<Uint8>(gamePalette[j].r - gamePalette[j].r * step / 4),
                                   static_cast<Uint8>(gamePalette[j].g - gamePalette[j].g * step / 4),
                                   static_cast<Uint8>(gamePalette[j].b - gamePalette[j].b * step / 4), 255};
        palettes.push_back(palette);
    }
    // The flash palettes are read just below and have to be computed first. They derive from the
    // game palette.
    BuildFlashPalettes();
    for (const auto& flash : redFlashPalettes) palettes.emplace_back(flash, flash + 256);
    for (const auto& flash : whiteFlashPalettes) palettes.emplace_back(flash, flash + 256);
    return palettes;
}

TEST(Screen, OnePassPresentationShowsWhatTheThreePassesShowed) {
    TestScreen screen(640, 400);
    // A row is 640 pixels wide, so it runs through all 256 indices and every palette entry takes
    // part in the comparison. The shift of 3 per row makes a vertical displacement visible too.
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++) VL_Plot(x, y, static_cast<uint8_t>(x + 3 * y));
    // Flipped after each palette, so both ways of bringing a palette to the window get exercised,
    // starting with the one that needs a separate VL_UpdateDisplay.
    bool presentNow = false;
    for (const std::vector<SDL_Color>& palette : PalettesShown()) {
        // Fades present with the palette; flashes set it and the next frame shows it.
        VL_ApplyPalette(palette.data(), presentNow);
        if (!presentNow) VL_UpdateDisplay();
        presentNow = !presentNow;
        EXPECT_EQ(DifferentPixels(PresentedFrame(), ThreePassFrame()), 0u);
    }
    // The fades end with their own presentation, so the window can be read without another update.
    VL_FadeToColor(0, 255, 20, 0, 0, 3);
    EXPECT_EQ(DifferentPixels(PresentedFrame(), ThreePassFrame()), 0u) << "after a fade to a colour";
    VL_FadeToPalette(0, 255, gamePalette, 3);
    EXPECT_EQ(DifferentPixels(PresentedFrame(), ThreePassFrame()), 0u) << "after a fade back";
}

TEST(Screen, PictureKeepsItsShapeCentredInTheOutput) {
    TestScreen screen(1280, 800);
    // The picture keeps the 8:5 shape of the mode. At 1920 x 1080 the height limits it: 1080 * 8 /
    // 5 = 1728 wide, leaving (1920 - 1728) / 2 = 96 on each side. At 1001 x 800 the width limits
    // it: 1001 * 5 / 8 = 625.6 is rounded to 626, and the bar above is (800 - 626) / 2 = 87.
    struct Case {
        int outputWidth, outputHeight;
        SDL_Rect picture;
    } cases[] = {{1280, 800, {0, 0, 1280, 800}}, {1920, 1080, {96, 0, 1728, 1080}},  {1280, 1000, {0, 100, 1280, 800}},
                 {640, 400, {0, 0, 640, 400}},   {3840, 2160, {192, 0, 3456, 2160}}, {1001, 800, {0, 87, 1001, 626}}};
    for (const Case& c : cases) {
        const SDL_Rect r = VL_PictureRect(c.outputWidth, c.outputHeight);
        EXPECT_TRUE(r.x == c.picture.x && r.y == c.picture.y && r.w == c.picture.w && r.h == c.picture.h)
            << c.outputWidth << "x" << c.outputHeight << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(Screen, ResizedWindowShowsThePictureWithBlackBars) {
    TestScreen screen(320, 200);
    VL_FillScreen(40);
    VL_UpdateDisplay();
    // Handles events already waiting, so that presentations they cause fall before the baseline
    // count.
    IN_PumpEvents();
    const uint32_t before = framesPresented;
    SDL_SetWindowSize(window, 640, 300);
    IN_PumpEvents();  // the new size shows the last picture again
    // At least one rather than exactly one, since a single resize can reach the program as more
    // than one window event.
    EXPECT_GE(framesPresented - before, 1u);
    int width = 0, height = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &width, &height), 0);
    // The probe columns below hold only for this exact output size, so the test stops here if the
    // window did not get it.
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 300);
    // A height of 300 gives a picture 480 wide, so it covers columns 80 to 559 with bars of 80 on
    // both sides. Columns 79 and 560 are the bar pixels next to it; the inner probes stay one
    // column clear of the edge.
    for (int x : {0, 79, 560, 639}) EXPECT_TRUE(SameColor(PresentedColor(x, 150), SDL_Color{0, 0, 0, 255})) << x;
    for (int x : {81, 320, 558}) EXPECT_TRUE(SameColor(PresentedColor(x, 150), gamePalette[40])) << x;
    EXPECT_TRUE(SameColor(PresentedColor(320, 0), gamePalette[40]));
    EXPECT_TRUE(SameColor(PresentedColor(320, 299), gamePalette[40]));
}

TEST(Screen, FadeOfThirtyStepsPresentsThirtyOneFrames) {
    TestScreen screen(320, 200);
    uint32_t before = framesPresented;
    VL_FadeToColor(0, 255, 0, 0, 0, 30);
    // A fade presents one frame more than its step count. The unsigned difference stays right even
    // if the counter wraps.
    EXPECT_EQ(framesPresented - before, 31u);
    before = framesPresented;
    VL_FadeToPalette(0, 255, gamePalette, 30);
    EXPECT_EQ(framesPresented - before, 31u);
}

TEST(Screen, FadeToColorLeavesTheWholePaletteInThatColor) {
    TestScreen screen(320, 200);
    // Colour components are given in the range 0 to 63 and scaled to 0 to 255 with truncation: 32
    // * 255 / 63 = 129 and 1 * 255 / 63 = 4. The case with entries 10 to 20 expects all 256
    // entries to end in the colour, not just the named range.
    struct Case {
        int start, end, red, green, blue;
        Uint8 r, g, b;
    } cases[] = {{0, 255, 0, 0, 0, 0, 0, 0}, {10, 20, 0, 0, 0, 0, 0, 0}, {0, 255, 63, 32, 1, 255, 129, 4}};
    for (const Case& c : cases) {
        // Undoes the previous case, which left every entry in one colour and paletteDimmed set.
        // Without it, later cases would not show that the fade itself sets them.
        VL_FadeToPalette(0, 255, gamePalette, 2);
        EXPECT_FALSE(paletteDimmed);
        VL_FadeToColor(c.start, c.end, c.red, c.green, c.blue, 3);
        EXPECT_TRUE(paletteDimmed);
        for (const SDL_Color& entry : currentPalette) ASSERT_TRUE(SameColor(entry, SDL_Color{c.r, c.g, c.b, 255}));
        VL_UpdateDisplay();
        // With all entries equal, the index stored at the probed pixel does not matter.
        EXPECT_TRUE(SameColor(PresentedColor(5, 5), SDL_Color{c.r, c.g, c.b, 255}));
    }
}

TEST(Screen, FadeToPaletteEndsOnThatPalette) {
    TestScreen screen(320, 200);
    VL_FadeToColor(0, 255, 0, 0, 0, 4);
    VL_FadeToPalette(0, 255, gamePalette, 4);
    EXPECT_FALSE(paletteDimmed);
    // A byte comparison, so the fade must land exactly on the target, alpha included, with no
    // rounding left over from its steps.
    EXPECT_EQ(std::memcmp(currentPalette, gamePalette, sizeof currentPalette), 0);
}

TEST(Dissolve, ParametersFollowTheScreenSize) {
    // rowBits is the smallest number of bits that holds every row: 800 rows need 10, as 512 < 800
    // <= 1024. The top set bit of the mask marks the width of row and column together: 1280
    // columns need 11 more bits, so 0x140000 has bit 20 as its highest.
    struct Case {
        unsigned width, height;
        int rowBits;
        uint32_t mask;
    } cases[] = {{1280, 800, 10, 0x140000},
                 {320, 200, 8, 0x12000},
                 {3840, 2400, 12, 0xE10000},
                 {1920, 1440, 11, 0x300000},
                 {960, 720, 10, 0x90000}};
    for (const Case& c : cases) {
        TestScreen screen(c.width, c.height);
        EXPECT_EQ(dissolveRowBits, c.rowBits) << c.width;
        EXPECT_EQ(dissolveMask, c.mask) << c.width;
    }
}

// Every pixel of the screen appears exactly once before the sequence returns to 0.
TEST(Dissolve, SequenceReachesEveryPixelOnce) {
    for (auto size : {std::pair<unsigned, unsigned>{1280, 800}, {320, 200}}) {
        TestScreen screen(size.first, size.second);
        std::vector<uint8_t> seen(size.first * size.second);
        uint32_t rowMask = (1u << dissolveRowBits) - 1;
        uint32_t value = 0;
        // The test comes after the body because 0 is both the start value and the end mark, and it
        // stands for pixel (0, 0), which must be counted once.
        do {
            uint32_t column = value >> dissolveRowBits, row = value & rowMask;
            // The sequence covers whole powers of two, so many values lie off the screen and are
            // skipped. At 320 x 200 there are 2^17 = 131072 values for 64000 pixels.
            if (column < size.first && row < size.second) seen[row * size.first + column]++;
            value = VL_NextDissolveValue(value);
        } while (value != 0);
        size_t wrong = 0;
        for (uint8_t count : seen) wrong += count != 1;
        EXPECT_EQ(wrong, 0u) << size.first;
    }
}

// Draws a pattern into the buffer while the window still shows black, the
// way a new frame waits to be dissolved in.
void PreparePattern() {
    // The order matters: black is presented first, and the pattern is then plotted without an
    // update, so any pattern pixel seen later was put in the window by the dissolve.
    VL_FillScreen(0);
    VL_UpdateDisplay();
    for (int y = 0; y < static_cast<int>(screenHeight); y++)
        for (int x = 0; x < static_cast<int>(screenWidth); x++) VL_Plot(x, y, static_cast<uint8_t>(x * 7 + y * 3));
}

bool ShowsPattern(int x, int y) {
    // Uses the same formula and the same wrap to 8 bits as PreparePattern, so the two must change
    // together. At (111, 57) the sum 948 wraps to index 180.
    return SameColor(PresentedColor(x, y), gamePalette[static_cast<uint8_t>(x * 7 + y * 3)]);
}

TEST(Dissolve, EndsWithTheRectangleShown) {
    TestScreen screen(320, 200);
    // The flag is a global that outlives this screen, so it is put back at the end. The checks in
    // between are non-fatal and cannot skip that.
    bool savedDoubleBuffer = useDoubleBuffer;
    for (bool doubleBuffer : {false, true}) {
        useDoubleBuffer = doubleBuffer;
        PreparePattern();
        // False means the dissolve ran to its end without being aborted.
        EXPECT_FALSE(VL_DissolveIn(offscreenBuffer, 0, 0, 320, 200, 3, false));
        for (int y : {0, 57, 199})
            for (int x : {0, 111, 319}) EXPECT_TRUE(ShowsPattern(x, y)) << x << "," << y << " " << doubleBuffer;
    }
    useDoubleBuffer = savedDoubleBuffer;
}

Uint32 PressReturn(Uint32, void*) {
    // Runs on SDL's timer thread while the test's thread is inside VL_DissolveIn. Returning 0
    // afterwards keeps the timer from firing again.
    PushKeyEvent(SDL_KEYDOWN, SDLK_RETURN);
    return 0;
}

TEST(Dissolve, KeyPressAbortsWithTheWholeSourceShown) {
    TestScreen screen(320, 200);
    PreparePattern();
    SDL_TimerID timer = SDL_AddTimer(60, PressReturn, nullptr);
    uint32_t start = SDL_GetTicks();
    EXPECT_TRUE(VL_DissolveIn(offscreenBuffer, 0, 0, 320, 200, 700, true));  // ten seconds unless cut short
    // The key comes after about 60 ms, so this limit leaves ample room on a slow machine yet is
    // half of what the full dissolve takes.
    EXPECT_LT(SDL_GetTicks() - start, 5000u);
    for (int y : {0, 57, 199})
        for (int x : {0, 111, 319}) EXPECT_TRUE(ShowsPattern(x, y)) << x << "," << y;
    // Keeps a late timer from pushing its key into a following test if the dissolve returned
    // before it fired.
    SDL_RemoveTimer(timer);
}

TEST(Drawing, PrimitivesFillExactlyTheirPixels) {
    TestScreen screen(320, 200);
    VL_FillScreen(9);
    VL_Hlin(10, 20, 5, 1);
    VL_Vlin(40, 50, 3, 2);
    VL_BarScaledCoord(100, 100, 4, 2, 3);
    VL_Plot(319, 199, 4);
    // The probes sit on both sides of the shapes' edges. A length of 5 from column 10 must fill 10
    // to 14 and leave 9 and 15 alone, and the bar covers columns 100 to 103 of rows 100 and 101.
    struct Probe {
        int x, y;
        uint8_t color;
    } probes[] = {{9, 20, 9},    {10, 20, 1},   {14, 20, 1},   {15, 20, 9},  {10, 21, 9},   {40, 49, 9},
                  {40, 50, 2},   {40, 52, 2},   {40, 53, 9},   {99, 100, 9}, {100, 100, 3}, {103, 101, 3},
                  {104, 101, 9}, {103, 102, 9}, {319, 199, 4}, {318, 199, 9}};
    for (const Probe& p : probes) EXPECT_EQ(VL_GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST(Drawing, VirtualBarsAreScaled) {
    TestScreen screen(1280, 800);
    VL_FillScreen(0);
    // Position and size are both multiplied by the scale of 4, so the bar covers columns 4 to 15
    // and rows 8 to 11.
    VL_BarVirtualCoord(1, 2, 3, 1, 7);
    EXPECT_EQ(VL_GetPixel(3, 8), 0);
    EXPECT_EQ(VL_GetPixel(4, 8), 7);
    EXPECT_EQ(VL_GetPixel(15, 11), 7);
    EXPECT_EQ(VL_GetPixel(16, 11), 0);
    EXPECT_EQ(VL_GetPixel(15, 12), 0);
}

TEST(Drawing, PlanarPicturesBecomeScaledBlocks) {
    TestScreen screen(640, 400);  // scale 2
    std::vector<uint8_t> linear(8 * 3);
    for (size_t i = 0; i < linear.size(); i++) linear[i] = static_cast<uint8_t>(10 + i);
    std::vector<uint8_t> planar = PlanarOf(linear, 8, 3);
    VL_FillScreen(0);
    // ScaledCoord calls take the position in real pixels and enlarge only the picture. Here 8 x 3
    // becomes 16 x 6 from (5, 7), ending at (20, 12).
    VL_MemToScreenScaledCoord(planar.data(), 8, 3, 5, 7);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 8; x++)
            for (int d : {0, 1}) EXPECT_EQ(VL_GetPixel(5 + 2 * x + d, 7 + 2 * y + d), linear[y * 8 + x]);
    EXPECT_EQ(VL_GetPixel(4, 7), 0);
    EXPECT_EQ(VL_GetPixel(21, 13), 0);

    VL_FillScreen(0);
    VL_MemToScreenScaledCoord(planar.data(), 8, 3, 2, 1, 100, 50, 3, 2);  // columns 2..4 of rows 1..2
    // The 3 x 2 part becomes 6 x 4, so it ends at (105, 53), which must show its last source
    // pixel, column 4 of row 2.
    EXPECT_EQ(VL_GetPixel(100, 50), linear[1 * 8 + 2]);
    EXPECT_EQ(VL_GetPixel(105, 53), linear[2 * 8 + 4]);
    EXPECT_EQ(VL_GetPixel(106, 53), 0);
    EXPECT_EQ(VL_GetPixel(105, 54), 0);

    VL_FillScreen(0);
    VL_MemToScreenVirtualCoord(planar.data(), 8, 3, 10, 20);
    // VirtualCoord scales the position as well, turning (10, 20) into (20, 40).
    EXPECT_EQ(VL_GetPixel(20, 40), linear[0]);
    EXPECT_EQ(VL_GetPixel(20 + 15, 40 + 5), linear[23]);
}

TEST(Drawing, LatchesCopyIndicesScaled) {
    for (unsigned scale : {1u, 3u}) {
        TestScreen screen(320 * scale, 200 * scale);
        std::vector<uint8_t> linear(8 * 4);
        for (size_t i = 0; i < linear.size(); i++) linear[i] = static_cast<uint8_t>(200 + i);
        std::vector<uint8_t> planar = PlanarOf(linear, 8, 4);
        SDL_Surface* latch = SDL_CreateRGBSurface(0, 8, 4, 8, 0, 0, 0, 0);
        VL_MemToLatch(planar.data(), 8, 4, latch, 0, 0);
        // The latch keeps the picture in linear order at its original size. Scaling happens only
        // on the way to the screen.
        EXPECT_EQ(static_cast<uint8_t*>(latch->pixels)[latch->pitch * 3 + 5], linear[3 * 8 + 5]);
        VL_FillScreen(0);
        VL_LatchToScreenScaledCoord(latch, 1, 1, 2, 2, 10, 10);
        int s = static_cast<int>(scale);
        // The copied part starts at (1, 1), which is linear[1 * 8 + 1]. Its last pixel is (2, 2),
        // linear[18], and fills the block that ends 2 * s - 1 pixels further on.
        EXPECT_EQ(VL_GetPixel(10, 10), linear[9]);
        EXPECT_EQ(VL_GetPixel(10 + 2 * s - 1, 10 + 2 * s - 1), linear[18]);
        EXPECT_EQ(VL_GetPixel(10 + 2 * s, 10), 0);
        VL_WholeLatchToScreenVirtualCoord(latch, 100, 50);
        EXPECT_EQ(VL_GetPixel(100 * s + 7 * s, 50 * s + 3 * s), linear[31]);
        SDL_FreeSurface(latch);
    }
}

TEST(Drawing, BarOneRowPastTheBottomIsTrimmed) {
    TestScreen screen(1920, 1200);
    VL_FillScreen(0);
    // Rows 1190 to 1200 are asked for and the last valid one is 1199. A single extra row is cut
    // off, while the death test below shows that two extra rows are fatal.
    VL_BarScaledCoord(0, 1190, 8, 11, 6);
    EXPECT_EQ(VL_GetPixel(7, 1199), 6);
    EXPECT_EQ(VL_GetPixel(7, 1189), 0);
}

TEST(DrawingDeathTest, OutOfBoundsStopsNamingTheOperation) {
    // The screen starts the view's worker threads: a forked child could
    // inherit a lock one of them holds, so each case runs in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestScreen screen(320, 200);
    static uint8_t picture[16 * 16];
    SDL_Surface* latch = SDL_CreateRGBSurface(0, 8, 8, 8, 0, 0, 0, 0);
    EXPECT_FATAL(VL_Plot(320, 0, 1), "VL_Plot: Pixel out of bounds!");
    EXPECT_FATAL(VL_Plot(0, -1, 1), "VL_Plot: Pixel out of bounds!");
    EXPECT_FATAL(VL_GetPixel(0, 200), "VL_GetPixel: Pixel out of bounds!");
    // The rectangles miss by little, to pin the limit itself: 300 + 21 = 321 columns on a 320 wide
    // screen, and below 190 + 11 = 201 rows of 200.
    EXPECT_FATAL(VL_Hlin(300, 0, 21, 1), "VL_Hlin: Destination rectangle out of bounds!");
    EXPECT_FATAL(VL_Vlin(0, 190, 11, 1), "VL_Vlin: Destination rectangle out of bounds!");
    EXPECT_FATAL(VL_BarScaledCoord(-1, 0, 5, 5, 1), "VL_BarScaledCoord: Destination rectangle out of bounds!");
    EXPECT_FATAL(VL_BarScaledCoord(0, 190, 5, 12, 1), "VL_BarScaledCoord: Destination rectangle out of bounds!");
    // The virtual call is expected to fail under the name of VL_BarScaledCoord, since the bounds
    // check happens there after scaling.
    EXPECT_FATAL(VL_BarVirtualCoord(300, 0, 21, 1, 1), "VL_BarScaledCoord: Destination rectangle out of bounds!");
    EXPECT_FATAL(VL_MemToScreenScaledCoord(picture, 16, 16, 310, 0),
                 "VL_MemToScreenScaledCoord: Destination rectangle out of bounds!");
    // The destination would fit; it is the source part that runs over, as 8 + 9 = 17 columns
    // exceed the picture's 16.
    EXPECT_FATAL(VL_MemToScreenScaledCoord(picture, 16, 16, 8, 8, 0, 0, 9, 4),
                 "VL_MemToScreenScaledCoord: Source rectangle out of bounds!");
    EXPECT_FATAL(VL_LatchToScreenScaledCoord(latch, 0, 0, 8, 8, 0, 195),
                 "VL_LatchToScreenScaledCoord: Destination rectangle out of bounds!");
    EXPECT_FATAL(VL_LatchToScreenScaledCoord(latch, 4, 0, 8, 8, 0, 0),
                 "VL_LatchToScreenScaledCoord: Source rectangle out of bounds!");
    // The latch is smaller than the screen: it is the latch that bounds the copy.
    EXPECT_FATAL(VL_MemToLatch(picture, 8, 8, latch, 4, 4), "VL_MemToLatch: Destination rectangle out of bounds!");
    SDL_FreeSurface(latch);
}

}  // namespace
