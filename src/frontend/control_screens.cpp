// The control customisation screen: keys and buttons for each function.
#include "frontend/menu_screens.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/record_bytes.h"
#include "base/tic_clock.h"
#include "frontend/intermission.h"
#include "frontend/menu_pieces.h"
#include "input/control_devices.h"
#include "input/game_pad.h"
#include "input/input.h"
#include "input/key_names.h"
#include "sound/sound_manager.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "world/control_config.h"
#include "world/player.h"
#include "world/world_model.h"

// The order carries meaning: the values index the row tables below, and rows from ROW_KEYS on are
// bound to keys, those before it to buttons.
enum CustomRow { ROW_MOUSE, ROW_JOYSTICK, ROW_KEYS, ROW_MOVEMENT, ROW_STRAFE, ROW_KINDS };
constexpr int CUSTOM_ENTRIES = 11;
// The entries between are disabled gaps, which the cursor skips. With the menu at y 34 and 13
// pixels an entry, 0, 3, 6, 8 and 10 fall on 34, 73, 112, 138 and 164, the values of rowY; the
// tables must change together.
static const int rowEntry[ROW_KINDS] = {0, 3, 6, 8, 10};  // menu entry of each row
// Starts with no entry selected; DrawCustomizeScreen picks the first usable one before RunMenu
// needs it.
MenuInfo customizeMenu = {8, 34, CUSTOM_ENTRIES, -1, 0};
// The texts are empty because the cells are printed by DrawCustomRow, which also rewrites active
// as devices come and go.
static MenuItem customizeItems[CUSTOM_ENTRIES] = {
    {ITEM_NORMAL, "", nullptr},   {ITEM_DISABLED, "", nullptr}, {ITEM_DISABLED, "", nullptr},
    {ITEM_NORMAL, "", nullptr},   {ITEM_DISABLED, "", nullptr}, {ITEM_DISABLED, "", nullptr},
    {ITEM_NORMAL, "", nullptr},   {ITEM_DISABLED, "", nullptr}, {ITEM_NORMAL, "", nullptr},
    {ITEM_DISABLED, "", nullptr}, {ITEM_NORMAL, "", nullptr},
};

// ---- control customisation ------------------------------------------------------------------

static const uint8_t buttonOrder[4] = {BUTTON_RUN, BUTTON_USE, BUTTON_ATTACK, BUTTON_STRAFE};
// Column order on the screen; it has to agree with the headings in DrawCustomBlock.
static const uint8_t moveOrder[4] = {DK_TURNLEFT, DK_TURNRIGHT, DK_FORWARD, DK_BACKWARD};
static const uint8_t strafeOrder[2] = {SK_LEFT, SK_RIGHT};
static const char* const buttonMarks[4] = {"b0", "b1", "b2", "b3"};
static const int rowY[ROW_KINDS] = {34, 73, 112, 138, 164};
// Gives the same heights as rowY by another route: 13 * 5 + 8 is 73 for the joystick row.
static const int rowIndex[ROW_KINDS] = {2, 5, 8, 10, 12};  // row in 13-unit lines from y 8

static bool ColumnAllowed(int row, int column) {
    if (row == ROW_MOUSE) return column != 0;  // the mouse can't run
    if (row == ROW_STRAFE) return column < 2;
    return true;
}

// The two strafe cells stand at 60 and 180, the four of other rows at 60, 120, 180 and 240, under
// their headings.
static int CellX(int row, int column) { return row == ROW_STRAFE ? 60 + 120 * column : 60 + 60 * column; }

// A connected pad's buttons go by their names.
static const char* ButtonMark(const int32_t* map, int column, bool padNames) {
    // The map goes from button to function, so the function's button has to be searched for. Only
    // the first four buttons are looked at; a function on none of them gives an empty cell.
    for (int j = 0; j < 4; j++) {
        if (map[j] != buttonOrder[column]) continue;
        const char* name = padNames ? PAD_ButtonName(j) : nullptr;
        return name ? name : buttonMarks[j];
    }
    return "";
}

static const char* CellText(int row, int column) {
    switch (row) {
        case ROW_MOUSE: return ButtonMark(mouseButtonMap, column, false);
        case ROW_JOYSTICK: return ButtonMark(joystickButtonMap, column, true);
        case ROW_KEYS: return KeyName(buttonKeys[buttonOrder[column]]);
        case ROW_MOVEMENT: return KeyName(directionKeys[moveOrder[column]]);
        default: return KeyName(strafeKeys[strafeOrder[column]]);
    }
}

