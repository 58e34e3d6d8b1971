// Font sources: "height <h>", then per character "char <code> <width>" followed by <h> rows of
// <width> characters ('#' = pixel, '.' = transparent). Characters not listed have width 0.
#pragma once
#include <string>
#include <vector>

#include "data/data_set.h"

constexpr int FONT_HEADER_BYTES = 2 + 2 * 256 + 256;

// Where glyph c of a font chunk (at least FONT_HEADER_BYTES long) lies: height rows of width bytes from offset.
struct FontGlyph {
    size_t offset;
    int width;
    int height;
};
// False when the glyph reaches past the chunk.
bool FindFontGlyph(const ByteVector& chunk, int c, FontGlyph& glyph);

// False with every fault of the text, each "line N: ..." where it has a line.
bool CompileFontSource(const std::string& text, ByteVector& chunk, std::vector<std::string>& faults);
// Checks a compiled font chunk: its header is complete and every glyph lies inside it.
bool CheckFontChunk(const ByteVector& chunk, std::string& error);
