/*
 * Turns SDL events into the shared key, mouse and joystick state that other code polls.
 * IN_PumpEvents and IN_WaitEvents feed IN_HandleEvent, which offers each event to the pad first
 * and then updates the held flags in keyDown, the latches that last until IN_ClearPresses, and
 * lastKey and lastChar, which IN_WaitKey and IN_WaitChar consume. Mouse and joystick buttons are
 * also read directly from SDL when asked for. IN_Init has to run before IN_GetMouseButtons or the
 * joystick readers report anything, and a grab reaches the window only after IN_AttachWindow.
 */
#include "input/input.h"

#include "input/game_pad.h"

#include "base/program_end.h"
#include "base/run_options.h"

int lastKey;
uint8_t lastChar;
bool pausePressed;
bool inputGrabbed;
bool mouseAvailable;
KeyDownTable keyDown;
KeyDownTable keyPressed;

int keyBindings[NUMKEYBINDINGS] = {
    SDLK_LCTRL, SDLK_LALT, SDLK_HOME, SDLK_UP, SDLK_PAGEUP, SDLK_LEFT, SDLK_RIGHT, SDLK_END, SDLK_DOWN, SDLK_PAGEDOWN,
};

namespace {

constexpr int ACKBITS = 18;  // mouse bits 0..3, joystick button i at bit i + 4
constexpr int MAXJOYBUTTONS = 32;
constexpr int MAXCHARACTERCODE = 0x10FFFF;  // keys of other layouts give their character's code

bool inputStarted;
bool windowMinimized;
SDL_Window* window;
void (*windowRestored)();
void (*windowChanged)();
SDL_Joystick* joystick;
int joystickButtons;
int joystickHats;
// Buttons that were down when IN_BeginAcknowledge ran and have not been seen up since.
bool ackHeld[ACKBITS];
int mousePresses;     // IN_QueryMouseButtons bits pressed since IN_ClearPresses
int joystickPresses;  // joystick button bits pressed since IN_ClearPresses

bool NumLockOn() { return (SDL_GetModState() & KMOD_NUM) != 0; }

void ApplyGrab() {
    if (window) SDL_SetWindowGrab(window, inputGrabbed ? SDL_TRUE : SDL_FALSE);
}

void ToggleFullScreen() {
    if (!window) return;
    // The desktop variant's flag contains the SDL_WINDOW_FULLSCREEN bit, so this test sees both
    // kinds of full screen.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    // Alt+Enter and a window manager change the size without the game
    // drawing anything new: the last picture is shown again to fit.
    if ((event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_EXPOSED) && windowChanged)
        windowChanged();
    if (!startFullScreen) return;
    if (event.event == SDL_WINDOWEVENT_MINIMIZED) {
        windowMinimized = true;
    } else if (event.event == SDL_WINDOWEVENT_RESTORED) {
        // A restored fullscreen window may have lost its surfaces' contents.
        if (windowMinimized && windowRestored) windowRestored();
        windowMinimized = false;
    }
}

void RecordCharacter(int key) {
    int c = key;
    // The tables are indexed by upper case: the A key (97) becomes 65, where they hold 97
    // unshifted and 65 shifted. A code without a character leaves lastChar as it was, so an arrow
    // key does not wipe out one still waiting.
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c < 0 || c > 127) return;
    const bool shifted = (SDL_GetModState() & (KMOD_SHIFT | KMOD_CAPS)) != 0;
    const uint8_t ch = shifted ? shiftedChars[c] : unshiftedChars[c];
    if (ch) lastChar = ch;
}

