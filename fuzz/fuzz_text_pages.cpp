// A text-page file of any bytes, laid out page by page the way the reader
// pages through it, on a small screen buffer. The layout stays inside the
// page's rows and never reads past the text's terminating 0 byte.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/graphics_archive.h"
#include "frontend/text_pages.h"
#include "small_screen.h"
#include "video/pictures.h"

namespace {

PictureSize sizes[PICCOUNT];
std::vector<uint8_t> pictures[PICCOUNT];
std::vector<uint8_t> font;

// Font 0: every glyph 3 columns of 8 rows with only its top-left pixel set;
// the layout depends on the widths alone, and each pixel drawn costs.
void MakeFont() {
    font.assign(770, 0);
    font[0] = 8;
    for (int c = 0; c < 256; c++) {
        size_t offset = font.size();
        font[2 + 2 * c] = static_cast<uint8_t>(offset);
        font[3 + 2 * c] = static_cast<uint8_t>(offset >> 8);
        font[514 + c] = 3;
        font.push_back(1);
        font.insert(font.end(), 23, 0);
    }
}

// Every picture loaded, of a size that depends on its number, so none is
// read from an archive.
void PrepareGraphics() {
    PrepareSmallScreen();
    MakeFont();
    graphicsChunks[FIRSTFONTCHUNK] = font.data();
    graphicsChunkSizes[FIRSTFONTCHUNK] = static_cast<int32_t>(font.size());
    for (int p = 0; p < PICCOUNT; p++) {
        sizes[p] = PictureSize{static_cast<int16_t>(8 + 8 * (p % 5)), static_cast<int16_t>(4 + p % 40)};
        pictures[p].assign(static_cast<size_t>(sizes[p].width) * sizes[p].height, static_cast<uint8_t>(p));
        graphicsChunks[FIRSTPICCHUNK + p] = pictures[p].data();
        graphicsChunkSizes[FIRSTPICCHUNK + p] = static_cast<int32_t>(pictures[p].size());
    }
    pictureSizes = sizes;
    currentFont = 0;
    // A quit request that stays queued: every ^T wait gives way to it at once.
    SDL_Init(SDL_INIT_EVENTS);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!offscreenBuffer) PrepareGraphics();
    if (size > 1 << 16) return 0;
    std::vector<uint8_t> text(data, data + size);
    text.push_back(0);  // the file reader ends every text with a 0 byte
    articleCursor = text.data();
    const char* error;
    if (!TryCacheLayoutGraphics(&error)) return 0;
    for (int page = 0; page < articlePages; page++) {
        if (!TryPageLayout(true, &error)) return 0;
        const bool insideRows = textRow >= 0 && (textRow < TEXTROWS || (pageFull && textRow == TEXTROWS));
        if (!insideRows || articleCursor < text.data() || articleCursor > text.data() + size) std::abort();
    }
    return 0;
}
