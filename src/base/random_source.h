// The game's random source: a fixed table of 256 bytes walked by an index.
#pragma once

#include <cstdint>

extern const uint8_t randomTable[256];
extern int randomIndex;

// Next byte of randomTable.
int US_RandomByte();
// Index from the millisecond clock when timeSeeded, else 0 (fixed demo start).
void US_SeedRandom(bool timeSeeded);
