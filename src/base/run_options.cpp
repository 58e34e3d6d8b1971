/*
 * Defines the options with their defaults and a function that restores them. Each default stands
 * twice, here and in SetDefaultOptions, so a change has to be made in both places.
 */
#include "base/run_options.h"

#include <cstring>

bool startFullScreen = true;
bool grabMouseInWindow = false;
unsigned screenWidth = 1280;
unsigned screenHeight = 800;
bool widescreenMode = false;
int colorDepth = -1;
bool useDoubleBuffer = true;
int extraVblCount = 0;
int joystickIndex = 0;
int joystickHat = -1;
int sampleRate = 44100;
int audioBufferSize = 2048;
char configDirectory[256] = "config";
bool ignoreNumChunks = false;
int threadCount = 0;
int warpMap = 0;

// Overwrites every option, so it has to run before parsed values are stored, not after.
void SetDefaultOptions() {
    startFullScreen = true;
    grabMouseInWindow = false;
    screenWidth = 1280;
    screenHeight = 800;
    widescreenMode = false;
    colorDepth = -1;
    useDoubleBuffer = true;
    extraVblCount = 0;
    joystickIndex = 0;
    joystickHat = -1;
    sampleRate = 44100;
    audioBufferSize = 2048;
    std::strcpy(configDirectory, "config");
    ignoreNumChunks = false;
    threadCount = 0;
    warpMap = 0;
}
