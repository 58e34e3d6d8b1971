// Fuzzes the readers of content sources: BMP and PNG images, map sources and slot lists, font sources
// and the text-page checks. The first byte picks the reader; bad input must only give an error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/bmp_image.h"
#include "content/font_source.h"
#include "content/map_source.h"
#include "content/png_image.h"
#include "content/visual_content.h"

// Sends the input after its first byte to one of five readers, chosen by that byte modulo 5, and
// ignores the errors and faults they report. Where a reader yields a usable result, it is passed
// on to a second stage, so accepted input is tested further than rejected input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    size_t length = size - 1;
    std::string text(reinterpret_cast<const char*>(body), length), error;
    switch (data[0] % 5) {
        case 0: {
            IndexedImage image;
            const bool decoded = IsPngData(body, length) ? DecodePngImage(body, length, image, error)
                                                         : DecodeBmpImage(body, length, image, error);
            // A decoded image must also be fit for both encoders, whichever format it came from.
            if (decoded) {
                EncodeBmpImage(image);
                EncodePngIndexed(image);
            }
            break;
        }
        case 1: {
            MapData map;
            MapSourceNotes notes;
            std::vector<std::string> faults;
            // The quotient of the same byte picks the map slot, so 16 means this reader with slot
            // 3.
            CompileMapSlot(data[0] / 5 % MAPCOUNT, 134, "maps.txt", "fuzz.txt", text, map, notes, faults);
            break;
        }
        case 2: {
            std::string slots[MAPCOUNT];
            std::vector<std::string> warnings;
            ParseMapList(text, slots, error, &warnings);
            break;
        }
        case 3: {
            ByteVector chunk;
            std::vector<std::string> faults;
            if (CompileFontSource(text, chunk, faults)) CheckFontChunk(chunk, error);
            break;
        }
        default: {
            // Built once and kept between inputs, which spares setting up a data set each time.
            static DataSet set;
            std::vector<std::string> faults;
            CheckTextPages(text, set, faults);
            break;
        }
    }
    return 0;
}
