// The control configuration kept in the configuration file: the key of
// each button and direction, the button maps of the mouse and the joystick.
#pragma once
#include <SDL.h>
#include <cstdint>

#include "world/world_model.h"

extern int32_t buttonKeys[BUTTON_COUNT];  // key code per button number, 0 none
extern int32_t directionKeys[4];          // forward, turn right, backward, turn left
extern int32_t strafeKeys[2];             // strafe left, strafe right
extern int32_t mouseButtonMap[4];         // button number per mouse button, -1 none
extern int32_t joystickButtonMap[32];     // button number per joystick button, -1 none
enum DirectionKey : int { DK_FORWARD, DK_TURNRIGHT, DK_BACKWARD, DK_TURNLEFT };
enum StrafeKey : int { SK_LEFT, SK_RIGHT };

extern uint8_t mouseYAxis;        // "Mouse Y axis Enabled"
extern int32_t mouseSensitivity;  // 0..9

// The compiled-in defaults of those tables.
inline constexpr int32_t defaultButtonKeys[BUTTON_COUNT] = {
    SDLK_LCTRL, SDLK_LALT, SDLK_LSHIFT, SDLK_SPACE, SDLK_1, SDLK_2, SDLK_3, SDLK_4,
};
inline constexpr int32_t defaultDirectionKeys[4] = {SDLK_w, SDLK_RIGHT, SDLK_s, SDLK_LEFT};
inline constexpr int32_t defaultStrafeKeys[2] = {SDLK_a, SDLK_d};
inline constexpr int32_t defaultMouseButtonMap[4] = {0, 1, 3, -1};
inline constexpr int32_t defaultJoystickButtonMap[32] = {
    0,  1,  3,  2,  12, 13, 10, 11, 9,  8,  -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

// Puts the key tables and button maps back to their compiled-in defaults.
void SetDefaultControlTables();
