// The settings screens of the control panel: sound, options, mouse sensitivity, view size.
#include "frontend/menu_screens.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/record_bytes.h"
#include "base/run_options.h"
#include "data/audio_archive.h"
#include "frontend/intermission.h"
#include "frontend/menu_pieces.h"
#include "input/control_devices.h"
#include "input/input.h"
#include "sound/sound_manager.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "view/frame.h"
#include "view/projection.h"
#include "world/control_config.h"
#include "world/player.h"
#include "world/world_model.h"

// Each value is the index of a row in soundItems, so the numbers must follow that table. The jumps
// from 2 to 5 and from 7 to 10 pass over rows 3, 4, 8 and 9, whose empty text leaves the gaps
// between the three groups.
enum SoundEntry {
    SOUND_EFFECTS_NONE = 0,
    SOUND_EFFECTS_SPEAKER = 1,
    SOUND_EFFECTS_ADLIB = 2,
    SOUND_DIGI_NONE = 5,
    SOUND_DIGI_SOURCE = 6,
    SOUND_DIGI_BLASTER = 7,
    SOUND_MUSIC_NONE = 10,
    SOUND_MUSIC_ADLIB = 11,
};
// The 12 is the row count and has to match the length of soundItems, since DrawSoundMenu walks the
// table by this count.
MenuInfo soundMenu = {48, 20, 12, 0, 52};
// The active flags here are starting values: DrawSoundMenu turns rows off for absent sound
// hardware, and because the table is static those changes last from one visit to the next.
static MenuItem soundItems[12] = {
    {ITEM_NORMAL, "None", nullptr},
    {ITEM_DISABLED, "PC Speaker", nullptr},
    {ITEM_NORMAL, "AdLib/Sound Blaster", nullptr},
    {ITEM_DISABLED, "", nullptr},
    {ITEM_DISABLED, "", nullptr},
    {ITEM_NORMAL, "None", nullptr},
    {ITEM_DISABLED, "Disney Sound Source", nullptr},
    {ITEM_NORMAL, "Sound Blaster", nullptr},
    {ITEM_DISABLED, "", nullptr},
    {ITEM_DISABLED, "", nullptr},
    {ITEM_NORMAL, "None", nullptr},
    {ITEM_NORMAL, "AdLib/Sound Blaster", nullptr},
};

enum OptionEntry {
    OPTION_MINIMAP,
    OPTION_CROSSHAIR,
    OPTION_HITWALL,
    OPTION_USESOUND,
    OPTION_MOUSE,
    OPTION_SENSITIVITY,
    OPTION_MOUSE_Y,
    OPTION_JOYSTICK,
    OPTION_CUSTOMIZE,
    OPTION_COUNT
};
// No entry is current at the start (-1), because which rows can be chosen is settled only when
// DrawOptionsMenu enables them.
MenuInfo optionsMenu = {24, 60, OPTION_COUNT, -1, 56};
// The last column decides how OptionsMenu treats a choice: a row with a handler leads to a screen
// of its own, a row without one is a switch for FlipOption. Rows must stay in the order of
// OptionEntry.
static MenuItem optionsItems[OPTION_COUNT] = {
    {ITEM_DISABLED, "Minimap Enabled", nullptr},
    {ITEM_DISABLED, "Crosshair Enabled", nullptr},
    {ITEM_DISABLED, "Hitwall Sound Enabled", nullptr},
    {ITEM_DISABLED, "Spacebar Sound Enabled", nullptr},
    {ITEM_DISABLED, "Mouse Enabled", nullptr},
    {ITEM_DISABLED, "Mouse Sensitivity", MouseSensitivityScreen},
    {ITEM_DISABLED, "Mouse Y axis Enabled", nullptr},
    {ITEM_DISABLED, "Joystick Enabled", nullptr},
    {ITEM_NORMAL, "Customize controls", CustomizeScreen},
};

// ---- sound -----------------------------------------------------------------------------

