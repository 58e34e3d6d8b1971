// The control panel driven by key presses in the SDL event queue, headless:
// which entry the cursor lands on, which screen acts, what it leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/graphics_archive.h"
#include "frontend/control_panel.h"
#include "frontend/menu_screens.h"
#include "frontend/saved_games.h"
#include "input/control_devices.h"
#include "input/input.h"
#include "input/key_names.h"
#include "panel_fixture.h"
#include "shell/config_file.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "video_fixture.h"
#include "view/frame.h"
#include "view/projection.h"
#include "world/control_config.h"
#include "world/level_setup.h"
#include "world/palette_flashes.h"
#include "world/status_bar.h"
#include "world/world_model.h"

namespace {

constexpr int GAP = 350;  // ms between key presses: longer than a fade or a cursor step

// Gives each test a small map, a 320 x 200 screen and a panel at rest. The menus and the game
// state are globals, so SetUp resets the flags and cursor positions that the key scripts count
// from; a script starting on the wrong entry would act on another screen.
class ControlPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int p = 0; p < MAPPLANES; p++) plane[p].assign(MAPPLANEWORDS, 0);
        for (int y = 0; y < GRIDSIZE; y++)
            for (int x = 0; x < GRIDSIZE; x++) {
                // The outermost tiles get 1 and all others AREABASE, which makes one open room
                // with a rim; plane 2 stays zero.
                bool edge = x == 0 || y == 0 || x == GRIDSIZE - 1 || y == GRIDSIZE - 1;
                plane[0][y * GRIDSIZE + x] = edge ? 1 : AREABASE;
            }
        plane[1][10 * GRIDSIZE + 10] = 19;  // the player
        const uint16_t* planes[MAPPLANES] = {plane[0].data(), plane[1].data(), plane[2].data()};
        settings = CurrentConfiguration();
        screen = std::make_unique<TestScreen>(320, 200);
        archive = std::make_unique<PanelArchive>(planes);
        CA_LoadGraphicsChunk(FIRSTFONTCHUNK);  // font 0 stays loaded from start-up on
        mkdir("config", 0755);
        std::strcpy(configDirectory, "config");
        std::strcpy(saveFilePattern, "savegam?.tvk");
        BuildKeyNames();
        ScanSavedGames();
        playInProgress = false;
        newGameRequested = false;
        gameWasLoaded = false;
        ShowViewScoresEntry();
        EnableSaveGameEntry(false);
        mainMenu.current = 0;
        loadSaveMenu.current = 0;
        quickSlotReady = 0;
    }
    void TearDown() override {
        ApplyConfiguration(settings);  // the settings the next tests expect
        configDirectory[0] = 0;
        playInProgress = false;
        newGameRequested = false;
        gameWasLoaded = false;
        archive.reset();
        screen.reset();
    }

    // Starts a level as the game loop does before play.
    void StartLevel() {
        // The request flag is cleared after SetupNewGame, so the panel opens on a running game
        // with no request pending. Without playInProgress the panel would behave as it does before
        // play, for example showing "Readme" in place of "Back to Game".
        SetupNewGame(1, 0);
        newGameRequested = false;
        SetupLevel();
        playInProgress = true;
    }

    std::vector<uint16_t> plane[MAPPLANES];
    ConfigRecord settings;
    std::unique_ptr<TestScreen> screen;
    std::unique_ptr<PanelArchive> archive;
};

// Entries 0, 3 and 4 can be chosen; 1 is a blank gap and 2 a named entry that is switched off, so
// both kinds of skipped entry lie next to each other.
MenuItem testItems[5] = {
    {ITEM_NORMAL, "Alpha", nullptr},   {ITEM_DISABLED, "", nullptr},    {ITEM_DISABLED, "Bravo", nullptr},
    {ITEM_NORMAL, "Charlie", nullptr}, {ITEM_NORMAL, "Delta", nullptr},
};

// start is the entry the cursor stands on when the menu opens, and chosen is the number RunMenu
// must return, -1 for Esc.
struct MenuCase {
    std::vector<KeyPress> keys;
    int start;
    int chosen;
};

