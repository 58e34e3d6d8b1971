// One ray per scene column through the tile grid; the walls, doors and the
// moving push-wall it meets are drawn one column behind the tracing, so that
// a stretch of wall can reuse its page and, often, its height.
#include "view/raycaster.h"

#include "data/page_file.h"
#include "sound/sound_manager.h"
#include "video/worker_pool.h"
#include "view/projection.h"
#include "view/shading.h"
#include "view/view_pages.h"
#include "world/world_model.h"

int16_t eyeAngle;
int16_t eyeFineAngle;
Fixed16 eyeSin;
Fixed16 eyeCos;
Fixed16 eyeX;
Fixed16 eyeY;
int16_t eyeTileX;
int16_t eyeTileY;
uint8_t* frameBuf;
int32_t framePitch;
int32_t* columnHeight = nullptr;
int32_t minColumnHeight;
uint16_t horizWallPage[2048];
uint16_t vertWallPage[2048];

namespace {

enum HitKind { HIT_NONE = -1, HIT_WALL_Y = 0, HIT_WALL_X = 1, HIT_DOOR = 2 };
enum PushDir { PUSH_NORTH = 0, PUSH_EAST = 1, PUSH_SOUTH = 2, PUSH_WEST = 3 };

// Each thread traces its own band of columns, so the state of the ray being
// cast and of the slice being drawn is the thread's own.
thread_local int32_t rayColumn;
thread_local int16_t rayDirX;
thread_local int16_t rayDirY;
thread_local Fixed16 raySlopeX;
thread_local Fixed16 raySlopeY;
thread_local int16_t rayTileX;
thread_local int16_t rayTileY;
thread_local Fixed16 rayCrossX;
thread_local Fixed16 rayCrossY;
thread_local int16_t hitTile;
thread_local Fixed16 texShift;
thread_local int32_t bandMinHeight;  // smallest columnHeight of the band

// Distances from the eye to the lines of its own tile.
Fixed16 eyeFracX;
Fixed16 eyeFracY;

// The slice waiting to be drawn and the last hit it came from.
thread_local int32_t pendingColumn;
thread_local const uint8_t* pendingPage;
thread_local const uint8_t* pendingTexels;
thread_local int lastHitKind;
thread_local int32_t lastHitLine;
thread_local int32_t lastHitTile;
thread_local int32_t lastTexColumn;

int32_t bandMinHeights[MAXJOBPARTS];  // bandMinHeight of each part of a frame

int DoorPage(int lockKind, bool xLine) { return PMSpriteStart - DoorPageDepth(lockKind) + (xLine ? 1 : 0); }

int JambPage(bool xLine) { return PMSpriteStart - JAMB_PAGE_DEPTH + (xLine ? 1 : 0); }

// A slope times a fraction of 1/64 tile. The product is formed in 64 bits:
// for rays almost parallel to the face it does not fit in 32.
Fixed16 SlopeFraction(Fixed16 slope, int sixtyfourths) {
    return static_cast<Fixed16>((static_cast<int64_t>(slope) * sixtyfourths) >> 6);
}

int32_t ProjectWallHeight() {
    Fixed16 z = FixedMulRounded(rayCrossX - eyeX, eyeCos) - FixedMulRounded(rayCrossY - eyeY, eyeSin);
    if (z < CLIPDIST) z = CLIPDIST;
    int32_t h = heightFactor / (z >> 8);
    if (h < bandMinHeight) bandMinHeight = h;
    return h;
}

void DrawWallColumn() {
    const int32_t x = pendingColumn;
    const uint8_t* shadeRow = shadeRamp[ShadeRowForHeight(columnHeight[x])];
    const int32_t n = columnHeight[x] >> 3;
    int32_t count = n;
    const int32_t step = n > 0 ? n : 100;
    const int32_t half = sceneHeight / 2;
    int32_t top = half - n;
    if (top < 0) top = 0;
    int32_t bottom = half + n - 1;
    int32_t t = 127;
    if (bottom >= sceneHeight) {
        // Skip the rows below the scene: the same stepping as drawing, in bulk.
        int64_t skippedRows = bottom - sceneHeight + 1;
        int64_t consumed = skippedRows * 64 - count;  // texel budget used beyond the first texel
        if (consumed >= 0) {
            int64_t texelsLeft = consumed / step + 1;
            t -= static_cast<int32_t>(texelsLeft);
            count = static_cast<int32_t>(count + texelsLeft * step - skippedRows * 64);
        } else {
            count = static_cast<int32_t>(-consumed);
        }
        bottom = sceneHeight - 1;
    }
    if (t < 0 || bottom < top) return;
    // Each texel covers the rows until its share of 64 per row is used up:
    // filled as a run, then the texel index steps on.
    uint8_t* pixel = frameBuf + static_cast<intptr_t>(bottom) * framePitch + x;
    int32_t rowsLeft = bottom - top + 1;
    for (;;) {
        const uint8_t colour = shadeRow[pendingTexels[t]];
        const int32_t rows = (count + 63) >> 6;
        const int32_t filled = rows < rowsLeft ? rows : rowsLeft;
        for (int32_t i = 0; i < filled; i++, pixel -= framePitch) *pixel = colour;
        rowsLeft -= filled;
        if (rowsLeft == 0) return;
        count -= rows * 64;
        do {
            count += step;
            t--;
        } while (count <= 0);
        if (t < 0) return;
    }
}

uint8_t TileAt(int x, int y) {
    if (x < 0 || x >= GRIDSIZE || y < 0 || y >= GRIDSIZE) return 0;
    return tileGrid[x][y];
}

// Continues the pending slice or starts a new one for a hit of the given kind.
// Returns true when a new slice was started (its page still to be chosen).
bool TakeSlice(int kind, int32_t line, int32_t u) {
    const int32_t c = rayColumn;
    bool continues = kind == HIT_DOOR ? lastHitTile == hitTile
                                      : lastHitKind == kind && lastHitLine == line && lastHitTile == hitTile &&
                                            (lastHitTile & TILE_JAMB) == 0;
    if (continues) {
        DrawWallColumn();
        pendingColumn = c;
        if ((c & 3) != 0 && u == lastTexColumn) {
            columnHeight[c] = columnHeight[c - 1];
        } else {
            columnHeight[c] = ProjectWallHeight();
            pendingTexels = pendingPage + u;
            lastTexColumn = u;
        }
        return false;
    }
    if (lastHitKind != HIT_NONE) DrawWallColumn();
    lastHitKind = kind;
    if (kind != HIT_DOOR) lastHitLine = line;
    lastHitTile = hitTile;
    lastTexColumn = u;
    columnHeight[c] = ProjectWallHeight();
    pendingColumn = c;
    return true;
}

void SetSlicePage(int page, int32_t u) {
    pendingPage = TexturePage(page);
    pendingTexels = pendingPage + u;
}

// The page of a wall face; a jamb wall shows the jamb only toward a door.
int WallPage(bool xLine, int nearX, int nearY) {
    int wall = hitTile;
    if ((wall & TILE_JAMB) != 0) {
        if ((TileAt(nearX, nearY) & TILE_DOOR) != 0) return JambPage(xLine);
        wall &= ~TILE_JAMB;
    }
    return xLine ? vertWallPage[wall] : horizWallPage[wall];
}

void WallHitX() {
    int32_t u = ((rayCrossY + texShift) >> 2) & TEXCOLMASK;
    if (rayDirX == -1) {
        u = 0x3F80 - u;
        rayCrossX += 0x10000;
    }
    if (TakeSlice(HIT_WALL_X, rayTileX, u)) {
        SetSlicePage(WallPage(true, rayTileX - rayDirX, rayCrossY >> 16), u);
    }
}

void WallHitY() {
    int32_t u = ((rayCrossX + texShift) >> 2) & TEXCOLMASK;
    if (rayDirY == -1) {
        rayCrossY += 0x10000;
    } else {
        u = 0x3F80 - u;
    }
    if (TakeSlice(HIT_WALL_Y, rayTileY, u)) {
        SetSlicePage(WallPage(false, rayCrossX >> 16, rayTileY - rayDirY), u);
    }
}

void DoorHit(bool xLine) {
    const int door = hitTile & 0x7F;
    const Fixed16 along = xLine ? rayCrossY : rayCrossX;
    const int32_t u = ((along - doorOpenAmount[door]) >> 2) & TEXCOLMASK;
    if (TakeSlice(HIT_DOOR, 0, u)) SetSlicePage(DoorPage(doorList[door].lockKind, xLine), u);
}

// Bands next to each other may mark the same tile at the same time. A tile
// already marked is left alone, so that the threads share its cache line
// rather than taking it from each other.
void MarkVisible(int x, int y) {
    if (__atomic_load_n(&visibleTiles[x][y], __ATOMIC_RELAXED) == 0)
        __atomic_store_n(&visibleTiles[x][y], 1, __ATOMIC_RELAXED);
}

// Standing in the tile a push-wall is leaving: its back face.
bool HitPushWallBackFace() {
    const int p = pushWallPos;
    if ((pushWallDir == PUSH_EAST && rayDirX == 1) || (pushWallDir == PUSH_WEST && rayDirX == -1)) {
        Fixed16 y = rayCrossY - SlopeFraction(raySlopeY, 64 - p);
        if ((y >> 16) != eyeTileY) return false;
        rayCrossX =
            pushWallDir == PUSH_EAST ? (eyeTileX << 16) + (p << 10) : (eyeTileX << 16) - 0x10000 + ((64 - p) << 10);
        rayCrossY = y;
        rayTileY = static_cast<int16_t>(y >> 16);
        hitTile = pushWallTile;
        WallHitX();
        return true;
    }
    if ((pushWallDir == PUSH_SOUTH && rayDirY == 1) || (pushWallDir == PUSH_NORTH && rayDirY == -1)) {
        Fixed16 x = rayCrossX - SlopeFraction(raySlopeX, 64 - p);
        if ((x >> 16) != eyeTileX) return false;
        rayCrossX = x;
        rayCrossY =
            pushWallDir == PUSH_SOUTH ? (eyeTileY << 16) + (p << 10) : (eyeTileY << 16) - 0x10000 + ((64 - p) << 10);
        rayTileX = static_cast<int16_t>(x >> 16);
        hitTile = pushWallTile;
        WallHitY();
        return true;
    }
    return false;
}

constexpr Fixed16 TILEHIGH = ~0xFFFF;  // the whole-tile part of a position

// A push-wall met on an x line. Returns true on a hit.
bool PushWallOnXLine() {
    const int p = pushWallPos;
    const Fixed16 P = p << 10;
    const Fixed16 R = (64 - p) << 10;
    const bool own = static_cast<uint16_t>(rayCrossY >> 16) == pushWallY && rayTileX == pushWallX;
    if (pushWallDir == PUSH_EAST || pushWallDir == PUSH_WEST) {
        const bool east = pushWallDir == PUSH_EAST;
        const int n = east ? p : 64 - p;
        const int f = east ? 64 - p : p;
        const bool nearSide = east ? own : !own;
        Fixed16 y = rayCrossY + SlopeFraction(raySlopeY, nearSide ? n : f);
        if ((y >> 16) != (rayCrossY >> 16)) return false;
        rayCrossX = nearSide ? (rayTileX << 16) + 0x10000 - (f << 10) : (rayTileX << 16) - (f << 10);
        rayCrossY = y;
        rayTileY = static_cast<int16_t>(y >> 16);
        WallHitX();
        return true;
    }
    const bool south = pushWallDir == PUSH_SOUTH;
    const Fixed16 Q = south ? P : R;
    const Fixed16 g = rayCrossY & 0xFFFF;
    const bool beforeFace = south ? g < Q : g > Q;
    if (beforeFace == own) {
        const Fixed16 next = g + raySlopeY;
        if (own) {
            if (south ? next < Q : next > Q) return false;
            rayCrossY = (rayCrossY & TILEHIGH) + (south ? Q : Q - 0x10000);
            rayCrossX -= SlopeFraction(raySlopeX, 64 - p);
        } else {
            if (south ? next > Q : next < Q) return false;
            rayCrossY = (rayCrossY & TILEHIGH) + (south ? -R : R);
            rayCrossX -= SlopeFraction(raySlopeX, p);
        }
        rayTileX = static_cast<int16_t>(rayCrossX >> 16);
        WallHitY();
        return true;
    }
    texShift = -Q;
    rayCrossX = rayTileX << 16;
    rayTileY = static_cast<int16_t>(rayCrossY >> 16);
    WallHitX();
    return true;
}

// A push-wall met on a y line. Returns true on a hit.
bool PushWallOnYLine() {
    const int p = pushWallPos;
    const Fixed16 P = p << 10;
    const Fixed16 R = (64 - p) << 10;
    const bool own = (rayCrossX >> 16) == pushWallX && rayTileY == pushWallY;
    if (pushWallDir == PUSH_NORTH || pushWallDir == PUSH_SOUTH) {
        const bool south = pushWallDir == PUSH_SOUTH;
        const int n = south ? p : 64 - p;
        const int f = south ? 64 - p : p;
        const bool nearSide = south ? own : !own;
        Fixed16 x = rayCrossX + SlopeFraction(raySlopeX, nearSide ? n : f);
        if ((x >> 16) != (rayCrossX >> 16)) return false;
        rayCrossY = nearSide ? (rayTileY << 16) + 0x10000 - (f << 10) : (rayTileY << 16) - (f << 10);
        rayCrossX = x;
        rayTileX = static_cast<int16_t>(x >> 16);
        WallHitY();
        return true;
    }
    const bool east = pushWallDir == PUSH_EAST;
    const Fixed16 Q = east ? P : R;
    const Fixed16 g = rayCrossX & 0xFFFF;
    const bool beforeFace = east ? g < Q : g > Q;
    if (beforeFace == own) {
        const Fixed16 next = g + raySlopeX;
        if (own) {
            if (east ? next < Q : next > Q) return false;
            rayCrossX = (rayCrossX & TILEHIGH) + (east ? Q : Q - 0x10000);
            rayCrossY -= SlopeFraction(raySlopeY, 64 - p);
        } else {
            if (east ? next > Q : next < Q) return false;
            rayCrossX = (rayCrossX & TILEHIGH) + (east ? -R : R);
            rayCrossY -= SlopeFraction(raySlopeY, p);
        }
        rayTileY = static_cast<int16_t>(rayCrossY >> 16);
        WallHitX();
        return true;
    }
    texShift = -Q;
    rayCrossY = rayTileY << 16;
    rayTileX = static_cast<int16_t>(rayCrossX >> 16);
    WallHitY();
    return true;
}

// The ray leaves the map through an x line: the edge is drawn as wall 0.
void HitMapEdgeOnXLine() {
    if (rayTileX < 0) {
        rayCrossX = 0;
        rayTileX = 0;
    } else if (rayTileX > 63) {
        rayCrossX = 0x400000;
        rayTileX = 63;
    } else {
        rayTileX = static_cast<int16_t>(rayCrossX >> 16);
    }
    if (rayCrossY < 0) {
        rayCrossY = 0;
        rayTileY = 0;
    } else if (rayCrossY > 0x3FFFFF) {
        rayCrossY = 0x400000;
        rayTileY = 63;
    }
    hitTile = 0;
    WallHitY();
}

void HitMapEdgeOnYLine() {
    if (rayTileY < 0) {
        rayCrossY = 0;
        rayTileY = 0;
    } else if (rayTileY > 63) {
        rayCrossY = 0x400000;
        rayTileY = 63;
    } else {
        rayTileY = static_cast<int16_t>(rayCrossY >> 16);
    }
    if (rayCrossX < 0) {
        rayCrossX = 0;
        rayTileX = 0;
    } else if (rayCrossX > 0x3FFFFF) {
        rayCrossX = 0x400000;
        rayTileX = 63;
    }
    hitTile = 0;
    WallHitX();
}

// Crossing an x line into tile (rayTileX, rayCrossY >> 16). True when the column is done.
bool CrossXLine() {
    if (static_cast<uint32_t>(rayCrossY) > 0x3FFFFF || static_cast<uint16_t>(rayTileX) > 63) {
        HitMapEdgeOnXLine();
        return true;
    }
    const int tileY = rayCrossY >> 16;
    hitTile = tileGrid[rayTileX][tileY];
    if (hitTile != 0) {
        if ((hitTile & TILE_DOOR) != 0) {
            Fixed16 y = rayCrossY + (raySlopeY >> 1);
            if ((y >> 16) == tileY && (y & 0xFFFF) >= doorOpenAmount[hitTile & 0x7F]) {
                rayCrossY = y;
                rayCrossX = (rayTileX << 16) | 0x8000;
                rayTileY = static_cast<int16_t>(y >> 16);
                DoorHit(true);
                return true;
            }
        } else if (hitTile == TILE_PUSHWALL) {
            hitTile = pushWallTile;
            if (PushWallOnXLine()) return true;
        } else {
            rayCrossX = rayTileX << 16;
            rayTileY = static_cast<int16_t>(tileY);
            WallHitX();
            return true;
        }
    }
    MarkVisible(rayTileX, tileY);
    rayTileX = static_cast<int16_t>(rayTileX + rayDirX);
    rayCrossY += raySlopeY;
    return false;
}

// Crossing a y line into tile (rayCrossX >> 16, rayTileY). True when the column is done.
bool CrossYLine() {
    if (static_cast<uint32_t>(rayCrossX) > 0x3FFFFF || static_cast<uint16_t>(rayTileY) > 63) {
        HitMapEdgeOnYLine();
        return true;
    }
    const int tileX = rayCrossX >> 16;
    hitTile = tileGrid[tileX][rayTileY];
    if (hitTile != 0) {
        if ((hitTile & TILE_DOOR) != 0) {
            Fixed16 x = rayCrossX + (raySlopeX >> 1);
            if ((x >> 16) == tileX && (x & 0xFFFF) >= doorOpenAmount[hitTile & 0x7F]) {
                rayCrossX = x;
                rayCrossY = (rayTileY << 16) + 0x8000;
                rayTileX = static_cast<int16_t>(x >> 16);
                DoorHit(false);
                return true;
            }
        } else if (hitTile == TILE_PUSHWALL) {
            hitTile = pushWallTile;
            if (PushWallOnYLine()) return true;
        } else {
            rayCrossY = rayTileY << 16;
            rayTileX = static_cast<int16_t>(tileX);
            WallHitY();
            return true;
        }
    }
    MarkVisible(tileX, rayTileY);
    rayTileY = static_cast<int16_t>(rayTileY + rayDirY);
    rayCrossX += raySlopeX;
    return false;
}

bool YLineComesFirst() {
    return (rayDirY == -1 && (rayCrossY >> 16) <= rayTileY) || (rayDirY == 1 && (rayCrossY >> 16) >= rayTileY);
}

bool XLineComesFirst() {
    return (rayDirX == -1 && (rayCrossX >> 16) <= rayTileX) || (rayDirX == 1 && (rayCrossX >> 16) >= rayTileX);
}

void SetupRay(int angle) {
    Fixed16 toXLine;
    Fixed16 toYLine;
    if (angle < 900) {
        rayDirX = 1;
        rayDirY = -1;
        raySlopeX = tanTable[899 - angle];
        raySlopeY = -tanTable[angle];
        toXLine = 0x10000 - eyeFracX;
        toYLine = eyeFracY;
    } else if (angle < 1800) {
        rayDirX = -1;
        rayDirY = -1;
        raySlopeX = -tanTable[angle - 900];
        raySlopeY = -tanTable[1799 - angle];
        toXLine = eyeFracX;
        toYLine = eyeFracY;
    } else if (angle < 2700) {
        rayDirX = -1;
        rayDirY = 1;
        raySlopeX = -tanTable[2699 - angle];
        raySlopeY = tanTable[angle - 1800];
        toXLine = eyeFracX;
        toYLine = 0x10000 - eyeFracY;
    } else {
        rayDirX = 1;
        rayDirY = 1;
        raySlopeX = tanTable[angle - 2700];
        raySlopeY = tanTable[3599 - angle];
        toXLine = 0x10000 - eyeFracX;
        toYLine = 0x10000 - eyeFracY;
    }
    rayCrossY = eyeY + FixedMulRounded(raySlopeY, toXLine);
    rayTileX = static_cast<int16_t>(eyeTileX + rayDirX);
    rayCrossX = eyeX + FixedMulRounded(raySlopeX, toYLine);
    rayTileY = static_cast<int16_t>(eyeTileY + rayDirY);
    texShift = 0;
}

void CastRays(int32_t first, int32_t end) {
    const bool insidePushWallGap = TileAt(eyeTileX, eyeTileY) == TILE_PUSHWALL;
    for (int32_t c = first; c < end; c++) {
        rayColumn = c;
        int angle = eyeFineAngle + columnAngle[c];
        if (angle < 0) {
            angle += FINETURN;
        } else if (angle > FINETURN - 1) {
            angle -= FINETURN;
        }
        SetupRay(angle);
        if (insidePushWallGap && HitPushWallBackFace()) continue;
        bool yLineNext = YLineComesFirst();
        for (;;) {
            if (yLineNext) {
                if (CrossYLine()) break;
                yLineNext = !XLineComesFirst();
            } else {
                if (CrossXLine()) break;
                yLineNext = YLineComesFirst();
            }
        }
    }
}

void TraceBand(int part, int parts, void*) {
    int32_t first, end;
    SceneColumnBand(part, parts, &first, &end);
    bandMinHeights[part] = TraceWallColumns(first, end);
}

}  // namespace

