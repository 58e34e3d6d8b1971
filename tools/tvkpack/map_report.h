// The modder's report of a data set's maps: enemies, supplies, treasure, secrets, keys, doors
// and what the player can reach from the start.
#pragma once
#include <string>

// Every distinct map of the set, or only slot `slot` when it is 0 or more; exit status.
int ReportMaps(const std::string& gamedataDir, int slot);