TEST_F(ControlPanelTest, CursorSkipsGapsAndDisabledEntriesWrapsAndJumpsByLetter) {
    const MenuCase cases[] = {
        {{{SDLK_DOWN, GAP}, {SDLK_RETURN, GAP}}, 0, 3},                    // over the gap and "Bravo"
        {{{SDLK_DOWN, GAP}, {SDLK_DOWN, GAP}, {SDLK_RETURN, GAP}}, 3, 0},  // wraps at the bottom
        {{{SDLK_UP, GAP}, {SDLK_RETURN, GAP}}, 0, 4},                      // wraps at the top
        {{{SDLK_c, GAP}, {SDLK_RETURN, GAP}}, 4, 3},                       // a letter jumps to its entry
        {{{SDLK_b, GAP}, {SDLK_RETURN, GAP}}, 3, 3},                       // never to a disabled one
        {{{SDLK_SPACE, GAP}}, 1, 1},                                       // chooses where it stands
        {{{SDLK_ESCAPE, GAP}}, 4, -1},
    };
    EnterControlPanel();
    for (const MenuCase& c : cases) {
        MenuInfo menu = {76, 55, 5, static_cast<int16_t>(c.start), 24};
        int chosen;
        {
            KeyFeeder feeder(c.keys);
            chosen = RunMenu(menu, testItems, nullptr);
        }
        EXPECT_EQ(chosen, c.chosen) << "from entry " << c.start;
        if (chosen >= 0) {
            EXPECT_EQ(menu.current, chosen);
        }
    }
    LeaveControlPanel();
}

TEST_F(ControlPanelTest, NewGameWithADifficultyLeavesTheRequestAndEndGameEntry) {
    // The difficulty cursor starts on 2, so after Return on New Game a single Up moves it to 1,
    // the difficulty checked below. The longer waits of 2 * GAP leave time for a screen change.
    difficultyMenu.current = 2;
    KeyFeeder feeder({{SDLK_RETURN, 2 * GAP}, {SDLK_UP, 2 * GAP}, {SDLK_RETURN, GAP}});
    RunControlPanel(0);
    EXPECT_TRUE(newGameRequested);
    EXPECT_EQ(panelDone, 1);
    EXPECT_EQ(gameState.difficulty, 1);
    EXPECT_EQ(gameState.health, 100);
    EXPECT_STREQ(mainMenuItems[MAIN_VIEW_SCORES].text, "End Game");
    EXPECT_EQ(mainMenuItems[MAIN_VIEW_SCORES].handler, nullptr);
}

TEST_F(ControlPanelTest, OptionsFlipTheMinimapAndTheMenuComesBack) {
    const bool before = minimapOn;
    // With -1 the options screen has no entry yet and must find its first enabled one itself,
    // entry 0. The difficulty cursor is put on 0, so the last Return of the script asks for a game
    // of difficulty 0.
    optionsMenu.current = -1;
    difficultyMenu.current = 0;
    KeyFeeder feeder({{SDLK_DOWN, 2 * GAP},
                      {SDLK_DOWN, GAP},
                      {SDLK_RETURN, GAP},      // Options
                      {SDLK_RETURN, 2 * GAP},  // the first enabled entry: Minimap Enabled
                      {SDLK_ESCAPE, GAP},
                      {SDLK_n, 2 * GAP},  // "N" jumps to New Game
                      {SDLK_RETURN, GAP},
                      {SDLK_RETURN, 2 * GAP}});
    RunControlPanel(0);
    EXPECT_NE(minimapOn, before);
    EXPECT_EQ(optionsMenu.current, 0);
    EXPECT_TRUE(newGameRequested);
    EXPECT_EQ(gameState.difficulty, 0);
}

