// Building blocks of enemy behaviour: stepping from tile to tile (opening
// doors on the way), heading choices, movement within a step with the
// player-contact rule, sight, noticing the player, damage and death.
#pragma once

#include <cstdint>

#include "world/world_model.h"

constexpr Fixed16 PLAYERCONTACT = 0x10000;  // an actor this close on both axes touches the player
constexpr Fixed16 CLOSESIGHT = 0x18000;     // closer than this on both axes: seen whatever the heading

// The diagonal between two orthogonal headings; MD_NONE elsewhere.
extern const MoveDir diagonalHeading[MOVEDIR_COUNT][MOVEDIR_COUNT];

// Tries to enter the next tile along heading; a closed door on the way is
// asked to open and the actor waits for it (stepLeft = -(door + 1)).
bool TryStep(Actor* actor);
void ChooseChaseHeading(Actor* actor);  // toward the player, avoiding a U-turn
void ChooseDodgeHeading(Actor* actor);  // zigzag toward the player
void ChooseFleeHeading(Actor* actor);   // away from the player
void FollowPathMarker(Actor* actor);    // patrols: turn on markers, else go on
// Moves within the current step; held back on touching the player.
void MoveObj(Actor* actor, int32_t move);

// Door walls and closed doors between the actor and the player block.
bool HasLineOfSight(Actor* actor);
// Sight within the actor's field of view (always at close range).
bool CanSeePlayer(Actor* actor);
// Standing and patrolling enemies: true when the actor turns to attack now.
bool SightPlayer(Actor* actor);
// The enemy starts chasing: its alert sound, chase state and speed.
void NoticePlayer(Actor* actor);

void HurtEnemy(Actor* actor, int points);
void KillEnemy(Actor* actor);
// The ItemKind an enemy of this kind leaves where it dies, -1 for none (an
// elite leaves the rifle instead while the player has nothing better).
int KillDrop(ActorKind kind);

// How a walking routine treats a door it waits for.
enum DoorWait {
    DOORWAIT_NONE,    // the actor never waits for doors
    DOORWAIT_NORMAL,  // once open it steps in, except while a demo is recorded
    DOORWAIT_RETRY    // once open it always steps in
};

// Rules of one walking routine for WalkActor.
struct WalkRules {
    void (*choose)(Actor* actor);  // heading choice at each tile centre
    DoorWait doorWait;
    bool (*beforeStep)(Actor* actor, int32_t move);  // true ends the walk (may be null)
    bool checkPathBounds;                            // patrols: a tile off the map is fatal
};

// One frame of walking by moveSpeed x frameTics from centre to centre.
void WalkActor(Actor* actor, const WalkRules& rules);
