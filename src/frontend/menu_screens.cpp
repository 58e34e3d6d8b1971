#include "frontend/menu_screens.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data/audio_archive.h"
#include "data/graphics_archive.h"
#include "frontend/intermission.h"
#include "frontend/text_pages.h"
#include "input/control_devices.h"
#include "input/key_names.h"
#include "input/input.h"
#include "base/run_options.h"
#include "base/record_bytes.h"
#include "shell/saved_games.h"
#include "base/data_files.h"
#include "sound/sound_manager.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "view/frame.h"
#include "view/projection.h"
#include "world/game_loop.h"
#include "world/play_loop.h"
#include "world/player.h"
#include "world/status_bar.h"
#include "world/world_model.h"

static const char endGameQuestion[] = "Are you sure you want\nto end the game you\nare playing? (Y/N):";

// ---- menu tables -------------------------------------------------------------------

MenuInfo mainMenu = {76, 55, MAIN_ITEM_COUNT, 0, 24};
MenuItem mainMenuItems[MAIN_ITEM_COUNT] = {
    {ITEM_NORMAL, "New Game", NewGameScreen},
    {ITEM_NORMAL, "Sound", SoundMenu},
    {ITEM_NORMAL, "Options", OptionsMenu},
    {ITEM_NORMAL, "Load Game", LoadGameScreen},
    {ITEM_DISABLED, "Save Game", SaveGameScreen},
    {ITEM_NORMAL, "Change View", ChangeViewScreen},
    {ITEM_NORMAL, "View Scores", ViewScoresScreen},
    {ITEM_NORMAL, "", nullptr},
    {ITEM_NORMAL, "Quit", nullptr},
};

MenuInfo difficultyMenu = {50, 100, 3, 2, 24};
static MenuItem difficultyItems[3] = {
    {ITEM_NORMAL, "Easy", nullptr},
    {ITEM_NORMAL, "Normal", nullptr},
    {ITEM_NORMAL, "Hard", nullptr},
};

enum SoundEntry {
    SOUND_EFFECTS_NONE = 0, SOUND_EFFECTS_SPEAKER = 1, SOUND_EFFECTS_ADLIB = 2,
    SOUND_DIGI_NONE = 5, SOUND_DIGI_SOURCE = 6, SOUND_DIGI_BLASTER = 7,
    SOUND_MUSIC_NONE = 10, SOUND_MUSIC_ADLIB = 11,
};
MenuInfo soundMenu = {48, 20, 12, 0, 52};
static MenuItem soundItems[12] = {
    {ITEM_NORMAL, "None", nullptr},
    {ITEM_DISABLED, "PC Speaker", nullptr},
    {ITEM_NORMAL, "AdLib/Sound Blaster", nullptr},
    {ITEM_DISABLED, "", nullptr},
    {ITEM_DISABLED, "", nullptr},
    {ITEM_NORMAL, "None", nullptr},
    {ITEM_DISABLED, "Disney Sound Source", nullptr},
    {ITEM_NORMAL, "Sound Blaster", nullptr},
    {ITEM_DISABLED, "", nullptr},
    {ITEM_DISABLED, "", nullptr},
    {ITEM_NORMAL, "None", nullptr},
    {ITEM_NORMAL, "AdLib/Sound Blaster", nullptr},
};

enum OptionEntry {
    OPTION_MINIMAP, OPTION_CROSSHAIR, OPTION_HITWALL, OPTION_USESOUND, OPTION_MOUSE,
    OPTION_SENSITIVITY, OPTION_MOUSE_Y, OPTION_JOYSTICK, OPTION_CUSTOMIZE, OPTION_COUNT
};
MenuInfo optionsMenu = {24, 60, OPTION_COUNT, -1, 56};
static MenuItem optionsItems[OPTION_COUNT] = {
    {ITEM_DISABLED, "Minimap Enabled", nullptr},
    {ITEM_DISABLED, "Crosshair Enabled", nullptr},
    {ITEM_DISABLED, "Hitwall Sound Enabled", nullptr},
    {ITEM_DISABLED, "Spacebar Sound Enabled", nullptr},
    {ITEM_DISABLED, "Mouse Enabled", nullptr},
    {ITEM_DISABLED, "Mouse Sensitivity", MouseSensitivityScreen},
    {ITEM_DISABLED, "Mouse Y axis Enabled", nullptr},
    {ITEM_DISABLED, "Joystick Enabled", nullptr},
    {ITEM_NORMAL, "Customize controls", CustomizeScreen},
};

enum CustomRow { ROW_MOUSE, ROW_JOYSTICK, ROW_KEYS, ROW_MOVEMENT, ROW_STRAFE, ROW_KINDS };
constexpr int CUSTOM_ENTRIES = 11;
static const int rowEntry[ROW_KINDS] = {0, 3, 6, 8, 10};  // menu entry of each row
MenuInfo customizeMenu = {8, 34, CUSTOM_ENTRIES, -1, 0};
static MenuItem customizeItems[CUSTOM_ENTRIES] = {
    {ITEM_NORMAL, "", nullptr},   {ITEM_DISABLED, "", nullptr}, {ITEM_DISABLED, "", nullptr},
    {ITEM_NORMAL, "", nullptr},   {ITEM_DISABLED, "", nullptr}, {ITEM_DISABLED, "", nullptr},
    {ITEM_NORMAL, "", nullptr},   {ITEM_DISABLED, "", nullptr}, {ITEM_NORMAL, "", nullptr},
    {ITEM_DISABLED, "", nullptr}, {ITEM_NORMAL, "", nullptr},
};

