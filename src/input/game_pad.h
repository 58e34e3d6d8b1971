// Game controllers: the first pad SDL knows the layout of (its mapping
// database and SDL_GAMECONTROLLERCONFIG), taken up and dropped as it is
// plugged in and out. Its buttons come out as joystick button bits and its
// sticks as deflections, so the play loop and demos see joystick input.
#pragma once
#include <SDL.h>

// Joystick button numbers the pad's buttons stand for; the default joystick
// map makes them fire, strafe, use, run and open the menu.
constexpr int PADFIREBIT = 0;    // right trigger
constexpr int PADSTRAFEBIT = 1;  // B
constexpr int PADUSEBIT = 2;     // A
constexpr int PADRUNBIT = 3;     // left trigger
constexpr int PADMENUBIT = 6;    // Start

// Takes up the first connected game controller when none is open.
void PAD_Open();
void PAD_Close();
bool PAD_Connected();
// Device events: takes up an added pad, drops the removed one (and asks for
// a pause). Button presses between frames are latched. True when the event
// was the pad's.
bool PAD_HandleEvent(const SDL_Event& event);
// Joystick button bits of the buttons held, and pressed since PAD_ClearPresses.
int PAD_Buttons();
void PAD_ClearPresses();
// Stick deflections, -128..127: left stick forward/back and sideways, right stick sideways.
void PAD_Sticks(int* walk, int* sidestep, int* turn);
// Shoulder presses since PAD_ClearPresses: -1 the left one (previous
// weapon), 1 the right one (next weapon), 0 none.
int PAD_WeaponStep();
// The menus' reading: d-pad deflection and A (bit 0, choose) and B (bit 1, back).
void PAD_MenuControl(int* x, int* y, int* buttons);
// The name of the pad button behind a joystick button number, null when none.
const char* PAD_ButtonName(int joystickButton);
