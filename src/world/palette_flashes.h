// The palette flashes of play: red for damage, yellowish white for bonuses.
#pragma once
#include <SDL.h>
#include <cstdint>

constexpr int NUMREDSHIFTS = 6;
constexpr int NUMWHITESHIFTS = 3;
extern SDL_Color redFlashPalettes[NUMREDSHIFTS][256];
extern SDL_Color whiteFlashPalettes[NUMWHITESHIFTS][256];
extern int32_t damageFlashLevel;
extern int32_t bonusFlashLevel;
extern bool paletteShifted;  // a flash palette is current

void BuildFlashPalettes();  // once at start-up, from the game palette
void ClearFlashes();
void BeginDamageFlash(int points);
void BeginBonusFlash();
void UpdateFlashes();  // once per frame
void EndFlashes();     // back to the game palette, presented at once
