// Snow falling where the sky is open on the first map.
#pragma once
#include <cstdint>

constexpr int SNOWFLAKES = 400;

struct SnowFlake {
    int32_t x;  // horizontal offsets in 1/1024 tile
    int32_t y;  // height value 1024..9215
    int32_t z;
};

extern SnowFlake snowFlakes[SNOWFLAKES];
extern int32_t snowPos;  // fall position

// Scatters the flakes; same places on every run.
void SeedSnowfall();

// Moves the flakes down by frameTics and draws them into the frame.
void DrawSnowfall(uint8_t* frame, int32_t pitch);
