// One frame of play in its fixed order, the overlays drawn over it and the
// measure of how many tics each frame took.
#include "view/frame.h"

#include <cstring>

#include "base/run_options.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "video/worker_pool.h"
#include "view/floor_ceiling.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/snowfall.h"
#include "view/sprites.h"
#include "world/world_model.h"

bool fpsCounterOn;
int32_t fpsFrames;
int32_t fpsTics;
int32_t fpsShown;
uint32_t ticBase;
const int16_t weaponSprite[4] = {416, 421, 426, 431};

namespace {

constexpr int FPSHALFSECOND = 35;  // tics per counter update
constexpr int DISSOLVETICS = 20;
constexpr int DEMOSPRITE = 0;  // marker shown while a demo is recorded
constexpr uint8_t CROSSHAIRCOLOR = 251;

// Whether the screen holds the 320 x 240 layout (art 40 lines lower). Asked
// as "is the height a multiple of 240", heights such as 1200 would count as
// tall although they are 200 virtual lines at their scale, and the minimap
// would reach below the screen.
bool TallScreen() { return scaleFactor != 0 && screenHeight / scaleFactor >= 240; }

// Which maps show the sky, and where on the second and third maps.
bool SkyVisible(int map, int x, int y) {
    switch (map) {
        case 0: return true;
        case 1: return (x >= 32 && y >= 34) || x >= 46;
        case 2: return (x <= 11 && y >= 30 && y <= 52) || (x >= 26 && y <= 19) || (x >= 8 && x <= 41 && y >= 43);
        default: return false;
    }
}

bool SkyInView() { return SkyVisible(gameState.mapInEpisode, playerActor->gridX, playerActor->gridY); }

// The column passes of a frame, handed to the worker pool as one job.
struct ColumnPasses {
    bool sky;
    int32_t minHeights[MAXJOBPARTS];  // smallest columnHeight of each band
};

// One band of columns: the solid ceiling and floor, the walls, the sky.
// Writes only the band's pixels, its columnHeight entries, its minHeights
// entry and visibleTiles marks.
void DrawColumnBand(int part, int parts, void* context) {
    ColumnPasses& passes = *static_cast<ColumnPasses*>(context);
    int32_t first, end;
    SceneColumnBand(part, parts, &first, &end);
    FillCeilingAndFloorColumns(first, end);
    passes.minHeights[part] = TraceWallColumns(first, end);
    if (passes.sky) DrawSkyColumns(first, end);
}

void DrawColumnPasses() {
    ColumnPasses passes;
    passes.sky = SkyInView();
    const int parts = WP_SplitParts(VIEWPARTSPERTHREAD);
    WP_Run(DrawColumnBand, &passes, parts);
    minColumnHeight = sceneHeight;
    for (int part = 0; part < parts; part++)
        if (passes.minHeights[part] < minColumnHeight) minColumnHeight = passes.minHeights[part];
}

// One band of columns of the gathered sprites, far to near, and the weapon
// over them.
void DrawSpriteBand(int part, int parts, void*) {
    int32_t first, end;
    SceneColumnBand(part, parts, &first, &end);
    SetSpriteBand(first, end);
    DrawGatheredSprites();
    DrawWeaponOverlay();
    WholeSpriteBand();
}

}  // namespace

// The solid fill, the walls and the sky (in bands of columns), the textured
// floor (in bands of rows) and the sprites and the weapon (in bands of
// columns) are drawn on every thread of the worker pool; this thread draws
// the snow, gathers the sprites and draws the crosshair between them. While
// the bands run, each writes only its own pixels, columnHeight entries and
// visibleTiles marks; the player, the map, doors, the push-wall, the
// gathered sprites, pages, shading and projection tables are only read, and
// nothing else runs until every band has finished.
void DrawPlayView(uint8_t* pixels, int32_t pitch) {
    std::memset(visibleTiles, 0, sizeof visibleTiles);
    visibleTiles[playerActor->gridX % GRIDSIZE][playerActor->gridY % GRIDSIZE] = 1;
    frameBuf = pixels + sceneOffset;
    framePitch = pitch;
    SetupEye();
    DrawColumnPasses();
    if (gameState.mapInEpisode == 0 && SkyInView()) DrawSnowfall(frameBuf, framePitch);
    DrawFloorTextures(minColumnHeight);
    GatherSprites();
    WP_Run(DrawSpriteBand, nullptr, WP_SplitParts(VIEWPARTSPERTHREAD));
    if (crosshairOn) DrawCrosshair();
    frameBuf = nullptr;
}

