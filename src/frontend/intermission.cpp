#include "frontend/intermission.h"

#include <cstdio>
#include <cstring>

#include "data/graphics_archive.h"
#include "frontend/control_panel.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"

ScoreEntry scoreTable[SCORE_COUNT] = {
    {"-", 0, 1, 0}, {"-", 0, 1, 0}, {"-", 0, 1, 0}, {"-", 0, 1, 0},
    {"-", 0, 1, 0}, {"-", 0, 1, 0}, {"-", 0, 1, 0},
};
LevelResult levelResults[LEVEL_RESULT_COUNT];

constexpr int PIC_SCORES_TITLE = 90;
constexpr int PIC_NAME_HEADING = 39;
constexpr int PIC_SCORE_HEADING = 40;
constexpr int SCORE_DIGIT_OFFSET = 81;  // font 0 holds score digits at '0' + 81 on
constexpr int SCORE_RIGHT_EDGE = 168;

void ResetScoreTable() {
    for (ScoreEntry& entry : scoreTable) {
        std::memset(&entry, 0, sizeof entry);
        entry.name[0] = '-';
        entry.level = 1;
    }
}

constexpr int BIG_COLON = 44;
constexpr int BIG_FIRST_DIGIT = 45;
constexpr int BIG_PERCENT = 55;
constexpr int BIG_FIRST_LETTER = 56;
constexpr int BIG_EXCLAMATION = 82;
constexpr int BIG_APOSTROPHE = 83;

// Picture of a character, or 0 for one drawn as a gap (the space and every
// character without a picture); *cells gets its advance in 8-unit cells.
static int BigCharacterPicture(char c, int* cells) {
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

void DrawScoreTable() {
    static const int chunks[] = {PIC_SCORES_TITLE, FIRSTFONTCHUNK, 38, PIC_SCORE_HEADING, PIC_NAME_HEADING};
    for (int chunk : chunks) CA_LoadGraphicsChunk(chunk);
    ClearMenuScreen();
    DrawTitleStripes(10);
    VL_DrawPicture(48, 0, PIC_SCORES_TITLE);
    CA_FreeGraphicsChunk(PIC_SCORES_TITLE);
    VL_DrawPicture(32, 68, PIC_NAME_HEADING);
    VL_DrawPicture(128, 68, PIC_SCORE_HEADING);
    currentFont = 0;
    textColor = 6;
    textBackColor = 2;
    for (int i = 0; i < SCORE_COUNT; i++) {
        int y = 76 + 16 * i;
        textCursorX = 32;
        textCursorY = static_cast<uint16_t>(y);
        US_WriteText(scoreTable[i].name);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", scoreTable[i].score);
        for (char* p = digits; *p; p++)
            if (*p >= '0' && *p <= '9') *p = static_cast<char>(*p + SCORE_DIGIT_OFFSET);
        uint16_t width = 0, height = 0;
        VL_MeasureFontString(digits, &width, &height);
        textCursorX = static_cast<uint16_t>(SCORE_RIGHT_EDGE - width);
        textCursorY = static_cast<uint16_t>(y);
        US_WriteText(digits);
    }
    VL_UpdateDisplay();
}