static bool SoundEntryIsOn(int entry) {
    // Asks the sound settings themselves instead of a copy kept by the menu, so marks drawn after
    // a change show the mode now in force. Blank rows and the Disney Sound Source fall to the
    // default and never carry a mark.
    switch (entry) {
        case SOUND_EFFECTS_NONE: return effectMode == EFFECT_OFF;
        case SOUND_EFFECTS_SPEAKER: return effectMode == EFFECT_PCSPEAKER;
        case SOUND_EFFECTS_ADLIB: return effectMode == EFFECT_ADLIB;
        case SOUND_DIGI_NONE: return digiOutput == DIGI_OFF;
        case SOUND_DIGI_BLASTER: return digiOutput == DIGI_SOUNDBLASTER;
        case SOUND_MUSIC_NONE: return musicOutput == MUSIC_OFF;
        case SOUND_MUSIC_ADLIB: return musicOutput == MUSIC_ADLIB;
        default: return false;
    }
}

// Redraws everything, including the availability of rows, so ActOnSoundEntry can call it after any
// change to move the marks.
static void DrawSoundMenu() {
    ClearMenuScreen();
    DrawKeyHelp();
    DrawMenuWindow(40, 17, 250, 45, MENU_BACKGROUND);
    DrawMenuWindow(40, 82, 250, 45, MENU_BACKGROUND);
    DrawMenuWindow(40, 147, 250, 32, MENU_BACKGROUND);
    // With neither card present, the AdLib effects row and both music rows go dark. If only an
    // AdLib is found these three stay selectable, and just the two digitized rows below are turned
    // off.
    if (!adlibAvailable && !blasterAvailable)
        soundItems[SOUND_EFFECTS_ADLIB].active = soundItems[SOUND_MUSIC_NONE].active =
            soundItems[SOUND_MUSIC_ADLIB].active = ITEM_DISABLED;
    if (!blasterAvailable) soundItems[SOUND_DIGI_NONE].active = soundItems[SOUND_DIGI_BLASTER].active = ITEM_DISABLED;
    DrawMenuItems(soundMenu, soundItems);
    VL_DrawPicture(100, 0, PIC_SOUND_EFFECTS_TITLE);
    VL_DrawPicture(100, 65, PIC_DIGI_TITLE);
    VL_DrawPicture(100, 130, PIC_MUSIC_TITLE);
    // Marks sit 2 units below the top of their row, as the menu starts at 20 and the marks at 22.
    // Rows with empty text are skipped, or the gaps between the groups would get marks too.
    for (int i = 0; i < soundMenu.count; i++)
        if (soundItems[i].text[0]) DrawMark(72, 22 + MENU_ITEM_SPACING * i, SoundEntryIsOn(i));
    DrawMenuCursor(soundMenu);
    VL_UpdateDisplay();
}

// Loading the sound set and playing the confirming sound are skipped when effects are being
// switched off, the one case that passes confirm as false.
static void SelectEffectMode(int mode, bool confirm) {
    // A running effect is waited out first, so that the mode does not change underneath it.
    SD_WaitEffectDone();
    SD_SetSoundMode(mode);
    if (confirm) CA_LoadSoundSet();
    DrawSoundMenu();
    if (confirm) SD_PlaySound(SND_MENU_CHOOSE);
}

static void ActOnSoundEntry(int entry) {
    // Choosing the row that is already on stops here, without a reload, a redraw or a sound. The
    // cases below can therefore count on a real change of mode.
    if (SoundEntryIsOn(entry)) return;
    switch (entry) {
        case SOUND_EFFECTS_NONE: SelectEffectMode(EFFECT_OFF, false); break;
        case SOUND_EFFECTS_SPEAKER: SelectEffectMode(EFFECT_PCSPEAKER, true); break;
        case SOUND_EFFECTS_ADLIB: SelectEffectMode(EFFECT_ADLIB, true); break;
        case SOUND_DIGI_NONE:
            SD_SetDigiOutput(DIGI_OFF);
            DrawSoundMenu();
            break;
        case SOUND_DIGI_BLASTER:
            SD_SetDigiOutput(DIGI_SOUNDBLASTER);
            DrawSoundMenu();
            SD_PlaySound(SND_MENU_CHOOSE);
            break;
        case SOUND_MUSIC_NONE:
            SD_SetMusicOutput(MUSIC_OFF);
            DrawSoundMenu();
            SD_PlaySound(SND_MENU_CHOOSE);
            break;
        case SOUND_MUSIC_ADLIB:
            SD_SetMusicOutput(MUSIC_ADLIB);
            DrawSoundMenu();
            SD_PlaySound(SND_MENU_CHOOSE);
            // Music was not on AdLib before this point, so the menu song has to be started anew.
            StartMenuMusic(SONG_MENU);
            break;
        default: break;
    }
}

