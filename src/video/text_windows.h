// Text on top of the fonts: a text window and cursor in 320 x 200 units,
// printing, centring, framed windows and the one-line editor.
#pragma once
#include <cstdint>

extern uint16_t textWindowLeft;
extern uint16_t textWindowTop;
extern uint16_t textWindowWidth;
extern uint16_t textWindowHeight;
extern uint16_t textCursorX;  // where the next printed text starts
extern uint16_t textCursorY;

// Once per run: fills the control panel's key names and seeds the random source.
void US_Startup();
void US_Shutdown();

// Prints at the cursor; a newline returns to the window's left edge one line lower.
void US_WriteText(const char* string);
void US_WriteUnsigned(unsigned long value);
void US_WriteSigned(long value);
// Prints one line centred in the rectangle; the cursor does not move.
void US_WriteCenteredInRect(const char* string, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void US_WriteCenteredInWindow(const char* string);
// Prints one line centred across the window at textCursorY and moves the cursor down.
void US_CPrintLine(const char* string);
// Prints each newline-separated piece with US_CPrintLine.
void US_WriteCenteredLines(const char* string);
// Fills the window with colour 15 and puts the cursor at its top-left corner.
void US_ClearTextWindow();
// Sets the window to (8x, 8y, 8w, 8h), clears it and frames it with tiles.
void US_DrawFramedWindow(uint16_t x, uint16_t y, uint16_t w, uint16_t h);

// Edits one line at (x, y) in 320 x 200 units from the keyboard, joystick or
// arrow pad. maxWidth 0 means no width limit. On confirmation copies the text
// into destination (at least 128 bytes) and returns true; false on escape.
bool US_EditLine(int x, int y, char* destination, const char* initialText, bool escapeAllowed, int maxChars,
                 int maxWidth);
