/*
 * Takes menus, message boxes and the function keys from drawing to result. RunControlPanel first
 * offers a key to HandleGameHotkey, then swaps the music, loads the panel's graphics and runs one
 * shortcut screen or the main menu loop. RunMenu polls the controls, moves a MenuCursor and
 * reports the chosen entry through the handler and its return value. AskYesNo works the same way
 * on a box drawn by ShowMessageBox. Text position, colours, font and window height are globals
 * shared by these routines, so callers set them beforehand and put them back. Key presses are
 * forgotten between steps so that one press isn't used twice.
 */
#include "frontend/control_panel.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "base/program_end.h"
#include "base/run_options.h"
#include "data/audio_archive.h"
#include "data/graphics_archive.h"
#include "frontend/intermission.h"
#include "frontend/menu_screens.h"
#include "frontend/text_pages.h"
#include "input/control_devices.h"
#include "input/input.h"
#include "sound/music.h"
#include "sound/sound_manager.h"
#include "video/game_palette.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "view/frame.h"
#include "world/control_config.h"
#include "world/level_music.h"
#include "world/player.h"
#include "world/status_bar.h"
#include "world/world_model.h"

// Both tables are indexed by MenuItem::active. Entry 0 is 15 in each, so a disabled item looks the
// same whether or not it is selected.
const uint8_t menuColorSelected[4] = {15, 4, 2, 0x67};
const uint8_t menuColorNormal[4] = {15, 8, 4, 0x6b};

int menuRedrawItem = 1;
int menuLastItem = -1;
int pauseMusicState = 1;
int panelDone;
int quickSlotReady;
int savedMusicOffset;
int lastMenuSong;
int slotUsed[SAVE_SLOT_COUNT];
char slotNames[SAVE_SLOT_COUNT][SLOT_NAME_SIZE];

constexpr int CURSOR_WIDTH = 25;  // the erased area under the cursor picture
constexpr int CURSOR_HEIGHT = 16;

// ---- drawing primitives ---------------------------------------------------------

void DrawMenuOutline(int x, int y, int w, int h, int lowColour, int highColour) {
    // The right and lower edges lie at x + w and y + h, one pixel beyond a bar of w x h drawn from
    // the same corner. A window therefore needs one more column and row than its size says. The
    // low colour is drawn last and wins where the edges meet.
    VL_HlinVirtualCoord(x, x + w, y, static_cast<uint8_t>(highColour));
    VL_VlinVirtualCoord(y, y + h, x, static_cast<uint8_t>(highColour));
    VL_HlinVirtualCoord(x, x + w, y + h, static_cast<uint8_t>(lowColour));
    VL_VlinVirtualCoord(y, y + h, x + w, static_cast<uint8_t>(lowColour));
}

void DrawMenuWindow(int x, int y, int w, int h, int colour) {
    VL_BarVirtualCoord(x, y, w, h, static_cast<uint8_t>(colour));
    DrawMenuOutline(x, y, w, h, MENU_HIGHLIGHT, MENU_DISABLED);
}

void ClearMenuScreen() {
    // The 320 x 200 bar covers only the menu area; the layout's sides are filled separately in the
    // same colour so that no game picture shows beside it.
    VL_FillLayoutSides(static_cast<int>(screenHeight), MENU_BORDER);
    VL_BarVirtualCoord(0, 0, 320, 200, MENU_BORDER);
}

void DrawTitleStripes(int y) {
    VL_BarVirtualCoord(0, y, 320, 24, 0);
    VL_HlinVirtualCoord(0, 319, y + 22, MENU_STRIPE);
}

void MenuFadeOut() { VL_FadeToColor(0, 255, 80, 80, 80, 10); }

void MenuFadeIn() { VL_FadeToPalette(0, 255, gamePalette, 10); }

void SetItemColor(const MenuItem& item, bool selected) {
    // The mask keeps the table index within 0..3 whatever active holds.
    textColor = (selected ? menuColorSelected : menuColorNormal)[item.active & 3];
    textBackColor = MENU_BACKGROUND;
}

