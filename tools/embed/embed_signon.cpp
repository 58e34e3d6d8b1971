// Turns the sign-on picture source (a 320x200 image source, BMP or PNG) into a
// C++ source holding the 64000 palette indices the game compiles in. Colours
// are matched to the game palette as for every image source, so an editor that
// reorders the file's own palette does not change the picture.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "content/png_image.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;

int Fail(const std::string& problem) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: embed_signon <picture.bmp|picture.png> <output.cpp>\n");
        return 2;
    }
    std::string source = argv[1], error;
    IndexedImage image;
    if (!ReadImageSourceFile(source, image, error)) return Fail(error);
    if (image.width != WIDTH || image.height != HEIGHT) return Fail(source + ": must be 320x200 pixels");
    if (!image.opaque.empty()) return Fail(source + ": must be opaque");
    std::string out = "// Generated from " + source.substr(source.find_last_of('/') + 1) +
                      " by embed_signon; edit the picture, not this file.\n"
                      "#include \"shell/startup.h\"\n\nconst uint8_t signOnPicture[320 * 200] = {\n";
    for (size_t at = 0; at < image.pixels.size(); at++) {
        out += std::to_string(image.pixels[at]);
        out += (at % 32 == 31) ? ",\n" : ",";
    }
    out += "};\n";
    std::ofstream result(argv[2], std::ios::binary);
    result << out;
    return result ? 0 : Fail(std::string(argv[2]) + ": cannot be written");
}
