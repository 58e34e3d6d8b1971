/*
 * Prints a reference of the codes a map source may use, first plane 0 with walls, doors and
 * floors, then plane 1 with the start, objects and enemies. The rows are worked out from the
 * game's own constants, tables and decoding functions, so they follow changes made there. Sprite
 * names are gathered before anything is printed, because that is the one step whose failure is
 * reported, and a failure then leaves no partial table on standard output. They are optional: with
 * an empty content directory the statics are listed by sprite number alone.
 */
#include "tvkpack/code_tables.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "content/map_analysis.h"
#include "content/source_files.h"
#include "content/visual_content.h"
#include "view/raycaster.h"
#include "world/level_setup.h"
#include "world/player.h"

namespace {

// Runs anticlockwise from east, whereas START_FACINGS runs clockwise from north. Index 1 is north
// here but east there, so the two cannot be exchanged.
const char* const FACING_NAMES[4] = {"east", "north", "west", "south"};
const char* const START_FACINGS[4] = {"north", "east", "south", "west"};  // PlacePlayer's order
const char* const HEADING_NAMES[8] = {"east", "north-east", "north", "north-west",
                                      "west", "south-west", "south", "south-east"};
const char* const LOCK_NAMES[6] = {"no lock", "key 1", "key 2", "key 3", "key 4", "lift door"};
constexpr uint16_t LAST_FLOORCODE = AREABASE + AREACOUNT - 1;
constexpr int LAST_PLACED_CODE = 0xFFFF;

std::string CodeRange(int first, int last) { return std::to_string(first) + ".." + std::to_string(last); }

// Door codes come in pairs, one pair for each lock, with the even offset for a north-south leaf.
// Offset 5 from DOOR_FIRSTCODE gives lock 2, "key 2", and an east-west leaf. Pages are counted
// back from the first sprite page, so a depth of 4 would print S-4 and S-3.
void PrintDoor(int code) {
    const int lock = (code - DOOR_FIRSTCODE) / 2;
    const bool northSouth = (code - DOOR_FIRSTCODE) % 2 == 0;
    const int depth = DoorPageDepth(lock);
    std::printf("  %-9d door, %s, leaf running %s (walls %s of it): pages S-%d and S-%d\n", code, LOCK_NAMES[lock],
                northSouth ? "north-south" : "east-west", northSouth ? "north and south" : "east and west", depth,
                depth - 1);
}

void PrintPlane0() {
    // Has to stay ahead of the loop, which reads the horizontal and vertical wall page tables.
    BuildWallPageTables();
    std::printf("Plane 0: walls, doors and floors (map source: tile C CODE [FLOOR CEILING])\n");
    std::printf("  code      meaning\n");
    std::printf("  0     nothing (solid, unseen)\n");
    // Code 0 has its own row above and the deaf marker its own below. Door codes lie among the
    // wall codes and are branched off before the page tables are indexed.
    for (int code = 1; code < DEAF_MARKER; code++) {
        if (code >= DOOR_FIRSTCODE && code <= DOOR_LASTCODE) {
            PrintDoor(code);
            continue;
        }
        std::printf("  %-9d wall %d: page %d on its north and south faces, page %d on east and west%s\n", code, code,
                    horizWallPage[code], vertWallPage[code],
                    code == ELEVATORSWITCH ? "; the lift switch, used from the east or west side" : "");
    }
    std::printf(
        "            (doors: S is the first sprite page, the number of texture pages; the jambs beside doors "
        "take pages S-%d and S-%d)\n",
        JAMB_PAGE_DEPTH, JAMB_PAGE_DEPTH - 1);
    std::printf(
        "  %-9d deaf marker: floor on which an enemy waits until it sees the player; takes the area of a "
        "neighbour\n",
        DEAF_MARKER);
    std::printf("  %-9d floor of area 0; the lift switched from this floor leads to the secret map\n", SECRET_AREACODE);
    // An area's number is its code less AREABASE, so the last one is AREACOUNT - 1.
    std::printf("  %-9s floor of areas %d..%d (sound carries within an area and through open doors)\n",
                CodeRange(SECRET_AREACODE + 1, LAST_FLOORCODE).c_str(), SECRET_AREACODE + 1 - AREABASE,
                LAST_FLOORCODE - AREABASE);
}

// An empty contentDir is no failure: the map comes back empty with ok true. Otherwise ok is the
// listing's result and error holds the joined faults.
std::map<int, std::string> SpriteNames(const std::string& contentDir, std::string& error, bool& ok) {
    std::map<int, std::string> names;
    ok = true;
    if (contentDir.empty()) return names;
    std::map<int, std::string> files;
    std::vector<std::string> faults;
    ok = ListNumberedSources(contentDir + "/sprites", IMAGE_SOURCE_EXTENSIONS, files, faults);
    error = JoinFaults(faults);
    for (const auto& [number, path] : files) {
        std::string stem = std::filesystem::path(path).stem().string();
        // Only the first underscore separates number from name: "012_floor_lamp.png" gives
        // "floor_lamp". A stem without one is kept whole.
        const size_t mark = stem.find('_');
        names[number] = mark == std::string::npos ? stem : stem.substr(mark + 1);
    }
    return names;
}

// The code of a static is its table row plus STATIC_FIRSTCODE. A sprite without a known name loses
// the separating space too, so the comma still follows the number directly.
void PrintStatics(const std::map<int, std::string>& spriteNames) {
    for (int row = 0; row < STATIC_TABLE_ROWS; row++) {
        const StaticInfo& info = staticInfoTable[row];
        const auto name = spriteNames.find(info.sprite);
        std::printf("  %-9d static: sprite %d%s%s, %s\n", STATIC_FIRSTCODE + row, info.sprite,
                    name == spriteNames.end() ? "" : " ", name == spriteNames.end() ? "" : name->second.c_str(),
                    ItemKindName(info.item));
    }
}

// Enemy codes in runs of one kind, movement and tier: a run of four gives the facings in order.
void PrintEnemies() {
    // The counter is an int because a 16-bit one would wrap from 65535 to 0 and never end the
    // loop.
    for (int code = 0; code <= LAST_PLACED_CODE; code++) {
        PlacedEnemy enemy;
        if (!EnemyOfCode(static_cast<uint16_t>(code), enemy)) {
            // A code that places an actor but does not decode as an enemy is listed as the corpse.
            if (CodePlacesActor(static_cast<uint16_t>(code))) std::printf("  %-9d dead sentry (a corpse)\n", code);
            continue;
        }
        const char* name = EnemyKindName(enemy.kind);
        // A negative facing marks an enemy whose code carries no direction, so it gets a row of
        // its own instead of a run of four. A phantom's colour is its column's distance from
        // ENEMY_PHANTOM.
        if (enemy.facing < 0) {
            if (enemy.kind == KIND_PHANTOM)
                std::printf("  %-9d phantom of colour %d\n", code, enemy.column - ENEMY_PHANTOM);
            else
                std::printf("  %-9d boss: %s\n", code, name);
            continue;
        }
        // The code with facing 0 prints the row for its whole run, and the other three are
        // skipped. If code 200 had facing 0, the row would read 200..203. This relies on the four
        // facings having consecutive codes in FACING_NAMES order.
        if (enemy.facing != 0) continue;
        // A standing hound still decodes as an enemy, so its run is listed with a note rather than
        // left out.
        const bool placesNothing = !enemy.patrol && enemy.kind == KIND_HOUND;
        std::printf("  %-9s %s %s, tier %d, facing %s, %s, %s, %s%s\n", CodeRange(code, code + 3).c_str(),
                    enemy.patrol ? "patrolling" : "standing", name, enemy.tier, FACING_NAMES[0], FACING_NAMES[1],
                    FACING_NAMES[2], FACING_NAMES[3], placesNothing ? " (hounds only patrol: refused)" : "");
    }
    std::printf("            (the three tiers are all placed at every difficulty)\n");
}

void PrintPlane1(const std::map<int, std::string>& spriteNames) {
    std::printf("\nPlane 1: the start, objects and enemies (map source: thing C CODE)\n");
    std::printf("  code      meaning\n");
    std::printf("  0     nothing\n");
    for (int facing = 0; facing < 4; facing++)
        std::printf("  %-9d the player's start, facing %s\n", PLAYERSTART_FIRSTCODE + facing, START_FACINGS[facing]);
    PrintStatics(spriteNames);
    // Markers go anticlockwise from east in steps of 45 degrees: PATH_FIRSTMARKER + 2 turns the
    // enemy north.
    for (int code = PATH_FIRSTMARKER; code <= PATH_LASTMARKER; code++)
        std::printf("  %-9d turn arrow: a patrolling enemy reaching this floor turns %s\n", code,
                    HEADING_NAMES[code - PATH_FIRSTMARKER]);
    std::printf("  %-9d push-wall: the wall under it moves when pushed (counts one secret)\n", PUSHWALL_MARKER);
    std::printf("  %-9d exit: stepping onto this floor ends the game in victory\n", EXIT_MARKER);
    PrintEnemies();
}

}  // namespace

bool PrintCodeTables(const std::string& contentDir, std::string& error) {
    bool ok = true;
    const std::map<int, std::string> spriteNames = SpriteNames(contentDir, error, ok);
    if (!ok) return false;
    PrintPlane0();
    PrintPlane1(spriteNames);
    return true;
}