// Places the text from the entry number alone, so an entry can be reprinted without drawing those
// above it. The caller sets the colours first.
static void PrintItemText(const MenuInfo& menu, const MenuItem& item, int which) {
    textWindowLeft = static_cast<uint16_t>(menu.x + menu.indent);
    textCursorX = textWindowLeft;
    textCursorY = static_cast<uint16_t>(menu.y + MENU_ITEM_SPACING * which);
    US_WriteText(item.text);
}

void DrawMenuItems(MenuInfo& menu, MenuItem items[]) {
    textWindowLeft = static_cast<uint16_t>(menu.x + menu.indent);
    textWindowTop = static_cast<uint16_t>(menu.y);
    textWindowWidth = 320;
    textWindowHeight = 200;
    // When current is -1 no entry matches, and all are drawn in their normal colours.
    for (int i = 0; i < menu.count; i++) {
        SetItemColor(items[i], i == menu.current);
        PrintItemText(menu, items[i], i);
        US_WriteText("\n");
    }
    textColor = MENU_TEXT;
    textBackColor = MENU_BACKGROUND;
}

// Rounds x down to a multiple of 8: 76 gives 72, while 8 stays 8. The text keeps the unrounded x.
static int CursorColumn(const MenuInfo& menu) { return menu.x & ~7; }

void DrawMenuCursor(MenuInfo& menu) {
    // The 2 pixels upward match the base that RunMenu uses, so a cursor drawn here is covered
    // exactly by the one RunMenu draws.
    VL_DrawPicture(CursorColumn(menu), menu.y + MENU_ITEM_SPACING * menu.current - 2, PIC_CURSOR);
}

// ---- controls --------------------------------------------------------------------

static int ArrowDirection(int key) {
    switch (key) {
        case SDLK_UP: return DIR_NORTH;
        case SDLK_RIGHT: return DIR_EAST;
        case SDLK_DOWN: return DIR_SOUTH;
        case SDLK_LEFT: return DIR_WEST;
        default: return DIR_NONE;
    }
}

int MenuDirection(const ControlState& state) {
    int tapped = ArrowDirection(lastKey);
    // Only an arrow is consumed. Enter, Space or Escape stays in lastKey for ReadMenuExit, which
    // runs later in the same pass. The tap is dropped even when a held direction takes precedence
    // over it.
    if (tapped != DIR_NONE) lastKey = 0;
    return state.direction != DIR_NONE ? state.direction : tapped;
}

// Doesn't clear lastKey, so a press keeps counting until IN_ForgetKeys or another key replaces it.
// Callers forget the keys once they have acted.
bool MenuKeyPressed(int key) { return keyDown[key] || lastKey == key; }

static bool AnyMenuButtonHeld(const ControlState& state) {
    // Looks at held keys only. With MenuKeyPressed, a released Enter would still sit in lastKey
    // and WaitMenuRelease could go on waiting for it.
    return state.button0 || state.button1 || state.button2 || state.button3 || keyDown[SDLK_SPACE] ||
           keyDown[SDLK_RETURN] || keyDown[SDLK_ESCAPE];
}

void WaitMenuRelease() {
    ControlState state;
    for (;;) {
        ReadMenuControl(state);
        if (!AnyMenuButtonHeld(state)) return;
        IN_WaitEvents();
    }
}

// Sets the repeat rate of a held direction: it returns when the tics are over or as soon as the
// direction is let go, but after one short delay at least. The unsigned difference stays right if
// the tic clock wraps.
void MenuWaitTics(int tics) {
    uint32_t start = TicClock();
    ControlState state;
    do {
        SDL_Delay(5);
        ReadMenuControl(state);
    } while (TicClock() - start < static_cast<uint32_t>(tics) && state.direction != DIR_NONE);
}

void CheckMenuPause() {
    if (!pausePressed) return;
    // The state is tested before it is flipped: at 1 the music stops and the state becomes 0, and
    // the next pause press continues it.
    if (pauseMusicState == 0)
        SD_ContinueMusic();
    else
        SD_StopMusic();
    pauseMusicState ^= 1;
    SDL_Delay(24);
    IN_ForgetKeys();
    // Cleared last, so a pause press noted during the delay is dropped with this one instead of
    // switching the music straight back.
    pausePressed = false;
}

// ---- the cursor loop -----------------------------------------------------------------