MenuInfo loadSaveMenu = {85, 55, SAVE_SLOT_COUNT, 0, 24};
static MenuItem slotItems[SAVE_SLOT_COUNT] = {
    {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr},
    {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr},
    {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr},
};

MenuInfo jukeboxMenu = {24, 60, JUKEBOX_PAGE_SIZE, 0, 32};
const int jukeboxSongs[JUKEBOX_SONG_COUNT] = {3, 11, 9, 12, 2, 0, 8, 18, 17, 4, 1, 19, 6, 20, 22, 21, 19, 26};
// The titles of the jukebox, one per entry of jukeboxSongs: the names the
// music generator gives its songs (song 19 appears twice).
static MenuItem jukeboxItems[JUKEBOX_SONG_COUNT] = {
    {ITEM_NORMAL, "Cold Descent", nullptr},     {ITEM_NORMAL, "Iron Corridors", nullptr},
    {ITEM_NORMAL, "Barracks at Dusk", nullptr}, {ITEM_NORMAL, "Steel Watch", nullptr},
    {ITEM_NORMAL, "The Inner Keep", nullptr},   {ITEM_NORMAL, "Warden's Court", nullptr},
    {ITEM_NORMAL, "Frost Cellars", nullptr},    {ITEM_NORMAL, "Lantern Halls", nullptr},
    {ITEM_NORMAL, "Ashen Stair", nullptr},      {ITEM_NORMAL, "Night Patrol", nullptr},
    {ITEM_NORMAL, "Hidden Vault", nullptr},     {ITEM_NORMAL, "Last Garrison", nullptr},
    {ITEM_NORMAL, "Grey Ramparts", nullptr},    {ITEM_NORMAL, "Snowbound Gate", nullptr},
    {ITEM_NORMAL, "Embers Below", nullptr},     {ITEM_NORMAL, "Black Banners", nullptr},
    {ITEM_NORMAL, "Last Garrison Reprise", nullptr}, {ITEM_NORMAL, "Throne of Rust", nullptr},
};

// ---- shared pieces ---------------------------------------------------------------------

static void SetItemText(MenuItem& item, const char* text) {
    std::snprintf(item.text, sizeof item.text, "%s", text);
}

static void SelectFirstActiveEntry(MenuInfo& menu, const MenuItem items[]) {
    if (menu.current >= 0 && items[menu.current].active) return;
    for (int i = 0; i < menu.count; i++)
        if (items[i].active) {
            menu.current = static_cast<int16_t>(i);
            return;
        }
}

static void DrawKeyHelp() { VL_DrawPicture(112, 184, PIC_KEY_HELP); }

static void FadeToBlack(int steps) { VL_FadeToColor(0, 255, 0, 0, 0, steps); }

static void ClearScreenMargin() {
    if (screenHeight % 200 != 0) VL_FillScreen(0);
}

static void PrintAt(int x, int y, const char* text) {
    textCursorX = static_cast<uint16_t>(x);
    textCursorY = static_cast<uint16_t>(y);
    US_WriteText(text);
}

static void SetTextColors(uint8_t colour, uint8_t background) {
    textColor = colour;
    textBackColor = background;
}

static void FullTextWindow() {
    textWindowLeft = 0;
    textWindowWidth = 320;
}

static void DrawMark(int x, int y, bool on) { VL_DrawPicture(x, y, on ? PIC_MARK_ON : PIC_MARK_OFF); }

static bool PressedAccept(const ControlState& state) {
    return state.button0 || MenuKeyPressed(SDLK_SPACE) || MenuKeyPressed(SDLK_RETURN);
}

static bool PressedCancel(const ControlState& state) { return state.button1 || MenuKeyPressed(SDLK_ESCAPE); }

// ---- main menu -------------------------------------------------------------------------

void ShowViewScoresEntry() {
    SetItemText(mainMenuItems[MAIN_VIEW_SCORES], "View Scores");
    mainMenuItems[MAIN_VIEW_SCORES].active = ITEM_NORMAL;
    mainMenuItems[MAIN_VIEW_SCORES].handler = ViewScoresScreen;
}

void ShowEndGameEntry() {
    SetItemText(mainMenuItems[MAIN_VIEW_SCORES], "End Game");
    mainMenuItems[MAIN_VIEW_SCORES].handler = nullptr;
}

void EnableSaveGameEntry(bool enabled) { mainMenuItems[MAIN_SAVE_GAME].active = enabled ? ITEM_NORMAL : ITEM_DISABLED; }

void DrawMainMenu() {
    ClearMenuScreen();
    DrawKeyHelp();
    DrawTitleStripes(10);
    VL_DrawPicture(84, 0, PIC_MAIN_TITLE);
    DrawMenuWindow(68, 52, 178, 123, MENU_BACKGROUND);
    MenuItem& entry = mainMenuItems[MAIN_README];
    SetItemText(entry, playInProgress ? "Back to Game" : "Readme");
    entry.active = playInProgress ? ITEM_MARKED : ITEM_NORMAL;
    // The cursor may have been left on "Save Game" before the game ended.
    SelectFirstActiveEntry(mainMenu, mainMenuItems);
    DrawMenuItems(mainMenu, mainMenuItems);
    VL_UpdateDisplay();
}

