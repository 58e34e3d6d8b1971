/*
 * Prints text through a window and cursor kept in globals, frames that window with tiles, and runs
 * a modal one-line editor. Printing splits a string at newlines, measures a piece, draws it at the
 * cursor and then advances the cursor, so the window and cursor must be set first, as
 * US_DrawFramedWindow does. The editor ignores the window: it keeps its state in a LineEditor and
 * repeats passes that erase the cursor, read the controls, apply directions and buttons or else a
 * key, and redraw what changed, until the text is confirmed or escaped.
 */
#include "video/text_windows.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/program_end.h"
#include "base/random_source.h"
#include "base/tic_clock.h"
#include "input/control_devices.h"
#include "input/input.h"
#include "input/key_names.h"
#include "video/pictures.h"
#include "video/screen.h"

uint16_t textWindowLeft;
uint16_t textWindowTop;
uint16_t textWindowWidth;
uint16_t textWindowHeight;
uint16_t textCursorX;
uint16_t textCursorY;

namespace {

// Makes repeated US_Startup calls do nothing until US_Shutdown clears it.
bool textStarted;

struct TextSize {
    uint16_t width;
    uint16_t height;
};

TextSize Measure(const char* string) {
    TextSize size;
    VL_MeasureFontString(string, &size.width, &size.height);
    return size;
}

// The font position is global state: it is overwritten here and not restored.
void DrawAt(int x, int y, const char* string) {
    fontX = x;
    fontY = y;
    VL_DrawFontString(string);
}

// Calls print for each newline-separated piece of string; true for a piece
// that a newline ended.
template <typename PrintPiece>
void ForEachLine(const char* string, PrintPiece print) {
    // The piece after the last newline is passed on even when empty: "A\n" gives "A" with true,
    // then "" with false.
    for (;;) {
        const char* end = std::strchr(string, '\n');
        if (!end) {
            print(std::string(string), false);
            return;
        }
        print(std::string(string, end), true);
        string = end + 1;
    }
}

}  // namespace

void US_Startup() {
    if (textStarted) return;
    BuildKeyNames();
    US_SeedRandom(true);
    textStarted = true;
}

void US_Shutdown() { textStarted = false; }

void US_WriteText(const char* string) {
    ForEachLine(string, [](const std::string& piece, bool endedByNewline) {
        TextSize size = Measure(piece.c_str());
        DrawAt(textCursorX, textCursorY, piece.c_str());
        if (endedByNewline) {
            textCursorX = textWindowLeft;
            textCursorY = static_cast<uint16_t>(textCursorY + size.height);
        } else {
            // Without a newline the cursor stays on the line, so the next call continues right
            // after this text.
            textCursorX = static_cast<uint16_t>(textCursorX + size.width);
        }
    });
}

void US_WriteUnsigned(unsigned long value) {
    // Room for the 20 digits of the largest 64-bit value and the terminator.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lu", value);
    US_WriteText(digits);
}

void US_WriteSigned(long value) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", value);
    US_WriteText(digits);
}

void US_WriteCenteredInRect(const char* string, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    TextSize size = Measure(string);
    int width = static_cast<uint16_t>(x2 - x1);
    int height = static_cast<uint16_t>(y2 - y1);
    // The differences are signed ints, so a string larger than the rectangle starts left of or
    // above it. A 40-wide string between x 100 and 200 starts at 100 + (100 - 40) / 2 = 130.
    DrawAt(x1 + (width - size.width) / 2, y1 + (height - size.height) / 2, string);
}

void US_WriteCenteredInWindow(const char* string) {
    US_WriteCenteredInRect(string, textWindowLeft, textWindowTop,
                           static_cast<uint16_t>(textWindowLeft + textWindowWidth),
                           static_cast<uint16_t>(textWindowTop + textWindowHeight));
}

// A string wider than the window ends the program, so callers must break long text into lines
// themselves. textCursorX is neither used nor changed.
void US_CPrintLine(const char* string) {
    TextSize size = Measure(string);
    if (size.width > textWindowWidth) EndProgram("US_CPrintLine() - String exceeds width");
    DrawAt(textWindowLeft + (textWindowWidth - size.width) / 2, textCursorY, string);
    textCursorY = static_cast<uint16_t>(textCursorY + size.height);
}

void US_WriteCenteredLines(const char* string) {
    // A newline at the very end closes the last line; it does not open an
    // empty one below it.
    ForEachLine(string, [](const std::string& piece, bool endedByNewline) {
        // An empty piece ended by a newline still moves down a line: "A\n\nB" leaves a blank line
        // between A and B.
        if (endedByNewline || !piece.empty()) US_CPrintLine(piece.c_str());
    });
}

