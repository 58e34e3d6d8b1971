/*
 * Turns one map into figures. AnalyseMap first floods the map from the player's start with Reach,
 * then walks the tiles once, passing enemies, items and doors to the Count functions and comparing
 * what it finds with the flood's result. The flood has to finish first, since finishability,
 * reached floor and the unreachable list all read it. Tiles are addressed by one index, y * SIDE +
 * x, in both planes used here: plane 0 holds walls, doors and floor, plane 1 the objects.
 */
#include "content/map_analysis.h"

#include <algorithm>

#include "world/actor_movement.h"
#include "world/enemies.h"
#include "world/level_setup.h"
#include "world/player.h"

namespace {

constexpr int SIDE = GRIDSIZE;
constexpr int TOUGHEST = 3;  // hitPointTable row of the hardest difficulty
constexpr uint16_t FIRST_STATIC_CODE = 23;
constexpr uint16_t LAST_FLOORCODE = AREABASE + AREACOUNT - 1;
constexpr int BOSS_HITPOINTS_PER_THREAT = 40;

uint16_t Word(const MapData& map, int plane, int at) { return map.planes[plane][at]; }

// The ItemKind of a static object code, or -1 for a code that places none.
int StaticItem(uint16_t code) {
    // Codes follow the table's order, so 23 is row 0 and 25 is row 2. The range test keeps the
    // index inside the table.
    if (code < FIRST_STATIC_CODE || code >= FIRST_STATIC_CODE + STATIC_TABLE_ROWS) return -1;
    return staticInfoTable[code - FIRST_STATIC_CODE].item;
}

bool IsFloor(uint16_t tile) { return tile >= DEAF_MARKER && tile <= LAST_FLOORCODE; }
bool IsDoor(uint16_t tile) { return tile >= DOOR_FIRSTCODE && tile <= DOOR_LASTCODE; }
// Door codes come in pairs per lock, so the division drops the orientation: offsets 2 and 3 from
// DOOR_FIRSTCODE both give lock 1, offsets 10 and 11 give ELEVATOR_LOCK.
int DoorLock(uint16_t tile) { return (tile - DOOR_FIRSTCODE) / 2; }
constexpr int ELEVATOR_LOCK = 5;

// A boss is any kind not named here. A new ordinary kind has to be added to this list and given
// its own case in Threat, or both treat it as a boss.
bool IsBoss(ActorKind kind) {
    return kind != KIND_SENTRY && kind != KIND_CAPTAIN && kind != KIND_ELITE && kind != KIND_HOUND &&
           kind != KIND_BRUTE && kind != KIND_PHANTOM;
}

int EnemyHitPoints(const PlacedEnemy& enemy) {
    int points = hitPointTable[TOUGHEST][enemy.column];
    if (enemy.kind == KIND_ARMORED) points += unarmoredLife[TOUGHEST];
    return points;
}

int PistolShots(const PlacedEnemy& enemy) {
    // Rounds up, since a partly needed shot must still be fired. The armoured boss's two forms are
    // rounded apart, so spare damage on the first is not credited to the second: were a hit worth
    // 10, 25 and 25 points would take 3 + 3 = 6 shots, not 5.
    auto shots = [](int points) { return (points + PISTOL_FAR_DAMAGE - 1) / PISTOL_FAR_DAMAGE; };
    if (enemy.kind == KIND_PHANTOM) return 0;  // cannot be killed
    int count = shots(hitPointTable[TOUGHEST][enemy.column]);
    if (enemy.kind == KIND_ARMORED) count += shots(unarmoredLife[TOUGHEST]);
    return count;
}

// Health a careful player loses to one enemy: rank and file by how hard they hit and how
// long they stand, bosses by their hit points. A design figure for the supply rules.
int Threat(const PlacedEnemy& enemy) {
    switch (enemy.kind) {
        case KIND_SENTRY: return 3;
        case KIND_CAPTAIN: return 4;
        case KIND_ELITE: return 6;
        case KIND_HOUND: return 2;
        case KIND_BRUTE: return 6;
        case KIND_PHANTOM: return 3;
        // Integer division: 100 points give 2, and anything under 40 gives 0.
        default: return EnemyHitPoints(enemy) / BOSS_HITPOINTS_PER_THREAT;
    }
}

}  // namespace

const char* ItemKindName(int item) {
    switch (item) {
        case ITEM_SCENERY: return "scenery";
        case ITEM_BLOCKING: return "scenery that blocks the way";
        case ITEM_BLOOD: return "blood";
        case ITEM_FOOD: return "food";
        case ITEM_MEDKIT: return "medical kit";
        case ITEM_KEY1: return "key 1";
        case ITEM_KEY2: return "key 2";
        case ITEM_KEY3: return "key 3";
        case ITEM_KEY4: return "key 4";
        case ITEM_TREASURE100:
        case ITEM_TREASURE500:
        case ITEM_TREASURE1000:
        case ITEM_TREASURE5000: return "treasure";
        case ITEM_CLIP: return "clip";
        case ITEM_SMALLCLIP: return "small clip";
        case ITEM_RIFLE: return "rifle";
        case ITEM_GATLING: return "gatling gun";
        case ITEM_MEAL: return "meal";
        case ITEM_HEALTHORB: return "full-health orb";
        default: return "item";
    }
}

