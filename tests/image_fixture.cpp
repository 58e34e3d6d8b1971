/*
 * Compares a decoded image with the expected one and feeds a decoder damaged copies of a good
 * file.
 */
#include "image_fixture.h"

#include <gtest/gtest.h>

// The sizes are asserted first because both images are indexed with the width of `image`. Colour
// indices under transparent pixels are not compared.
void ExpectSameImage(const IndexedImage& back, const IndexedImage& image, const char* what) {
    ASSERT_EQ(back.width, image.width) << what;
    ASSERT_EQ(back.height, image.height) << what;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            ASSERT_EQ(PixelIsOpaque(back, x, y), PixelIsOpaque(image, x, y)) << what << " " << x << "," << y;
            if (PixelIsOpaque(image, x, y)) {
                EXPECT_EQ(back.pixels[y * image.width + x], image.pixels[y * image.width + x])
                    << what << " " << x << "," << y;
            }
        }
}

void ExpectFaultsRejected(ImageDecoder decode, const std::vector<uint8_t>& good,
                          const std::vector<ImageFault>& faults) {
    for (const ImageFault& f : faults) {
        // Each fault starts from a fresh copy. The byte is changed before the cut, so the offset
        // must lie inside the whole file.
        std::vector<uint8_t> bytes = good;
        bytes[f.offset] = f.value;
        if (f.truncate) bytes.resize(f.truncate);
        IndexedImage image;
        std::string error;
        EXPECT_FALSE(decode(bytes.data(), bytes.size(), image, error)) << f.fault;
        EXPECT_NE(error.find(f.reason), std::string::npos) << f.fault << ": " << error;
    }
}