void US_ClearTextWindow() {
    VL_BarVirtualCoord(textWindowLeft, textWindowTop, textWindowWidth, textWindowHeight, 15);
    textCursorX = textWindowLeft;
    textCursorY = textWindowTop;
}

// Arguments count 8-unit tiles and describe the inside; the frame lies one tile outside it, so x
// and y must be at least 1 for sx and sy not to wrap.
void US_DrawFramedWindow(uint16_t x, uint16_t y, uint16_t w, uint16_t h) {
    textWindowLeft = static_cast<uint16_t>(8 * x);
    textWindowTop = static_cast<uint16_t>(8 * y);
    textWindowWidth = static_cast<uint16_t>(8 * w);
    textWindowHeight = static_cast<uint16_t>(8 * h);
    US_ClearTextWindow();
    uint16_t sx = static_cast<uint16_t>(8 * x - 8);
    uint16_t sy = static_cast<uint16_t>(8 * y - 8);
    uint16_t rx = static_cast<uint16_t>(sx + 8 * w + 8);
    uint16_t by = static_cast<uint16_t>(sy + 8 * h + 8);
    VL_DrawFrameTile(sx, sy, 0);
    VL_DrawFrameTile(sx, by, 5);
    uint16_t column = textWindowLeft;
    // Draws the top and bottom edges and leaves column equal to rx for the right corners. With x 2
    // and w 3, sx is 8 and rx 40: edges go at 16, 24 and 32, corners at 40.
    for (; column <= rx - 8; column = static_cast<uint16_t>(column + 8)) {
        VL_DrawFrameTile(column, sy, 1);
        VL_DrawFrameTile(column, by, 6);
    }
    VL_DrawFrameTile(column, sy, 2);
    VL_DrawFrameTile(column, by, 7);
    for (uint16_t row = textWindowTop; row <= by - 8; row = static_cast<uint16_t>(row + 8)) {
        VL_DrawFrameTile(sx, row, 3);
        VL_DrawFrameTile(rx, row, 4);
    }
}

// ---- the line editor ----------------------------------------------------------

