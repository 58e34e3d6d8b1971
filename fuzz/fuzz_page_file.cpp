// The page-file reader on any bytes: the table check, the aligned block, and
// the pages taken apart as a data set (sprite pages and sound lengths too).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/data_set.h"
#include "data/page_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PageFileLayout layout;
    std::string error;
    if (!PM_ReadLayout(data, size, layout, error)) return 0;
    std::vector<uint8_t> block(PM_BlockSize(layout));
    std::vector<uint8_t*> pointers(layout.pageCount + 1);
    PM_FillBlock(data, layout, block.data(), pointers.data());

    DataSet set;
    if (!ReadPageFile(std::string(reinterpret_cast<const char*>(data), size), set, error)) return 0;
    static uint8_t texels[128 * 128];
    static bool opaque[128 * 128];
    for (const ByteVector& page : set.spritePages) DecompileSpritePage(page, texels, opaque, error);
    for (size_t n = 0; n < set.digiList.size(); n++) DigitizedSoundSamples(set, static_cast<int>(n));
    return 0;
}