namespace {

void DrawFpsCounter() {
    currentFont = 0;
    textColor = 7;
    textBackColor = 127;
    textCursorX = 4;
    textCursorY = 1;
    VL_BarVirtualCoord(0, 0, 50, 10, playBorderColor);
    US_WriteSigned(fpsShown);
    US_WriteText(" fps");
}

void CountFrame() {
    fpsFrames++;
    fpsTics += frameTics;
    if (fpsTics > FPSHALFSECOND) {
        fpsTics -= FPSHALFSECOND;
        fpsShown = fpsFrames * 2;
        fpsFrames = 0;
    }
}

uint8_t MinimapColor(int tx, int ty) {
    if (tx < 1 || tx > 63 || ty < 1 || ty > 63) return 15;
    const uint8_t tile = tileGrid[tx][ty];
    if ((tile & TILE_DOOR) != 0) return 189;
    if (tile != 0) return 15;
    if (tileOccupant[tx][ty] == OCCUPANT_BLOCK) return 224;
    return visibleTiles[tx][ty] != 0 ? 182 : 0;
}

}  // namespace

void RenderScene() {
    uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    if (pixels == nullptr) return;
    DrawPlayView(pixels, static_cast<int32_t>(bufferStride));
    VL_UnlockBuffer(offscreenBuffer);
    if (fadeInPending) {
        VL_DissolveIn(offscreenBuffer, 0, 0, static_cast<int>(screenWidth), static_cast<int>(screenHeight),
                      DISSOLVETICS, false);
        fadeInPending = false;
        ticBase = TicClock();
        // The minimap appears once the frame has dissolved in, not with it.
        if (minimapOn) {
            DrawMinimap();
            VL_UpdateDisplay();
        }
        WP_Rest();
    } else {
        if (fpsCounterOn) DrawFpsCounter();
        if (minimapOn) DrawMinimap();
        VL_ConvertFrame();
        // The workers have nothing more to do until the next frame: they
        // sleep through the presentation rather than spin.
        WP_Rest();
        VL_PresentFrame();
    }
    if (fpsCounterOn) CountFrame();
}

void UpdateFrameTics() {
    if (TicClock() < ticBase) ticBase = TicClock();
    const uint32_t now = SDL_GetTicks();
    frameTics = static_cast<int32_t>(now * 7u / 100u - ticBase);
    if (frameTics == 0) {
        // Sleeps until the millisecond the next tic begins, rounded up. The
        // sleep runs on another clock than SDL's ticks and may end a hair early,
        // so it is repeated until the ticks have reached that millisecond.
        const uint32_t nextTicMs = ((ticBase + 1) * 100u + 6u) / 7u;
        for (uint32_t ms = now; ms < nextTicMs; ms = SDL_GetTicks()) SDL_Delay(nextTicMs - ms);
        frameTics = 1;
    }
    ticBase += static_cast<uint32_t>(frameTics);
    if (frameTics > MAXFRAMETICS) frameTics = MAXFRAMETICS;
}

void DrawWeaponOverlay() {
    // Nothing is drawn over the view during the victory sequence. The blinking
    // replay caption belongs to a replay camera state of the player, which this
    // game's player does not have, so it never shows.
    if (gameState.victory != 0) return;
    const int weapon = gameState.weapon;
    if (weapon >= WEAPON_MELEE && weapon <= WEAPON_GATLING) {
        DrawWeaponSprite(sceneWidth / 2 - 10 + gameState.bobSway, weaponSprite[weapon] + gameState.weaponSpriteFrame,
                         sceneHeight + 1 + gameState.bobLift);
    }
    if (recordingDemo) DrawWeaponSprite(sceneWidth / 2, DEMOSPRITE, sceneHeight + 1);
}

void DrawCrosshair() {
    const int c = TallScreen() ? 98 : 78;
    VL_VlinVirtualCoord(c - 1, c - 1, 160, CROSSHAIRCOLOR);
    VL_VlinVirtualCoord(c + 1, c + 1, 160, CROSSHAIRCOLOR);
    VL_VlinVirtualCoord(c, c, 159, CROSSHAIRCOLOR);
    VL_VlinVirtualCoord(c, c, 161, CROSSHAIRCOLOR);
}

// Virtual columns the scene reaches past the right edge of the 320-unit
// layout; the minimap keeps to the scene's right edge.
static int SceneOverhang() {
    const int layoutRight = virtualLeft + 320 * static_cast<int>(scaleFactor);
    const int over = sceneLeft + sceneWidth - layoutRight;
    return over > 0 ? over / static_cast<int>(scaleFactor) : 0;
}

void DrawMinimap() {
    const int left = 248 + SceneOverhang();
    constexpr int columns = 62;
    constexpr int rows = 31;
    const int top = TallScreen() ? 205 : 165;
    const int px = playerActor->gridX;
    const int py = playerActor->gridY;
    int ox = (3 * px) / 64;
    int oy = (34 * py) / 64;
    if (px <= 11) ox -= 3;
    if (px > 52) ox += 3;
    if (py <= 11) oy -= 3;
    if (py > 46) oy += 5;
    for (int i = 0; i < columns; i++) {
        for (int j = 0; j < rows; j++) VL_PlotVirtualCoord(left + i, top + j, MinimapColor(ox + i, oy + j));
    }
    VL_PlotVirtualCoord(left + px - ox, top + py - oy, 191);
}
