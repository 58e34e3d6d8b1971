#include "world/status_bar.h"

#include "base/fixed_point.h"
#include "base/run_options.h"
#include "sound/sound_manager.h"
#include "video/pictures.h"
#include "video/play_screen.h"
#include "video/screen.h"
#include "world/player.h"
#include "world/world_model.h"

int32_t faceTics;
int32_t grinCountdown;

namespace {

constexpr int BARHEIGHT = 40;  // status bar lines in 320 x 200 units
constexpr uint8_t DEFAULTBORDER = 23;

constexpr int WEAPONPIC = 91;
constexpr int NOKEYPIC = 95;
constexpr int KEY1PIC = 96;
constexpr int KEY2PIC = 97;
constexpr int BLANKDIGITPIC = 98;
constexpr int DIGIT0PIC = 99;
constexpr int FACE0PIC = 109;
constexpr int DEADFACEPIC = 130;
constexpr int GRINFACEPIC = 131;
constexpr int DARTDEATHFACEPIC = 132;
constexpr uint16_t GRINSOUND = 38;  // the gatling-gun pickup sound shows the grin

constexpr int MAXTIMERSECONDS = 99 * 60;

int Scale() { return static_cast<int>(scaleFactor); }
int ScreenW() { return static_cast<int>(screenWidth); }
int ScreenH() { return static_cast<int>(screenHeight); }
int BarLeft() { return virtualLeft; }
int BarTop() { return ScreenH() - BARHEIGHT * Scale(); }

// Latched picture at bar column `column` (8-pixel units) and bar row `row`.
// The bar's left edge, virtualLeft, is a multiple of 8, so the column
// position is exact in 8-pixel units.
void DrawPiece(int column, int row, int chunk) {
    int x = BarLeft() + 8 * column * Scale();
    VL_DrawLatchedPictureScaledCoord(x / 8, BarTop() + row * Scale(), chunk);
}

constexpr uint8_t PREVIEWCEILINGCOLOR = 10;  // mid grey
constexpr uint8_t PREVIEWFLOORCOLOR = 14;    // darker grey

struct ViewPlace {
    int left, top;
};

ViewPlace ViewPlacement() {
    int above = ScreenH() - BARHEIGHT * Scale();
    return ViewPlace{ScreenW() / 2 - sceneWidth / 2, (above - sceneHeight) / 2};
}

void DrawViewBevel(ViewPlace view) {
    int s = Scale();
    uint8_t light = static_cast<uint8_t>(playBorderColor - 2);
    // A full-size view of a widescreen width that is no multiple of 16 stands
    // a few columns in from the sides but still at the top.
    if (view.left > 0 && view.top > 0) {
        VL_BarScaledCoord(view.left - s, view.top - s, sceneWidth + s, s, 0);
        VL_BarScaledCoord(view.left, view.top + sceneHeight, sceneWidth + s, s, light);
        VL_BarScaledCoord(view.left - s, view.top - s, s, sceneHeight + s, 0);
        VL_BarScaledCoord(view.left + sceneWidth, view.top - s, s, sceneHeight + 2 * s, light);
        VL_BarScaledCoord(view.left - s, view.top + sceneHeight, s, s, static_cast<uint8_t>(playBorderColor - 3));
    } else {
        VL_BarScaledCoord(view.left, view.top + sceneHeight, sceneWidth, s, light);
    }
}

}  // namespace

void DrawNumber(int column, int row, int width, int32_t value) {
    // The pieces never hold negative values; a negative one shows as 0
    // rather than as a picture outside the digits.
    uint32_t rest = value < 0 ? 0 : static_cast<uint32_t>(value);
    int digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<int>(rest % 10);
        rest /= 10;
    } while (rest);
    for (int place = width - 1; place >= 0; place--) {
        int chunk = place < count ? DIGIT0PIC + digits[place] : BLANKDIGITPIC;
        DrawPiece(column + (width - 1 - place), row, chunk);
    }
}

void ShowLevelTimer() {
    int32_t seconds = gameState.levelTics / TICRATE;
    if (seconds > MAXTIMERSECONDS) seconds = MAXTIMERSECONDS;
    if (seconds < 0) seconds = 0;
    DrawPiece(2, 16, DIGIT0PIC + seconds / 600);
    DrawPiece(3, 16, DIGIT0PIC + seconds / 60 - 10 * (seconds / 600));
    DrawPiece(5, 16, DIGIT0PIC + (seconds % 60) / 10);
    DrawPiece(6, 16, DIGIT0PIC + seconds % 10);
}

void ShowScore() { DrawNumber(9, 16, 6, gameState.score); }

void ShowHealth() { DrawNumber(21, 16, 3, gameState.health); }

void ShowAmmo() { DrawNumber(26, 16, 3, gameState.ammo); }

void ShowKeys() {
    DrawPiece(30, 4, (gameState.keys & 1) ? KEY1PIC : NOKEYPIC);
    DrawPiece(30, 20, (gameState.keys & 2) ? KEY2PIC : NOKEYPIC);
}

