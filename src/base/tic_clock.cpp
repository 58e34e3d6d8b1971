/*
 * Scales SDL milliseconds to tics, rounding down: 1000 ms gives 70.
 */
#include "base/tic_clock.h"

#include <SDL.h>

uint32_t TicClock() { return SDL_GetTicks() * 7u / 100u; }