int DoorPageDepth(int lockKind) {
    if (lockKind >= 1 && lockKind <= 4) return 2;
    if (lockKind == LOCK_ELEVATOR) return 4;
    return 8;  // plain door
}

// A band starts afresh at a column that is a multiple of 4, where the
// one-band trace projects the height anew and draws with the same page, so
// the bands draw what one band would. Writes: the band's pixels and
// columnHeight entries, visibleTiles (marks only). Reads: the eye, the tile
// grid, doors and the push-wall, the pages and the shading, none of which
// change meanwhile.
int32_t TraceWallColumns(int32_t first, int32_t end) {
    bandMinHeight = sceneHeight;
    lastHitKind = HIT_NONE;
    // A door continues the slice of the same door tile; without this reset the
    // first door of a band could continue the last slice of the previous frame
    // and draw that stale slice again.
    lastHitTile = -1;
    if (first < end) {
        CastRays(first, end);
        DrawWallColumn();
    }
    return bandMinHeight;
}

void BuildWallPageTables() {
    horizWallPage[0] = vertWallPage[0] = 0;
    for (int n = 1; n < 2048; n++) {
        horizWallPage[n] = static_cast<uint16_t>(2 * (n - 1));
        vertWallPage[n] = static_cast<uint16_t>(2 * (n - 1) + 1);
    }
}

