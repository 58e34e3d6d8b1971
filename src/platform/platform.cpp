#include "platform/platform.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
int consoleDescriptor = -1;
volatile bool displayLost;

// Called by the X library when the connection to the display breaks; it must
// not return. SDL_Quit would wait on the dead connection for ever, so the exit
// handlers skip it, and an alarm ends whatever else still hangs.
int EndOnLostDisplay(void*) {
    displayLost = true;
    static const char message[] = "The connection to the display was lost.\n";
    if (consoleDescriptor >= 0) {
        ssize_t written = write(consoleDescriptor, message, sizeof message - 1);
        (void)written;
    }
    alarm(2);
    std::exit(1);
}

// SDL turns SIGTERM into a quit event; raising it is async-signal-safe.
void ForwardHangUp(int) { raise(SIGTERM); }
}  // namespace

bool PlatformExecutablePath(char* buffer, size_t size) {
    if (size == 0) return false;
    ssize_t length = readlink("/proc/self/exe", buffer, size - 1);
    if (length <= 0) {
        buffer[0] = '\0';
        return false;
    }
    buffer[length] = '\0';
    return true;
}

void PlatformKeepConsole() {
    if (consoleDescriptor < 0) consoleDescriptor = dup(STDERR_FILENO);
}

FILE* PlatformCaptureInTemporaryFile(FILE* stream) {
    FILE* temporary = std::tmpfile();
    if (!temporary) return nullptr;
    std::fflush(stream);
    if (dup2(fileno(temporary), fileno(stream)) < 0) {
        std::fclose(temporary);
        return nullptr;
    }
    return temporary;
}

void PlatformWatchDisplay() {
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return;  // no X display in use
    using Handler = int (*)(void*);
    auto setHandler = reinterpret_cast<Handler (*)(Handler)>(dlsym(library, "XSetIOErrorHandler"));
    if (setHandler) setHandler(EndOnLostDisplay);
    dlclose(library);
}

void PlatformQuitSdl() {
    if (!displayLost) SDL_Quit();
}

void PlatformShowMessage(const char* title, const char* text) {
    if (consoleDescriptor >= 0) {
        std::string shown = std::string("[") + title + "]\n" + text;
        if (shown.back() != '\n') shown += '\n';
        ssize_t written = write(consoleDescriptor, shown.data(), shown.size());
        (void)written;
    }
    if (!displayLost && !std::getenv("TARVOSK_NO_MESSAGE_BOX") && std::getenv("DISPLAY"))
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, nullptr);
}

void PlatformTreatHangUpAsQuit() {
    struct sigaction action {};
    action.sa_handler = ForwardHangUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

bool PlatformQuitRequested() { return SDL_QuitRequested(); }

bool PlatformSleepUnlessQuit(uint64_t ms) {
    constexpr uint64_t STEP = 10;
    const uint64_t end = SDL_GetTicks64() + ms;
    for (uint64_t now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
        if (PlatformQuitRequested()) return true;
        SDL_Delay(static_cast<uint32_t>(end - now < STEP ? end - now : STEP));
    }
    return PlatformQuitRequested();
}
