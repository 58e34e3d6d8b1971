/*
 * Holds a map to a table of rules and collects the breaches. MapRuleFaults wraps the map in a
 * bounds-checked MapView and runs the rules in table order, giving each a RuleFaults that stamps
 * the rule's name on whatever it adds to one shared list. CheckMapSlot turns that list into
 * DataFaults with a readable place and a file name. Rules only read the map and take nothing from
 * one another's results, though some leave a tile to another rule so that it is not reported
 * twice.
 */
#include "content/map_rules.h"

#include <utility>

#include "world/level_setup.h"
#include "world/player.h"

namespace {

constexpr int SIDE = GRIDSIZE;
constexpr uint16_t LAST_AREA = AREABASE + AREACOUNT - 1;
constexpr uint16_t LAST_PLAIN_WALL = 63;  // the walls a door jamb, a push-wall and the border can be
constexpr int EXIT_RUN_NORTH = 6;         // tiles north of the exit that the victory run and camera use
constexpr int CAMPAIGN_LIFT_MAPS = 2;     // maps 0 and 1 end at a lift, map 2 at the exit
constexpr int CAMPAIGN_LAST_MAP = 2;
constexpr int PATROL_FORM = 4;  // a patrolling form's code is its standing form's + 4

// Reads outside the grid give 0, which is no plain wall, floor or door. Rules can therefore look
// at neighbours of edge tiles without checking bounds, and a missing neighbour fails the test.
// pageLimit is a count: pages 0 to pageLimit - 1 exist.
struct MapView {
    const MapData& map;
    int slot, pageLimit;
    uint16_t Code(int plane, int x, int y) const {
        return x < 0 || y < 0 || x >= SIDE || y >= SIDE ? 0 : map.planes[plane][static_cast<size_t>(y) * SIDE + x];
    }
};

// Binds one rule's name to the fault list shared by all rules. It keeps a reference and a bare
// pointer, so the list and the name must outlive it.
class RuleFaults {
  public:
    RuleFaults(const char* rule, std::vector<MapFault>& list) : rule_(rule), list_(list) {}
    void Add(int x, int y, const std::string& what) { list_.push_back({rule_, x, y, what}); }
    // The position -1, -1 marks a fault of the map as a whole; CheckMapSlot tests for it before
    // printing coordinates.
    void AddToMap(const std::string& what) { Add(-1, -1, what); }

  private:
    const char* rule_;
    std::vector<MapFault>& list_;
};

std::string Text(int code) { return std::to_string(code); }

bool IsPlainWall(uint16_t code) { return code >= 1 && code <= LAST_PLAIN_WALL; }
bool IsFloor(uint16_t code) { return code >= DEAF_MARKER && code <= LAST_AREA; }  // the deaf marker is floor
bool IsAreaFloor(uint16_t code) { return code >= AREABASE && code <= LAST_AREA; }
bool IsDoor(uint16_t code) { return code >= DOOR_FIRSTCODE && code <= DOOR_LASTCODE; }
// Two codes share each lock, one per orientation: with doors starting at 90, codes 92 and 93 give
// lock 1 and code 97 gives lock 3.
int DoorLock(uint16_t code) { return (code - DOOR_FIRSTCODE) / 2; }
constexpr int LOCK_ELEVATOR = 5, FIRST_KEYLESS_LOCK = 3;  // keys 3 and 4 have no key items

// Walls 53..60 would show the sky panorama's pages, walls from 64 on the door pages or none.
bool IsUsableCode(uint16_t code) {
    const bool wall = (code >= 1 && code <= 52) || (code >= 61 && code <= LAST_PLAIN_WALL);
    const bool door = IsDoor(code) && (DoorLock(code) < FIRST_KEYLESS_LOCK || DoorLock(code) == LOCK_ELEVATOR);
    return wall || door || IsFloor(code);
}

bool IsPlayerStart(uint16_t code) { return code >= PLAYERSTART_FIRSTCODE && code < PLAYERSTART_FIRSTCODE + 4; }
bool IsStatic(uint16_t code) { return code >= STATIC_FIRSTCODE && code < STATIC_FIRSTCODE + STATIC_TABLE_ROWS; }
bool IsBlockingStatic(uint16_t code) {
    return IsStatic(code) && staticInfoTable[code - STATIC_FIRSTCODE].item == ITEM_BLOCKING;
}
// The decoded enemy is thrown away; only whether the code stands for one matters here.
bool IsEnemy(uint16_t code) {
    PlacedEnemy enemy;
    return EnemyOfCode(code, enemy);
}
template <typename Each>
void ForEachTile(Each each) {
    // Row by row from the top, which fixes the order of faults within a rule.
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) each(x, y);
}