TEST_F(ControlPanelTest, SaveInSlotZeroWithATypedNameThenLoadItBack) {
    StartLevel();
    gameState.score = 4321;
    {
        // F2 opens the save screen directly, with the cursor on slot 0. Return starts the name and
        // the second Return saves it. The script needs an empty slot: a used one would ask a
        // question before the name could be typed.
        KeyFeeder feeder({{SDLK_RETURN, 2 * GAP}, {SDLK_h, GAP}, {SDLK_i, GAP}, {SDLK_RETURN, GAP}});
        RunControlPanel(SDLK_F2);
    }
    EXPECT_EQ(slotUsed[0], 1);
    EXPECT_STREQ(slotNames[0], "hi");
    EXPECT_EQ(quickSlotReady, 1);
    FILE* file = std::fopen("config/savegam0.tvk", "rb");
    ASSERT_NE(file, nullptr);
    char name[SAVE_NAME_BYTES];
    ASSERT_EQ(std::fread(name, 1, sizeof name, file), sizeof name);
    std::fclose(file);
    EXPECT_STREQ(name, "hi");

    // Wiping the names in memory first means that the "hi" found after the scan can only have come
    // from the disk.
    std::memset(slotNames, 0, sizeof slotNames);
    ScanSavedGames();
    EXPECT_STREQ(slotNames[0], "hi");

    gameState.score = 0;
    {
        KeyFeeder feeder({{SDLK_RETURN, 2 * GAP}});
        RunControlPanel(SDLK_F3);
    }
    EXPECT_TRUE(gameWasLoaded);
    EXPECT_EQ(gameState.score, 4321);
}

TEST_F(ControlPanelTest, CancellingTheNameLeavesTheSlotEmpty) {
    StartLevel();
    // Down moves to slot 1 and Return begins a name; the first Esc drops the typed x and the
    // second leaves the save screen.
    KeyFeeder feeder({{SDLK_DOWN, 2 * GAP}, {SDLK_RETURN, GAP}, {SDLK_x, GAP}, {SDLK_ESCAPE, GAP}, {SDLK_ESCAPE, GAP}});
    RunControlPanel(SDLK_F2);
    EXPECT_EQ(slotUsed[1], 0);
    EXPECT_NE(access("config/savegam1.tvk", F_OK), 0);
}

TEST_F(ControlPanelTest, EndGameFromTheMainMenuRestoresViewScores) {
    StartLevel();
    ShowEndGameEntry();
    mainMenu.current = MAIN_VIEW_SCORES;
    KeyFeeder feeder({{SDLK_RETURN, 2 * GAP}, {SDLK_y, GAP}});
    RunControlPanel(SDLK_ESCAPE);
    EXPECT_EQ(exitReason, EXIT_DIED);
    EXPECT_EQ(gameState.lives, 0);
    EXPECT_STREQ(mainMenuItems[MAIN_VIEW_SCORES].text, "View Scores");
    EXPECT_EQ(mainMenuItems[MAIN_SAVE_GAME].active, ITEM_DISABLED);
}

// Reads the score straight from a save file, so a test sees what was written without loading it.
// The score is four bytes, lowest first, 8 bytes after the name field: 200 is stored as 200, 0, 0,
// 0. A missing or short file gives -1. The top byte is made unsigned before the shift, because 128
// or more shifted by 24 does not fit a signed int.
int32_t SavedScore(const char* path) {
    FILE* file = std::fopen(path, "rb");
    uint8_t bytes[SAVE_NAME_BYTES + 12] = {};
    size_t n = file ? std::fread(bytes, 1, sizeof bytes, file) : 0;
    if (file) std::fclose(file);
    if (n < sizeof bytes) return -1;
    const uint8_t* score = bytes + SAVE_NAME_BYTES + 8;
    return static_cast<int32_t>(score[0] | score[1] << 8 | score[2] << 16 | static_cast<uint32_t>(score[3]) << 24);
}

