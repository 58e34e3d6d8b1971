/*
 * Holds the play screen's shared layout values and switches; the layout values start at zero.
 */
#include "video/play_screen.h"

int32_t sceneWidth;
int32_t sceneHeight;
int32_t sceneLeft;
int32_t sceneTop;
int32_t sceneOffset;
int16_t sceneCenterX;
int32_t projectionWidth;
int32_t aimTolerance;

bool fadeInPending;
bool minimapOn = true;
bool crosshairOn = true;
uint8_t playBorderColor = 23;
