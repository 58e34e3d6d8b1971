/*
 * Draws 8-bit palette indices into offscreenBuffer and brings them to the window: the buffer is
 * converted through a palette table into a 32-bit streaming texture, which the renderer scales and
 * presents. Palette changes rebuild that table, so a fade reconverts an unchanged buffer. The
 * dissolve instead writes single pixels straight into the texture and ends with a full conversion.
 * Drawing calls check their rectangle, lock, write and unlock, and show nothing until a conversion
 * and a presentation follow. VL_SetVideoMode has to run first, as it creates the window, texture,
 * buffer, layout and workers.
 */
#include "video/screen.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/program_end.h"
#include "base/run_options.h"
#include "base/tic_clock.h"
#include "input/input.h"
#include "platform/platform.h"
#include "video/game_palette.h"
#include "video/pictures.h"
#include "video/pixel_table.h"
#include "video/worker_pool.h"

SDL_Window* window;
SDL_Renderer* renderer;
SDL_Texture* texture;
SDL_PixelFormat* textureFormat;
uint32_t paletteColors[256];
SDL_Surface* offscreenBuffer;
// Bytes from one row of offscreenBuffer to the next; SDL can pad rows, so it may exceed
// screenWidth.
unsigned bufferStride;
SDL_Color currentPalette[256];
unsigned scaleFactor;
// Screen column where the 320-unit layout starts, a multiple of 8.
int virtualLeft;
bool paletteDimmed;
int dissolveRowBits;
uint32_t dissolveMask;
uint32_t framesPresented;

namespace {

constexpr int PALETTESIZE = 256;
constexpr Uint32 FADEPAUSEMS = 8;
constexpr int CONVERSIONPARTSPERTHREAD = 4;

PixelTable pixelTable;  // paletteColors for the conversion into the texture
// The palette a fade starts from, kept apart because each step overwrites currentPalette.
SDL_Color fadeFrom[PALETTESIZE];
SDL_Color fadeStep[PALETTESIZE];

// Creation failures happen before anything can be shown: the message goes to
// the captured output and the program ends without the normal quit path.
[[noreturn]] void ExitWithMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::exit(1);
}

// The sums are widened to 64 bits so that a huge x or width cannot wrap and pass. Empty rectangles
// are accepted, even right at the limit, while negative sizes are not.
bool RectangleInside(int x, int y, int width, int height, int limitWidth, int limitHeight) {
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && int64_t{x} + width <= limitWidth &&
           int64_t{y} + height <= limitHeight;
}

void CheckDestination(const char* operation, int x, int y, int width, int height) {
    if (!RectangleInside(x, y, width, height, static_cast<int>(screenWidth), static_cast<int>(screenHeight)))
        EndProgram("%s: Destination rectangle out of bounds!", operation);
}

void CheckPixel(const char* operation, int x, int y) {
    if (x < 0 || y < 0 || x >= static_cast<int>(screenWidth) || y >= static_cast<int>(screenHeight))
        EndProgram("%s: Pixel out of bounds!", operation);
}

void CheckSource(const char* operation, int x, int y, int width, int height, int sourceWidth, int sourceHeight) {
    if (!RectangleInside(x, y, width, height, sourceWidth, sourceHeight))
        EndProgram("%s: Source rectangle out of bounds!", operation);
}

// Byte of pixel (x, y) in the four-plane layout of a width x height picture.
uint8_t PlanarPixel(const uint8_t* source, int width, int height, int x, int y) {
    // Each plane holds every fourth column, so width must be a multiple of 4. In an 8 x 2 picture
    // planeWidth is 2, and pixel (5, 1) lies in plane 1 at 1 + 2 * (1 + 2 * 1) = byte 7.
    int planeWidth = width >> 2;
    return source[(x >> 2) + planeWidth * (y + height * (x & 3))];
}

// Fills a size x size block whose top-left byte is at destination.
void FillBlock(uint8_t* destination, int pitch, int size, uint8_t color) {
    for (int row = 0; row < size; row++) std::memset(destination + row * pitch, color, size);
}

