/*
 * Drives the input layer with synthetic SDL events and checks what it publishes: the held-key
 * table, the last key and character, the pause request and the control state. Most tests queue an
 * event, pump the queue and then read those shared globals, which outlive a test, so the base
 * fixture resets them before each one. The derived fixtures add a graphics archive, loaded latches
 * or a virtual joystick around the base SetUp and TearDown, and the order of those calls matters.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>

#include "input/input.h"
#include "input_fixture.h"
#include "shell/options.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video_fixture.h"

namespace {

// The screen is a member, so it is built before SetUp and destroyed after TearDown: it outlives
// everything between IN_Init and IN_Close.
struct InputTest : testing::Test {
    void SetUp() override {
        SDL_SetModState(KMOD_NONE);
        IN_Init();
        // Pumping first drains events left over from opening the window; forgetting the keys
        // afterwards wipes whatever they recorded. In the other order a leftover key press would
        // still be in the table when the test begins.
        IN_PumpEvents();
        IN_ForgetKeys();
    }
    void TearDown() override {
        // The modifier state belongs to SDL, not to the input layer, so a test that set NumLock or
        // Caps Lock has to have it undone here.
        SDL_SetModState(KMOD_NONE);
        IN_Close();
    }
    TestScreen screen{320, 200};
};

// The ASSERT returns only from this helper; a calling test carries on after the failure is
// recorded.
void PushKey(Uint32 type, SDL_Keycode key) { ASSERT_TRUE(PushKeyEvent(type, key)) << SDL_GetError(); }

void Press(SDL_Keycode key) {
    PushKey(SDL_KEYDOWN, key);
    IN_PumpEvents();
}

void Release(SDL_Keycode key) {
    PushKey(SDL_KEYUP, key);
    IN_PumpEvents();
}

// Each pair is the key pressed and the key it must be recorded as. The release of the right key
// has to clear the left one's entry too, or the modifier would stay held.
TEST_F(InputTest, RightHandModifiersActAsTheLeftOnes) {
    const SDL_Keycode pairs[][2] = {{SDLK_RCTRL, SDLK_LCTRL}, {SDLK_RSHIFT, SDLK_LSHIFT}, {SDLK_RALT, SDLK_LALT}};
    for (const auto& pair : pairs) {
        Press(pair[0]);
        EXPECT_TRUE(keyDown.Held(pair[1])) << SDL_GetKeyName(pair[0]);
        EXPECT_FALSE(keyDown.Held(pair[0]));
        EXPECT_EQ(lastKey, pair[1]);
        Release(pair[0]);
        EXPECT_FALSE(keyDown.Held(pair[1]));
    }
}

TEST_F(InputTest, KeypadArrowsDependOnNumLock) {
    Press(SDLK_KP_8);
    EXPECT_EQ(lastKey, SDLK_UP);
    EXPECT_TRUE(keyDown.Held(SDLK_UP));
    // Released before NumLock changes, so that press and release are both translated under the
    // same modifier state.
    Release(SDLK_KP_8);
    SDL_SetModState(KMOD_NUM);
    Press(SDLK_KP_8);
    EXPECT_EQ(lastKey, SDLK_KP_8);
    Press(SDLK_KP_ENTER);
    EXPECT_EQ(lastKey, SDLK_RETURN);
}

// Caps Lock works like Shift on digits as well as letters: '2' gives '@' with either.
TEST_F(InputTest, CharactersFollowShiftAndCapsLock) {
    struct Case {
        SDL_Keycode key;
        SDL_Keymod mod;
        uint8_t expected;
    };
    const Case cases[] = {
        {SDLK_2, KMOD_LSHIFT, '@'},   {SDLK_2, KMOD_CAPS, '@'},   {SDLK_2, KMOD_NONE, '2'},
        {SDLK_a, KMOD_NONE, 'a'},     {SDLK_a, KMOD_RSHIFT, 'A'}, {SDLK_SLASH, KMOD_LSHIFT, '?'},
        {SDLK_SPACE, KMOD_NONE, ' '},
    };
    for (const Case& c : cases) {
        // The keys of earlier cases are never released, and lastChar would keep its old value;
        // forgetting both means a match can only come from this case's press.
        IN_ForgetKeys();
        SDL_SetModState(c.mod);
        Press(c.key);
        EXPECT_EQ(lastChar, c.expected) << SDL_GetKeyName(c.key) << " with modifiers " << c.mod;
    }
}

TEST_F(InputTest, EscapeGivesAKeyButNoCharacter) {
    Press(SDLK_ESCAPE);
    EXPECT_EQ(lastKey, SDLK_ESCAPE);
    EXPECT_EQ(lastChar, 0);
}

// Both keys flip the same grab state, so it is read anew before each press, and after two toggles
// it is back where it began.
TEST_F(InputTest, F12TogglesTheGrabAndIsNotRecorded) {
    for (SDL_Keycode key : {SDLK_F12, SDLK_SCROLLLOCK}) {
        const bool before = IN_IsGrabbed();
        Press(key);
        EXPECT_NE(IN_IsGrabbed(), before);
        EXPECT_EQ(lastKey, 0);
        EXPECT_FALSE(keyDown.Held(key));
    }
}

// Alt is carried in the event's own keysym while SDL's modifier state stays empty. SDL copies a
// pushed event, so the same struct can be sent again for the second toggle.
TEST_F(InputTest, AltEnterTogglesFullscreenWithoutRecordingTheKey) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_RETURN;
    event.key.keysym.mod = KMOD_LALT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    IN_PumpEvents();
    EXPECT_FALSE(keyDown.Held(SDLK_RETURN));
    EXPECT_EQ(lastKey, 0);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    IN_PumpEvents();
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u) << "and back to a window";
}

TEST_F(InputTest, PauseKeySetsThePauseRequest) {
    pausePressed = false;
    Press(SDLK_PAUSE);
    EXPECT_TRUE(pausePressed);
}

TEST_F(InputTest, ForgetKeysClearsEverything) {
    Press(SDLK_q);
    IN_ForgetKeys();
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(lastChar, 0);
    EXPECT_FALSE(keyDown.Held(SDLK_q));
}

// The codes mix plain character values with SDL's scancode-based ones, which have
// SDLK_SCANCODE_MASK set. 0x4E01 is next to a held code and must still read as up.
TEST_F(InputTest, KeyTableHoldsCodesOfEveryRange) {
    const int codes[] = {SDLK_a, SDLK_F11, SDLK_KP_9, 0x20AC /* a euro-sign key */, 0x4E00};
    for (int code : codes) keyDown[code] = true;
    for (int code : codes) EXPECT_TRUE(keyDown.Held(code)) << code;
    EXPECT_FALSE(keyDown.Held(0x4E01));
}