namespace {

std::string DoorName(uint16_t tile) {
    const int lock = DoorLock(tile);
    if (lock == 0) return "door";
    if (lock == ELEVATOR_LOCK) return "lift door";
    return "key-" + std::to_string(lock) + " door";
}

// Flood from the start, again each time a new key opens more doors.
class Reach {
  public:
    explicit Reach(const MapData& map) : map_(map), reached_(SIDE * SIDE, false), pushed_(SIDE * SIDE, false) {}

    void FloodFrom(int start) {
        reached_[start] = true;
        // Each pass starts again from all tiles reached so far, because a door refused before its
        // key was found may not be tried again within that pass. newKey is set only for a key not
        // yet held, so four keys allow at most five passes.
        for (bool newKey = true; newKey;) {
            newKey = false;
            std::vector<int> queue;
            for (int at = 0; at < SIDE * SIDE; ++at)
                if (reached_[at]) queue.push_back(at);
            // The queue grows during this loop, so it is walked by index; push_back could
            // invalidate iterators.
            for (size_t i = 0; i < queue.size(); ++i) {
                const int at = queue[i];
                const int item = StaticItem(Word(map_, 1, at));
                if (item >= ITEM_KEY1 && item <= ITEM_KEY4 && !keys_[item - ITEM_KEY1])
                    keys_[item - ITEM_KEY1] = newKey = true;
                for (int step : {-1, 1, -SIDE, SIDE}) {
                    const int next = Neighbour(at, step);
                    if (next < 0 || reached_[next]) continue;
                    // Walkable is asked first because Pushable records a push as a side effect. A
                    // push-wall refused from this side stays unreached and can still be tried from
                    // another.
                    if (Walkable(next) || Pushable(next, step)) {
                        reached_[next] = true;
                        queue.push_back(next);
                    }
                }
            }
        }
    }

    const std::vector<bool>& Reached() const { return reached_; }
    int Pushed() const { return static_cast<int>(std::count(pushed_.begin(), pushed_.end(), true)); }

  private:
    // Works in x and y so that a step cannot wrap into the next row: from index 63, step 1 gives x
    // = 64 and returns -1 instead of tile 64.
    static int Neighbour(int at, int step) {
        const int x = at % SIDE + (step == 1) - (step == -1), y = at / SIDE + (step == SIDE) - (step == -SIDE);
        return x < 0 || y < 0 || x >= SIDE || y >= SIDE ? -1 : y * SIDE + x;
    }
    bool FreeFloor(int at) const {
        return IsFloor(Word(map_, 0, at)) && StaticItem(Word(map_, 1, at)) != ITEM_BLOCKING;
    }
    bool Walkable(int at) const {
        const uint16_t tile = Word(map_, 0, at);
        if (IsDoor(tile)) {
            const int lock = DoorLock(tile);
            // Locks 1 to 4 index keys_ from 0, so the keyless locks, 0 and the lift's, must be
            // ruled out before the lookup.
            return lock == 0 || lock == ELEVATOR_LOCK || keys_[lock - 1];
        }
        return FreeFloor(at) || pushed_[at];
    }
    // A push-wall moves only onto a free tile behind it.
    bool Pushable(int at, int step) {
        if (Word(map_, 1, at) != PUSHWALL_MARKER || IsFloor(Word(map_, 0, at))) return false;
        const int beyond = Neighbour(at, step);
        if (beyond < 0 || !FreeFloor(beyond)) return false;
        // The mark feeds Pushed(). The caller marks the tile reached at once, so the flood does
        // not push the same wall again.
        pushed_[at] = true;
        return true;
    }

