/*
 * Converts pictures to and from PNG through libpng, with memory buffers on the PNG side. EncodePng
 * and Decode each set a jump point that libpng errors return to; there they destroy the libpng
 * structs, while buffers that own memory belong to their callers. Decoding gives game-palette
 * indices and an opacity mask, left empty when no pixel is transparent, and EncodePngIndexed takes
 * the same form back. Failure shows as an empty vector from the encoders, and as false with a
 * message from the readers.
 */
#include "content/png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "content/source_files.h"
#include "video/game_palette.h"

namespace {

// data is borrowed and must outlive the decoding. at never passes size.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // The test subtracts because at + length could wrap round, while size - at cannot. png_error
    // does not return, so the copy runs only when enough bytes are left.
    if (length > reader->size - reader->at) png_error(png, "the file ends early");
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng needs a callback here: given none, it falls back on its default flush, which treats the
// io pointer as a stdio FILE.
void NoFlush(png_structp) {}

// libpng reports faults by a jump back to the caller's setjmp; the message is
// kept for the error text.
void KeepError(png_structp png, png_const_charp message) {
    char* kept = static_cast<char*>(png_get_error_ptr(png));
    // strncpy leaves a message of 127 or more characters without a terminator, hence the zero set
    // by hand. The buffers passed as error pointer must hold 128 bytes. The jump is required, as
    // libpng does not expect an error handler to return.
    std::strncpy(kept, message, 127);
    kept[127] = '\0';
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Writes rows (each `rowBytes` long) as a PNG of the given colour type; a
// palette image gets the game palette and, when transparentIndex >= 0, that
// entry fully transparent.
// The output lives in the caller's frame: nothing the jump skips owns memory.
void EncodePng(int width, int height, int colorType, const uint8_t* pixels, size_t rowBytes, int transparentIndex,
               std::vector<uint8_t>& out) {
    char message[128] = "";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, KeepError, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp gives 0 at first and non-zero when KeepError jumps back, so one branch cleans up
    // after both a failed set-up and a later error. png and info are not changed after this point,
    // which keeps their values defined after the jump. The cleared vector tells callers of the
    // failure.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return;
    }
    png_set_write_fn(png, &out, WriteToMemory, NoFlush);
    // The depth is 8 bits for both colour types used here, so a row is width bytes for a palette
    // image and width * 3 for RGB.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[256];
        for (int i = 0; i < 256; ++i) palette[i] = png_color{gamePalette[i].r, gamePalette[i].g, gamePalette[i].b};
        png_set_PLTE(png, info, palette, 256);
        if (transparentIndex >= 0) {
            png_byte alpha[256];
            std::memset(alpha, 255, sizeof alpha);
            alpha[transparentIndex] = 0;
            // Entries past the end of the alpha table count as opaque in PNG, so it can stop at
            // the transparent one: index 5 writes six values, five of 255 and then a 0.
            png_set_tRNS(png, info, alpha, transparentIndex + 1, nullptr);
        }
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels + rowBytes * y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

// Game index for every palette entry of an indexed file, -1 for transparent.
void MapPalette(png_structp png, png_infop info, int mapping[256]) {
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &palette, &count);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
    // All 256 slots are filled, though the palette may be shorter, so a pixel byte that names no
    // entry still finds a value and becomes index 0. A file without a tRNS chunk leaves alphaCount
    // at 0, and then alpha makes no entry transparent.
    for (int i = 0; i < 256; ++i) {
        if (i >= count) {
            mapping[i] = 0;
        } else if (i < alphaCount && alpha[i] < 128) {
            mapping[i] = -1;
        } else {
            mapping[i] = GameIndexForTableEntry(i, palette[i].red, palette[i].green, palette[i].blue);
        }
    }
}

// The row buffer and the image live in the caller's frame: nothing the jump
// skips owns memory.
bool Decode(const uint8_t* data, size_t size, IndexedImage& image, std::vector<uint8_t>& row, char message[128]) {
    MemoryReader reader{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, KeepError, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    // The limits must be set before png_read_info: an oversized picture then fails at its header,
    // before the row and image buffers are sized from it.
    png_set_user_limits(png, MAX_SOURCE_IMAGE_SIDE, MAX_SOURCE_IMAGE_SIDE);
    png_read_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    int mapping[256];
    if (indexed) {
        // The indices are kept and not expanded to colours, so that MapPalette can judge each
        // entry by its place. Packing spreads 1, 2 and 4 bit indices to one byte each.
        MapPalette(png, info, mapping);
        png_set_packing(png);
    } else {
        // Together these bring every other colour type to four bytes, R, G, B, A: low depths and
        // tRNS are expanded, 16 bits cut to 8, grey tripled, and 0xFF added where there is no
        // alpha.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    // The loop below reads each row once, while an interlaced file needs several passes.
    if (png_set_interlace_handling(png) > 1) png_error(png, "interlaced PNG files are not supported");
    png_read_update_info(png, info);
    const size_t pixelBytes = indexed ? 1 : 4;
    // png_read_row writes as many bytes as libpng reckons, so its figure must match the size given
    // to row: at width 10, 10 bytes for an indexed file and 40 otherwise.
    if (png_get_rowbytes(png, info) != pixelBytes * width) png_error(png, "unexpected row layout");
    row.resize(pixelBytes * width);
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, 0);
    image.opaque.assign(image.pixels.size(), 1);
    bool anyTransparent = false;
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &row[pixelBytes * x];
            // A transparent pixel gets -1, clears its mask entry and keeps colour index 0.
            const int index = indexed ? mapping[p[0]] : p[3] < 128 ? -1 : GameIndexForColor(p[0], p[1], p[2]);
            const size_t at = static_cast<size_t>(y) * width + x;
            if (index < 0) {
                image.opaque[at] = 0;
                anyTransparent = true;
            } else {
                image.pixels[at] = static_cast<uint8_t>(index);
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!anyTransparent) image.opaque.clear();
    return true;
}

}  // namespace

std::vector<uint8_t> EncodePngRgb(int width, int height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> out;
    EncodePng(width, height, PNG_COLOR_TYPE_RGB, rgb.data(), static_cast<size_t>(width) * 3, -1, out);
    return out;
}

bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error) {
    std::vector<uint8_t> bytes = EncodePngRgb(width, height, rgb);
    // A finished PNG has at least its signature, so no bytes means that the encoding failed.
    if (bytes.empty()) {
        error = path + ": the picture could not be encoded";
        return false;
    }
    return WriteSourceFile(path, std::string(bytes.begin(), bytes.end()), error);
}