static bool RowDeviceOff(int row) {
    // A connected pad keeps the joystick row usable even when the joystick option is off.
    return (row == ROW_MOUSE && !useMouse) || (row == ROW_JOYSTICK && !useJoystick && !PAD_Connected());
}

static void DrawCustomRow(int row, bool highlighted) {
    // Updates the entry as well as the picture, so the cursor skips a row whose device is off. The
    // text is printed without clearing the row; after a change of binding the row must be cleared
    // first.
    customizeItems[rowEntry[row]].active = RowDeviceOff(row) ? ITEM_DISABLED : ITEM_NORMAL;
    SetTextColors(RowDeviceOff(row) ? MENU_DISABLED : highlighted ? MENU_HIGHLIGHT : MENU_TEXT, MENU_BACKGROUND);
    int columns = row == ROW_STRAFE ? 2 : 4;
    for (int c = 0; c < columns; c++) PrintAt(CellX(row, c), rowY[row], CellText(row, c));
}

// Gives -1 for the gap entries, which callers have to check before using the result as an index.
static int RowOfEntry(int entry) {
    for (int row = 0; row < ROW_KINDS; row++)
        if (rowEntry[row] == entry) return row;
    return -1;
}

static void DrawHeadings(const char* const* headings, const int* xs, int count, int y) {
    SetTextColors(7, MENU_BACKGROUND);
    for (int i = 0; i < count; i++) PrintAt(xs[i], y, headings[i]);
}

static void DrawCustomBlock(int row, const char* title) {
    static const char* const buttonHeadings[4] = {"Run", "Open", "Fire", "Strafe"};
    static const char* const moveHeadings[4] = {"turnL", "turnR", "Frwd", "Bkwrd"};
    static const char* const strafeHeadings[2] = {"Strafe Left", "Strafe Right "};
    static const int fourColumns[4] = {60, 120, 180, 240};
    static const int twoColumns[2] = {60, 180};
    int y = rowY[row];
    // The headings' colours are given "on" the window colour: they stand on
    // a strip of it, since on the screen's grey they hardly show.
    int top = y - (title ? 2 : 1) * MENU_ITEM_SPACING - 1;
    VL_BarVirtualCoord(5, top, 310, y - 1 - top, MENU_BACKGROUND);
    if (title) {
        SetTextColors(MENU_HIGHLIGHT, MENU_BACKGROUND);
        textCursorY = static_cast<uint16_t>(y - 2 * MENU_ITEM_SPACING);
        US_CPrintLine(title);
    }
    if (row == ROW_MOVEMENT)
        DrawHeadings(moveHeadings, fourColumns, 4, y - MENU_ITEM_SPACING);
    else if (row == ROW_STRAFE)
        DrawHeadings(strafeHeadings, twoColumns, 2, y - MENU_ITEM_SPACING);
    else
        DrawHeadings(buttonHeadings, fourColumns, 4, y - MENU_ITEM_SPACING);
    DrawMenuWindow(5, y - 1, 310, 13, MENU_BACKGROUND);
    DrawCustomRow(row, false);
}

static void DrawCustomizeScreen() {
    ClearMenuScreen();
    FullTextWindow();
    DrawKeyHelp();
    DrawCustomBlock(ROW_MOUSE, "Mouse");
    DrawCustomBlock(ROW_JOYSTICK, "Joystick/Gravis GamePad");
    DrawCustomBlock(ROW_KEYS, "Keyboard");
    DrawCustomBlock(ROW_MOVEMENT, nullptr);
    DrawCustomBlock(ROW_STRAFE, nullptr);
    // Comes after the blocks, because drawing them decides which entries are active.
    SelectFirstActiveEntry(customizeMenu, customizeItems);
    VL_UpdateDisplay();
    MenuFadeIn();
}

// Entry last highlighted, or -1 for none. It lets HighlightCustomRow restore the row the cursor
// has left.
static int highlightedEntry = -1;

// Repairs what erasing the cursor wiped out. For entry 0 the erased area spans y 32 to 47, cutting
// the window's edges at 33 and 46 and the screen background at 32 and 47; these four lines put
// them back.
static void DrawRowMarker(int entry) {
    int y = customizeMenu.y + MENU_ITEM_SPACING * entry;
    VL_HlinVirtualCoord(7, 32, y - 1, MENU_DISABLED);
    VL_HlinVirtualCoord(7, 32, y + 12, MENU_HIGHLIGHT);
    VL_HlinVirtualCoord(7, 32, y - 2, MENU_BORDER);
    VL_HlinVirtualCoord(7, 32, y + 13, MENU_BORDER);
}

