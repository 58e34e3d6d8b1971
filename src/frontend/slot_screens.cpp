// The load and save screens and the save-slot scan.
#include "frontend/menu_screens.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/data_files.h"
#include "base/record_bytes.h"
#include "base/run_options.h"
#include "frontend/intermission.h"
#include "frontend/menu_pieces.h"
#include "frontend/saved_games.h"
#include "input/input.h"
#include "sound/sound_manager.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "view/frame.h"
#include "world/level_music.h"
#include "world/player.h"
#include "world/status_bar.h"
#include "world/world_model.h"

// Shared by the load and save screens, so its current entry also names the slot that a quick save
// or quick load uses. DrawSlot repeats the position 85, 55 as plain numbers; move both together.
MenuInfo loadSaveMenu = {85, 55, SAVE_SLOT_COUNT, 0, 24};
// Texts are empty because DrawSlot paints the names itself, in a frame and another font. Rows of
// empty slots are selectable too, which saving needs; LoadGameScreen turns them away on its own.
static MenuItem slotItems[SAVE_SLOT_COUNT] = {
    {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr},
    {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr},
    {ITEM_NORMAL, "", nullptr}, {ITEM_NORMAL, "", nullptr},
};

// ---- load and save ----------------------------------------------------------------------------

void BuildSlotPath(int slot, char* path, int size) {
    // Sized by the pattern, so the copy is not cut short. The first '?' becomes the slot's digit,
    // '3' for slot 3, which works for slots 0 to 9 only.
    char name[sizeof saveFilePattern];
    std::snprintf(name, sizeof name, "%s", saveFilePattern);
    if (char* mark = std::strchr(name, '?')) *mark = static_cast<char>('0' + slot);
    // With no configuration directory set, the bare name is used and the file is sought in the
    // current directory.
    if (configDirectory[0])
        std::snprintf(path, size, "%s/%s", configDirectory, name);
    else
        std::snprintf(path, size, "%s", name);
}

void ScanSavedGames() {
    for (int slot = 0; slot < SAVE_SLOT_COUNT; slot++) {
        char path[300];
        BuildSlotPath(slot, path, sizeof path);
        // Flag and name are cleared before the file is tried, so a scan also forgets a slot whose
        // file has gone. Being able to open the file is enough to count as used; its contents are
        // checked only on loading.
        slotUsed[slot] = 0;
        std::memset(slotNames[slot], 0, SLOT_NAME_SIZE);
        FILE* file = std::fopen(path, "rb");
        if (!file) continue;
        slotUsed[slot] = 1;
        size_t n = std::fread(slotNames[slot], 1, SLOT_NAME_SIZE, file);
        (void)n;  // a short name area still names the slot by what it holds
        // A name area filled to the last byte would have no end mark, so the last byte is always
        // made zero.
        slotNames[slot][SLOT_NAME_SIZE - 1] = 0;
        std::fclose(file);
    }
}

// Draws in font 0 and leaves font 1 set, whatever font was current before. It paints no
// background, so a longer text already there must be erased first.
static void DrawSlot(int slot, uint8_t colour) {
    int indent = loadSaveMenu.indent;
    SetTextColors(colour, MENU_BACKGROUND);
    DrawMenuOutline(85 + indent, 55 + MENU_ITEM_SPACING * slot, 136, 11, colour, colour);
    currentFont = 0;
    PrintAt(87 + indent, 56 + MENU_ITEM_SPACING * slot, slotUsed[slot] ? slotNames[slot] : "      - empty -");
    currentFont = 1;
}

// The slot now drawn in the highlight colour, or -1 when none is.
static int highlightedSlot = -1;

// Handed to RunMenu as its callback. The previous slot is repainted first, so that if both are the
// same slot it still ends up highlighted.
static void HighlightSlot(int slot) {
    if (highlightedSlot >= 0) DrawSlot(highlightedSlot, MENU_TEXT);
    DrawSlot(slot, MENU_HIGHLIGHT);
    highlightedSlot = slot;
}

