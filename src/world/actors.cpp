#include "world/actors.h"

#include "base/program_end.h"

void ResetActorPool() {
    for (int i = 0; i < ACTOR_CAPACITY; ++i) {
        objlist[i].prevActor = i + 1 < ACTOR_CAPACITY ? &objlist[i + 1] : nullptr;
        objlist[i].nextActor = nullptr;
    }
    lastActor = nullptr;
    freeActors = &objlist[0];
    actorCount = 0;
    GetNewActor();
    playerActor = newActor;
}

void GetNewActor() {
    if (!freeActors) {
        EndProgram("GetNewActor: No free spots in objlist!");
    }
    newActor = freeActors;
    freeActors = newActor->prevActor;
    *newActor = Actor{};
    if (lastActor) {
        lastActor->nextActor = newActor;
    }
    newActor->prevActor = lastActor;
    lastActor = newActor;
    newActor->activity = ACT_DORMANT;
    ++actorCount;
}

bool ActorPoolHasFreeRecord() { return freeActors != nullptr; }

Actor* SpawnActorAt(const Actor* origin, const ActorState* state, int16_t tics, ActorKind kind, uint32_t flags) {
    if (!ActorPoolHasFreeRecord()) return nullptr;
    GetNewActor();
    Actor* actor = newActor;
    actor->currentState = state;
    actor->ticsLeft = tics;
    actor->gridX = origin->gridX;
    actor->gridY = origin->gridY;
    actor->x = origin->x;
    actor->y = origin->y;
    actor->kind = kind;
    actor->flags = flags;
    actor->activity = ACT_AWAKE;
    return actor;
}

void RemoveObj(Actor* actor) {
    if (actor == playerActor) {
        EndProgram("RemoveObj: Tried to remove the player!");
    }
    // An effect that entered a free cell would otherwise leave it naming a
    // free record, which a later actor takes over.
    uint16_t& cell = tileOccupant[actor->gridX % GRIDSIZE][actor->gridY % GRIDSIZE];
    if (cell == ActorOccupant(actor)) {
        cell = 0;
    }
    actor->currentState = nullptr;
    if (actor == lastActor) {
        lastActor = actor->prevActor;
    } else {
        actor->nextActor->prevActor = actor->prevActor;
    }
    actor->prevActor->nextActor = actor->nextActor;
    actor->prevActor = freeActors;
    freeActors = actor;
    --actorCount;
}

void SetActorState(Actor* actor, const ActorState* state) {
    actor->currentState = state;
    actor->ticsLeft = state->tics;
}

namespace {

uint16_t& OccupantCell(const Actor* actor) { return tileOccupant[actor->gridX % GRIDSIZE][actor->gridY % GRIDSIZE]; }

// Runs the routine and reports whether the actor is still alive afterwards.
bool RunStateRoutine(Actor* actor, void (*routine)(Actor*)) {
    if (routine) {
        routine(actor);
    }
    return actor->currentState != nullptr;
}

// Moves through every state whose time ran out this frame. False when the
// chain ended or a routine removed the actor.
bool ExpireStates(Actor* actor) {
    if (actor->ticsLeft == 0) {
        return true;
    }
    int ticsLeft = actor->ticsLeft - frameTics;
    while (ticsLeft <= 0) {
        // The expiry routine may switch the state itself; the chain goes on
        // from whatever state it left.
        if (!RunStateRoutine(actor, actor->currentState->onExpire)) {
            return false;
        }
        actor->currentState = actor->currentState->next;
        if (!actor->currentState) {
            return false;
        }
        if (actor->currentState->tics == 0) {
            ticsLeft = 0;
            break;
        }
        ticsLeft += actor->currentState->tics;
    }
    actor->ticsLeft = static_cast<int16_t>(ticsLeft);
    return true;
}

}  // namespace

void UpdateActor(Actor* actor) {
    if (actor->activity == ACT_DORMANT && !AreaIsReached(actor->area)) {
        return;
    }
    const bool occupies = !(actor->flags & (NEVEROCCUPY | OCCUPYIFFREE));
    if (occupies) {
        OccupantCell(actor) = 0;
    }
    if (!ExpireStates(actor) || !RunStateRoutine(actor, actor->currentState->perFrame)) {
        RemoveObj(actor);
        return;
    }
    if (actor->flags & NEVEROCCUPY) {
        return;
    }
    uint16_t& cell = OccupantCell(actor);
    if (!(actor->flags & OCCUPYIFFREE) || cell == 0) {
        cell = ActorOccupant(actor);
    }
}
