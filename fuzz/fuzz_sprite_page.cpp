// A sprite page of any bytes: what the header check accepts is scaled, every
// column at several sizes and offsets, into a scratch column of the scene's
// height; every read and write must stay inside its buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/projection.h"
#include "view/view_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SpritePage page;
    if (size > 0x10000 || !ReadSpritePage(data, static_cast<int>(size), &page)) return 0;
    sceneHeight = 96;
    std::vector<uint8_t> column(static_cast<size_t>(sceneHeight));
    const int32_t scales[][2] = {{1, 47}, {32, 16}, {64, -40}, {150, -100}};
    for (int i = page.first; i <= page.last; i++)
        for (const auto& scale : scales) DrawSpritePosts(page, i, column.data(), 1, scale[0], scale[1], nullptr);
    return 0;
}