// Runs until RunMenu returns a negative value for leaving. The release is awaited after the fade
// so that the press that opened the screen is not taken as a choice in it.
int SoundMenu(int) {
    DrawSoundMenu();
    MenuFadeIn();
    WaitMenuRelease();
    int which;
    while ((which = RunMenu(soundMenu, soundItems, nullptr)) >= 0) ActOnSoundEntry(which);
    MenuFadeOut();
    return 0;
}

// ---- options ---------------------------------------------------------------------------

static void EnableOptionEntries() {
    // Relies on the first four entries of OptionEntry standing together; an entry inserted among
    // them would be enabled as well.
    for (int i = OPTION_MINIMAP; i <= OPTION_USESOUND; i++) optionsItems[i].active = ITEM_NORMAL;
    optionsItems[OPTION_JOYSTICK].active = IN_HasJoystick() ? ITEM_NORMAL : ITEM_DISABLED;
    // Without a mouse the three mouse rows keep the disabled state from the table. With one,
    // sensitivity and Y axis follow the useMouse switch, so turning the mouse off darkens both at
    // the next redraw.
    if (mouseAvailable) {
        optionsItems[OPTION_MOUSE].active = ITEM_NORMAL;
        optionsItems[OPTION_SENSITIVITY].active = optionsItems[OPTION_MOUSE_Y].active =
            useMouse ? ITEM_NORMAL : ITEM_DISABLED;
    }
}

static void DrawOptionsMenu() {
    ClearMenuScreen();
    DrawTitleStripes(10);
    VL_DrawPicture(76, 0, PIC_OPTIONS_TITLE);
    DrawKeyHelp();
    DrawMenuWindow(16, 53, 284, 128, MENU_BACKGROUND);
    FullTextWindow();
    SetTextColors(MENU_TEXT, MENU_BACKGROUND);
    // Must come before the selection and the drawing, which depend on the active flags set here.
    EnableOptionEntries();
    // Chosen before the entries are drawn so that the cursor's entry is drawn
    // selected even when RunMenu does not reprint it.
    SelectFirstActiveEntry(optionsMenu, optionsItems);
    DrawMenuItems(optionsMenu, optionsItems);
    int x = optionsMenu.indent;
    // Marks are 13 units apart, one per row from 63 down. The step from 115 to 141 leaves out 128,
    // the row of Mouse Sensitivity, which opens a screen and has no on or off state.
    DrawMark(x, 63, minimapOn);
    DrawMark(x, 76, crosshairOn);
    DrawMark(x, 89, hitWallSoundOn);
    DrawMark(x, 102, useSoundOn);
    DrawMark(x, 115, useMouse);
    if (useMouse) DrawMark(x, 141, mouseYAxis);
    DrawMark(x, 154, useJoystick);
    DrawMenuCursor(optionsMenu);
    VL_UpdateDisplay();
}