// Any int, as a damaged configuration may hold it, stays inside the table
// (the sanitizer build checks the reach) and reads back what was stored.
TEST_F(InputTest, KeyTableTakesEveryIntWithoutReachingOutside) {
    // The values sit on the edges: negatives, both ends of int, scancodes 511 and 512 around the
    // last valid one, and 0x3FFFFFFF just below the mask bit. Whatever slot such a code lands in,
    // it must not be that of a real key, hence the checks on SDLK_a and SDLK_UP.
    const int codes[] = {-1,
                         -2,
                         -511,
                         -512,
                         INT_MIN,
                         INT_MIN + 1,
                         INT_MAX,
                         SDLK_SCANCODE_MASK,
                         SDLK_SCANCODE_MASK | 511,
                         SDLK_SCANCODE_MASK | 512,
                         SDLK_SCANCODE_MASK | 0xFFFF,
                         static_cast<int>(0xC0000000u),
                         static_cast<int>(0xFFFFFE00u),
                         0x3FFFFFFF};
    for (int code : codes) {
        keyDown.Clear();
        EXPECT_FALSE(keyDown.Held(code)) << code;
        keyDown[code] = true;
        EXPECT_TRUE(keyDown.Held(code)) << code;
        EXPECT_FALSE(keyDown.Held(SDLK_a)) << code;
        EXPECT_FALSE(keyDown.Held(SDLK_UP)) << code;
    }
    keyDown.Clear();
}

// Two ranges are valid: characters 0 to 0x10FFFF, and the scancode mask combined with 0 to
// SDL_NUM_SCANCODES - 1. 0xC0000004 has the mask bit but also the sign bit, so it is refused.
TEST_F(InputTest, KeyCodesAreCharactersOrScancodesInRange) {
    const std::pair<int, bool> cases[] = {
        {0, true},
        {SDLK_a, true},
        {0x20AC, true},
        {0x10FFFF, true},
        {SDLK_UP, true},
        {SDLK_SCANCODE_MASK | (SDL_NUM_SCANCODES - 1), true},
        {-1, false},
        {INT_MIN, false},
        {0x110000, false},
        {INT_MAX, false},
        {SDLK_SCANCODE_MASK | SDL_NUM_SCANCODES, false},
        {static_cast<int>(0xC0000004u), false},
    };
    for (auto [code, valid] : cases) EXPECT_EQ(IN_IsKeyCode(code), valid) << code;
}

// A normal quit (exit code 0, configuration written) needs the graphics open.
struct QuitTest : InputTest {
    // Being a member of the derived fixture, the archive is built after the screen and destroyed
    // before it.
    TestGraphicsArchive archive{TestGraphicsSet()};
};