// The grab toggle and Alt+Enter return before anything is recorded, so neither reaches lastKey or
// the key tables. Repeats of a held key come through as well and set lastKey and the latch again.
void HandleKeyDown(int key, uint16_t modifiers) {
    if (key == SDLK_SCROLLLOCK || key == SDLK_F12) {
        IN_SetGrab(!inputGrabbed);
        return;
    }
    // Beyond the original controls: Alt+Enter switches between fullscreen
    // and a window; like the grab toggle it is not recorded as a key. The
    // event's own modifiers decide, since menus forget the held keys.
    if (key == SDLK_RETURN && (modifiers & KMOD_ALT)) {
        ToggleFullScreen();
        return;
    }
    lastKey = key;
    if (key == SDLK_F4 && keyDown.Held(SDLK_LALT)) EndProgram(nullptr);
    // Recorded under the mapped code, as the key-up case in IN_HandleEvent clears the mapped code
    // too.
    lastKey = IN_MapKey(key, NumLockOn());
    RecordCharacter(lastKey);
    keyDown[lastKey] = true;
    keyPressed[lastKey] = true;
    if (lastKey == SDLK_PAUSE) pausePressed = true;
}

// SDL numbers the buttons left 1, middle 2, right 3, then the side buttons;
// the bits exchange middle and right like IN_QueryMouseButtons.
void LatchMouseButton(uint8_t button) {
    // The limit keeps the shift within an int: button 31 sets bit 30. Button 3 (right) sets bit 1,
    // and button 4, a side button, bit 3.
    if (!mouseAvailable || button < 1 || button > 31) return;
    const int bit = button == SDL_BUTTON_MIDDLE ? 2 : button == SDL_BUTTON_RIGHT ? 1 : button - 1;
    mousePresses |= 1 << bit;
}

void LatchJoystickButton(const SDL_JoyButtonEvent& event) {
    if (joystick && event.which == SDL_JoystickInstanceID(joystick) && event.button < joystickButtons)
        joystickPresses |= 1 << event.button;
}

// Joystick and pad share the bits from 4 up: the pad's A, joystick button 2, shows at bit 6.
int AcknowledgeBits() {
    int bits = IN_GetMouseButtons() & 0xF;
    bits |= (IN_GetJoystickButtons() | PAD_Buttons()) << 4;
    return bits;
}

}  // namespace

// Characters by key code (letters as upper case); index 28 holds the escape
// character, so the Escape key (27) itself gives none.
const uint8_t unshiftedChars[128] = {
    0,   0,   0,   0,   0,   0,   0,   0,   8,   9,   0,   0,   0,   13,  0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   27,  0,   0,   0,   32,  0,   0,   0,   0,   0,   0,   39,  0,   0,   42,  43,
    44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  0,   59,  0,   61,  0,   0,   96,  97,
    98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
    120, 121, 122, 91,  92,  93,  0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
};
const uint8_t shiftedChars[128] = {
    0,  0,  0,  0,  0,  0,  0,  0,  8,  9,  0,  0,  0,   13,  0,   0,   0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  27, 0,  0,  0,  32, 0,  0,  0,  0,  0,  0,   34,  0,   0,   42, 43, 60, 95, 62, 63, 41, 33, 64, 35,
    36, 37, 94, 38, 42, 40, 0,  58, 0,  43, 0,  0,  126, 65,  66,  67,  68, 69, 70, 71, 72, 73, 74, 75, 76, 77,
    78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90,  123, 124, 125, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   0,   0,   0,   0,  0,  0,  0,  0,  0,  0,  0,
};

// ---- key table ---------------------------------------------------------------

// The fixed slot of a code, or nullptr. Negative codes and scancode codes
// beyond the scancode range have none, whatever their bits.
bool* KeyDownTable::FixedSlot(int key) {
    if (key >= 0 && key < 512) return &printable[key];
    // Example: SDLK_UP is the mask plus scancode 82, so its flag is scancodeKeys[82].
    const int scancode = key & ~SDLK_SCANCODE_MASK;
    if (key > 0 && (key & SDLK_SCANCODE_MASK) && scancode < 512) return &scancodeKeys[scancode];
    return nullptr;
}

// A code outside the fixed ranges gets an entry on first use, even if the caller only reads it;
// Held looks a code up without taking one.
bool& KeyDownTable::operator[](int key) {
    if (bool* slot = FixedSlot(key)) return *slot;
    for (int i = 0; i < otherCount; i++)
        if (otherCodes[i] == key) return otherHeld[i];
    if (otherCount < 32) {
        otherCodes[otherCount] = key;
        otherHeld[otherCount] = false;
        return otherHeld[otherCount++];
    }
    // Table full (only exotic layouts get here): such keys share one flag.
    return overflow;
}

