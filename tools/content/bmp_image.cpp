/*
 * Converts between BMP bytes and images held as game palette indices. Decoding validates the
 * headers, then maps 8-bit pixels through a 256-entry table built once, or matches each 24/32-bit
 * pixel by itself; key-coloured pixels go into a separate opacity array. Encoding writes one fixed
 * form, 8-bit bottom-up with a full colour table, and gives one palette slot to the key colour
 * when the image has transparency. Both directions rely on the same gamePalette and key constants,
 * so changing either alters how existing sources are read.
 */
#include "content/bmp_image.h"

#include "content/source_files.h"
#include "video/game_palette.h"

namespace {

// KeySubstitute passes this as the search limit, which excludes the key slot only because it is
// the last index.
constexpr int KEY_INDEX = 255;  // key slot when an image uses every index

// Looks at indices 0 to limit - 1, so limit must not exceed 256. The negative start value of
// bestDistance makes entry 0 the first candidate whatever its distance, and the strict comparison
// keeps the lowest of equal matches.
int NearestColorBelow(int r, int g, int b, int limit) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < limit; ++i) {
        long dr = r - gamePalette[i].r, dg = g - gamePalette[i].g, db = b - gamePalette[i].b;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Starts at the highest byte, so the bytes 10 02 give 0x0210. It does no bounds check: the caller
// has to know that the bytes exist, and four is the most that fits the result.
uint32_t ReadLe(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// Low byte first, the counterpart of ReadLe: 1078 (0x436) in four bytes becomes 36 04 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool IsKey(int r, int g, int b) { return r == TRANSPARENT_KEY_R && g == TRANSPARENT_KEY_G && b == TRANSPARENT_KEY_B; }

struct BmpLayout {
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t colorsUsed = 0;
};

bool ReadLayout(const uint8_t* data, size_t size, BmpLayout& layout, std::string& error) {
    // 54 bytes are the 14-byte file header plus a 40-byte info header. The fixed offsets read
    // below end at byte 50, so this one check covers them.
    if (size < 54 || data[0] != 'B' || data[1] != 'M') {
        error = "not a BMP file (no 'BM' header)";
        return false;
    }
    layout.pixelOffset = ReadLe(data + 10, 4);
    layout.headerSize = ReadLe(data + 14, 4);
    // The colour table is located from headerSize, so a larger info header is accepted as long as
    // it lies within the file.
    if (layout.headerSize < 40 || 14 + static_cast<size_t>(layout.headerSize) > size) {
        error = "unsupported BMP header (needs a 40-byte or larger info header)";
        return false;
    }
    int32_t width = static_cast<int32_t>(ReadLe(data + 18, 4));
    int32_t height = static_cast<int32_t>(ReadLe(data + 22, 4));
    layout.topDown = height < 0;
    // A negative height marks rows stored top first. It is widened to 64 bits before the sign
    // change because the negation of the smallest 32-bit value does not fit 32 bits.
    int64_t absHeight = height < 0 ? -static_cast<int64_t>(height) : height;
    // Checked before any pixel buffer is sized: at the limit an image has 4096 * 4096 = 16777216
    // pixels, and later size products stay small.
    if (width <= 0 || absHeight == 0 || width > MAX_SOURCE_IMAGE_SIDE || absHeight > MAX_SOURCE_IMAGE_SIDE) {
        error = "BMP size " + std::to_string(width) + "x" + std::to_string(absHeight) + " is out of range";
        return false;
    }
    layout.width = width;
    layout.height = static_cast<int>(absHeight);
    layout.bitsPerPixel = static_cast<int>(ReadLe(data + 28, 2));
    uint32_t compression = ReadLe(data + 30, 4);
    layout.colorsUsed = ReadLe(data + 46, 4);
    if (compression != 0 && !(compression == 3 && layout.bitsPerPixel == 32)) {
        error =
            "compressed BMP files are not supported: save it uncompressed, e.g. convert FILE -compress none FILE.bmp, "
            "or as PNG";
        return false;
    }
    if (layout.bitsPerPixel != 8 && layout.bitsPerPixel != 24 && layout.bitsPerPixel != 32) {
        error = "BMP with " + std::to_string(layout.bitsPerPixel) + " bits per pixel (needs 8, 24 or 32)";
        return false;
    }
    return true;
}

// For an indexed file: game index (0..255) or -1 (transparent) for each table entry.
bool ReadColorTable(const uint8_t* data, size_t size, const BmpLayout& layout, int mapping[256], std::string& error) {
    // A stored count of 0 means the full 256 entries.
    uint32_t count = layout.colorsUsed == 0 ? 256 : layout.colorsUsed;
    size_t tableStart = 14 + static_cast<size_t>(layout.headerSize);
    if (count > 256 || tableStart + 4 * static_cast<size_t>(count) > size) {
        error = "BMP colour table is missing or too large";
        return false;
    }
    // Pixel values past a short table become opaque index 0: with 16 entries, a pixel of value 20
    // reads as 0.
    for (int i = 0; i < 256; ++i) mapping[i] = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + tableStart + 4 * i;
        int b = entry[0], g = entry[1], r = entry[2];
        mapping[i] = GameIndexForTableEntry(static_cast<int>(i), r, g, b);
    }
    return true;
}

}  // namespace

