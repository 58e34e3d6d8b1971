/*
 * Walks actors from tile to tile, lets them notice and pursue the player, and applies damage and
 * death. WalkActor spends a frame's distance: a heading chooser such as ChooseChaseHeading calls
 * TryStep, which moves gridX and gridY to the next tile at once, and MoveObj then brings x and y
 * after them while stepLeft counts down. A negative stepLeft means waiting for door -stepLeft - 1.
 * SightPlayer runs the reaction delay and hands over to NoticePlayer, which HurtEnemy also calls
 * for a surprised actor that survives. The step tests rely on tileOccupant, so KillEnemy must
 * clear the dead actor's cell.
 */
#include "world/actor_movement.h"

#include <cstdlib>
#include <utility>

#include "base/program_end.h"
#include "sound/sound_manager.h"
#include "world/actors.h"
#include "world/doors.h"
#include "world/enemies.h"
#include "world/level_setup.h"
#include "world/player.h"

namespace {

constexpr MoveDir N = MD_NONE;

}  // namespace

// Combines two orthogonal headings in either order: north with east and east with north both give
// northeast. Pairs that make no diagonal give MD_NONE, which TryHeadings passes over.
const MoveDir diagonalHeading[MOVEDIR_COUNT][MOVEDIR_COUNT] = {
    /* east */ {N, N, MD_NORTHEAST, N, N, N, MD_SOUTHEAST, N, N},
    {N, N, N, N, N, N, N, N, N},
    /* north */ {MD_NORTHEAST, N, N, N, MD_NORTHWEST, N, N, N, N},
    {N, N, N, N, N, N, N, N, N},
    /* west */ {N, N, MD_NORTHWEST, N, N, N, MD_SOUTHWEST, N, N},
    {N, N, N, N, N, N, N, N, N},
    /* south */ {MD_SOUTHEAST, N, N, N, MD_SOUTHWEST, N, N, N, N},
    {N, N, N, N, N, N, N, N, N},
    {N, N, N, N, N, N, N, N, N},
};

