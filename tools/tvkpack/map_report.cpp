/*
 * Reads a data set and prints the figures that AnalyseMap works out for its maps to stdout.
 * ReportMaps loads the set and picks the slots, and PrintMap formats one map at a time. Failures
 * go to stderr with status 1, before any map is printed.
 */
#include "tvkpack/map_report.h"

#include <cstdio>

#include "content/map_analysis.h"
#include "data/data_set.h"

namespace {

// A whole of 0 gives 0.0, so a map without enemies prints 0.00x; 30 rounds for 20 shots gives
// 1.50.
double Ratio(int part, int whole) { return whole ? static_cast<double>(part) / whole : 0.0; }

void PrintMap(const MapData& map, int slot) {
    const MapFigures f = AnalyseMap(map);
    std::printf("map %i: %s\n", slot, MapName(map).c_str());
    std::printf("  enemies: %i, %i hit points (bosses %i)\n", f.enemyCount, f.enemyHitPoints, f.bossHitPoints);
    for (const MapEnemyTally& tally : f.enemies)
        std::printf("    %-14s %3i  %5i hit points\n", EnemyKindName(tally.kind), tally.count, tally.hitPoints);
    const int rounds = f.rounds + f.dropRounds;
    std::printf("  rounds: %i on the map + %i dropped = %i; pistol hits from afar to kill every enemy: %i (%.2fx)\n",
                f.rounds, f.dropRounds, rounds, f.pistolShots, Ratio(rounds, f.pistolShots));
    std::printf("  healing: %i points; health lost to the enemies by a careful player: %i (%.2fx)\n", f.healing,
                f.threat, Ratio(f.healing, f.threat));
    std::printf("  treasure: %i items, %i points\n", f.treasures, f.treasureScore);
    std::printf("  secrets: %i push-walls, %i can be pushed\n", f.secrets, f.secretsReached);
    std::printf("  keys: %i key 1, %i key 2; doors: %i (%i key-1, %i key-2, %i lift)\n", f.keys[0], f.keys[1], f.doors,
                f.lockedDoors[0], f.lockedDoors[1], f.elevatorDoors);
    std::printf("  floor: %i tiles of %i, %i reachable from the start (%.1f%%); %s\n", f.floorTiles,
                GRIDSIZE * GRIDSIZE, f.reachedTiles, 100.0 * Ratio(f.reachedTiles, f.floorTiles),
                f.finishable ? "can be finished" : "CANNOT be finished");
    if (f.unreachable.empty()) std::printf("  unreachable: nothing\n");
    for (const MapSpot& spot : f.unreachable)
        std::printf("  unreachable: %s at (%i, %i)\n", spot.what.c_str(), spot.x, spot.y);
}

}  // namespace

int ReportMaps(const std::string& gamedataDir, int slot) {
    DataSet set;
    std::string error;
    if (!ReadDataSet(gamedataDir, set, error)) {
        std::fprintf(stderr, "tvkpack: %s\n", error.c_str());
        return 1;
    }
    // The upper bound is tested first, so maps[slot] is indexed only within range. A negative slot
    // passes and means the whole set.
    if (slot >= MAPCOUNT || (slot >= 0 && !set.maps[slot].present)) {
        std::fprintf(stderr, "tvkpack: map %i is not in the set\n", slot);
        return 1;
    }
    // Slot 3 visits only m = 3; slot -1 visits 0 to MAPCOUNT - 1.
    for (int m = slot < 0 ? 0 : slot; m < (slot < 0 ? MAPCOUNT : slot + 1); ++m) {
        if (!set.maps[m].present) continue;
        int same = -1;
        // Stops at the lowest matching slot: if 2, 5 and 7 hold equal planes, 7 is reported as the
        // same as 2.
        for (int earlier = 0; earlier < m && same < 0; ++earlier)
            if (set.maps[earlier].present && set.maps[earlier].planes == set.maps[m].planes) same = earlier;
        // A slot asked for by number is printed in full even when it repeats an earlier one.
        if (same >= 0 && slot < 0)
            std::printf("map %i: the same as map %i\n", m, same);
        else
            PrintMap(set.maps[m], m);
    }
    return 0;
}