bool KeyDownTable::Held(int key) const {
    if (const bool* slot = const_cast<KeyDownTable*>(this)->FixedSlot(key)) return *slot;
    for (int i = 0; i < otherCount; i++)
        if (otherCodes[i] == key) return otherHeld[i];
    // Once all 32 entries are taken, a code without its own reads the shared flag; before that it
    // reads false.
    return otherCount == 32 && overflow;
}

bool IN_IsKeyCode(int key) {
    if (key < 0) return false;
    if (key & SDLK_SCANCODE_MASK) return (key & ~SDLK_SCANCODE_MASK) < SDL_NUM_SCANCODES;
    return key <= MAXCHARACTERCODE;
}

void KeyDownTable::Clear() { *this = KeyDownTable{}; }

// Modifiers and keypad Enter are mapped whatever Num Lock says; keypad 8 gives Up with it off and
// stays SDLK_KP_8 with it on. Code that asks keyDown about a modifier therefore has to use the
// left-hand code.
int IN_MapKey(int key, bool numLockOn) {
    switch (key) {
        case SDLK_KP_ENTER: return SDLK_RETURN;
        case SDLK_RSHIFT: return SDLK_LSHIFT;
        case SDLK_RALT: return SDLK_LALT;
        case SDLK_RCTRL: return SDLK_LCTRL;
        default: break;
    }
    if (numLockOn) return key;
    switch (key) {
        case SDLK_KP_2: return SDLK_DOWN;
        case SDLK_KP_4: return SDLK_LEFT;
        case SDLK_KP_6: return SDLK_RIGHT;
        case SDLK_KP_8: return SDLK_UP;
        default: return key;
    }
}

// ---- start-up and events -------------------------------------------------------

void IN_Init() {
    if (inputStarted) return;
    IN_ForgetKeys();
    // A game controller is read as a pad, whichever index it has.
    if (joystickIndex >= 0) PAD_Open();
    if (joystickIndex >= 0 && joystickIndex < SDL_NumJoysticks() && !SDL_IsGameController(joystickIndex)) {
        joystick = SDL_JoystickOpen(joystickIndex);
        if (joystick) {
            joystickButtons = SDL_JoystickNumButtons(joystick);
            if (joystickButtons > MAXJOYBUTTONS) joystickButtons = MAXJOYBUTTONS;
            if (joystickButtons < 0) joystickButtons = 0;
            joystickHats = SDL_JoystickNumHats(joystick);
            // -1 means no hat. With 2 hats the range is -1 to 1; the check lets
            // IN_GetJoystickDelta use the number as it is.
            if (joystickHat < -1 || joystickHat >= joystickHats)
                EndProgram("The joystickhat param must be between 0 and %i!", joystickHats - 1);
        }
    }
    // Nothing here handles motion events; ignoring them keeps IN_WaitEvents from waking at mouse
    // movements, and SDL_GetMouseState still gives the position.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    if (startFullScreen || grabMouseInWindow) IN_SetGrab(true);
    mouseAvailable = true;
    inputStarted = true;
}

void IN_Close() {
    if (!inputStarted) return;
    if (joystick) SDL_JoystickClose(joystick);
    joystick = nullptr;
    joystickButtons = joystickHats = 0;
    PAD_Close();
    inputStarted = false;
}

void IN_ForgetKeys() {
    lastKey = 0;
    lastChar = 0;
    keyDown.Clear();
    // Takes the mouse, joystick and pad latches along; pausePressed is not touched.
    IN_ClearPresses();
}

void IN_HandleEvent(const SDL_Event& event) {
    if (inputStarted && joystickIndex >= 0 && PAD_HandleEvent(event)) return;
    switch (event.type) {
        case SDL_QUIT: EndProgram(nullptr);
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
        case SDL_KEYDOWN: HandleKeyDown(event.key.keysym.sym, event.key.keysym.mod); break;
        // Only the held flag goes; keyPressed stays set, which is how a tap shorter than a frame
        // is still seen.
        case SDL_KEYUP: keyDown[IN_MapKey(event.key.keysym.sym, NumLockOn())] = false; break;
        case SDL_MOUSEBUTTONDOWN: LatchMouseButton(event.button.button); break;
        case SDL_JOYBUTTONDOWN: LatchJoystickButton(event.jbutton); break;
        default: break;
    }
}