static void RedrawMainMenu() {
    DrawMainMenu();
    MenuFadeIn();
}

void MainMenuLoop() {
    RedrawMainMenu();
    panelDone = 0;
    do {
        int which = RunMenu(mainMenu, mainMenuItems, nullptr);
        switch (which) {
            case MAIN_VIEW_SCORES:
                if (!mainMenuItems[MAIN_VIEW_SCORES].handler) {
                    if (AskEndGame(0)) panelDone = 1;
                } else {
                    RedrawMainMenu();
                }
                break;
            case MAIN_README:
                panelDone = 1;
                if (playInProgress)
                    FadeToBlack(10);
                else
                    ShowHelpText();
                break;
            case MAIN_QUIT:
            case -1:
                AskQuit(0);
                break;
            default:
                if (!panelDone) RedrawMainMenu();
                break;
        }
    } while (!panelDone);
}

int AskEndGame(int) {
    int yes = AskYesNo(endGameQuestion);
    DrawMainMenu();
    if (!yes) return 0;
    EndRunningGame();
    EnableSaveGameEntry(false);
    ShowViewScoresEntry();
    return 1;
}

int AskQuit(int) {
    if (AskYesNo("Quit to desktop?\n(Y/N)")) QuitToDesktop();
    DrawMainMenu();
    return 0;
}

int ViewScoresScreen(int) {
    currentFont = 0;
    StartMenuMusic(SONG_SCORES);
    DrawScoreTable();
    VL_UpdateDisplay();
    MenuFadeIn();
    currentFont = 1;
    IN_Acknowledge();
    StartMenuMusic(SONG_MENU);
    MenuFadeOut();
    return 0;
}

// ---- new game --------------------------------------------------------------------------

static void DrawDifficultyScreen() {
    ClearMenuScreen();
    DrawKeyHelp();
    PrintAt(70, 68, "Select the difficulty");
    DrawMenuWindow(45, 90, 225, 57, MENU_BACKGROUND);
    DrawMenuItems(difficultyMenu, difficultyItems);
    VL_UpdateDisplay();
    MenuFadeIn();
    WaitMenuRelease();
}

int NewGameScreen(int) {
    DrawDifficultyScreen();
    if (playInProgress) {
        if (!AskYesNo("You are currently in\na game. Continuing will\nerase old game. Ok? (Y/N)")) {
            MenuFadeOut();
            return 0;
        }
        DrawDifficultyScreen();
    }
    int which = RunMenu(difficultyMenu, difficultyItems, nullptr);
    if (which < 0) {
        MenuFadeOut();
        return 0;
    }
    SD_PlaySound(SND_MENU_CHOOSE);
    SetupNewGame(which, 0);
    panelDone = 1;
    MenuFadeOut();
    quickSlotReady = 0;
    return 0;
}

// ---- sound -----------------------------------------------------------------------------

static bool SoundEntryIsOn(int entry) {
    switch (entry) {
        case SOUND_EFFECTS_NONE: return effectMode == EFFECT_OFF;
        case SOUND_EFFECTS_SPEAKER: return effectMode == EFFECT_PCSPEAKER;
        case SOUND_EFFECTS_ADLIB: return effectMode == EFFECT_ADLIB;
        case SOUND_DIGI_NONE: return digiOutput == DIGI_OFF;
        case SOUND_DIGI_BLASTER: return digiOutput == DIGI_SOUNDBLASTER;
        case SOUND_MUSIC_NONE: return musicOutput == MUSIC_OFF;
        case SOUND_MUSIC_ADLIB: return musicOutput == MUSIC_ADLIB;
        default: return false;
    }
}

static void DrawSoundMenu() {
    ClearMenuScreen();
    DrawKeyHelp();
    DrawMenuWindow(40, 17, 250, 45, MENU_BACKGROUND);
    DrawMenuWindow(40, 82, 250, 45, MENU_BACKGROUND);
    DrawMenuWindow(40, 147, 250, 32, MENU_BACKGROUND);
    if (!adlibAvailable && !blasterAvailable)
        soundItems[SOUND_EFFECTS_ADLIB].active = soundItems[SOUND_MUSIC_NONE].active =
            soundItems[SOUND_MUSIC_ADLIB].active = ITEM_DISABLED;
    if (!blasterAvailable) soundItems[SOUND_DIGI_NONE].active = soundItems[SOUND_DIGI_BLASTER].active = ITEM_DISABLED;
    DrawMenuItems(soundMenu, soundItems);
    VL_DrawPicture(100, 0, PIC_SOUND_EFFECTS_TITLE);
    VL_DrawPicture(100, 65, PIC_DIGI_TITLE);
    VL_DrawPicture(100, 130, PIC_MUSIC_TITLE);
    for (int i = 0; i < soundMenu.count; i++)
        if (soundItems[i].text[0]) DrawMark(72, 22 + MENU_ITEM_SPACING * i, SoundEntryIsOn(i));
    DrawMenuCursor(soundMenu);
    VL_UpdateDisplay();
}

static void SelectEffectMode(int mode, bool confirm) {
    SD_WaitEffectDone();
    SD_SetSoundMode(mode);
    if (confirm) CA_LoadSoundSet();
    DrawSoundMenu();
    if (confirm) SD_PlaySound(SND_MENU_CHOOSE);
}