namespace {

constexpr int32_t SPLASH_ANGLE = 2;
constexpr int16_t REACT_BOSS = 1;

// Relies on the order of MoveDir, where orthogonal and diagonal headings alternate starting with
// east at 0.
bool IsDiagonal(MoveDir heading) { return heading % 2 == 1; }

// A cell that only an actor that is no target may share.
bool PlainCellPasses(uint16_t code) {
    if (code == 0) {
        return true;
    }
    if (OccupantIsTileCode(code)) {
        return false;
    }
    return !(OccupantActor(code)->flags & TARGETABLE);
}

bool PlainTileTest(int x, int y) { return TileOnMap(x, y) && PlainCellPasses(tileOccupant[x][y]); }

// Claims the tile before the actor has moved there: x and y stay behind and stepLeft holds the
// distance still to go. The caller must have checked that the tile is on the map.
void EnterTile(Actor* actor, int x, int y) {
    actor->gridX = static_cast<uint16_t>(x);
    actor->gridY = static_cast<uint16_t>(y);
    actor->area = static_cast<uint8_t>(MapWord(0, x, y) - AREABASE);
    actor->stepLeft = TILEUNIT;
}

// The door test of an orthogonal step: 0 blocked, 1 free to enter, 2 the
// actor now waits for a door.
int DoorTileTest(Actor* actor, int x, int y) {
    if (!TileOnMap(x, y)) {
        return 0;
    }
    const uint16_t code = tileOccupant[x][y];
    if (code == 0) {
        return 1;
    }
    if (OccupantIsActor(code)) {
        // An actor that is no target, such as a corpse after KillEnemy, does not block the way.
        return OccupantActor(code)->flags & TARGETABLE ? 0 : 1;
    }
    if (!IsDoorCode(code)) {
        return 0;
    }
    const int door = DoorOfCode(code);
    if (recordingDemo) {
        // Demos step into the doorway at once; the area follows on arrival.
        // The door is the same code & 0x7F as in normal play: masking with
        // 0x3F would name door d - 64 on a level with more than 64 doors.
        actor->gridX = static_cast<uint16_t>(x);
        actor->gridY = static_cast<uint16_t>(y);
    }
    RequestDoorOpen(door);
    // One is added so that door 0 becomes -1 and stays distinct from a finished step, which is 0.
    // Door 5 is stored as -6 and WaitForDoor turns it back into 5.
    actor->stepLeft = -(door + 1);
    return 2;
}

// These kinds do not ask for doors: a door cell blocks them like a wall.
bool UsesPlainTest(const Actor* actor) {
    return actor->kind == KIND_HOUND || actor->kind == KIND_DECOY || actor->kind == KIND_PHANTOM;
}

// Tries each heading in order; true as soon as one can be walked.
bool TryHeadings(Actor* actor, const MoveDir* headings, int count, MoveDir skip) {
    for (int i = 0; i < count; ++i) {
        if (headings[i] == MD_NONE || headings[i] == skip) {
            continue;
        }
        // The heading is written before the test, since TryStep reads it from the actor. After a
        // failure it still holds the last one tried, so callers that give up must set MD_NONE
        // themselves.
        actor->heading = headings[i];
        if (TryStep(actor)) {
            return true;
        }
    }
    return false;
}

// The random sweep shared by the chase and flee choices.
bool TrySweep(Actor* actor, MoveDir skip) {
    static const MoveDir northFirst[3] = {MD_NORTH, MD_NORTHWEST, MD_WEST};
    static const MoveDir westFirst[3] = {MD_WEST, MD_NORTHWEST, MD_NORTH};
    return TryHeadings(actor, US_RandomByte() > 128 ? northFirst : westFirst, 3, skip);
}

void HeadingsTowardPlayer(const Actor* actor, int& dx, int& dy) {
    dx = playerActor->gridX - actor->gridX;
    dy = playerActor->gridY - actor->gridY;
}

// A diagonal moves the full distance on both axes, so it crosses a tile in the same time as an
// orthogonal step. A negative move takes a step back.
void MoveAlongHeading(Actor* actor, int32_t move) {
    actor->x += headingStepX[actor->heading] * move;
    actor->y += headingStepY[actor->heading] * move;
}

// Tests a square around the player, not a circle.
bool NearPlayer(const Actor* actor, Fixed16 distance) {
    return std::abs(actor->x - playerActor->x) <= distance && std::abs(actor->y - playerActor->y) <= distance;
}

// One pass of the sight line along one axis. fineA/fineB are the actor's
// coordinates in 1/256 tile on the stepped axis and the other one, targetA and
// targetB the player's; cellAt reads tileGrid with (stepped, other) in order.
bool SightPassClear(int fineA, int fineB, int targetA, int targetB, bool steppedIsX) {
    const int deltaA = targetA - fineA;
    const int deltaB = targetB - fineB;
    // Sideways change in 1/256 tile per whole tile stepped. The caller must make sure that the two
    // tiles differ on the stepped axis, or this divides by zero.
    int slope = deltaB * 256 / std::abs(deltaA);
    slope = slope > 32767 ? 32767 : slope < -32767 ? -32767 : slope;
    const bool forward = targetA > fineA;
    // Distance to the first grid line in the direction of travel. From 384 towards 1152 it is 128;
    // with deltaB 384 the slope is 128, so the line has shifted by 64 when it enters tile 2.
    const int partial = forward ? 256 - (fineA & 0xFF) : fineA & 0xFF;
    int across = fineB + ((partial * slope) >> 8);
    const int step = forward ? 1 : -1;
    const int lastTile = targetA >> 8;
    for (int tile = (fineA >> 8) + step;; tile += step) {
        const int otherTile = across >> 8;
        if (tile < 0 || tile >= GRIDSIZE || otherTile < 0 || otherTile >= GRIDSIZE) {
            return false;
        }
        const uint8_t cell = steppedIsX ? tileGrid[tile][otherTile] : tileGrid[otherTile][tile];
        // otherTile was taken before this, so across now belongs to the far side of the tile, and
        // across minus half the slope is the crossing at its middle.
        across += slope;
        if (cell != 0) {
            if (!IsDoorCode(cell)) {
                return false;
            }
            // The crossing is compared as a whole fine coordinate, so doors far
            // down or right on the map must open further before they let sight through.
            const unsigned intercept = static_cast<unsigned>(across - slope / 2);
            if (doorOpenAmount[DoorOfCode(cell)] < intercept) {
                return false;
            }
        }
        if (tile == lastTile) {
            return true;
        }
    }
}

// The results start at 1 because a reactTics of 0 means that no delay is running. A sentry gets 1
// to 64 tics, elites and brutes 1 to 43, hounds 1 to 32.
int16_t ReactionTics(const Actor* actor) {
    switch (actor->kind) {
        case KIND_SENTRY: return static_cast<int16_t>(US_RandomByte() / 4 + 1);
        case KIND_CAPTAIN: return 2;
        case KIND_ELITE:
        case KIND_BRUTE: return static_cast<int16_t>(US_RandomByte() / 6 + 1);
        case KIND_HOUND: return static_cast<int16_t>(US_RandomByte() / 8 + 1);
        default: return REACT_BOSS;
    }
}

// What changes when an actor of this kind notices the player. A kind without a row keeps its state
// and speed but still enters attack mode.
struct NoticeRule {
    ActorKind kind;
    int sound;     // -1: none
    bool atActor;  // placed at the actor, else plain
    int chaseState;
    // Multiplies the speed the actor has at that moment, so applying a rule twice would speed it
    // up twice.
    int speedFactor;  // 0: the fixed speed below
    int32_t fixedSpeed;
};

const NoticeRule noticeRules[] = {
    {KIND_SENTRY, SOUND_SENTRYALERT, true, ST_SENTRY_CHASE, 3, 0},
    {KIND_CAPTAIN, SOUND_CAPTAINALERT, true, ST_CAPTAIN_CHASE, 5, 0},
    {KIND_ELITE, SOUND_ELITEALERT, true, ST_ELITE_CHASE, 4, 0},
    {KIND_HOUND, SOUND_HOUNDALERT, true, ST_HOUND_CHASE, 2, 0},
    {KIND_BRUTE, -1, false, ST_BRUTE_CHASE, 3, 0},
    {KIND_WARDEN, SOUND_WARDENALERT, false, ST_WARDEN_CHASE, 0, 1536},
    {KIND_WARDEN2, SOUND_WARDEN2ALERT, false, ST_WARDEN2_CHASE, 3, 0},
    {KIND_DARTER, SOUND_DARTERALERT, false, ST_DARTER_CHASE, 3, 0},
    {KIND_DECOY, SOUND_DECOYALERT, false, ST_DECOY_CHASE, 3, 0},
    {KIND_ARMORED, SOUND_BOSSALERT, false, ST_ARMORED_CHASE, 3, 0},
    {KIND_UNARMORED, SOUND_BOSSALERT, false, ST_UNARMORED_CHASE, 5, 0},
    {KIND_BOMBER, SOUND_BOMBERALERT, false, ST_BOMBER_CHASE, 3, 0},
    {KIND_GUNNER, SOUND_GUNNERALERT, false, ST_GUNNER_CHASE, 3, 0},
};

// A kind without a row gives no score, drop or new state when killed, yet is still counted and
// stops being a target.
struct DeathRule {
    ActorKind kind;
    int32_t score;
    int drop;  // ItemKind, -1 none
    int deathState;
    bool recordsKillSpot;
};

const DeathRule deathRules[] = {
    {KIND_SENTRY, 100, ITEM_SMALLCLIP, ST_SENTRY_DIE, false},
    {KIND_CAPTAIN, 400, ITEM_SMALLCLIP, ST_CAPTAIN_DIE, false},
    {KIND_ELITE, 500, ITEM_SMALLCLIP, ST_ELITE_DIE, false},
    {KIND_BRUTE, 700, ITEM_SMALLCLIP, ST_BRUTE_DIE, false},
    {KIND_HOUND, 200, -1, ST_HOUND_DIE, false},
    {KIND_WARDEN, 5000, ITEM_KEY1, ST_WARDEN_DIE, true},
    {KIND_WARDEN2, 5000, ITEM_KEY1, ST_WARDEN2_DIE, false},
    {KIND_DARTER, 5000, ITEM_KEY1, ST_DARTER_DIE, true},
    {KIND_DECOY, 2000, -1, ST_DECOY_DIE, false},
    {KIND_ARMORED, 5000, -1, ST_ARMORED_DIE, false},
    {KIND_UNARMORED, 5000, ITEM_KEY1, ST_UNARMORED_DIE, true},
    {KIND_BOMBER, 5000, -1, ST_BOMBER_DIE, true},
    {KIND_GUNNER, 5000, -1, ST_GUNNER_DIE, true},
};

void EnterPain(Actor* actor) {
    int first = 0;
    switch (actor->kind) {
        case KIND_SENTRY: first = ST_SENTRY_PAIN1; break;
        case KIND_CAPTAIN: first = ST_CAPTAIN_PAIN1; break;
        case KIND_ELITE: first = ST_ELITE_PAIN1; break;
        case KIND_BRUTE: first = ST_BRUTE_PAIN1; break;
        default: return;
    }
    // The parity of the remaining life picks one of two adjacent states: 7 gives the first, 6 the
    // second. Kinds not listed above keep their current state.
    SetActorState(actor, EnemyState(actor->life % 2 ? first : first + 1));
}

void SpawnSplash(const Actor* victim) {
    // The splash is only decoration: with the pool full the hit goes unmarked
    // rather than ending the game.
    Actor* splash = SpawnActorAt(victim, EnemyState(ST_SPLASH), 1, KIND_SPLASH, OCCUPYIFFREE);
    if (!splash) return;
    splash->area = victim->area;
    splash->heading = MD_NONE;
    splash->angle = SPLASH_ANGLE;
}

void ClearOwnCell(const Actor* actor) {
    uint16_t& cell = tileOccupant[actor->gridX % GRIDSIZE][actor->gridY % GRIDSIZE];
    // The cell is emptied only if it names this actor; otherwise another occupant or a wall could
    // be wiped out.
    if (cell == ActorOccupant(actor)) {
        cell = 0;
    }
}

// Waits at a door the actor asked to open. False while it is not open yet.
bool WaitForDoor(Actor* actor, DoorWait rule) {
    while (actor->stepLeft < 0) {
        const int door = -actor->stepLeft - 1;
        // The request is repeated on every call while the actor waits, since the door may not have
        // stayed on its way open.
        RequestDoorOpen(door);
        if (doorList[door].motion != DOOR_OPEN) {
            return false;
        }
        // Clears the door wait. If the step below meets a door again, stepLeft turns negative once
        // more and the loop repeats.
        actor->stepLeft = TILEUNIT;
        if (rule == DOORWAIT_RETRY || !recordingDemo) {
            // Something may have stepped into the doorway meanwhile: then the
            // actor stays on its tile and chooses anew at its centre.
            if (!TryStep(actor)) {
                // With 0 left, WalkActor treats the actor as arrived, puts it on the centre of its
                // tile and has it choose a heading.
                actor->stepLeft = 0;
            }
        }
    }
    return true;
}

}  // namespace

