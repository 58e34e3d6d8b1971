// Enemy, projectile and effect behaviour: the state table of every actor
// except the player, and the routines its states name.
#pragma once

#include <cstdint>

#include "world/world_model.h"

// The state table, in the order the saved game counts states in: index 0 is
// the sentry's standing state; the projectiles and effects lie before it.
constexpr int ENEMY_STATE_FIRST = -11;
constexpr int ENEMY_STATE_LAST = 297;
constexpr int ENEMY_STATE_COUNT = ENEMY_STATE_LAST - ENEMY_STATE_FIRST + 1;
// Not const: the bosses' long death-cry states get their duration at placement.
extern ActorState enemyStates[ENEMY_STATE_COUNT];

// The state at a table index (ENEMY_STATE_FIRST..ENEMY_STATE_LAST).
ActorState* EnemyState(int index);
// A state's index in the table, the saved-game reference (counted in whole
// table entries from the sentry's standing state).
int32_t EnemyStateReference(const ActorState* state);
// The state of a saved reference; nullptr outside the table.
const ActorState* EnemyStateFromReference(int32_t reference);

// Table indices of the chains that other code enters.
enum EnemyStateIndex : int {
    ST_ROCKET = -11,
    ST_SMOKE = -10,
    ST_EXPLOSION = -6,
    ST_SPLASH = -3,
    ST_SENTRY_STAND = 0,
    ST_SENTRY_PATROL = 1,
    ST_SENTRY_PAIN1 = 7,
    ST_SENTRY_PAIN2 = 8,
    ST_SENTRY_SHOOT = 9,
    ST_SENTRY_CHASE = 12,
    ST_SENTRY_DIE = 18,
    ST_SENTRY_CORPSE = 21,
    ST_PHANTOM0 = 22,
    ST_PHANTOM3 = 24,
    ST_PHANTOM2 = 26,
    ST_PHANTOM1 = 28,
    ST_HOUND_PATROL = 30,
    ST_HOUND_LEAP = 36,
    ST_HOUND_CHASE = 41,
    ST_HOUND_DIE = 47,
    ST_CAPTAIN_STAND = 51,
    ST_CAPTAIN_PATROL = 52,
    ST_CAPTAIN_PAIN1 = 58,
    ST_CAPTAIN_PAIN2 = 59,
    ST_CAPTAIN_SHOOT = 60,
    ST_CAPTAIN_CHASE = 63,
    ST_CAPTAIN_DIE = 69,
    ST_BRUTE_STAND = 74,
    ST_BRUTE_PATROL = 75,
    ST_BRUTE_PAIN1 = 81,
    ST_BRUTE_PAIN2 = 82,
    ST_BRUTE_SHOOT = 83,
    ST_BRUTE_CHASE = 87,
    ST_BRUTE_DIE = 93,
    ST_ELITE_STAND = 98,
    ST_ELITE_PATROL = 99,
    ST_ELITE_PAIN1 = 105,
    ST_ELITE_PAIN2 = 106,
    ST_ELITE_SHOOT = 107,
    ST_ELITE_CHASE = 116,
    ST_ELITE_DIE = 122,
    ST_WARDEN_STAND = 126,
    ST_WARDEN_CHASE = 127,
    ST_WARDEN_REPLAY = 133,
    ST_WARDEN_DIE = 134,
    ST_WARDEN_SHOOT = 139,
    ST_WARDEN2_STAND = 147,
    ST_WARDEN2_CHASE = 148,
    ST_WARDEN2_DIE = 154,
    ST_WARDEN2_SHOOT = 158,
    ST_DARTER_STAND = 166,
    ST_DARTER_CHASE = 167,
    ST_DARTER_REPLAY = 173,
    ST_DARTER_DIE = 174,
    ST_DARTER_THROW = 181,
    ST_DART = 183,
    ST_BOMBER_STAND = 187,
    ST_BOMBER_CHASE = 188,
    ST_BOMBER_DIE = 195,
    ST_BOMBER_THROW = 201,
    ST_GUNNER_STAND = 203,
    ST_GUNNER_CHASE = 204,
    ST_GUNNER_DIE = 211,
    ST_GUNNER_SHOOT = 217,
    ST_DECOY_STAND = 223,
    ST_DECOY_CHASE = 224,
    ST_DECOY_DIE = 230,
    ST_DECOY_SPIT = 236,
    ST_FLAME = 245,
    ST_ARMORED_STAND = 247,
    ST_ARMORED_CHASE = 248,
    ST_ARMORED_DIE = 254,
    ST_ARMORED_SHOOT = 258,
    ST_UNARMORED_CHASE = 264,
    ST_UNARMORED_REPLAY = 270,
    ST_UNARMORED_DIE = 271,
    ST_UNARMORED_SHOOT = 282,
    ST_VICTOR_RUN = 288,
    ST_VICTOR_JUMP = 294
};

// Per-frame routines.
void T_Idle(Actor* actor);
void T_Path(Actor* actor);
void T_Pursue(Actor* actor);
void T_HoundChase(Actor* actor);
void T_PhantomDrift(Actor* actor);
void T_Darter(Actor* actor);
void T_Bomber(Actor* actor);
void T_Gunner(Actor* actor);
void T_Decoy(Actor* actor);
void T_Missile(Actor* actor);
void T_VictorRun(Actor* actor);
void T_VictorJump(Actor* actor);
// Expiry routines.
void A_Fire(Actor* actor);
void A_Maul(Actor* actor);
void A_ThrowDart(Actor* actor);
void A_ThrowRocket(Actor* actor);
void A_SpitFlame(Actor* actor);
void A_Puff(Actor* actor);
void A_DeathCry(Actor* actor);
void A_ShedArmor(Actor* actor);
// Hit points of the final boss's second form by difficulty.
extern const int16_t unarmoredLife[4];
void A_StompSound(Actor* actor);
void A_Gurgle(Actor* actor);
void A_BeginKillReplay(Actor* actor);
void A_VictorYell(Actor* actor);
void A_VictorDone(Actor* actor);

// Starts the victory sequence: the hero runs north from below the player.
void SpawnVictor();