int CountTiles(const MapView& m, int plane, bool (*counted)(uint16_t)) {
    int count = 0;
    ForEachTile([&](int x, int y) { count += counted(m.Code(plane, x, y)) ? 1 : 0; });
    return count;
}

// The caller picks what counts as floor: IsFloor accepts a deaf marker as neighbour, IsAreaFloor
// does not.
bool FloorBeside(const MapView& m, int x, int y, bool (*floor)(uint16_t)) {
    return floor(m.Code(0, x + 1, y)) || floor(m.Code(0, x, y - 1)) || floor(m.Code(0, x, y + 1)) ||
           floor(m.Code(0, x - 1, y));
}

// ---- the rules ----------------------------------------------------------------------------

// Level setup and the demos may start any slot.
void SlotHoldsAMap(const MapView& m, RuleFaults& faults) {
    if (!m.map.present) faults.AddToMap("empty slot: demos and --warp can start any map");
}

void Border(const MapView& m, RuleFaults& faults) {
    ForEachTile([&](int x, int y) {
        const bool edge = x == 0 || y == 0 || x == SIDE - 1 || y == SIDE - 1;
        if (edge && !IsPlainWall(m.Code(0, x, y)))
            faults.Add(x, y, "the map edge is not a plain wall 1..63 (code " + Text(m.Code(0, x, y)) + ")");
    });
}

// Code 0 is empty to the game: walkable, and in no area.
void UsableCodes(const MapView& m, RuleFaults& faults) {
    ForEachTile([&](int x, int y) {
        const uint16_t code = m.Code(0, x, y);
        // Edge tiles are left to the border rule, so a bad one is not reported twice.
        if (x == 0 || y == 0 || x == SIDE - 1 || y == SIDE - 1 || IsUsableCode(code)) return;
        if (code == 0) {
            // A 0 with no floor on its four sides is tolerated, so unused space inside a map may
            // stay empty.
            if (FloorBeside(m, x, y, IsFloor)) faults.Add(x, y, "code 0 (nothing) beside floor: make it a wall");
        } else if (IsDoor(code) && DoorLock(code) < LOCK_ELEVATOR) {
            faults.Add(x, y,
                       "door code " + Text(code) + " needs key " + Text(DoorLock(code)) +
                           ", which no item gives: use a door of no lock, key 1 or key 2 (90..95)");
        } else {
            faults.Add(x, y, "code " + Text(code) + " is no usable wall, door or floor (see tvkpack codes)");
        }
    });
}

void OneStart(const MapView& m, RuleFaults& faults) {
    const int starts = CountTiles(m, 1, IsPlayerStart);
    // No start at all is a fault too, not just a second one.
    if (starts != 1) faults.AddToMap(Text(starts) + " player starts instead of one");
}

void ObjectsOnFloor(const MapView& m, RuleFaults& faults) {
    ForEachTile([&](int x, int y) {
        const uint16_t object = m.Code(1, x, y), tile = m.Code(0, x, y);
        // The push-wall marker is exempt because it belongs on a wall, which the push-wall rule
        // checks. Codes that place nothing are ignored.
        if (object != PUSHWALL_MARKER && ThingCodePlacesSomething(object) && !IsFloor(tile))
            faults.Add(x, y, "object " + Text(object) + " is not on a floor tile (code " + Text(tile) + ")");
    });
}

void NoStandingHounds(const MapView& m, RuleFaults& faults) {
    ForEachTile([&](int x, int y) {
        const uint16_t object = m.Code(1, x, y);
        PlacedEnemy enemy;
        if (EnemyOfCode(object, enemy) && enemy.kind == KIND_HOUND && !enemy.patrol)
            faults.Add(
                x, y,
                "standing hounds have no defined behaviour: use the patrolling hound " + Text(object + PATROL_FORM));
    });
}

