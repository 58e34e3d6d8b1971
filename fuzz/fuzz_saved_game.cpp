// The saved-game reader on arbitrary bytes (the file from byte 32 on): every
// record is decoded and checked without reading past the image or the pools.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/saved_games.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string message;
    CheckSavedGameImage(data, size, message);
    return 0;
}