// The first column of band `part`: a multiple of 4 and, where the scene's
// place on the screen allows, the first of a 64-byte line of the screen, so
// that bands side by side never write the same cache line.
static int32_t BandEdge(int part, int parts) {
    if (part >= parts) return sceneWidth;
    const int32_t edge = (((sceneWidth * part / parts + sceneLeft) & ~63) - sceneLeft) & ~3;
    return edge > 0 ? edge : 0;
}

void SceneColumnBand(int part, int parts, int32_t* first, int32_t* end) {
    *first = BandEdge(part, parts);
    *end = BandEdge(part + 1, parts);
}

void SetupEye() {
    eyeAngle = playerActor->angle;
    eyeFineAngle = static_cast<int16_t>(eyeAngle * 10);
    eyeSin = sineTable[eyeAngle];
    eyeCos = cosineTable[eyeAngle];
    eyeX = playerActor->x - FixedMulRounded(focalDistance, eyeCos);
    eyeY = playerActor->y + FixedMulRounded(focalDistance, eyeSin);
    eyeTileX = static_cast<int16_t>(eyeX >> 16);
    eyeTileY = static_cast<int16_t>(eyeY >> 16);
    eyeFracX = eyeX & 0xFFFF;
    eyeFracY = eyeY & 0xFFFF;
    SD_SetListener(eyeX, eyeY, eyeSin, eyeCos);
}

void TraceWalls() {
    const int parts = WP_SplitParts(VIEWPARTSPERTHREAD);
    WP_Run(TraceBand, nullptr, parts);
    minColumnHeight = sceneHeight;
    for (int part = 0; part < parts; part++)
        if (bandMinHeights[part] < minColumnHeight) minColumnHeight = bandMinHeights[part];
}