// True means either that the next tile was entered or that the actor now waits for a door; the
// sign of stepLeft tells which. On false the actor's tile and stepLeft are unchanged.
bool TryStep(Actor* actor) {
    const MoveDir heading = actor->heading;
    if (heading > MD_NONE || heading < MD_EAST) {
        EndProgram("Walk: Bad dir");
    }
    if (heading == MD_NONE) {
        return false;
    }
    const int x = actor->gridX;
    const int y = actor->gridY;
    const int nextX = x + headingStepX[heading];
    const int nextY = y + headingStepY[heading];
    if (!TileOnMap(nextX, nextY)) {
        return false;
    }
    // An inert actor skips all occupancy tests; just the map edge stops it.
    if (actor->kind != KIND_INERT) {
        if (IsDiagonal(heading)) {
            // Both tiles beside the diagonal must be passable as well as the target, so an actor
            // cannot cut across the corner of a wall.
            if (!PlainTileTest(nextX, nextY) || !PlainTileTest(nextX, y) || !PlainTileTest(x, nextY)) {
                return false;
            }
        } else if (UsesPlainTest(actor)) {
            if (!PlainTileTest(nextX, nextY)) {
                return false;
            }
        } else {
            const int result = DoorTileTest(actor, nextX, nextY);
            if (result != 1) {
                // A door wait returns before EnterTile, which would overwrite the negative
                // stepLeft with a full tile.
                return result == 2;
            }
        }
    }
    EnterTile(actor, nextX, nextY);
    return true;
}