struct MenuCursor {
    // Borrowed from RunMenu's caller and used only during that call. Usually cy equals base + 13 *
    // which; it differs for a moment during a half step, so erasing goes by cy and not by the
    // entry.
    MenuInfo& menu;
    MenuItem* items;
    MenuMoveHandler onMove;
    int x;      // cursor column
    int base;   // cursor y of entry 0
    int cy;     // cursor y now
    int which;  // entry under the cursor
};

static void EraseCursorArea(const MenuCursor& cursor) {
    VL_BarVirtualCoord(cursor.x - 1, cursor.cy, CURSOR_WIDTH, CURSOR_HEIGHT, MENU_BACKGROUND);
}

static void EraseMenuCursor(MenuCursor& cursor) {
    // Must run while cy and which still describe the old place; changing either first would leave
    // a cursor picture behind or reprint the wrong entry.
    EraseCursorArea(cursor);
    SetItemColor(cursor.items[cursor.which], false);
    PrintItemText(cursor.menu, cursor.items[cursor.which], cursor.which);
    VL_UpdateDisplay();
}

static void MoveMenuCursor(MenuCursor& cursor) {
    EraseCursorArea(cursor);
    // Computed afresh from the entry, so the 6-pixel half steps don't add up to a drift.
    cursor.cy = cursor.base + MENU_ITEM_SPACING * cursor.which;
    VL_DrawPicture(cursor.x, cursor.cy, PIC_CURSOR);
    SetItemColor(cursor.items[cursor.which], true);
    PrintItemText(cursor.menu, cursor.items[cursor.which], cursor.which);
    // Called after the cursor and text are drawn, so the handler can repair or add to what they
    // painted.
    if (cursor.onMove) cursor.onMove(cursor.which);
    VL_UpdateDisplay();
    SD_PlaySound(SND_MENU_MOVE);
}

static void DrawCursorHalfStep(int x, int y) {
    VL_DrawPicture(x, y, PIC_CURSOR);
    VL_UpdateDisplay();
    SD_PlaySound(SND_MENU_STEP);
    // Holds the half-way picture long enough to be seen before MoveMenuCursor erases it.
    SDL_Delay(114);
}

// Letters jump to the next active entry after the cursor that starts with
// the letter (upper case), wrapping around.
static void JumpToLetter(MenuCursor& cursor) {
    if (!lastChar) return;
    // Turns lower case into upper case: 'a' is 0x61 and becomes 0x41. Entry texts are compared as
    // they stand, so only those starting with a capital or another unshifted character can match.
    int letter = lastChar > 0x60 ? lastChar - 0x20 : lastChar;
    int count = cursor.menu.count;
    // With 5 entries and the cursor on 3, the order is 4, 0, 1, 2. The entry under the cursor
    // isn't tested, so a letter that fits it alone moves nothing.
    for (int step = 1; step < count; step++) {
        int i = (cursor.which + step) % count;
        const MenuItem& item = cursor.items[i];
        // A gap has an empty text whose first character is 0, and letter is never 0 here, so gaps
        // don't match even when active.
        if (item.active && static_cast<uint8_t>(item.text[0]) == letter) {
            EraseMenuCursor(cursor);
            cursor.which = i;
            MoveMenuCursor(cursor);
            // Drops the used letter, which would otherwise send the cursor on to the next match in
            // the following pass.
            IN_ForgetKeys();
            return;
        }
    }
}

// Steps the cursor one active entry up (-1) or down (+1), wrapping.
static void StepMenuCursor(MenuCursor& cursor, int delta) {
    int count = cursor.menu.count;
    EraseMenuCursor(cursor);
    int neighbour = cursor.which + delta;
    // The half step is shown only when the very next entry can be chosen. Wrapping round or
    // jumping over a gap goes straight to the target.
    if (neighbour >= 0 && neighbour < count && cursor.items[neighbour].active) {
        // Kept in cy so that MoveMenuCursor erases the half-step picture at its real place.
        cursor.cy += 6 * delta;
        DrawCursorHalfStep(cursor.x, cursor.cy);
    }
    do {
        // Adding count keeps the remainder from going negative: from entry 0 upward in a menu of
        // 5, (0 - 1 + 5) % 5 is 4. The menu needs at least one active entry for the loop to end;
        // if it is the current one, the cursor returns to it.
        cursor.which = (cursor.which + delta + count) % count;
    } while (!cursor.items[cursor.which].active);
    MoveMenuCursor(cursor);
    MenuWaitTics(20);
}