// Whether a door with its leaf so has floor on both passage sides and plain walls on both jambs.
bool DoorFits(const MapView& m, int x, int y, bool leafNorthSouth) {
    // (px, py) points along the passage and, with its parts swapped, along the jambs. A
    // north-south leaf gives (1, 0): floor is wanted at x - 1 and x + 1, plain wall at y - 1 and y
    // + 1. A door is not floor here, so two doors directly behind one another both fail.
    const int px = leafNorthSouth ? 1 : 0, py = leafNorthSouth ? 0 : 1;
    for (int side : {-1, 1})
        if (!IsFloor(m.Code(0, x + side * px, y + side * py)) || !IsPlainWall(m.Code(0, x + side * py, y + side * px)))
            return false;
    return true;
}

void DoorSides(const MapView& m, RuleFaults& faults) {
    ForEachTile([&](int x, int y) {
        const uint16_t code = m.Code(0, x, y);
        if (!IsDoor(code)) return;
        const bool leafNorthSouth = (code - DOOR_FIRSTCODE) % 2 == 0;
        if (DoorFits(m, x, y, leafNorthSouth)) return;
        // The two orientations of a lock differ in the lowest bit, as the first door code is even:
        // 93 gives the pair 92 and 93.
        const int even = code & ~1, odd = code | 1;
        // Trying the other orientation separates a door that only needs its code swapped from one
        // whose surroundings are wrong.
        if (DoorFits(m, x, y, !leafNorthSouth))
            faults.Add(x, y, "door turned the wrong way: swap door codes " + Text(even) + " and " + Text(odd));
        else
            faults.Add(x, y,
                       "door " + Text(code) + " needs floor to its " +
                           (leafNorthSouth ? "east and west and plain walls to its north and south"
                                           : "north and south and plain walls to its east and west"));
    });
}

void DoorCount(const MapView& m, RuleFaults& faults) {
    const int doors = CountTiles(m, 0, IsDoor);
    // Exactly DOOR_ADDRESSABLE doors are still accepted, unlike the static limit below, where
    // reaching the capacity is already a fault.
    if (doors > DOOR_ADDRESSABLE)
        faults.AddToMap(Text(doors) + " doors, more than the " + Text(DOOR_ADDRESSABLE) + " the game tells apart");
}

void StaticCount(const MapView& m, RuleFaults& faults) {
    const int statics = CountTiles(m, 1, IsStatic);
    if (statics >= STATIC_CAPACITY)
        faults.AddToMap(Text(statics) + " static objects, more than the " + Text(STATIC_CAPACITY - 1) +
                        " the game holds");
}

void ActorCount(const MapView& m, RuleFaults& faults) {
    const int actors = 1 + CountTiles(m, 1, CodePlacesActor);  // the player's record is always taken
    if (actors > ACTOR_CAPACITY)
        faults.AddToMap(Text(actors) + " actors with the player, more than the " + Text(ACTOR_CAPACITY) +
                        " the game holds");
}

// Level setup gives a deaf marker the area of a neighbouring floor.
void DeafMarkers(const MapView& m, RuleFaults& faults) {
    ForEachTile([&](int x, int y) {
        // A second deaf marker does not help as a neighbour, since it has no area of its own to
        // pass on.
        if (m.Code(0, x, y) == DEAF_MARKER && !FloorBeside(m, x, y, IsAreaFloor))
            faults.Add(x, y, "deaf marker without an area floor beside it");
    });
}

void LiftSwitches(const MapView& m, RuleFaults& faults) {
    ForEachTile([&](int x, int y) {
        if (m.Code(0, x, y) == ELEVATORSWITCH && !IsFloor(m.Code(0, x - 1, y)) && !IsFloor(m.Code(0, x + 1, y)))
            faults.Add(x, y, "lift switch without floor to its west or east, where the player throws it");
    });
}

// The player pushes from a floor tile, and the wall needs a free floor tile on the far side.
void PushWalls(const MapView& m, RuleFaults& faults) {
    ForEachTile([&](int x, int y) {
        const uint16_t tile = m.Code(0, x, y);
        if (m.Code(1, x, y) != PUSHWALL_MARKER) return;
        if (!IsPlainWall(tile)) {
            faults.Add(x, y, "push-wall marker not on a plain wall 1..63 (code " + Text(tile) + ")");
            return;
        }
        bool movable = false;
        // (dx, dy) is the direction of the push: the player stands at minus that step and the wall
        // moves to plus it. Both directions of each axis are tried, because a blocking static on
        // one side rules out only the push towards it. One workable direction is enough.
        for (auto [dx, dy] : {std::pair{1, 0}, {0, -1}, {-1, 0}, {0, 1}})
            movable |= IsFloor(m.Code(0, x - dx, y - dy)) && IsFloor(m.Code(0, x + dx, y + dy)) &&
                       !IsBlockingStatic(m.Code(1, x + dx, y + dy));
        if (!movable) faults.Add(x, y, "push-wall without floor to push it from and free floor behind it");
    });
}

