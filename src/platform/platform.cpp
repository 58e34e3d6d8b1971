#include "platform/platform.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
std::string commandLine;
int consoleDescriptor = -1;
}  // namespace

void PlatformSetArguments(int argc, char** argv) {
    commandLine.clear();
    for (int i = 0; i < argc; i++) {
        if (i > 0) commandLine += ' ';
        bool quote = std::strpbrk(argv[i], " \t") != nullptr || argv[i][0] == '\0';
        if (quote) commandLine += '"';
        commandLine += argv[i];
        if (quote) commandLine += '"';
    }
}

const char* PlatformCommandLine() { return commandLine.c_str(); }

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
    if (consoleDescriptor < 0) return;
    std::string shown = std::string("[") + title + "]\n" + text;
    if (shown.empty() || shown.back() != '\n') shown += '\n';
    ssize_t written = write(consoleDescriptor, shown.data(), shown.size());
    (void)written;
}
