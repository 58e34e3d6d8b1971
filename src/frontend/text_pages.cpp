/*
 * Lays out and shows paged articles whose text carries its own commands, each introduced by '^'. A
 * scan first counts the ^P page marks up to the closing ^E and loads the pictures the text names;
 * it must run before any page is laid out. Each layout then starts at articleCursor and leaves it
 * on the mark that ends the page, so turning forward simply lays out again, while turning back
 * first walks the cursor back over two marks. Pen position, row edges and page count are shared
 * globals that the commands and the word placement both change.
 */
#include "frontend/text_pages.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/data_files.h"
#include "base/program_end.h"
#include "base/run_options.h"
#include "data/graphics_archive.h"
#include "data/map_archive.h"
#include "frontend/control_panel.h"
#include "input/control_devices.h"
#include "input/input.h"
#include "sound/sound_manager.h"
#include "video/game_palette.h"
#include "video/pictures.h"
#include "video/screen.h"

// Between pages this rests on the '^' of the next page mark or of the closing command, which both
// the next layout and StepBackOnePage depend on.
const uint8_t* articleCursor;
// The limits of the text in each row. They start at the margins on every page and are pulled in by
// pictures.
int rowLeftEdge[TEXTROWS];
int rowRightEdge[TEXTROWS];
int textRow;
bool pageFull;
// Number of the page last laid out, counted from 1; it is raised at the end of a layout.
int articlePage;
int articlePages;

