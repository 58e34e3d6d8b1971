// The rules every map of the game keeps, as one table: pack applies it to each map source it
// reads (and names the lines of a faulty tile), check to each map of a packed set (and names the
// map and the tile). Both report a fault in the same words.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/data_check.h"
#include "data/data_set.h"

struct MapFault {
    const char* rule;    // the name of the rule broken, one of MapRuleNames()
    int x = -1, y = -1;  // the tile; -1 for a fault of the whole map
    std::string what;
};

// Whether the game places or reads a plane-1 code: a start, a static, a turn arrow, the push-wall
// or exit marker, an actor.
bool ThingCodePlacesSomething(uint16_t code);

// The names of the rules ("border", "door sides", ...), in the order they are applied.
std::vector<std::string> MapRuleNames();

// Every fault of the map in `slot` (an absent map breaks the rule that every slot holds one;
// the campaign's first maps have rules of their own); pageLimit: the number of texture pages.
std::vector<MapFault> MapRuleFaults(const MapData& map, int slot, int pageLimit);

// check's view: the faults of one slot in gamemaps.tvk, "map N (x,y)" (an empty slot in maphead.tvk).
std::vector<DataFault> CheckMapSlot(const MapData& map, int slot, int pageLimit);
