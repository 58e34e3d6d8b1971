// The play screen's layout and switches: the rectangle of the 3D scene, the
// border colour around it and what is drawn over it. The renderer sets and
// draws them; the status bar and the play screen's pieces read them.
#pragma once
#include <cstdint>

extern int32_t sceneWidth;   // multiple of 16
extern int32_t sceneHeight;  // even
extern int32_t sceneLeft;
extern int32_t sceneTop;
extern int32_t sceneOffset;   // sceneTop * screenWidth + sceneLeft
extern int16_t sceneCenterX;  // sceneWidth / 2 - 1
// Width of the 4:3-shaped view the projection is scaled for: sceneWidth,
// except on widescreen scenes wider than the 320-unit layout, which widen
// the horizontal field of view and keep the vertical one.
extern int32_t projectionWidth;
extern int32_t aimTolerance;  // projectionWidth / 10

extern bool fadeInPending;  // reveal the next frame with the dissolve
extern bool minimapOn;
extern bool crosshairOn;
extern uint8_t playBorderColor;  // 23 at start
