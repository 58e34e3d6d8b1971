/*
 * Runs the player from input to effect. The player actor is in one of two states: T_PlayerControl
 * handles walking, using and choosing a weapon, and T_PlayerAttack walks while it steps through
 * the weapon's attack table. Both move through MovePlayer, StepPlayer and SlideMove, which asks
 * FitsAt about walls and actors. Stepping on the exit marker sets gameState.victory, after which
 * both states hand over to VictoryTurn. Pickups, damage and score change gameState and redraw the
 * matching part of the status bar.
 */
#include "world/player.h"

#include <algorithm>
#include <cstdlib>

#include "base/fixed_point.h"
#include "input/input.h"
#include "sound/sound_manager.h"
#include "video/play_screen.h"
#include "world/actor_movement.h"
#include "world/control_config.h"
#include "world/doors.h"
#include "world/enemies.h"
#include "world/level_setup.h"
#include "world/palette_flashes.h"
#include "world/status_bar.h"

// Only the first four steps of each weapon are used; the rest stay zero.
const WeaponStep weaponSteps[4][ATTACKSTEPS] = {
    {{6, WA_NONE, 1}, {6, WA_MELEE, 2}, {6, WA_NONE, 3}, {6, WA_END, 4}},
    {{6, WA_NONE, 1}, {6, WA_FIRE, 2}, {6, WA_NONE, 3}, {6, WA_END, 4}},
    {{6, WA_NONE, 1}, {6, WA_FIRE, 2}, {6, WA_RIFLEREPEAT, 3}, {6, WA_END, 4}},
    {{6, WA_NONE, 1}, {6, WA_FIRE, 2}, {6, WA_GATLINGREPEAT, 3}, {6, WA_END, 4}},
};

const ActorState playerStates[2] = {
    {0, 0, 0, T_PlayerControl, nullptr, nullptr},
    {0, 0, 0, T_PlayerAttack, nullptr, nullptr},
};
const ActorState& playerControlState = playerStates[0];
const ActorState& playerAttackState = playerStates[1];

// Sum of the step lengths asked for in this frame, before StepPlayer cuts them; MovePlayer resets
// it.
int32_t stepTotal;
// Turn input not yet worth a whole degree, carried over to the next frame.
int16_t turnRemainder;
uint16_t playerFineX;
uint16_t playerFineY;
Actor* recentAttacker;
Actor* killerActor;
uint8_t hitWallSoundOn;
uint8_t useSoundOn = 1;
// 0 is off. Any other level keeps health from falling and score from rising; level 2 also leaves
// out the damage flash.
int godModeLevel;
bool clipDisabled;

