// Texture pages and the posts of sprite columns; every read is checked against its page.
#include "view/view_pages.h"

#include "base/program_end.h"
#include "data/map_archive.h"
#include "data/page_file.h"
#include "view/projection.h"

namespace {

constexpr int SPRITECOLUMNS = 128;

}  // namespace

const uint8_t* TexturePage(int page) {
    const uint8_t* texels = PM_GetPage(page);
    const int size = PM_GetPageSize(page);
    if (size < TEXTUREPAGEBYTES) {
        EndProgram("Texture page %i holds %i bytes instead of %i", page, size, TEXTUREPAGEBYTES);
    }
    return texels;
}

bool OpenSpritePage(int n, SpritePage* page) {
    // Sprite numbers count from the first sprite page, not from the start of the page file.
    const int number = PMSpriteStart + n;
    return ReadSpritePage(PM_GetPage(number), PM_GetPageSize(number), page);
}

bool ReadSpritePage(const uint8_t* bytes, int size, SpritePage* page) {
    page->bytes = bytes;
    page->size = size;
    // The size is tested before the two header words are read. The page fields may be partly
    // filled when the result is false, so callers must not use them then.
    if (page->size < 4) return false;
    page->first = CA_ReadWord(page->bytes);
    page->last = CA_ReadWord(page->bytes + 2);
    if (page->first > page->last || page->last >= SPRITECOLUMNS) return false;
    // After the 4 header bytes comes one 16-bit post offset per column: columns 10 to 19 need 4 +
    // 20 = 24 bytes.
    return 4 + 2 * (page->last - page->first + 1) <= page->size;
}

void DrawSpritePosts(const SpritePage& page, int column, uint8_t* columnTop, int32_t pitch, int32_t s, int32_t top,
                     const uint8_t* shadeRow) {
    const uint8_t* bytes = page.bytes;
    int post = CA_ReadWord(bytes + 4 + 2 * (column - page.first));
    for (;;) {
        // A post takes three words: twice its end row, the texel base and twice its start row. An
        // end row of 0 closes the column.
        if (post + 6 > page.size) return;
        const int endRow = CA_ReadWord(bytes + post) >> 1;
        if (endRow == 0) return;
        // The base is signed and may be negative, since texels are addressed from base + startRow;
        // that sum and the end are what must lie inside the page.
        const int base = static_cast<int16_t>(CA_ReadWord(bytes + post + 2));
        const int startRow = CA_ReadWord(bytes + post + 4) >> 1;
        post += 6;
        if (startRow > endRow || base + startRow < 0 || base + endRow > page.size) return;
        const uint8_t* texels = bytes + base;
        int32_t acc = startRow * s;
        int32_t y1 = (acc >> 6) + top;
        for (int j = startRow; j < endRow; j++) {
            int32_t y0 = y1;
            acc += s;
            y1 = (acc >> 6) + top;
            // When shrinking, several texel rows share a pixel row; those that span none are
            // skipped, as are rows above the scene.
            if (y0 == y1 || y1 <= 0) continue;
            const uint8_t colour = shadeRow != nullptr ? shadeRow[texels[j]] : texels[j];
            if (y0 < 0) y0 = 0;
            const bool lastRow = y1 > sceneHeight;
            if (lastRow) y1 = sceneHeight;
            uint8_t* pixel = columnTop + static_cast<intptr_t>(y0) * pitch;
            for (int32_t y = y0; y < y1; y++, pixel += pitch) *pixel = colour;
            if (lastRow) break;
        }
    }
}
