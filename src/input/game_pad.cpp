/*
 * Keeps at most one SDL game controller open and turns its buttons, triggers and sticks into
 * joystick-style values. PAD_HandleEvent follows plugging and latches presses into padPresses and
 * weaponStep, while PAD_Buttons and PAD_Sticks read the current state and PAD_MenuControl serves
 * the menus. Latched values survive being read and last until PAD_ClearPresses, so the reader has
 * to call that once it has used them. With no pad open the readers give zeros or null.
 */
#include "input/game_pad.h"

#include "input/input.h"

namespace {

constexpr int TRIGGERTHRESHOLD = 16384;  // of 32767: a trigger pulled halfway is a button

SDL_GameController* pad;
SDL_JoystickID padId = -1;
int padPresses;  // joystick button bits pressed since PAD_ClearPresses
int weaponStep;

// The pad buttons behind the joystick button bits; triggers are axes.
struct BitSource {
    int bit;
    SDL_GameControllerButton button;
    SDL_GameControllerAxis axis;
};
// Each row names either a button or an axis and marks the other invalid; PAD_Buttons and
// PAD_ButtonName take the axis when the button is invalid.
constexpr BitSource bitSources[] = {
    {PADFIREBIT, SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
    {PADSTRAFEBIT, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_AXIS_INVALID},
    {PADUSEBIT, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID},
    {PADRUNBIT, SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {PADMENUBIT, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_AXIS_INVALID},
};

// The shift brings SDL's 16-bit range down to a signed byte: 32767 becomes 127 and -32768 becomes
// -128.
int Deflection(SDL_GameControllerAxis axis) {
    const int value = SDL_GameControllerGetAxis(pad, axis) >> 8;
    return value < -128 ? -128 : (value > 127 ? 127 : value);
}

int BitOfButton(int button) {
    for (const BitSource& source : bitSources)
        if (source.button == button) return source.bit;
    return -1;
}

void Latch(int bit) {
    if (bit >= 0) padPresses |= 1 << bit;
}

void HandlePadButton(const SDL_ControllerButtonEvent& event) {
    // The shoulders have no joystick bit; the last one pressed before the reader looks decides the
    // step.
    if (event.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER)
        weaponStep = -1;
    else if (event.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)
        weaponStep = 1;
    else
        Latch(BitOfButton(event.button));
}

void HandlePadAxis(const SDL_ControllerAxisEvent& event) {
    if (event.value < TRIGGERTHRESHOLD) return;
    for (const BitSource& source : bitSources)
        if (source.axis == event.axis) Latch(source.bit);
}

}  // namespace

void PAD_Open() {
    if (pad) return;
    for (int i = 0; i < SDL_NumJoysticks(); i++) {
        if (!SDL_IsGameController(i)) continue;
        pad = SDL_GameControllerOpen(i);
        // A controller that fails to open leaves pad null, and the search goes on with the next
        // index.
        if (!pad) continue;
        padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        return;
    }
}

void PAD_Close() {
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
    padId = -1;
    PAD_ClearPresses();
}

bool PAD_Connected() { return pad != nullptr; }

bool PAD_HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: PAD_Open(); return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal SDL passes the instance id, not the device index, so it can be
            // compared with padId.
            if (!pad || event.cdevice.which != padId) return false;
            PAD_Close();
            pausePressed = true;
            // PAD_Open does nothing while a pad is set, so the close has to come first; another
            // controller still connected can then take over.
            PAD_Open();
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (!pad || event.cbutton.which != padId) return false;
            HandlePadButton(event.cbutton);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (!pad || event.caxis.which != padId) return false;
            HandlePadAxis(event.caxis);
            return true;
        default: return false;
    }
}

int PAD_Buttons() {
    if (!pad) return 0;
    // The state of the last event pump: updating here would queue events
    // that latch as presses in the next frame.
    int bits = padPresses;
    for (const BitSource& source : bitSources) {
        const bool held = source.button != SDL_CONTROLLER_BUTTON_INVALID
                              ? SDL_GameControllerGetButton(pad, source.button) != 0
                              : SDL_GameControllerGetAxis(pad, source.axis) >= TRIGGERTHRESHOLD;
        // With the right trigger pulled and A held this gives 1 | 4 = 5, plus whatever is latched.
        if (held) bits |= 1 << source.bit;
    }
    return bits;
}

void PAD_ClearPresses() {
    padPresses = 0;
    weaponStep = 0;
}

void PAD_Sticks(int* walk, int* sidestep, int* turn) {
    *walk = *sidestep = *turn = 0;
    if (!pad) return;
    *walk = Deflection(SDL_CONTROLLER_AXIS_LEFTY);
    *sidestep = Deflection(SDL_CONTROLLER_AXIS_LEFTX);
    *turn = Deflection(SDL_CONTROLLER_AXIS_RIGHTX);
}

int PAD_WeaponStep() { return pad ? weaponStep : 0; }

void PAD_MenuControl(int* x, int* y, int* buttons) {
    *x = *y = *buttons = 0;
    if (!pad) return;
    // Unlike PAD_Buttons this refreshes the state itself, and it reads no latched presses.
    SDL_GameControllerUpdate();
    auto held = [](SDL_GameControllerButton button) { return SDL_GameControllerGetButton(pad, button) != 0; };
    *x = held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 127 : (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? -127 : 0);
    *y = held(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? 127 : (held(SDL_CONTROLLER_BUTTON_DPAD_UP) ? -127 : 0);
    *buttons = (held(SDL_CONTROLLER_BUTTON_A) ? 1 : 0) | (held(SDL_CONTROLLER_BUTTON_B) ? 2 : 0);
}

const char* PAD_ButtonName(int joystickButton) {
    if (!pad) return nullptr;
    for (const BitSource& source : bitSources) {
        if (source.bit != joystickButton) continue;
        if (source.button != SDL_CONTROLLER_BUTTON_INVALID) return SDL_GameControllerGetStringForButton(source.button);
        return SDL_GameControllerGetStringForAxis(source.axis);
    }
    return nullptr;
}
