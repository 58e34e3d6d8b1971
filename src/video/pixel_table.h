// Rows of 8-bit palette indices written as 32-bit pixels through a table of
// 256 colours: a routine for any processor and, where the processor has the
// AVX-512 byte permutes, one that looks up 64 pixels at a time. Both write
// the same pixels.
#pragma once
#include <cstdint>

struct PixelTable {
    uint32_t colors[256];
    alignas(64) uint8_t planes[4][256];  // byte k of every colour, for the wide routine
};

// Sets the colours of the table (and their byte planes).
void SetPixelTable(PixelTable* table, const uint32_t* colors);

// Writes width pixels of from through the table into to, using the wide
// routine where it is available.
void ConvertPixels(const PixelTable& table, const uint8_t* from, uint32_t* to, unsigned width);
// Whether this processor runs the wide routine.
bool WideConversionAvailable();
// Each routine on its own (the wide one only where it is available).
void ConvertPixelsNarrow(const PixelTable& table, const uint8_t* from, uint32_t* to, unsigned width);
void ConvertPixelsWide(const PixelTable& table, const uint8_t* from, uint32_t* to, unsigned width);