namespace {

constexpr int TURNDIVISOR = 20;
constexpr int32_t KEYSTRAFESPEED = 4950;
constexpr int32_t KEYSTRAFERUNSPEED = 7500;
constexpr int32_t BUTTONSTRAFESPEED = 150;
constexpr int32_t FORWARDSPEED = 150;
constexpr int32_t BACKWARDSPEED = 100;
constexpr int GRINFRAMES = 38;
constexpr int32_t VICTORYWALKSPEED = 4096;
constexpr int32_t VICTORYWALKDISTANCE = 0x53000;

// The remainder keeps the sign of the angle, hence the correction: -90 becomes 270.
int WrapAngle(int angle) {
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

int ClampTile(int t) { return t < 0 ? 0 : (t >= GRIDSIZE ? GRIDSIZE - 1 : t); }

// Swings value between 0 and top, one per call. Direction 2 means falling and any other value
// rising, so a zeroed state starts upward.
void AdvanceBob(int16_t& value, int16_t& direction, int16_t top) {
    if (direction != 2) {
        if (++value >= top) direction = 2;
    } else if (--value <= 0) {
        direction = 1;
    }
}

void ShowWeaponUnlessMinimap() {
    if (!minimapOn) ShowWeapon();
}

void SetGridFromPosition(Actor* actor) {
    actor->gridX = static_cast<uint16_t>(actor->x >> TILESHIFT);
    actor->gridY = static_cast<uint16_t>(actor->y >> TILESHIFT);
}

void UpdatePlayerTile() {
    playerFineX = static_cast<uint16_t>(playerActor->x >> 8);
    playerFineY = static_cast<uint16_t>(playerActor->y >> 8);
    SetGridFromPosition(playerActor);
}

// The push-wall's own tile blocks only up to the wall's current offset.
bool PushWallBlocks(const Actor* actor) {
    // Directions are those of UseAhead: 0 north, 1 east, 2 south, 3 west. The wall moves 1024
    // units per position. Pushed east at position 16, it leaves the first 16384 units of its tile
    // free, and it blocks once the player's right edge reaches that line.
    const int32_t wallX = pushWallX * TILEUNIT;
    const int32_t wallY = pushWallY * TILEUNIT;
    switch (pushWallDir) {
        case 0: return actor->y - PLAYERSIZE <= wallY + (63 - pushWallPos) * 1024;
        case 1: return actor->x + PLAYERSIZE >= wallX + pushWallPos * 1024;
        case 2: return actor->y + PLAYERSIZE >= wallY + pushWallPos * 1024;
        default: return actor->x - PLAYERSIZE <= wallX + (63 - pushWallPos) * 1024;
    }
}

bool TileBlocks(const Actor* actor, int x, int y) {
    // Empty tiles and actors pass here; ActorBlocks deals with the actors.
    if (!OccupantIsTileCode(tileOccupant[x][y])) return false;
    if (tileGrid[x][y] == TILE_PUSHWALL && x == pushWallX && y == pushWallY) return PushWallBlocks(actor);
    return true;
}

bool ActorBlocks(const Actor* actor, int x, int y) {
    const uint16_t code = tileOccupant[x][y];
    if (!OccupantIsActor(code)) return false;
    const Actor* other = OccupantActor(code);
    // Actors block by distance on both axes and not by tile, and only while they are TARGETABLE.
    return other != actor && (other->flags & TARGETABLE) && std::abs(actor->x - other->x) <= ACTORCONTACT &&
           std::abs(actor->y - other->y) <= ACTORCONTACT;
}

bool InsideClipBox(const Actor* actor) {
    return actor->x > CLIPSAFELOW && actor->x <= CLIPSAFEHIGH && actor->y > CLIPSAFELOW && actor->y <= CLIPSAFEHIGH;
}

// The nearest seen enemy close enough to the middle of the view.
Actor* AimedTarget() {
    Actor* best = nullptr;
    // The list is entered after the player, so the player cannot be the target.
    for (Actor* a = playerActor->nextActor; a; a = a->nextActor) {
        if ((a->flags & (TARGETABLE | SEEN)) != (TARGETABLE | SEEN)) continue;
        if (std::abs(a->screenX - sceneCenterX) >= aimTolerance) continue;
        if (!best || a->viewDepth < best->viewDepth) best = a;
    }
    return best;
}

int GunDamage(const Actor* target) {
    // Distance in tiles along the longer axis, so a diagonal neighbour is also at distance 1.
    const int d = std::max(std::abs(target->gridX - playerActor->gridX), std::abs(target->gridY - playerActor->gridY));
    const bool pistol = gameState.weapon == WEAPON_PISTOL;
    if (d <= 1) return 25;
    if (d <= 3) return pistol ? 25 : 15;
    // The chance to miss grows with distance. At 5 tiles the bytes 0 to 59 miss, 60 of 256; from
    // 22 tiles on every shot does, as 255 / 12 is 21. Closer than 4 tiles no random byte is drawn.
    if (US_RandomByte() / 12 < d) return 0;
    return pistol ? PISTOL_FAR_DAMAGE : 10;
}

bool WeaponAvailable(Weapon weapon) { return gameState.ammo > 0 && gameState.topWeapon >= weapon; }

// The weapon keys 1..4; keys 2 and 3 fall through to the next better weapon.
Weapon WeaponForKey(int key) {
    switch (key) {
        case SDLK_1: return WEAPON_MELEE;
        case SDLK_2:
            if (WeaponAvailable(WEAPON_PISTOL)) return WEAPON_PISTOL;
            [[fallthrough]];
        case SDLK_3:
            if (WeaponAvailable(WEAPON_RIFLE)) return WEAPON_RIFLE;
            [[fallthrough]];
        case SDLK_4:
            if (WeaponAvailable(WEAPON_GATLING)) return WEAPON_GATLING;
            [[fallthrough]];
        default: return WEAPON_NONE;
    }
}

// Takes the item without asking whether it is of use, so CollectItem has to refuse first. Sprite
// -1 marks the static as gone.
void TakeItem(StaticObject* item, int sound) {
    SD_PlaySound(sound);
    BeginBonusFlash();
    item->sprite = -1;
}

void FindTreasure(StaticObject* item, int sound, int32_t points) {
    TakeItem(item, sound);
    AddScore(points);
    gameState.treasuresFound++;
}

void RunAttackStep(const WeaponStep& step) {
    switch (step.action) {
        case WA_GATLINGREPEAT:
            // With no rounds left the attack goes on to its end step.
            if (gameState.ammo == 0) break;
            // The caller adds 1 afterwards, so going back 2 from step 2 leads to step 1, the shot.
            // This case also fires by itself, so the gatling shoots on both steps of the loop and
            // the rifle on one.
            if (buttonsNow[BUTTON_ATTACK]) gameState.attackStep -= 2;
            [[fallthrough]];
        case WA_FIRE:
            if (gameState.ammo == 0) {
                // Skips the repeat step: from step 1 this and the caller's increment lead to step
                // 3, the end.
                gameState.attackStep++;
                break;
            }
            FireWeapon();
            gameState.ammo--;
            ShowAmmo();
            break;
        case WA_MELEE: MeleeStrike(); break;
        case WA_RIFLEREPEAT:
            if (gameState.ammo > 0 && buttonsNow[BUTTON_ATTACK]) gameState.attackStep -= 2;
            break;
        default: break;
    }
}

void EndAttack() {
    playerActor->currentState = &playerControlState;
    // preferredWeapon is kept when the ammunition runs out, so AddAmmo can bring that weapon back.
    if (gameState.ammo == 0) {
        gameState.weapon = WEAPON_MELEE;
        ShowWeaponUnlessMinimap();
    } else if (gameState.weapon != gameState.preferredWeapon) {
        gameState.weapon = gameState.preferredWeapon;
        ShowWeaponUnlessMinimap();
    }
    gameState.weaponSpriteFrame = 0;
    // AddAmmo reads step 0 as no attack in progress.
    gameState.attackStep = 0;
}

// The mask keeps the row inside the table of four weapons.
const WeaponStep& CurrentStep() { return weaponSteps[gameState.weapon & 3][gameState.attackStep]; }

}  // namespace

// ---- the two states ------------------------------------------------------------

void T_PlayerControl(Actor*) {
    if (gameState.victory) {
        VictoryTurn();
        return;
    }
    AnimateFace();
    SelectWeaponByKey();
    if (buttonsNow[BUTTON_USE]) UseAhead();
    // A fresh press is needed here; holding the button repeats a shot only through the repeat
    // steps of the attack.
    if (buttonsNow[BUTTON_ATTACK] && !buttonsPrev[BUTTON_ATTACK]) BeginAttack();
    MovePlayer();
    // MovePlayer may have reached the exit marker, and from then on VictoryTurn moves the player.
    if (gameState.victory) return;
    UpdatePlayerTile();
    ShowLevelTimer();
}

void T_PlayerAttack(Actor*) {
    AnimateFace();
    if (gameState.victory) {
        VictoryTurn();
        return;
    }
    // A new press of use or fire during an attack is taken back before anything reads it. Fire
    // held since the frame before stays set, which is what the repeat steps look at.
    if (buttonsNow[BUTTON_USE] && !buttonsPrev[BUTTON_USE]) buttonsNow[BUTTON_USE] = 0;
    if (buttonsNow[BUTTON_ATTACK] && !buttonsPrev[BUTTON_ATTACK]) buttonsNow[BUTTON_ATTACK] = 0;
    MovePlayer();
    if (gameState.victory) return;
    UpdatePlayerTile();

    gameState.attackTics -= frameTics;
    // A long frame may run several steps. With 2 tics left and 8 passed the count is -6; one step
    // brings it to 0, the next to 6, and the loop ends.
    while (gameState.attackTics <= 0) {
        const WeaponStep& step = CurrentStep();
        if (step.action == WA_END) {
            EndAttack();
            return;
        }
        // Comes before the increment, because the step may itself move attackStep back or forward.
        // The reference step still names the entry that was run.
        RunAttackStep(step);
        gameState.attackTics += step.tics;
        gameState.attackStep++;
        gameState.weaponSpriteFrame = CurrentStep().frame;
    }
}

// ---- movement --------------------------------------------------------------------

void MovePlayer() {
    Actor* player = playerActor;
    stepTotal = 0;
    // Scaled by the tics of the frame, so the distance covered does not depend on the frame rate.
    const int32_t strafeSpeed = frameTics * (buttonsNow[BUTTON_RUN] ? KEYSTRAFERUNSPEED : KEYSTRAFESPEED);
    if (keyDown.Held(strafeKeys[SK_LEFT])) StepPlayer(WrapAngle(player->angle + 90), strafeSpeed);
    if (keyDown.Held(strafeKeys[SK_RIGHT])) StepPlayer(WrapAngle(player->angle - 90), strafeSpeed);

    // With the strafe button held the turn input becomes a sidestep and the view direction stays.
    if (buttonsNow[BUTTON_STRAFE]) {
        if (turnInput > 0)
            StepPlayer(WrapAngle(player->angle - 90), turnInput * BUTTONSTRAFESPEED);
        else if (turnInput < 0)
            StepPlayer(WrapAngle(player->angle + 90), -turnInput * BUTTONSTRAFESPEED);
    } else {
        turnRemainder = static_cast<int16_t>(turnRemainder + turnInput);
        // 20 units of input make a degree. An input of 50 turns by 2 degrees and keeps 10; the
        // division rounds toward zero, so -50 gives -2 and keeps -10.
        const int degrees = turnRemainder / TURNDIVISOR;
        turnRemainder = static_cast<int16_t>(turnRemainder - TURNDIVISOR * degrees);
        player->angle = static_cast<int16_t>(WrapAngle(player->angle - degrees));
    }

    // Negative input is forward, and forward is half as fast again as backward.
    if (moveInput < 0)
        StepPlayer(player->angle, -FORWARDSPEED * moveInput);
    else if (moveInput > 0)
        StepPlayer(WrapAngle(player->angle + 180), BACKWARDSPEED * moveInput);
}

// May run several times in a frame, and each call advances the weapon bob. The angle must already
// lie in 0 to 359, since it indexes the sine and cosine tables.
void StepPlayer(int angle, int32_t length) {
    AdvanceBob(gameState.bobLift, gameState.bobLiftDir, 10);
    AdvanceBob(gameState.bobSway, gameState.bobSwayDir, 20);
    stepTotal += length;
    // SlideMove tests the end position and not the way there, so an uncut step could jump across a
    // wall.
    if (length > MAXPLAYERSTEP) length = MAXPLAYERSTEP;

    Fixed16 dx, dy;
    if (recordingDemo) {
        // The two multiplications can round differently, so recording must stay with its own. dy
        // is negated because rows grow southward while angle 90 points north.
        dx = SignMagnitudeMul(length, cosineTable[angle]);
        dy = -SignMagnitudeMul(length, sineTable[angle]);
    } else {
        dx = FixedMulRounded(length, cosineTable[angle]);
        dy = -FixedMulRounded(length, sineTable[angle]);
    }
    Actor* player = playerActor;
    SlideMove(player, dx, dy);

    SetGridFromPosition(player);
    const int tx = ClampTile(player->gridX), ty = ClampTile(player->gridY);
    // Relies on PlaceDoor and ResolveDeafMarkers having left floor codes on the tiles that can be
    // walked on.
    player->area = static_cast<uint8_t>(MapWord(0, tx, ty) - AREABASE);
    // Several steps of one frame may end on the marker: one runner only.
    if (MapWord(1, tx, ty) == EXIT_MARKER && !gameState.victory) EnterVictory();
}

// Tries the whole step, then x alone, then y alone, and otherwise stays put. Walking north-east
// against a wall to the east fails the first two and slides north with the third.
void SlideMove(Actor* actor, int32_t dx, int32_t dy) {
    const Fixed16 baseX = actor->x, baseY = actor->y;
    actor->x = baseX + dx;
    actor->y = baseY + dy;
    if (FitsAt(actor)) return;
    // With clipping off a blocked position is accepted, but within the clip box, so the player
    // cannot leave the map.
    if (clipDisabled && InsideClipBox(actor)) return;
    if (!SD_EffectPlaying() && hitWallSoundOn) SD_PlaySound(SOUND_HITWALL);

    actor->y = baseY;
    if (FitsAt(actor)) return;
    actor->x = baseX;
    actor->y = baseY + dy;
    if (FitsAt(actor)) return;
    actor->y = baseY;
}

bool FitsAt(Actor* actor) {
    // Tiles are clamped to the map so that a position at its very edge
    // (possible only with clipping off) never reads outside the grids.
    const int xl = ClampTile((actor->x - PLAYERSIZE) >> TILESHIFT);
    const int xh = ClampTile((actor->x + PLAYERSIZE) >> TILESHIFT);
    const int yl = ClampTile((actor->y - PLAYERSIZE) >> TILESHIFT);
    const int yh = ClampTile((actor->y + PLAYERSIZE) >> TILESHIFT);
    // Checks all tiles the player's square touches, which may be more than one in each direction.
    for (int x = xl; x <= xh; x++)
        for (int y = yl; y <= yh; y++)
            if (TileBlocks(actor, x, y)) return false;

    // Searches one tile further out than the walls, because an actor in a neighbouring tile can
    // still be within contact distance.
    for (int x = ClampTile(xl - 1); x <= ClampTile(xh + 1); x++)
        for (int y = ClampTile(yl - 1); y <= ClampTile(yh + 1); y++)
            if (ActorBlocks(actor, x, y)) return false;
    return true;
}

// ---- use ---------------------------------------------------------------------------

void UseAhead() {
    const int angle = playerActor->angle;
    int dx = 0, dy = 0, pushDirection;
    bool elevatorAllowed = false;
    // The circle is split into four quarters: 45 to 134 is north, 135 to 224 west, 225 to 315
    // south and the rest east. The elevator switch answers only when faced east or west.
    if (angle <= 44 || angle > 315)
        dx = 1, pushDirection = 1, elevatorAllowed = true;
    else if (angle <= 134)
        dy = -1, pushDirection = 0;
    else if (angle <= 224)
        dx = -1, pushDirection = 3, elevatorAllowed = true;
    else
        dy = 1, pushDirection = 2;

    const int tx = playerActor->gridX + dx, ty = playerActor->gridY + dy;
    const bool onMap = tx >= 0 && tx < GRIDSIZE && ty >= 0 && ty < GRIDSIZE;
    // Looked at before the tile itself, because a push-wall is known by its plane-1 marker and
    // looks like any other wall in tileGrid.
    if (onMap && MapWord(1, tx, ty) == PUSHWALL_MARKER) {
        StartPushWall(tx, ty, pushDirection);
        return;
    }
    const uint8_t wall = onMap ? tileGrid[tx][ty] : 0;
    if (!buttonsPrev[BUTTON_USE] && wall == ELEVATORSWITCH && elevatorAllowed) {
        // Marks the press as used, so that holding the button does not work the switch again.
        buttonsPrev[BUTTON_USE] = 1;
        // The next wall code stands for the thrown switch and no longer matches ELEVATORSWITCH.
        tileGrid[tx][ty]++;
        // The floor under the player decides the exit, not the switch.
        const bool secret = MapWord(0, playerActor->gridX, playerActor->gridY) == SECRET_AREACODE;
        exitReason = secret ? EXIT_SECRET : EXIT_COMPLETED;
        SD_PlaySound(SOUND_ELEVATOR);
        SD_WaitEffectDone();
    } else if (!buttonsPrev[BUTTON_USE] && (wall & TILE_DOOR)) {
        buttonsPrev[BUTTON_USE] = 1;
        UseDoor(DoorOfCode(wall));
    } else if (useSoundOn) {
        SD_PlaySound(SOUND_NOTHINGTOUSE);
    }
}

// ---- weapons -----------------------------------------------------------------------

void BeginAttack() {
    buttonsPrev[BUTTON_ATTACK] = 1;
    playerActor->currentState = &playerAttackState;
    gameState.attackStep = 0;
    // CurrentStep reads attackStep, so the step has to be zeroed first.
    gameState.attackTics = CurrentStep().tics;
    gameState.weaponSpriteFrame = CurrentStep().frame;
}

void FireWeapon() {
    switch (gameState.weapon) {
        case WEAPON_PISTOL: SD_PlaySound(SOUND_PISTOLSHOT); break;
        case WEAPON_RIFLE: SD_PlaySound(SOUND_RIFLESHOT); break;
        case WEAPON_GATLING: SD_PlaySound(SOUND_GATLINGSHOT); break;
        default: break;
    }
    // Set before a target is looked for, so a shot that hits nothing is heard as well.
    playerNoise = 1;
    Actor* target = AimedTarget();
    if (!target || !HasLineOfSight(target)) return;
    const int damage = GunDamage(target);
    if (damage) HurtEnemy(target, damage);
}

void MeleeStrike() {
    SD_PlaySound(SOUND_MELEE);
    Actor* target = AimedTarget();
    // Needs no ammunition and makes no playerNoise. The reach is measured by view depth, and the
    // damage is fixed.
    if (target && target->viewDepth <= MELEERANGE) HurtEnemy(target, 25);
}

void SelectWeaponByKey() {
    if (lastKey < SDLK_1 || lastKey > SDLK_4) return;
    const Weapon choice = WeaponForKey(lastKey);
    // Cleared even when the weapon is not available, so one press is handled once.
    lastKey = 0;
    if (choice == WEAPON_NONE) return;
    gameState.weapon = gameState.preferredWeapon = choice;
    SD_PlaySound(SOUND_BOMBERALERT);
    ShowWeaponUnlessMinimap();
}

// ---- victory -----------------------------------------------------------------------

void EnterVictory() {
    // Called from StepPlayer, whose test of gameState.victory keeps a second victor from being
    // spawned.
    SpawnVictor();
    gameState.victory = 1;
}

void VictoryTurn() {
    Actor* player = playerActor;
    // Turns 3 degrees per tic toward 270, south, stopping exactly there: with 4 tics an angle of
    // 90 becomes 102.
    const int turn = 3 * frameTics;
    if (player->angle > 270)
        player->angle = static_cast<int16_t>(std::max(270, player->angle - turn));
    else if (player->angle < 270)
        player->angle = static_cast<int16_t>(std::min(270, player->angle + turn));

    // gridY is not updated during the walk, so the stopping line stays where it was. The player
    // moves north without a collision test.
    const Fixed16 stopY = player->gridY * TILEUNIT - VICTORYWALKDISTANCE;
    if (player->y > stopY) player->y = std::max(stopY, player->y - VICTORYWALKSPEED * frameTics);
}

// ---- pickups and bookkeeping -----------------------------------------------------------

int ItemHealing(int item) {
    switch (item) {
        case ITEM_BLOOD: return 1;
        case ITEM_FOOD: return 4;
        case ITEM_MEDKIT: return 25;
        case ITEM_MEAL: return 10;
        case ITEM_HEALTHORB: return 99;
        default: return 0;
    }
}

int ItemRounds(int item) {
    switch (item) {
        case ITEM_CLIP: return 16;
        case ITEM_SMALLCLIP: return 4;
        case ITEM_RIFLE:
        case ITEM_GATLING: return WEAPON_PICKUP_ROUNDS;
        case ITEM_HEALTHORB: return 25;
        default: return 0;
    }
}

// Base values; AddScore still adjusts them to the difficulty.
int32_t ItemScore(int item) {
    switch (item) {
        case ITEM_TREASURE100: return 100;
        case ITEM_TREASURE500: return 500;
        case ITEM_TREASURE1000: return 1000;
        case ITEM_TREASURE5000: return 5000;
        default: return 0;
    }
}

// A return before TakeItem leaves the item lying for later, as with food at full health or a clip
// at full ammunition.
void CollectItem(StaticObject* item) {
    switch (item->item) {
        case ITEM_BLOOD:
            // Blood helps only a player who is nearly dead.
            if (gameState.health > 10) return;
            TakeItem(item, SOUND_GURGLE);
            HealPlayer(ItemHealing(item->item));
            break;
        case ITEM_FOOD:
        case ITEM_MEAL:
        case ITEM_MEDKIT:
            if (gameState.health == 100) return;
            TakeItem(item, item->item == ITEM_MEDKIT ? SOUND_MEDKITPICKUP : SOUND_FOODPICKUP);
            HealPlayer(ItemHealing(item->item));
            break;
        case ITEM_KEY1:
        case ITEM_KEY2:
        case ITEM_KEY3:
        case ITEM_KEY4:
            TakeItem(item, SOUND_KEYPICKUP);
            // The key items are numbered in sequence, so the difference is the bit AddKey sets.
            AddKey(item->item - ITEM_KEY1);
            break;
        case ITEM_TREASURE100: FindTreasure(item, SOUND_TREASURE100, ItemScore(item->item)); break;
        case ITEM_TREASURE500: FindTreasure(item, SOUND_TREASURE500, ItemScore(item->item)); break;
        case ITEM_TREASURE1000: FindTreasure(item, SOUND_TREASURE1000, ItemScore(item->item)); break;
        case ITEM_TREASURE5000: FindTreasure(item, SOUND_TREASURE5000, ItemScore(item->item)); break;
        case ITEM_CLIP:
        case ITEM_SMALLCLIP:
            if (gameState.ammo == MAXAMMO) return;
            TakeItem(item, SOUND_CLIPPICKUP);
            AddAmmo(ItemRounds(item->item));
            break;
        case ITEM_RIFLE:
            TakeItem(item, SOUND_RIFLEPICKUP);
            AwardWeapon(WEAPON_RIFLE);
            break;
        case ITEM_GATLING:
            TakeItem(item, SOUND_GATLINGPICKUP);
            AwardWeapon(WEAPON_GATLING);
            grinCountdown = GRINFRAMES;
            faceTics = 0;
            ShowGrinFace();
            break;
        case ITEM_HEALTHORB:
            // Taken even at full health and ammunition, since it also counts as a treasure.
            TakeItem(item, SOUND_FULLHEALTH);
            HealPlayer(ItemHealing(item->item));
            AddAmmo(ItemRounds(item->item));
            gameState.treasuresFound++;
            break;
        default: break;
    }
}

void HurtPlayer(int points, Actor* attacker) {
    // Recorded before the victory test, so it names the last attacker even when no harm is done.
    recentAttacker = attacker;
    if (gameState.victory) return;
    // Difficulty 0 halves the damage, rounding down, so a single point does nothing; difficulty 2
    // doubles it.
    if (gameState.difficulty == 0)
        points /= 2;
    else if (gameState.difficulty == 2)
        points *= 2;
    if (!godModeLevel) gameState.health = static_cast<int16_t>(gameState.health - points);
    if (gameState.health <= 0) {
        gameState.health = 0;
        exitReason = EXIT_DIED;
        killerActor = attacker;
    }
    // The flash grows with the adjusted damage, not with the points passed in.
    if (godModeLevel != 2) BeginDamageFlash(points);
    ShowHealth();
    ShowFace();
}

void HealPlayer(int points) {
    gameState.health = static_cast<int16_t>(std::min(100, gameState.health + points));
    ShowHealth();
    ShowFace();
}

void AddScore(int32_t points) {
    if (!godModeLevel) {
        // The wide type keeps doubling and adding from overflowing before the clamp to 0 and
        // MAXSCORE.
        int64_t award = points;
        if (gameState.difficulty == 0)
            award /= 2;
        else if (gameState.difficulty == 2)
            award *= 2;
        gameState.score = static_cast<int32_t>(std::clamp<int64_t>(gameState.score + award, 0, MAXSCORE));
    }
    ShowScore();
}

void AddAmmo(int rounds) {
    // Brings back the weapon that EndAttack put away for lack of ammunition. In the middle of an
    // attack this is left to EndAttack, so the attack table does not change under it.
    if (gameState.ammo == 0 && gameState.attackStep == 0) {
        gameState.weapon = gameState.preferredWeapon;
        ShowWeaponUnlessMinimap();
    }
    gameState.ammo = static_cast<int16_t>(std::min(MAXAMMO, gameState.ammo + rounds));
    ShowAmmo();
}

void AwardWeapon(int weapon) {
    // Rounds are given even for a weapon the player already has; the weapon in hand changes only
    // for a better one.
    AddAmmo(WEAPON_PICKUP_ROUNDS);
    if (gameState.topWeapon < weapon)
        gameState.topWeapon = gameState.weapon = gameState.preferredWeapon = static_cast<Weapon>(weapon);
    ShowWeaponUnlessMinimap();
}

void AddKey(int key) {
    // One bit per key, so key 1 sets the value 2 and a second copy of a key changes nothing.
    gameState.keys = static_cast<int16_t>(gameState.keys | (1 << key));
    ShowKeys();
}