void ChooseChaseHeading(Actor* actor) {
    // Turning back is withheld from the first attempts and tried when nothing else works, which
    // keeps an actor from swinging to and fro between two tiles.
    const MoveDir turnaround = oppositeHeading[actor->heading];
    int dx = 0, dy = 0;
    HeadingsTowardPlayer(actor, dx, dy);
    MoveDir d1 = dx > 0 ? MD_EAST : dx < 0 ? MD_WEST : MD_NONE;
    MoveDir d2 = dy > 0 ? MD_SOUTH : dy < 0 ? MD_NORTH : MD_NONE;
    // The longer distance is tried first: with dx 2 and dy -5 the order is north, then east. On a
    // tie the horizontal heading stays first.
    if (std::abs(dy) > std::abs(dx)) {
        std::swap(d1, d2);
    }
    const MoveDir old = actor->heading;
    const MoveDir preferred[3] = {d1, d2, old};
    if (TryHeadings(actor, preferred, 3, turnaround) || TrySweep(actor, turnaround) ||
        TryHeadings(actor, &turnaround, 1, MD_NONE)) {
        return;
    }
    actor->heading = MD_NONE;
}

void ChooseDodgeHeading(Actor* actor) {
    MoveDir turnaround = MD_NONE;
    // NoticePlayer sets FIRSTSHOT, so the first dodge after noticing may turn straight round;
    // later ones treat that as a last resort.
    if (actor->flags & FIRSTSHOT) {
        actor->flags &= ~FIRSTSHOT;
    } else {
        turnaround = oppositeHeading[actor->heading];
    }
    int dx = 0, dy = 0;
    HeadingsTowardPlayer(actor, dx, dy);
    MoveDir c[5];
    // Entries 1 and 2 lead towards the player and 3 and 4 away. A difference of 0 counts as west
    // or north, so there is a valid pair for the diagonal lookup.
    c[1] = dx > 0 ? MD_EAST : MD_WEST;
    c[3] = dx > 0 ? MD_WEST : MD_EAST;
    c[2] = dy > 0 ? MD_SOUTH : MD_NORTH;
    c[4] = dy > 0 ? MD_NORTH : MD_SOUTH;
    const auto swapPairs = [&c] {
        std::swap(c[1], c[2]);
        std::swap(c[3], c[4]);
    };
    // Puts the shorter axis first, so the actor tends to sidestep. With dx 3 and dy 1 the order
    // becomes south, east, north, west, with southeast ahead of them all; a low random byte swaps
    // the pairs back.
    if (std::abs(dx) > std::abs(dy)) {
        swapPairs();
    }
    if (US_RandomByte() < 128) {
        swapPairs();
    }
    c[0] = diagonalHeading[c[1]][c[2]];
    if (TryHeadings(actor, c, 5, turnaround) || TryHeadings(actor, &turnaround, 1, MD_NONE)) {
        return;
    }
    actor->heading = MD_NONE;
}

