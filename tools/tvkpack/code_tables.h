// The plane-0 and plane-1 codes a map source can use, printed from the game's own level setup,
// wall page, door page and static tables.
#pragma once
#include <string>

// Prints the tables to stdout. With a content directory, statics are named by their sprite
// source files too; false with error when that directory's sprites cannot be listed.
bool PrintCodeTables(const std::string& contentDir, std::string& error);
