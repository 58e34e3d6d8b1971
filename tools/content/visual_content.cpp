#include "content/visual_content.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "content/font_source.h"
#include "content/map_source.h"
#include "content/png_image.h"
#include "content/source_files.h"
#include "data/data_check.h"
#include "frontend/text_pages.h"

namespace {

constexpr int TEXTURE_SIDE = 128;
constexpr int MIN_TEXTURE_PAGES = 128;  // sky pages 104..119 and 8 door pages below the sprites
constexpr int SCREEN_W = 320, SCREEN_H = 200;
constexpr int LAST_PICTURE_CHUNK = FIRSTPICCHUNK + PICCOUNT - 1;
constexpr size_t TEXT_END_WINDOW = 30000;
constexpr int TEXT_WORD_LIMIT = 80;

// Column-major texels of a 128x128 image, as the renderer reads them.
void ToColumns(const IndexedImage& image, uint8_t* texels, bool* opaque) {
    for (int u = 0; u < TEXTURE_SIDE; ++u)
        for (int v = 0; v < TEXTURE_SIDE; ++v) {
            texels[u * TEXTURE_SIDE + v] = image.pixels[static_cast<size_t>(v) * TEXTURE_SIDE + u];
            if (opaque) opaque[u * TEXTURE_SIDE + v] = PixelIsOpaque(image, u, v);
        }
}

bool ReadCell(const std::string& path, IndexedImage& image, std::string& error) {
    if (!ReadImageSourceFile(path, image, error)) return false;
    if (image.width != TEXTURE_SIDE || image.height != TEXTURE_SIDE) {
        error = path + ": must be 128x128, is " + std::to_string(image.width) + "x" + std::to_string(image.height);
        return false;
    }
    return true;
}

// Numbers 0..count-1 with no gap.
bool CheckContiguous(const std::map<int, std::string>& files, const std::string& dir, std::string& error) {
    int expected = 0;
    for (const auto& [number, path] : files) {
        if (number != expected) {
            error = dir + ": number " + std::to_string(expected) + " is missing";
            return false;
        }
        ++expected;
    }
    return true;
}

bool CompilePages(const std::string& dir, DataSet& set, std::string& error) {
    std::map<int, std::string> files;
    if (!ListNumberedSources(dir, IMAGE_SOURCE_EXTENSIONS, files, error) || !CheckContiguous(files, dir, error))
        return false;
    if (files.size() < MIN_TEXTURE_PAGES || files.size() > 255) {
        error = dir + ": needs 128..255 texture pages, has " + std::to_string(files.size());
        return false;
    }
    set.wallPages.clear();
    for (const auto& [number, path] : files) {
        IndexedImage image;
        if (!ReadCell(path, image, error)) return false;
        if (!image.opaque.empty()) {
            error = path + ": textures cannot have transparent pixels";
            return false;
        }
        ByteVector page(TEXTUREBYTES);
        ToColumns(image, page.data(), nullptr);
        set.wallPages.push_back(page);
    }
    return true;
}

bool CompileSprites(const std::string& dir, DataSet& set, std::string& error) {
    std::map<int, std::string> files;
    if (!ListNumberedSources(dir, IMAGE_SOURCE_EXTENSIONS, files, error) || !CheckContiguous(files, dir, error))
        return false;
    set.spritePages.clear();
    for (const auto& [number, path] : files) {
        IndexedImage image;
        if (!ReadCell(path, image, error)) return false;
        uint8_t texels[TEXTUREBYTES];
        bool opaque[TEXTUREBYTES];
        ToColumns(image, texels, opaque);
        bool any = false;
        for (bool o : opaque) any |= o;
        if (!any) {
            error = path + ": a sprite needs at least one opaque pixel";
            return false;
        }
        set.spritePages.push_back(CompileSpritePage(texels, opaque));
    }
    return true;
}

bool CompilePictures(const std::string& dir, DataSet& set, std::string& error) {
    std::map<int, std::string> files;
    if (!ListNumberedSources(dir, IMAGE_SOURCE_EXTENSIONS, files, error)) return false;
    for (const auto& [chunk, path] : files) {
        IndexedImage image;
        if (chunk < FIRSTPICCHUNK || chunk > LAST_PICTURE_CHUNK) {
            error = path + ": picture chunks are 3..134";
            return false;
        }
        if (!ReadImageSourceFile(path, image, error)) return false;
        if (image.width % 4 != 0 || image.width > SCREEN_W || image.height > SCREEN_H || !image.opaque.empty()) {
            error = path + ": a picture is opaque, at most 320x200 and its width a multiple of 4";
            return false;
        }
        set.pictureSizes[chunk - FIRSTPICCHUNK] =
            PictureSize{static_cast<int16_t>(image.width), static_cast<int16_t>(image.height)};
        set.graphics[chunk] = GraphicsChunk{true, PlanarPicture(image, 0, 0, image.width, image.height)};
    }
    IndexedImage tiles;
    std::string tilePath = dir + "/tile8.png";
    if (!std::filesystem::exists(tilePath)) tilePath = dir + "/tile8.bmp";
    if (!ReadImageSourceFile(tilePath, tiles, error)) return false;
    if (tiles.width != 64 || tiles.height != 72) {
        error = tilePath + ": must be 64x72 (8 columns, 9 rows of 8x8 tiles)";
        return false;
    }
    ByteVector tileChunk;
    for (int t = 0; t < TILE8COUNT; ++t) {
        ByteVector tile = PlanarPicture(tiles, (t % 8) * 8, (t / 8) * 8, 8, 8);
        tileChunk.insert(tileChunk.end(), tile.begin(), tile.end());
    }
    set.graphics[TILE8CHUNK] = GraphicsChunk{true, tileChunk};
    return true;
}

bool CompileFonts(const std::string& dir, DataSet& set, std::string& error) {
    for (int font = 0; font < FONTCOUNT; ++font) {
        std::string path = dir + "/font" + std::to_string(font) + ".txt", text;
        ByteVector chunk;
        if (!ReadSourceFile(path, text, error)) return false;
        if (!CompileFontSource(text, chunk, error)) {
            error = path + ": " + error;
            return false;
        }
        set.graphics[FIRSTFONTCHUNK + font] = GraphicsChunk{true, chunk};
    }
    return true;
}

// Every map of maps.txt; the faults of all of them are reported together, one per line.
bool CompileMaps(const std::string& dir, DataSet& set, std::string& error) {
    std::string listPath = dir + "/maps.txt", list;
    std::string slotFiles[MAPCOUNT];
    if (!ReadSourceFile(listPath, list, error)) return false;
    std::vector<std::string> warnings;
    if (!ParseMapList(list, slotFiles, error, &warnings)) {
        error = listPath + ": " + error;
        return false;
    }
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "tvkpack: warning: %s: %s\n", listPath.c_str(), warning.c_str());
    std::vector<std::string> faults;
    const int pages = static_cast<int>(set.wallPages.size());
    for (int slot = 0; slot < MAPCOUNT; ++slot) {
        const std::string path = slotFiles[slot].empty() ? "" : dir + "/" + slotFiles[slot];
        std::string text, fault;
        MapSourceNotes notes;
        set.maps[slot] = MapData{};
        std::vector<std::string> found;
        if (!path.empty() && !ReadSourceFile(path, text, fault)) {
            found.push_back(fault);
        } else {
            CompileMapSlot(slot, pages, listPath, path, text, set.maps[slot], notes, found);
        }
        for (const std::string& warning : notes.warnings)
            if (slot == 0 || slotFiles[slot - 1] != slotFiles[slot])
                std::fprintf(stderr, "tvkpack: warning: %s: %s\n", path.c_str(), warning.c_str());
        // a file in several slots is reported once
        for (const std::string& line : found)
            if (std::find(faults.begin(), faults.end(), line) == faults.end()) faults.push_back(line);
    }
    error.clear();
    for (const std::string& fault : faults) error += (error.empty() ? "" : "\ntvkpack: ") + fault;
    return faults.empty();
}