TEST_F(ControlPanelTest, HotKeysSaveQuicklyLoadQuicklyAndEndTheGame) {
    CA_LoadGraphicsChunk(STATUSBARCHUNK);  // the play screen is redrawn after a hot key
    VL_LoadLatches();
    StartLevel();
    EXPECT_EQ(HandleGameHotkey(SDLK_F1), 0) << "only F7 to F10 are hot keys";
    // Each step sets a new score, which shows the save or load that took effect: 100 from the
    // named save, 200 from the quick save, and from 300 back to 200 by the quick load.
    gameState.score = 100;
    {
        // No save yet in this game: F8 opens the save screen; Esc leaves it.
        KeyFeeder feeder({{SDLK_ESCAPE, 3 * GAP}});
        EXPECT_EQ(HandleGameHotkey(SDLK_F8), 1);
    }
    // F8 counted as handled although nothing was saved. The quick slot is still not ready, so the
    // next F8 opens the save screen again instead of writing at once.
    EXPECT_EQ(slotUsed[0], 0);
    {
        KeyFeeder feeder({{SDLK_RETURN, 3 * GAP}, {SDLK_q, GAP}, {SDLK_RETURN, GAP}});
        EXPECT_EQ(HandleGameHotkey(SDLK_F8), 1);
    }
    EXPECT_EQ(SavedScore("config/savegam0.tvk"), 100);
    EXPECT_EQ(quickSlotReady, 1);
    gameState.score = 200;
    EXPECT_EQ(HandleGameHotkey(SDLK_F8), 1) << "a quick save asks nothing";
    EXPECT_EQ(SavedScore("config/savegam0.tvk"), 200);
    gameState.score = 300;
    {
        KeyFeeder feeder({{SDLK_y, 2 * GAP}});
        EXPECT_EQ(HandleGameHotkey(SDLK_F9), 1);
    }
    EXPECT_EQ(gameState.score, 200);
    EXPECT_FALSE(gameWasLoaded) << "a quick load goes on playing at once";
    exitReason = EXIT_NONE;
    {
        KeyFeeder feeder({{SDLK_y, 2 * GAP}});
        EXPECT_EQ(HandleGameHotkey(SDLK_F7), 1);
    }
    EXPECT_EQ(exitReason, EXIT_DIED);
    EXPECT_EQ(quickSlotReady, 0);
}

TEST_F(ControlPanelTest, QuickLoadSwitchesTheMinimapOffAndShowsTheWeapon) {
    CA_LoadGraphicsChunk(STATUSBARCHUNK);
    VL_LoadLatches();
    StartLevel();
    {
        KeyFeeder feeder({{SDLK_RETURN, 3 * GAP}, {SDLK_q, GAP}, {SDLK_RETURN, GAP}});
        ASSERT_EQ(HandleGameHotkey(SDLK_F8), 1);
    }
    ASSERT_EQ(quickSlotReady, 1);
    minimapOn = true;
    {
        KeyFeeder feeder({{SDLK_y, 2 * GAP}});
        EXPECT_EQ(HandleGameHotkey(SDLK_F9), 1);
    }
    EXPECT_FALSE(minimapOn);
    // The weapon box of the 320 x 200 bar: column 32, row 8 below the bar's top at 160.
    int afterLoad = VL_GetPixel(8 * 32, 168);
    // Drawing the weapon again must not change the pixel at x 256: had the load left something
    // else in the box, this call would cover it and the two readings could differ.
    ShowWeapon();
    EXPECT_EQ(afterLoad, VL_GetPixel(8 * 32, 168)) << "the bar shows the weapon once the minimap is off";
}

TEST_F(ControlPanelTest, OptionsScreenDrawsItsCursorEntrySelectedWithoutAReprint) {
    // The cursor comes to the options screen with no entry of its own, and the
    // last menu left on the same entry number, so RunMenu reprints nothing.
    optionsMenu.current = -1;
    menuLastItem = 0;
    menuRedrawItem = 0;
    EnterControlPanel();
    {
        KeyFeeder feeder({{SDLK_ESCAPE, 2 * GAP}});
        OptionsMenu(0);
    }
    ASSERT_EQ(optionsMenu.current, 0);
    // The scan covers the first entry's text from the indent to the right screen edge, which
    // leaves out the cursor column to its left. Counting both colours shows a text that is missing
    // as well as one drawn unselected.
    int selected = 0, normal = 0;
    for (int y = optionsMenu.y; y < optionsMenu.y + MENU_ITEM_SPACING - 2; y++)
        for (int x = optionsMenu.x + optionsMenu.indent; x < 320; x++) {
            int pixel = VL_GetPixel(x, y);
            selected += pixel == menuColorSelected[ITEM_NORMAL];
            normal += pixel == menuColorNormal[ITEM_NORMAL];
        }
    EXPECT_GT(selected, 0);
    EXPECT_EQ(normal, 0) << "the first entry is drawn in the selected colour only";
    LeaveControlPanel();
}

