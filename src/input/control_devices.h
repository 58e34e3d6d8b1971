// The devices that steer besides the keyboard, and the reading of all of them
// by the menus and the line editor.
#pragma once

#include <cstdint>

struct ControlState;

extern uint8_t useMouse;     // "Mouse Enabled"
extern uint8_t useJoystick;  // "Joystick Enabled"

// The keyboard, then the mouse (when enabled and grabbed: its offset from the
// window centre and its buttons), else the joystick when enabled.
void ReadMenuControl(ControlState& state);