bool CompileText(const std::string& path, const DataSet& set, std::string& text, std::string& error) {
    if (!ReadSourceFile(path, text, error)) return false;
    if (!CheckTextPages(text, set, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The numbers of a ^B, ^G, ^L or ^T command at `at`, read as the game reads
// them; false with the fault when one is above what the layout takes.
bool ReadCommandNumbers(const std::string& text, size_t at, char command, long (&numbers)[4], std::string& error) {
    const int count = command == 'G' || command == 'L' ? (command == 'G' ? 3 : 2) : 4;
    const uint8_t* start = reinterpret_cast<const uint8_t*>(text.c_str());
    const uint8_t* cursor = start + at;
    for (int i = 0; i < count; i++) {
        bool capped = false;
        numbers[i] = ReadLayoutNumber(cursor, &capped);
        if (capped) {
            error = std::string("a ^") + command + " number above " + std::to_string(MAXLAYOUTNUMBER) + " at byte " +
                    std::to_string(cursor - start);
            return false;
        }
    }
    if (command == 'T' && numbers[3] > MAXPAGEDELAY) {
        error = "a ^T delay of " + std::to_string(numbers[3]) + " tics (the game waits at most " +
                std::to_string(MAXPAGEDELAY) + ")";
        return false;
    }
    return true;
}

bool CheckLayoutCommand(const std::string& text, size_t at, char command, const DataSet& set, std::string& error) {
    long numbers[4] = {};
    if (!ReadCommandNumbers(text, at, command, numbers, error)) return false;
    const long y = numbers[0], x = numbers[1], chunk = numbers[2];
    if (command == 'B' || command == 'L') return true;
    if (chunk < FIRSTPICCHUNK || chunk > LAST_PICTURE_CHUNK || !set.graphics[chunk].present) {
        error = "a ^G/^T command names no present picture chunk 3..134";
        return false;
    }
    const PictureSize& size = set.pictureSizes[chunk - FIRSTPICCHUNK];
    if ((x & ~7L) + size.width > SCREEN_W || y + size.height > SCREEN_H) {
        error = "picture " + std::to_string(chunk) + " placed at (" + std::to_string(x) + "," + std::to_string(y) +
                ") leaves the 320x200 page";
        return false;
    }
    return true;
}

}  // namespace

bool ListNumberedSources(const std::string& dir, const std::vector<std::string>& extensions,
                         std::map<int, std::string>& files, std::string& error) {
    std::error_code failure;
    std::filesystem::directory_iterator it(dir, failure), end;
    if (failure) {
        error = dir + ": cannot list the directory";
        return false;
    }
    for (; it != end; it.increment(failure)) {
        std::string name = it->path().filename().string();
        bool listed = false;
        for (const std::string& extension : extensions)
            listed |= name.size() > extension.size() &&
                      name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
        if (!listed || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        int number = 0;
        for (size_t i = 0; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && number < 100000; ++i)
            number = number * 10 + (name[i] - '0');
        if (files.count(number)) {
            error =
                dir + ": two sources for number " + std::to_string(number) + " (" + files[number] + ", " + name + ")";
            return false;
        }
        files[number] = it->path().string();
    }
    return true;
}

ByteVector PlanarPicture(const IndexedImage& image, int left, int top, int width, int height) {
    ByteVector planar(static_cast<size_t>(width) * height);
    int quarter = width / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            planar[(x / 4) + static_cast<size_t>(quarter) * (y + height * (x % 4))] =
                image.pixels[static_cast<size_t>(top + y) * image.width + left + x];
    return planar;
}

bool CheckTextPages(const std::string& text, const DataSet& set, std::string& error) {
    int pages = 0;
    const uint8_t* start = reinterpret_cast<const uint8_t*>(text.c_str());
    const uint8_t* endMark = ScanTextPages(start, &pages, nullptr);
    if (!endMark) {
        size_t zero = text.find('\0');
        error = zero < TEXT_END_WINDOW ? "a 0 byte at byte " + std::to_string(zero) + " before ^E"
                                       : std::string("no ^E within the first 30000 bytes");
        return false;
    }
    const size_t end = static_cast<size_t>(endMark - start);
    size_t first = 0;
    while (first < end && static_cast<unsigned char>(text[first]) < '!') ++first;
    if (first + 1 >= text.size() || text[first] != '^' ||
        std::toupper(static_cast<unsigned char>(text[first + 1])) != 'P') {
        error = "the text does not start with ^P";
        return false;
    }
    int wordLength = 0;
    for (size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        wordLength = c >= '!' ? wordLength + 1 : 0;
        if (wordLength >= TEXT_WORD_LIMIT) {
            error = "a word of 80 or more bytes at byte " + std::to_string(i);
            return false;
        }
        char command =
            i + 1 < end && c == '^' ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1]))) : 0;
        if ((command == 'B' || command == 'G' || command == 'L' || command == 'T') &&
            !CheckLayoutCommand(text, i + 2, command, set, error))
            return false;
        if (command == ';' || command == 'P') {  // the rest of the line is not laid out
            while (i < end && text[i] != '\n') ++i;
            wordLength = 0;
        }
    }
    return true;
}

bool CompileVisualContent(const std::string& contentDir, DataSet& set, std::string& error) {
    return CompilePages(contentDir + "/pages", set, error) && CompileSprites(contentDir + "/sprites", set, error) &&
           CompilePictures(contentDir + "/pictures", set, error) && CompileFonts(contentDir + "/fonts", set, error) &&
           CompileMaps(contentDir + "/maps", set, error) &&
           CompileText(contentDir + "/text/helpart.txt", set, set.helpText, error) &&
           CompileText(contentDir + "/text/endart.txt", set, set.endText, error);
}
