// The screens of the control panel: main menu, new game, sound, options,
// mouse sensitivity, control customisation, load/save, view size, scores,
// quit, end game, the jukebox, the key-name table and the save-slot scan.
#pragma once
#include "frontend/control_panel.h"

// Main-menu entries.
constexpr int MAIN_NEW_GAME = 0;
constexpr int MAIN_SOUND = 1;
constexpr int MAIN_OPTIONS = 2;
constexpr int MAIN_LOAD_GAME = 3;
constexpr int MAIN_SAVE_GAME = 4;
constexpr int MAIN_CHANGE_VIEW = 5;
constexpr int MAIN_VIEW_SCORES = 6;
constexpr int MAIN_README = 7;  // "Back to Game" while a game is in progress
constexpr int MAIN_QUIT = 8;
constexpr int MAIN_ITEM_COUNT = 9;

constexpr int JUKEBOX_SONG_COUNT = 18;
constexpr int JUKEBOX_PAGE_SIZE = 6;

extern MenuInfo mainMenu;
extern MenuItem mainMenuItems[MAIN_ITEM_COUNT];
extern MenuInfo difficultyMenu;
extern MenuInfo soundMenu;
extern MenuInfo optionsMenu;
extern MenuInfo customizeMenu;
extern MenuInfo loadSaveMenu;
extern MenuInfo jukeboxMenu;
extern const int jukeboxSongs[JUKEBOX_SONG_COUNT];

// The main menu's loop, run by RunControlPanel until panelDone.
void MainMenuLoop();
void DrawMainMenu();
int NewGameScreen(int);
int SoundMenu(int);
int OptionsMenu(int);
int MouseSensitivityScreen(int);
int CustomizeScreen(int);
int LoadGameScreen(int quick);  // 1 when a game was loaded
int SaveGameScreen(int quick);  // 1 when a game was saved
int ChangeViewScreen(int);
int ViewScoresScreen(int);
int AskQuit(int);
int AskEndGame(int);  // 1 when the game was ended

// Main-menu entry 6: "View Scores" with its viewer, or "End Game" without.
void ShowViewScoresEntry();
void ShowEndGameEntry();
// Main-menu entry 4 ("Save Game") enabled or disabled.
void EnableSaveGameEntry(bool enabled);

// Fills slotUsed and slotNames from the slot files.
void ScanSavedGames();
// Path of save slot n in the configuration directory (buffer of 300 bytes).
void BuildSlotPath(int slot, char* path, int size);

// The start-up jukebox.
void RunJukebox();
