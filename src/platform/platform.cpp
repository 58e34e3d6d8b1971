#include "platform/platform.h"

#include <SDL.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
int consoleDescriptor = -1;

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

void PlatformShowMessage(const char* title, const char* text) {
    if (consoleDescriptor >= 0) {
        std::string shown = std::string("[") + title + "]\n" + text;
        if (shown.back() != '\n') shown += '\n';
        ssize_t written = write(consoleDescriptor, shown.data(), shown.size());
        (void)written;
    }
    if (!std::getenv("TARVOSK_NO_MESSAGE_BOX") && std::getenv("DISPLAY"))
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, nullptr);
}

void PlatformTreatHangUpAsQuit() {
    struct sigaction action {};
    action.sa_handler = ForwardHangUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}
