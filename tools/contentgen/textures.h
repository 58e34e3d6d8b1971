// Wall, door, floor, ceiling and sky textures: 128x128 page sources under content/pages/.
#pragma once
#include <string>

constexpr int TEXTURE_SIDE = 128;
constexpr int TEXTURE_PAGE_COUNT = 134;  // pages 0..133; sprites start after them

bool GenerateTextures(const std::string& contentDir, std::string& error);