TEST_F(ControlPanelTest, MainEntrySevenFollowsTheGame) {
    EnterControlPanel();
    DrawMainMenu();
    EXPECT_STREQ(mainMenuItems[MAIN_README].text, "Readme");
    EXPECT_EQ(mainMenuItems[MAIN_README].active, ITEM_NORMAL);
    playInProgress = true;
    DrawMainMenu();
    EXPECT_STREQ(mainMenuItems[MAIN_README].text, "Back to Game");
    EXPECT_EQ(mainMenuItems[MAIN_README].active, ITEM_MARKED);
    LeaveControlPanel();
}

TEST_F(ControlPanelTest, SavingIntoAUsedSlotAsksFirst) {
    StartLevel();
    {
        KeyFeeder feeder({{SDLK_RETURN, 2 * GAP}, {SDLK_a, GAP}, {SDLK_RETURN, GAP}});
        RunControlPanel(SDLK_F2);
    }
    ASSERT_STREQ(slotNames[0], "a");
    {
        // No: nothing changes, and Esc leaves the screen.
        KeyFeeder feeder({{SDLK_RETURN, 2 * GAP}, {SDLK_n, 2 * GAP}, {SDLK_ESCAPE, 2 * GAP}});
        RunControlPanel(SDLK_F2);
    }
    EXPECT_STREQ(slotNames[0], "a");
    {
        // Yes: the name is edited from the old one.
        KeyFeeder feeder({{SDLK_RETURN, 2 * GAP}, {SDLK_y, 2 * GAP}, {SDLK_b, 2 * GAP}, {SDLK_RETURN, GAP}});
        RunControlPanel(SDLK_F2);
    }
    EXPECT_STREQ(slotNames[0], "ab");
}

TEST_F(ControlPanelTest, SensitivitySliderAcceptsOrRestores) {
    EnterControlPanel();
    // Each block starts from the value the one before left. From 5, two steps right and Return
    // give 7; three steps left would give 4, but Esc brings back 7; three steps right would give
    // 10, but stop at 9.
    mouseSensitivity = 5;
    {
        KeyFeeder feeder({{SDLK_RIGHT, 2 * GAP}, {SDLK_RIGHT, GAP}, {SDLK_RETURN, GAP}});
        MouseSensitivityScreen(0);
    }
    EXPECT_EQ(mouseSensitivity, 7);
    {
        KeyFeeder feeder({{SDLK_LEFT, 2 * GAP}, {SDLK_LEFT, GAP}, {SDLK_LEFT, GAP}, {SDLK_ESCAPE, GAP}});
        MouseSensitivityScreen(0);
    }
    EXPECT_EQ(mouseSensitivity, 7) << "cancelling keeps the old value";
    {
        KeyFeeder feeder({{SDLK_RIGHT, 2 * GAP}, {SDLK_RIGHT, GAP}, {SDLK_RIGHT, GAP}, {SDLK_RETURN, GAP}});
        MouseSensitivityScreen(0);
    }
    EXPECT_EQ(mouseSensitivity, 9) << "the slider stops at 9";
    LeaveControlPanel();
}

