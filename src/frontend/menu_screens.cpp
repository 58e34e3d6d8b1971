// The main menu, the new-game screen, the scores, quit and end-game questions,
// and the pieces every screen of the control panel shares.
#include "frontend/menu_screens.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/record_bytes.h"
#include "base/run_options.h"
#include "frontend/intermission.h"
#include "frontend/menu_pieces.h"
#include "frontend/saved_games.h"
#include "frontend/text_pages.h"
#include "input/control_devices.h"
#include "input/input.h"
#include "sound/sound_manager.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "world/control_config.h"
#include "world/player.h"
#include "world/world_model.h"

// Runs the control panel's main menu and the screens reached from it. MainMenuLoop draws the menu,
// lets RunMenu return a row and repeats until panelDone is set, either by the loop itself or by a
// screen such as NewGameScreen. The rows are shared, changeable state: one serves as both "View
// Scores" and "End Game", another as "Readme" and "Back to Game". Screens opened from a row leave
// the display faded out, and the loop then redraws the menu and fades it in.
static const char endGameQuestion[] = "Are you sure you want\nto end the game you\nare playing? (Y/N):";

// ---- menu tables -------------------------------------------------------------------

MenuInfo mainMenu = {76, 55, MAIN_ITEM_COUNT, 0, 24};
// The MAIN_ constants index this table, so its order must match them. The empty text belongs to
// MAIN_README and is filled in by DrawMainMenu on every draw.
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
// The row index goes straight to SetupNewGame as its first argument: Easy is 0, Normal 1, Hard 2.
// Reordering the rows changes what is started.
static MenuItem difficultyItems[3] = {
    {ITEM_NORMAL, "Easy", nullptr},
    {ITEM_NORMAL, "Normal", nullptr},
    {ITEM_NORMAL, "Hard", nullptr},
};

// ---- shared pieces ---------------------------------------------------------------------

void SetItemText(MenuItem& item, const char* text) { std::snprintf(item.text, sizeof item.text, "%s", text); }

// Keeps the cursor where it is if that row is active, otherwise moves it to the first active row.
// With the cursor on a disabled "Save Game" (row 4), it goes to row 0. If no row is active, the
// cursor stays unchanged.
void SelectFirstActiveEntry(MenuInfo& menu, const MenuItem items[]) {
    if (menu.current >= 0 && items[menu.current].active) return;
    for (int i = 0; i < menu.count; i++)
        if (items[i].active) {
            menu.current = static_cast<int16_t>(i);
            return;
        }
}

void DrawKeyHelp() { VL_DrawPicture(112, 184, PIC_KEY_HELP); }

void FadeToBlack(int steps) { VL_FadeToColor(0, 255, 0, 0, 0, steps); }

void ClearScreenMargin() {
    if (VL_LayoutHasMargin()) VL_FillScreen(0);
}

void PrintAt(int x, int y, const char* text) {
    textCursorX = static_cast<uint16_t>(x);
    textCursorY = static_cast<uint16_t>(y);
    US_WriteText(text);
}

void SetTextColors(uint8_t colour, uint8_t background) {
    textColor = colour;
    textBackColor = background;
}

// Sets only the horizontal extent; the window's top and height keep their earlier values.
void FullTextWindow() {
    textWindowLeft = 0;
    textWindowWidth = 320;
}

void DrawMark(int x, int y, bool on) { VL_DrawPicture(x, y, on ? PIC_MARK_ON : PIC_MARK_OFF); }

bool PressedAccept(const ControlState& state) {
    return state.button0 || MenuKeyPressed(SDLK_SPACE) || MenuKeyPressed(SDLK_RETURN);
}

bool PressedCancel(const ControlState& state) { return state.button1 || MenuKeyPressed(SDLK_ESCAPE); }

// ---- main menu -------------------------------------------------------------------------

void ShowViewScoresEntry() {
    SetItemText(mainMenuItems[MAIN_VIEW_SCORES], "View Scores");
    mainMenuItems[MAIN_VIEW_SCORES].active = ITEM_NORMAL;
    mainMenuItems[MAIN_VIEW_SCORES].handler = ViewScoresScreen;
}

// The null handler is more than an empty slot: MainMenuLoop tests it to tell "End Game" from "View
// Scores", since both return the same row index.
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
                    // No redraw is needed on a "no", because AskEndGame has already drawn the menu
                    // over the question.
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
            // A cancelled menu (-1) asks the same question as "Quit"; if the answer is no, AskQuit
            // redraws the menu and the loop goes on.
            case -1: AskQuit(0); break;
            default:
                // A cancelled NewGameScreen has faded out, so the menu must be drawn and faded in
                // again. After a new game is set up, panelDone is 1 and the menu stays hidden.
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
    // DrawScoreTable leaves font 0 selected, so font 1 is put back here for the menus.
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
        // The question was drawn over this screen, so it is drawn afresh before the choice.
        DrawDifficultyScreen();
    }
    int which = RunMenu(difficultyMenu, difficultyItems, nullptr);
    if (which < 0) {
        MenuFadeOut();
        return 0;
    }
    SD_PlaySound(SND_MENU_CHOOSE);
    SetupNewGame(which, 0);
    // Ends MainMenuLoop once this screen returns. The cancel paths above leave panelDone and
    // quickSlotReady untouched, so a running game carries on as it was.
    panelDone = 1;
    MenuFadeOut();
    quickSlotReady = 0;
    return 0;
}
