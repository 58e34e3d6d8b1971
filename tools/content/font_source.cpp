/*
 * Compiles a font text into a binary font chunk and finds glyphs in such a chunk.
 * CompileFontSource gathers the pixels of each character first and lays out the chunk only when
 * the text added no fault: a height word, 256 offset words, 256 width bytes, then the pixels.
 * FindFontGlyph decodes the same layout, so the two must change together.
 */
#include "content/font_source.h"

#include <sstream>

#include "content/source_files.h"

namespace {

constexpr int MAX_FONT_HEIGHT = 32;
constexpr int MAX_GLYPH_WIDTH = 127;
constexpr size_t MAX_FONT_BYTES = 32767;  // glyph offsets are signed 16-bit

// Pixels take one byte each, row by row. A character the text never mentions keeps width 0 and no
// pixels.
struct Glyph {
    bool defined = false;
    int width = 0;
    ByteVector pixels;
};

// Overwrites two bytes that must already exist, low byte first.
void PutWord(ByteVector& chunk, size_t at, int value) {
    chunk[at] = static_cast<uint8_t>(value);
    chunk[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// Every fault of the text, one "line N: ..." each: a bad line is reported and the reading goes on
// with the next one (the rows of a glyph whose 'char' line is bad are passed over).
bool CompileFontSource(const std::string& text, ByteVector& chunk, std::vector<std::string>& faults) {
    const size_t before = faults.size();
    std::istringstream in(text);
    std::string line;
    // rowsLeft above 0 means the next lines are glyph rows; current is the character they belong
    // to, or -1 when they are to be skipped.
    int lineNumber = 0, height = -1, current = -1, rowsLeft = 0;
    // Holds the line of the first definition; 0 can mean "not yet" because lines count from 1.
    int definedOn[256] = {};
    Glyph glyphs[256];
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Tested before blank lines and comments, so inside a glyph even an empty line counts as a
        // row.
        if (rowsLeft > 0) {
            --rowsLeft;
            if (current < 0) continue;
            Glyph& g = glyphs[current];
            if (static_cast<int>(line.size()) != g.width || line.find_first_not_of("#.") != std::string::npos)
                faults.push_back(LineError(
                    lineNumber, "glyph row must be " + std::to_string(g.width) + " characters of '#' and '.'"));
            // A short row is filled with 0 and a long one cut, so the pixel count stays at width *
            // height.
            for (int x = 0; x < g.width; ++x)
                g.pixels.push_back(x < static_cast<int>(line.size()) && line[x] == '#' ? 1 : 0);
            continue;
        }
        if (line.empty() || line[0] == ';') continue;
        std::istringstream words(line);
        std::string keyword;
        // A number missing from the line leaves -1, which fails the range checks.
        int a = -1, b = -1;
        words >> keyword >> a >> b;
        if (keyword == "height" && a >= 1 && a <= MAX_FONT_HEIGHT && height < 0) {
            height = a;
            continue;
        }
        if (keyword != "char" || height < 0) {
            faults.push_back(LineError(lineNumber,
                                       "expected 'height <1..32>' first, then 'char <0..255> <width "
                                       "0..127>' once per character"));
            continue;
        }
        const bool numbersOk = a >= 0 && a <= 255 && b >= 0 && b <= MAX_GLYPH_WIDTH;
        current = numbersOk && !definedOn[a] ? a : -1;
        // Set even for a rejected character, so that its rows are not reported as bad keywords.
        // Width 0 has no row lines.
        rowsLeft = b > 0 ? height : 0;
        if (!numbersOk) {
            faults.push_back(LineError(lineNumber, "expected 'char <0..255> <width 0..127>'"));
        } else if (definedOn[a]) {
            faults.push_back(LineError(lineNumber, "character " + std::to_string(a) +
                                                       " is defined again (first on line " +
                                                       std::to_string(definedOn[a]) + ")"));
        } else {
            definedOn[a] = lineNumber;
            glyphs[a] = Glyph{true, b, {}};
        }
    }
    if (height < 0) faults.push_back("font has no 'height' line");
    if (rowsLeft > 0) faults.push_back(LineError(lineNumber, "the last glyph has too few rows"));
    if (faults.size() != before) return false;
    chunk.assign(FONT_HEADER_BYTES, 0);
    PutWord(chunk, 0, height);
    for (int c = 0; c < 256; ++c) {
        // The offset is the chunk size before the pixels are added: at height 10, a glyph 6 wide
        // moves the next offset by 60.
        PutWord(chunk, 2 + 2 * c, static_cast<int>(chunk.size()));
        chunk[2 + 2 * 256 + c] = static_cast<uint8_t>(glyphs[c].width);
        chunk.insert(chunk.end(), glyphs[c].pixels.begin(), glyphs[c].pixels.end());
    }
    // The chunk is already filled here, so its content counts only when the result is true.
    if (chunk.size() > MAX_FONT_BYTES) {
        faults.push_back("font is larger than 32767 bytes");
        return false;
    }
    return true;
}

bool CheckFontChunk(const ByteVector& chunk, std::string& error) {
    if (chunk.size() < FONT_HEADER_BYTES) {
        error = "font chunk is shorter than its header";
        return false;
    }
    FontGlyph glyph;
    for (int c = 0; c < 256; ++c) {
        if (!FindFontGlyph(chunk, c, glyph)) {
            error = "glyph " + std::to_string(c) + " reaches past the font chunk";
            return false;
        }
    }
    return true;
}

// Needs a complete header and c from 0 to 255. The fields are set even when the result is false,
// so callers must test it before reading pixels.
bool FindFontGlyph(const ByteVector& chunk, int c, FontGlyph& glyph) {
    glyph.height = chunk[0] | (chunk[1] << 8);
    glyph.offset = chunk[2 + 2 * c] | (chunk[3 + 2 * c] << 8);
    glyph.width = chunk[2 + 2 * 256 + c];
    return glyph.offset + static_cast<size_t>(glyph.width) * glyph.height <= chunk.size();
}
