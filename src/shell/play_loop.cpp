/*
 * Plays one level frame by frame. ReadControls settles the frame's length in tics and fills the
 * button arrays and three axis inputs from the devices or a demo; RunPlayLoop then moves the
 * world, draws it and lets CheckSpecialKeys open pause, menus or debug commands. Play goes on
 * until exitReason is set or a new game is requested. Axis inputs cover the whole frame, so
 * frameTics must be known before a device is read. Screens that stop the game for long reset
 * ticBase, so that the time spent there does not count as play.
 */
#include "shell/play_loop.h"

#include "shell/game_loop.h"
#include "world/control_config.h"
#include "world/level_music.h"
#include "world/palette_flashes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/run_options.h"
#include "data/audio_archive.h"
#include "debug/debug_keys.h"
#include "frontend/control_panel.h"
#include "frontend/intermission.h"
#include "input/control_devices.h"
#include "input/game_pad.h"
#include "input/input.h"
#include "sound/music.h"
#include "sound/sound_manager.h"
#include "video/game_palette.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "view/frame.h"
#include "view/shading.h"
#include "world/actors.h"
#include "world/doors.h"
#include "world/player.h"
#include "world/status_bar.h"

namespace {

constexpr int RUNSTEP = 50;  // keyboard axis units per tic while running
constexpr int WALKSTEP = 33;
constexpr int MAXINPUTPERTIC = 100;
constexpr int JOYDEADZONE = 64;
constexpr int PADDEADZONE = 24;  // of 127: a resting stick's drift
constexpr int PAUSEDPICTURE = 133;
constexpr int FADESTEPS = 30;
constexpr int DEMOLAGLIMIT = -8;  // ms behind real time before a recording resynchronises
constexpr int64_t MAXDEMOFRAMEWAIT = DEMOFRAMETICS * 100 / 7 + 1;  // ms of one demo frame

// A mapped value outside the button range means that the device button does nothing. The device
// readers only set buttons; ReadControls must have cleared them beforehand.
void SetButtonFromMap(int32_t button) {
    if (button >= 0 && button < BUTTON_COUNT) buttonsNow[button] = 1;
}

// Holds a recording to frames of exactly 4 tics, at 100/7 ms a tic about 57 ms. With ticBase
// raised to 704 the frame is due at 10057 ms; at 10040 ms this sleeps 17 ms.
void PaceDemoFrame() {
    ticBase += DEMOFRAMETICS;
    // Signed 64-bit, so that a tic base from before a clock wrap or a far
    // future one can't turn into an endless sleep; never more than a frame.
    const int64_t wait = static_cast<int64_t>(ticBase) * 100 / 7 - static_cast<int64_t>(SDL_GetTicks());
    if (wait > 0) SDL_Delay(static_cast<uint32_t>(std::min<int64_t>(wait, MAXDEMOFRAMEWAIT)));
    // A lag of up to 8 ms is made up by shorter waits later. Beyond that, or when the base lies
    // too far ahead, the schedule starts afresh from the clock.
    if (wait < DEMOLAGLIMIT || wait > MAXDEMOFRAMEWAIT) ticBase = TicClock();
    frameTics = DEMOFRAMETICS;
}

void ReadKeyboard() {
    for (int i = 0; i < BUTTON_COUNT; i++)
        if (buttonKeys[i] && IN_KeyHeldOrPressed(buttonKeys[i])) buttonsNow[i] = 1;
}

void ReadMouseButtons() {
    const int bits = IN_MouseButtonsHeldOrPressed();
    for (int b = 0; b < 4; b++)
        if (bits & (1 << b)) SetButtonFromMap(mouseButtonMap[b]);
}

void ReadJoystickButtons() {
    const int bits = IN_JoystickButtonsHeldOrPressed();
    for (int k = 0; k < IN_JoystickButtonCount(); k++)
        if (bits & (1 << k)) SetButtonFromMap(joystickButtonMap[k]);
}

// The pad's buttons through the joystick's map, and its shoulders stepping
// to the previous or next weapon the player has.
void ReadPadButtons() {
    const int bits = PAD_Buttons();
    for (int k = 0; k <= PADMENUBIT; k++)
        if (bits & (1 << k)) SetButtonFromMap(joystickButtonMap[k]);
    const int weapon = gameState.weapon + PAD_WeaponStep();
    // A step past either end of the owned weapons is ignored, with no wrapping round. The weapon
    // numbers and the weapon buttons must keep the same order for the sum below.
    if (PAD_WeaponStep() != 0 && weapon >= WEAPON_MELEE && weapon <= gameState.topWeapon)
        SetButtonFromMap(BUTTON_WEAPON1 + weapon);
}

// Reads the run button, so the buttons of every device must be in before it is called. A 4-tic
// frame gives 200 running and 132 walking.
int32_t AxisStep() { return frameTics * (buttonsNow[BUTTON_RUN] ? RUNSTEP : WALKSTEP); }

// Forward and left are negative. Opposite keys cancel out, as each adds its own step.
void ReadMovementKeys() {
    const int32_t step = AxisStep();
    if (IN_KeyHeldOrPressed(directionKeys[DK_FORWARD])) moveInput -= step;
    if (IN_KeyHeldOrPressed(directionKeys[DK_BACKWARD])) moveInput += step;
    if (IN_KeyHeldOrPressed(directionKeys[DK_TURNLEFT])) turnInput -= step;
    if (IN_KeyHeldOrPressed(directionKeys[DK_TURNRIGHT])) turnInput += step;
    if (IN_KeyHeldOrPressed(strafeKeys[SK_LEFT])) strafeInput -= step;
    if (IN_KeyHeldOrPressed(strafeKeys[SK_RIGHT])) strafeInput += step;
}

void ReadMouseMotion() {
    int x, y;
    SDL_GetMouseState(&x, &y);
    // Putting the cursor back makes the next offset the motion of one frame. It is also why the
    // mouse is recentred after menus and pauses.
    IN_WarpMouseToCenter();
    const int dx = x - static_cast<int>(screenWidth / 2);
    if (mouseYAxis) {
        const int dy = y - static_cast<int>(screenHeight / 2);
        turnInput += dx * 10 / (13 - mouseSensitivity);
        moveInput += dy * 20 / (13 - mouseSensitivity);
    } else {
        // A higher sensitivity means a smaller divisor: 8 pixels at sensitivity 5 give 8 * 20 / 5
        // = 32. The sensitivity must stay below 10 here.
        turnInput += dx * 20 / (10 - mouseSensitivity);
    }
}

// The stick works as a switch: past the dead zone it gives the full step, however far it is
// pushed. A button for the direction does the same, and both together still count once.
void ReadJoystickMotion() {
    int jx, jy;
    IN_GetJoystickDelta(&jx, &jy);
    const int32_t step = AxisStep();
    if (jx > JOYDEADZONE || buttonsNow[BUTTON_TURNRIGHT])
        turnInput += step;
    else if (jx < -JOYDEADZONE || buttonsNow[BUTTON_TURNLEFT])
        turnInput -= step;
    if (jy > JOYDEADZONE || buttonsNow[BUTTON_BACKWARD])
        moveInput += step;
    else if (jy < -JOYDEADZONE || buttonsNow[BUTTON_FORWARD])
        moveInput -= step;
}

// Deflections past the dead zone walk and sidestep in proportion; the right
// stick turns faster with the mouse sensitivity.
int32_t PadAxisInput(int deflection, int32_t full) {
    // The dead zone is cut off, not subtracted: with full at 132, a deflection of 24 gives 0, 25
    // gives 25 and 64 gives 66.
    return std::abs(deflection) > PADDEADZONE ? deflection * full / 127 : 0;
}

void ReadPadMotion() {
    int walk, sidestep, turn;
    PAD_Sticks(&walk, &sidestep, &turn);
    moveInput += PadAxisInput(walk, AxisStep());
    strafeInput += PadAxisInput(sidestep, AxisStep());
    // At sensitivity 5 and 4 tics a full deflection turns by 4 * 127 * 9 / 24 = 190.
    turnInput += PadAxisInput(turn, frameTics * 127 * (mouseSensitivity + 4) / 24);
}

// Keeps several devices together from exceeding 100 per tic, which also lets the per-tic values
// fit a demo's signed bytes.
void ClampAxes() {
    const int32_t limit = MAXINPUTPERTIC * frameTics;
    turnInput = std::clamp(turnInput, -limit, limit);
    moveInput = std::clamp(moveInput, -limit, limit);
    strafeInput = std::clamp(strafeInput, -limit, limit);
}

// Buttons come before motion, because the axis steps depend on the run button and the joystick
// also looks at the direction buttons.
void ReadDevices() {
    const bool mouseOn = useMouse && IN_IsGrabbed();
    ReadKeyboard();
    if (mouseOn) ReadMouseButtons();
    if (useJoystick) ReadJoystickButtons();
    if (PAD_Connected()) ReadPadButtons();
    ReadMovementKeys();
    if (mouseOn) ReadMouseMotion();
    if (useJoystick) ReadJoystickMotion();
    if (PAD_Connected()) ReadPadMotion();
    ClampAxes();
    // A press counts in one frame; later frames see only what is still held.
    IN_ClearPresses();
}

// Only the first eight buttons fit the record's byte. frameTics must not be zero.
DemoFrame CurrentDemoFrame() {
    DemoFrame frame{};
    for (int i = 0; i < 8; i++)
        if (buttonsNow[i]) frame.buttons = static_cast<uint8_t>(frame.buttons | (1 << i));
    frame.turn = static_cast<int8_t>(turnInput / frameTics);
    frame.move = static_cast<int8_t>(moveInput / frameTics);
    frame.strafe = static_cast<int8_t>(strafeInput / frameTics);
    return frame;
}

// Buttons from the ninth on are left alone, so pause and the like, if among them, still work
// during a recording.
void ApplyDemoFrame(const DemoFrame& frame) {
    for (int i = 0; i < 8; i++) buttonsNow[i] = (frame.buttons >> i) & 1;
    turnInput = frame.turn * frameTics;
    moveInput = frame.move * frameTics;
    strafeInput = frame.strafe * frameTics;
}

// The stored values are per tic, so the frame plays what the recording
// will reproduce.
void RecordDemoFrame() {
    const DemoFrame frame = CurrentDemoFrame();
    EncodeDemoFrame(frame, demoCursor);
    demoCursor += DEMORECORD;
    // Ends the level while there is still room, as the next record is written without a check. In
    // the 8192-byte buffer this happens after 2046 records, a little under two minutes.
    if (demoEnd - demoCursor < DEMOENDMARGIN) exitReason = EXIT_COMPLETED;
    ApplyDemoFrame(frame);
}

void PlayBackDemoFrame() {
    // A trailing piece shorter than a record is not read. The current pass still finishes, with no
    // input, before the loop sees exitReason.
    if (demoPlaybackEnd - demoPlayback < DEMORECORD) {
        exitReason = EXIT_COMPLETED;
        return;
    }
    ApplyDemoFrame(DecodeDemoFrame(demoPlayback));
    demoPlayback += DEMORECORD;
}

void RecentreGrabbedMouse() {
    if (IN_IsGrabbed()) IN_WarpMouseToCenter();
}

bool IsMenuKey(int key) { return key == SDLK_ESCAPE || (key >= SDLK_F1 && key <= SDLK_F6); }
bool IsHotKey(int key) { return key >= SDLK_F7 && key <= SDLK_F10; }

void EnableDebugKeys() {
    SD_StopEffect();
    SetPlayTextWindow();
    ShowMessageBox("Debugging keys are\nnow available!");
    IN_ForgetKeys();
    IN_Acknowledge();
    DrawViewFrameSides();
    debugKeysEnabled = true;
}

// The music position is kept so the tune goes on where it stopped.
void PauseGame() {
    const int position = StopLevelMusic();
    VL_DrawLatchedPicture(16, 64, PAUSEDPICTURE);
    VL_UpdateDisplay();
    IN_Acknowledge();
    // CheckSpecialKeys pauses for as long as this is set, so leaving it would pause again in the
    // next frame.
    pausePressed = false;
    ResumeLevelMusic(position);
    RecentreGrabbedMouse();
    ticBase = TicClock();
}

void RunGameHotKey(int key) {
    SD_StopEffect();
    SetPlayTextWindow();
    RunControlPanel(key);
    DrawViewFrameSides();
    SetPlayTextColors();
    // CheckSpecialKeys looks at lastKey in each frame; without this the same key would open the
    // panel again.
    IN_ForgetKeys();
}

// The full menus cover the screen, so the game is faded out before and after them and its screen
// is drawn anew.
void RunMenusFromPlay(int key) {
    const int position = StopLevelMusic();
    SD_StopEffect();
    VL_FadeToColor(0, 255, 0, 0, 0, FADESTEPS);
    RunControlPanel(key);
    SetPlayTextColors();
    IN_ForgetKeys();
    VL_FadeToColor(0, 255, 0, 0, 0, FADESTEPS);
    DrawGameScreen();
    // A new or loaded game gets its music from StartLevel, so the old tune must not start again.
    if (!newGameRequested && !gameWasLoaded) ResumeLevelMusic(position);
    // A loaded game has to end the loop through exitReason; a new game does so through
    // newGameRequested, which the loop tests itself.
    if (gameWasLoaded) exitReason = EXIT_ABORTED;
    ticBase = TicClock();
    RecentreGrabbedMouse();
}

void RunDebugKeys() {
    currentFont = 0;
    SetPlayTextColors();
    if (RunDebugCommand()) DrawViewFrame();
    RecentreGrabbedMouse();
    ticBase = TicClock();
}

void UpdateActors() {
    // The next actor is read after the current one ran, so actors spawned
    // during the pass run in it too (RemoveObj leaves nextActor intact).
    for (Actor* actor = playerActor; actor; actor = actor->nextActor) UpdateActor(actor);
}

}  // namespace