std::vector<uint8_t> EncodePngIndexed(const IndexedImage& image) {
    bool substitute = false;
    const int key = image.opaque.empty() ? -1 : TransparentIndexFor(image, substitute);
    std::vector<uint8_t> pixels = image.pixels;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Transparency is tested first. If key is 7 and substitute is set, a transparent pixel
            // becomes 7 whatever its index was, and an opaque 7 moves to KeySubstitute() so that
            // it does not vanish. With key -1 the pixels stay as they are.
            uint8_t& index = pixels[static_cast<size_t>(y) * image.width + x];
            if (key >= 0 && !PixelIsOpaque(image, x, y))
                index = static_cast<uint8_t>(key);
            else if (substitute && index == key)
                index = KeySubstitute();
        }
    std::vector<uint8_t> out;
    EncodePng(image.width, image.height, PNG_COLOR_TYPE_PALETTE, pixels.data(), static_cast<size_t>(image.width), key,
              out);
    return out;
}

// The size is tested first, as png_sig_cmp reads 8 bytes.
bool IsPngData(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

bool DecodePngImage(const uint8_t* data, size_t size, IndexedImage& image, std::string& error) {
    char message[128] = "";
    if (!IsPngData(data, size)) {
        error = "not a PNG file";
        return false;
    }
    std::vector<uint8_t> row;
    if (Decode(data, size, image, row, message)) return true;
    // An error halfway leaves a partly filled image, so it is reset.
    image = IndexedImage{};
    error = std::string("PNG file: ") + message;
    return false;
}

bool ReadImageSourceFile(const std::string& path, IndexedImage& image, std::string& error) {
    std::string bytes;
    if (!ReadSourceFile(path, bytes, error)) return false;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const bool decoded = IsPngData(data, bytes.size()) ? DecodePngImage(data, bytes.size(), image, error)
                                                       : DecodeBmpImage(data, bytes.size(), image, error);
    // The path is added to decoding errors only; ReadSourceFile has already put it in its own.
    if (!decoded) error = path + ": " + error;
    return decoded;
}