std::string At(int x, int y) { return "(" + Text(x) + "," + Text(y) + ")"; }

// Follows a patrol from its start along its heading, turning at every arrow, until its path
// repeats; false with the tile where a wall, a blocking static or (for hounds) a door stops it.
bool PatrolRouteClear(const MapView& m, int x, int y, int facing, bool opensDoors, int& blockedX, int& blockedY) {
    // Eight headings counter-clockwise from east, with y growing southwards: 0 is east, 2 north, 4
    // west, 6 south, odd ones diagonal. An enemy's facing has four values in the same order, so
    // facing 1 doubles to heading 2, north.
    static const int stepX[8] = {1, 1, 0, -1, -1, -1, 0, 1}, stepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    const int startX = x, startY = y;
    int heading = facing * 2;
    // The limit, 16384 steps on a 64 by 64 map, ends a patrol caught in a loop that does not pass
    // its start.
    for (int step = 0; step < 4 * SIDE * SIDE; ++step) {
        x += stepX[heading];
        y += stepY[heading];
        const uint16_t tile = m.Code(0, x, y), object = m.Code(1, x, y);
        // Tested before any arrow is read, since an arrow on a tile that cannot be entered has no
        // effect. A step off the map reads code 0 and counts as blocked, so the walk cannot leave
        // the grid.
        if (!(IsFloor(tile) || (opensDoors && IsDoor(tile))) || IsBlockingStatic(object)) {
            blockedX = x, blockedY = y;
            return false;
        }
        if (object >= PATH_FIRSTMARKER && object <= PATH_LASTMARKER) heading = object - PATH_FIRSTMARKER;
        if (x == startX && y == startY) return true;
    }
    return true;  // a route that never comes back is clear as far as it goes
}

void Patrols(const MapView& m, RuleFaults& faults) {
    static const int dx[] = {1, 0, -1, 0}, dy[] = {0, -1, 0, 1};
    ForEachTile([&](int x, int y) {
        PlacedEnemy enemy;
        // A negative facing must be turned away here, because facing indexes dx and dy below and
        // the step tables in PatrolRouteClear.
        if (!EnemyOfCode(m.Code(1, x, y), enemy) || !enemy.patrol || enemy.facing < 0) return;
        if (!IsFloor(m.Code(0, x, y))) return;  // the objects-on-floor rule names it
        const uint16_t ahead = m.Code(0, x + dx[enemy.facing], y + dy[enemy.facing]);
        int blockedX = 0, blockedY = 0;
        // The first tile must be floor even for enemies that open doors: a door directly ahead is
        // a fault here, while one further along the route is accepted for all but hounds.
        if (!IsFloor(ahead))
            faults.Add(x, y, "patrol faces a tile it cannot walk into (code " + Text(ahead) + ")");
        else if (!PatrolRouteClear(m, x, y, enemy.facing, enemy.kind != KIND_HOUND, blockedX, blockedY))
            faults.Add(x, y, "patrol route is blocked at " + At(blockedX, blockedY));
    });
}

// The victory run and its camera use the tile south of the exit and the six north of it; a fault
// is named at the corridor tile to mend.
void ExitCorridors(const MapView& m, RuleFaults& faults) {
    ForEachTile([&](int x, int y) {
        if (m.Code(1, x, y) != EXIT_MARKER) return;
        // Runs from south to north: an exit at y = 10 checks rows 11 and 9 down to 4. Rows above
        // the map are dropped, but an exit too close to the top still gets a fault, because row 0
        // must be wall for the border rule and floor for this one.
        for (int ty = y + 1; ty >= y - EXIT_RUN_NORTH && ty >= 0; --ty) {
            const uint16_t tile = m.Code(0, x, ty), object = m.Code(1, x, ty);
            if (ty == y) continue;  // the objects-on-floor rule covers the exit's own tile
            if (!IsFloor(tile))
                faults.Add(x, ty, "the exit's victory corridor needs floor here (code " + Text(tile) + ")");
            else if (IsBlockingStatic(object) || IsEnemy(object))
                faults.Add(x, ty, "the exit's victory corridor is blocked here by object " + Text(object));
        }
    });
}