// Permits the Backspace, left Shift and left Alt combination, which sets debugKeysEnabled and so
// opens the Tab commands.
bool debugMode = true;
bool debugKeysEnabled;

void SetPlayTextColors() {
    textColor = 0;
    textBackColor = 15;
}

// ---- the loop ------------------------------------------------------------------------

void ReadControls() {
    IN_PumpEvents();
    if (demoPlayback)
        frameTics = DEMOFRAMETICS;
    else if (recordingDemo)
        PaceDemoFrame();
    else
        UpdateFrameTics();

    turnInput = moveInput = strafeInput = 0;
    // The old buttons are kept before clearing, so that a new press can be told from a held
    // button.
    std::memcpy(buttonsPrev, buttonsNow, sizeof buttonsPrev);
    std::memset(buttonsNow, 0, sizeof buttonsNow);

    if (demoPlayback) {
        PlayBackDemoFrame();
        return;
    }
    ReadDevices();
    if (recordingDemo) RecordDemoFrame();
}

// Handles at most one of pause, hot key, menu and debug command in a frame, in that order. Nothing
// is opened while the palette is dark.
void CheckSpecialKeys() {
    if (paletteDimmed) return;
    if (keyDown.Held(SDLK_BACKSPACE) && keyDown.Held(SDLK_LSHIFT) && keyDown.Held(SDLK_LALT) && debugMode)
        EnableDebugKeys();
    if (buttonsNow[BUTTON_PAUSE]) pausePressed = true;
    if (pausePressed) {
        PauseGame();
        return;
    }
    if (IsHotKey(lastKey)) {
        RunGameHotKey(lastKey);
        return;
    }
    if (IsMenuKey(lastKey) || buttonsNow[BUTTON_ESCAPE]) {
        // The escape button may come from a joystick or pad, when lastKey is no menu key; the
        // menus are then opened as if Escape had been pressed.
        RunMenusFromPlay(IsMenuKey(lastKey) ? lastKey : SDLK_ESCAPE);
        return;
    }
    if (keyDown.Held(SDLK_TAB) && debugKeysEnabled) RunDebugKeys();
}

