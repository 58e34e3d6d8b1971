// View geometry: the tangent table, the scene rectangle for each view-size
// setting and the projection constants that follow from its width.
#pragma once
#include <cstdint>

#include "base/fixed_point.h"
#include "video/play_screen.h"

constexpr int FULLTURN = 360;               // coarse angles: whole degrees
constexpr int FINETURN = 3600;              // fine angles: tenths of a degree
constexpr float FINEPERRADIAN = 572.9578f;  // fine units per radian
constexpr int32_t FOCALDIST = 0x5700;       // eye distance behind the player
constexpr int32_t CLIPDIST = 0x5800;        // nearest projected depth
constexpr int MINVIEWSIZE = 4;              // smallest view-size setting
constexpr int MAXVIEWSIZE = 20;             // largest: full width above the status bar

extern int32_t tanTable[900];  // tangent of (k + 0.5) tenths of a degree, 16.16

// Fine-angle offset of each column's ray from the view direction; allocated
// with screenWidth entries by AllocateViewColumns.
extern int16_t* columnAngle;

extern int viewSizeSetting;  // 4..20
extern int32_t focalDistance;
extern int32_t projScale;     // columns per unit of side / depth
extern int32_t heightFactor;  // projScale * 1024

// Allocates the per-column tables of the view (columnAngle, columnHeight) for
// a screen of the given width; setting the scene size calls it whenever the
// screen width changed. False when out of memory.
bool AllocateViewColumns(unsigned width);

// Fills tanTable and sineTable, then seeds the snowfall.
void BuildTrigTables();

// Unrounded scene width and height of a view-size setting for the current screen.
void SettingSceneSize(int setting, unsigned* width, unsigned* height);

// Stores viewSizeSetting and sets the scene to that setting's size.
void ApplyViewSizeSetting(int setting);

// Sets the scene geometry from a requested size and rebuilds the projection.
bool SetSceneSize(unsigned width, unsigned height);

// Sets focalDistance, projScale, heightFactor and columnAngle.
void SetupProjection(int32_t focal);

// Draws the play border around the size of a setting without changing the scene.
void PreviewSceneSize(int setting);
