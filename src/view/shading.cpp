// Distance shading toward the level's fog colour.
#include "view/shading.h"

#include "base/program_end.h"
#include "video/game_palette.h"
#include "view/projection.h"
#include "world/world_model.h"

// Maps each colour index to versions faded toward a target colour, so that drawing shades by table
// lookup. SetupLevelShading picks a definition from the map number and ApplyShadeDef fills
// shadeRamp from it. ShadeRowForHeight then turns a slice's height into a row, and it reads the
// fogStrength that BuildShadeRamp stored, so the ramp is built first.
const ShadeDef shadeDefs[5] = {
    {0, 0, 0, 255}, {180, 180, 180, 0}, {0, 0, 0, 5}, {40, 40, 40, 0}, {60, 60, 60, 5},
};
int shadeID;
uint8_t shadeRamp[SHADEROWS][256];
int fogStrength;

int SelectShadeDef() { return gameState.mapInEpisode == 0 ? 1 : 3; }

void SetupLevelShading() {
    shadeID = SelectShadeDef();
    constexpr int shadeDefCount = static_cast<int>(sizeof shadeDefs / sizeof shadeDefs[0]);
    if (shadeID < 0 || shadeID >= shadeDefCount) {
        EndProgram("shadeID >= 0 && shadeID < lengthof(shadeDefs) at %s:%i", __FILE__, __LINE__);
    }
    ApplyShadeDef(shadeDefs[shadeID]);
}

void ApplyShadeDef(const ShadeDef& def) {
    if (def.fogStrength == 255) {
        // Every row is the identity, so whichever row is chosen leaves the colours unchanged.
        for (auto& row : shadeRamp) {
            for (int i = 0; i < 256; i++) row[i] = static_cast<uint8_t>(i);
        }
        return;
    }
    BuildShadeRamp(def.targetRed, def.targetGreen, def.targetBlue, gamePalette, def.fogStrength);
}

void BuildShadeRamp(int red, int green, int blue, const SDL_Color* palette, int fog) {
    fogStrength = fog;
    // The 32 rows stop short of the target: row 31 lies 31/96 or 31/48 of the way. With 48 steps,
    // a channel of 200 heading for 40 ends at 96.
    const double stepsToTarget = gameState.mapInEpisode == 0 ? 96.0 : 48.0;
    for (int i = 0; i < 256; i++) {
        double r = palette[i].r;
        double g = palette[i].g;
        double b = palette[i].b;
        const double stepR = (red - r) / stepsToTarget;
        const double stepG = (green - g) / stepsToTarget;
        const double stepB = (blue - b) / stepsToTarget;
        for (int k = 0; k < SHADEROWS; k++) {
            shadeRamp[k][i] = NearestPaletteIndex(static_cast<int>(r) & 0xFF, static_cast<int>(g) & 0xFF,
                                                  static_cast<int>(b) & 0xFF, palette);
            r += stepR;
            g += stepG;
            b += stepB;
        }
    }
}

int ShadeRowForHeight(int32_t height) {
    // Taller slices are nearer and get lower rows. With projectionWidth 640 and no fog the divisor
    // is 8, so height 256 gives v 16 and row 16; from 512 up it is row 0.
    int32_t v = (height >> 1) / (((projectionWidth * 3) >> 8) + 1 + fogStrength);
    if (v > SHADEROWS) {
        v = SHADEROWS;
    } else if (v < 1) {
        v = 1;
    }
    return SHADEROWS - v;
}

uint8_t NearestPaletteIndex(int red, int green, int blue, const SDL_Color* palette) {
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so entry 0 is always accepted
    // first.
    double best = 200000.0;
    int bestIndex = 0;
    for (int i = 0; i < 256; i++) {
        double dr = red - palette[i].r;
        double dg = green - palette[i].g;
        double db = blue - palette[i].b;
        double distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            bestIndex = i;
        }
    }
    return static_cast<uint8_t>(bestIndex);
}
