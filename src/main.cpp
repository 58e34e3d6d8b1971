#include "platform/platform.h"
#include "shell/entry.h"

int main(int argc, char** argv) {
    PlatformSetArguments(argc, argv);
    RunProcess();
}
