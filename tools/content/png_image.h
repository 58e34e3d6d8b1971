// PNG files through libpng: compressed true-colour pictures (contact sheets,
// maps, the icon) and image sources in PNG form besides BMP.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/bmp_image.h"

// rgb holds width * height * 3 bytes, rows top to bottom.
std::vector<uint8_t> EncodePngRgb(int width, int height, const std::vector<uint8_t>& rgb);
bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error);

// 8-bit palette PNG with the game palette; transparent pixels take an index no
// opaque pixel uses, marked fully transparent.
std::vector<uint8_t> EncodePngIndexed(const IndexedImage& image);

bool IsPngData(const uint8_t* data, size_t size);

// Decodes a PNG of any colour type and depth into game-palette indices the way
// DecodeBmpImage maps colours: a palette entry that equals the game palette
// entry of the same index keeps its index, any other colour goes to the
// nearest game colour. The key colour and alpha below one half are
// transparent.
bool DecodePngImage(const uint8_t* data, size_t size, IndexedImage& image, std::string& error);

// Reads an image source file, PNG or BMP by its first bytes.
bool ReadImageSourceFile(const std::string& path, IndexedImage& image, std::string& error);
