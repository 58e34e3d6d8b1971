/*
 * Carries out the debug commands, one for each letter key. RunDebugCommand picks a command from
 * the keys held down; the commands then read or change the game's global state directly. Most show
 * their result in a window from DrawPlayWindow, update the display and wait for the player to
 * acknowledge it. PromptNumber serves the commands that need a number first, and each of those
 * checks the range itself.
 */
#include "debug/debug_keys.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "data/map_archive.h"
#include "frontend/intermission.h"
#include "input/input.h"
#include "platform/file_locations.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "view/frame.h"
#include "world/player.h"
#include "world/status_bar.h"
#include "world/world_model.h"

// Twelve characters and the end mark; TakeScreenshot overwrites the digits at positions 5 to 7.
char screenshotName[13] = "BSHOT000.BMP";

constexpr uint8_t PLAYWINDOWTEXTCOLOR = 1;  // white

namespace {

void ShowMessage(unsigned w, unsigned h, const char* text) {
    DrawPlayWindow(w, h);
    US_WriteCenteredInWindow(text);
    VL_UpdateDisplay();
    IN_Acknowledge();
}

// Asks for a number; false when the player escaped.
bool PromptNumber(unsigned w, unsigned h, const char* prompt, int maxChars, int& number) {
    DrawPlayWindow(w, h);
    textCursorY += 6;
    US_WriteText(prompt);
    VL_UpdateDisplay();
    char text[128];
    if (!US_EditLine(fontX, fontY, text, nullptr, true, maxChars, 0)) return false;
    // An empty or non-numeric entry gives 0. The key and warp commands reject that, while the
    // border command takes it as entry 0.
    number = std::atoi(text);
    return true;
}

// The format must take exactly one unsigned long, and its output is cut to fit 32 bytes.
void WriteHex(const char* format, unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    US_WriteText(text);
}

void WriteLabelled(const char* label, unsigned long value) {
    US_WriteText(label);
    US_WriteUnsigned(value);
}

int BorderColorCommand() {
    int entry;
    // entry is set only when PromptNumber returns true, so the range tests have to come after it.
    // Two characters allow up to 99; entries above 56 all get the same fallback colour.
    if (!PromptNumber(20, 3, " Border color (0-56): ", 2, entry) || entry < 0 || entry > 99) return 1;
    playBorderColor = static_cast<uint8_t>(BorderColorForEntry(entry));
    // Only entry 31 leads here: 31 - 26 = 5, and 4 * 5 + 3 = 23.
    if (playBorderColor == 23) DrawStatusFrame(23);
    DrawViewFrame();
    return 0;
}

void FpsCounterCommand() {
    // The message is chosen from the old state and announces the new one, because the switch flips
    // afterwards.
    ShowMessage(22, 2, fpsCounterOn ? "Merrow's FPS Counter OFF" : "Merrow's FPS Counter ON");
    fpsCounterOn = !fpsCounterOn;
}

void PositionReport() {
    DrawPlayWindow(14, 6);
    const Actor& p = *playerActor;
    uint16_t occupant = tileOccupant[p.gridX][p.gridY];
    WriteLabelled("x:", static_cast<unsigned long>(p.x));
    WriteLabelled(" (", static_cast<unsigned long>(p.x % 65536));
    WriteLabelled(")\ny:", static_cast<unsigned long>(p.y));
    WriteLabelled(" (", static_cast<unsigned long>(p.y % 65536));
    WriteLabelled(")\nA:", static_cast<unsigned long>(p.angle));
    WriteLabelled(" X:", p.gridX);
    WriteLabelled(" Y:", p.gridY);
    WriteLabelled("\n1:", tileGrid[p.gridX][p.gridY]);
    WriteHex(" 2:%.8lX", occupant);
    WriteLabelled("\nf 1:", p.area);
    // The map plane is indexed by row first, unlike the [x][y] grids around it. Without a loaded
    // plane 0 is shown.
    WriteLabelled(" 2:", mapPlanes[1] ? mapPlanes[1][p.gridY * GRIDSIZE + p.gridX] : 0);
    // The last figure is the actor's flags when an actor stands in the square, otherwise the
    // square's visibility entry.
    WriteLabelled(" 3:", OccupantIsActor(occupant) ? OccupantActor(occupant)->flags : visibleTiles[p.gridX][p.gridY]);
    VL_UpdateDisplay();
    IN_Acknowledge();
}

// Each call moves on one step, from off to on, to on without the flash, and back to off. The score
// is lost only on the step out of off.
void GodModeCommand() {
    static const char* const messages[3] = {"God mode on, your score = 0", "God (no flash)", "God mode OFF"};
    if (godModeLevel == 0) {
        gameState.score = 0;
        ShowScore();
    }
    // The message belongs to the level about to be entered, so it is picked before the level
    // advances.
    ShowMessage(24, 2, messages[godModeLevel % 3]);
    godModeLevel = (godModeLevel + 1) % 3;
}

void CheatCommand() {
    DrawPlayWindow(28, 2);
    US_WriteCenteredInWindow("Filthy cheater!!! your score is gone");
    VL_UpdateDisplay();
    gameState.score = 0;
    ShowScore();
    HealPlayer(50);
    // A player who already holds something above the rifle is left with it.
    if (gameState.topWeapon <= WEAPON_RIFLE) AwardWeapon(WEAPON_GATLING);
    // The sum is capped at 200: 120 rounds become 170, and 170 become 200.
    gameState.ammo = static_cast<int16_t>(gameState.ammo + 50 > 200 ? 200 : gameState.ammo + 50);
    ShowAmmo();
    IN_Acknowledge();
}

void GiveKeyCommand() {
    int number;
    // The player types 1 or 2, while AddKey takes 0 or 1.
    if (PromptNumber(16, 3, "  Give Key (1-2): ", 1, number) && (number == 1 || number == 2)) AddKey(number - 1);
}

void LevelStatistics() {
    DrawPlayWindow(17, 4);
    for (int n = 0; n < 3; n++) {
        const LevelResult& r = levelResults[n];
        US_WriteUnsigned(n + 1);
        WriteLabelled(" ", r.seconds / 60);
        // Seconds below ten get a leading zero, so 125 seconds read 2:05.
        US_WriteText(r.seconds % 60 <= 9 ? ":0" : ":");
        US_WriteUnsigned(r.seconds % 60);
        WriteLabelled(" ", r.killPercent);
        WriteLabelled("% ", r.secretPercent);
        WriteLabelled("% ", r.treasurePercent);
        US_WriteText("%\n");
    }
    VL_UpdateDisplay();
    IN_Acknowledge();
}

void NoClipCommand() {
    clipDisabled = !clipDisabled;
    ShowMessage(18, 3, clipDisabled ? "No clipping ON" : "No clipping OFF");
}

void WarpCommand() {
    int number;
    if (!PromptNumber(26, 3, "  Warp to which level(1-3): ", 2, number)) return;
    // Cleared for any number entered, even one outside 1 to 3; only escaping the prompt leaves it
    // alone.
    gameState.killReplayShown = 0;
    if (number < 1 || number > 3) return;
    // The level isn't changed here. The zero-based map number and the exit reason are only left
    // for the code that ends the current level.
    gameState.mapInEpisode = static_cast<int16_t>(number - 1);
    exitReason = EXIT_WARPED;
}

// The order of the tests matters. Actors are dealt with first, so the number ranges at the end see
// only other occupants, and the map plane's value 98 wins over whatever occupies the square. Empty
// squares and actors that can't be targeted are coloured by visibility alone.
uint8_t ClassifiedTileColor(int x, int y) {
    uint16_t occupant = tileOccupant[x][y];
    bool actor = OccupantIsActor(occupant);
    if (actor && (OccupantActor(occupant)->flags & TARGETABLE)) return 72;
    if (occupant == 0 || actor) return visibleTiles[x][y] ? 111 : 0;
    if (mapPlanes[1] && mapPlanes[1][y * GRIDSIZE + x] == 98) return 171;
    if (occupant == OCCUPANT_BLOCK) return 158;
    if (occupant <= 127) return 154;
    return 146;
}

}  // namespace