// EXPECT_EXIT runs the block in a child process, so the quit ends only that child and this process
// still reaches TearDown. If the block returned without exiting, the test would fail.
TEST_F(QuitTest, AltF4QuitsNormally) {
    EXPECT_EXIT(
        {
            Press(SDLK_LALT);
            Press(SDLK_F4);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(QuitTest, WindowCloseQuitsNormally) {
    EXPECT_EXIT(
        {
            SDL_Event event{};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
            IN_PumpEvents();
        },
        testing::ExitedWithCode(0), "");
}

// Home alone points north-west; with Down also held the vertical part becomes south while west
// stays, giving -1, 1. The deltas are full deflection, 127 in either direction.
TEST_F(InputTest, KeyboardControlGivesDirectionsAndButtons) {
    struct Case {
        std::vector<SDL_Keycode> keys;
        int direction, dx, dy;
    };
    const Case cases[] = {
        {{SDLK_UP, SDLK_LEFT}, DIR_NORTHWEST, -1, -1},
        {{SDLK_DOWN}, DIR_SOUTH, 0, 1},
        {{SDLK_PAGEDOWN}, DIR_SOUTHEAST, 1, 1},
        {{SDLK_HOME, SDLK_DOWN}, DIR_SOUTHWEST, -1, 1},
        {{}, DIR_NONE, 0, 0},
    };
    for (const Case& c : cases) {
        IN_ForgetKeys();
        // The presses are only queued, not pumped: IN_ReadKeyboardControl has to process the
        // events itself.
        for (SDL_Keycode key : c.keys) PushKey(SDL_KEYDOWN, key);
        ControlState state;
        IN_ReadKeyboardControl(&state);
        EXPECT_EQ(state.direction, c.direction);
        EXPECT_EQ(state.motionX, c.dx);
        EXPECT_EQ(state.motionY, c.dy);
        EXPECT_EQ(state.deltaX, c.dx * 127);
        EXPECT_EQ(state.deltaY, c.dy * 127);
    }
    PushKey(SDL_KEYDOWN, SDLK_LCTRL);
    ControlState state;
    IN_ReadKeyboardControl(&state);
    EXPECT_EQ(state.button0, 1);
    EXPECT_EQ(state.button1, 0);
}

TEST_F(InputTest, WaitKeyReturnsAndConsumesTheKey) {
    // Queued before the call, so the wait finds a key. lastKey must be 0 afterwards, or the next
    // wait could take the same press again.
    PushKey(SDL_KEYDOWN, SDLK_k);
    EXPECT_EQ(IN_WaitKey(), SDLK_k);
    EXPECT_EQ(lastKey, 0);
}

TEST_F(InputTest, WaitForInputGivesUpAfterItsTics) {
    const Uint32 start = SDL_GetTicks();
    EXPECT_FALSE(IN_WaitForInput(7));
    // The first tic may be partly over at the call, so only 6 of the 7 are sure to pass in full:
    // 600 / 7 gives 85 ms.
    EXPECT_GE(SDL_GetTicks() - start, 6 * 100u / 7);  // whole tics from a tic boundary
}

void PushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
    IN_PumpEvents();
}

constexpr int FIRSTPICTURESLOT = FIRSTLATCHPIC - 89;  // picture latches sit at slot chunk - 89

// The first picture latch's top-left pixel, painted over by the test.
uint8_t& LatchPixel() { return *static_cast<uint8_t*>(latchSurfaces[FIRSTPICTURESLOT]->pixels); }

// The archive member exists before SetUp runs, so VL_LoadLatches has pictures to load. The null
// check guards LatchPixel, which dereferences the surface.
struct LatchTest : InputTest {
    TestGraphicsArchive archive{TestGraphicsSet()};
    void SetUp() override {
        InputTest::SetUp();
        VL_LoadLatches();
        ASSERT_NE(latchSurfaces[FIRSTPICTURESLOT], nullptr);
    }
    void TearDown() override {
        // Reset here rather than in the tests, so the flag goes back even when an assertion ends a
        // test early.
        startFullScreen = false;
        InputTest::TearDown();
    }
};

TEST_F(LatchTest, ARestoredFullscreenWindowGetsItsLatchesRebuilt) {
    startFullScreen = true;
    const uint8_t original = LatchPixel();
    // Any other value will do; the cast wraps 255 to 0, which still differs. LatchPixel looks the
    // surface up on each call, so the last check reads the latch as it is after the rebuild.
    LatchPixel() = static_cast<uint8_t>(original + 1);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(LatchPixel(), original);
}

// Covers each missing condition by itself: first the flag without a minimise, then both events
// without the flag. The painted pixel survives only if no rebuild happens.
TEST_F(LatchTest, WithoutMinimisingOrInAWindowTheLatchesStay) {
    startFullScreen = true;
    const uint8_t painted = static_cast<uint8_t>(LatchPixel() + 1);
    LatchPixel() = painted;
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(LatchPixel(), painted) << "restored without having been minimised";
    startFullScreen = false;
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(LatchPixel(), painted) << "window events are ignored in a window";
}

// ---- joystick ---------------------------------------------------------------------

struct JoystickTest : InputTest {
    void SetUp() override {
        // The test window never has the input focus, which would hold back presses.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // A stick with no pad layout: the raw joystick path reads it.
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 12, 1);
        ASSERT_GE(device, 0) << SDL_GetError();
        // These settings choose the stick and its hat, and must be in place before
        // InputTest::SetUp calls IN_Init.
        joystickIndex = device;
        joystickHat = 0;
        // The fixture's own handle, needed to set virtual input. SDL counts opens of a device, so
        // this one is closed separately in TearDown.
        handle = SDL_JoystickOpen(device);
        ASSERT_NE(handle, nullptr) << SDL_GetError();
        InputTest::SetUp();
        ASSERT_TRUE(IN_HasJoystick());
    }
    void TearDown() override {
        // The input layer closes first, while the device is still attached; then the handle, the
        // device and the subsystem go in turn.
        InputTest::TearDown();
        SDL_JoystickClose(handle);
        SDL_JoystickDetachVirtual(device);
        joystickIndex = 0;
        joystickHat = -1;
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    void SetButton(int button, bool down) {
        SDL_JoystickSetVirtualButton(handle, button, down ? SDL_PRESSED : SDL_RELEASED);
        // A virtual button's new state shows only after an update, so it is made visible at once.
        SDL_JoystickUpdate();
    }
    int device = -1;
    SDL_Joystick* handle = nullptr;
};

// Buttons form a bit mask: 3 and 0 give 8 + 1 = 9. An axis keeps its high byte: 32767 >> 8 is 127
// and -32768 >> 8 is -128.
TEST_F(JoystickTest, ButtonsAndAxesAreRead) {
    SetButton(3, true);
    SetButton(0, true);
    EXPECT_EQ(IN_GetJoystickButtons(), 0x9);
    EXPECT_EQ(IN_JoystickButtonCount(), 12);
    SDL_JoystickSetVirtualAxis(handle, 0, 32767);
    SDL_JoystickSetVirtualAxis(handle, 1, -32768);
    int x, y;
    IN_GetJoystickDelta(&x, &y);
    EXPECT_EQ(x, 127);
    EXPECT_EQ(y, -128);
}

// The shift rounds down, so -1000 >> 8 is -4, and the hat's 127 brings x to 123; y is 0 + 127.
TEST_F(JoystickTest, TheHatAddsFullDeflectionWithinLimits) {
    SDL_JoystickSetVirtualAxis(handle, 0, -1000);
    SDL_JoystickSetVirtualAxis(handle, 1, 0);
    SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_RIGHTDOWN);
    int x, y;
    IN_GetJoystickDelta(&x, &y);
    EXPECT_EQ(x, (-1000 >> 8) + 127);
    EXPECT_EQ(y, 127);
}

TEST_F(JoystickTest, HatOutOfRangeIsFatal) {
    // SetUp has already opened the input with a valid hat, so it is closed before trying again.
    // The device has one hat, which leaves 0 as the only index.
    IN_Close();
    joystickHat = 1;
    EXPECT_FATAL(IN_Init(), "The joystickhat param must be between 0 and 0!");
}

// SDL may call this from another thread. It changes the button but leaves the update to the
// polling code; returning 0 stops the timer from repeating.
Uint32 ReleaseButtonLater(Uint32, void* param) {
    auto* test = static_cast<JoystickTest*>(param);
    SDL_JoystickSetVirtualButton(test->handle, 1, SDL_RELEASED);
    return 0;
}

// The button held at the start must be let go before it counts. The last poll waits for the
// release of the new press, so the timer lets the button go after 30 ms; without it the poll would
// not return.
TEST_F(JoystickTest, AButtonHeldAtTheStartDoesNotAcknowledgeButANewPressDoes) {
    SetButton(1, true);
    IN_BeginAcknowledge();
    EXPECT_FALSE(IN_PollAcknowledge());
    SetButton(1, false);
    EXPECT_FALSE(IN_PollAcknowledge());
    SetButton(1, true);
    SDL_TimerID timer = SDL_AddTimer(30, ReleaseButtonLater, this);
    EXPECT_TRUE(IN_PollAcknowledge());
    SDL_RemoveTimer(timer);
    EXPECT_EQ(IN_GetJoystickButtons() & 2, 0) << "acknowledged on release";
}

}  // namespace