static void ActOnSoundEntry(int entry) {
    if (SoundEntryIsOn(entry)) return;
    switch (entry) {
        case SOUND_EFFECTS_NONE: SelectEffectMode(EFFECT_OFF, false); break;
        case SOUND_EFFECTS_SPEAKER: SelectEffectMode(EFFECT_PCSPEAKER, true); break;
        case SOUND_EFFECTS_ADLIB: SelectEffectMode(EFFECT_ADLIB, true); break;
        case SOUND_DIGI_NONE:
            SD_SetDigiOutput(DIGI_OFF);
            DrawSoundMenu();
            break;
        case SOUND_DIGI_BLASTER:
            SD_SetDigiOutput(DIGI_SOUNDBLASTER);
            DrawSoundMenu();
            SD_PlaySound(SND_MENU_CHOOSE);
            break;
        case SOUND_MUSIC_NONE:
            SD_SetMusicOutput(MUSIC_OFF);
            DrawSoundMenu();
            SD_PlaySound(SND_MENU_CHOOSE);
            break;
        case SOUND_MUSIC_ADLIB:
            SD_SetMusicOutput(MUSIC_ADLIB);
            DrawSoundMenu();
            SD_PlaySound(SND_MENU_CHOOSE);
            StartMenuMusic(SONG_MENU);
            break;
        default: break;
    }
}

int SoundMenu(int) {
    DrawSoundMenu();
    MenuFadeIn();
    WaitMenuRelease();
    int which;
    while ((which = RunMenu(soundMenu, soundItems, nullptr)) >= 0) ActOnSoundEntry(which);
    MenuFadeOut();
    return 0;
}

// ---- options ---------------------------------------------------------------------------

static void EnableOptionEntries() {
    for (int i = OPTION_MINIMAP; i <= OPTION_USESOUND; i++) optionsItems[i].active = ITEM_NORMAL;
    optionsItems[OPTION_JOYSTICK].active = IN_HasJoystick() ? ITEM_NORMAL : ITEM_DISABLED;
    if (mouseAvailable) {
        optionsItems[OPTION_MOUSE].active = ITEM_NORMAL;
        optionsItems[OPTION_SENSITIVITY].active = optionsItems[OPTION_MOUSE_Y].active =
            useMouse ? ITEM_NORMAL : ITEM_DISABLED;
    }
}

static void DrawOptionsMenu() {
    ClearMenuScreen();
    DrawTitleStripes(10);
    VL_DrawPicture(76, 0, PIC_OPTIONS_TITLE);
    DrawKeyHelp();
    DrawMenuWindow(16, 53, 284, 128, MENU_BACKGROUND);
    FullTextWindow();
    SetTextColors(MENU_TEXT, MENU_BACKGROUND);
    EnableOptionEntries();
    // Chosen before the entries are drawn so that the cursor's entry is drawn
    // selected even when RunMenu does not reprint it.
    SelectFirstActiveEntry(optionsMenu, optionsItems);
    DrawMenuItems(optionsMenu, optionsItems);
    int x = optionsMenu.indent;
    DrawMark(x, 63, minimapOn);
    DrawMark(x, 76, crosshairOn);
    DrawMark(x, 89, hitWallSoundOn);
    DrawMark(x, 102, useSoundOn);
    DrawMark(x, 115, useMouse);
    if (useMouse) DrawMark(x, 141, mouseYAxis);
    DrawMark(x, 154, useJoystick);
    DrawMenuCursor(optionsMenu);
    VL_UpdateDisplay();
}

static void FlipOption(int entry) {
    switch (entry) {
        case OPTION_MINIMAP: minimapOn = !minimapOn; break;
        case OPTION_CROSSHAIR: crosshairOn = !crosshairOn; break;
        case OPTION_HITWALL: hitWallSoundOn ^= 1; break;
        case OPTION_USESOUND: useSoundOn ^= 1; break;
        case OPTION_MOUSE_Y: mouseYAxis ^= 1; break;
        case OPTION_JOYSTICK: useJoystick ^= 1; break;
        case OPTION_MOUSE:
            useMouse ^= 1;
            if (IN_IsGrabbed()) IN_WarpMouseToCenter();
            break;
        default: return;
    }
    DrawOptionsMenu();
    customizeMenu.current = -1;
    SD_PlaySound(SND_MENU_CHOOSE);
}

static void ShowOptionsMenu() {
    DrawOptionsMenu();
    MenuFadeIn();
    WaitMenuRelease();
}

int OptionsMenu(int) {
    ShowOptionsMenu();
    int which;
    while ((which = RunMenu(optionsMenu, optionsItems, nullptr)) >= 0) {
        if (optionsItems[which].handler)
            ShowOptionsMenu();
        else
            FlipOption(which);
    }
    MenuFadeOut();
    return 0;
}

// ---- mouse sensitivity --------------------------------------------------------------------

static void DrawSensitivitySlider(int s) {
    VL_BarVirtualCoord(60, 97, 200, 10, MENU_TEXT);
    DrawMenuOutline(60, 97, 200, 10, 0, MENU_HIGHLIGHT);
    DrawMenuOutline(60 + 20 * s, 97, 20, 10, 0, MENU_HIGHLIGHT);
    VL_BarVirtualCoord(61 + 20 * s, 98, 19, 9, 2);
}

