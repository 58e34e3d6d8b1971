/*
 * Brings the game from process start to its endless title loop. GameMain sets a default window
 * size, parses the command line, finds the data files, runs InitSystem and then stays in
 * TitleLoop, which alternates between the control panel and the game. InitSystem starts SDL first,
 * because the joystick check and the sign-on picture depend on it, then opens the archives before
 * the graphics chunks are loaded. Failures on the way end the program with a message.
 */
#include "shell/startup.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/graphics_archive.h"
#include "data/map_archive.h"
#include "data/page_file.h"
#include "frontend/control_panel.h"
#include "frontend/menu_screens.h"
#include "input/input.h"
#include "platform/file_locations.h"
#include "platform/platform.h"
#include "shell/config_file.h"
#include "shell/entry.h"
#include "shell/game_loop.h"
#include "shell/options.h"
#include "shell/play_loop.h"
#include "sound/sound_manager.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "world/control_config.h"
#include "world/palette_flashes.h"
#include "world/status_bar.h"

bool skipIntro = true;

namespace {

bool PathExists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

// Audio is started on its own: a driver that is missing or named wrongly in
// SDL_AUDIODRIVER leaves the game silent (the sound manager then finds no
// device) instead of stopping it.
void StartSdlSubsystems() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) < 0) {
        std::printf("Unable to init SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    // Registered only once SDL_Init has succeeded, so the later std::exit calls also shut SDL
    // down.
    std::atexit(PlatformQuitSdl);
    PlatformTreatHangUpAsQuit();
    PlatformWatchDisplay();
    SDL_InitSubSystem(SDL_INIT_AUDIO);
}

void CheckJoystickIndex() {
    int count = SDL_NumJoysticks();
    // Index 0 passes even with no joystick attached, and -1 passes too. With two joysticks, -1, 0
    // and 1 are accepted, while 2 ends the program.
    if (joystickIndex == 0 || (joystickIndex >= -1 && joystickIndex < count)) return;
    if (count > 0)
        std::printf("The joystick index must be between -1 and %i!\n", count - 1);
    else
        std::printf("No joysticks are available to SDL!\n");
    std::exit(1);
}

}  // namespace

void FindDataFiles() {
    SetDataExtension("tvk");
    bool dataFound = EnterDataDirectory();
    // An empty path skips the step. The second PathExists accepts a directory that appeared
    // between the first check and mkdir; mkdir creates just the last path component, so a missing
    // parent ends in the error.
    if (configDirectory[0] && !PathExists(configDirectory) && mkdir(configDirectory, 0755) != 0 &&
        !PathExists(configDirectory))
        QuitProgram("The configuration directory \"%s\" could not be created.", configDirectory);
    if (!dataFound)
        QuitProgram("NO TARVOSK DATA FILES TO BE FOUND! Is the gamedata directory present at the executable location?");
}

void DrawSignOnScreen() {
    VL_SetVideoMode();
    // A writable copy, since signOnPicture is const; static keeps its 64000 bytes off the stack.
    static uint8_t planar[320 * 200];
    std::memcpy(planar, signOnPicture, sizeof planar);
    VL_MungePic(planar, 320, 200);
    VL_MemToScreenVirtualCoord(planar, 320, 200, 0, 0);
}

void DrawHardwareIndicators() {
    // Three columns at x 49, 89 and 129, each stacked upward from y 163 to y 91 while the colour
    // falls from 108 to 99.
    for (int column = 0; column < 3; column++)
        for (int i = 0; i < 10; i++) VL_BarVirtualCoord(49 + 40 * column, 163 - 8 * i, 6, 5, uint8_t(108 - i));
    if (mouseAvailable) VL_BarVirtualCoord(164, 82, 12, 2, 14);
    if (IN_JoystickButtonCount() > 0) VL_BarVirtualCoord(164, 105, 12, 2, 14);
    if (adlibAvailable && !blasterAvailable) VL_BarVirtualCoord(164, 128, 12, 2, 14);
    if (blasterAvailable) VL_BarVirtualCoord(164, 151, 12, 2, 14);
}

namespace {

void ShowSignOnStatus(const char* text, uint8_t color) {
    // Erases the previous message by filling the strip with the colour of the screen's top-left
    // pixel.
    VL_BarVirtualCoord(0, 189, 300, 11, VL_GetPixel(0, 0));
    textCursorY = 190;
    textColor = color;
    textBackColor = 4;
    US_WriteCenteredLines(text);
    VL_UpdateDisplay();
}

}  // namespace

void CompleteSignOn() {
    textWindowLeft = 0;
    textWindowWidth = 320;
    ShowSignOnStatus("Press a key", 14);
    // The sign-on never waits for a key: the intro is always skipped.
    ShowSignOnStatus("Working...", 10);
    textColor = 0;
    textBackColor = 15;
}

void InitSystem() {
    StartSdlSubsystems();
    CheckJoystickIndex();
    DrawSignOnScreen();
    VL_UpdateDisplay();
    VL_InitDissolve();
    IN_Init();
    PM_Open();
    SD_Open();
    CA_OpenArchives();
    currentMap = -1;
    US_Startup();
    SD_MapDigitizedSounds();
    ReadConfiguration();
    ScanSavedGames();
    // Refreshes the key state so that an M held during loading is seen by the next line.
    IN_PumpEvents();
    bool jukeboxRan = keyDown[SDLK_m];
    if (jukeboxRan)
        RunJukebox();
    else
        DrawHardwareIndicators();
    CA_LoadGraphicsChunk(1);
    CA_LoadGraphicsChunk(STATUSBARCHUNK);
    VL_LoadLatches();
    BuildTrigTables();
    BuildWallPageTables();
    ApplyViewSizeSetting(viewSizeSetting);
    BuildFlashPalettes();
    if (!jukeboxRan) CompleteSignOn();
}

void TitleLoop() {
    // warpMap counts from 1, with 0 meaning no warp: a value of 1 starts map 0.
    if (warpMap) RunGameOnMap(warpMap - 1);
    StartMenuMusic(7);
    for (;;) {
        VL_FadeToColor(0, 255, 0, 0, 0, 30);
        if (keyDown[SDLK_TAB] && debugMode)
            RecordDemoFromPrompt();
        else
            RunControlPanel(0);
        // With neither flag set, the loop simply fades out and opens the panel again.
        if (newGameRequested || gameWasLoaded) RunGame();
    }
}

void GameMain(int argc, char** argv) {
    // Assigned ahead of ParseCommandLine; assigning later would overwrite a size set there.
    screenWidth = 1280;
    screenHeight = 800;
    ParseCommandLine(argc, argv);
    FindDataFiles();
    InitSystem();
    TitleLoop();
}
