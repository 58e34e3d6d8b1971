// Everything of the scene that is neither wall nor sprite: the solid ceiling
// and floor, the panoramic sky and the textured floors and ceilings.
#pragma once
#include <cstdint>

constexpr uint8_t FLOORCOLOR = 20;
constexpr int SKYPAGES = 16;
constexpr int SKYFIRSTPAGE = 104;

extern const uint8_t ceilingColors[60];  // by episode * 10 + map

// Fills the ceiling and floor halves of scene columns first..end-1 with
// shaded solid colours.
void FillCeilingAndFloorColumns(int32_t first, int32_t end);

// Draws the sky above the walls of scene columns first..end-1.
void DrawSkyColumns(int32_t first, int32_t end);

// Textures the floor and ceiling of tiles whose plane-2 code names pages:
// the rows of band `part` of `parts` bands of the rows to texture.
void DrawFloorTextureRows(int32_t minHeight, int part, int parts);
// DrawFloorTextureRows of every band, the bands shared among the threads of
// the worker pool.
void DrawFloorTextures(int32_t minHeight);