// Entries 0 to 29 give colours 127 to 243 and entries 30 to 56 give 19 to 123, in steps of 4, so
// no two share a colour. Anything higher gives 127.
int BorderColorForEntry(int entry) {
    int m = entry <= 29 ? entry + 31 : entry <= 56 ? entry - 26 : 31;
    return (4 * m + 3) % 256;
}

// Centres the window on a 40 x 20 grid: a 14 x 6 window starts at column 13, row 7. The arithmetic
// is unsigned, so a larger w or h would wrap round.
void DrawPlayWindow(unsigned w, unsigned h) {
    US_DrawFramedWindow(static_cast<uint16_t>((40u - w) / 2), static_cast<uint16_t>((20u - h) / 2),
                        static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    // The window is cleared to dark grey (15), where black text hardly
    // shows in our palette: its text is white. The back colour stays 15,
    // so the line editor still erases on the window's own colour.
    textColor = PLAYWINDOWTEXTCOLOR;
}

void ShowObjectCounts() {
    DrawPlayWindow(17, 7);
    unsigned total = 0, inUse = 0;
    for (StaticObject* s = staticList; s < laststatobj; s++) {
        total++;
        // A freed record keeps its place in the list with sprite -1, so it counts in the total but
        // not as in use.
        if (s->sprite != -1) inUse++;
    }
    unsigned actors = 0, awake = 0;
    // The walk starts behind the player, who is therefore not counted.
    for (Actor* a = playerActor ? playerActor->nextActor : nullptr; a; a = a->nextActor) {
        actors++;
        if (a->activity == ACT_AWAKE) awake++;
    }
    WriteLabelled("Total statics :", total);
    // The end marker is shown as its record index, the reference value a saved game stores.
    WriteHex("\nlaststatobj=%.8lX", static_cast<unsigned long>(laststatobj - staticList));
    WriteLabelled("\nIn use statics:", inUse);
    WriteLabelled("\nDoors         :", static_cast<unsigned long>(doorCount));
    WriteLabelled("\nTotal actors  :", actors);
    WriteLabelled("\nActive actors :", awake);
    VL_UpdateDisplay();
    IN_Acknowledge();
}

void TakeScreenshot() {
    char path[sizeof playerDirectory + sizeof screenshotName];
    // Takes the first number whose file can't be opened for reading; 47 gives BSHOT047.BMP.
    for (int i = 0; i < 1000; i++) {
        screenshotName[5] = static_cast<char>('0' + i / 100);
        screenshotName[6] = static_cast<char>('0' + i / 10 % 10);
        screenshotName[7] = static_cast<char>('0' + i % 10);
        BuildPlayerFilePath(path, sizeof path, screenshotName);
        FILE* existing = std::fopen(path, "rb");
        if (!existing) break;
        std::fclose(existing);
    }
    // The 1 makes SDL close the file after saving. The picture is written before ShowMessage draws
    // its window, which keeps the message out of it.
    if (SDL_RWops* file = SDL_RWFromFile(path, "wb")) SDL_SaveBMP_RW(offscreenBuffer, file, 1);
    ShowMessage(18, 2, "Screenshot taken");
}

void ShowOverheadMap() {
    for (int x = 0; x < GRIDSIZE; x++)
        for (int y = 0; y < GRIDSIZE; y++) {
            // Two maps side by side, two pixels per square: the classified one from x = 32, and
            // the raw one from x = 160, coloured by the low byte of the occupant.
            uint16_t occupant = tileOccupant[x][y];
            // Actors have no palette index of their own: they show in white.
            uint8_t raw = OccupantIsActor(occupant) ? 15 : static_cast<uint8_t>(occupant);
            VL_BarVirtualCoord(160 + 2 * x, 2 * y + 16, 2, 2, raw);
            VL_BarVirtualCoord(32 + 2 * x, 2 * y + 16, 2, 2, ClassifiedTileColor(x, y));
        }
    // Drawn after the loops, or the player's own square would be painted over.
    VL_BarVirtualCoord(32 + 2 * playerActor->gridX, 2 * playerActor->gridY + 16, 2, 2, 15);
    VL_UpdateDisplay();
    IN_Acknowledge();
}

// When several keys are down, the first one in this order wins. The result is 0 when no command
// key is held, after 'h', and after a border change, which redraws the view frame itself; the
// other commands return 1.
int RunDebugCommand() {
    if (keyDown['b']) return BorderColorCommand();
    if (keyDown['c']) return ShowObjectCounts(), 1;
    if (keyDown['d']) return FpsCounterCommand(), 1;
    if (keyDown['f']) return PositionReport(), 1;
    if (keyDown['g']) return GodModeCommand(), 1;
    if (keyDown['h']) {
        IN_ForgetKeys();
        HurtPlayer(16, nullptr);
        return 0;
    }
    if (keyDown['i']) return CheatCommand(), 1;
    if (keyDown['k']) return GiveKeyCommand(), 1;
    if (keyDown['l']) return LevelStatistics(), 1;
    if (keyDown['n']) return NoClipCommand(), 1;
    if (keyDown['o']) return ShowOverheadMap(), 1;
    if (keyDown['p']) return TakeScreenshot(), 1;
    if (keyDown['t']) return 1;
    if (keyDown['w']) return WarpCommand(), 1;
    return 0;
}
