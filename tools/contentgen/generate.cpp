#include "contentgen/generate.h"

#include "contentgen/pictures.h"
#include "contentgen/sprites.h"
#include "contentgen/textures.h"

bool GenerateContent(const std::string& contentDir, std::string& error) {
    return GenerateTextures(contentDir, error) && GenerateSprites(contentDir, error) &&
           GeneratePictures(contentDir, error) && GenerateSignOn(contentDir, error) && GenerateFonts(contentDir, error);
}