// Heads away from the player along the longer distance first. With dx -4 and dy 1 that is east,
// then north. Turning round is allowed here, unlike in a chase.
void ChooseFleeHeading(Actor* actor) {
    int dx = 0, dy = 0;
    HeadingsTowardPlayer(actor, dx, dy);
    MoveDir d[2] = {dx < 0 ? MD_EAST : MD_WEST, dy < 0 ? MD_SOUTH : MD_NORTH};
    if (std::abs(dy) > std::abs(dx)) {
        std::swap(d[0], d[1]);
    }
    if (TryHeadings(actor, d, 2, MD_NONE) || TrySweep(actor, MD_NONE)) {
        return;
    }
    actor->heading = MD_NONE;
}

void FollowPathMarker(Actor* actor) {
    const uint16_t code = MapWord(1, actor->gridX % GRIDSIZE, actor->gridY % GRIDSIZE);
    // A tile without a marker leaves the heading alone, so the actor goes straight on.
    if (code >= PATH_FIRSTMARKER && code <= PATH_LASTMARKER) {
        actor->heading = static_cast<MoveDir>(code - PATH_FIRSTMARKER);
    }
    // Must precede TryStep, which may store a door wait in stepLeft; setting it afterwards would
    // erase the wait.
    actor->stepLeft = TILEUNIT;
    if (!TryStep(actor)) {
        actor->heading = MD_NONE;
    }
}

// The caller keeps move below stepLeft, as WalkActor does, so the actor does not overshoot its
// tile.
void MoveObj(Actor* actor, int32_t move) {
    if (actor->heading == MD_NONE) {
        return;
    }
    if (actor->heading < MD_EAST || actor->heading > MD_NONE) {
        EndProgram("MoveObj: bad dir!");
    }
    MoveAlongHeading(actor, move);
    if (AreaIsReached(actor->area) && NearPlayer(actor, PLAYERCONTACT) && actor->unsighted == 0) {
        if (actor->kind == KIND_PHANTOM) {
            HurtPlayer(2 * frameTics, actor);
        }
        // The step is undone and stepLeft left alone, so position and remaining distance still
        // agree and the walk can resume when the player moves off.
        MoveAlongHeading(actor, -move);
        return;
    }
    actor->stepLeft -= move;
}

