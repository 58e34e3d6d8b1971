// The player: its two states, movement with collision and sliding, use,
// weapons and their hit rules, pickups and the bookkeeping of health,
// ammunition, keys, weapons and score.
#pragma once
#include <cstdint>

#include "world/world_model.h"

constexpr int32_t PLAYERSIZE = 0x5800;     // half-width of the player's collision box
constexpr int32_t MAXPLAYERSTEP = 0xAFFF;  // longest single movement step
constexpr int32_t ACTORCONTACT = 0x10000;  // an enemy this close on both axes blocks
constexpr int32_t CLIPSAFELOW = 0x20000;   // no-clip moves stay inside (low, high]
constexpr int32_t CLIPSAFEHIGH = 0x3EFFFF;
constexpr int32_t MELEERANGE = 0x18000;  // deepest target a melee strike reaches

// Action codes of a weapon step.
enum WeaponAction : int8_t {
    WA_END = -1,
    WA_NONE = 0,
    WA_FIRE = 1,
    WA_MELEE = 2,
    WA_RIFLEREPEAT = 3,
    WA_GATLINGREPEAT = 4,
};
struct WeaponStep {
    int8_t tics, action, frame;
};
extern const WeaponStep weaponSteps[4][ATTACKSTEPS];

// The player's two states: the control state (T_PlayerControl) and the
// attack state (T_PlayerAttack). The saved game counts a player state as
// its distance from the control state: 0 control, 1 attack.
extern const ActorState playerStates[2];
extern const ActorState& playerControlState;
extern const ActorState& playerAttackState;

extern int32_t stepTotal;      // movement requested this frame, before clamping
extern int16_t turnRemainder;  // turning units not yet whole degrees
extern uint16_t playerFineX;   // position in 1/256 tile, for line of sight
extern uint16_t playerFineY;
extern Actor* recentAttacker;   // the actor that last hurt the player
extern Actor* killerActor;      // the actor that killed it
extern uint8_t hitWallSoundOn;  // sound 0 when a move is blocked
extern uint8_t useSoundOn;      // sound 20 when use finds nothing
extern int godModeLevel;        // 1, 2: no damage, no score; 2 also no damage flash
extern bool clipDisabled;       // blocked moves are accepted inside the safe box

void T_PlayerControl(Actor* actor);
void T_PlayerAttack(Actor* actor);

void MovePlayer();
void StepPlayer(int angle, int32_t length);
void SlideMove(Actor* actor, int32_t dx, int32_t dy);
bool FitsAt(Actor* actor);
void UseAhead();
void BeginAttack();
void MeleeStrike();
void FireWeapon();
void SelectWeaponByKey();
void VictoryTurn();
void EnterVictory();

constexpr uint8_t ELEVATORSWITCH = 21;  // wall that ends the level when used from the east or west
constexpr int PISTOL_FAR_DAMAGE = 15;   // a pistol hit on an enemy four or more tiles away

// Called by the sprite pass for a visible pickup within grab range.
void CollectItem(StaticObject* item);
// What a pickup of an ItemKind gives: health points, rounds, score.
constexpr int WEAPON_PICKUP_ROUNDS = 12;
int ItemHealing(int item);
int ItemRounds(int item);
int32_t ItemScore(int item);

void HurtPlayer(int points, Actor* attacker);
void HealPlayer(int points);
void AddScore(int32_t points);
void AddAmmo(int rounds);
void AwardWeapon(int weapon);
void AddKey(int key);
