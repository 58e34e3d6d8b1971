/*
 * Puts pictures, text, frame tiles and thin lines on the screen, working from graphics chunks in
 * memory or from latches, 8-bit SDL surfaces filled ahead of time. VL_LoadLatches needs the
 * graphics archive open; it copies the tiles and a range of pictures into surfaces and then
 * releases their chunks, so those are drawn through the latch routines afterwards. Other pictures
 * and the fonts are read straight from their chunks, which must still be loaded at each draw. Text
 * goes through shared font, position and colour globals that callers set first. A missing or
 * undersized resource ends the program with a message.
 */
#include "video/pictures.h"

#include <cstring>
#include <new>
#include <string>

#include "base/program_end.h"
#include "base/run_options.h"
#include "data/graphics_archive.h"
#include "data/map_archive.h"
#include "video/game_palette.h"
#include "video/screen.h"

int currentFont;
// Pen position in virtual units, before scaling. VL_DrawFontString moves fontX along and leaves
// fontY alone.
int fontX;
int fontY;
uint8_t textColor;
uint8_t textBackColor;
// Owned here: slot 0 holds the tile sheet, the others one picture each, and null means not
// latched.
SDL_Surface* latchSurfaces[LATCHSLOTS];

namespace {

constexpr int TILELATCHSLOT = 0;
constexpr int LATCHSLOTOFFSET = 89;  // slot of a latched picture = chunk - 89
constexpr int TILEBYTES = 64;
constexpr int TILESIZE = 8;
constexpr int TILESPERROW = TILELATCHWIDTH / TILESIZE;

// A borrowed view: the pixels belong to the graphics chunk and are gone once that is freed.
struct Picture {
    const uint8_t* pixels;
    int width;
    int height;
};

// A loaded picture chunk with its size, checked against the chunk's length so
// that a damaged archive ends with a message instead of a read past the chunk.
Picture LoadedPicture(const char* operation, int chunk) {
    // The range test has to come before pictureSizes and graphicsChunks are indexed with the chunk
    // number.
    if (chunk < FIRSTPICCHUNK || chunk >= FIRSTPICCHUNK + PICCOUNT || !pictureSizes)
        EndProgram("%s: chunk %i is no picture!", operation, chunk);
    Picture picture{graphicsChunks[chunk], pictureSizes[chunk - FIRSTPICCHUNK].width,
                    pictureSizes[chunk - FIRSTPICCHUNK].height};
    if (!picture.pixels) EndProgram("%s: picture chunk %i is not loaded!", operation, chunk);
    // Two negative sizes would give a positive product, hence the separate sign tests. The product
    // is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32 and pass.
    if (picture.width < 0 || picture.height < 0 || int64_t{picture.width} * picture.height > graphicsChunkSizes[chunk])
        EndProgram("%s: picture chunk %i is smaller than its size %ix%i!", operation, chunk, picture.width,
                   picture.height);
    return picture;
}

struct Font {
    const uint8_t* data;
    int height;
};

// A loaded font of the current number that passed VL_CheckFont.
Font CurrentFont(const char* operation) {
    int chunk = FIRSTFONTCHUNK + currentFont;
    if (currentFont < 0 || currentFont >= FONTCOUNT || !graphicsChunks[chunk])
        EndProgram("%s: font %i is not loaded!", operation, currentFont);
    std::string error;
    // Runs on each measure or draw call, before any glyph width or offset is read from the font
    // data.
    if (!VL_CheckFont(graphicsChunks[chunk], graphicsChunkSizes[chunk], error))
        EndProgram("%s: font %i is damaged: %s!", operation, currentFont, error.c_str());
    return Font{graphicsChunks[chunk], FontChunkHeight(graphicsChunks[chunk])};
}

// Text may run past the screen edge; what lies outside is not drawn.
void FillClippedBlock(uint8_t* pixels, int64_t x, int64_t y, int size, uint8_t color) {
    int64_t left = x < 0 ? 0 : x;
    int64_t top = y < 0 ? 0 : y;
    int64_t right = x + size < int64_t{screenWidth} ? x + size : int64_t{screenWidth};
    int64_t bottom = y + size < int64_t{screenHeight} ? y + size : int64_t{screenHeight};
    // The memset length would turn into a huge unsigned number if negative. With x = -2 and size
    // 3, left is 0 and right is 1, so one column remains. Rows need no such test, as the loop
    // simply doesn't run.
    if (right <= left) return;
    for (int64_t row = top; row < bottom; row++) std::memset(pixels + row * bufferStride + left, color, right - left);
}

SDL_Surface* CreateLatch(int width, int height, const char* failure) {
    SDL_Surface* surface = SDL_CreateRGBSurface(0, width, height, 8, 0, 0, 0, 0);
    if (!surface) EndProgram("%s", failure);
    // A new 8-bit surface has its own palette, so its pixel values mean the game's colours only
    // after this copy.
    SDL_SetPaletteColors(surface->format->palette, gamePalette, 0, 256);
    return surface;
}

// The returned pointer stays owned by the graphics cache; callers copy from it and then free the
// chunk. A chunk longer than asked for is accepted.
const uint8_t* LoadChunkOfSize(int chunk, int64_t bytes) {
    CA_LoadGraphicsChunk(chunk);
    if (!graphicsChunks[chunk] || graphicsChunkSizes[chunk] < bytes)
        EndProgram("VL_LoadLatches: graphics chunk %i is missing or too small!", chunk);
    return graphicsChunks[chunk];
}

void LoadTileLatch() {
    SDL_Surface* tiles = CreateLatch(TILELATCHWIDTH, TILELATCHHEIGHT, "Unable to create surface for tiles!");
    latchSurfaces[TILELATCHSLOT] = tiles;
    const uint8_t* data = LoadChunkOfSize(TILE8CHUNK, TILE8BYTES);
    // Tiles lie one after another in the chunk, 64 bytes each, so tile 9 starts at byte 576. The
    // sheet is filled row by row, and VL_DrawFrameTile repeats this arithmetic to find a tile
    // again.
    for (int t = 0; t < TILE8COUNT; t++)
        VL_MemToLatch(data + TILEBYTES * t, TILESIZE, TILESIZE, tiles, (t % TILESPERROW) * TILESIZE,
                      (t / TILESPERROW) * TILESIZE);
    CA_FreeGraphicsChunk(TILE8CHUNK);
}

void LoadPictureLatch(int chunk) {
    const PictureSize& size = pictureSizes[chunk - FIRSTPICCHUNK];
    SDL_Surface* surface = CreateLatch(size.width, size.height, "Unable to create surface for picture!");
    latchSurfaces[chunk - LATCHSLOTOFFSET] = surface;
    const uint8_t* data = LoadChunkOfSize(chunk, int64_t{size.width} * size.height);
    VL_MemToLatch(data, size.width, size.height, surface, 0, 0);
    CA_FreeGraphicsChunk(chunk);
}

SDL_Surface* LatchOfPicture(const char* operation, int chunk) {
    if (chunk < FIRSTLATCHPIC || chunk > LASTLATCHPIC || !latchSurfaces[chunk - LATCHSLOTOFFSET])
        EndProgram("%s: picture chunk %i is not latched!", operation, chunk);
    return latchSurfaces[chunk - LATCHSLOTOFFSET];
}

}  // namespace