void ShowWeapon() {
    // The minimap covers the weapon's place; without a weapon (the boss-kill
    // replay) there is no icon to show.
    if (minimapOn || gameState.weapon < WEAPON_MELEE || gameState.weapon > WEAPON_GATLING) return;
    DrawPiece(32, 8, WEAPONPIC + gameState.weapon);
}

void ShowFace() {
    int chunk;
    if (SD_EffectPlaying() == GRINSOUND)
        chunk = GRINFACEPIC;
    else if (gameState.health > 0)
        chunk = FACE0PIC + 3 * ((100 - gameState.health) / 16) + gameState.face;
    else
        chunk = recentAttacker && recentAttacker->kind == KIND_DART ? DARTDEATHFACEPIC : DEADFACEPIC;
    DrawPiece(17, 4, chunk);
}

void ShowGrinFace() { DrawPiece(17, 4, GRINFACEPIC); }

void AnimateFace() {
    // While a demo is recorded the grin lasts a fixed number of frames, so
    // that the random draws below never depend on the sound hardware.
    if (recordingDemo) {
        if (grinCountdown > 0) {
            grinCountdown--;
            return;
        }
    } else if (SD_EffectPlaying() == GRINSOUND) {
        return;
    }
    faceTics += frameTics;
    if (US_RandomByte() < faceTics) {
        int face = US_RandomByte() / 64;
        gameState.face = static_cast<int16_t>(face == 3 ? 1 : face);
        faceTics = 0;
        ShowFace();
    }
}

void DrawGameScreen() {
    VL_DrawPictureScaledCoord(BarLeft(), BarTop(), STATUSBARCHUNK);
    DrawViewFrame();
    ShowFace();
    ShowHealth();
    ShowAmmo();
    ShowKeys();
    ShowWeapon();
    ShowScore();
}

void DrawViewFrame() {
    int s = Scale();
    int w = ScreenW();
    if (playBorderColor == DEFAULTBORDER) {
        int margin = BarLeft() + 8 * s;
        VL_BarScaledCoord(0, BarTop(), margin, BARHEIGHT * s, DEFAULTBORDER);
        VL_BarScaledCoord(BarLeft() + 312 * s, BarTop(), w - BarLeft() - 312 * s, BARHEIGHT * s, DEFAULTBORDER);
    } else {
        DrawStatusFrame(playBorderColor);
    }
    if (sceneHeight == ScreenH()) return;
    VL_BarScaledCoord(0, 0, w, ScreenH() - BARHEIGHT * s, playBorderColor);
    ViewPlace view = ViewPlacement();
    VL_BarScaledCoord(view.left, view.top, sceneWidth, sceneHeight, 0);
    DrawViewBevel(view);
}

// Stands for the view while its size is chosen: ceiling over floor, so
// that the size shows against the border (a black view would not).
void DrawScenePreview() {
    ViewPlace view = ViewPlacement();
    int ceiling = sceneHeight / 2;
    VL_BarScaledCoord(view.left, view.top, sceneWidth, ceiling, PREVIEWCEILINGCOLOR);
    VL_BarScaledCoord(view.left, view.top + ceiling, sceneWidth, sceneHeight - ceiling, PREVIEWFLOORCOLOR);
}

void DrawViewFrameSides() {
    int s = Scale();
    int w = ScreenW();
    int above = ScreenH() - BARHEIGHT * s;
    ViewPlace view = ViewPlacement();
    // The right and bottom margins run to the screen's edge and to the bar:
    // sized like the left and top ones they could leave a strip of the
    // overlay standing.
    int rightStart = view.left + sceneWidth + s;
    int bottomStart = view.top + sceneHeight + s;
    if (view.left > 0) {
        VL_BarScaledCoord(0, 0, view.left - s, above, playBorderColor);
        VL_BarScaledCoord(rightStart, 0, w - rightStart, above, playBorderColor);
    }
    if (view.top > 0) {
        VL_BarScaledCoord(0, 0, w, view.top - s, playBorderColor);
        VL_BarScaledCoord(0, bottomStart, w, above - bottomStart, playBorderColor);
    }
    DrawViewBevel(view);
}

void DrawStatusFrame(uint8_t color) {
    int s = Scale();
    int w = ScreenW();
    int h = ScreenH();
    int m = BarLeft();
    VL_BarScaledCoord(0, 0, w, h - 37 * s, color);
    VL_BarScaledCoord(0, h - 37 * s, m + 8 * s, 36 * s, color);
    VL_BarScaledCoord(0, h - 2 * s, w, 2 * s, color);
    VL_BarScaledCoord(m + 312 * s, h - 37 * s, w - m - 312 * s, 36 * s, color);
    VL_BarScaledCoord(m + 9 * s, h - 3 * s, 97 * s, s, static_cast<uint8_t>(color - 1));
    VL_BarScaledCoord(m + 106 * s, h - 3 * s, 161 * s, s, static_cast<uint8_t>(color - 2));
    VL_BarScaledCoord(m + 267 * s, h - 3 * s, 44 * s, s, static_cast<uint8_t>(color - 3));
    VL_BarScaledCoord(m + 311 * s, h - 36 * s, s, 20 * s, static_cast<uint8_t>(color - 2));
    VL_BarScaledCoord(m + 311 * s, h - 16 * s, s, 14 * s, static_cast<uint8_t>(color - 3));
}
