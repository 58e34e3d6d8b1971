/*
 * Builds SDL events, queues key events and opens or closes the input devices for a test.
 */
#include "input_fixture.h"

#include "input/control_devices.h"
#include "input/input.h"
#include "world/control_config.h"

// Fields not set here, such as the modifiers, stay zero. The scancode follows from the key under
// the current layout.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return event;
}

SDL_Event MouseButtonEvent(Uint32 type, uint8_t button) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

bool PushKeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event event = KeyEvent(type, key);
    // SDL returns 0 for a filtered event and a negative number for an error, so only 1 means
    // queued.
    return SDL_PushEvent(&event) == 1;
}

void PushKeyTap(SDL_Keycode key) {
    PushKeyEvent(SDL_KEYDOWN, key);
    PushKeyEvent(SDL_KEYUP, key);
}

void OpenKeyboardOnlyInput() {
    SetDefaultControlTables();
    useMouse = 0;
    useJoystick = 0;
    IN_Init();
    // Events already waiting are taken in first and their keys then forgotten, so none counts as
    // held.
    IN_PumpEvents();
    IN_ForgetKeys();
}

void CloseInput() {
    IN_SetGrab(false);
    IN_Close();
}