static void DrawSensitivityScreen() {
    ClearMenuScreen();
    DrawKeyHelp();
    DrawMenuWindow(10, 80, 300, 30, MENU_BACKGROUND);
    FullTextWindow();
    SetTextColors(MENU_HIGHLIGHT, MENU_BACKGROUND);
    textCursorY = 82;
    US_CPrintLine("Adjust Mouse Sensitivity");
    SetTextColors(MENU_TEXT, MENU_BACKGROUND);
    PrintAt(14, 95, "Slow");
    PrintAt(269, 95, "Fast");
    DrawSensitivitySlider(mouseSensitivity);
    VL_UpdateDisplay();
    MenuFadeIn();
}

static void StepSensitivity(int delta) {
    int next = mouseSensitivity + delta;
    if (next < 0 || next > 9) return;
    mouseSensitivity = next;
    DrawSensitivitySlider(mouseSensitivity);
    VL_UpdateDisplay();
    SD_PlaySound(SND_MENU_STEP);
    MenuWaitTics(20);
}

int MouseSensitivityScreen(int) {
    int old = mouseSensitivity;
    DrawSensitivityScreen();
    IN_ForgetKeys();  // keys pressed before the screen opened are not for it
    for (;;) {
        SDL_Delay(5);
        ControlState state;
        ReadMenuControl(state);
        int direction = MenuDirection(state);
        if (direction == DIR_WEST || direction == DIR_NORTH) StepSensitivity(-1);
        if (direction == DIR_EAST || direction == DIR_SOUTH) StepSensitivity(+1);
        if (PressedAccept(state)) {
            SD_PlaySound(SND_MENU_CHOOSE);
            break;
        }
        if (PressedCancel(state)) {
            mouseSensitivity = old;
            SD_PlaySound(SND_MENU_BACK);
            break;
        }
    }
    WaitMenuRelease();
    MenuFadeOut();
    return 0;
}

// ---- control customisation ------------------------------------------------------------------

static const uint8_t buttonOrder[4] = {BUTTON_RUN, BUTTON_USE, BUTTON_ATTACK, BUTTON_STRAFE};
static const uint8_t moveOrder[4] = {DK_TURNLEFT, DK_TURNRIGHT, DK_FORWARD, DK_BACKWARD};
static const uint8_t strafeOrder[2] = {SK_LEFT, SK_RIGHT};
static const char* const buttonMarks[4] = {"b0", "b1", "b2", "b3"};
static const int rowY[ROW_KINDS] = {34, 73, 112, 138, 164};
static const int rowIndex[ROW_KINDS] = {2, 5, 8, 10, 12};  // row in 13-unit lines from y 8

static bool ColumnAllowed(int row, int column) {
    if (row == ROW_MOUSE) return column != 0;  // the mouse can't run
    if (row == ROW_STRAFE) return column < 2;
    return true;
}

static int CellX(int row, int column) { return row == ROW_STRAFE ? 60 + 120 * column : 60 + 60 * column; }

static const char* ButtonMark(const int32_t* map, int column) {
    for (int j = 0; j < 4; j++)
        if (map[j] == buttonOrder[column]) return buttonMarks[j];
    return "";
}

static const char* CellText(int row, int column) {
    switch (row) {
        case ROW_MOUSE: return ButtonMark(mouseButtonMap, column);
        case ROW_JOYSTICK: return ButtonMark(joystickButtonMap, column);
        case ROW_KEYS: return KeyName(buttonKeys[buttonOrder[column]]);
        case ROW_MOVEMENT: return KeyName(directionKeys[moveOrder[column]]);
        default: return KeyName(strafeKeys[strafeOrder[column]]);
    }
}

static bool RowDeviceOff(int row) {
    return (row == ROW_MOUSE && !useMouse) || (row == ROW_JOYSTICK && !useJoystick);
}

static void DrawCustomRow(int row, bool highlighted) {
    customizeItems[rowEntry[row]].active = RowDeviceOff(row) ? ITEM_DISABLED : ITEM_NORMAL;
    SetTextColors(RowDeviceOff(row) ? MENU_DISABLED : highlighted ? MENU_HIGHLIGHT : MENU_TEXT, MENU_BACKGROUND);
    int columns = row == ROW_STRAFE ? 2 : 4;
    for (int c = 0; c < columns; c++) PrintAt(CellX(row, c), rowY[row], CellText(row, c));
}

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
    SelectFirstActiveEntry(customizeMenu, customizeItems);
    VL_UpdateDisplay();
    MenuFadeIn();
}

static int highlightedEntry = -1;

static void DrawRowMarker(int entry) {
    int y = customizeMenu.y + MENU_ITEM_SPACING * entry;
    VL_HlinVirtualCoord(7, 32, y - 1, MENU_DISABLED);
    VL_HlinVirtualCoord(7, 32, y + 12, MENU_HIGHLIGHT);
    VL_HlinVirtualCoord(7, 32, y - 2, MENU_BORDER);
    VL_HlinVirtualCoord(7, 32, y + 13, MENU_BORDER);
}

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
    for (int j = 0; j < count; j++)
        if (map[j] == function) {
            map[j] = -1;
            break;
        }
    map[pressed] = function;
}