void SurfacePages(const MapView& m, RuleFaults& faults) {
    ForEachTile([&](int x, int y) {
        const uint16_t surface = m.Code(2, x, y);
        // One surface code packs two page numbers, low byte and high byte: 0x0205 means pages 5
        // and 2. Each is checked by itself, so a tile can give two faults.
        for (int page : {surface & 0xFF, surface >> 8})
            if (page >= m.pageLimit)
                faults.Add(
                    x, y,
                    "floor or ceiling page " + Text(page) + " is beyond the " + Text(m.pageLimit) + " texture pages");
    });
}

// Slots 0 and 1 need at least one lift switch; slot 2 needs an exit marker and must have no
// switch. Later slots may end either way as far as this rule goes.
void CampaignEnds(const MapView& m, RuleFaults& faults) {
    auto isSwitch = [](uint16_t code) { return code == ELEVATORSWITCH; };
    auto isExit = [](uint16_t code) { return code == EXIT_MARKER; };
    const int switches = CountTiles(m, 0, isSwitch), exits = CountTiles(m, 1, isExit);
    if (m.slot < CAMPAIGN_LIFT_MAPS && switches == 0)
        faults.AddToMap("no lift switch: the campaign's first maps end at a lift");
    if (m.slot == CAMPAIGN_LAST_MAP && exits == 0) faults.AddToMap("no exit marker to end the game");
    if (m.slot == CAMPAIGN_LAST_MAP && switches > 0) faults.AddToMap("a lift switch on the last map of the campaign");
}

// A new rule needs a check function and a row in MAP_RULES; the names and the run both follow the
// table.
struct MapRule {
    const char* name;
    void (*check)(const MapView&, RuleFaults&);
};

// The first rule is the only one an absent map is held to.
const MapRule MAP_RULES[] = {
    {"empty slot", SlotHoldsAMap}, {"border", Border},           {"usable code", UsableCodes},
    {"one start", OneStart},       {"on floor", ObjectsOnFloor}, {"standing hound", NoStandingHounds},
    {"door sides", DoorSides},     {"door count", DoorCount},    {"static count", StaticCount},
    {"actor count", ActorCount},   {"deaf marker", DeafMarkers}, {"lift switch", LiftSwitches},
    {"push-wall", PushWalls},      {"patrol", Patrols},          {"exit corridor", ExitCorridors},
    {"pages", SurfacePages},       {"campaign", CampaignEnds},
};

}  // namespace

// ObjectsOnFloor relies on this to tell real objects from codes without effect, so a new kind of
// object code has to be covered here to be held to the floor rule.
bool ThingCodePlacesSomething(uint16_t code) {
    return IsPlayerStart(code) || IsStatic(code) || (code >= PATH_FIRSTMARKER && code <= EXIT_MARKER) ||
           CodePlacesActor(code);
}

std::vector<std::string> MapRuleNames() {
    std::vector<std::string> names;
    for (const MapRule& rule : MAP_RULES) names.push_back(rule.name);
    return names;
}

std::vector<MapFault> MapRuleFaults(const MapData& map, int slot, int pageLimit) {
    std::vector<MapFault> faults;
    const MapView view{map, slot, pageLimit};
    for (const MapRule& rule : MAP_RULES) {
        RuleFaults ruleFaults(rule.name, faults);
        rule.check(view, ruleFaults);
        // An absent map stops after the first row, which must therefore stay the empty-slot rule;
        // the others would report faults on tiles that mean nothing.
        if (!map.present) break;
    }
    return faults;
}

std::vector<DataFault> CheckMapSlot(const MapData& map, int slot, int pageLimit) {
    std::vector<DataFault> faults;
    for (const MapFault& fault : MapRuleFaults(map, slot, pageLimit)) {
        std::string where = "map " + Text(slot);
        // Faults of the whole map carry y = -1 and show just "map 2"; one at a tile reads "map 2
        // (5,7)".
        if (fault.y >= 0) where += " " + At(fault.x, fault.y);
        // An empty slot is blamed on maphead.tvk, any fault inside a present map on gamemaps.tvk.
        faults.push_back({map.present ? "gamemaps.tvk" : "maphead.tvk", where, fault.what, fault.x, fault.y});
    }
    return faults;
}