enum MenuExit { MENU_STAY, MENU_CHOOSE, MENU_BACK };

static MenuExit ReadMenuExit(const ControlState& state) {
    // Choosing is tested before going back, so it wins when both are pressed in one pass.
    if (state.button0 || MenuKeyPressed(SDLK_SPACE) || MenuKeyPressed(SDLK_RETURN)) return MENU_CHOOSE;
    // Button 1 doesn't count while left Alt is down; Escape counts regardless.
    if ((state.button1 && !keyDown[SDLK_LALT]) || MenuKeyPressed(SDLK_ESCAPE)) return MENU_BACK;
    return MENU_STAY;
}

// Alternates a long normal picture of 70 tics with a blink of 8. The caller owns the state, and
// the 5 ms sleep is what keeps RunMenu's loop from running flat out between changes.
static void BlinkMenuCursor(MenuCursor& cursor, int& frame, int& blinkTics, uint32_t& start) {
    if (TicClock() - start <= static_cast<uint32_t>(blinkTics)) {
        SDL_Delay(5);
        return;
    }
    start = TicClock();
    if (frame == PIC_CURSOR) {
        frame = PIC_CURSOR_BLINK;
        blinkTics = 8;
    } else {
        frame = PIC_CURSOR;
        blinkTics = 70;
    }
    VL_DrawPicture(cursor.x, cursor.cy, frame);
    // The move handler is called at each blink too, not just on a move, so it must bear repeated
    // calls with the same entry.
    if (cursor.onMove) cursor.onMove(cursor.which);
    VL_UpdateDisplay();
}

int RunMenu(MenuInfo& menu, MenuItem items[], MenuMoveHandler onMove) {
    // menu.current must already be the index of an entry here, since it is used to index items at
    // once. A menu starting at -1 needs its first active entry selected beforehand.
    MenuCursor cursor{menu, items, onMove, CursorColumn(menu), menu.y - 2, 0, menu.current};
    cursor.cy = cursor.base + MENU_ITEM_SPACING * cursor.which;
    VL_DrawPicture(cursor.x, cursor.cy, PIC_CURSOR);
    SetItemColor(items[cursor.which], true);
    // The flag comes from the previous RunMenu, whichever menu that was. It is 0 when that run
    // ended on the same entry as the one before it, and the text is then taken to be on the
    // screen.
    if (menuRedrawItem) PrintItemText(menu, items[cursor.which], cursor.which);
    if (onMove) onMove(cursor.which);
    VL_UpdateDisplay();

    int frame = PIC_CURSOR, blinkTics = 8;
    uint32_t start = TicClock();
    // Keeps the press that opened this menu from choosing an entry in the first pass.
    IN_ForgetKeys();
    MenuExit exit = MENU_STAY;
    while (exit == MENU_STAY) {
        BlinkMenuCursor(cursor, frame, blinkTics, start);
        CheckMenuPause();
        JumpToLetter(cursor);
        ControlState state;
        ReadMenuControl(state);
        // The direction is handled before the exit, so a move and a choice in the same pass act on
        // the entry moved to.
        int direction = MenuDirection(state);
        if (direction == DIR_NORTH)
            StepMenuCursor(cursor, -1);
        else if (direction == DIR_SOUTH)
            StepMenuCursor(cursor, +1);
        exit = ReadMenuExit(state);
    }

    IN_ForgetKeys();
    if (menuLastItem != cursor.which) {
        EraseCursorArea(cursor);
        PrintItemText(menu, items[cursor.which], cursor.which);
        menuRedrawItem = 1;
    } else {
        menuRedrawItem = 0;
    }
    // Called once more because the erasing and reprinting above may have painted over what the
    // handler drew.
    if (onMove) onMove(cursor.which);
    VL_UpdateDisplay();
    // Stored before the handler runs: the menu reopens on this entry, and a handler that calls
    // RunMenu for a submenu can then overwrite menuLastItem without being undone here.
    menu.current = static_cast<int16_t>(cursor.which);
    menuLastItem = cursor.which;

    if (exit == MENU_BACK) {
        SD_PlaySound(SND_MENU_BACK);
        return -1;
    }
    if (items[cursor.which].handler) {
        SD_PlaySound(SND_MENU_CHOOSE);
        // A handler starts on a faded screen and has to bring the palette back itself. Its result
        // is dropped; the caller gets the entry number.
        MenuFadeOut();
        items[cursor.which].handler(0);
    }
    return cursor.which;
}