// Runs one pass for each axis on which the two tiles differ; both must be clear. Skipping an axis
// with equal tiles also keeps SightPassClear from dividing by zero. Within one tile the view is
// clear.
bool HasLineOfSight(Actor* actor) {
    const int fineX = actor->x >> 8;
    const int fineY = actor->y >> 8;
    const int playerX = playerFineX;
    const int playerY = playerFineY;
    if ((fineX >> 8) != (playerX >> 8) && !SightPassClear(fineX, fineY, playerX, playerY, true)) {
        return false;
    }
    if ((fineY >> 8) != (playerY >> 8) && !SightPassClear(fineY, fineX, playerY, playerX, false)) {
        return false;
    }
    return true;
}

bool CanSeePlayer(Actor* actor) {
    if (!AreaIsReached(actor->area)) {
        return false;
    }
    const Fixed16 dx = playerActor->x - actor->x;
    const Fixed16 dy = playerActor->y - actor->y;
    // At close range neither the actor's heading nor the walls between are considered.
    if (std::abs(dx) < CLOSESIGHT && std::abs(dy) < CLOSESIGHT) {
        return true;
    }
    // The player must lie in the half plane ahead of the heading; y grows to the south. Heading
    // MD_NONE sees in all directions.
    switch (actor->heading) {
        case MD_EAST:
            if (dx < 0) return false;
            break;
        case MD_NORTH:
            if (dy > 0) return false;
            break;
        case MD_WEST:
            if (dx > 0) return false;
            break;
        case MD_SOUTH:
            if (dy < 0) return false;
            break;
        case MD_NORTHEAST:
            // Facing northeast, a player at dx 2, dy 1 passes and one at dx 1, dy 2 does not.
            if (!recordingDemo && dy > dx) return false;
            break;
        case MD_NORTHWEST:
            if (!recordingDemo && dy > -dx) return false;
            break;
        case MD_SOUTHWEST:
            if (!recordingDemo && dx > dy) return false;
            break;
        case MD_SOUTHEAST:
            if (!recordingDemo && -dx > dy) return false;
            break;
        default: break;
    }
    return HasLineOfSight(actor);
}

// Returns true in the call that puts the actor in attack mode. A first sighting or noise starts
// the delay and returns false.
bool SightPlayer(Actor* actor) {
    if (actor->flags & ATTACKMODE) {
        EndProgram("An actor in ATTACKMODE called SightPlayer!");
    }
    if (actor->reactTics != 0) {
        // Once started, the delay runs on without looking again, even if the player has gone. With
        // 10 tics and frames of 4 it goes to 6, 2 and -2, so the actor reacts on the third call.
        actor->reactTics = static_cast<int16_t>(actor->reactTics - frameTics);
        if (actor->reactTics > 0) {
            return false;
        }
        actor->reactTics = 0;
        NoticePlayer(actor);
        return true;
    }
    if (!AreaIsReached(actor->area)) {
        return false;
    }
    // A deaf actor ignores noise until it has seen the player once; for others, noise in a reached
    // area is enough.
    if (actor->flags & DEAF) {
        if (!CanSeePlayer(actor)) {
            return false;
        }
        actor->flags &= ~DEAF;
    } else if (!playerNoise && !CanSeePlayer(actor)) {
        return false;
    }
    actor->reactTics = ReactionTics(actor);
    return false;
}

void NoticePlayer(Actor* actor) {
    for (const NoticeRule& rule : noticeRules) {
        if (rule.kind != actor->kind) {
            continue;
        }
        if (rule.sound >= 0) {
            if (rule.atActor) {
                PlaySoundAt(rule.sound, actor->x, actor->y);
            } else {
                SD_PlaySound(rule.sound);
            }
        }
        SetActorState(actor, EnemyState(rule.chaseState));
        actor->moveSpeed = rule.speedFactor ? actor->moveSpeed * rule.speedFactor : rule.fixedSpeed;
        break;
    }
    if (actor->stepLeft < 0) {
        // Gives up waiting at a door, so the chase can choose a new heading at once.
        actor->stepLeft = 0;
    }
    // ATTACKMODE keeps SightPlayer and HurtEnemy from running this again, which would multiply the
    // speed a second time.
    actor->flags |= ATTACKMODE | FIRSTSHOT;
}