bool PixelIsOpaque(const IndexedImage& image, int x, int y) {
    return image.opaque.empty() || image.opaque[static_cast<size_t>(y) * image.width + x] != 0;
}

uint8_t NearestGameColor(int r, int g, int b) { return static_cast<uint8_t>(NearestColorBelow(r, g, b, 256)); }

// The key test comes first, so the key colour is transparent at any position. The equality test
// matters when the palette repeats a colour: if entries 5 and 9 were alike, a plain nearest search
// would turn 9 into 5. The index must be 0 to 255.
int GameIndexForTableEntry(int index, int r, int g, int b) {
    if (IsKey(r, g, b)) return -1;
    if (gamePalette[index].r == r && gamePalette[index].g == g && gamePalette[index].b == b) return index;
    return NearestColorBelow(r, g, b, 256);
}

int GameIndexForColor(int r, int g, int b) { return IsKey(r, g, b) ? -1 : NearestColorBelow(r, g, b, 256); }

bool DecodeBmpImage(const uint8_t* data, size_t size, IndexedImage& image, std::string& error) {
    BmpLayout layout;
    if (!ReadLayout(data, size, layout, error)) return false;
    int mapping[256];
    if (layout.bitsPerPixel == 8 && !ReadColorTable(data, size, layout, mapping, error)) return false;
    size_t bytesPerPixel = static_cast<size_t>(layout.bitsPerPixel / 8);
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and a stride
    // of 16.
    size_t stride = (layout.width * bytesPerPixel + 3) & ~static_cast<size_t>(3);
    // The offset is compared first, since the unsigned subtraction would wrap if it were larger
    // than size.
    if (layout.pixelOffset > size || stride * layout.height > size - layout.pixelOffset) {
        error = "BMP pixel data is truncated";
        return false;
    }
    image.width = layout.width;
    image.height = layout.height;
    // Every pixel starts as opaque index 0; a transparent one keeps the 0 and only has its flag
    // cleared.
    image.pixels.assign(static_cast<size_t>(layout.width) * layout.height, 0);
    image.opaque.assign(image.pixels.size(), 1);
    bool anyTransparent = false;
    for (int y = 0; y < layout.height; ++y) {
        // In a bottom-up file of height 10, image row 0 is file row 9.
        int fileRow = layout.topDown ? y : layout.height - 1 - y;
        const uint8_t* row = data + layout.pixelOffset + stride * fileRow;
        for (int x = 0; x < layout.width; ++x) {
            const uint8_t* p = row + x * bytesPerPixel;
            // mapping is filled for 8-bit files only. True-colour pixels are stored blue, green,
            // red, and the fourth byte of a 32-bit pixel is ignored.
            int index = layout.bitsPerPixel == 8 ? mapping[p[0]] : GameIndexForColor(p[2], p[1], p[0]);
            size_t at = static_cast<size_t>(y) * layout.width + x;
            if (index < 0) {
                image.opaque[at] = 0;
                anyTransparent = true;
            } else {
                image.pixels[at] = static_cast<uint8_t>(index);
            }
        }
    }
    // An empty array is the form for a fully opaque image; EncodeBmpImage then reserves no key
    // slot.
    if (!anyTransparent) image.opaque.clear();
    return true;
}

