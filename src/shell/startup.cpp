#include "shell/startup.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/entry.h"
#include "shell/options.h"

char dataExtension[4];
char configFileName[16];
char saveFilePattern[16];
char demoFilePattern[16];
char helpArtFileName[32];
char endArtFileName[32];
uint16_t horizWallPage[2048];
uint16_t vertWallPage[2048];
bool skipIntro = true;
bool debugMode = true;

namespace {

bool PathExists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

void BuildDerivedName(char* name, size_t size, const char* prefix) {
    std::snprintf(name, size, "%s%s", prefix, dataExtension);
}

void StartSdlSubsystems() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0) {
        std::printf("Unable to init SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(SDL_Quit);
}

void CheckJoystickIndex() {
    int count = SDL_NumJoysticks();
    if (joystickIndex == 0 || (joystickIndex >= -1 && joystickIndex < count)) return;
    if (count > 0)
        std::printf("The joystick index must be between -1 and %i!\n", count - 1);
    else
        std::printf("No joysticks are available to SDL!\n");
    std::exit(1);
}

}  // namespace

void FindDataFiles() {
    if (configDirectory[0] && !PathExists(configDirectory) && mkdir(configDirectory, 0755) != 0 &&
        !PathExists(configDirectory))
        QuitProgram("The configuration directory \"%s\" could not be created.", configDirectory);
    if (!PathExists("gamedata/vswap.tvk"))
        QuitProgram("NO TARVOSK DATA FILES TO BE FOUND! Is the gamedata directory present at the executable location?");
    std::strcpy(dataExtension, "tvk");
    BuildDerivedName(configFileName, sizeof configFileName, "config.");
    BuildDerivedName(saveFilePattern, sizeof saveFilePattern, "savegam?.");
    BuildDerivedName(demoFilePattern, sizeof demoFilePattern, "DEMO?.");
    BuildDerivedName(helpArtFileName, sizeof helpArtFileName, "gamedata/helpart.");
    BuildDerivedName(endArtFileName, sizeof endArtFileName, "gamedata/endart.");
}

void BuildWallPageTables() {
    horizWallPage[0] = vertWallPage[0] = 0;
    for (int n = 1; n < 2048; n++) {
        horizWallPage[n] = static_cast<uint16_t>(2 * (n - 1));
        vertWallPage[n] = static_cast<uint16_t>(2 * (n - 1) + 1);
    }
}

void InitSystem() {
    StartSdlSubsystems();
    CheckJoystickIndex();
    BuildWallPageTables();
}

void TitleLoop() {
    for (;;) QuitProgram(nullptr);
}

void GameMain(int argc, char** argv) {
    screenWidth = 1280;
    screenHeight = 800;
    ParseCommandLine(argc, argv);
    FindDataFiles();
    InitSystem();
    TitleLoop();
}
