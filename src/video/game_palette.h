// The 256-colour palette compiled into the program; every entry is opaque.
#pragma once
#include <SDL.h>

extern const SDL_Color gamePalette[256];
