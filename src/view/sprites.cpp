// The sprite pass: statics and actors the rays saw, projected, sorted far to
// near and scaled column by column behind nearer walls.
#include "view/sprites.h"

#include <cstdint>

#include "data/page_file.h"
#include "view/directional_sprites.h"
#include "view/projection.h"
#include "view/raycaster.h"
#include "view/shading.h"
#include "view/view_pages.h"
#include "world/player.h"
#include "world/world_model.h"

// Entries point back at world statics through flat, so the list holds for the current frame and
// GatherSprites starts it afresh.
VisSprite visSprites[MAXVISSPRITES];
int visSpriteCount;
thread_local int32_t spriteBandFirst = 0;
thread_local int32_t spriteBandEnd = INT32_MAX;
const int16_t headingAngle[9] = {0, 45, 90, 135, 180, 225, 270, 315, 360};

namespace {

// One slot stays spare, so visSprites[visSpriteCount] is a valid entry to write even when the list
// is full. With 249 sprites kept, later ones overwrite that spare slot without being counted,
// while pickups and the SEEN flags are still handled for them.
constexpr int VISSPRITELIMIT = MAXVISSPRITES - 1;  // entries kept per frame
constexpr int KIND_TURNING_PROJECTILE = 28;        // faces by its own angle, like the rocket

// Holds pointers into visSprites; they go stale as soon as the next GatherSprites refills that
// array.
const VisSprite* drawOrder[MAXVISSPRITES];  // the gathered sprites, far to near
int drawCount;

// projScale * side / depth with the product in 64 bits: far to the side it
// does not fit in 32.
int32_t ProjectColumn(Fixed16 side, Fixed16 depth) {
    return sceneCenterX + static_cast<int32_t>(static_cast<int64_t>(projScale) * side / depth);
}

int16_t ClampToInt16(int32_t value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

bool TileSeen(int x, int y) { return x >= 0 && x < GRIDSIZE && y >= 0 && y < GRIDSIZE && visibleTiles[x][y] != 0; }

// Seen itself, or next to a seen tile of open floor (a doorway, a corner).
bool ActorTileVisible(const Actor* actor) {
    const int x = actor->gridX;
    const int y = actor->gridY;
    if (TileSeen(x, y)) return true;
    for (int dx = -1; dx <= 1; dx++) {
        for (int dy = -1; dy <= 1; dy++) {
            // TileSeen has to come first: its range check keeps tileGrid from being read beyond
            // the map edge for an actor on a border tile.
            if ((dx != 0 || dy != 0) && TileSeen(x + dx, y + dy) && tileGrid[x + dx][y + dy] == 0) return true;
        }
    }
    return false;
}

void GatherStatics() {
    for (StaticObject* object = staticList; object < laststatobj; object++) {
        if (object->sprite == -1 || *object->seenCell == 0) continue;
        VisSprite& entry = visSprites[visSpriteCount];
        int column;
        int height;
        // The projection is done for every seen static, since column and height are needed below;
        // the pickup flag then decides whether being in range collects it.
        if (ProjectTileCentre(object->gridX, object->gridY, &column, &height) && (object->flags & PICKUP) != 0) {
            CollectItem(object);
            // A collected item may have lost its sprite and then must not be drawn in this frame.
            if (object->sprite == -1) continue;
        }
        // This test follows the pickup because a tile nearer than CLIPDIST gets height 0 and can
        // still be within grab range.
        if (height == 0) continue;
        entry.screenX = ClampToInt16(column);
        entry.height = height;
        entry.sprite = object->sprite;
        entry.flat = (object->flags & (DIRSPRITE_MASK | DIRSPRITE_VERTICAL)) != 0 ? object : nullptr;
        if (visSpriteCount < VISSPRITELIMIT) {
            entry.flags = static_cast<uint16_t>(object->flags);
            entry.drawn = false;
            visSpriteCount++;
        }
    }
}

void GatherActors() {
    for (Actor* actor = playerActor->nextActor; actor != nullptr; actor = actor->nextActor) {
        const ActorState* state = actor->currentState;
        if (state == nullptr || state->sprite == 0) continue;
        if (!ActorTileVisible(actor)) {
            actor->flags &= ~SEEN;
            continue;
        }
        // Being visible wakes the actor, even if it turns out too near to be drawn.
        actor->activity = ACT_AWAKE;
        ProjectActor(actor);
        // ProjectActor sets projHeight to 0 in front of the near limit and leaves screenX as it
        // was, so the actor is skipped; its SEEN flag keeps its earlier value.
        if (actor->projHeight == 0) continue;
        VisSprite& entry = visSprites[visSpriteCount];
        entry.screenX = actor->screenX;
        // The height is worked out again in 32 bits because projHeight is capped at 65535, which
        // would make very near actors sort as equals.
        entry.height = heightFactor / (actor->viewDepth >> 8);
        // A state sprite of -1 takes the number from the actor itself. For states with a viewMode
        // the views follow one another in the page file, so the facing is added to the first.
        int sprite = state->sprite == -1 ? actor->aux1 : state->sprite;
        if (state->viewMode != 0) sprite += ViewedFacing(actor);
        entry.sprite = static_cast<int16_t>(sprite);
        if (visSpriteCount < VISSPRITELIMIT) {
            entry.flags = static_cast<uint16_t>(actor->flags);
            entry.flat = nullptr;
            entry.drawn = false;
            visSpriteCount++;
        }
        actor->flags |= SEEN;
    }
}

// Farthest first; on equal heights the one gathered first.
VisSprite* NextFarthest() {
    VisSprite* farthest = nullptr;
    for (int i = 0; i < visSpriteCount; i++) {
        VisSprite& entry = visSprites[i];
        // The strict comparison keeps the earlier entry on a tie. The caller must set drawn on the
        // result, or the same entry is returned again without end.
        if (!entry.drawn && (farthest == nullptr || entry.height < farthest->height)) farthest = &entry;
    }
    return farthest;
}

// Scales the sprite cell so that it spans 2s pixels each way around column x;
// with clipHeight >= 0 a column is drawn only where the wall is not nearer.
void ScaleSprite(int x, int n, int32_t s, const uint8_t* shadeRow, int32_t clipHeight) {
    SpritePage page;
    if (!OpenSpritePage(n, &page)) return;
    const int32_t left = x - s;
    const int32_t top = sceneHeight / 2 - s;
    // acc holds column number times s, so column i starts at left + i*s/64. With x 160 and s 32,
    // left is 128; column 10 runs from 133 to 133 and is dropped, while column 11 runs from 133 to
    // 134 and fills one scene column. Neighbours share their edge, which leaves no gaps or
    // overlaps.
    int32_t acc = page.first * s;
    int32_t right = (acc >> 6) + left;
    for (int i = page.first; i <= page.last; i++) {
        int32_t l = right;
        // Edges grow from left to right, so nothing after this column can fall inside the scene or
        // the band.
        if (l >= sceneWidth || l >= spriteBandEnd) break;
        acc += s;
        right = (acc >> 6) + left;
        if (l == right || right <= 0) continue;
        if (l < 0) l = 0;
        int32_t r = right;
        const bool lastColumn = r > sceneWidth;
        if (lastColumn) r = sceneWidth;
        // The band cuts the finished edges and does not alter the scaling, so pieces drawn in
        // different bands meet exactly.
        if (l < spriteBandFirst) l = spriteBandFirst;
        if (r > spriteBandEnd) r = spriteBandEnd;
        for (int32_t k = l; k < r; k++) {
            // A larger columnHeight means a nearer wall. On equal heights the sprite wins and is
            // drawn.
            if (clipHeight < 0 || columnHeight[k] <= clipHeight) {
                DrawSpritePosts(page, i, frameBuf + k, framePitch, s, top, shadeRow);
            }
        }
        if (lastColumn) break;
    }
}

}  // namespace

void ProjectActor(Actor* actor) {
    const Fixed16 gx = actor->x - eyeX;
    const Fixed16 gy = actor->y - eyeY;
    // The quarter tile taken off draws the actor slightly nearer than it stands. Statics lose an
    // eighth in ProjectTileCentre, so an actor on the same spot as an item gets the greater height
    // and is drawn in front of it.
    actor->viewDepth = FixedMulRounded(gx, eyeCos) - FixedMulRounded(gy, eyeSin) - 0x4000;
    actor->viewSide = FixedMulRounded(gx, eyeSin) + FixedMulRounded(gy, eyeCos);
    if (actor->viewDepth < CLIPDIST) {
        actor->projHeight = 0;
        return;
    }
    actor->screenX = ClampToInt16(ProjectColumn(actor->viewSide, actor->viewDepth));
    const int32_t height = heightFactor / (actor->viewDepth >> 8);
    actor->projHeight = static_cast<uint16_t>(height > UINT16_MAX ? UINT16_MAX : height);
}

bool ProjectTileCentre(int tileX, int tileY, int* column, int* height) {
    const Fixed16 gx = (tileX << 16) + 0x8000 - eyeX;
    const Fixed16 gy = (tileY << 16) + 0x8000 - eyeY;
    const Fixed16 depth = FixedMulRounded(gx, eyeCos) - FixedMulRounded(gy, eyeSin) - 0x2000;
    const Fixed16 side = FixedMulRounded(gx, eyeSin) + FixedMulRounded(gy, eyeCos);
    if (depth < CLIPDIST) {
        *column = sceneCenterX;
        *height = 0;
    } else {
        *column = ProjectColumn(side, depth);
        *height = heightFactor / (depth >> 8);
    }
    // The depth already has the eighth of a tile removed, so the centre must lie less than 1 1/8
    // tiles ahead and less than half a tile to either side.
    return depth < 0x10000 && side > -0x8000 && side < 0x8000;
}

int ViewedFacing(const Actor* actor) {
    // Needs screenX from ProjectActor. The view angle changes by one degree per 8 columns away
    // from the centre.
    const int view = playerActor->angle + (sceneCenterX - actor->screenX) / 8;
    int facing;
    if (actor->kind == KIND_ROCKET || actor->kind == KIND_TURNING_PROJECTILE) {
        facing = actor->angle;
    } else {
        facing = actor->heading >= 0 && actor->heading <= MD_NONE ? headingAngle[actor->heading] : 0;
    }
    // The 22 degrees added, about half of a 45 degree sector, round to the nearest view. With the
    // player at angle 0 and the actor in the centre column, an actor heading 180 gives -338, then
    // 22, view 0, its front; one heading 0 gives -158, then 202, view 4, its back.
    int a = (view - 180) - facing + 22;
    while (a < 0) a += 360;
    while (a >= 360) a -= 360;
    if (actor->currentState->viewMode == 2) return 0;
    return a / 45;
}

void DrawSprites() {
    GatherSprites();
    DrawGatheredSprites();
}

// Changes world state and the shared lists, so it must finish before drawing starts;
// DrawGatheredSprites then merely reads them.
void GatherSprites() {
    visSpriteCount = 0;
    GatherStatics();
    GatherActors();
    drawCount = 0;
    for (VisSprite* entry = NextFarthest(); entry != nullptr; entry = NextFarthest()) {
        drawOrder[drawCount++] = entry;
        // Marks the entry as placed so that NextFarthest moves on; the loop ends when no unmarked
        // entry is left.
        entry->drawn = true;
    }
}

void DrawGatheredSprites() {
    for (int i = 0; i < drawCount; i++) {
        const VisSprite& entry = *drawOrder[i];
        if (entry.flat != nullptr) {
            // A flat sprite is drawn from its static; the projected height served just to sort it.
            DrawFlatSprite(frameBuf, framePitch, entry.flat);
        } else {
            DrawScaledSprite(entry.screenX, entry.sprite, entry.height, entry.flags);
        }
    }
}

void SetSpriteBand(int32_t first, int32_t end) {
    spriteBandFirst = first;
    spriteBandEnd = end;
}

void WholeSpriteBand() { SetSpriteBand(0, INT32_MAX); }

void DrawScaledSprite(int x, int n, int h, uint32_t flags) {
    const uint8_t* shadeRow = shadeRamp[(flags & UNSHADED) != 0 ? 0 : ShadeRowForHeight(h)];
    // Height 512 gives s 64, which is one pixel per texel and a sprite 128 pixels wide. Heights
    // below 8 give 0 and draw nothing.
    const int32_t s = static_cast<int32_t>(static_cast<uint32_t>(h) >> 3);
    if (s == 0) return;
    ScaleSprite(x, n, s, shadeRow, h);
}

// Halving h makes the full span 2s come to h pixels, for even h. The null row leaves colours
// unshaded and -1 turns off the wall test.
void DrawWeaponSprite(int x, int n, int h) { ScaleSprite(x, n, h >> 1, nullptr, -1); }
