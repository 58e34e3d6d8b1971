// Turns the sign-on picture source (an uncompressed 8-bit 320x200 BMP) into a
// C++ source holding the 64000 palette indices the game compiles in. Colours
// are matched to the game palette, so an editor that reorders the BMP's own
// palette does not change the picture.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "video/game_palette.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Read16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

int Fail(const std::string& path, const char* problem) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), problem);
    return 1;
}

uint8_t NearestGameColour(uint8_t r, uint8_t g, uint8_t b) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; i++) {
        long dr = r - gamePalette[i].r, dg = g - gamePalette[i].g, db = b - gamePalette[i].b;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    return uint8_t(best);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: embed_signon <picture.bmp> <output.cpp>\n");
        return 2;
    }
    std::string source = argv[1];
    std::ifstream in(source, std::ios::binary);
    if (!in) return Fail(source, "cannot be opened");
    std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return Fail(source, "is not a BMP file");
    uint32_t pixelOffset = Read32(bmp, 10), headerSize = Read32(bmp, 14);
    int32_t width = int32_t(Read32(bmp, 18)), height = int32_t(Read32(bmp, 22));
    if (Read16(bmp, 28) != 8 || Read32(bmp, 30) != 0) return Fail(source, "must be an uncompressed 8-bit BMP");
    bool topDown = height < 0;
    if (width != WIDTH || (topDown ? -height : height) != HEIGHT) return Fail(source, "must be 320x200 pixels");
    uint32_t colours = Read32(bmp, 46) ? Read32(bmp, 46) : 256;
    size_t paletteAt = 14 + size_t(headerSize);
    if (colours > 256 || paletteAt + colours * 4 > bmp.size() || size_t(pixelOffset) + WIDTH * HEIGHT > bmp.size())
        return Fail(source, "is cut short");
    uint8_t mapping[256] = {};
    for (uint32_t i = 0; i < colours; i++) {
        size_t at = paletteAt + i * 4;
        mapping[i] = NearestGameColour(bmp[at + 2], bmp[at + 1], bmp[at]);
    }
    std::string out = "// Generated from " + source.substr(source.find_last_of('/') + 1) +
                      " by embed_signon; edit the picture, not this file.\n"
                      "#include \"shell/startup.h\"\n\nconst uint8_t signOnPicture[320 * 200] = {\n";
    for (int y = 0; y < HEIGHT; y++) {
        int row = topDown ? y : HEIGHT - 1 - y;
        const uint8_t* pixels = &bmp[pixelOffset + size_t(row) * WIDTH];
        for (int x = 0; x < WIDTH; x++) {
            out += std::to_string(mapping[pixels[x]]);
            out += (x % 32 == 31) ? ",\n" : ",";
        }
    }
    out += "};\n";
    std::ofstream result(argv[2], std::ios::binary);
    result << out;
    return result ? 0 : Fail(argv[2], "cannot be written");
}
