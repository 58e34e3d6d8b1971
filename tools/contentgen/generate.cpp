#include "contentgen/generate.h"

#include <cctype>
#include <filesystem>

#include "contentgen/pictures.h"
#include "contentgen/sprites.h"
#include "contentgen/textures.h"

namespace {

// The numbered images of these directories are all generated; stale ones (a renamed source)
// would clash with their successors, so they go first.
void RemoveGeneratedImages(const std::string& contentDir) {
    for (const char* sub : {"/pages", "/sprites", "/pictures"}) {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(contentDir + sub, ignored)) {
            std::string name = entry.path().filename().string();
            if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) &&
                entry.path().extension() == ".bmp")
                std::filesystem::remove(entry.path(), ignored);
        }
    }
}

}  // namespace

bool GenerateContent(const std::string& contentDir, std::string& error) {
    RemoveGeneratedImages(contentDir);
    std::vector<Canvas> spriteCells;
    return GenerateTextures(contentDir, error) && GenerateSprites(contentDir, spriteCells, error) &&
           GeneratePictures(contentDir, spriteCells, error) && GenerateSignOn(contentDir, error) &&
           GenerateFonts(contentDir, error);
}