    const MapData& map_;
    std::vector<bool> reached_, pushed_;
    bool keys_[4] = {false, false, false, false};
};

// The first start in row order wins. Without one AnalyseMap skips the flood, and every tile stays
// unreached.
int StartTile(const MapData& map) {
    for (int at = 0; at < SIDE * SIDE; ++at)
        if (Word(map, 1, at) >= 19 && Word(map, 1, at) <= 22) return at;
    return -1;
}

// A switch counts when the player can stand to its west or east; north and south are not tried. A
// reached tile of SECRET_AREACODE does not count, so a switch usable only from there does not make
// the map finishable.
bool SwitchUsable(const MapData& map, const std::vector<bool>& reached, int at) {
    for (int side : {at - 1, at + 1}) {
        if (side / SIDE != at / SIDE) continue;
        if (reached[side] && Word(map, 0, side) != SECRET_AREACODE) return true;
    }
    return false;
}

void CountEnemy(MapFigures& figures, const PlacedEnemy& enemy) {
    auto tally = std::find_if(figures.enemies.begin(), figures.enemies.end(),
                              [&](const MapEnemyTally& t) { return t.kind == enemy.kind; });
    if (tally == figures.enemies.end())
        tally = figures.enemies.insert(figures.enemies.end(), MapEnemyTally{enemy.kind});
    tally->count++;
    tally->hitPoints += EnemyHitPoints(enemy);
    figures.enemyCount++;
    figures.enemyHitPoints += EnemyHitPoints(enemy);
    if (IsBoss(enemy.kind)) figures.bossHitPoints += EnemyHitPoints(enemy);
    figures.pistolShots += PistolShots(enemy);
    figures.threat += Threat(enemy);
    const int drop = KillDrop(enemy.kind);
    // A negative drop means the kind leaves nothing.
    if (drop >= 0) figures.dropRounds += ItemRounds(drop);
}

void CountItem(MapFigures& figures, int item) {
    figures.rounds += ItemRounds(item);
    figures.healing += ItemHealing(item);
    // The range test relies on the treasure kinds being consecutive in the enum.
    if ((item >= ITEM_TREASURE100 && item <= ITEM_TREASURE5000) || item == ITEM_HEALTHORB) figures.treasures++;
    figures.treasureScore += ItemScore(item);
    if (item == ITEM_KEY1 || item == ITEM_KEY2) figures.keys[item - ITEM_KEY1]++;
}

void CountDoor(MapFigures& figures, uint16_t tile) {
    figures.doors++;
    const int lock = DoorLock(tile);
    // Locks 3 and 4 raise only the total, as lockedDoors has room for keys 1 and 2.
    if (lock == 1 || lock == 2) figures.lockedDoors[lock - 1]++;
    if (lock == ELEVATOR_LOCK) figures.elevatorDoors++;
}

}  // namespace

const char* EnemyKindName(ActorKind kind) {
    switch (kind) {
        case KIND_SENTRY: return "sentry";
        case KIND_CAPTAIN: return "captain";
        case KIND_ELITE: return "elite";
        case KIND_HOUND: return "hound";
        case KIND_WARDEN: return "warden";
        case KIND_DARTER: return "darter";
        case KIND_DECOY: return "decoy";
        case KIND_ARMORED: return "armoured boss";
        case KIND_BRUTE: return "brute";
        case KIND_PHANTOM: return "phantom";
        case KIND_WARDEN2: return "second warden";
        case KIND_BOMBER: return "bomber";
        case KIND_GUNNER: return "gunner";
        default: return "enemy";
    }
}

MapFigures AnalyseMap(const MapData& map) {
    MapFigures figures;
    Reach reach(map);
    const int start = StartTile(map);
    if (start >= 0) reach.FloodFrom(start);
    figures.reached = reach.Reached();
    figures.secretsReached = reach.Pushed();
    const std::vector<bool>& reached = figures.reached;
    for (int at = 0; at < SIDE * SIDE; ++at) {
        const uint16_t tile = Word(map, 0, at), thing = Word(map, 1, at);
        const int item = StaticItem(thing);
        // What the player would miss if this tile is unreached; empty when there is nothing to
        // report. A door's name replaces that of an object on the same tile, so a tile gives at
        // most one entry.
        std::string stranded;
        PlacedEnemy enemy{};
        if (EnemyOfCode(thing, enemy)) {
            CountEnemy(figures, enemy);
            stranded = EnemyKindName(enemy.kind);
        } else if (item > ITEM_BLOCKING) {
            CountItem(figures, item);
            stranded = ItemKindName(item);
        }
        if (IsDoor(tile)) {
            CountDoor(figures, tile);
            stranded = DoorName(tile);
        }
        if (thing == PUSHWALL_MARKER) figures.secrets++;
        // Doors and pushed walls can be reached but are not floor, so they are left out of both
        // counts and reachedTiles cannot exceed floorTiles.
        if (IsFloor(tile) && item != ITEM_BLOCKING) {
            figures.floorTiles++;
            figures.reachedTiles += reached[at];
        }
        if (thing == EXIT_MARKER && reached[at]) figures.finishable = true;
        if (tile == ELEVATORSWITCH && SwitchUsable(map, reached, at)) figures.finishable = true;
        if (!stranded.empty() && !reached[at]) figures.unreachable.push_back({at % SIDE, at / SIDE, stranded});
    }
    // Tallies were added in the order the kinds turned up on the map; sorting makes the result
    // independent of placement.
    std::sort(figures.enemies.begin(), figures.enemies.end(),
              [](const MapEnemyTally& a, const MapEnemyTally& b) { return a.kind < b.kind; });
    return figures;
}