// The move handler for RunMenu, so it also runs at every blink with an unchanged entry. Then only
// the marker is drawn again, and the row keeps its highlight.
static void HighlightCustomRow(int entry) {
    DrawRowMarker(entry);
    int row = RowOfEntry(entry);
    if (row >= 0) DrawCustomRow(row, true);
    if (highlightedEntry >= 0) {
        DrawRowMarker(highlightedEntry);
        int previous = RowOfEntry(highlightedEntry);
        if (highlightedEntry != entry && previous >= 0) DrawCustomRow(previous, false);
    }
    highlightedEntry = entry;
}

// Gives button function f to button `pressed` of a map, taking it from the
// first button that had it.
static void MoveButtonFunction(int32_t* map, int count, int pressed, int function) {
    // With functions A, B, C on buttons 0, 1, 2, giving C to button 0 leaves C, B and -1: button 2
    // is emptied and A has no button until it is assigned again. Clearing comes first, so picking
    // the button that already has the function changes nothing.
    for (int j = 0; j < count; j++)
        if (map[j] == function) {
            map[j] = -1;
            break;
        }
    map[pressed] = function;
}

static int FirstButton(int bits) {
    // The lowest button wins when several are down: bits 6 gives 1.
    for (int j = 0; j < 4; j++)
        if (bits & (1 << j)) return j;
    return -1;
}

static int ControlButtons(const ControlState& state) {
    // Bit j stands for button j, the form FirstButton expects.
    return (state.button0 ? 1 : 0) | (state.button1 ? 2 : 0) | (state.button2 ? 4 : 0) | (state.button3 ? 8 : 0);
}

// Returns a reference into the key tables, so assigning to it changes the binding. Meant for the
// key rows only; any row other than the two tested is taken as strafing.
static int32_t& BoundKey(int row, int column) {
    if (row == ROW_KEYS) return buttonKeys[buttonOrder[column]];
    if (row == ROW_MOVEMENT) return directionKeys[moveOrder[column]];
    return strafeKeys[strafeOrder[column]];
}

// One pass of waiting for the new binding; true once something was picked
// or the assignment was cancelled.
static bool TryAssign(int row, int column, const ControlState& state) {
    int function = buttonOrder[column];
    if (row == ROW_MOUSE) {
        // Only the lower three bits are considered, so the result is 0..2 or -1.
        int pressed = FirstButton(IN_GetMouseButtons() & 7);
        if (pressed >= 0) {
            MoveButtonFunction(mouseButtonMap, 4, pressed, function);
            SD_PlaySound(SND_MENU_ASSIGN);
            return true;
        }
    } else if (row == ROW_JOYSTICK) {
        int pressed = FirstButton(ControlButtons(state));
        if (pressed >= 0) {
            MoveButtonFunction(joystickButtonMap, 32, pressed, function);
            SD_PlaySound(SND_MENU_ASSIGN);
            return true;
        }
    } else if (lastKey && lastKey != SDLK_ESCAPE) {
        BoundKey(row, column) = lastKey;
        SD_PlaySound(SND_MENU_CHOOSE);
        IN_ForgetKeys();
        return true;
    }
    // In the joystick row button 1 is itself a possible pick, so only Escape cancels there.
    if (keyDown[SDLK_ESCAPE] || lastKey == SDLK_ESCAPE || (state.button1 && row != ROW_JOYSTICK)) {
        SD_PlaySound(SND_MENU_BACK);
        return true;
    }
    return false;
}

// The cell blinks a "?" until a button or key is picked; the "?" is drawn
// in the cell's own text colour so that it shows on the cell's fill.
static void AssignCell(int row, int column, int x, int y) {
    // Forgets the Enter that opened the cell, which TryAssign would otherwise bind at once. In
    // button rows nothing is forgotten: a button still held is picked in the first pass.
    if (row >= ROW_KEYS) IN_ForgetKeys();
    uint32_t last = TicClock();
    bool blank = false;
    ControlState state;
    ReadMenuControl(state);
    while (!TryAssign(row, column, state)) {
        // The old binding stays visible for the first 10 tics; the cell is then blanked, and the
        // "?" follows in the next turn.
        if (TicClock() - last > 10) {
            last = TicClock();
            blank = !blank;
            if (blank) {
                // Slightly smaller than the 60 x 11 edit box, so its outline survives the
                // blinking.
                VL_BarVirtualCoord(x, y + 1, 58, 10, MENU_TEXT);
            } else {
                SetTextColors(0, MENU_TEXT);
                PrintAt(x, y, "?");
                SD_PlaySound(SND_MENU_TICK);
            }
            VL_UpdateDisplay();
        } else {
            SDL_Delay(5);
        }
        ReadMenuControl(state);
    }
}

