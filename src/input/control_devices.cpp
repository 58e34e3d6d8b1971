/*
 * Merges keyboard, mouse, joystick and game pad into one ControlState for the menus. The keyboard
 * reading comes first and fills the whole state; the other devices then overwrite only the
 * direction or the buttons, and only when they have something to report, so an idle device leaves
 * the earlier reading alone. A mouse that acted shuts out joystick and pad for that call.
 */
#include "input/control_devices.h"

#include "input/game_pad.h"

#include <SDL.h>

#include "base/run_options.h"
#include "input/input.h"

uint8_t useMouse = 1;
uint8_t useJoystick;

namespace {

constexpr int MOUSE_DEAD_ZONE = 60;
constexpr int JOYSTICK_DEAD_ZONE = 60;

// SDL's middle (2) and right (4) mouse bits become button 2 and button 1.
int MenuMouseButtons(uint32_t sdlButtons) {
    return (sdlButtons & SDL_BUTTON_LMASK ? 1 : 0) | (sdlButtons & SDL_BUTTON_RMASK ? 2 : 0) |
           (sdlButtons & SDL_BUTTON_MMASK ? 4 : 0);
}

// The horizontal axis is tested first, so a push past the dead zone both ways gives west or east;
// a deflection equal to the dead zone counts as none.
int DirectionFromDeflection(int dx, int dy, int deadZone) {
    if (dx < -deadZone) return DIR_WEST;
    if (dx > deadZone) return DIR_EAST;
    if (dy < -deadZone) return DIR_NORTH;
    if (dy > deadZone) return DIR_SOUTH;
    return DIR_NONE;
}

// Replaces all four flags, so a button on a later device also drops the keyboard's.
void SetButtons(ControlState& state, int bits) {
    state.button0 = bits & 1 ? 1 : 0;
    state.button1 = bits & 2 ? 1 : 0;
    state.button2 = bits & 4 ? 1 : 0;
    state.button3 = bits & 8 ? 1 : 0;
}

// Returns whether the mouse gave a direction or a button.
bool ReadMenuMouse(ControlState& state) {
    int mx = 0, my = 0;
    int buttons = MenuMouseButtons(SDL_GetMouseState(&mx, &my));
    bool active = false;
    int direction = DirectionFromDeflection(mx - static_cast<int>(screenWidth / 2),
                                            my - static_cast<int>(screenHeight / 2), MOUSE_DEAD_ZONE);
    if (direction != DIR_NONE) {
        state.direction = direction;
        // Recentring makes each push count once: at 640 wide, x = 400 is 80 right of centre and
        // reads east, and the next push is measured from 0 again.
        IN_WarpMouseToCenter();
        active = true;
    }
    if (buttons) {
        SetButtons(state, buttons & 7);
        active = true;
    }
    return active;
}

void ReadMenuJoystick(ControlState& state) {
    int jx = 0, jy = 0;
    IN_GetJoystickDelta(&jx, &jy);
    int direction = DirectionFromDeflection(jx, jy, JOYSTICK_DEAD_ZONE);
    if (direction != DIR_NONE) state.direction = direction;
    int buttons = IN_GetJoystickButtons();
    if (buttons & 15) SetButtons(state, buttons & 15);
}

void ReadMenuPad(ControlState& state) {
    int px = 0, py = 0, buttons = 0;
    PAD_MenuControl(&px, &py, &buttons);
    int direction = DirectionFromDeflection(px, py, JOYSTICK_DEAD_ZONE);
    if (direction != DIR_NONE) state.direction = direction;
    if (buttons) SetButtons(state, buttons);
}

}  // namespace

void ReadMenuControl(ControlState& state) {
    IN_ReadKeyboardControl(&state);
    bool mouseActive = useMouse && IN_IsGrabbed() && ReadMenuMouse(state);
    if (useJoystick && !mouseActive) ReadMenuJoystick(state);
    if (PAD_Connected() && !mouseActive) ReadMenuPad(state);
}