// After a change the whole menu is redrawn and not just the one mark, because flipping the mouse
// switch also changes which other rows are active.
static void FlipOption(int entry) {
    switch (entry) {
        case OPTION_MINIMAP: minimapOn = !minimapOn; break;
        case OPTION_CROSSHAIR: crosshairOn = !crosshairOn; break;
        case OPTION_HITWALL: hitWallSoundOn ^= 1; break;
        case OPTION_USESOUND: useSoundOn ^= 1; break;
        case OPTION_MOUSE_Y: mouseYAxis ^= 1; break;
        case OPTION_JOYSTICK: useJoystick ^= 1; break;
        case OPTION_MOUSE:
            useMouse ^= 1;
            // The pointer is moved only while the game holds it, so a pointer in use outside the
            // game stays where it is.
            if (IN_IsGrabbed()) IN_WarpMouseToCenter();
            break;
        default: return;
    }
    DrawOptionsMenu();
    // Dropped after every flip, so the customize screen does not open on an entry picked under the
    // old settings.
    customizeMenu.current = -1;
    SD_PlaySound(SND_MENU_CHOOSE);
}

static void ShowOptionsMenu() {
    DrawOptionsMenu();
    MenuFadeIn();
    WaitMenuRelease();
}

int OptionsMenu(int) {
    ShowOptionsMenu();
    int which;
    while ((which = RunMenu(optionsMenu, optionsItems, nullptr)) >= 0) {
        // The handler's screen has replaced this one and faded out, so the options are drawn and
        // faded in again. A plain switch needs no fade, as FlipOption redraws in place.
        if (optionsItems[which].handler)
            ShowOptionsMenu();
        else
            FlipOption(which);
    }
    MenuFadeOut();
    return 0;
}

// ---- mouse sensitivity --------------------------------------------------------------------

static void DrawSensitivitySlider(int s) {
    // The 200-unit bar holds ten knob positions of 20 units. For s = 5 the knob starts at 60 + 100
    // = 160; for s = 9 it starts at 240 and ends at 260, the right end of the bar.
    VL_BarVirtualCoord(60, 97, 200, 10, MENU_TEXT);
    DrawMenuOutline(60, 97, 200, 10, 0, MENU_HIGHLIGHT);
    DrawMenuOutline(60 + 20 * s, 97, 20, 10, 0, MENU_HIGHLIGHT);
    // The fill starts one unit inside the outline and is one unit smaller each way, which keeps
    // the outline visible.
    VL_BarVirtualCoord(61 + 20 * s, 98, 19, 9, 2);
}

static void DrawSensitivityScreen() {
    ClearMenuScreen();
    DrawKeyHelp();
    DrawMenuWindow(10, 80, 300, 30, MENU_BACKGROUND);
    FullTextWindow();
    SetTextColors(MENU_HIGHLIGHT, MENU_BACKGROUND);
    textCursorY = 82;
    US_CPrintLine("Adjust Mouse Sensitivity");
    SetTextColors(MENU_TEXT, MENU_BACKGROUND);
    PrintAt(14, 95, "Slow");
    PrintAt(269, 95, "Fast");
    DrawSensitivitySlider(mouseSensitivity);
    VL_UpdateDisplay();
    MenuFadeIn();
}

// Keeps the sensitivity within 0 to 9, the range the slider can show. A step past either end, such
// as 9 + 1, is dropped without a sound or a wait.
static void StepSensitivity(int delta) {
    int next = mouseSensitivity + delta;
    if (next < 0 || next > 9) return;
    mouseSensitivity = next;
    DrawSensitivitySlider(mouseSensitivity);
    VL_UpdateDisplay();
    SD_PlaySound(SND_MENU_STEP);
    // Paces a held direction: the caller's loop cannot take another step until these tics have
    // passed.
    MenuWaitTics(20);
}

int MouseSensitivityScreen(int) {
    // Steps write straight into mouseSensitivity, so the old value is kept here for cancel to put
    // back.
    int old = mouseSensitivity;
    DrawSensitivityScreen();
    IN_ForgetKeys();  // keys pressed before the screen opened are not for it
    for (;;) {
        SDL_Delay(5);
        ControlState state;
        ReadMenuControl(state);
        int direction = MenuDirection(state);
        if (direction == DIR_WEST || direction == DIR_NORTH) StepSensitivity(-1);
        if (direction == DIR_EAST || direction == DIR_SOUTH) StepSensitivity(+1);
        if (PressedAccept(state)) {
            SD_PlaySound(SND_MENU_CHOOSE);
            break;
        }
        if (PressedCancel(state)) {
            mouseSensitivity = old;
            SD_PlaySound(SND_MENU_BACK);
            break;
        }
    }
    // Waits for the accept or cancel press to end, so that the menu behind this screen does not
    // act on it too.
    WaitMenuRelease();
    MenuFadeOut();
    return 0;
}

