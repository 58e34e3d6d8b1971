/*
 * Drives the input, palette flash, demo and special-key code with synthetic SDL events and virtual
 * devices, then checks the globals that code leaves behind. A typical control test queues events
 * or sets a virtual device, puts ticBase a few tics behind TicClock(), calls ReadControls() and
 * looks at buttonsNow, moveInput, turnInput and strafeInput. The clock is real, so most expected
 * movements are multiplied by the measured frameTics. Demo recording and playback go through the
 * same ReadControls() call, steered by globals. Those globals outlive a test, so fixtures and the
 * ends of tests put back what a later test would trip over.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "input/control_devices.h"
#include "input/game_pad.h"
#include "input/input.h"
#include "input_fixture.h"
#include "play_fixture.h"
#include "shell/game_loop.h"
#include "shell/options.h"
#include "shell/play_loop.h"
#include "shell/startup.h"
#include "video/game_palette.h"
#include "video/screen.h"
#include "view/frame.h"
#include "world/control_config.h"
#include "world/palette_flashes.h"
#include "world/world_model.h"

namespace {

void ClickMouse(uint8_t button) {
    // Both events are queued before anything reads them, so the button is already up when the
    // frame samples it. Only code that counts the press event itself can notice the click.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event = MouseButtonEvent(type, button);
        SDL_PushEvent(&event);
    }
}

struct ControlsTest : testing::Test {
    void SetUp() override {
        // One test below switches the Y axis on, and the sensitivity-nine test needs it off.
        mouseYAxis = 0;
        OpenKeyboardOnlyInput();
    }
    void TearDown() override { CloseInput(); }
    // A frame of several tics, so that the clamp leaves room.
    void ReadFrameOfSomeTics() {
        // The frame lasts at least three tics, but the clock may move on before ReadControls()
        // samples it. That is why tests multiply by frameTics instead of a literal 3.
        ticBase = TicClock() - 3;
        ReadControls();
    }
    void ReadOneTicFrame() {
        ticBase = TicClock() - 1;
        ReadControls();
    }
    TestScreen screen{320, 200};
};

TEST_F(ControlsTest, MovementKeysGiveWalkAndRunSteps) {
    PushKeyEvent(SDL_KEYDOWN, SDLK_w);
    ReadFrameOfSomeTics();
    EXPECT_EQ(moveInput, -33 * frameTics);
    // W is still held from the first read, so this frame tests running on top of walking. Run
    // raises the step per tic from 33 to 50, for turning by key as well as for moving; forward and
    // left are negative.
    PushKeyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
    PushKeyEvent(SDL_KEYDOWN, SDLK_LEFT);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_RUN], 1);
    EXPECT_EQ(moveInput, -50 * frameTics);
    EXPECT_EQ(turnInput, -50 * frameTics);
}

TEST_F(ControlsTest, ButtonsComeFromTheirKeysAndThePreviousFrameIsKept) {
    PushKeyEvent(SDL_KEYDOWN, SDLK_SPACE);
    PushKeyEvent(SDL_KEYDOWN, SDLK_LCTRL);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_USE], 1);
    EXPECT_EQ(buttonsNow[BUTTON_ATTACK], 1);
    EXPECT_EQ(buttonsNow[BUTTON_STRAFE], 0);
    // Stands in for releasing the keys. The next read must first copy buttonsNow to buttonsPrev
    // and then find nothing held, so use shows 1 in the old set and 0 in the new one.
    IN_ForgetKeys();
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsPrev[BUTTON_USE], 1);
    EXPECT_EQ(buttonsNow[BUTTON_USE], 0);
}

// The key is up again before the frame is read, so sampling held keys alone would lose it. The
// press has to be remembered until one read has counted it and then be dropped, which the second
// read of each case checks.
TEST_F(ControlsTest, AKeyTappedBetweenFramesCountsInExactlyOneFrame) {
    const struct {
        SDL_Keycode key;
        int button;  // -1: a movement key
    } cases[] = {{SDLK_LCTRL, BUTTON_ATTACK}, {SDLK_SPACE, BUTTON_USE}, {SDLK_2, BUTTON_WEAPON2}, {SDLK_w, -1}};
    for (const auto& c : cases) {
        PushKeyTap(c.key);
        ReadFrameOfSomeTics();
        if (c.button >= 0)
            EXPECT_EQ(buttonsNow[c.button], 1) << c.key;
        else
            EXPECT_EQ(moveInput, -33 * frameTics) << "a tapped movement key moves one frame";
        ReadFrameOfSomeTics();
        if (c.button >= 0)
            EXPECT_EQ(buttonsNow[c.button], 0) << c.key;
        else
            EXPECT_EQ(moveInput, 0);
    }
}

TEST_F(ControlsTest, AHeldKeyStaysDownAfterItsPressIsCounted) {
    PushKeyEvent(SDL_KEYDOWN, SDLK_LCTRL);
    ReadFrameOfSomeTics();
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_ATTACK], 1);
    PushKeyEvent(SDL_KEYUP, SDLK_LCTRL);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_ATTACK], 0);
}

TEST_F(ControlsTest, ForgettingKeysForgetsTheirPresses) {
    PushKeyTap(SDLK_LCTRL);
    // The pump takes the tap out of SDL's queue first, so IN_ForgetKeys() has to drop a press that
    // is already remembered, not merely a held key.
    IN_PumpEvents();
    IN_ForgetKeys();
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_ATTACK], 0);
}

TEST_F(ControlsTest, AnInstantMouseClickCountsOnceThroughTheButtonMap) {
    useMouse = 1;
    IN_SetGrab(true);
    const struct {
        uint8_t sdlButton;
        int mapIndex;  // left, right, middle
    } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
    // The map is ordered left, right, middle, while SDL numbers the buttons left 1, middle 2,
    // right 3. The index therefore can't be computed as the SDL button minus one.
    for (const auto& c : cases) {
        ClickMouse(c.sdlButton);
        ReadFrameOfSomeTics();
        EXPECT_EQ(buttonsNow[mouseButtonMap[c.mapIndex]], 1) << int(c.sdlButton);
        ReadFrameOfSomeTics();
        EXPECT_EQ(buttonsNow[mouseButtonMap[c.mapIndex]], 0) << int(c.sdlButton);
    }
    IN_SetGrab(false);
    ClickMouse(SDL_BUTTON_LEFT);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_ATTACK], 0) << "an ungrabbed mouse is not read";
}

// Places the pointer at an offset from the window centre, which is what a grabbed read takes as
// the mouse movement. The pump makes SDL's mouse state current before the read.
void PointMouseAt(int dx, int dy) {
    SDL_WarpMouseInWindow(window, static_cast<int>(screenWidth / 2) + dx, static_cast<int>(screenHeight / 2) + dy);
    SDL_PumpEvents();
}

TEST_F(ControlsTest, MouseSensitivityNineWithoutYAxisTurnsTwentyPerPixel) {
    useMouse = 1;
    mouseSensitivity = 9;
    IN_SetGrab(true);
    PointMouseAt(3, 5);
    // 3 pixels at 20 per pixel make 60, which stays under the limit of 100 per tic. The 5 pixels
    // downwards must have no effect while mouseYAxis is 0.
    ReadFrameOfSomeTics();
    EXPECT_EQ(turnInput, 60);
    EXPECT_EQ(moveInput, 0);
    int x, y;
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 160) << "the pointer goes back to the centre";
}

TEST_F(ControlsTest, MouseYAxisMovesAndTheClampLimitsEveryAxis) {
    useMouse = 1;
    mouseYAxis = 1;
    mouseSensitivity = 5;
    IN_SetGrab(true);
    // On the 320 by 200 screen this is the point (10, 199), the bottom row, so the large offset
    // still lies inside the window.
    PointMouseAt(-150, 99);
    ReadOneTicFrame();
    // The move before clamping is 99 * 20 / 8 = 247. That exceeds the limit for one tic (100) and
    // two (200), but not for three (300), where the expectation below would no longer hold.
    ASSERT_LE(frameTics, 2);
    // -150 * 10 / 8 is -187. In a one-tic frame the limit of -100 wins; in a two-tic frame the
    // limit is -200 and -187 passes unclamped, so the expected value has to be picked at run time.
    EXPECT_EQ(turnInput, std::max(-150 * 10 / 8, -100 * frameTics));
    EXPECT_EQ(moveInput, 100 * frameTics) << "99 * 20 / 8 is clamped";
}

TEST_F(ControlsTest, AnUngrabbedMouseIsNotRead) {
    useMouse = 1;
    IN_SetGrab(false);
    PointMouseAt(3, 0);
    ReadFrameOfSomeTics();
    EXPECT_EQ(turnInput, 0);
}

TEST_F(ControlsTest, AVirtualJoystickTurnsAndFires) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the test window has no focus
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // Not a game controller: such a device is read as a pad.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 8, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* handle = SDL_JoystickOpen(device);
    // The input was started by SetUp() before this device was chosen. It is closed and started
    // again so that it opens the stick named by joystickIndex.
    IN_Close();
    joystickIndex = device;
    IN_Init();
    useJoystick = 1;
    SDL_JoystickSetVirtualAxis(handle, 0, 32767);
    // Well short of full travel, yet the expected step is the same 33 per tic as for the fully
    // pushed axis 0: the stick acts as a direction key and not in proportion.
    SDL_JoystickSetVirtualAxis(handle, 1, -20000);
    SDL_JoystickSetVirtualButton(handle, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(handle, 4, SDL_PRESSED);
    ReadFrameOfSomeTics();
    EXPECT_EQ(turnInput, 33 * frameTics);
    EXPECT_EQ(moveInput, -33 * frameTics);
    EXPECT_EQ(buttonsNow[BUTTON_ATTACK], 1);
    EXPECT_EQ(buttonsNow[joystickButtonMap[4]], 1);

    // Button 1 pressed and released between two frames still counts once.
    SDL_JoystickSetVirtualButton(handle, 0, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(handle, 4, SDL_RELEASED);
    ReadFrameOfSomeTics();
    SDL_JoystickSetVirtualButton(handle, 1, SDL_PRESSED);
    // SDL turns a virtual button's state into events when it updates. Without a pump between press
    // and release, the second call would overwrite the first and no press would ever be reported.
    SDL_PumpEvents();
    SDL_JoystickSetVirtualButton(handle, 1, SDL_RELEASED);
    SDL_PumpEvents();
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[joystickButtonMap[1]], 1);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[joystickButtonMap[1]], 0);
    IN_Close();
    SDL_JoystickClose(handle);
    SDL_JoystickDetachVirtual(device);
    // The index is global; later tests start the input with it.
    joystickIndex = 0;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// ---- game controllers ----------------------------------------------------------------

// A virtual pad with the standard layout, known to SDL through a mapping of
// its own; attached after the input is started, so it comes as a hot-plug.
struct VirtualPad {
    // The order matters: the device must be attached before its GUID can be read, and the mapping
    // is keyed by that GUID. The test keeps its own open handle because virtual axes and buttons
    // are set through it.
    VirtualPad() {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = 15;
        desc.name = "Tarvosk Test Pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(device, 0) << SDL_GetError();
        char guid[40];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
        // The mapping lists buttons b0 to b14 and axes a0 to a5 in the order of SDL's controller
        // enums. Axis() and Button() rely on this when they pass an enum value as the raw index.
        const std::string mapping = std::string(guid) +
                                    ",Tarvosk Test Pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
                                    "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,"
                                    "dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5";
        EXPECT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
        handle = SDL_JoystickOpen(device);
        // A trigger's whole axis range maps onto its pull: the lowest value is at rest.
        Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        // Lets the input code see the new device and the resting triggers, so the pad is connected
        // by the time the constructor returns.
        IN_PumpEvents();
    }
    // A pad is a local of the test body, so this runs before the fixture's TearDown() closes the
    // input. A test that has already unplugged the pad is fine, since Unplug() does nothing the
    // second time.
    ~VirtualPad() {
        Unplug();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void Unplug() {
        if (!handle) return;
        SDL_JoystickClose(handle);
        SDL_JoystickDetachVirtual(device);
        handle = nullptr;
        // Delivers the removal at once, so callers can check its effects without reading a frame.
        IN_PumpEvents();
    }
    void Axis(SDL_GameControllerAxis axis, int16_t value) { SDL_JoystickSetVirtualAxis(handle, axis, value); }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(handle, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    // Each state gets its own pump, otherwise the release would replace the press before SDL
    // reported it.
    void Tap(SDL_GameControllerButton button) {
        Button(button, true);
        IN_PumpEvents();
        Button(button, false);
        IN_PumpEvents();
    }
    int device = -1;
    SDL_Joystick* handle = nullptr;
};

TEST_F(ControlsTest, APadPluggedInDuringPlayWalksSidestepsAndTurns) {
    mouseSensitivity = 5;
    ASSERT_FALSE(PAD_Connected());
    VirtualPad pad;
    ASSERT_TRUE(PAD_Connected()) << "taken up without a restart";
    // The expected values treat the axis as its high byte: -32768 becomes -128 and 32767 becomes
    // 127. Dividing by 127 comes last, so a four-tic frame gives -33 * 128 * 4 / 127 = -133 one
    // way but exactly 132 the other.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ReadFrameOfSomeTics();
    EXPECT_EQ(moveInput, -33 * 128 * frameTics / 127) << "a full stick walks at the walking pace";
    EXPECT_EQ(strafeInput, 33 * 127 * frameTics / 127);
    EXPECT_EQ(turnInput, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 4000);  // inside the dead zone
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -16384);
    ReadOneTicFrame();
    EXPECT_EQ(moveInput, 0);
    EXPECT_EQ(strafeInput, 0);
    const int32_t slow = turnInput;
    // -16384 becomes -64 and 127 * 9 / 24 is 47, so the turn is -64 * 47 / 127 = -23. The formula
    // has no frameTics factor and so holds for a frame of one tic.
    EXPECT_EQ(slow, -64 * (127 * 9 / 24) / 127);
    mouseSensitivity = 9;
    ReadOneTicFrame();
    EXPECT_LT(turnInput, slow) << "the mouse sensitivity speeds the turn up";
    // The left trigger runs: the stick walks at the running pace.
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_RUN], 1);
    EXPECT_EQ(moveInput, 50 * frameTics);
}

TEST_F(ControlsTest, PadTriggersAndButtonsFireUseStrafeAndChangeWeapons) {
    VirtualPad pad;
    gameState.weapon = WEAPON_PISTOL;
    gameState.topWeapon = WEAPON_RIFLE;
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_ATTACK], 1);
    EXPECT_EQ(buttonsNow[BUTTON_STRAFE], 1);
    EXPECT_EQ(buttonsNow[BUTTON_USE], 0);
    // Rest is the lowest axis value; 0 would leave the trigger half pulled.
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    // A tapped between frames uses in exactly one frame.
    pad.Tap(SDL_CONTROLLER_BUTTON_A);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_USE], 1);
    EXPECT_EQ(buttonsNow[BUTTON_ATTACK], 0);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_USE], 0);
    // Shoulders step through the weapons the player has, no further.
    pad.Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_WEAPON3], 1);
    // A shoulder only raises a weapon button and doesn't change gameState here, so the test makes
    // the switch itself. With the rifle as topWeapon, a further step up must raise no weapon
    // button at all.
    gameState.weapon = WEAPON_RIFLE;
    pad.Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    ReadFrameOfSomeTics();
    for (int b = BUTTON_WEAPON1; b <= BUTTON_WEAPON4; b++) EXPECT_EQ(buttonsNow[b], 0) << b;
    pad.Tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_WEAPON2], 1);
    // Start asks for the menu.
    pad.Tap(SDL_CONTROLLER_BUTTON_START);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_ESCAPE], 1);
}

TEST_F(ControlsTest, PadDpadAndButtonsMoveAndChooseInMenus) {
    VirtualPad pad;
    ControlState state{};
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    ReadMenuControl(state);
    EXPECT_EQ(state.direction, DIR_SOUTH);
    EXPECT_EQ(state.button0, 0);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    // Cleared before each read, so a direction or button from the previous one can't satisfy the
    // checks.
    state = ControlState{};
    ReadMenuControl(state);
    EXPECT_EQ(state.direction, DIR_NORTH);
    EXPECT_EQ(state.button0, 1);
    EXPECT_EQ(state.button1, 0);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    state = ControlState{};
    ReadMenuControl(state);
    EXPECT_EQ(state.direction, DIR_NONE);
    EXPECT_EQ(state.button1, 1);
    EXPECT_STREQ(PAD_ButtonName(PADUSEBIT), "a");
    EXPECT_STREQ(PAD_ButtonName(PADFIREBIT), "righttrigger");
}

TEST_F(ControlsTest, UnpluggingThePadDropsItAndPausesTheGame) {
    VirtualPad pad;
    ASSERT_TRUE(PAD_Connected());
    pausePressed = false;
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad.Unplug();
    EXPECT_FALSE(PAD_Connected());
    // Set by the unplugging itself, before any frame is read.
    EXPECT_TRUE(pausePressed);
    ReadFrameOfSomeTics();
    EXPECT_EQ(buttonsNow[BUTTON_ATTACK], 0);
    // The flag would otherwise stay set for whatever test runs next.
    pausePressed = false;
}

// ---- flashes ------------------------------------------------------------------------

bool SamePalette(const SDL_Color* a, const SDL_Color* b) {
    for (int i = 0; i < 256; i++)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
    return true;
}

// Red palette i moves i + 1 eighths towards full red, white palette i moves i + 1 twentieths
// towards its tint, all in integer arithmetic. For index 2 a red of 0 becomes 256 * 3 / 8 = 96 and
// a green of 100 becomes 100 - 37 = 63. For white index 0 a green of 100 becomes 100 + 148 / 20 =
// 107.
TEST_F(ControlsTest, FlashPalettesFollowTheirFormulas) {
    BuildFlashPalettes();
    for (int c : {0, 17, 255}) {
        const SDL_Color g = gamePalette[c];
        EXPECT_EQ(redFlashPalettes[2][c].r, static_cast<uint8_t>(g.r + (256 - g.r) * 3 / 8));
        EXPECT_EQ(redFlashPalettes[2][c].g, g.g - g.g * 3 / 8);
        EXPECT_EQ(whiteFlashPalettes[0][c].g, static_cast<uint8_t>(g.g + (248 - g.g) / 20));
        EXPECT_EQ(whiteFlashPalettes[2][c].b, g.b - g.b * 3 / 20);
    }
}

TEST_F(ControlsTest, DamageOfTwentyFiveShowsRedPaletteThreeAndFadesEveryTenTics) {
    BuildFlashPalettes();
    // The flash counts are global, so one left by an earlier test would mix with this one.
    ClearFlashes();
    BeginDamageFlash(25);
    BeginBonusFlash();
    frameTics = 1;
    UpdateFlashes();
    EXPECT_TRUE(SamePalette(currentPalette, redFlashPalettes[2])) << "red wins over white";
    EXPECT_TRUE(paletteShifted);
    // The expected sequence is that of a count read before the tics are taken off: 25 shows index
    // 2, the remaining 24 still shows index 2, and only the 14 left after this update shows index
    // 1.
    frameTics = 10;
    UpdateFlashes();
    EXPECT_TRUE(SamePalette(currentPalette, redFlashPalettes[2]));
    UpdateFlashes();
    EXPECT_TRUE(SamePalette(currentPalette, redFlashPalettes[1]));
    // Some of the damage count is still left here, so this also checks that a flash can be cut
    // short.
    EndFlashes();
    EXPECT_TRUE(SamePalette(currentPalette, gamePalette));
    EXPECT_FALSE(paletteShifted);
}

TEST_F(ControlsTest, TheBonusFlashIsWhiteAndEndsOnTheGamePalette) {
    BuildFlashPalettes();
    ClearFlashes();
    BeginBonusFlash();
    frameTics = 1;
    UpdateFlashes();
    EXPECT_TRUE(SamePalette(currentPalette, whiteFlashPalettes[2]));
    // Three updates of ten tics outlast the flash. The update that finds nothing left has to
    // restore the game palette by itself, without EndFlashes().
    frameTics = 10;
    UpdateFlashes();
    UpdateFlashes();
    UpdateFlashes();
    EXPECT_TRUE(SamePalette(currentPalette, gamePalette));
    EXPECT_FALSE(paletteShifted);
}

// ---- demo recording ---------------------------------------------------------------------

TEST_F(ControlsTest, RecordedFramesAreExactlyFourTicsAndPacedToRealTime) {
    BeginDemoRecording(0);
    ticBase = TicClock();
    const Uint32 start = SDL_GetTicks();
    ReadControls();
    EXPECT_EQ(frameTics, 4);
    // The clock runs at 70 tics a second. The base may have been taken at the very end of a tic,
    // so only three of the four tics are sure to be waited in full: 3 * 100 / 7 = 42 ms.
    EXPECT_GE(SDL_GetTicks() - start, 3 * 100u / 7) << "paced to the next 4-tic boundary";

    while (TicClock() < 20) SDL_Delay(10);  // room for a tic base in the past
    const uint32_t clockBefore = TicClock();
    ticBase = clockBefore - 20;  // far behind: resynchronise instead of catching up
    ReadControls();
    EXPECT_EQ(frameTics, 4);
    EXPECT_GE(ticBase, clockBefore) << "the tic base is back at the clock";
    EXPECT_LE(ticBase, TicClock());
    // Ends the recording by hand, because EndDemoRecording() would prompt for a file number and
    // wait for keys. With the flag left set, later reads would go on recording.
    recordingDemo = false;
    std::free(demoData);
    demoData = nullptr;
}

TEST_F(ControlsTest, ATicBaseFarAheadNeverSleepsLongerThanAFrame) {
    BeginDemoRecording(0);
    const uint32_t clockBefore = TicClock();
    // Waiting for this base would take 100000 * 100 / 7 ms, nearly 24 minutes. The read must give
    // up on it and take the clock as its new base.
    ticBase = clockBefore + 100000;
    const Uint32 start = SDL_GetTicks();
    ReadControls();
    EXPECT_LE(SDL_GetTicks() - start, 100u);
    EXPECT_GE(ticBase, clockBefore) << "resynchronised";
    EXPECT_LE(ticBase, TicClock());
    recordingDemo = false;
    std::free(demoData);
    demoData = nullptr;
}

// A record holds the step for one tic, and the game gets that stored value times DEMOFRAMETICS: 33
// is written and 132 is used. Recording and playback thus compute the same movement.
TEST_F(ControlsTest, ARecordStoresTheInputPerTicAndPlayUsesTheStoredValue) {
    BeginDemoRecording(0);
    PushKeyEvent(SDL_KEYDOWN, SDLK_s);
    PushKeyEvent(SDL_KEYDOWN, SDLK_SPACE);
    // Far behind the clock, so the read doesn't wait for a frame boundary.
    ticBase = 0;
    ReadControls();
    const DemoFrame frame = DecodeDemoFrame(demoData + DEMOHEADER);
    EXPECT_EQ(frame.buttons, 1 << BUTTON_USE);
    EXPECT_EQ(frame.move, 33);
    EXPECT_EQ(frame.turn, 0);
    EXPECT_EQ(moveInput, 33 * DEMOFRAMETICS);
    recordingDemo = false;
    std::free(demoData);
    demoData = nullptr;
}

TEST_F(ControlsTest, ThePlaybackSourceFeedsRecordsThenEndsTheLevel) {
    uint8_t records[2 * DEMORECORD];
    // The fields are buttons, turn, move and strafe. 0x9 sets bits 0 and 3, attack and use; a turn
    // of -5 and a move of 7 come out times four, as -20 and 28.
    EncodeDemoFrame(DemoFrame{0x9, -5, 7, 0}, records);
    EncodeDemoFrame(DemoFrame{0, 100, -100, 3}, records + DEMORECORD);
    demoPlayback = records;
    demoPlaybackEnd = records + sizeof records;
    exitReason = EXIT_NONE;
    ReadControls();
    EXPECT_EQ(frameTics, 4);
    EXPECT_EQ(buttonsNow[BUTTON_ATTACK], 1);
    EXPECT_EQ(buttonsNow[BUTTON_USE], 1);
    EXPECT_EQ(turnInput, -20);
    EXPECT_EQ(moveInput, 28);
    ReadControls();
    EXPECT_EQ(turnInput, 400);
    EXPECT_EQ(strafeInput, 12);
    EXPECT_EQ(exitReason, EXIT_NONE);
    // The level ends only on the read that finds no record left. The second read used up the data
    // and still had to leave exitReason alone, so the last record gets its full frame.
    ReadControls();
    EXPECT_EQ(exitReason, EXIT_COMPLETED);
    // The records are a local array, so the pointers must not outlive this test; a later read
    // would also take them for a running playback.
    demoPlayback = demoPlaybackEnd = nullptr;
}

TEST(DemoHeader, ImagesAreCheckedBeforeUse) {
    struct Case {
        std::vector<uint8_t> image;
        bool valid;
        int map;
    };
    // Byte 0 is the map and bytes 1 and 2 the length, low byte first. The rejected images are, in
    // order: shorter than a header, a length of 9 that isn't 4 plus whole 4-byte records, a length
    // of 12 with only 8 bytes present, and map 60, one above the highest accepted.
    const Case cases[] = {
        {{3, 8, 0, 0, 1, 2, 3, 4}, true, 3},
        {{3, 8, 0, 0, 1, 2, 3, 4, 9, 9}, true, 3},  // an older, longer file under it
        {{3, 8, 0}, false, 0},
        {{3, 9, 0, 0, 1, 2, 3, 4, 5}, false, 0},
        {{3, 12, 0, 0, 1, 2, 3, 4}, false, 0},
        {{60, 4, 0, 0}, false, 0},
        {{59, 4, 0, 0}, true, 59},
    };
    for (const Case& c : cases) {
        int map = -1;
        int32_t length = -1;
        // Starts empty, so a non-empty text after a rejection must come from the parser.
        char message[128] = "";
        const bool valid = ParseDemoHeader(c.image.data(), static_cast<int32_t>(c.image.size()), &map, &length, message,
                                           sizeof message);
        EXPECT_EQ(valid, c.valid) << message;
        if (valid) {
            EXPECT_EQ(map, c.map);
        } else {
            EXPECT_STRNE(message, "");
        }
    }
}

// ---- the demo file -------------------------------------------------------------------------

// Types 5, then Return a little later, so that each key is its own event
// pump; repeated until the test removes the timer, so that the prompt can't
// wait forever when the first keys came before it.
Uint32 TypeDemoNumber(Uint32 interval, void* param) {
    int& typed = *static_cast<int*>(param);
    PushKeyEvent(SDL_KEYDOWN, typed++ % 2 == 0 ? SDLK_5 : SDLK_RETURN);
    // A non-zero return keeps an SDL timer running; 0 would stop it after one key.
    return interval;
}

struct DemoFileTest : testing::Test {
    TestPlayWorld world{TestPlaySet({BuildTestMap({"###", "#^#", "###"})})};
};

TEST_F(DemoFileTest, AHundredFrameDemoHasLength404) {
    FindDataFiles();
    IN_Init();
    // The temporary stream is closed at the end of this statement. The old 1000 bytes make the
    // size check below prove that the file was cut down and not just overwritten from the start.
    std::ofstream("DEMO5.tvk", std::ios::binary) << std::string(1000, 'x');  // an older, longer demo
    BeginDemoRecording(7);
    for (int frame = 0; frame < 100; frame++) {
        ticBase = 0;  // far behind real time: no pacing sleeps in the test
        ReadControls();
    }
    int typed = 0;
    // Started before EndDemoRecording(), which blocks in its prompt until keys arrive. The typed 5
    // selects DEMO5.tvk.
    SDL_TimerID timer = SDL_AddTimer(100, TypeDemoNumber, &typed);
    EndDemoRecording();
    SDL_RemoveTimer(timer);
    IN_Close();

    std::ifstream file("DEMO5.tvk", std::ios::binary);
    ASSERT_TRUE(file) << "the demo file is written";
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A 4-byte header and 100 records of 4 bytes.
    ASSERT_EQ(bytes.size(), 404u);
    EXPECT_EQ(bytes[0], 7);
    // The length is stored low byte first: 148 | 1 << 8 = 404.
    EXPECT_EQ(bytes[1] | bytes[2] << 8, 404);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(demoData, nullptr);
}

}  // namespace

namespace {

// ---- special keys ----------------------------------------------------------------

// Pushes Return again and again until the test removes the timer, so that a
// wait that begins late (the wait forgets keys queued before it) still ends.
Uint32 PushReturnLater(Uint32 interval, void*) {
    PushKeyEvent(SDL_KEYDOWN, SDLK_RETURN);
    return interval;
}

struct SpecialKeysTest : testing::Test {
    void SetUp() override {
        StartTestLevel(0);
        IN_Init();
        IN_ForgetKeys();
        // These tests call CheckSpecialKeys() without ReadControls(), so they set buttons by hand
        // and nothing else would clear a leftover one.
        std::memset(buttonsNow, 0, sizeof buttonsNow);
        debugKeysEnabled = false;
        // Unplugging a pad sets this flag, so an earlier test may have left it on.
        pausePressed = false;
        // Shown, whatever an earlier test in this process left faded out.
        VL_FadeToPalette(0, 255, gamePalette, 1);
    }
    void TearDown() override { IN_Close(); }
    // As a member, the world exists before SetUp() starts the level and is destroyed after
    // TearDown().
    TestPlayWorld world{TestPlaySet({BuildTestMap({"#####", "#.>.#", "#####"})})};
};

TEST_F(SpecialKeysTest, PauseWaitsForAKeyAndHandsOutNoTicsForTheWait) {
    buttonsNow[BUTTON_PAUSE] = 1;
    SDL_TimerID timer = SDL_AddTimer(150, PushReturnLater, nullptr);
    const Uint32 start = SDL_GetTicks();
    CheckSpecialKeys();
    SDL_RemoveTimer(timer);
    // Ten milliseconds under the timer's interval, to allow for clock rounding.
    EXPECT_GE(SDL_GetTicks() - start, 140u) << "waited for the key";
    EXPECT_FALSE(pausePressed);
    // The tic base is the clock after the wait: no tics for the wait itself.
    EXPECT_GE(ticBase, (start + 140u) * 7u / 100u);
    EXPECT_LE(ticBase, TicClock());
}

TEST_F(SpecialKeysTest, BackspaceLeftShiftAndLeftAltEnableTheDebugKeys) {
    for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_LSHIFT, SDLK_LALT}) PushKeyEvent(SDL_KEYDOWN, key);
    // CheckSpecialKeys() looks at the held keys, so the events must have reached keyDown first.
    IN_PumpEvents();
    SDL_TimerID timer = SDL_AddTimer(150, PushReturnLater, nullptr);
    CheckSpecialKeys();
    SDL_RemoveTimer(timer);
    EXPECT_TRUE(debugKeysEnabled);
    EXPECT_FALSE(keyDown.Held(SDLK_BACKSPACE)) << "the keys are forgotten";
}

TEST_F(SpecialKeysTest, NothingHappensWhileTheScreenIsFadedOut) {
    VL_FadeToColor(0, 255, 0, 0, 0, 1);
    buttonsNow[BUTTON_PAUSE] = 1;
    // No timer pushes Return here. If the pause were honoured, this call would keep waiting for a
    // key instead of failing a check.
    CheckSpecialKeys();
    EXPECT_FALSE(pausePressed);
    VL_FadeToPalette(0, 255, gamePalette, 1);
}

}  // namespace
