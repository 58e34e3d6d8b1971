#include "video/big_text.h"

#include "data/graphics_archive.h"
#include "video/pictures.h"

namespace {

// Picture of a character, or 0 for one drawn as a gap (the space and every
// character without a picture); *cells gets its advance in 8-unit cells.
int BigCharacterPicture(char c, int* cells) {
    *cells = 2;
    if (c >= '0' && c <= '9') return BIG_FIRST_DIGIT + (c - '0');
    if (c >= 'a' && c <= 'z') return BIG_FIRST_LETTER + (c - 'a');
    if (c >= 'A' && c <= 'Z') return BIG_FIRST_LETTER + (c - 'A');
    if (c == '%') return BIG_PERCENT;
    *cells = 1;
    if (c == ':') return BIG_COLON;
    if (c == '!') return BIG_EXCLAMATION;
    if (c == '\'') return BIG_APOSTROPHE;
    *cells = 2;
    return 0;
}

}  // namespace

void DrawBigText(int cellX, int cellY, const char* text) {
    int x = cellX, y = cellY;
    for (const char* p = text; *p; p++) {
        if (*p == '\n') {
            x = cellX;
            y += 2;
            continue;
        }
        int cells = 0;
        int picture = BigCharacterPicture(*p, &cells);
        if (picture) VL_DrawPicture(x * 8, y * 8, picture);
        x += cells;
    }
}

void LoadBigLetters() {
    for (int chunk = BIG_COLON; chunk <= BIG_APOSTROPHE; chunk++) CA_LoadGraphicsChunk(chunk);
}

void FreeBigLetters() {
    for (int chunk = BIG_COLON; chunk <= BIG_APOSTROPHE; chunk++) CA_FreeGraphicsChunk(chunk);
}
