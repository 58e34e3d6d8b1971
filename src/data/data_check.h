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
};

// Every fault of the set, file by file; empty when the set is complete and sound.
std::vector<DataFault> CheckDataSet(const DataSet& set);
std::string FaultLine(const DataFault& fault);