int ClampPaletteIndex(int index) { return index < 0 ? 0 : (index > PALETTESIZE - 1 ? PALETTESIZE - 1 : index); }

// Integer division rounds the change toward zero: from 200 to 0 at step 29 of 30 gives 200 - 193 =
// 7. The signed int arithmetic lets a channel fall as well as rise.
Uint8 Interpolate(Uint8 from, int to, int step, int steps) {
    return static_cast<Uint8>(from + (to - from) * step / steps);
}

// Pauses between fade steps unless a double-buffered true-colour display
// already paces them.
void FadePause() {
    if (!useDoubleBuffer || colorDepth == 8) SDL_Delay(FADEPAUSEMS);
}

// Walks entries start..end of fadeStep from fadeFrom toward target in steps
// presentations; the last one is (steps - 1) / steps of the way.
void FadeRange(int start, int end, const SDL_Color* target, int steps) {
    // Clamped because start and end index 256-entry arrays. If start is above end no entry moves,
    // but the steps are still presented.
    start = ClampPaletteIndex(start);
    end = ClampPaletteIndex(end);
    VL_CopyCurrentPalette(fadeFrom);
    // Entries outside start..end keep their starting colours through every step.
    std::memcpy(fadeStep, fadeFrom, sizeof fadeStep);
    // Step 0 presents the starting palette unchanged, and the exact target is never reached here,
    // so the callers apply it afterwards. With steps at 0 or below the loop is skipped and nothing
    // is divided by it.
    for (int step = 0; step < steps; step++) {
        for (int j = start; j <= end; j++) {
            fadeStep[j].r = Interpolate(fadeFrom[j].r, target[j].r, step, steps);
            fadeStep[j].g = Interpolate(fadeFrom[j].g, target[j].g, step, steps);
            fadeStep[j].b = Interpolate(fadeFrom[j].b, target[j].b, step, steps);
        }
        FadePause();
        VL_ApplyPalette(fadeStep, true);
    }
}

void FillPalette(SDL_Color* palette, int red, int green, int blue) {
    for (int j = 0; j < PALETTESIZE; j++)
        palette[j] = SDL_Color{static_cast<Uint8>(red), static_cast<Uint8>(green), static_cast<Uint8>(blue), 255};
}

// Smallest k with 2^k >= n.
int BitsFor(unsigned n) {
    // 400 gives 9, since 256 is too small and 512 is enough; 0 and 1 both give 0.
    int bits = 0;
    while ((1u << bits) < n) bits++;
    return bits;
}

void CreateWindowAndRenderer() {
    // With high-DPI allowed the renderer's output can have more pixels than the window's nominal
    // size, which is why VL_PresentFrame asks for the output size each time.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (startFullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("Tarvosk 3D", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, screenWidth, screenHeight,
                              flags);
    if (!window)
        ExitWithMessage("Unable to create %ix%ix%i window: %s\n", screenWidth, screenHeight, colorDepth,
                        SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) ExitWithMessage("Unable to create renderer: %s\n", SDL_GetError());
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) ExitWithMessage("Unable to get renderer info: %s\n", SDL_GetError());
    // A depth of -1 means none was chosen; it is taken from the renderer's first texture format.
    // FadePause later reads colorDepth.
    if (colorDepth == -1 && info.num_texture_formats > 0) colorDepth = SDL_BITSPERPIXEL(info.texture_formats[0]);
}

// Tests the bytes a pixel occupies rather than its used bits, so formats with an unused byte pass
// too. The conversion and the dissolve both store one uint32_t per pixel and depend on this.
bool IsPacked32(Uint32 format) {
    return SDL_BYTESPERPIXEL(format) == 4 && SDL_PIXELTYPE(format) == SDL_PIXELTYPE_PACKED32;
}

// The window's own format when the renderer takes it (the copy to the window
// is then a plain copy), else the renderer's first 32-bit format.
Uint32 ChooseTextureFormat(const SDL_RendererInfo& info) {
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
    Uint32 fallback = SDL_PIXELFORMAT_ARGB8888;
    // Runs from the last format to the first, so the fallback left at the end is the earliest
    // packed 32-bit one. If the list has none, ARGB8888 stays.
    for (Uint32 j = info.num_texture_formats; j-- > 0;) {
        const Uint32 format = info.texture_formats[j];
        if (format == windowFormat && IsPacked32(format)) return format;
        if (IsPacked32(format)) fallback = format;
    }
    return fallback;
}