// ---- message boxes --------------------------------------------------------------------

static uint16_t GlyphWidth(char c) {
    char text[2] = {c, 0};
    uint16_t width = 0, height = 0;
    VL_MeasureFontString(text, &width, &height);
    return width;
}

void ShowMessageBox(const char* text) {
    CA_LoadGraphicsChunk(MENU_FONT_CHUNK);
    currentFont = 1;
    uint16_t unused = 0, fontHeight = 0;
    // An empty string is measured just for the font's height, so h starts at one line and grows by
    // one for each line break.
    VL_MeasureFontString("", &unused, &fontHeight);
    int h = fontHeight, lineWidth = 0, widest = 0;
    for (const char* p = text; *p; p++) {
        if (*p == '\n') {
            if (lineWidth > widest) widest = lineWidth;
            lineWidth = 0;
            h += fontHeight;
        } else {
            lineWidth += GlyphWidth(*p);
        }
    }
    // Only the last line gets the extra 10, since the answer cursor follows it. With a widest line
    // of 120, a last line of 100 changes nothing, but one of 115 makes the box 125 wide.
    if (lineWidth + 10 > widest) widest = lineWidth + 10;  // room for the answer cursor
    // The caller picks the vertical centre through textWindowHeight: 160 puts it at y 80, 200 at y
    // 100.
    int top = textWindowHeight / 2 - h / 2;
    int left = 160 - widest / 2;
    textWindowLeft = static_cast<uint16_t>(left);
    textCursorX = static_cast<uint16_t>(left);
    textCursorY = static_cast<uint16_t>(top);
    DrawMenuWindow(left - 5, top - 5, widest + 10, h + 10, MENU_TEXT);
    // Replaces the outline just drawn by DrawMenuWindow along the same edges with this box's own
    // colours.
    DrawMenuOutline(left - 5, top - 5, widest + 10, h + 10, 0, MENU_HIGHLIGHT);
    textColor = 0;
    textBackColor = MENU_TEXT;
    // Leaves the text cursor behind the last character, which is where AskYesNo blinks its
    // underscore.
    US_WriteText(text);
    VL_UpdateDisplay();
}

enum Answer { ANSWER_NONE, ANSWER_YES, ANSWER_NO };

static Answer ReadAnswer() {
    ControlState state;
    ReadMenuControl(state);
    // Yes is tested first and wins if both answers are pressed together.
    if (MenuKeyPressed('y') || state.button0) return ANSWER_YES;
    if (MenuKeyPressed('n') || MenuKeyPressed(SDLK_ESCAPE) || state.button1) return ANSWER_NO;
    return ANSWER_NONE;
}

int AskYesNo(const char* text) {
    ShowMessageBox(text);
    IN_ForgetKeys();
    // A button or key still held from opening the question must be let go first, or it would
    // answer at once.
    WaitMenuRelease();
    int x = textCursorX, y = textCursorY;
    bool underscore = false;
    uint32_t last = TicClock();
    Answer answer;
    while ((answer = ReadAnswer()) == ANSWER_NONE) {
        if (TicClock() - last >= 10) {
            last = TicClock();
            underscore = !underscore;
            if (underscore) {
                US_WriteText("_");
                // Printing moves the text cursor on, so it is put back for the next underscore to
                // land on the same spot.
                textCursorX = static_cast<uint16_t>(x);
                textCursorY = static_cast<uint16_t>(y);
            } else {
                VL_BarVirtualCoord(x, y, 8, 13, MENU_TEXT);
            }
            VL_UpdateDisplay();
        }
        SDL_Delay(5);
    }
    if (answer == ANSWER_YES) SD_PlaySound(SND_MENU_CHOOSE);
    IN_ForgetKeys();
    // Waits again so that the answering press doesn't reach the menu or game behind the box.
    WaitMenuRelease();
    SD_PlaySound(answer == ANSWER_YES ? SND_MENU_CHOOSE : SND_MENU_BACK);
    return answer == ANSWER_YES ? 1 : 0;
}

