// Validation of a data set against the rules the game relies on when it reads
// it: what must be present and the sizes the code assumes. The rules of the
// maps and text pages, which need the world and frontend tables, are the
// content tools' (tools/content/game_data_check.h gathers them all).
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

// Every fault of the pages, sounds, graphics and audio, file by file.
std::vector<DataFault> CheckDataSet(const DataSet& set);
std::string FaultLine(const DataFault& fault);
