#include "shell/entry.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/program_end.h"
#include "data/graphics_archive.h"
#include "data/page_file.h"
#include "input/input.h"
#include "platform/file_locations.h"
#include "platform/platform.h"
#include "shell/config_file.h"
#include "shell/startup.h"
#include "sound/sound_manager.h"
#include "video/text_windows.h"

char stdoutCapturePath[260];
char stderrCapturePath[260];

namespace {

const char* const MESSAGE_TITLE = "Brannoc";
char stdoutBuffer[512];

void FatalBeforeStart(const char* first, const char* second) {
    std::fprintf(stderr, "%s: %s\n", first, second);
    std::exit(0);
}

// Builds directory + name into path; leaves it empty when it does not fit.
void BuildCapturePath(char* path, const char* directory, const char* name) {
    if (std::snprintf(path, 260, "%s%s", directory, name) >= 260) path[0] = '\0';
}

// Streams whose capture file could not be made write into an unnamed
// temporary file instead, shown at the end like a capture file.
FILE* stdoutFallback;
FILE* stderrFallback;

bool CanCreate(const char* path) {
    FILE* file = std::fopen(path, "a");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// A reopen that fails has already closed the stream, so the file is tried
// first; without it the text goes to the fallback, or stays on the console.
void RedirectStream(FILE* stream, char* path, FILE*& fallback) {
    if (path[0] && CanCreate(path) && std::freopen(path, "w", stream)) return;
    path[0] = '\0';
    fallback = PlatformCaptureInTemporaryFile(stream);
}
void CaptureOutput() {
    char directory[260];
    // An installed game keeps them with the player's files; otherwise they lie
    // beside the executable. Without a known executable path nothing is
    // captured rather than writing into an unrelated directory.
    if (playerDirectory[0]) {
        std::snprintf(directory, sizeof directory, "%s", playerDirectory);
        directory[std::strlen(directory) - 1] = '\0';
    } else if (!ExecutableDirectory(directory, sizeof directory)) {
        return;
    }
    BuildCapturePath(stdoutCapturePath, directory, "/stdout.txt");
    BuildCapturePath(stderrCapturePath, directory, "/stderr.txt");
    PlatformKeepConsole();
    RedirectStream(stdout, stdoutCapturePath, stdoutFallback);
    RedirectStream(stderr, stderrCapturePath, stderrFallback);
    std::setvbuf(stdout, stdoutBuffer, _IOLBF, sizeof stdoutBuffer);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

// Shows what the file holds; true when it held anything.
bool ShowCapturedText(FILE* file) {
    static char text[16384];
    size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    if (length > 0) PlatformShowMessage(MESSAGE_TITLE, text);
    return length > 0;
}

void ShowCaptureFile(const char* path, const char* mode) {
    if (!path[0]) return;
    FILE* file = std::fopen(path, mode);
    if (file && !ShowCapturedText(file)) std::remove(path);
}

void ShowFallback(FILE* fallback) {
    if (!fallback) return;
    std::rewind(fallback);
    ShowCapturedText(fallback);
}

void ShowCapturedOutput() {
    std::fclose(stdout);
    std::fclose(stderr);
    ShowCaptureFile(stdoutCapturePath, "r");
    ShowCaptureFile(stderrCapturePath, "rb");
    ShowFallback(stdoutFallback);
    ShowFallback(stderrFallback);
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

}  // namespace

int SplitCommandLine(char* line, char** argv) {
    int count = 0;
    char* p = line;
    for (;;) {
        p = const_cast<char*>(SkipBlanks(p));
        if (!*p) break;
        char* start;
        char* end;
        bool record = true;
        if (*p == '"') {
            start = p + 1;
            record = *start != '\0';
            end = std::strchr(start, '"');
        } else {
            start = p;
            end = std::strpbrk(start, " \t");
        }
        if (record) {
            if (argv) argv[count] = start;
            count++;
        }
        if (!end) break;
        if (argv) *end = '\0';
        p = end + 1;
    }
    if (argv) argv[count] = nullptr;
    return count;
}

void RunProcess(int argc, char** argv) {
    // Loading the old display library once is a courtesy step of one system
    // only; nothing here needs it. This system hands over the arguments
    // already split, so they are used as they come.
    InstallQuitRoutine(ShutDownAndExit);
    ChoosePlayerDirectory();
    CaptureOutput();
    if (SDL_Init(SDL_INIT_NOPARACHUTE) < 0) FatalBeforeStart("WinMain() error", SDL_GetError());
    std::atexit(ShowCapturedOutput);
    std::atexit(PlatformQuitSdl);
    GameMain(argc, argv);
}

void ShutdownSubsystems() {
    US_Shutdown();
    SD_Close();
    PM_Close();
    IN_Close();
    // The window goes with SDL_Quit; the video needs no shutdown of its own.
    CA_CloseArchives();
}

void QuitProgram(const char* format, ...) {
    va_list args;
    va_start(args, format);
    EndProgramWithArguments(format, args);
}

void ShutDownAndExit(const char* message) {
    bool graphicsOpen = pictureSizes != nullptr;
    if (!graphicsOpen || message[0]) {
        ShutdownSubsystems();
        if (message[0]) {
            std::printf("%s\n", message);
            std::fflush(stdout);
            SDL_Delay(graphicsOpen ? 1600 : 800);
        }
        std::exit(1);
    }
    WriteConfiguration();
    ShutdownSubsystems();
    std::exit(0);
}