// ---- music --------------------------------------------------------------------------------

int StartMenuMusic(int song) {
    lastMenuSong = song;
    // The stop comes before the chunk is freed, as that chunk may be the song now playing. The
    // position returned lets the level music be resumed later.
    int position = SD_StopMusic();
    CA_FreeAudioChunk(FIRSTMUSICCHUNK + song);
    SD_StartMusic(FIRSTMUSICCHUNK + song, 0);
    return position;
}

void FreeMenuMusic() { CA_FreeAudioChunk(FIRSTMUSICCHUNK + lastMenuSong); }

// ---- entry and exit -------------------------------------------------------------------------

static void LoadChunkRange(int first, int last) {
    // The last chunk is included: 10..42 loads 33 chunks.
    for (int chunk = first; chunk <= last; chunk++) CA_LoadGraphicsChunk(chunk);
}

static void FreeChunkRange(int first, int last) {
    for (int chunk = first; chunk <= last; chunk++) CA_FreeGraphicsChunk(chunk);
}

void EnterControlPanel() {
    CA_LoadGraphicsChunk(MENU_FONT_CHUNK);
    LoadChunkRange(FIRST_MENU_CHUNK, LAST_MENU_CHUNK);
    textColor = MENU_TEXT;
    textBackColor = MENU_BACKGROUND;
    currentFont = 1;
    textWindowHeight = 200;
    if (VL_LayoutHasMargin()) VL_FillScreen(0);
    // Outside a game the sound set is loaded for the menus; during play the save entry is enabled
    // instead.
    if (!playInProgress)
        CA_LoadSoundSet();
    else
        EnableSaveGameEntry(true);
    if (IN_IsGrabbed()) IN_WarpMouseToCenter();
}

void LeaveControlPanel() {
    // The menu font chunk lies outside this range and stays loaded.
    FreeChunkRange(FIRST_MENU_CHUNK, LAST_MENU_CHUNK);
    currentFont = 0;
}

static void RunShortcut(int key) {
    switch (key) {
        case SDLK_F1: ShowHelpText(); break;
        case SDLK_F2: SaveGameScreen(0); break;
        case SDLK_F3: LoadGameScreen(0); break;
        case SDLK_F4: SoundMenu(0); break;
        case SDLK_F5: ChangeViewScreen(0); break;
        case SDLK_F6: OptionsMenu(0); break;
        default: break;
    }
}

static bool IsShortcutKey(int key) { return key >= SDLK_F1 && key <= SDLK_F6; }

void RunControlPanel(int key) {
    if (playInProgress) {
        // F7..F10 are finished here, before the menu music starts and the panel's graphics are
        // loaded, so they need no LeaveControlPanel.
        if (HandleGameHotkey(key)) return;
        savedMusicOffset = StartMenuMusic(SONG_MENU);
    } else {
        StartMenuMusic(SONG_MENU);
    }
    EnterControlPanel();
    if (IsShortcutKey(key)) {
        // A shortcut screen returns straight to the caller without passing through the main menu.
        RunShortcut(key);
        LeaveControlPanel();
        return;
    }
    MainMenuLoop();
    LeaveControlPanel();
    if (newGameRequested || gameWasLoaded) ShowEndGameEntry();
}

// ---- hot keys during play ----------------------------------------------------------------------

static const char endGameQuestion[] = "Are you sure you want\nto end the game you\nare playing? (Y/N):";

void EndRunningGame() {
    exitReason = EXIT_DIED;
    killerActor = nullptr;
    gameState.lives = 0;
    // Without this, F8 or F9 in the next game could go straight to a slot used in this one.
    quickSlotReady = 0;
}

static void EndGameHotkey() {
    CA_LoadGraphicsChunk(MENU_FONT_CHUNK);
    // Centres the box at y 80 instead of 100; the full height is restored below for the menus.
    textWindowHeight = 160;
    if (AskYesNo(endGameQuestion)) EndRunningGame();
    textWindowHeight = 200;
    currentFont = 0;
    EnableSaveGameEntry(false);
}

