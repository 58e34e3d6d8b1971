// Ray casting of walls, doors and the moving push-wall, one ray per scene column.
#pragma once
#include <cstdint>

constexpr int32_t TEXCOLMASK = 0x3F80;  // texture column offsets are multiples of 128

// The eye of the current frame, set by SetupEye.
extern int16_t eyeAngle;      // degrees
extern int16_t eyeFineAngle;  // tenths of a degree
extern int32_t eyeSin;
extern int32_t eyeCos;
extern int32_t eyeX;
extern int32_t eyeY;
extern int16_t eyeTileX;
extern int16_t eyeTileY;

// Scene top-left pixel and row pitch of the locked screen buffer.
extern uint8_t* frameBuf;
extern int32_t framePitch;

// Wall height value of every column (eight times the half-height in pixels);
// screenWidth entries, allocated by AllocateViewColumns.
extern int32_t* columnHeight;
extern int32_t minColumnHeight;  // smallest columnHeight of the frame

// Page-file page of the texture on the light (horizontal) and dark
// (vertical) faces of wall number n.
// How far below the first sprite page the north-south face of a door with
// lockKind lies; its east-west face is the page after it. The same for the
// jamb beside a door.
int DoorPageDepth(int lockKind);
constexpr int JAMB_PAGE_DEPTH = 6;

extern uint16_t horizWallPage[2048];
extern uint16_t vertWallPage[2048];

void BuildWallPageTables();

// The eye from the player's position and angle, focalDistance behind it.
void SetupEye();

// Draws every wall and door slice of the scene; fills columnHeight,
// minColumnHeight and visibleTiles (which the caller has cleared). The scene
// is traced in bands of columns shared among the threads of the worker pool.
void TraceWalls();

// TraceWalls over columns first..end-1 on the calling thread, first a
// multiple of 4; returns their smallest columnHeight. Bands of different
// columns may be traced at the same time.
int32_t TraceWallColumns(int32_t first, int32_t end);

// Bands of a view pass for each thread of the worker pool: walls and floor
// rows differ in cost, and many small bands let the threads finish together.
constexpr int VIEWPARTSPERTHREAD = 8;

// Columns first..end-1 of band `part` of `parts` bands across the scene:
// bands are disjoint, cover the scene, and start at multiples of 4.
void SceneColumnBand(int part, int parts, int32_t* first, int32_t* end);