void CreateTexture() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) ExitWithMessage("Unable to get renderer info: %s\n", SDL_GetError());
    const Uint32 format = ChooseTextureFormat(info);
    texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
    if (!texture) ExitWithMessage("Unable to create texture: %s\n", SDL_GetError());
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    // Kept for as long as the texture, because SDL_MapRGB needs it to build pixels of exactly the
    // texture's format.
    textureFormat = SDL_AllocFormat(format);
    if (!textureFormat) ExitWithMessage("Unable to create texture: %s\n", SDL_GetError());
}

// Has to run after textureFormat exists and after each change of currentPalette. Both copies must
// agree: whole-frame conversions read pixelTable, while the dissolve reads paletteColors.
void BuildPaletteColors() {
    for (int j = 0; j < PALETTESIZE; j++)
        paletteColors[j] = SDL_MapRGB(textureFormat, currentPalette[j].r, currentPalette[j].g, currentPalette[j].b);
    SetPixelTable(&pixelTable, paletteColors);
}

struct Conversion {
    const SDL_Surface* source;
    uint8_t* pixels;
    int pitch;
};

// One band of rows of a conversion; the bands write disjoint rows.
void ConvertBand(int part, int parts, void* context) {
    const Conversion& c = *static_cast<const Conversion*>(context);
    // The end of one band is computed like the start of the next, so rows are neither skipped nor
    // written twice. With 600 rows in 16 parts, part 0 takes rows 0..36 and part 1 rows 37..74.
    const unsigned first = screenHeight * part / parts, end = screenHeight * (part + 1) / parts;
    for (unsigned y = first; y < end; y++) {
        ConvertPixels(pixelTable, static_cast<const uint8_t*>(c.source->pixels) + size_t{y} * c.source->pitch,
                      reinterpret_cast<uint32_t*>(c.pixels + size_t{y} * c.pitch), screenWidth);
    }
}

// Writes every pixel of an 8-bit screen-size surface through paletteColors
// into the locked texture: the whole way to the screen in one pass.
void ConvertIntoTexture(const SDL_Surface* source) {
    void* pixels;
    Conversion conversion{source, nullptr, 0};
    // If the lock fails, the texture is left as it was and a following presentation shows the
    // previous picture. The lock also fills in the pitch, which may differ from screenWidth * 4.
    if (SDL_LockTexture(texture, nullptr, &pixels, &conversion.pitch) != 0) return;
    conversion.pixels = static_cast<uint8_t*>(pixels);
    // The texture is unlocked right after this call and the conversion lives on this stack frame,
    // so all bands must have finished when it returns.
    WP_Run(ConvertBand, &conversion, WP_SplitParts(CONVERSIONPARTSPERTHREAD));
    SDL_UnlockTexture(texture);
}

void CreateSurfaces() {
    // Comes first because BuildPaletteColors at the end maps colours through textureFormat.
    CreateTexture();
    SDL_ShowCursor(0);
    std::memcpy(currentPalette, gamePalette, sizeof currentPalette);
    offscreenBuffer = SDL_CreateRGBSurface(0, screenWidth, screenHeight, 8, 0, 0, 0, 0);
    if (!offscreenBuffer) ExitWithMessage("Unable to create screen buffer surface: %s\n", SDL_GetError());
    SDL_Palette* palette = SDL_AllocPalette(PALETTESIZE);
    if (!palette) std::exit(1);
    if (SDL_SetPaletteColors(palette, gamePalette, 0, PALETTESIZE) != 0)
        ExitWithMessage("Unable to set palette colors: %s\n", SDL_GetError());
    if (SDL_SetSurfacePalette(offscreenBuffer, palette) != 0)
        ExitWithMessage("Unable to set surface palette: %s\n", SDL_GetError());
    SDL_FreePalette(palette);  // the surface holds its own reference
    BuildPaletteColors();
}

