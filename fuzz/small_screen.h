// A 320 x 200 offscreen buffer for the fuzz targets that draw: no window is
// needed behind it.
#pragma once
#include <SDL.h>

#include "shell/options.h"
#include "video/screen.h"

inline void PrepareSmallScreen() {
    screenWidth = 320;
    screenHeight = 200;
    scaleFactor = 1;
    offscreenBuffer = SDL_CreateRGBSurface(0, 320, 200, 8, 0, 0, 0, 0);
    bufferStride = static_cast<unsigned>(offscreenBuffer->pitch);
}
