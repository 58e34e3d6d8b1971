// The actor pool: taking and returning records, the active list in spawn
// order (player first), the free chain, and the per-frame update that runs
// an actor's state chain.
#pragma once

#include "world/world_model.h"

// Empties the pool and takes the player's record (objlist[0]) as playerActor.
void ResetActorPool();

// Takes a zeroed record, appends it to the active list and sets newActor.
// Fatal when the pool is exhausted.
void GetNewActor();

// True while GetNewActor can still take a record.
bool ActorPoolHasFreeRecord();

// An awake actor of kind in state for tics ticks, on origin's tile and at its
// position, for effects and missiles; nullptr when the pool is full (the
// effect then simply does not appear).
Actor* SpawnActorAt(const Actor* origin, const ActorState* state, int16_t tics, ActorKind kind, uint32_t flags);

// Returns an actor to the pool; its nextActor stays valid so that a pass over
// the active list standing on it can go on. Fatal for the player.
void RemoveObj(Actor* actor);

// Enters state with its full duration.
void SetActorState(Actor* actor, const ActorState* state);

// One frame of one actor: state expiry by frameTics, its per-frame routine and
// its entry in tileOccupant.
void UpdateActor(Actor* actor);