static int FirstButton(int bits) {
    for (int j = 0; j < 4; j++)
        if (bits & (1 << j)) return j;
    return -1;
}

static int ControlButtons(const ControlState& state) {
    return (state.button0 ? 1 : 0) | (state.button1 ? 2 : 0) | (state.button2 ? 4 : 0) | (state.button3 ? 8 : 0);
}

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
    if (keyDown[SDLK_ESCAPE] || lastKey == SDLK_ESCAPE || (state.button1 && row != ROW_JOYSTICK)) {
        SD_PlaySound(SND_MENU_BACK);
        return true;
    }
    return false;
}

// The cell blinks a "?" until a button or key is picked; the "?" is drawn
// in the cell's own text colour so that it shows on the cell's fill.
static void AssignCell(int row, int column, int x, int y) {
    if (row >= ROW_KEYS) IN_ForgetKeys();
    uint32_t last = TicClock();
    bool blank = false;
    ControlState state;
    ReadMenuControl(state);
    while (!TryAssign(row, column, state)) {
        if (TicClock() - last > 10) {
            last = TicClock();
            blank = !blank;
            if (blank) {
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
    DrawMenuWindow(5, y - 1, 310, 13, MENU_BACKGROUND);
    DrawCustomRow(row, true);
    DrawMenuWindow(x - 2, y, 60, 11, MENU_TEXT);
    DrawMenuOutline(x - 2, y, 60, 11, 0, MENU_HIGHLIGHT);
    SetTextColors(0, MENU_TEXT);
    PrintAt(x, y, CellText(row, column));
    SetTextColors(MENU_TEXT, MENU_BACKGROUND);
    VL_UpdateDisplay();
    WaitMenuRelease();
}

static int NextAllowedColumn(int row, int column, int delta) {
    do {
        column = (column + delta + 4) % 4;
    } while (!ColumnAllowed(row, column));
    return column;
}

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
        if (buttonRow && (keyDown[SDLK_RETURN] || keyDown[SDLK_LCTRL] || keyDown[SDLK_LALT])) {
            IN_ForgetKeys();
            state.button0 = state.button1 = 0;
        }
        bool assign = buttonRow ? ControlButtons(state) != 0 : lastKey == SDLK_RETURN;
        if (assign) {
            AssignCell(row, column, CellX(row, column), y);
            SetTextColors(MENU_TEXT, MENU_BACKGROUND);
            redraw = true;
            WaitMenuRelease();
            continue;
        }
        int direction = MenuDirection(state);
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
    DrawMenuWindow(5, y - 1, 310, 13, MENU_BACKGROUND);
}

int CustomizeScreen(int) {
    highlightedEntry = -1;
    DrawCustomizeScreen();
    int which;
    while ((which = RunMenu(customizeMenu, customizeItems, HighlightCustomRow)) >= 0) {
        int row = RowOfEntry(which);
        if (row < 0) continue;
        EditCustomRow(row);
        DrawCustomRow(row, row == ROW_MOUSE);
    }
    MenuFadeOut();
    return 0;
}

// ---- load and save ----------------------------------------------------------------------------

void BuildSlotPath(int slot, char* path, int size) {
    char name[sizeof saveFilePattern];
    std::snprintf(name, sizeof name, "%s", saveFilePattern);
    if (char* mark = std::strchr(name, '?')) *mark = static_cast<char>('0' + slot);
    if (configDirectory[0])
        std::snprintf(path, size, "%s/%s", configDirectory, name);
    else
        std::snprintf(path, size, "%s", name);
}

void ScanSavedGames() {
    for (int slot = 0; slot < SAVE_SLOT_COUNT; slot++) {
        char path[300];
        BuildSlotPath(slot, path, sizeof path);
        slotUsed[slot] = 0;
        std::memset(slotNames[slot], 0, SLOT_NAME_SIZE);
        FILE* file = std::fopen(path, "rb");
        if (!file) continue;
        slotUsed[slot] = 1;
        size_t n = std::fread(slotNames[slot], 1, SLOT_NAME_SIZE, file);
        (void)n;  // a short name area still names the slot by what it holds
        slotNames[slot][SLOT_NAME_SIZE - 1] = 0;
        std::fclose(file);
    }
}

static void DrawSlot(int slot, uint8_t colour) {
    int indent = loadSaveMenu.indent;
    SetTextColors(colour, MENU_BACKGROUND);
    DrawMenuOutline(85 + indent, 55 + MENU_ITEM_SPACING * slot, 136, 11, colour, colour);
    currentFont = 0;
    PrintAt(87 + indent, 56 + MENU_ITEM_SPACING * slot, slotUsed[slot] ? slotNames[slot] : "      - empty -");
    currentFont = 1;
}

static int highlightedSlot = -1;

static void HighlightSlot(int slot) {
    if (highlightedSlot >= 0) DrawSlot(highlightedSlot, MENU_TEXT);
    DrawSlot(slot, MENU_HIGHLIGHT);
    highlightedSlot = slot;
}

static void DrawSlotScreen(bool saving) {
    ClearMenuScreen();
    currentFont = 1;
    DrawKeyHelp();
    DrawMenuWindow(75, 50, 175, 140, MENU_BACKGROUND);
    DrawTitleStripes(10);
    VL_DrawPicture(60, 0, saving ? PIC_SAVE_TITLE : PIC_LOAD_TITLE);
    for (int slot = 0; slot < SAVE_SLOT_COUNT; slot++) DrawSlot(slot, MENU_TEXT);
    DrawMenuItems(loadSaveMenu, slotItems);
    highlightedSlot = -1;
    VL_UpdateDisplay();
}

static void ShowSlotScreen(bool saving) {
    DrawSlotScreen(saving);
    MenuFadeIn();
    WaitMenuRelease();
}

static void DrawSlotBusy(bool saving) {
    DrawMenuWindow(96, 80, 130, 42, MENU_TEXT);
    DrawMenuOutline(96, 80, 130, 42, 0, MENU_HIGHLIGHT);
    VL_DrawPicture(104, 85, PIC_DISK_1);
    currentFont = 1;
    SetTextColors(0, MENU_TEXT);
    PrintAt(142, 93, saving ? "Saving..." : "Loading...");
    VL_UpdateDisplay();
}

// Reads slot `slot` into the world; false (the world untouched) when the
// file can't be opened or is refused.
static bool LoadSlot(int slot, int x, int y) {
    char path[300];
    BuildSlotPath(slot, path, sizeof path);
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    bool loaded = std::fseek(file, SAVE_NAME_BYTES, SEEK_SET) == 0;
    gameWasLoaded = true;
    loaded = loaded && LoadGameState(file, x, y);
    gameWasLoaded = loaded;
    std::fclose(file);
    return loaded;
}

// The new file is written beside the old one and replaces it only when
// complete, so a failed save leaves the previous one in the slot.
static bool WriteSlot(int slot, int x, int y) {
    char path[300];
    BuildSlotPath(slot, path, sizeof path);
    FILE* file = BeginReplacement(path);
    if (!file) return false;
    char name[SAVE_NAME_BYTES] = {};
    std::snprintf(name, sizeof name, "%s", slotNames[slot]);
    std::fwrite(name, 1, sizeof name, file);
    SaveGameState(file, x, y);
    return FinishReplacement(file, path);
}

// The status bar shows the loaded game; the minimap is switched off.
// The minimap goes off first so that the redrawn bar shows the loaded weapon
// in the place the minimap covered; the whole bar is redrawn because ammunition,
// keys and weapon come from the loaded game too.
static void RedrawStatusAfterQuickLoad() {
    minimapOn = false;
    DrawGameScreen();
}

int LoadGameScreen(int quick) {
    if (quick) {
        int slot = loadSaveMenu.current;
        if (!slotUsed[slot] || !LoadSlot(slot, 0, 0)) return 0;
        gameWasLoaded = false;
        RedrawStatusAfterQuickLoad();
        ResumeLevelMusic(savedMusicOffset);
        return 1;
    }
    int result = 0;
    ShowSlotScreen(false);
    int which;
    while (!result && (which = RunMenu(loadSaveMenu, slotItems, HighlightSlot)) >= 0) {
        if (!slotUsed[which]) continue;
        SD_PlaySound(SND_MENU_CHOOSE);
        DrawSlotBusy(false);
        if (!LoadSlot(which, 104, 85)) {
            DrawSlotScreen(false);
            continue;
        }
        panelDone = 1;
        SD_PlaySound(SND_MENU_CHOOSE);
        result = quickSlotReady = 1;
    }
    MenuFadeOut();
    return result;
}

static bool ConfirmOverwrite(int slot) {
    if (!slotUsed[slot]) return true;
    bool yes = AskYesNo("There's already a game\nsaved at this position.\n      Overwrite? (Y/N)");
    DrawSlotScreen(true);
    if (yes) DrawSlot(slot, MENU_HIGHLIGHT);
    return yes;
}

static void EraseNameField(int slot) {
    int indent = loadSaveMenu.indent;
    VL_BarVirtualCoord(86 + indent, 56 + MENU_ITEM_SPACING * slot, 159 - indent, 10, MENU_BACKGROUND);
}

// Edits the slot's name; true when a new name was accepted.
static bool EditSlotName(int slot, char* name) {
    int indent = loadSaveMenu.indent;
    SD_PlaySound(SND_MENU_CHOOSE);
    currentFont = 0;
    if (!slotUsed[slot]) EraseNameField(slot);
    VL_UpdateDisplay();
    return US_EditLine(87 + indent, 56 + MENU_ITEM_SPACING * slot, name, slotUsed[slot] ? slotNames[slot] : "", true,
                       SLOT_NAME_SIZE - 1, 145 - indent);
}

int SaveGameScreen(int quick) {
    if (quick) {
        int slot = loadSaveMenu.current;
        return slotUsed[slot] && WriteSlot(slot, 0, 0) ? 1 : 0;
    }
    int result = 0;
    ShowSlotScreen(true);
    int which;
    while (!result && (which = RunMenu(loadSaveMenu, slotItems, HighlightSlot)) >= 0) {
        if (!ConfirmOverwrite(which)) continue;
        char name[128] = {};
        if (!EditSlotName(which, name)) {
            EraseNameField(which);
            DrawSlot(which, MENU_HIGHLIGHT);
            VL_UpdateDisplay();
            SD_PlaySound(SND_MENU_BACK);
            continue;
        }
        char oldName[SLOT_NAME_SIZE];
        std::memcpy(oldName, slotNames[which], SLOT_NAME_SIZE);
        int wasUsed = slotUsed[which];
        std::memset(slotNames[which], 0, SLOT_NAME_SIZE);
        std::memcpy(slotNames[which], name, strnlen(name, SLOT_NAME_SIZE - 1));
        slotUsed[which] = 1;
        DrawSlotBusy(true);
        if (!WriteSlot(which, 104, 85)) {
            std::memcpy(slotNames[which], oldName, SLOT_NAME_SIZE);
            slotUsed[which] = wasUsed;
            ShowMessageBox("The game could not be saved.");
            IN_Acknowledge();
            DrawSlotScreen(true);
            continue;
        }
        SD_PlaySound(SND_MENU_CHOOSE);
        result = quickSlotReady = 1;
        currentFont = 1;
    }
    MenuFadeOut();
    return result;
}

// ---- view size -------------------------------------------------------------------------------

static void DrawViewSizeScreen(int setting) {
    int rows = static_cast<int>(screenHeight / scaleFactor);
    VL_BarVirtualCoord(0, rows - 40, 320, 40, playBorderColor);
    PreviewSceneSize(setting);
    SetTextColors(MENU_HIGHLIGHT, MENU_BACKGROUND);
    FullTextWindow();
    textCursorY = static_cast<uint16_t>(rows - 39);
    US_WriteCenteredLines("Use arrows to size\nENTER to accept\nESC to cancel");
    VL_UpdateDisplay();
}

static void StepViewSize(int& setting, int delta) {
    setting += delta;
    if (setting < MINVIEWSIZE) setting = MINVIEWSIZE;
    bool redrawAll = delta < 0 ? setting > MAXVIEWSIZE - 2 : setting > MAXVIEWSIZE;
    if (setting > MAXVIEWSIZE) setting = MAXVIEWSIZE;
    if (redrawAll)
        DrawViewSizeScreen(setting);
    else
        PreviewSceneSize(setting);
    VL_UpdateDisplay();
    SD_PlaySound(SND_MENU_TICK);
    MenuWaitTics(10);
}

int ChangeViewScreen(int) {
    textWindowLeft = textWindowTop = 0;
    textWindowWidth = 320;
    textWindowHeight = 200;
    int old = viewSizeSetting, setting = viewSizeSetting;
    DrawViewSizeScreen(setting);
    MenuFadeIn();
    IN_ForgetKeys();  // keys pressed before the screen opened are not for it
    for (;;) {
        CheckMenuPause();
        SDL_Delay(5);
        ControlState state;
        ReadMenuControl(state);
        int direction = MenuDirection(state);
        if (direction == DIR_SOUTH || direction == DIR_WEST) StepViewSize(setting, -1);
        if (direction == DIR_NORTH || direction == DIR_EAST) StepViewSize(setting, +1);
        if (state.button0 || MenuKeyPressed(SDLK_RETURN)) break;
        if (PressedCancel(state)) {
            SD_PlaySound(SND_MENU_BACK);
            MenuFadeOut();
            ClearScreenMargin();
            return 0;
        }
    }
    if (setting != old) {
        SD_PlaySound(SND_MENU_CHOOSE);
        ShowMessageBox("Thinking...");
        ApplyViewSizeSetting(setting);
    }
    SD_PlaySound(SND_MENU_CHOOSE);
    MenuFadeOut();
    ClearScreenMargin();
    return 0;
}

// ---- jukebox ----------------------------------------------------------------------------------------

void RunJukebox() {
    IN_ForgetKeys();
    if (!adlibAvailable && !blasterAvailable) return;
    MenuFadeOut();
    int page = static_cast<int>((SDL_GetTicks() / 10) % 3) * JUKEBOX_PAGE_SIZE;
    MenuItem* items = &jukeboxItems[page];
    CA_LoadGraphicsChunk(MENU_FONT_CHUNK);
    for (int chunk = FIRST_MENU_CHUNK; chunk <= LAST_MENU_CHUNK; chunk++) CA_LoadGraphicsChunk(chunk);
    CA_LoadSoundSet();
    currentFont = 1;
    ClearMenuScreen();
    DrawKeyHelp();
    DrawTitleStripes(10);
    SetTextColors(MENU_TEXT, MENU_BACKGROUND);
    DrawMenuWindow(22, 54, 280, 91, MENU_BACKGROUND);
    DrawMenuItems(jukeboxMenu, items);
    SetTextColors(2, MENU_BACKGROUND);
    FullTextWindow();
    textCursorY = 15;
    US_CPrintLine("Tolvan's Jukebox");
    SetTextColors(MENU_TEXT, MENU_BACKGROUND);
    VL_UpdateDisplay();
    MenuFadeIn();
    int playing = -1;
    int which;
    while ((which = RunMenu(jukeboxMenu, items, nullptr)) >= 0) {
        if (playing >= 0) items[playing].active = ITEM_NORMAL;
        StartMenuMusic(jukeboxSongs[page + which]);
        items[which].active = ITEM_MARKED;
        playing = which;
        DrawMenuItems(jukeboxMenu, items);
        VL_UpdateDisplay();
    }
    MenuFadeOut();
    IN_ForgetKeys();
    for (int chunk = FIRST_MENU_CHUNK; chunk <= LAST_MENU_CHUNK; chunk++) CA_FreeGraphicsChunk(chunk);
}