void RunPlayLoop() {
    SetupLevelShading();
    exitReason = EXIT_NONE;
    // Starts the clock here, so that the time spent setting up the level is not charged to the
    // first frame.
    ticBase = TicClock();
    turnRemainder = 0;
    faceTics = 0;
    std::memset(buttonsNow, 0, sizeof buttonsNow);
    IN_ClearPresses();  // a click that chose a menu entry is not a shot
    ClearFlashes();
    if (mouseAvailable && IN_IsGrabbed()) IN_WarpMouseToCenter();

    do {
        ReadControls();
        // Cleared before the actors run, so a noise lasts for one pass.
        playerNoise = 0;
        AdvanceDoors();
        MovePushWall();
        UpdateActors();
        UpdateFlashes();
        RenderScene();
        gameState.levelTics += frameTics;
        UpdateSoundPans();
        // The fade waits until a scene has been drawn, so the level appears complete instead of
        // showing an old picture.
        if (paletteDimmed) VL_FadeToPalette(0, 255, gamePalette, FADESTEPS);
        CheckSpecialKeys();
        if (extraVblCount) SDL_Delay(static_cast<uint32_t>(8 * extraVblCount));
    } while (exitReason == EXIT_NONE && !newGameRequested);

    // After a death PlayerDeath ends the flashes itself, once the view has turned to the killer.
    if (exitReason != EXIT_DIED) EndFlashes();
}
