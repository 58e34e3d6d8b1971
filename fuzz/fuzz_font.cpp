// A font chunk of any bytes: what the check accepts is measured and drawn,
// every glyph, onto a small screen buffer (no window is needed for drawing).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/graphics_archive.h"
#include "small_screen.h"
#include "video/pictures.h"

namespace {

// Every character once, so that each glyph is read whole.
std::string AllCharacters() {
    std::string text;
    for (int c = 1; c < 256; c++) text += static_cast<char>(c);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string text = AllCharacters();
    if (!offscreenBuffer) PrepareSmallScreen();
    if (size > 1 << 20) return 0;
    std::string error;
    if (!VL_CheckFont(data, static_cast<int32_t>(size), error)) return 0;
    std::vector<uint8_t> font(data, data + size);
    graphicsChunks[FIRSTFONTCHUNK] = font.data();
    graphicsChunkSizes[FIRSTFONTCHUNK] = static_cast<int32_t>(size);
    currentFont = 0;
    uint16_t width, height;
    VL_MeasureFontString(text.c_str(), &width, &height);
    fontX = -static_cast<int>(width) / 4;
    fontY = 100 - height / 2;
    VL_DrawFontString(text.c_str());
    graphicsChunks[FIRSTFONTCHUNK] = nullptr;
    graphicsChunkSizes[FIRSTFONTCHUNK] = 0;
    return 0;
}
