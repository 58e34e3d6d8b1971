// Run-time options read from the command line.
#pragma once

extern bool startFullScreen;
extern bool grabMouseInWindow;
extern unsigned screenWidth;
extern unsigned screenHeight;
extern int colorDepth;  // -1: the best depth the renderer offers
extern bool useDoubleBuffer;
extern int extraVblCount;  // extra delay of 8 ms units after each frame
extern int joystickIndex;
extern int joystickHat;  // -1: no hat
extern int sampleRate;
extern int audioBufferSize;
extern char configDirectory[256];
extern bool ignoreNumChunks;

// Puts every option back to its default (the state before any parsing).
void SetDefaultOptions();

// Reads the options from argv[1] on. Returns only when every option was valid
// and no help was asked for; otherwise prints the help text and exits with 1.
void ParseCommandLine(int argc, char** argv);

// Reads a numeric option's word: an optional sign and decimal digits, nothing
// else. False for any other word; a number beyond the int range gives INT_MAX
// or INT_MIN, which every option's range refuses.
bool ParseOptionNumber(const char* text, int& value);
