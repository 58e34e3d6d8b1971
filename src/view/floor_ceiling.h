// Everything of the scene that is neither wall nor sprite: the solid ceiling
// and floor, the panoramic sky and the textured floors and ceilings.
#pragma once
#include <cstdint>

constexpr uint8_t FLOORCOLOR = 20;
constexpr int SKYPAGES = 16;
constexpr int SKYFIRSTPAGE = 104;

extern const uint8_t ceilingColors[60];  // by episode * 10 + map

// Each of these draws in bands, one on each thread of the worker pool.

// Fills the ceiling and floor halves with shaded solid colours.
void FillCeilingAndFloor();

// Draws the sky above the walls.
void DrawSky();

// Textures the floor and ceiling of tiles whose plane-2 code names pages.
void DrawFloorTextures(int32_t minHeight);