// Frees first so that loading starts from empty slots. Handed to the input code as a callback in
// VL_SetVideoMode.
void RebuildLatches() {
    VL_FreeLatches();
    VL_LoadLatches();
}

}  // namespace

// The order matters: the texture needs the renderer, and bufferStride needs the buffer.
void VL_SetVideoMode() {
    CreateWindowAndRenderer();
    IN_AttachWindow(window, RebuildLatches, VL_PresentFrame);
    CreateSurfaces();
    bufferStride = static_cast<unsigned>(offscreenBuffer->pitch);
    VL_SetLayout();
    WP_Start(threadCount > 0 ? threadCount : WP_DefaultThreads());
}

// Largest whole factor at which the layout fits both ways. Widescreen heights divisible by 240
// count 240 units down instead of 200: 1920 x 1200 gives 5 in widescreen and 6 otherwise. A screen
// narrower than 320 or lower than 200 gives 0.
unsigned VL_LayoutScale(unsigned width, unsigned height, bool widescreen) {
    const unsigned across = width / 320;
    const unsigned down = widescreen && height % 240 == 0 ? height / 240 : height / 200;
    return across < down ? across : down;
}

void VL_SetLayout() {
    scaleFactor = VL_LayoutScale(screenWidth, screenHeight, widescreenMode);
    // Rounding down to a multiple of 8 can leave the layout slightly left of centre. At 1366 wide
    // and scale 3 the spare 406 columns halve to 203, which becomes 200.
    virtualLeft = static_cast<int>((screenWidth - 320 * scaleFactor) / 2) & ~7;
}

bool VL_LayoutHasMargin() { return screenHeight % 200 != 0 || screenWidth != 320 * scaleFactor; }

// Fills the columns beside the layout from the top down to height, in screen pixels. Because
// virtualLeft is rounded down, the right strip can be wider: at 1366 wide and scale 3 the left one
// is 200 columns and the right one 206.
void VL_FillLayoutSides(int height, uint8_t color) {
    const int right = virtualLeft + 320 * static_cast<int>(scaleFactor);
    if (virtualLeft > 0) VL_BarScaledCoord(0, 0, virtualLeft, height, color);
    if (right < static_cast<int>(screenWidth))
        VL_BarScaledCoord(right, 0, static_cast<int>(screenWidth) - right, height, color);
}

void VL_Shutdown() {
    // Teardown goes from dependents to owners: the texture before its renderer, since destroying a
    // renderer also frees its textures, and the renderer before the window. The input code is
    // detached before the window it was given disappears.
    WP_Stop();
    SDL_FreeSurface(offscreenBuffer);
    SDL_FreeFormat(textureFormat);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    IN_AttachWindow(nullptr, nullptr, nullptr);
    SDL_DestroyWindow(window);
    offscreenBuffer = nullptr;
    textureFormat = nullptr;
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
}

void VL_ConvertFrame() { ConvertIntoTexture(offscreenBuffer); }

void VL_UpdateDisplay() {
    VL_ConvertFrame();
    VL_PresentFrame();
}

// Fits the screen's shape into the output, centred, with the shorter side rounded to the nearest
// pixel. A 1280 x 720 screen on a 1920 x 1200 output keeps width 1920, gets height 1080 and starts
// at y = 60.
SDL_Rect VL_PictureRect(int outputWidth, int outputHeight) {
    const int64_t width = screenWidth, height = screenHeight;
    SDL_Rect rect{0, 0, outputWidth, outputHeight};
    // Compares the two aspect ratios by cross-multiplying in 64 bits, which avoids fractions and
    // overflow.
    if (outputWidth * height > outputHeight * width)
        rect.w = static_cast<int>((outputHeight * width + height / 2) / height);
    else
        rect.h = static_cast<int>((outputWidth * height + width / 2) / width);
    rect.x = (outputWidth - rect.w) / 2;
    rect.y = (outputHeight - rect.h) / 2;
    return rect;
}