bool ReadBmpFile(const std::string& path, IndexedImage& image, std::string& error) {
    std::string bytes;
    if (!ReadSourceFile(path, bytes, error)) return false;
    if (!DecodeBmpImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Indices under transparent pixels do not count as used. The search runs downwards: if 255 and 254
// are taken and 253 is free, the result is 253.
int TransparentIndexFor(const IndexedImage& image, bool& substitute) {
    bool used[256] = {};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (PixelIsOpaque(image, x, y)) used[image.pixels[static_cast<size_t>(y) * image.width + x]] = true;
    for (int i = 255; i >= 0; --i)
        if (!used[i]) {
            substitute = false;
            return i;
        }
    substitute = true;
    return KEY_INDEX;
}

// The limit leaves out slot 255 itself, which would otherwise match its own colour at distance 0.
uint8_t KeySubstitute() {
    const SDL_Color& keyColor = gamePalette[KEY_INDEX];
    return static_cast<uint8_t>(NearestColorBelow(keyColor.r, keyColor.g, keyColor.b, KEY_INDEX));
}

std::vector<uint8_t> EncodeBmpImage(const IndexedImage& image) {
    bool keyed = !image.opaque.empty(), substitute = false;
    // -1 equals no table position, so an opaque image gets the unchanged game palette.
    int keyIndex = keyed ? TransparentIndexFor(image, substitute) : -1;
    size_t stride = (static_cast<size_t>(image.width) + 3) & ~static_cast<size_t>(3);
    uint32_t pixelOffset = 14 + 40 + 256 * 4;
    uint32_t fileSize = pixelOffset + static_cast<uint32_t>(stride * image.height);
    std::vector<uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    PutLe(out, fileSize, 4);
    PutLe(out, 0, 4);
    PutLe(out, pixelOffset, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(image.width), 4);
    PutLe(out, static_cast<uint32_t>(image.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, 8, 2);
    PutLe(out, 0, 4);
    PutLe(out, static_cast<uint32_t>(stride * image.height), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 256, 4);
    PutLe(out, 0, 4);
    for (int i = 0; i < 256; ++i) {
        bool key = i == keyIndex;
        out.push_back(key ? TRANSPARENT_KEY_B : gamePalette[i].b);
        out.push_back(key ? TRANSPARENT_KEY_G : gamePalette[i].g);
        out.push_back(key ? TRANSPARENT_KEY_R : gamePalette[i].r);
        out.push_back(0);
    }
    // Needed only when all 256 indices are in use: opaque pixels of index 255 must move away, or
    // they would read back as transparent.
    const uint8_t keySubstitute = KeySubstitute();
    // The header stores a positive height, which means bottom row first.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t index = image.pixels[static_cast<size_t>(y) * image.width + x];
            if (keyed && !PixelIsOpaque(image, x, y))
                index = static_cast<uint8_t>(keyIndex);
            else if (substitute && index == KEY_INDEX)
                index = keySubstitute;
            out.push_back(index);
        }
        for (size_t pad = image.width; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

bool WriteBmpFile(const std::string& path, const IndexedImage& image, std::string& error) {
    std::vector<uint8_t> bytes = EncodeBmpImage(image);
    return WriteSourceFile(path, std::string(bytes.begin(), bytes.end()), error);
}