TEST_F(ControlPanelTest, CustomisingTheUseKeyOfTheKeyboardRow) {
    EnterControlPanel();
    // With mouse and joystick off, the cursor, starting from -1, settles on row 6. Return enters
    // the row, Right moves to its second column, and the next Return waits for the key, here q.
    // One Esc leaves the row, the other the screen.
    useMouse = 0;
    useJoystick = 0;
    customizeMenu.current = -1;
    buttonKeys[BUTTON_USE] = SDLK_SPACE;
    // The first active row is the keyboard's; its second column is "Open".
    KeyFeeder feeder({{SDLK_RETURN, 2 * GAP},
                      {SDLK_RIGHT, GAP},
                      {SDLK_RETURN, GAP},
                      {SDLK_q, GAP},
                      {SDLK_ESCAPE, GAP},
                      {SDLK_ESCAPE, 2 * GAP}});
    CustomizeScreen(0);
    EXPECT_EQ(customizeMenu.current, 6);
    EXPECT_EQ(buttonKeys[BUTTON_USE], SDLK_q);
    EXPECT_STREQ(KeyName(buttonKeys[BUTTON_USE]), "Q");
    // Titles and headings stand on strips of the window colour, not on the
    // screen's grey: above the mouse row (y 34) and between the blocks.
    for (int y : {8, 20, 32, 100}) EXPECT_EQ(VL_GetPixel(6, y), MENU_BACKGROUND) << y;
    EXPECT_EQ(VL_GetPixel(2, 20), 11);
    LeaveControlPanel();
}

