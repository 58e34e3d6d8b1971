// Graphics-archive art on the screen: planar pictures by chunk, the two
// proportional fonts and the latches (frame tiles and pictures kept as surfaces).
#pragma once
#include <SDL.h>
#include <cstdint>

constexpr int FIRSTLATCHPIC = 91;  // first picture chunk kept as a latch
constexpr int LASTLATCHPIC = 134;  // last picture chunk kept as a latch
constexpr int LATCHSLOTS = 46;     // slot 0 tiles, slot 1 empty, slot chunk - 89 pictures
constexpr int TILELATCHWIDTH = 64;
constexpr int TILELATCHHEIGHT = 72;

extern int currentFont;  // 0 or 1: graphics chunk FIRSTFONTCHUNK + currentFont
extern int fontX;        // next glyph column, 320 x 200 units
extern int fontY;
extern uint8_t textColor;      // colour of glyph pixels
extern uint8_t textBackColor;  // colour callers erase text with
extern SDL_Surface* latchSurfaces[LATCHSLOTS];

// Rearranges a linear picture (row by row) in place into the planar layout.
void VL_MungePic(uint8_t* pixels, unsigned width, unsigned height);

// Draws the string in the current font at (fontX, fontY), advancing fontX.
void VL_DrawFontString(const char* string);
// Width (sum of glyph widths) and height of the string in the current font.
void VL_MeasureFontString(const char* string, uint16_t* width, uint16_t* height);

// Draws a loaded picture chunk at (x rounded down to a multiple of 8, y), 320 x 200 units.
void VL_DrawPicture(int x, int y, int chunk);
// Draws a loaded picture chunk at screen coordinates.
void VL_DrawPictureScaledCoord(int x, int y, int chunk);

void VL_PlotVirtualCoord(int x, int y, uint8_t color);
// Pixels x1..x2 inclusive of row y, 320 x 200 units.
void VL_HlinVirtualCoord(int x1, int x2, int y, uint8_t color);
// Rows y1..y2 inclusive of column x, 320 x 200 units.
void VL_VlinVirtualCoord(int y1, int y2, int x, uint8_t color);

// Copies 8 x 8 frame tile `tile` (0..71) to (x, y), 320 x 200 units.
void VL_DrawFrameTile(int x, int y, int tile);
// Copies the latch of picture `chunk` to (x8 * 8, y), 320 x 200 units.
void VL_DrawLatchedPicture(int x8, int y, int chunk);
// The same at screen coordinates (x8 * 8, y).
void VL_DrawLatchedPictureScaledCoord(int x8, int y, int chunk);

// Builds the tile latch and the latches of pictures FIRSTLATCHPIC..LASTLATCHPIC.
void VL_LoadLatches();
// Frees every latch slot and empties it.
void VL_FreeLatches();
