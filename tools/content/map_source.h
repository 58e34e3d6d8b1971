// Map sources: a text grid per map plus a legend, and the list of map slots.
//
// A map file holds, in any order before the grids:
//   ; comment
//   name <text>                          (up to 16 bytes, stored in the map header)
//   tile <char> <plane-0 code> [<floor page> <ceiling page>]   (plane 2 = ceiling << 8 | floor)
//   thing <char> <plane-1 code>
// then the line "walls" and 64 rows of 64 tile characters, and the line "things"
// and 64 rows of 64 thing characters ('.' and ' ' are empty unless the legend defines them).
#pragma once
#include <string>
#include <vector>

#include "data/data_set.h"

constexpr int MAPSIDE = 64;

// What the parse notes besides the planes: the lines of the "walls" and "things" headers (0:
// none), so row y of a grid is the line header + 1 + y, and warnings about legend lines that pack
// accepts but that are likely slips (a character defined twice, a plane-1 code that places nothing).
struct MapSourceNotes {
    int walls = 0, things = 0;
    std::vector<std::string> warnings;
};
// False with every fault of the text, each "line N: ..." where it has a line: a bad legend line
// or grid row is reported and the reading goes on (a grid header out of order ends it).
bool ParseMapSource(const std::string& text, MapData& map, std::vector<std::string>& faults,
                    MapSourceNotes* lines = nullptr);

// pack's reading of one slot of maps.txt (listPath): the map source `text` of file `path`, or no
// map when path is empty. False with every fault, one line each: "PATH: line N: ..." for the text,
// "PATH: lines W (walls) and T (things), row Y column X: ..." for a tile, "PATH: map slot N: ..."
// for the whole map, "LISTPATH: slot N: ..." for an empty slot (map_rules.h has the rules).
bool CompileMapSlot(int slot, int pageLimit, const std::string& listPath, const std::string& path,
                    const std::string& text, MapData& map, MapSourceNotes& notes, std::vector<std::string>& faults);

// Slot list "maps.txt": lines "<slot> <file>" or "<first>-<last> <file>"; fills slotFiles[slot].
// A slot listed twice takes the later line; with warnings, each such slot is named there.
bool ParseMapList(const std::string& text, std::string (&slotFiles)[MAPCOUNT], std::string& error,
                  std::vector<std::string>* warnings = nullptr);