// Shows whatever the texture holds without reading offscreenBuffer, so the dissolve can use it on
// its partly revealed picture.
void VL_PresentFrame() {
    int outputWidth = static_cast<int>(screenWidth), outputHeight = static_cast<int>(screenHeight);
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const SDL_Rect picture = VL_PictureRect(outputWidth, outputHeight);
    // The copy covers only the picture's rectangle, so the bars around it must be cleared each
    // frame; without bars the copy overwrites everything.
    if (picture.w != outputWidth || picture.h != outputHeight) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, texture, nullptr, &picture);
    SDL_RenderPresent(renderer);
    framesPresented++;
}

// Returns null when a needed lock fails, and then there is nothing to unlock. A successful call
// has to be paired with VL_UnlockBuffer on the same surface.
uint8_t* VL_LockBuffer(SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return nullptr;
    return static_cast<uint8_t*>(surface->pixels);
}

void VL_UnlockBuffer(SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void VL_WaitTics(int n) {
    // Multiplies before dividing to keep the fraction: 70 tics give 1000 and 10 give 142. Zero or
    // negative counts return at once, which callers that are running late rely on.
    if (n > 0) PlatformSleepUnlessQuit(static_cast<uint64_t>(n) * 100 / 7);
}

// ---- palette ------------------------------------------------------------------

void VL_ApplyPalette(const SDL_Color* palette, bool present) {
    // memmove, because the caller may pass currentPalette itself.
    std::memmove(currentPalette, palette, sizeof currentPalette);
    SDL_Palette* sdlPalette = SDL_AllocPalette(PALETTESIZE);
    if (sdlPalette) {
        SDL_SetPaletteColors(sdlPalette, currentPalette, 0, PALETTESIZE);
        SDL_SetSurfacePalette(offscreenBuffer, sdlPalette);
        SDL_FreePalette(sdlPalette);
    }
    BuildPaletteColors();
    // The texture holds finished colours, so a new palette becomes visible only once the whole
    // buffer is converted again.
    if (present) VL_UpdateDisplay();
}

void VL_CopyCurrentPalette(SDL_Color* destination) { std::memcpy(destination, currentPalette, sizeof currentPalette); }

// Takes components in 0..255, unlike VL_FadeToColor, and presents at once.
void VL_SetAllColors(int red, int green, int blue) {
    SDL_Color palette[PALETTESIZE];
    FillPalette(palette, red, green, blue);
    VL_ApplyPalette(palette, true);
}

void VL_FadeToColor(int start, int end, int red, int green, int blue, int steps) {
    // Components arrive in 0..63 and are stretched to 0..255: 63 becomes 255 and 32 becomes 129.
    red = red * 255 / 63;
    green = green * 255 / 63;
    blue = blue * 255 / 63;
    SDL_Delay(FADEPAUSEMS);
    SDL_Color target[PALETTESIZE];
    FillPalette(target, red, green, blue);
    FadeRange(start, end, target, steps);
    // Sets the exact colour the steps stop short of, and does so for all 256 entries, including
    // those outside start..end.
    VL_SetAllColors(red, green, blue);
    paletteDimmed = true;
}

void VL_FadeToPalette(int start, int end, const SDL_Color* palette, int steps) {
    SDL_Delay(FADEPAUSEMS);
    FadeRange(start, end, palette, steps);
    // Lands on the exact target; the whole palette is applied here, even when only start..end was
    // faded.
    VL_ApplyPalette(palette, true);
    paletteDimmed = false;
}

// ---- dissolve -------------------------------------------------------------------

void VL_InitDissolve() {
    static const uint32_t masks[] = {0x12000,  0x20400,  0x40023,  0x90000,  0x140000,
                                     0x300000, 0x420000, 0xE10000, 0x1200000};
    dissolveRowBits = BitsFor(screenHeight);
    int totalBits = BitsFor(screenWidth) + dissolveRowBits;
    // The table covers 17 to 25 bits. 320 x 200 needs 9 + 8 = 17 and takes the first mask; 640 x
    // 400 needs 10 + 9 = 19 and takes the third.
    totalBits = totalBits < 17 ? 17 : (totalBits > 25 ? 25 : totalBits);
    dissolveMask = masks[totalBits - 17];
}

// One step of a shift-register sequence that visits positions in scattered order. An even value is
// also combined with the mask, so 0 leads on instead of sticking: with mask 0x12000 it goes 0,
// 0x12000, 0x1B000.
uint32_t VL_NextDissolveValue(uint32_t value) { return (value >> 1) ^ ((value & 1) ? 0 : dissolveMask); }

namespace {

struct DissolveArea {
    const uint8_t* source;
    int sourcePitch;
    uint8_t* destination;
    int destinationPitch;
    int x, y, width, height;
};

// Produces `count` revealed pixels from *value on; false once the sequence
// returned to 0 (every pixel shown).
bool RevealPixels(DissolveArea& area, uint32_t* value, uint32_t count) {
    uint32_t rowMask = (1u << dissolveRowBits) - 1;
    uint32_t revealed = 0;
    while (revealed < count) {
        // The low bits are the row and the rest the column: with 8 row bits 0x12000 means column
        // 288, row 0.
        uint32_t column = *value >> dissolveRowBits;
        uint32_t row = *value & rowMask;
        *value = VL_NextDissolveValue(*value);
        // The sequence spans powers of two, so some values fall outside the area. They are skipped
        // without counting, which keeps each batch at the same number of visible pixels.
        if (column < static_cast<uint32_t>(area.width) && row < static_cast<uint32_t>(area.height)) {
            int px = area.x + static_cast<int>(column);
            int py = area.y + static_cast<int>(row);
            uint8_t index = area.source[py * area.sourcePitch + px];
            reinterpret_cast<Uint32*>(area.destination + py * area.destinationPitch)[px] = paletteColors[index];
            revealed++;
        }
        // Tested after the advance, because 0 is also the value the sequence starts with.
        if (*value == 0) return false;
    }
    return true;
}

// Converts the complete source, which covers pixels the sequence did not reach and an early abort
// alike. It also releases the lock taken in VL_DissolveIn.
void FinishDissolve(SDL_Surface* source) {
    ConvertIntoTexture(source);
    VL_UnlockBuffer(source);
    VL_PresentFrame();
}

}  // namespace

namespace {

// Reveals one frame's batch into the texture; false once every pixel is
// shown. Only the revealed pixels are written: the renderers keep a streaming
// texture's pixels between locks (software, OpenGL and OpenGL ES hold their
// own copy of it), so the rest still shows the picture being dissolved over. The first
// frame has one batch; with double buffering each later frame first repeats
// the previous frame's batch so that both buffers receive it.
bool RevealFrame(DissolveArea& area, uint32_t* saved, bool firstFrame, uint32_t pixelsPerFrame) {
    void* pixels;
    // A failed lock reports the same as a finished sequence, so the caller goes straight to the
    // full picture.
    if (SDL_LockTexture(texture, nullptr, &pixels, &area.destinationPitch) != 0) return false;
    area.destination = static_cast<uint8_t*>(pixels);
    uint32_t value = *saved;
    bool going = true;
    for (int pass = firstFrame ? 1 : 0; pass <= 1 && going; pass++) {
        going = RevealPixels(area, &value, pixelsPerFrame);
        if (pass == 0 || firstFrame) *saved = value;
    }
    SDL_UnlockTexture(texture);
    return going;
}

DissolveArea DescribeArea(const uint8_t* pixels, const SDL_Surface* source, int x, int y, int width, int height) {
    DissolveArea area;
    area.source = pixels;
    area.sourcePitch = source->pitch;
    area.destination = nullptr;
    area.destinationPitch = 0;
    area.x = x;
    area.y = y;
    area.width = width;
    area.height = height;
    return area;
}

}  // namespace

// Returns true only when the user cut it short. The source must be at least as large as the
// screen, whatever the rectangle, because the final conversion reads full screen rows.
bool VL_DissolveIn(SDL_Surface* source, int x, int y, int width, int height, int tics, bool abortable) {
    if (!RectangleInside(x, y, width, height, source->w, source->h) ||
        !RectangleInside(x, y, width, height, static_cast<int>(screenWidth), static_cast<int>(screenHeight)))
        EndProgram("VL_DissolveIn: Destination rectangle out of bounds!");
    // A zero tic count or a batch of no pixels would never finish; one pixel
    // per frame at least keeps the dissolve moving.
    uint32_t pixelsPerFrame =
        static_cast<uint32_t>(width) * static_cast<uint32_t>(height) / static_cast<uint32_t>(tics > 0 ? tics : 1);
    if (pixelsPerFrame == 0) pixelsPerFrame = 1;
    IN_BeginAcknowledge();
    uint32_t frame = TicClock();
    uint32_t saved = 0;
    bool firstFrame = true;
    const uint8_t* pixels = VL_LockBuffer(source);
    if (!pixels) return false;
    DissolveArea area = DescribeArea(pixels, source, x, y, width, height);
    for (;;) {
        IN_PumpEvents();
        if (abortable && IN_PollAcknowledge()) {
            FinishDissolve(source);
            return true;
        }
        if (!RevealFrame(area, &saved, firstFrame, pixelsPerFrame)) break;
        // Without double buffering firstFrame stays true, so every frame reveals one new batch and
        // saves its end.
        if (useDoubleBuffer) firstFrame = false;
        VL_PresentFrame();
        frame++;
        // The unsigned difference turns negative as an int when the clock is ahead: frame 11 at
        // tic 13 gives -2, and no wait follows.
        VL_WaitTics(static_cast<int>(frame - TicClock()));
    }
    FinishDissolve(source);
    return false;
}

// ---- drawing ----------------------------------------------------------------------

void VL_Plot(int x, int y, uint8_t color) {
    CheckPixel("VL_Plot", x, y);
    uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    if (!pixels) return;
    pixels[y * bufferStride + x] = color;
    VL_UnlockBuffer(offscreenBuffer);
}

// Returns 0 if the buffer cannot be locked, which a caller cannot tell from colour 0.
uint8_t VL_GetPixel(int x, int y) {
    CheckPixel("VL_GetPixel", x, y);
    uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    if (!pixels) return 0;
    uint8_t color = pixels[y * bufferStride + x];
    VL_UnlockBuffer(offscreenBuffer);
    return color;
}

void VL_Hlin(int x, int y, int width, uint8_t color) {
    CheckDestination("VL_Hlin", x, y, width, 1);
    uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    if (!pixels) return;
    std::memset(pixels + y * bufferStride + x, color, width);
    VL_UnlockBuffer(offscreenBuffer);
}

void VL_Vlin(int x, int y, int height, uint8_t color) {
    CheckDestination("VL_Vlin", x, y, 1, height);
    uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    if (!pixels) return;
    for (int row = 0; row < height; row++) pixels[(y + row) * bufferStride + x] = color;
    VL_UnlockBuffer(offscreenBuffer);
}

void VL_BarScaledCoord(int x, int y, int width, int height, uint8_t color) {
    // Some scaled layouts (screen heights that are multiples of 1200) ask for
    // one row past the bottom edge; that row is dropped rather than treated
    // as a fault. Anything further out is still a programming error.
    if (height > 0 && int64_t{y} + height == int64_t{screenHeight} + 1) height--;
    CheckDestination("VL_BarScaledCoord", x, y, width, height);
    uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    if (!pixels) return;
    for (int row = 0; row < height; row++) std::memset(pixels + (y + row) * bufferStride + x, color, width);
    VL_UnlockBuffer(offscreenBuffer);
}

// Only x gets an offset, as the layout starts at the top row. At scale 3 with virtualLeft 200, x =
// 10 and width 20 become column 230 and 60 pixels.
void VL_BarVirtualCoord(int x, int y, int width, int height, uint8_t color) {
    int s = static_cast<int>(scaleFactor);
    VL_BarScaledCoord(virtualLeft + x * s, y * s, width * s, height * s, color);
}

void VL_FillScreen(uint8_t color) {
    if (!VL_LockBuffer(offscreenBuffer)) return;
    // On an 8-bit surface the fill value is the palette index itself, so no colour mapping is
    // needed.
    SDL_FillRect(offscreenBuffer, nullptr, color);
    VL_UnlockBuffer(offscreenBuffer);
}

void VL_MemToLatch(const uint8_t* source, int width, int height, SDL_Surface* destination, int x, int y) {
    // Checked against the latch itself: a latch is much smaller than the
    // screen, and the screen's size says nothing about where it ends.
    if (!RectangleInside(x, y, width, height, destination->w, destination->h))
        EndProgram("VL_MemToLatch: Destination rectangle out of bounds!");
    uint8_t* pixels = VL_LockBuffer(destination);
    if (!pixels) return;
    for (int row = 0; row < height; row++) {
        // Uses the latch's own pitch, not bufferStride, and copies one to one; scaling happens
        // when the latch is drawn.
        uint8_t* line = pixels + (y + row) * destination->pitch + x;
        for (int column = 0; column < width; column++) line[column] = PlanarPixel(source, width, height, column, row);
    }
    VL_UnlockBuffer(destination);
}

void VL_MemToScreenScaledCoord(const uint8_t* source, int width, int height, int x, int y) {
    VL_MemToScreenScaledCoord(source, width, height, 0, 0, x, y, width, height);
}

void VL_MemToScreenScaledCoord(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceX, int sourceY,
                               int x, int y, int width, int height) {
    // x and y are screen pixels, while the sizes and source offsets are picture pixels, so only
    // width and height are multiplied for the destination check.
    int s = static_cast<int>(scaleFactor);
    CheckDestination("VL_MemToScreenScaledCoord", x, y, width * s, height * s);
    // The full source size is needed besides the part's size, because the plane offsets depend on
    // the whole picture.
    CheckSource("VL_MemToScreenScaledCoord", sourceX, sourceY, width, height, sourceWidth, sourceHeight);
    uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    if (!pixels) return;
    for (int row = 0; row < height; row++) {
        uint8_t* line = pixels + (y + row * s) * bufferStride + x;
        for (int column = 0; column < width; column++)
            FillBlock(line + column * s, bufferStride, s,
                      PlanarPixel(source, sourceWidth, sourceHeight, sourceX + column, sourceY + row));
    }
    VL_UnlockBuffer(offscreenBuffer);
}

void VL_MemToScreenVirtualCoord(const uint8_t* source, int width, int height, int x, int y) {
    int s = static_cast<int>(scaleFactor);
    VL_MemToScreenScaledCoord(source, width, height, virtualLeft + x * s, y * s);
}

void VL_LatchToScreenScaledCoord(SDL_Surface* source, int sourceX, int sourceY, int width, int height, int x, int y) {
    int s = static_cast<int>(scaleFactor);
    CheckDestination("VL_LatchToScreenScaledCoord", x, y, width * s, height * s);
    CheckSource("VL_LatchToScreenScaledCoord", sourceX, sourceY, width, height, source->w, source->h);
    uint8_t* latch = VL_LockBuffer(source);
    if (!latch) return;
    // If this second lock fails, the drawing is skipped but the latch is still unlocked below.
    uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    if (pixels) {
        for (int row = 0; row < height; row++) {
            const uint8_t* from = latch + (sourceY + row) * source->pitch + sourceX;
            uint8_t* line = pixels + (y + row * s) * bufferStride + x;
            // At scale 1 a block is a single byte, so the linear latch row can be copied whole.
            if (s == 1) {
                std::memcpy(line, from, width);
                continue;
            }
            for (int column = 0; column < width; column++) FillBlock(line + column * s, bufferStride, s, from[column]);
        }
        VL_UnlockBuffer(offscreenBuffer);
    }
    VL_UnlockBuffer(source);
}

void VL_LatchToScreenVirtualCoord(SDL_Surface* source, int sourceX, int sourceY, int width, int height, int x, int y) {
    int s = static_cast<int>(scaleFactor);
    VL_LatchToScreenScaledCoord(source, sourceX, sourceY, width, height, virtualLeft + x * s, y * s);
}

// Takes the size from the surface, so the latch must have been created at exactly the size to be
// drawn.
void VL_WholeLatchToScreenVirtualCoord(SDL_Surface* source, int x, int y) {
    VL_LatchToScreenVirtualCoord(source, 0, 0, source->w, source->h, x, y);
}
