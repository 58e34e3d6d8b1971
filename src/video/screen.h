// The 8-bit screen buffer and everything between it and the window: the SDL
// objects, the palette and its fades, the dissolve and the drawing primitives.
#pragma once
#include <SDL.h>
#include <cstdint>

extern SDL_Window* window;  // titled "Tarvosk 3D"
extern SDL_Renderer* renderer;
extern SDL_Texture* texture;            // streaming, screen size, in textureFormat
extern SDL_PixelFormat* textureFormat;  // 32-bit: the window's format when the renderer takes it
extern uint32_t paletteColors[256];     // currentPalette in textureFormat
extern SDL_Surface* offscreenBuffer;    // 8-bit paletted target of all drawing
extern unsigned bufferStride;           // bytes per row of offscreenBuffer
extern SDL_Color currentPalette[256];   // the palette last applied
extern unsigned scaleFactor;            // min(screenWidth / 320, screenHeight / 200); see VL_LayoutScale
extern int virtualLeft;                 // screen column of virtual x 0: the 320-unit layout centred, a multiple of 8
extern bool paletteDimmed;              // set by a fade to a colour, cleared by a fade to a palette
extern int dissolveRowBits;             // bits of the row part of a dissolve value
extern uint32_t dissolveMask;           // feedback mask of the dissolve generator
extern uint32_t framesPresented;        // presentations since start (VL_PresentFrame calls)

// Creates the window, renderer, texture, surfaces and the per-column view
// tables for screenWidth x screenHeight; failures print and exit with code 1.
void VL_SetVideoMode();
// The scale of the 320-unit layout on a screen: height / 240 on widescreen
// heights that are multiples of 240, height / 200 on other widescreen
// heights, never wider than the screen.
unsigned VL_LayoutScale(unsigned width, unsigned height, bool widescreen);
// Sets scaleFactor and virtualLeft for the current screen size and mode.
void VL_SetLayout();
// Whether screens drawn in the 320-unit layout leave parts of the screen
// uncovered that must be cleared first.
bool VL_LayoutHasMargin();
// Fills the screen columns left and right of the 320-unit layout, rows 0 to height - 1.
void VL_FillLayoutSides(int height, uint8_t color);
// Releases what VL_SetVideoMode created so it can run again (screen-size changes).
void VL_Shutdown();

// Writes offscreenBuffer through paletteColors into the texture.
void VL_ConvertFrame();
// VL_ConvertFrame, then VL_PresentFrame.
void VL_UpdateDisplay();
// Shows the texture as it is: VL_PictureRect of the renderer's output size,
// black around it.
void VL_PresentFrame();
// The largest rectangle of the picture's own aspect ratio, centred in an
// output of the given size.
SDL_Rect VL_PictureRect(int outputWidth, int outputHeight);

// Pixel pointer of a surface, locked when SDL requires it; null when locking fails.
uint8_t* VL_LockBuffer(SDL_Surface* surface);
void VL_UnlockBuffer(SDL_Surface* surface);

// Sleeps n tics (n * 100 / 7 ms) when n > 0.
void VL_WaitTics(int n);

// Makes the 256 entries the current palette of offscreenBuffer and of
// paletteColors; with present,
// also shows the buffer in the new colours.
void VL_ApplyPalette(const SDL_Color* palette, bool present);
void VL_CopyCurrentPalette(SDL_Color* destination);
// Applies a palette of 256 entries of one colour (components 0-255) and presents.
void VL_SetAllColors(int red, int green, int blue);
// Fades entries start..end toward one colour (components 0-63) in steps
// presentations; the whole palette ends as that colour.
void VL_FadeToColor(int start, int end, int red, int green, int blue, int steps);
// Fades entries start..end toward the given palette, which is applied at the end.
void VL_FadeToPalette(int start, int end, const SDL_Color* palette, int steps);

// Sets dissolveRowBits and dissolveMask for the screen size.
void VL_InitDissolve();
// One step of the dissolve's pseudo-random sequence over dissolve values.
uint32_t VL_NextDissolveValue(uint32_t value);
// Reveals the rectangle of an 8-bit screen-size source pixel by pixel over
// tics tics; true when an abortable dissolve was cut short by input.
bool VL_DissolveIn(SDL_Surface* source, int x, int y, int width, int height, int tics, bool abortable);

// Drawing on offscreenBuffer. Screen coordinates unless the name says
// VirtualCoord (320 x 200 units times scaleFactor, from virtualLeft). A rectangle outside the
// screen stops the program naming the operation.
void VL_Plot(int x, int y, uint8_t color);
uint8_t VL_GetPixel(int x, int y);
void VL_Hlin(int x, int y, int width, uint8_t color);
void VL_Vlin(int x, int y, int height, uint8_t color);
void VL_BarScaledCoord(int x, int y, int width, int height, uint8_t color);
void VL_BarVirtualCoord(int x, int y, int width, int height, uint8_t color);
void VL_FillScreen(uint8_t color);

// Copies a planar picture into an 8-bit latch surface, one byte per pixel.
void VL_MemToLatch(const uint8_t* source, int width, int height, SDL_Surface* destination, int x, int y);
// Draws a planar picture, each pixel a scaleFactor square.
void VL_MemToScreenScaledCoord(const uint8_t* source, int width, int height, int x, int y);
// Draws the width x height part at (sourceX, sourceY) of a planar picture.
void VL_MemToScreenScaledCoord(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceX, int sourceY,
                               int x, int y, int width, int height);
void VL_MemToScreenVirtualCoord(const uint8_t* source, int width, int height, int x, int y);

// Copies a rectangle of a latch surface by palette index, scaled by scaleFactor.
void VL_LatchToScreenScaledCoord(SDL_Surface* source, int sourceX, int sourceY, int width, int height, int x, int y);
void VL_LatchToScreenVirtualCoord(SDL_Surface* source, int sourceX, int sourceY, int width, int height, int x, int y);
void VL_WholeLatchToScreenVirtualCoord(SDL_Surface* source, int x, int y);
