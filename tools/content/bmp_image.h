// Indexed images in the game palette and their BMP file form (the format of every image source).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Row-major palette indices, top row first. `opaque` is empty for a fully opaque image,
// otherwise one flag per pixel (0 = transparent).
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> opaque;
};

constexpr int MAX_SOURCE_IMAGE_SIDE = 4096;  // larger sources are rejected, never allocated

// A colour-table entry of exactly this colour marks transparent pixels in an image source.
constexpr uint8_t TRANSPARENT_KEY_R = 0xFF, TRANSPARENT_KEY_G = 0x00, TRANSPARENT_KEY_B = 0xFF;

bool PixelIsOpaque(const IndexedImage& image, int x, int y);

// Nearest game-palette entry by squared RGB distance, lowest index on ties.
uint8_t NearestGameColor(int r, int g, int b);

// Game index for colour-table entry `index` of an indexed source: the index itself when the
// colour equals the game palette entry there, else the nearest game colour; -1 for the key colour.
int GameIndexForTableEntry(int index, int r, int g, int b);
// Game index for a true-colour pixel: the nearest game colour; -1 for the key colour.
int GameIndexForColor(int r, int g, int b);

// The index that stands for transparent pixels when an image is written: the highest index no
// opaque pixel uses, so that every opaque index survives; 255 with `substitute` set when all
// are used, and then the opaque pixels of index 255 are written as KeySubstitute().
int TransparentIndexFor(const IndexedImage& image, bool& substitute);
uint8_t KeySubstitute();

// Decodes an uncompressed 8-bit (indexed) or 24/32-bit BMP. Indexed colours that equal the
// game palette entry of the same index keep their index; any other colour is mapped to the
// nearest game colour. The key colour gives transparent pixels.
bool DecodeBmpImage(const uint8_t* data, size_t size, IndexedImage& image, std::string& error);
bool ReadBmpFile(const std::string& path, IndexedImage& image, std::string& error);

// 8-bit bottom-up BMP with the game palette as colour table. Transparent pixels are stored
// with an index no opaque pixel uses, whose table entry becomes the key colour.
std::vector<uint8_t> EncodeBmpImage(const IndexedImage& image);
bool WriteBmpFile(const std::string& path, const IndexedImage& image, std::string& error);