namespace {

constexpr int ROWHEIGHT = 10, TOPEDGE = 16, LEFTMARGIN = 16, RIGHTMARGIN = 304;
constexpr int SPACEWIDTH = 7, PICTUREGAP = 8, BACKGROUND = 2;
// MAXWORD includes the closing zero, so the longest word allowed has 79 characters.
constexpr int MAXWORD = 80, SCANLIMIT = 30000;
// Each entry is chunk, x, y: {8, 312, 8} puts chunk 8 at x 312 and y 8. DrawPageFrame hands them
// over in reverse order.
constexpr int FRAMEPICS[4][3] = {{6, 0, 0}, {7, 0, 8}, {8, 312, 8}, {9, 8, 176}};

const uint8_t* articleStart;

// Takes the capital letter and matches either case: 'P' also accepts 'P' - 'A' + 'a' = 'p'. The
// second byte is read only after a '^', so the look ahead does not pass the closing zero.
bool IsCommand(const uint8_t* at, char letter) {
    return at[0] == '^' && (at[1] == letter || at[1] == letter - 'A' + 'a');
}

int ReadNumber() { return ReadLayoutNumber(articleCursor); }

// Stops just behind the newline, or on the closing zero if no newline follows.
void SkipRestOfLine() {
    while (*articleCursor && *articleCursor++ != '\n') {}
}

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Text that does not fit on the page is passed over up to the next mark, and so is not carried to
// the following page.
void SkipToNextPage() {
    while (*articleCursor && !IsCommand(articleCursor, 'P') && !IsCommand(articleCursor, 'E')) articleCursor++;
}

void NextTextRow() {
    // On a full page textRow equals TEXTROWS, one past the edge arrays, so callers must look at
    // pageFull before using the row again.
    if (++textRow >= TEXTROWS) {
        pageFull = true;
        SkipToNextPage();
        return;
    }
    fontX = rowLeftEdge[textRow];
    fontY += ROWHEIGHT;
}

// A graphics chunk that is no picture has no size; such a chunk is never drawn.
bool IsPictureChunk(int chunk) { return chunk >= FIRSTPICCHUNK && chunk < FIRSTPICCHUNK + PICCOUNT; }

// A picture the text places partly off the page is left out instead of
// stopping the program on the drawing bounds.
bool DrawPictureOnPage(int y, int x, int chunk) {
    if (!IsPictureChunk(chunk) || !graphicsChunks[chunk]) return false;
    const PictureSize& size = pictureSizes[chunk - FIRSTPICCHUNK];
    // Horizontal position is rounded down to a multiple of 8 for this test: x = 13 with a width of
    // 312 counts as 8 + 312 = 320 and still fits.
    if (x < 0 || y < 0 || (x & ~7) + size.width > 320 || y + size.height > 200) return false;
    VL_DrawPicture(x, y, chunk);
    return true;
}

// Draws a picture and makes the text flow beside it. One at x 16, y 40, 96 wide and 48 high has
// its centre left of 160, so rows (40 - 16) / 10 = 2 to (88 - 16) / 10 = 7 start at 16 + 96 + 8 =
// 120. A picture left undrawn moves no edges.
void PlacePicture(int y, int x, int chunk) {
    if (!DrawPictureOnPage(y, x, chunk)) return;
    int width = pictureSizes[chunk - FIRSTPICCHUNK].width;
    int height = pictureSizes[chunk - FIRSTPICCHUNK].height;
    bool onLeft = x + width / 2 <= 160;
    int edge = onLeft ? x + width + PICTUREGAP : x - PICTUREGAP;
    int first = (y - TOPEDGE) / ROWHEIGHT, last = (y + height - TOPEDGE) / ROWHEIGHT;
    if (first < 0) first = 0;
    if (last > TEXTROWS - 1) last = TEXTROWS - 1;
    for (int row = first; row <= last; row++) (onLeft ? rowLeftEdge : rowRightEdge)[row] = edge;
    // The row being written may just have been narrowed, so the pen is pushed clear of the
    // picture.
    if (fontX < rowLeftEdge[textRow]) fontX = rowLeftEdge[textRow];
}

void RunLayoutCommand() {
    articleCursor++;
    // Clearing this bit makes a small letter capital, but it also alters punctuation, which is why
    // ';' and '>' are compared with the raw byte.
    uint8_t letter = static_cast<uint8_t>(*articleCursor & ~0x20);
    if (*articleCursor == ';') {
        SkipRestOfLine();
        return;
    }
    if (*articleCursor == '>') {
        fontX = 160;
        articleCursor++;
        return;
    }
    switch (letter) {
        case 'P':
        case 'E':
            articleCursor--;  // rest on the '^' for the next page
            pageFull = true;
            return;
        case 'C': {
            // Two hex digits give the colour: "1f" is 1 * 16 + 15 = 31, and a character that is no
            // hex digit counts as 0. The cursor does not step over the closing zero if the text
            // ends early.
            articleCursor++;
            int high = HexDigit(*articleCursor);
            if (*articleCursor) articleCursor++;
            int low = HexDigit(*articleCursor);
            if (*articleCursor) articleCursor++;
            textColor = static_cast<uint8_t>(high * 16 + low);
            return;
        }
        case 'L': {
            // The numbers come y first; declarators are evaluated from left to right, so their
            // order here is the order in the text. Heights snap to a row: y = 57 gives row 4 and
            // fontY 56.
            int y = ReadNumber(), x = ReadNumber();
            SkipRestOfLine();
            textRow = (y - TOPEDGE) / ROWHEIGHT;
            if (textRow < 0) textRow = 0;
            if (textRow > TEXTROWS - 1) textRow = TEXTROWS - 1;
            fontY = textRow * ROWHEIGHT + TOPEDGE;
            fontX = x;
            return;
        }
        case 'B': {
            int y = ReadNumber(), x = ReadNumber(), w = ReadNumber(), h = ReadNumber();
            SkipRestOfLine();
            // A box reaching off the page is cut to it rather than ending the program.
            if (x < 320 && y < 200)
                VL_BarVirtualCoord(x, y, x + w > 320 ? 320 - x : w, y + h > 200 ? 200 - y : h, BACKGROUND);
            return;
        }
        case 'G': {
            int y = ReadNumber(), x = ReadNumber(), chunk = ReadNumber();
            SkipRestOfLine();
            PlacePicture(y, x, chunk);
            return;
        }
        case 'T': {
            int y = ReadNumber(), x = ReadNumber(), chunk = ReadNumber(), delay = ReadNumber();
            SkipRestOfLine();
            // Shows the page as far as it is laid out, waits, then adds the picture. It is drawn
            // without PlacePicture, so the text edges stay as they are.
            VL_UpdateDisplay();
            VL_WaitTics(delay > MAXPAGEDELAY ? MAXPAGEDELAY : delay);
            DrawPictureOnPage(y, x, chunk);
            return;
        }
        default: return;  // the letter is laid out as ordinary text
    }
}

// False means a word too long for the buffer, with the message set. A page that fills up is no
// fault and returns true.
bool PlaceWord(const char** error) {
    char word[MAXWORD];
    int length = 0;
    while (*articleCursor >= '!') {
        word[length++] = static_cast<char>(*articleCursor++);
        if (length == MAXWORD) {
            *error = "PageLayout: Word limit exceeded";
            return false;
        }
    }
    word[length] = '\0';
    uint16_t width, height;
    VL_MeasureFontString(word, &width, &height);
    // Moves down until a row has room, as pictures may leave some rows narrower than others. If
    // none is left the page is full and the word is dropped, the cursor having already moved to
    // the next mark.
    while (fontX + width > rowRightEdge[textRow]) {
        NextTextRow();
        if (pageFull) return true;
    }
    VL_DrawFontString(word);
    while (*articleCursor == ' ') {
        fontX += SPACEWIDTH;
        articleCursor++;
    }
    return true;
}

// The page's background, beside it too on screens wider than the layout.
static void ClearPage() {
    VL_FillLayoutSides(static_cast<int>(screenHeight), BACKGROUND);
    VL_BarVirtualCoord(0, 0, 320, 200, BACKGROUND);
}

void DrawPageFrame() {
    ClearPage();
    for (auto& pic : FRAMEPICS) DrawPictureOnPage(pic[2], pic[1], pic[0]);
}

// Steps at least one byte before looking, so a cursor already on a mark goes to the one before it.
// It stops at the start of the article at the latest.
void StepBackOnePage() {
    articlePage--;
    do {
        articleCursor--;
    } while (articleCursor > articleStart && !IsCommand(articleCursor, 'P'));
}

// The paging direction of one look at the controls: up, down or none.
int PagingDirection() {
    ControlState control;
    ReadMenuControl(control);
    int direction = control.direction;
    // Up and down from the controls win over the last key; otherwise button0 or a paging key
    // decides. Whatever was found, button1 turns the result into -1, which ends the reading.
    if (direction != DIR_NORTH && direction != DIR_SOUTH) {
        if (control.button0) direction = DIR_SOUTH;
        switch (lastKey) {
            case SDLK_RETURN:
            case SDLK_PAGEDOWN:
            case SDLK_RIGHT:
            case SDLK_DOWN: direction = DIR_SOUTH; break;
            case SDLK_PAGEUP:
            case SDLK_LEFT:
            case SDLK_UP: direction = DIR_NORTH; break;
        }
    }
    return control.button1 ? -1 : direction;
}

// Owns the text only while the pages are shown; articleCursor and articleStart point into it and
// must be set anew afterwards. An unreadable file shows no pages, but the fade still happens.
void ShowTextFile(const char* path) {
    uint8_t* text = nullptr;
    if (CA_ReadWholeFile(path, &text)) {
        ShowTextPages(text);
        std::free(text);
    }
    VL_FadeToColor(0, 255, 0, 0, 0, 30);
}

}  // namespace