void IN_PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) IN_HandleEvent(event);
}

void IN_WaitEvents() {
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) return;
    IN_HandleEvent(event);
    IN_PumpEvents();
}

void IN_ReadKeyboardControl(ControlState* state) {
    IN_PumpEvents();
    int dx = 0, dy = 0;
    // The diagonal keys set both axes, then the straight keys override one each: Home alone gives
    // (-1, -1), Home with Right gives (1, -1), which is directionOf[0][2], northeast. When
    // opposite straight keys are held, up and left win.
    if (keyDown.Held(keyBindings[KB_UPLEFT]))
        dx = -1, dy = -1;
    else if (keyDown.Held(keyBindings[KB_UPRIGHT]))
        dx = 1, dy = -1;
    else if (keyDown.Held(keyBindings[KB_DOWNLEFT]))
        dx = -1, dy = 1;
    else if (keyDown.Held(keyBindings[KB_DOWNRIGHT]))
        dx = 1, dy = 1;
    if (keyDown.Held(keyBindings[KB_UP]))
        dy = -1;
    else if (keyDown.Held(keyBindings[KB_DOWN]))
        dy = 1;
    if (keyDown.Held(keyBindings[KB_LEFT]))
        dx = -1;
    else if (keyDown.Held(keyBindings[KB_RIGHT]))
        dx = 1;

    static const int directionOf[3][3] = {
        // [dy + 1][dx + 1]
        {DIR_NORTHWEST, DIR_NORTH, DIR_NORTHEAST},
        {DIR_WEST, DIR_NONE, DIR_EAST},
        {DIR_SOUTHWEST, DIR_SOUTH, DIR_SOUTHEAST},
    };
    *state = ControlState{};
    state->button0 = keyDown.Held(keyBindings[KB_BUTTON0]);
    state->button1 = keyDown.Held(keyBindings[KB_BUTTON1]);
    state->deltaX = static_cast<int16_t>(dx * 127);
    state->deltaY = static_cast<int16_t>(dy * 127);
    state->motionX = dx;
    state->motionY = dy;
    state->direction = directionOf[dy + 1][dx + 1];
}

// A key pressed earlier and not yet consumed is returned at once; call IN_ForgetKeys first to
// demand a fresh one. lastChar keeps its value.
int IN_WaitKey() {
    while (!lastKey) IN_WaitEvents();
    const int key = lastKey;
    lastKey = 0;
    return key;
}

uint8_t IN_WaitChar() {
    while (!lastChar) IN_WaitEvents();
    const uint8_t ch = lastChar;
    lastChar = 0;
    return ch;
}

// ---- acknowledge ----------------------------------------------------------------

void IN_BeginAcknowledge() {
    IN_PumpEvents();
    // Runs after the pump so that key presses already queued are dropped too, and before the
    // snapshot, since PAD_Buttons includes latched presses.
    IN_ForgetKeys();
    const int bits = AcknowledgeBits();
    for (int i = 0; i < ACKBITS; i++) ackHeld[i] = (bits >> i) & 1;
}

// Compares the buttons with ackHeld, so IN_BeginAcknowledge must have run first. A key press
// answers right away, and lastKey is left set for the caller.
bool IN_PollAcknowledge() {
    IN_PumpEvents();
    if (lastKey) return true;
    const int bits = AcknowledgeBits();
    for (int i = 0; i < ACKBITS; i++) {
        if (!((bits >> i) & 1)) {
            ackHeld[i] = false;
            continue;
        }
        if (ackHeld[i]) continue;
        while ((AcknowledgeBits() >> i) & 1) IN_WaitEvents();
        return true;
    }
    return false;
}

void IN_Acknowledge() {
    IN_BeginAcknowledge();
    while (!IN_PollAcknowledge()) IN_WaitEvents();
}

