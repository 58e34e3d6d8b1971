/*
 * Gives tests a window and a graphics archive whose pixels follow simple formulas, so the colour
 * expected at a point can be computed and compared with what was drawn. TestGraphicsSet builds the
 * font, pictures and tiles in memory from the glyph and pixel functions, and TestGraphicsArchive
 * writes them to disk and opens them through the program's own archive code. The scoped types also
 * set program-wide globals, such as the screen size and the data extension, which keep their
 * values after the scope ends.
 */
#include "video_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "data/graphics_archive.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "world/status_bar.h"

std::string LiteralPattern(const std::string& text) {
    std::string pattern;
    for (char c : text) {
        // Regex operators get a backslash, so "a.b" becomes "a\.b" and its dot matches only a dot.
        if (std::strchr("\\^$.|?*+()[]{}", c)) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

TestScreen::TestScreen(unsigned width, unsigned height) {
    // The final 0 keeps a driver already named in the environment, so a run can still choose
    // another one.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    screenWidth = width;
    screenHeight = height;
    startFullScreen = false;
    VL_SetVideoMode();
    VL_InitDissolve();
}

TestScreen::~TestScreen() {
    VL_FreeLatches();
    VL_Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
}

SDL_Color PresentedColor(int x, int y) {
    SDL_Rect pixel{x, y, 1, 1};
    uint32_t value = 0;
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &pixel, SDL_PIXELFORMAT_ABGR8888, &value, 4), 0) << SDL_GetError();
    // ABGR8888 has red in the low byte of the value: 0x00332211 gives red 0x11, green 0x22 and
    // blue 0x33. Alpha is fixed at 255, whatever was read.
    return SDL_Color{static_cast<Uint8>(value), static_cast<Uint8>(value >> 8), static_cast<Uint8>(value >> 16), 255};
}

int TestGlyphWidth(uint8_t c) {
    if (c == 'W') return 8;
    if (c == 0x80) return 1;  // the line editor's cursor
    if (c >= ' ' && c < 127) return 4;
    return 0;
}

bool TestGlyphPixelSet(uint8_t c, int column, int row) { return c != '#' || (column + row) % 2 == 0; }

// Counts from 1 to 128 over the 16 x 8 picture, so no two of its pixels share a colour.
uint8_t TestPicturePixel(int x, int y) { return static_cast<uint8_t>(1 + x + TESTPICWIDTH * y); }

uint8_t TestTilePixel(int tile, int x, int y) { return static_cast<uint8_t>(tile * 3 + x + 2 * y + 1); }

namespace {

// Takes its argument by value because the rearranging is done in place; the caller's linear copy
// stays as it was.
ByteVector Planar(ByteVector linear, int width, int height) {
    VL_MungePic(linear.data(), width, height);
    return linear;
}

ByteVector TestFont() {
    // The 770 header bytes are a two-byte height, 256 two-byte offsets from byte 2 and 256 widths
    // from byte 514.
    ByteVector font(770);
    font[0] = TESTFONTHEIGHT;
    for (int c = 0; c < 256; c++) {
        int width = TestGlyphWidth(static_cast<uint8_t>(c));
        // Taken before the glyph's pixels are appended. Zero-width characters add none, so space
        // still starts at 770 and '!' follows 4 x 10 bytes later, at 810.
        size_t offset = font.size();
        font[2 + 2 * c] = static_cast<uint8_t>(offset);
        font[3 + 2 * c] = static_cast<uint8_t>(offset >> 8);
        font[514 + c] = static_cast<uint8_t>(width);
        for (int row = 0; row < TESTFONTHEIGHT; row++)
            for (int column = 0; column < width; column++)
                font.push_back(TestGlyphPixelSet(static_cast<uint8_t>(c), column, row) ? 1 : 0);
    }
    return font;
}

void AddPicture(DataSet& set, int chunk, int width, int height, const ByteVector& linear) {
    set.pictureSizes[chunk - FIRSTPICCHUNK] = PictureSize{static_cast<int16_t>(width), static_cast<int16_t>(height)};
    set.graphics[chunk].present = true;
    set.graphics[chunk].bytes = Planar(linear, width, height);
}

}  // namespace

DataSet TestGraphicsSet() {
    DataSet set;
    set.graphics[FIRSTFONTCHUNK].present = true;
    set.graphics[FIRSTFONTCHUNK].bytes = TestFont();
    ByteVector picture(TESTPICWIDTH * TESTPICHEIGHT);
    for (int y = 0; y < TESTPICHEIGHT; y++)
        for (int x = 0; x < TESTPICWIDTH; x++) picture[y * TESTPICWIDTH + x] = TestPicturePixel(x, y);
    AddPicture(set, TESTPICCHUNK, TESTPICWIDTH, TESTPICHEIGHT, picture);
    AddPicture(set, STATUSBARCHUNK, 320, 40, ByteVector(320 * 40, TESTSTATUSBARCOLOR));
    for (int chunk = FIRSTLATCHPIC; chunk <= LASTLATCHPIC; chunk++)
        AddPicture(set, chunk, 8, 8, ByteVector(64, static_cast<uint8_t>(chunk)));
    ByteVector tiles;
    for (int t = 0; t < TILE8COUNT; t++) {
        ByteVector tile(64);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) tile[y * 8 + x] = TestTilePixel(t, x, y);
        // Tiles are rearranged one by one, so tile t stays whole in the 64 bytes from 64 * t.
        ByteVector planar = Planar(tile, 8, 8);
        tiles.insert(tiles.end(), planar.begin(), planar.end());
    }
    set.graphics[TILE8CHUNK].present = true;
    set.graphics[TILE8CHUNK].bytes = tiles;
    return set;
}

TestGraphicsArchive::TestGraphicsArchive(const DataSet& set) {
    std::string dictFile, headFile, dataFile, error;
    EXPECT_TRUE(WriteGraphicsFiles(set, dictFile, headFile, dataFile, error)) << error;
    mkdir("gamedata", 0755);
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the archive is opened.
    std::ofstream("gamedata/vgadict.tvk", std::ios::binary) << dictFile;
    std::ofstream("gamedata/vgahead.tvk", std::ios::binary) << headFile;
    std::ofstream("gamedata/vgagraph.tvk", std::ios::binary) << dataFile;
    std::strcpy(dataExtension, "tvk");
    CA_OpenGraphicsArchive();
}

TestGraphicsArchive::~TestGraphicsArchive() {
    VL_FreeLatches();
    CA_CloseArchives();
}