void HurtEnemy(Actor* actor, int points) {
    playerNoise = 1;
    const bool surprised = !(actor->flags & ATTACKMODE);
    // An actor not yet in attack mode takes double damage: 10 points cost it 20 life.
    actor->life = static_cast<int16_t>(actor->life - (surprised ? 2 * points : points));
    SpawnSplash(actor);
    if (actor->life <= 0) {
        KillEnemy(actor);
        return;
    }
    if (surprised) {
        // Must come before EnterPain: it sets the chase state, which would otherwise replace the
        // pain state.
        NoticePlayer(actor);
    }
    EnterPain(actor);
}

int KillDrop(ActorKind kind) {
    for (const DeathRule& rule : deathRules) {
        if (rule.kind == kind) return rule.drop;
    }
    return -1;
}

void KillEnemy(Actor* actor) {
    // The actor may still be entered in the tile it was walking into; a
    // corpse left there would keep that tile (say, a doorway) occupied.
    ClearOwnCell(actor);
    // gridX and gridY may already name the tile ahead; the corpse and its drop belong where the
    // body actually is.
    if (TileOnMap(TileOf(actor->x), TileOf(actor->y))) {
        actor->gridX = static_cast<uint16_t>(TileOf(actor->x));
        actor->gridY = static_cast<uint16_t>(TileOf(actor->y));
    }
    for (const DeathRule& rule : deathRules) {
        if (rule.kind != actor->kind) {
            continue;
        }
        AddScore(rule.score);
        SetActorState(actor, EnemyState(rule.deathState));
        int drop = rule.drop;
        if (actor->kind == KIND_ELITE && gameState.topWeapon <= WEAPON_PISTOL) {
            // An elite leaves a rifle in place of the clip while the player owns nothing better
            // than a pistol.
            drop = ITEM_RIFLE;
        }
        if (drop >= 0) {
            PlaceItemType(drop, actor->gridX, actor->gridY);
        }
        if (rule.recordsKillSpot) {
            // The spot recorded is where the player stands, not where the actor fell.
            gameState.killSpotX = playerActor->x;
            gameState.killSpotY = playerActor->y;
        }
        if (actor->kind == KIND_ARMORED) {
            // Cancels the increment below, so this death leaves the count unchanged.
            --gameState.killsMade;  // its second form counts the kill
        }
        break;
    }
    ++gameState.killsMade;
    actor->flags &= ~TARGETABLE;
    // The tile has changed since the first call, so the cell under the body is cleared as well.
    ClearOwnCell(actor);
    actor->flags |= OCCUPYIFFREE;
}

void WalkActor(Actor* actor, const WalkRules& rules) {
    // An actor with no way to go asks for a heading again on each call.
    if (actor->heading == MD_NONE) {
        rules.choose(actor);
        if (actor->heading == MD_NONE) {
            return;
        }
    }
    int32_t move = actor->moveSpeed * frameTics;
    while (move > 0) {
        // Distance left over when a door stops the actor is dropped, not saved for the next frame.
        if (rules.doorWait != DOORWAIT_NONE && !WaitForDoor(actor, rules.doorWait)) {
            return;
        }
        if (rules.beforeStep && rules.beforeStep(actor, move)) {
            return;
        }
        // Equality counts as arrival. With 1000 to move and 300 left, the actor reaches the
        // centre, chooses again and walks on with 700.
        if (move < actor->stepLeft) {
            MoveObj(actor, move);
            return;
        }
        if (rules.checkPathBounds && (actor->gridX > GRIDSIZE || actor->gridY > GRIDSIZE)) {
            EndProgram("T_Path hit a wall at %u,%u, dir %u", actor->gridX, actor->gridY,
                       static_cast<unsigned>(actor->heading));
        }
        // Snapping to the exact centre keeps x and y in line with the tile grid, whatever distance
        // was left.
        actor->x = TileCenter(actor->gridX);
        actor->y = TileCenter(actor->gridY);
        // Saved first because choosing a heading sets stepLeft for the next tile.
        const int32_t stepped = actor->stepLeft;
        rules.choose(actor);
        move -= stepped;
        if (actor->heading == MD_NONE) {
            return;
        }
    }
}