static void DrawEditedRow(int row, int column, int y) {
    int x = CellX(row, column);
    // Clears and reprints the whole row first, which removes the edit box from the column left
    // behind.
    DrawMenuWindow(5, y - 1, 310, 13, MENU_BACKGROUND);
    DrawCustomRow(row, true);
    DrawMenuWindow(x - 2, y, 60, 11, MENU_TEXT);
    DrawMenuOutline(x - 2, y, 60, 11, 0, MENU_HIGHLIGHT);
    SetTextColors(0, MENU_TEXT);
    PrintAt(x, y, CellText(row, column));
    SetTextColors(MENU_TEXT, MENU_BACKGROUND);
    VL_UpdateDisplay();
    // A button held from the last step must be released, or it would start an assignment in the
    // new cell.
    WaitMenuRelease();
}

static int NextAllowedColumn(int row, int column, int delta) {
    do {
        // Adding 4 avoids a negative remainder. Starting from -1 to the right gives 0, which the
        // mouse row refuses, so it starts at 1. In the strafe row, going left from 0 passes 3 and
        // 2 and stops at 1.
        column = (column + delta + 4) % 4;
    } while (!ColumnAllowed(row, column));
    return column;
}

// Waits without a time limit, so one push moves one column however long it is held. The keys are
// then forgotten so that MenuDirection doesn't count the same arrow as a tap.
static void WaitDirectionRelease() {
    ControlState state;
    do {
        SDL_Delay(5);
        ReadMenuControl(state);
    } while (state.direction != DIR_NONE);
    IN_ForgetKeys();
}

static void EditCustomRow(int row) {
    SD_PlaySound(SND_MENU_CHOOSE);
    int y = MENU_ITEM_SPACING * rowIndex[row] + 8;
    IN_ForgetKeys();
    int column = NextAllowedColumn(row, -1, +1);
    bool redraw = true;
    for (;;) {
        if (redraw) DrawEditedRow(row, column, y);
        redraw = false;
        SDL_Delay(5);
        ControlState state;
        ReadMenuControl(state);
        bool buttonRow = row == ROW_MOUSE || row == ROW_JOYSTICK;
        // These keys can show up as buttons 0 and 1 in the control state. They are cleared here so
        // that the keyboard doesn't start an assignment meant for a mouse or joystick button.
        if (buttonRow && (keyDown[SDLK_RETURN] || keyDown[SDLK_LCTRL] || keyDown[SDLK_LALT])) {
            IN_ForgetKeys();
            state.button0 = state.button1 = 0;
        }
        // Button rows open the cell on any button, key rows only on Enter.
        bool assign = buttonRow ? ControlButtons(state) != 0 : lastKey == SDLK_RETURN;
        if (assign) {
            AssignCell(row, column, CellX(row, column), y);
            SetTextColors(MENU_TEXT, MENU_BACKGROUND);
            redraw = true;
            WaitMenuRelease();
            // Reads the controls afresh; the state from before the assignment could otherwise be
            // taken as a cancel or a move.
            continue;
        }
        int direction = MenuDirection(state);
        // Up and down leave the row just as cancelling does; bindings already made are kept.
        if (PressedCancel(state) || direction == DIR_NORTH || direction == DIR_SOUTH) break;
        if (direction == DIR_EAST || direction == DIR_WEST) {
            column = NextAllowedColumn(row, column, direction == DIR_EAST ? +1 : -1);
            SD_PlaySound(SND_MENU_STEP);
            WaitDirectionRelease();
            redraw = true;
        }
    }
    SD_PlaySound(SND_MENU_BACK);
    WaitMenuRelease();
    // Wipes the edit box and the texts; CustomizeScreen prints the row again afterwards.
    DrawMenuWindow(5, y - 1, 310, 13, MENU_BACKGROUND);
}

int CustomizeScreen(int) {
    // Forgets the highlight of an earlier visit, since the whole screen is drawn anew.
    highlightedEntry = -1;
    DrawCustomizeScreen();
    int which;
    // The entries have no handlers, so RunMenu returns a choice without fading and the row is
    // edited on the same screen. Only going back ends the loop.
    while ((which = RunMenu(customizeMenu, customizeItems, HighlightCustomRow)) >= 0) {
        int row = RowOfEntry(which);
        if (row < 0) continue;
        EditCustomRow(row);
        DrawCustomRow(row, row == ROW_MOUSE);
    }
    MenuFadeOut();
    // Nothing is loaded or saved here, hence 0.
    return 0;
}