// Reorders row-by-row pixels in place into four planes, plane p taking the columns where x % 4 is
// p. One row of 8 pixels, 0 to 7, becomes 0 4 1 5 2 6 3 7.
void VL_MungePic(uint8_t* pixels, unsigned width, unsigned height) {
    if (width % 4 != 0) EndProgram("VL_MungePic: Not divisable by 4!");
    size_t size = size_t{width} * height;
    // The source must be a copy: the second byte written already replaces pixel 1, which plane 1
    // still needs.
    uint8_t* linear = new (std::nothrow) uint8_t[size ? size : 1];
    if (!linear) EndProgram("Out of memory at %s:%i", __FILE__, __LINE__);
    std::memcpy(linear, pixels, size);
    uint8_t* out = pixels;
    for (unsigned plane = 0; plane < 4; plane++)
        for (unsigned y = 0; y < height; y++)
            for (unsigned k = 0; k < width / 4; k++) *out++ = linear[y * width + 4 * k + plane];
    delete[] linear;
}

void VL_MeasureFontString(const char* string, uint16_t* width, uint16_t* height) {
    Font font = CurrentFont("VL_MeasureFontString");
    unsigned total = 0;
    // Bytes are read as unsigned so that characters above 127 don't become negative glyph numbers.
    for (const uint8_t* c = reinterpret_cast<const uint8_t*>(string); *c; c++) total += FontGlyphWidth(font.data, *c);
    *width = static_cast<uint16_t>(total);
    *height = static_cast<uint16_t>(font.height);
}

