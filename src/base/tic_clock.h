// The game's clock: tics of 1/70 s.
#pragma once

#include <cstdint>

// SDL milliseconds * 7 / 100: tics of 1/70 s since start.
uint32_t TicClock();
