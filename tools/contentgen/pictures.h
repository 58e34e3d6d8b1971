// Graphics-archive pictures (content/pictures/NNN_*.bmp), the 8x8 frame tiles, the sign-on
// screen (content/pictures/signon.bmp) and the two font sources (content/fonts/).
#pragma once
#include <string>
#include <vector>

#include "contentgen/raster.h"

// spriteCells: the 436 sprite cells, some of which become portraits for the text pages.
bool GeneratePictures(const std::string& contentDir, const std::vector<Canvas>& spriteCells, std::string& error);
bool GenerateSignOn(const std::string& contentDir, std::string& error);
bool GenerateFonts(const std::string& contentDir, std::string& error);
