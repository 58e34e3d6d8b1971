// Keyboard, mouse and joystick state from SDL events; acknowledge and wait
// routines. The per-frame control state lives in world/world_model.h.
#pragma once
#include <SDL.h>
#include <cstdint>

// ---- device state ---------------------------------------------------------

extern int lastKey;          // mapped key code of the last key pressed, 0 when consumed
extern uint8_t lastChar;     // character of the last key that gives one, 0 when consumed
extern bool pausePressed;    // the Pause key went down; cleared by its reader
extern bool inputGrabbed;    // the window holds the mouse
extern bool mouseAvailable;  // a mouse can be used (set by IN_Init)

// Held flags by (mapped) key code: keyDown[SDLK_TAB]. A code never seen reads
// false. Fixed storage, so key events never allocate.
struct KeyDownTable {
    bool& operator[](int key);
    bool Held(int key) const;
    void Clear();
    bool printable[512];     // codes 0..511
    bool scancodeKeys[512];  // codes SDLK_SCANCODE_MASK | scancode
    int otherCodes[32];      // any other code, first come first served
    bool otherHeld[32];
    int otherCount;
    bool overflow;  // stands in for codes beyond the fixed slots
  private:
    bool* FixedSlot(int key);
};
extern KeyDownTable keyDown;

// Presses latched since the play loop last read its controls, so that a key
// or button pressed and released between two frames still counts once.
// Emptied by IN_ClearPresses and IN_ForgetKeys.
extern KeyDownTable keyPressed;

// Maps a key code the way every key event is mapped: keypad Enter is Return,
// right-hand modifiers are the left ones, keypad 2/4/6/8 are arrows without Num Lock.
int IN_MapKey(int key, bool numLockOn);

// True for a code a key event can give: a character code (0 for none) or a
// scancode code within SDL's scancode range.
bool IN_IsKeyCode(int key);

// Fixed keys of the menus' keyboard control (IN_ReadKeyboardControl).
constexpr int NUMKEYBINDINGS = 10;
enum KeyBindingSlot : int {
    KB_BUTTON0,
    KB_BUTTON1,
    KB_UPLEFT,
    KB_UP,
    KB_UPRIGHT,
    KB_LEFT,
    KB_RIGHT,
    KB_DOWNLEFT,
    KB_DOWN,
    KB_DOWNRIGHT,
};
extern int keyBindings[NUMKEYBINDINGS];

// Direction codes of ControlState::direction: 0 up, clockwise to 7 up-left, 8 none.
enum Direction : int {
    DIR_NORTH,
    DIR_NORTHEAST,
    DIR_EAST,
    DIR_SOUTHEAST,
    DIR_SOUTH,
    DIR_SOUTHWEST,
    DIR_WEST,
    DIR_NORTHWEST,
    DIR_NONE,
};

struct ControlState {
    uint8_t button0, button1, button2, button3;
    int16_t deltaX, deltaY;  // -127, 0 or 127
    int motionX, motionY;    // -1, 0 or 1; negative is left and up
    int direction;           // Direction
};

// Character tables indexed by key code (letters as upper case), 0 = none.
extern const uint8_t unshiftedChars[128];
extern const uint8_t shiftedChars[128];

// ---- operations -------------------------------------------------------------

// The window whose input is grabbed and warped to, the routine that
// restores what a minimised full-screen window lost and the one that shows
// the picture again when the window changed size or lost its contents; the
// video attaches them when it opens the window and detaches them when it
// closes it.
void IN_AttachWindow(SDL_Window* window, void (*windowRestored)(), void (*windowChanged)());
void IN_Init();        // opens the joystick, sets up the grab; idempotent
void IN_Close();       // closes the joystick; idempotent
void IN_ForgetKeys();  // lastKey = lastChar = 0, every key up
void IN_HandleEvent(const SDL_Event& event);
void IN_PumpEvents();  // handles every pending event without waiting
void IN_WaitEvents();  // waits for one event, then handles all pending ones
void IN_ReadKeyboardControl(ControlState* state);
int IN_WaitKey();       // waits for a key press and consumes lastKey
uint8_t IN_WaitChar();  // waits for a character and consumes lastChar
void IN_BeginAcknowledge();
bool IN_PollAcknowledge();
void IN_Acknowledge();                     // waits for any key or a new button press
bool IN_WaitForInput(int tics);            // the same, giving up after tics; true when acknowledged
int IN_QueryMouseButtons();                // bit 0 left, 1 right, 2 middle
int IN_GetMouseButtons();                  // IN_QueryMouseButtons, or 0 without a mouse
int IN_GetJoystickButtons();               // bit i per pressed joystick button
void IN_GetJoystickDelta(int* x, int* y);  // coarse deflection -128..127
bool IN_HasJoystick();
int IN_JoystickButtonCount();  // 0 without a joystick, else at most 32
bool IN_IsGrabbed();
void IN_SetGrab(bool grabbed);  // grabs or frees the mouse (the F12 toggle, the options menu)
void IN_WarpMouseToCenter();

// The held state with the latched presses added: keys by code, mouse bits as
// IN_GetMouseButtons, joystick bits as IN_GetJoystickButtons.
bool IN_KeyHeldOrPressed(int key);
int IN_MouseButtonsHeldOrPressed();
int IN_JoystickButtonsHeldOrPressed();
void IN_ClearPresses();  // forgets the latched presses of every device
