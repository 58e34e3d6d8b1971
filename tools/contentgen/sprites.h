// Every sprite cell 0..435 as a transparent 128x128 source under content/sprites/.
#pragma once
#include <string>

constexpr int SPRITE_COUNT = 436;

bool GenerateSprites(const std::string& contentDir, std::string& error);
