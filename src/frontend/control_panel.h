// The control panel: menu records, the cursor loop, message boxes, entry to
// and exit from the panel, the function-key shortcuts and the menu music.
#pragma once
#include <cstdint>

struct ControlState;

// Palette indices of the menu screens.
constexpr int MENU_BORDER = 11;      // screen background around the windows
constexpr int MENU_BACKGROUND = 18;  // window fill and text background
constexpr int MENU_TEXT = 8;         // normal text; message-box fill
constexpr int MENU_HIGHLIGHT = 4;    // selected text; lower/right outline edge
constexpr int MENU_DISABLED = 15;    // disabled text; upper/left outline edge
constexpr int MENU_STRIPE = 16;      // line under the title band

constexpr int MENU_ITEM_SPACING = 13;  // vertical distance between entries

// Values of MenuItem::active.
constexpr int16_t ITEM_DISABLED = 0;
constexpr int16_t ITEM_NORMAL = 1;
constexpr int16_t ITEM_MARKED = 2;
constexpr int16_t ITEM_SPECIAL = 3;

// Graphics chunks used by the panel.
constexpr int MENU_FONT_CHUNK = 2;
constexpr int PIC_MAIN_TITLE = 10;
constexpr int PIC_CURSOR = 11;
constexpr int PIC_CURSOR_BLINK = 12;
constexpr int PIC_MARK_OFF = 13;
constexpr int PIC_MARK_ON = 14;
constexpr int PIC_SOUND_EFFECTS_TITLE = 15;
constexpr int PIC_DIGI_TITLE = 16;
constexpr int PIC_MUSIC_TITLE = 17;
constexpr int PIC_KEY_HELP = 18;
constexpr int PIC_DISK_1 = 24;
constexpr int PIC_DISK_2 = 25;
constexpr int PIC_OPTIONS_TITLE = 27;
constexpr int PIC_LOAD_TITLE = 28;
constexpr int PIC_SAVE_TITLE = 29;
constexpr int FIRST_MENU_CHUNK = 10;  // chunks 10..42 are loaded while the panel is open
constexpr int LAST_MENU_CHUNK = 42;

// Menu sounds.
constexpr int SND_MENU_MOVE = 4;
constexpr int SND_MENU_STEP = 5;
constexpr int SND_MENU_CHOOSE = 32;
constexpr int SND_MENU_BACK = 39;
constexpr int SND_MENU_ASSIGN = 28;
constexpr int SND_MENU_TICK = 0;

// Menu songs.
constexpr int SONG_MENU = 14;
constexpr int SONG_SCORES = 24;

constexpr int SAVE_SLOT_COUNT = 10;
constexpr int SLOT_NAME_SIZE = 32;

// Called with 0 when its entry is chosen; the screens' entry routines return
// 1 when they loaded or saved a game (others return 0).
using MenuHandler = int (*)(int);
using MenuMoveHandler = void (*)(int);

struct MenuItem {
    int16_t active;  // ITEM_DISABLED .. ITEM_SPECIAL
    char text[36];   // may hold line breaks; empty is a gap
    MenuHandler handler;
};

struct MenuInfo {
    int16_t x;        // left edge of the cursor column
    int16_t y;        // top of entry 0
    int16_t count;    // number of entries
    int16_t current;  // entry under the cursor; -1: the first active one
    int16_t indent;   // distance from x to the text
};

extern const uint8_t menuColorSelected[4];
extern const uint8_t menuColorNormal[4];

extern int menuRedrawItem;    // RunMenu reprinted the entry it left
extern int menuLastItem;      // entry RunMenu returned from last
extern int pauseMusicState;   // 1 while menu music plays
extern int panelDone;         // ends the main-menu loop
extern int quickSlotReady;    // enables the quick save/load of F8/F9
extern int savedMusicOffset;  // game music position when the panel opened
extern int lastMenuSong;      // song last started by StartMenuMusic
extern int slotUsed[SAVE_SLOT_COUNT];
extern char slotNames[SAVE_SLOT_COUNT][SLOT_NAME_SIZE];

// The whole panel; key is 0 from the title loop, Esc or F1..F10 from play.
void RunControlPanel(int key);
// F7..F10 in a game; 1 when the key was handled completely.
int HandleGameHotkey(int key);
void EnterControlPanel();
void LeaveControlPanel();

// Runs the cursor on a menu; the chosen entry or -1 for back.
int RunMenu(MenuInfo& menu, MenuItem items[], MenuMoveHandler onMove);
void DrawMenuItems(MenuInfo& menu, MenuItem items[]);
void DrawMenuCursor(MenuInfo& menu);
void SetItemColor(const MenuItem& item, bool selected);

void WaitMenuRelease();
// The direction of a control state, or else that of an arrow key tapped
// (pressed and released between two looks) since the last look; a tap is
// taken only once. Without this a quick tap would never be seen held.
int MenuDirection(const ControlState& state);
// Whether a key is held or was the last key pressed.
bool MenuKeyPressed(int key);
void MenuWaitTics(int tics);

void ShowMessageBox(const char* text);
int AskYesNo(const char* text);  // 1 yes, 0 no

void DrawMenuWindow(int x, int y, int w, int h, int colour);
void DrawMenuOutline(int x, int y, int w, int h, int lowColour, int highColour);
void ClearMenuScreen();
void DrawTitleStripes(int y);
void MenuFadeOut();  // palette to grey in 10 steps
void MenuFadeIn();   // back to the game palette in 10 steps

void CheckMenuPause();

// Starts a menu song afresh; returns the position of the music it stopped.
int StartMenuMusic(int song);
void FreeMenuMusic();

// Ends the running game as a death without lives left (end game, F7).
void EndRunningGame();
// Stops the sound, fades out and ends the program normally.
[[noreturn]] void QuitToDesktop();