// Passes over everything that is not a digit, line ends included, so a missing number is taken
// from later text. At the end of the text the result is 0.
int ReadLayoutNumber(const uint8_t*& cursor, bool* capped) {
    while (*cursor && (*cursor < '0' || *cursor > '9')) cursor++;
    int value = 0;
    bool over = false;
    for (; *cursor >= '0' && *cursor <= '9'; cursor++) {
        value = value * 10 + (*cursor - '0');
        // Capping after each digit keeps a long run of digits from overflowing, while the loop
        // still consumes all of them.
        if (value > MAXLAYOUTNUMBER) {
            value = MAXLAYOUTNUMBER;
            over = true;
        }
    }
    if (capped) *capped = over;
    return value;
}

// Returns the '^' of the closing ^E, or null if the text ends or SCANLIMIT bytes pass without one.
// Passing no usePicture just counts the pages.
const uint8_t* ScanTextPages(const uint8_t* text, int* pages, void (*usePicture)(int chunk)) {
    *pages = 0;
    const uint8_t* scan = text;
    for (;;) {
        if (!*scan || scan - text >= SCANLIMIT) return nullptr;
        if (*scan == '^') {
            uint8_t letter = static_cast<uint8_t>(scan[1] & ~0x20);
            if (letter == 'E') return scan;
            if (letter == 'P') ++*pages;
            if (letter == 'G' || letter == 'T') {
                // Steps over '^' and the letter, then reads y, x and chunk; T has a delay as a
                // fourth number. The scan has moved on by itself, hence the continue.
                scan += 2;
                ReadLayoutNumber(scan);
                ReadLayoutNumber(scan);
                int chunk = ReadLayoutNumber(scan);
                if (letter == 'T') ReadLayoutNumber(scan);
                if (usePicture && IsPictureChunk(chunk)) usePicture(chunk);
                continue;
            }
        }
        scan++;
    }
}

bool TryCacheLayoutGraphics(const char** error) {
    articleStart = articleCursor;
    articlePage = 0;
    if (!ScanTextPages(articleStart, &articlePages, CA_LoadGraphicsChunk)) {
        *error = "CacheLayoutGraphics: No ^E to terminate file!";
        return false;
    }
    // The frame pictures belong to every page but need not be named in the text, so they are
    // loaded separately.
    for (auto& pic : FRAMEPICS) CA_LoadGraphicsChunk(pic[0]);
    articleCursor = articleStart;
    return true;
}