TEST_F(ControlPanelTest, AJoystickButtonTakesTheFireFunctionFromTheButtonThatHadIt) {
    // The headless window never has the focus, without which SDL drops joystick input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // The virtual stick has 2 axes, 4 buttons and no hat, which is why joystickHat is set to -1
    // below. A negative result means that it could not be attached.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 4, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    const bool hadMouse = mouseAvailable;
    // Input is closed and opened again so that IN_Init works with the new joystickIndex. The mouse
    // flag was kept first, as the restart may change it, and is put back at the end.
    IN_Close();
    joystickIndex = device;
    joystickHat = -1;
    IN_Init();
    ASSERT_TRUE(IN_HasJoystick());
    // SDL counts the opens of a device, so this handle reaches the same joystick the input code
    // reads and needs its own close.
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    EnterControlPanel();
    SetDefaultControlTables();
    useMouse = 0;
    useJoystick = 1;
    customizeMenu.current = -1;
    {
        // The joystick row is the first active one; its third column is "Fire".
        KeyFeeder feeder({{SDLK_RETURN, 2 * GAP},
                          {SDLK_RIGHT, GAP},
                          {SDLK_RIGHT, GAP},
                          {SDLK_ESCAPE, 5 * GAP},
                          {SDLK_ESCAPE, 2 * GAP}});
        // The button is pressed from a second thread because CustomizeScreen does not return until
        // the script's last Esc. Taking each delay as the wait before its key, the cursor reaches
        // Fire after 4 GAPs, the button is down from 6 to 7, and the first Esc follows at 9, when
        // the binding is done.
        std::thread presser([stick] {
            SDL_Delay(6 * GAP);
            SDL_JoystickSetVirtualButton(stick, 2, SDL_PRESSED);
            SDL_Delay(GAP);
            SDL_JoystickSetVirtualButton(stick, 2, SDL_RELEASED);
        });
        CustomizeScreen(0);
        // A thread still joinable when it is destroyed ends the program, and this one uses stick,
        // so it must finish before the close below.
        presser.join();
    }
    // A function belongs to one button: giving Fire to button 2 sets button 0 to -1, while button
    // 1 keeps its strafe function.
    EXPECT_EQ(joystickButtonMap[0], -1) << "button 0 fired before";
    EXPECT_EQ(joystickButtonMap[2], BUTTON_ATTACK);
    EXPECT_EQ(joystickButtonMap[1], BUTTON_STRAFE);
    LeaveControlPanel();
    SDL_JoystickClose(stick);
    IN_Close();
    joystickIndex = 0;
    mouseAvailable = hadMouse;
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(ControlPanelTest, ViewSizeChangesOnlyWhenAccepted) {
    BuildTrigTables();
    // 20 is both the start and the upper limit. Two Downs preview 18, which Esc drops; in the
    // second script Up has no effect at 20, and two Downs with Return make 18 the setting.
    ApplyViewSizeSetting(20);
    EnterControlPanel();
    {
        KeyFeeder feeder({{SDLK_DOWN, 2 * GAP}, {SDLK_DOWN, GAP}, {SDLK_ESCAPE, GAP}});
        ChangeViewScreen(0);
    }
    EXPECT_EQ(viewSizeSetting, 20) << "previewed sizes are forgotten on Esc";
    {
        KeyFeeder feeder({{SDLK_UP, 2 * GAP}, {SDLK_DOWN, GAP}, {SDLK_DOWN, GAP}, {SDLK_RETURN, GAP}});
        ChangeViewScreen(0);
    }
    EXPECT_EQ(viewSizeSetting, 18) << "20 is the largest size";
    LeaveControlPanel();
}

struct BoxCase {
    const char* text;
    int left, right;  // the frame's outer columns
};

// The text width is the larger of the widest line and the last line plus 10 for the answer cursor,
// and the frame lies 5 further out on each side, centred on column 160. For "abcd\nef" the width
// is max(16, 8 + 10) = 18, so the frame runs from 160 - 14 = 146 to 160 + 14 = 174. For the second
// text it is 26, giving 142 and 178.
TEST_F(ControlPanelTest, MessageBoxesFitTheirWidestLineAndTheAnswerCursor) {
    // Glyphs of the fixture font are 4 units wide and 10 high.
    const BoxCase cases[] = {
        {"abcd\nef", 146, 174},  // widest line 16, last line 8 + 10
        {"ab\ncdef", 142, 178},  // the last line is the widest: 16 + 10
    };
    for (const BoxCase& c : cases) {
        // The screen is painted in the border colour first, so the columns just outside the frame
        // show whether the box was drawn too wide.
        VL_FillScreen(MENU_BORDER);
        textWindowHeight = 200;
        ShowMessageBox(c.text);
        EXPECT_EQ(VL_GetPixel(c.left, 100), MENU_HIGHLIGHT) << c.text;
        EXPECT_EQ(VL_GetPixel(c.right, 100), 0) << c.text;
        EXPECT_EQ(VL_GetPixel(c.left - 1, 100), MENU_BORDER) << c.text;
        EXPECT_EQ(VL_GetPixel(c.right + 1, 100), MENU_BORDER) << c.text;
    }
}

struct AnswerCase {
    SDL_Keycode key;
    int answer;
};

TEST_F(ControlPanelTest, QuestionsAreAnsweredWithYNOrEsc) {
    const AnswerCase cases[] = {{SDLK_y, 1}, {SDLK_n, 0}, {SDLK_ESCAPE, 0}};
    for (const AnswerCase& c : cases) {
        textWindowHeight = 200;
        // The x comes first in each script and must be passed over without ending the question; n
        // and Esc then both count as no.
        KeyFeeder feeder({{SDLK_x, GAP}, {c.key, GAP}});
        EXPECT_EQ(AskYesNo("Really?"), c.answer) << "key " << c.key;
    }
}

struct NameCase {
    int key;
    const char* name;
};

TEST(KeyNames, NamedCharacterAndUnknownKeys) {
    BuildKeyNames();
    // A letter key is named by its capital. A key without a name gives a question mark, and that
    // holds for the percent sign, the keypad 5 and code 0 alike, so callers get a string to print
    // in these cases too.
    const NameCase cases[] = {
        {SDLK_RETURN, "Return"}, {SDLK_LALT, "Alt"}, {SDLK_RSHIFT, "RShft"},
        {SDLK_F12, "F12"},       {SDLK_F19, "F19"},  {SDLK_a, "A"},
        {SDLK_z, "Z"},           {SDLK_AT, "@"},     {SDLK_QUOTEDBL, "\""},
        {SDLK_BACKSLASH, "\\"},  {SDLK_9, "9"},      {SDLK_SPACE, "Space"},
        {SDLK_PERCENT, "?"},     {SDLK_KP_5, "?"},   {0, "?"},
    };
    for (const NameCase& c : cases) EXPECT_STREQ(KeyName(c.key), c.name) << "key " << c.key;
}

}  // namespace
