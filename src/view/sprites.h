// Sprites: gathering what the rays saw, projection, far-to-near sort and the
// column scaler shared with the weapon in hand.
#pragma once
#include <cstdint>

struct Actor;
struct StaticObject;

constexpr int MAXVISSPRITES = 250;

// The height is kept in 32 bits and drawn entries are flagged rather than
// marked with a sentinel height, so very near sprites on very wide scenes
// (heights of 32000 and more) sort and draw like any other.
struct VisSprite {
    int16_t screenX;  // scene column of the centre
    int32_t height;   // height value; the sort key
    int16_t sprite;
    uint16_t flags;
    const StaticObject* flat;  // set for a directional flat sprite
    bool drawn;
};

extern VisSprite visSprites[MAXVISSPRITES];
extern int visSpriteCount;
extern const int16_t headingAngle[9];  // angle of each MoveDir

// The sprite pass of a frame: GatherSprites, then DrawGatheredSprites.
void DrawSprites();
// Finds the statics and actors the rays saw (collecting what the player
// grabs) and puts them in drawing order, far to near.
void GatherSprites();
// Draws the gathered sprites in their order into the columns of the
// calling thread's sprite band.
void DrawGatheredSprites();

// The scene columns first..end-1 that the sprite routines of the calling
// thread draw into; every column until it is narrowed. Bands of different
// columns may be drawn at the same time.
void SetSpriteBand(int32_t first, int32_t end);
void WholeSpriteBand();
extern thread_local int32_t spriteBandFirst;
extern thread_local int32_t spriteBandEnd;

// Fills the actor's viewDepth, viewSide, screenX and projHeight.
void ProjectActor(Actor* actor);

// Projects a tile centre; true when it lies within the player's grab range.
bool ProjectTileCentre(int tileX, int tileY, int* column, int* height);

// Which of eight views of the actor the eye sees, 0..7.
int ViewedFacing(const Actor* actor);

// Sprite n centred on column x at height value h, shaded and hidden behind nearer walls.
void DrawScaledSprite(int x, int n, int h, uint32_t flags);

// Sprite n spanning h pixels, unshaded and unclipped (weapon, captions).
void DrawWeaponSprite(int x, int n, int h);
