/*
 * Works out where the game's data lies and where the player's files go, from the executable's
 * place and what exists on disk. ChoosePlayerDirectory sets the per-user paths for an installed
 * game, while EnterDataDirectory may change the current directory and then anchors an empty
 * playerDirectory and a relative configDirectory to the old one. Both share these two global
 * buffers, and a path too long for its buffer leaves the earlier value in place.
 */
#include "platform/file_locations.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/data_files.h"
#include "base/run_options.h"
#include "platform/platform.h"

// TVK_INSTALLED_DATA, set by the build, is the installed data directory
// relative to the installed executable's directory.

char playerDirectory[260];

namespace {

bool PathExists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

// Copies text into buffer when it fits.
void CopyIfFits(char* buffer, size_t size, const std::string& text) {
    if (text.size() < size) std::memcpy(buffer, text.c_str(), text.size() + 1);
}

// Changes into directory when it holds the data set, keeping the player's
// relative paths pointing where they pointed.
bool EnterIfDataIsIn(const std::string& directory, const char* dataFile) {
    if (!PathExists((directory + "/" + dataFile).c_str())) return false;
    char current[260];
    // The old directory must be read before chdir, as the prefix below is built from it. If either
    // call fails, the current directory and both paths stay as they were.
    if (!getcwd(current, sizeof current) || chdir(directory.c_str()) != 0) return false;
    const std::string prefix = std::string(current) + "/";
    // For a game started in /work, "cfg" becomes "/work/cfg"; a path beginning with '/' does not
    // depend on the current directory.
    if (configDirectory[0] && configDirectory[0] != '/')
        CopyIfFits(configDirectory, sizeof configDirectory, prefix + configDirectory);
    if (!playerDirectory[0]) CopyIfFits(playerDirectory, sizeof playerDirectory, prefix);
    return true;
}

}  // namespace

bool ExecutableDirectory(char* buffer, size_t size) {
    if (!PlatformExecutablePath(buffer, size)) return false;
    char* cut = std::strrchr(buffer, PLATFORM_PATH_SEPARATOR);
    if (!cut) {
        buffer[0] = '\0';
        return false;
    }
    *cut = '\0';
    return true;
}

bool RunsInstalled(const char* executableDirectory) {
    const std::string installedData = std::string(executableDirectory) + "/" TVK_INSTALLED_DATA "/gamedata";
    return access(executableDirectory, W_OK) != 0 || PathExists(installedData.c_str());
}

void ChoosePlayerDirectory() {
    char directory[260];
    if (!ExecutableDirectory(directory, sizeof directory) || !RunsInstalled(directory)) return;
    char* perUser = SDL_GetPrefPath("", "tarvosk");
    if (!perUser) return;
    // SDL_GetPrefPath ends its result with a separator, so names can be appended to it directly,
    // as "config" is below.
    CopyIfFits(playerDirectory, sizeof playerDirectory, perUser);
    SDL_free(perUser);
    if (playerDirectory[0])
        CopyIfFits(configDirectory, sizeof configDirectory, std::string(playerDirectory) + "config");
}

void BuildPlayerFilePath(char* path, size_t size, const char* name) {
    std::snprintf(path, size, "%s%s", playerDirectory, name);
}

bool EnterDataDirectory() {
    char dataFile[32];
    std::snprintf(dataFile, sizeof dataFile, "gamedata/vswap.%s", dataExtension);
    if (PathExists(dataFile)) return true;
    char directory[260];
    if (!ExecutableDirectory(directory, sizeof directory)) return false;
    // The second place is tried only when the first fails, and a failed try changes nothing.
    return EnterIfDataIsIn(directory, dataFile) ||
           EnterIfDataIsIn(std::string(directory) + "/" TVK_INSTALLED_DATA, dataFile);
}