static void DrawSlotScreen(bool saving) {
    ClearMenuScreen();
    currentFont = 1;
    DrawKeyHelp();
    DrawMenuWindow(75, 50, 175, 140, MENU_BACKGROUND);
    DrawTitleStripes(10);
    VL_DrawPicture(60, 0, saving ? PIC_SAVE_TITLE : PIC_LOAD_TITLE);
    for (int slot = 0; slot < SAVE_SLOT_COUNT; slot++) DrawSlot(slot, MENU_TEXT);
    DrawMenuItems(loadSaveMenu, slotItems);
    // All slots have just been drawn in the plain colour, so there is no highlight left to undo.
    highlightedSlot = -1;
    VL_UpdateDisplay();
}

static void ShowSlotScreen(bool saving) {
    DrawSlotScreen(saving);
    MenuFadeIn();
    WaitMenuRelease();
}

static void DrawSlotBusy(bool saving) {
    DrawMenuWindow(96, 80, 130, 42, MENU_TEXT);
    DrawMenuOutline(96, 80, 130, 42, 0, MENU_HIGHLIGHT);
    // The disk picture's position, 104 and 85, is the one both screens pass to LoadSlot and
    // WriteSlot; the quick paths draw no box and pass 0, 0.
    VL_DrawPicture(104, 85, PIC_DISK_1);
    currentFont = 1;
    SetTextColors(0, MENU_TEXT);
    PrintAt(142, 93, saving ? "Saving..." : "Loading...");
    VL_UpdateDisplay();
}

// Reads slot `slot` into the world; false (the world untouched) when the
// file can't be opened or is refused.
static bool LoadSlot(int slot, int x, int y) {
    char path[300];
    BuildSlotPath(slot, path, sizeof path);
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    // Skips the fixed-size name area that WriteSlot puts ahead of the game state.
    bool loaded = std::fseek(file, SAVE_NAME_BYTES, SEEK_SET) == 0;
    // Already true while LoadGameState runs, then set to the outcome, so a refused file leaves it
    // false.
    gameWasLoaded = true;
    loaded = loaded && LoadGameState(file, x, y);
    gameWasLoaded = loaded;
    std::fclose(file);
    return loaded;
}

// The new file is written beside the old one and replaces it only when
// complete, so a failed save leaves the previous one in the slot.
static bool WriteSlot(int slot, int x, int y) {
    char path[300];
    BuildSlotPath(slot, path, sizeof path);
    FILE* file = BeginReplacement(path);
    if (!file) return false;
    // Written at full size and padded with zeros, because LoadSlot skips exactly SAVE_NAME_BYTES
    // whatever the length of the name.
    char name[SAVE_NAME_BYTES] = {};
    std::snprintf(name, sizeof name, "%s", slotNames[slot]);
    std::fwrite(name, 1, sizeof name, file);
    SaveGameState(file, x, y);
    return FinishReplacement(file, path);
}

// The status bar shows the loaded game; the minimap is switched off.
// The minimap goes off first so that the redrawn bar shows the loaded weapon
// in the place the minimap covered; the whole bar is redrawn because ammunition,
// keys and weapon come from the loaded game too.
static void RedrawStatusAfterQuickLoad() {
    minimapOn = false;
    DrawGameScreen();
}

// Returns 1 when a game was loaded and 0 otherwise. The quick form shows no menu and takes the
// current slot; an empty slot or a refused file leaves the running game as it was.
int LoadGameScreen(int quick) {
    if (quick) {
        int slot = loadSaveMenu.current;
        if (!slotUsed[slot] || !LoadSlot(slot, 0, 0)) return 0;
        // Quick loading redraws the screen and resumes the music here itself, so the flag is taken
        // back at once; the menu path leaves it set.
        gameWasLoaded = false;
        RedrawStatusAfterQuickLoad();
        ResumeLevelMusic(savedMusicOffset);
        return 1;
    }
    int result = 0;
    ShowSlotScreen(false);
    int which;
    while (!result && (which = RunMenu(loadSaveMenu, slotItems, HighlightSlot)) >= 0) {
        if (!slotUsed[which]) continue;
        SD_PlaySound(SND_MENU_CHOOSE);
        DrawSlotBusy(false);
        if (!LoadSlot(which, 104, 85)) {
            // The busy box still covers the slots after a failed load, so the screen is rebuilt
            // before the menu runs again.
            DrawSlotScreen(false);
            continue;
        }
        panelDone = 1;
        SD_PlaySound(SND_MENU_CHOOSE);
        result = quickSlotReady = 1;
    }
    MenuFadeOut();
    return result;
}

