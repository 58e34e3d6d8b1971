// Every sprite cell 0..435 as a transparent 128x128 source under content/sprites/.
#pragma once
#include <string>
#include <vector>

#include "contentgen/raster.h"

constexpr int SPRITE_COUNT = 436;

// Writes every sprite and hands the cells back (the text-page portraits reuse some of them).
bool GenerateSprites(const std::string& contentDir, std::vector<Canvas>& cells, std::string& error);