// ---- view size -------------------------------------------------------------------------------

static void DrawViewSizeScreen(int setting) {
    // The screen's height in layout units, which can exceed 200. With 240 units the bar starts at
    // 200 and the first line of text at 201.
    int rows = static_cast<int>(screenHeight / scaleFactor);
    VL_BarVirtualCoord(0, rows - 40, 320, 40, playBorderColor);
    PreviewSceneSize(setting);
    SetTextColors(MENU_HIGHLIGHT, MENU_BACKGROUND);
    FullTextWindow();
    textCursorY = static_cast<uint16_t>(rows - 39);
    // A unit between the lines, which still fit the bar: set one under
    // another, a descender of ours touches the next line's ascender.
    for (const char* line : {"Use arrows to size", "ENTER to accept", "ESC to cancel"}) {
        US_CPrintLine(line);
        textCursorY++;
    }
    VL_UpdateDisplay();
}

// Changes only the caller's working copy; the setting is held between MINVIEWSIZE and MAXVIEWSIZE.
static void StepViewSize(int& setting, int delta) {
    setting += delta;
    if (setting < MINVIEWSIZE) setting = MINVIEWSIZE;
    // Has to be tested before the upper clamp, which would hide a step past the maximum. Going
    // down, the full redraw happens on leaving MAXVIEWSIZE, when setting has just become
    // MAXVIEWSIZE - 1; going up, it happens only when the step would exceed the maximum.
    bool redrawAll = delta < 0 ? setting > MAXVIEWSIZE - 2 : setting > MAXVIEWSIZE;
    if (setting > MAXVIEWSIZE) setting = MAXVIEWSIZE;
    if (redrawAll)
        DrawViewSizeScreen(setting);
    else
        PreviewSceneSize(setting);
    VL_UpdateDisplay();
    SD_PlaySound(SND_MENU_TICK);
    MenuWaitTics(10);
}

int ChangeViewScreen(int) {
    textWindowLeft = textWindowTop = 0;
    textWindowWidth = 320;
    textWindowHeight = 200;
    // The steps work on setting alone, so cancel can return without restoring anything, unlike the
    // sensitivity screen.
    int old = viewSizeSetting, setting = viewSizeSetting;
    DrawViewSizeScreen(setting);
    MenuFadeIn();
    IN_ForgetKeys();  // keys pressed before the screen opened are not for it
    for (;;) {
        CheckMenuPause();
        SDL_Delay(5);
        ControlState state;
        ReadMenuControl(state);
        int direction = MenuDirection(state);
        if (direction == DIR_SOUTH || direction == DIR_WEST) StepViewSize(setting, -1);
        if (direction == DIR_NORTH || direction == DIR_EAST) StepViewSize(setting, +1);
        if (state.button0 || MenuKeyPressed(SDLK_RETURN)) break;
        if (PressedCancel(state)) {
            SD_PlaySound(SND_MENU_BACK);
            MenuFadeOut();
            ClearScreenMargin();
            return 0;
        }
    }
    // An unchanged size skips the rebuilding altogether. The message goes up before the work so
    // that it is on screen meanwhile.
    if (setting != old) {
        SD_PlaySound(SND_MENU_CHOOSE);
        ShowMessageBox("Thinking...");
        ApplyViewSizeSetting(setting);
    }
    SD_PlaySound(SND_MENU_CHOOSE);
    MenuFadeOut();
    // Cleared on both ways out, since the help bar may have been drawn below the 200 rows of the
    // layout.
    ClearScreenMargin();
    return 0;
}
