// Run-time options: their values, read by the subsystems; the shell fills
// them from the command line.
#pragma once

extern bool startFullScreen;
extern bool grabMouseInWindow;
extern unsigned screenWidth;
extern unsigned screenHeight;
extern bool widescreenMode;  // any width from height * 4 / 3 up; the 3D view fills it
extern int colorDepth;       // -1: the best depth the renderer offers
extern bool useDoubleBuffer;
extern int extraVblCount;  // extra delay of 8 ms units after each frame
extern int joystickIndex;
extern int joystickHat;  // -1: no hat
extern int sampleRate;
extern int audioBufferSize;
extern char configDirectory[256];
extern bool ignoreNumChunks;
constexpr int MAXTHREADCOUNT = 8;
extern int threadCount;  // threads that draw the view, 1..MAXTHREADCOUNT; 0: the available cores, at most 8
extern int warpMap;      // 1..60: a new game starts on this map at once; 0: the title and menus first

// Puts every option back to its default (the state before any parsing).
void SetDefaultOptions();
