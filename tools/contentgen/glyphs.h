// The generator's hand-drawn glyph set: printable ASCII in 7 rows plus 2 descender rows.
#pragma once

constexpr int GLYPH_ROWS = 9;

int GlyphWidth(unsigned char c);  // 0 for characters without a glyph
bool GlyphPixel(unsigned char c, int column, int row);