void CacheLayoutGraphics() {
    const char* error;
    if (!TryCacheLayoutGraphics(&error)) EndProgram("%s", error);
}

namespace {

// Lays out the page's text in colour 0; false with the message on a fault.
bool LayOutPageText(bool showNumber, const char** error) {
    textColor = 0;
    DrawPageFrame();
    // Pictures on the previous page may have pulled the edges in, so each page starts from the
    // full margins.
    for (int row = 0; row < TEXTROWS; row++) {
        rowLeftEdge[row] = LEFTMARGIN;
        rowRightEdge[row] = RIGHTMARGIN;
    }
    fontX = LEFTMARGIN;
    fontY = TOPEDGE;
    textRow = 0;
    pageFull = false;
    while (*articleCursor && *articleCursor < '!') articleCursor++;
    if (!IsCommand(articleCursor, 'P')) {
        *error = "PageLayout: Text not headed with ^P";
        return false;
    }
    SkipRestOfLine();
    while (!pageFull) {
        uint8_t c = *articleCursor;
        if (!c) break;  // the text ran out without a closing command
        if (c == '^') {
            RunLayoutCommand();
        } else if (c == '\t') {
            // Moves to the next multiple of 8, always forward: 21 becomes 24, and 24 becomes 32.
            fontX = (fontX + 8) & ~7;
            articleCursor++;
        } else if (c >= '!') {
            if (!PlaceWord(error)) return false;
        } else {
            // The cursor moves first, because NextTextRow may send it on to the next page mark.
            articleCursor++;
            if (c == '\n') NextTextRow();
        }
    }
    articlePage++;
    if (showNumber) {
        char number[32];
        std::snprintf(number, sizeof number, "pg %d of %d", articlePage, articlePages);
        fontX = 213;
        fontY = 183;
        textColor = 15;
        VL_DrawFontString(number);
    }
    return true;
}

}  // namespace

bool TryPageLayout(bool showNumber, const char** error) {
    // Colour commands in the text change textColor, so the caller's colour is put back, after a
    // failed layout too.
    uint8_t savedColor = textColor;
    bool laidOut = LayOutPageText(showNumber, error);
    textColor = savedColor;
    return laidOut;
}

void PageLayout(bool showNumber) {
    const char* error;
    if (!TryPageLayout(showNumber, &error)) EndProgram("%s", error);
}

// Takes zero-ended text that must stay valid until this returns. The cursor is set first because
// CacheLayoutGraphics starts its scan from it.
void ShowTextPages(const uint8_t* text) {
    articleCursor = text;
    int savedFont = currentFont;
    currentFont = 0;
    CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
    ClearPage();
    CacheLayoutGraphics();
    bool newPage = true, firstPage = true;
    for (;;) {
        if (newPage) {
            PageLayout(true);
            VL_UpdateDisplay();
            if (firstPage) VL_FadeToPalette(0, 255, gamePalette, 10);
            newPage = firstPage = false;
        }
        SDL_Delay(5);
        // Cleared before each look, so a key counts for one look only and does not turn several
        // pages.
        lastKey = 0;
        int direction = PagingDirection();
        if (direction == -1 || lastKey == SDLK_ESCAPE) break;
        if (direction == DIR_NORTH || direction == DIR_WEST) {
            if (articlePage > 1) {
                // The cursor already rests on the mark after the current page, so one step reaches
                // this page and the second the one before. From page 3 the count falls to 1 and
                // the new layout raises it to 2.
                StepBackOnePage();
                StepBackOnePage();
                newPage = true;
            }
            MenuWaitTics(20);
        } else if (direction == DIR_SOUTH || direction == DIR_EAST) {
            if (articlePage < articlePages) newPage = true;
            MenuWaitTics(20);
        }
    }
    IN_ForgetKeys();
    currentFont = savedFont;
}

void ShowHelpText() {
    ShowTextFile(helpArtFileName);
    FreeMenuMusic();
}

// Digitized sounds are stopped before the text appears, and the mouse pointer is centred
// afterwards if the game holds it.
void ShowEndingText() {
    SD_StopAllDigitized();
    ShowTextFile(endArtFileName);
    textColor = 0;
    textBackColor = 15;
    IN_ForgetKeys();
    if (mouseAvailable && inputGrabbed)
        SDL_WarpMouseInWindow(window, static_cast<int>(screenWidth / 2), static_cast<int>(screenHeight / 2));
    FreeMenuMusic();
}