// These screens open without EnterControlPanel, so the few chunks they need are loaded one by one.
static const int slotScreenChunks[] = {MENU_FONT_CHUNK, PIC_CURSOR, PIC_CURSOR_BLINK,
                                       PIC_DISK_1,      PIC_DISK_2, PIC_KEY_HELP};

// The full load or save screen opened from play, and the way back into it.
static void SlotScreenFromGame(bool saving) {
    int title = saving ? PIC_SAVE_TITLE : PIC_LOAD_TITLE;
    for (int chunk : slotScreenChunks) CA_LoadGraphicsChunk(chunk);
    CA_LoadGraphicsChunk(title);
    VL_FadeToColor(0, 255, 0, 0, 0, 30);
    if (VL_LayoutHasMargin()) VL_FillScreen(0);
    savedMusicOffset = StartMenuMusic(SONG_MENU);
    // Becomes nonzero after a completed save or load, and the next F8 or F9 then skips this
    // screen. Cancelling leaves it 0.
    quickSlotReady = saving ? SaveGameScreen(0) : LoadGameScreen(0);
    textColor = 0;
    textBackColor = 15;
    IN_ForgetKeys();
    VL_FadeToColor(0, 255, 0, 0, 0, 30);
    DrawGameScreen();
    // The level music resumes only if the same game goes on; a new or loaded game doesn't continue
    // the old song.
    if (!newGameRequested && !gameWasLoaded) ResumeLevelMusic(savedMusicOffset);
    if (gameWasLoaded) exitReason = EXIT_ABORTED;
    // Restarts the tic count from now, so the time spent in the screen isn't played out as game
    // time.
    ticBase = TicClock();
    if (mouseAvailable && IN_IsGrabbed()) IN_WarpMouseToCenter();
    for (int chunk : slotScreenChunks)
        if (chunk != MENU_FONT_CHUNK) CA_FreeGraphicsChunk(chunk);
    CA_FreeGraphicsChunk(title);
}

// Needs both a used slot under the load/save cursor and an earlier completed save or load;
// otherwise F8 and F9 open the full screen.
static bool QuickSlotAvailable() { return slotUsed[loadSaveMenu.current] && quickSlotReady; }

static void QuickSaveHotkey() {
    if (!QuickSlotAvailable()) {
        SlotScreenFromGame(true);
        return;
    }
    CA_LoadGraphicsChunk(MENU_FONT_CHUNK);
    currentFont = 1;
    ShowMessageBox("Saving...");
    // The argument 1 asks for the quick way, as opposed to the 0 that opens the full screen.
    SaveGameScreen(1);
    currentFont = 0;
}

static void QuickLoadHotkey() {
    if (!QuickSlotAvailable()) {
        SlotScreenFromGame(false);
        return;
    }
    CA_LoadGraphicsChunk(MENU_FONT_CHUNK);
    currentFont = 1;
    // The fixed words take 26 characters; with a name of up to 31 and the end mark that makes 58
    // of the 72 bytes.
    char question[SLOT_NAME_SIZE + 40];
    std::snprintf(question, sizeof question, "Load Game called\n\"%s\"? (Y/N)", slotNames[loadSaveMenu.current]);
    if (AskYesNo(question)) LoadGameScreen(1);
    currentFont = 0;
}

[[noreturn]] void QuitToDesktop() {
    VL_UpdateDisplay();
    SD_StopMusic();
    SD_StopEffect();
    MenuFadeOut();
    EndProgram(nullptr);
}

static void QuitHotkey() {
    CA_LoadGraphicsChunk(MENU_FONT_CHUNK);
    SetPlayTextWindow();
    if (AskYesNo("Quit to desktop?\n(Y/N)")) QuitToDesktop();
    // Repaints the frame after a "no", since the box may have covered part of it.
    DrawViewFrame();
    textWindowHeight = 200;
    currentFont = 0;
}

// The result says whether the key was used up, not what was answered: declining a question still
// gives 1, so the panel doesn't open afterwards. F1..F6 and Escape give 0.
int HandleGameHotkey(int key) {
    if (!playInProgress) return 0;
    switch (key) {
        case SDLK_F7: EndGameHotkey(); return 1;
        case SDLK_F8: QuickSaveHotkey(); return 1;
        case SDLK_F9: QuickLoadHotkey(); return 1;
        case SDLK_F10: QuitHotkey(); return 1;
        default: return 0;
    }
}