static bool ConfirmOverwrite(int slot) {
    if (!slotUsed[slot]) return true;
    bool yes = AskYesNo("There's already a game\nsaved at this position.\n      Overwrite? (Y/N)");
    // Redrawn for either answer, to remove the question. That paints every slot plain, so after a
    // yes the chosen one is highlighted again for editing.
    DrawSlotScreen(true);
    if (yes) DrawSlot(slot, MENU_HIGHLIGHT);
    return yes;
}

static void EraseNameField(int slot) {
    int indent = loadSaveMenu.indent;
    // Stays inside the slot's frame: with an indent of 24 the frame begins at 109 and this fill at
    // 110, 135 units wide.
    VL_BarVirtualCoord(86 + indent, 56 + MENU_ITEM_SPACING * slot, 159 - indent, 10, MENU_BACKGROUND);
}

// Edits the slot's name; true when a new name was accepted.
static bool EditSlotName(int slot, char* name) {
    int indent = loadSaveMenu.indent;
    SD_PlaySound(SND_MENU_CHOOSE);
    currentFont = 0;
    // Removes the "- empty -" text before typing starts. A used slot keeps its name on screen, as
    // that is also the text the editing begins with.
    if (!slotUsed[slot]) EraseNameField(slot);
    VL_UpdateDisplay();
    return US_EditLine(87 + indent, 56 + MENU_ITEM_SPACING * slot, name, slotUsed[slot] ? slotNames[slot] : "", true,
                       SLOT_NAME_SIZE - 1, 145 - indent);
}

int SaveGameScreen(int quick) {
    // Overwrites only a slot already in use, under its existing name and without asking. An empty
    // slot or a failed write gives 0.
    if (quick) {
        int slot = loadSaveMenu.current;
        return slotUsed[slot] && WriteSlot(slot, 0, 0) ? 1 : 0;
    }
    int result = 0;
    ShowSlotScreen(true);
    int which;
    while (!result && (which = RunMenu(loadSaveMenu, slotItems, HighlightSlot)) >= 0) {
        if (!ConfirmOverwrite(which)) continue;
        char name[128] = {};
        if (!EditSlotName(which, name)) {
            // Whatever was typed is still on screen after a cancel, so the field is wiped before
            // the stored name is drawn back.
            EraseNameField(which);
            DrawSlot(which, MENU_HIGHLIGHT);
            VL_UpdateDisplay();
            SD_PlaySound(SND_MENU_BACK);
            continue;
        }
        // WriteSlot takes the name from slotNames, so the new one must be in place before the
        // write. The old name and flag are kept to undo that if the write fails.
        char oldName[SLOT_NAME_SIZE];
        std::memcpy(oldName, slotNames[which], SLOT_NAME_SIZE);
        int wasUsed = slotUsed[which];
        std::memset(slotNames[which], 0, SLOT_NAME_SIZE);
        // At most SLOT_NAME_SIZE - 1 bytes are copied into the zeroed field, so the name always
        // ends in a zero.
        std::memcpy(slotNames[which], name, strnlen(name, SLOT_NAME_SIZE - 1));
        slotUsed[which] = 1;
        DrawSlotBusy(true);
        if (!WriteSlot(which, 104, 85)) {
            std::memcpy(slotNames[which], oldName, SLOT_NAME_SIZE);
            slotUsed[which] = wasUsed;
            ShowMessageBox("The game could not be saved.");
            IN_Acknowledge();
            DrawSlotScreen(true);
            continue;
        }
        SD_PlaySound(SND_MENU_CHOOSE);
        result = quickSlotReady = 1;
        currentFont = 1;
    }
    MenuFadeOut();
    return result;
}
