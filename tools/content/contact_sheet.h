// Contact sheets of a data set as PNG files: walls.png, sprites_N.png, pictures.png, fonts.png and
// map_NN.png (a top-down plan of every distinct present map with its objects).
#pragma once
#include <string>

#include "data/data_set.h"

bool WriteContactSheets(const DataSet& set, const std::string& outDir, std::string& error);

// A 256x256 PNG picture of one sprite of the set at twice its size on a dark
// backdrop: the game's icon.
bool WriteIconPicture(const DataSet& set, int sprite, const std::string& path, std::string& error);