namespace {

constexpr int EDITLIMIT = 127;  // longest text the editor holds
constexpr char ROTATION[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ.,-!?0123456789";
// Leaves out the terminator, so that stepping wraps from '9' to the blank: 42 characters.
constexpr int ROTATIONSIZE = sizeof ROTATION - 1;
constexpr char CURSORGLYPH[] = "\x80";
constexpr int32_t REPEATDELAY = 17;  // tics a direction or button must wait before repeating
constexpr int32_t MOVEDELAY = 8;
constexpr int32_t BLINKTICS = 35;

enum class EditOutcome { EDITING, CONFIRMED, ESCAPED };

// All state of one edit. text is the current line and drawn the line last put on screen, needed to
// erase it; point runs from 0 to the text's length.
struct LineEditor {
    int x, y;
    int maxChars, maxWidth;
    bool escapeAllowed;
    char text[EDITLIMIT + 1];
    char drawn[EDITLIMIT + 1];
    int point;  // insertion point
    bool cursorVisible;
    bool textChanged, pointMoved;
    int lastDirection;
    uint32_t blinkTime, directionTime, directionMoveTime, buttonTime;  // tics
    EditOutcome outcome;
};

int Length(const LineEditor& editor) { return static_cast<int>(std::strlen(editor.text)); }

// Restores textColor afterwards, so erasing in the background colour does not affect later text.
void DrawInColor(int x, int y, const char* string, uint8_t color) {
    uint8_t saved = textColor;
    textColor = color;
    DrawAt(x, y, string);
    textColor = saved;
}

// The position comes from the text before point, so a cursor must be erased before text or point
// changes.
void DrawCursor(const LineEditor& editor, uint8_t color) {
    char before[EDITLIMIT + 1];
    std::memcpy(before, editor.text, editor.point);
    before[editor.point] = 0;
    DrawInColor(editor.x + Measure(before).width - 1, editor.y, CURSORGLYPH, color);
}

// Room for one more character: under the editor's limit, the caller's count
// and (when given) the caller's width.
bool HasRoom(const LineEditor& editor) {
    int length = Length(editor);
    // The width measured is that of the text without the new character: at maxWidth 100, a text 99
    // wide still takes one more.
    return length < EDITLIMIT && length < editor.maxChars &&
           (editor.maxWidth == 0 || Measure(editor.text).width < editor.maxWidth);
}

// Callers check HasRoom first, as nothing here guards the buffer, and move point themselves.
void InsertAt(LineEditor& editor, int position, char c) {
    int length = Length(editor);
    // The extra byte moves the terminator along with the tail.
    std::memmove(editor.text + position + 1, editor.text + position, length - position + 1);
    editor.text[position] = c;
    editor.textChanged = true;
}

void RemoveAt(LineEditor& editor, int position) {
    int length = Length(editor);
    std::memmove(editor.text + position, editor.text + position + 1, length - position);
    editor.textChanged = true;
}

// Callers keep point in range. An unchanged point sets no flag, so Home at the start does not
// restart the blink.
void MovePoint(LineEditor& editor, int point) {
    if (point == editor.point) return;
    editor.point = point;
    editor.pointMoved = true;
}

char RotateCharacter(char c, bool forward) {
    // strchr would find the terminator for a zero character, so zero is excluded first.
    const char* found = c ? std::strchr(ROTATION, c) : nullptr;
    if (!found) return forward ? 'A' : '9';
    int index = static_cast<int>(found - ROTATION);
    // Adding 41 modulo 42 steps back by one without going negative: from the blank, index 0, to
    // '9', index 41.
    index = (index + (forward ? 1 : ROTATIONSIZE - 1)) % ROTATIONSIZE;
    return ROTATION[index];
}

// The direction moves of the joystick and arrow pad; true when one acted.
bool ApplyDirection(LineEditor& editor, int direction) {
    int length = Length(editor);
    switch (direction) {
        case DIR_WEST:
            if (editor.point > 0) {
                // Takes back a trailing blank. East on "AB" gives "AB " with point 3; the first
                // west moves to 2, the second removes the blank and moves to 1.
                if (editor.text[editor.point] == ' ' && editor.text[editor.point + 1] == 0)
                    RemoveAt(editor, editor.point);
                MovePoint(editor, editor.point - 1);
            }
            return true;
        case DIR_EAST:
            if (editor.point <= EDITLIMIT - 1) {
                if (editor.point < length) {
                    MovePoint(editor, editor.point + 1);
                } else if (HasRoom(editor)) {
                    InsertAt(editor, length, ' ');
                    MovePoint(editor, editor.point + 1);
                }
            }
            return true;
        case DIR_NORTH:
        case DIR_SOUTH:
            // At the end a blank is appended first, so north gives 'A' and south '9'. The point
            // stays on that character for further turns.
            if (editor.point == length) {
                if (!HasRoom(editor)) return true;
                InsertAt(editor, length, ' ');
            }
            editor.text[editor.point] = RotateCharacter(editor.text[editor.point], direction == DIR_NORTH);
            editor.textChanged = true;
            return true;
        default: return false;
    }
}

// Buttons 0 confirm, 1 escape (when allowed), 2 delete backward; true when one acted.
bool ApplyButtons(LineEditor& editor, const ControlState& control, uint32_t now) {
    // The signed difference survives a wrap of the clock and is negative while buttonTime lies
    // ahead.
    if (static_cast<int32_t>(now - editor.buttonTime) <= REPEATDELAY) return false;
    if (control.button0) {
        editor.outcome = EditOutcome::CONFIRMED;
        return true;
    }
    if (control.button1 && editor.escapeAllowed) {
        editor.outcome = EditOutcome::ESCAPED;
        return true;
    }
    if (control.button2) {
        // Only deleting restarts the delay, since the other two buttons end the edit.
        editor.buttonTime = now;
        if (editor.point > 0) {
            RemoveAt(editor, editor.point - 1);
            MovePoint(editor, editor.point - 1);
        }
        return true;
    }
    return false;
}

void ApplyKey(LineEditor& editor, int key, uint8_t typed) {
    int length = Length(editor);
    switch (key) {
        case SDLK_LEFT:
            if (editor.point > 0) MovePoint(editor, editor.point - 1);
            return;
        case SDLK_RIGHT:
            if (editor.point < length) MovePoint(editor, editor.point + 1);
            return;
        case SDLK_HOME: MovePoint(editor, 0); return;
        case SDLK_END: MovePoint(editor, length); return;
        case SDLK_RETURN: editor.outcome = EditOutcome::CONFIRMED; return;
        case SDLK_ESCAPE:
            if (editor.escapeAllowed) editor.outcome = EditOutcome::ESCAPED;
            return;
        case SDLK_BACKSPACE:
            if (editor.point > 0) {
                RemoveAt(editor, editor.point - 1);
                MovePoint(editor, editor.point - 1);
            }
            return;
        case SDLK_DELETE:
            if (editor.point < length) RemoveAt(editor, editor.point);
            return;
        // These keys return early so that no character typed with them is inserted.
        case SDLK_INSERT:
        case SDLK_PAGEUP:
        case SDLK_PAGEDOWN:
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_KP_5: return;
        default: break;
    }
    // Accepts printable ASCII, 32 to 126, and inserts at the point, whereas north and south
    // replace the character there.
    if (typed >= ' ' && typed < 127 && HasRoom(editor)) {
        InsertAt(editor, editor.point, static_cast<char>(typed));
        MovePoint(editor, editor.point + 1);
    }
}

void RedrawText(LineEditor& editor) {
    // Draws the old text in the background colour first, or its pixels would remain under the new
    // text.
    DrawInColor(editor.x, editor.y, editor.drawn, textBackColor);
    DrawInColor(editor.x, editor.y, editor.text, textColor);
    std::memcpy(editor.drawn, editor.text, sizeof editor.drawn);
}

// A direction acts when it changes; held, it repeats every few tics after a
// first delay.
bool ApplyHeldDirection(LineEditor& editor, int direction, uint32_t now) {
    // Both delays must pass: a direction taken at tic 100 and held repeats at 118, then at 127 and
    // 136.
    bool repeating = static_cast<int32_t>(now - editor.directionTime) > REPEATDELAY &&
                     static_cast<int32_t>(now - editor.directionMoveTime) > MOVEDELAY;
    if (direction == editor.lastDirection && !repeating) return false;
    if (direction != editor.lastDirection) {
        // Letting go counts as a change to no direction, so pressing the same direction again acts
        // at once.
        editor.lastDirection = direction;
        editor.directionTime = now;
    }
    editor.directionMoveTime = now;
    return ApplyDirection(editor, direction);
}

void ShowChanges(LineEditor& editor, uint32_t now) {
    if (editor.textChanged) RedrawText(editor);
    if (editor.pointMoved) {
        editor.cursorVisible = false;
        editor.blinkTime = now - 2 * BLINKTICS;  // shows the cursor again at once
    }
    editor.textChanged = editor.pointMoved = false;
    if (static_cast<int32_t>(now - editor.blinkTime) > BLINKTICS) {
        editor.blinkTime = now;
        editor.cursorVisible = !editor.cursorVisible;
    } else {
        // Pauses the loop briefly in passes where the cursor does not blink.
        SDL_Delay(5);
    }
    if (editor.cursorVisible) DrawCursor(editor, textColor);
    VL_UpdateDisplay();
}

// One look at the controls: directions and buttons take precedence over keys.
void RunEditorPass(LineEditor& editor) {
    ControlState control;
    ReadMenuControl(control);
    // Must come before any edit, while text and point still give the place where the cursor was
    // drawn.
    if (editor.cursorVisible) DrawCursor(editor, textBackColor);
    int key = lastKey;
    uint8_t typed = lastChar;
    // Cleared so that a key acts once; it is dropped when a direction or button acted in this
    // pass.
    lastKey = 0;
    lastChar = 0;
    uint32_t now = TicClock();
    bool keysHandled = !ApplyHeldDirection(editor, control.direction, now);
    if (ApplyButtons(editor, control, now)) keysHandled = false;
    if (keysHandled) ApplyKey(editor, key, typed);
    ShowChanges(editor, now);
}

}  // namespace

bool US_EditLine(int x, int y, char* destination, const char* initialText, bool escapeAllowed, int maxChars,
                 int maxWidth) {
    LineEditor editor{};
    editor.x = x;
    editor.y = y;
    editor.maxChars = maxChars;
    editor.maxWidth = maxWidth;
    editor.escapeAllowed = escapeAllowed;
    // Cuts the initial text to 127 characters; maxChars does not shorten it but only stops further
    // typing.
    if (initialText) std::snprintf(editor.text, sizeof editor.text, "%s", initialText);
    editor.point = Length(editor);
    // Makes the first pass draw the initial text and the cursor.
    editor.textChanged = editor.pointMoved = true;
    uint32_t now = TicClock();
    editor.blinkTime = editor.directionTime = editor.directionMoveTime = now;
    // Set ahead of the clock, so a button still held from before is ignored until 35 tics have
    // passed.
    editor.buttonTime = now + REPEATDELAY;
    editor.lastDirection = DIR_NONE;
    editor.outcome = EditOutcome::EDITING;
    lastChar = 0;
    lastKey = 0;
    while (editor.outcome == EditOutcome::EDITING) RunEditorPass(editor);
    // Copies the whole 128-byte buffer, whatever the text's length; an escape leaves destination
    // untouched.
    if (editor.outcome == EditOutcome::CONFIRMED) std::memcpy(destination, editor.text, sizeof editor.text);
    if (editor.cursorVisible) DrawCursor(editor, textBackColor);
    VL_UpdateDisplay();
    IN_ForgetKeys();
    return editor.outcome == EditOutcome::CONFIRMED;
}