bool IN_WaitForInput(int tics) {
    // Milliseconds to tics at 70 a second: 1000 * 7 / 100 = 70. The loop body runs once even for 0
    // tics, so input is polled at least once.
    const uint32_t start = SDL_GetTicks() * 7u / 100u;
    IN_BeginAcknowledge();
    do {
        IN_PumpEvents();
        if (IN_PollAcknowledge()) return true;
        SDL_Delay(5);
    } while (SDL_GetTicks() * 7u / 100u - start < static_cast<uint32_t>(tics));
    return false;
}

// ---- mouse and joystick -------------------------------------------------------

int IN_QueryMouseButtons() {
    const int sdl = static_cast<int>(SDL_GetMouseState(nullptr, nullptr));
    const int middle = (sdl & SDL_BUTTON_MMASK) ? 4 : 0;
    const int right = (sdl & SDL_BUTTON_RMASK) ? 2 : 0;
    // SDL has middle at 2 and right at 4; here they trade places and the side buttons keep their
    // bits. Right plus the first side button is 12 in SDL and comes out as 2 | 8 = 10.
    return (sdl & ~(SDL_BUTTON_MMASK | SDL_BUTTON_RMASK)) | middle | right;
}

int IN_GetMouseButtons() { return mouseAvailable ? IN_QueryMouseButtons() : 0; }

int IN_GetJoystickButtons() {
    if (!joystick) return 0;
    SDL_JoystickUpdate();
    int bits = 0;
    for (int i = 0; i < joystickButtons; i++)
        if (SDL_JoystickGetButton(joystick, i)) bits |= 1 << i;
    return bits;
}

void IN_GetJoystickDelta(int* x, int* y) {
    *x = *y = 0;
    if (!joystick) return;
    SDL_JoystickUpdate();
    // Axes shrink to -128..127, then the hat adds a full push. A stick at 64 with hat right makes
    // 191, cut to 127 at the end, while a stick at -100 with hat right gives 27.
    int jx = SDL_JoystickGetAxis(joystick, 0) >> 8;
    int jy = SDL_JoystickGetAxis(joystick, 1) >> 8;
    if (joystickHat != -1) {
        const uint8_t hat = SDL_JoystickGetHat(joystick, joystickHat);
        if (hat & SDL_HAT_RIGHT)
            jx += 127;
        else if (hat & SDL_HAT_LEFT)
            jx -= 127;
        if (hat & SDL_HAT_DOWN)
            jy += 127;
        else if (hat & SDL_HAT_UP)
            jy -= 127;
    }
    *x = jx < -128 ? -128 : (jx > 127 ? 127 : jx);
    *y = jy < -128 ? -128 : (jy > 127 ? 127 : jy);
}

void IN_AttachWindow(SDL_Window* attached, void (*restored)(), void (*changed)()) {
    window = attached;
    windowRestored = restored;
    windowChanged = changed;
}

bool IN_HasJoystick() { return joystick != nullptr; }
int IN_JoystickButtonCount() { return joystickButtons; }
bool IN_IsGrabbed() { return inputGrabbed; }

void IN_SetGrab(bool grabbed) {
    inputGrabbed = grabbed;
    ApplyGrab();
}

void IN_WarpMouseToCenter() {
    // Has to be the point ReadMenuMouse measures from, otherwise the warp itself could read as a
    // push.
    SDL_WarpMouseInWindow(window, static_cast<int>(screenWidth / 2), static_cast<int>(screenHeight / 2));
}

// ---- latched presses ------------------------------------------------------------

bool IN_KeyHeldOrPressed(int key) { return keyDown.Held(key) || keyPressed.Held(key); }

int IN_MouseButtonsHeldOrPressed() { return IN_GetMouseButtons() | (mouseAvailable ? mousePresses : 0); }

int IN_JoystickButtonsHeldOrPressed() { return IN_GetJoystickButtons() | (joystick ? joystickPresses : 0); }

// Leaves keyDown alone, so a key still held goes on counting as held after its press is forgotten.
void IN_ClearPresses() {
    keyPressed.Clear();
    mousePresses = 0;
    joystickPresses = 0;
    PAD_ClearPresses();
}