// Draws at fontX, fontY and leaves fontX just past the text, so a following call continues the
// line. Zero glyph pixels are skipped and keep the background. If the buffer can't be locked,
// nothing is drawn and fontX stays put.
void VL_DrawFontString(const char* string) {
    Font font = CurrentFont("VL_DrawFontString");
    uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    if (!pixels) return;
    int s = static_cast<int>(scaleFactor);
    int64_t outX = virtualLeft + int64_t{fontX} * s;
    int64_t outY = int64_t{fontY} * s;
    for (const uint8_t* c = reinterpret_cast<const uint8_t*>(string); *c; c++) {
        int w = FontGlyphWidth(font.data, *c);
        const uint8_t* glyph = font.data + FontGlyphOffset(font.data, *c);
        // Glyphs are stored by rows but drawn by columns, because the pen advances per column:
        // fontX by 1 and outX by s. At scale 3, fontX = 10 starts 30 pixels right of virtualLeft
        // and the next column 33.
        for (int column = 0; column < w; column++) {
            for (int r = 0; r < font.height; r++)
                if (glyph[r * w + column]) FillClippedBlock(pixels, outX, outY + int64_t{r} * s, s, textColor);
            fontX++;
            outX += s;
        }
    }
    VL_UnlockBuffer(offscreenBuffer);
}

void VL_DrawPicture(int x, int y, int chunk) {
    Picture picture = LoadedPicture("VL_DrawPicture", chunk);
    // Clearing the low three bits moves x left to a multiple of 8, so 13 draws at 8.
    // VL_DrawPictureScaledCoord passes x as given.
    VL_MemToScreenVirtualCoord(picture.pixels, picture.width, picture.height, x & ~7, y);
}

void VL_DrawPictureScaledCoord(int x, int y, int chunk) {
    Picture picture = LoadedPicture("VL_DrawPictureScaledCoord", chunk);
    VL_MemToScreenScaledCoord(picture.pixels, picture.width, picture.height, x, y);
}

void VL_PlotVirtualCoord(int x, int y, uint8_t color) {
    if (scaleFactor == 1)
        VL_Plot(virtualLeft + x, y, color);
    else
        VL_BarVirtualCoord(x, y, 1, 1, color);
}

// Both ends are included: x1 = 10 and x2 = 12 give a length of 3. At scale 1 virtualLeft is added
// here, while the bar routine gets the virtual x unshifted. VL_VlinVirtualCoord follows the same
// rules.
void VL_HlinVirtualCoord(int x1, int x2, int y, uint8_t color) {
    if (scaleFactor == 1)
        VL_Hlin(virtualLeft + x1, y, x2 - x1 + 1, color);
    else
        VL_BarVirtualCoord(x1, y, x2 - x1 + 1, 1, color);
}

void VL_VlinVirtualCoord(int y1, int y2, int x, uint8_t color) {
    if (scaleFactor == 1)
        VL_Vlin(virtualLeft + x, y1, y2 - y1 + 1, color);
    else
        VL_BarVirtualCoord(x, y1, 1, y2 - y1 + 1, color);
}

void VL_DrawFrameTile(int x, int y, int tile) {
    SDL_Surface* tiles = latchSurfaces[TILELATCHSLOT];
    if (!tiles) EndProgram("VL_DrawFrameTile: the frame tiles are not latched!");
    VL_LatchToScreenVirtualCoord(tiles, (tile % TILESPERROW) * TILESIZE, (tile / TILESPERROW) * TILESIZE, TILESIZE,
                                 TILESIZE, x, y);
}

// x8 counts steps of 8, so 3 means x = 24, while y is in single units.
void VL_DrawLatchedPicture(int x8, int y, int chunk) {
    VL_WholeLatchToScreenVirtualCoord(LatchOfPicture("VL_DrawLatchedPicture", chunk), x8 * 8, y);
}

void VL_DrawLatchedPictureScaledCoord(int x8, int y, int chunk) {
    SDL_Surface* latch = LatchOfPicture("VL_DrawLatchedPictureScaledCoord", chunk);
    VL_LatchToScreenScaledCoord(latch, 0, 0, latch->w, latch->h, x8 * 8, y);
}

void VL_LoadLatches() {
    // Rebuilding (after a fullscreen restore) starts from empty slots.
    VL_FreeLatches();
    LoadTileLatch();
    // LoadPictureLatch reads pictureSizes without a test of its own, so this must precede the
    // loop.
    if (!pictureSizes) EndProgram("VL_LoadLatches: the graphics archive is not open!");
    for (int chunk = FIRSTLATCHPIC; chunk <= LASTLATCHPIC; chunk++) LoadPictureLatch(chunk);
}

void VL_FreeLatches() {
    // The loop variable is a reference so that the slot itself is cleared. SDL_FreeSurface ignores
    // null, which lets this run on empty slots or twice in a row.
    for (SDL_Surface*& latch : latchSurfaces) {
        SDL_FreeSurface(latch);
        latch = nullptr;
    }
}
