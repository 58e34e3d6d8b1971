// Validation of a whole data set against every rule the game relies on when
// it reads it: what must be present, the sizes the code assumes, and the map
// rules level setup and the renderer depend on.
#pragma once
#include <string>
#include <vector>

#include "data/data_set.h"

struct DataFault {
    std::string file;   // "vswap.tvk", "gamemaps.tvk", ...
    std::string where;  // "sprite 12", "map 3 (12,40)", "chunk 86", ...
    std::string what;
    int x = -1, y = -1;  // the tile of a map fault; -1 for faults of a whole map or file
};

// Every fault of the set, file by file; empty when the set is complete and sound.
std::vector<DataFault> CheckDataSet(const DataSet& set);
std::string FaultLine(const DataFault& fault);
// The map rules alone, for the map in `slot` of set (which also gives the page count).
std::vector<DataFault> CheckMapInSlot(const DataSet& set, int slot);
