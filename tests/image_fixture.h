// Checks shared by the tests of the image-source decoders.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/bmp_image.h"

using ImageDecoder = bool (*)(const uint8_t* data, size_t size, IndexedImage& image, std::string& error);

// One byte of a good file changed, the file then cut to `truncate` bytes (0 keeps it whole),
// and a piece of the reason the decoder must give.
struct ImageFault {
    const char* fault;
    size_t offset;
    uint8_t value;
    size_t truncate;
    const char* reason;
};

// Same size, same transparent pixels, same index in every opaque pixel.
void ExpectSameImage(const IndexedImage& back, const IndexedImage& image, const char* what);
// Each damaged copy of `good` is rejected with its reason.
void ExpectFaultsRejected(ImageDecoder decode, const std::vector<uint8_t>& good, const std::vector<ImageFault>& faults);
