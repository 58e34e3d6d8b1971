/*
 * Turns a compiled data set back into editable sources: bitmaps for textures, sprites and
 * pictures, text for fonts, maps and text pages. WriteVisualSources runs one writer per kind in a
 * fixed chain and stops at the first that fails, with the fault in the shared error string. Small
 * helpers undo the storage layouts, FromColumns for column order and LinearPicture for planes. The
 * three bitmap writers start with MakeDirectory, which refuses a directory that already holds
 * numbered sources.
 */
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include "content/font_source.h"
#include "content/map_source.h"
#include "content/source_files.h"
#include "content/visual_content.h"

namespace {

constexpr int TEXTURE_SIDE = 128;

// An existing directory is accepted as long as it holds no numbered image. When the listing
// reports a fault, its first message goes out in place of the general one.
bool MakeDirectory(const std::string& dir, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(dir, failure);
    std::map<int, std::string> existing;
    std::vector<std::string> faults;
    if (failure || !ListNumberedSources(dir, IMAGE_SOURCE_EXTENSIONS, existing, faults)) {
        error = faults.empty() ? dir + ": cannot create the directory" : faults.front();
        return false;
    }
    if (!existing.empty()) {
        error = dir + ": already holds numbered sources; write into a new directory";
        return false;
    }
    return true;
}

std::string Numbered(int number, const char* kind) {
    char name[32];
    std::snprintf(name, sizeof name, "%03d_%s.bmp", number, kind);
    return name;
}

// Texels come column by column and the bitmap wants rows, so the indices swap: column 2, row 5 is
// read at 2 * 128 + 5 = 261 and written at 5 * 128 + 2 = 642. Both inputs must hold TEXTUREBYTES
// entries. A null opaque leaves the image's mask empty.
IndexedImage FromColumns(const uint8_t* texels, const bool* opaque) {
    IndexedImage image;
    image.width = image.height = TEXTURE_SIDE;
    image.pixels.resize(TEXTUREBYTES);
    if (opaque) image.opaque.resize(TEXTUREBYTES);
    for (int u = 0; u < TEXTURE_SIDE; ++u)
        for (int v = 0; v < TEXTURE_SIDE; ++v) {
            image.pixels[v * TEXTURE_SIDE + u] = texels[u * TEXTURE_SIDE + v];
            if (opaque) image.opaque[v * TEXTURE_SIDE + u] = opaque[u * TEXTURE_SIDE + v] ? 1 : 0;
        }
    return image;
}

bool WritePages(const DataSet& set, const std::string& dir, std::string& error) {
    if (!MakeDirectory(dir, error)) return false;
    for (size_t page = 0; page < set.wallPages.size(); ++page) {
        // FromColumns reads a full page through a bare pointer, so a page of another size has to
        // be turned away first.
        if (set.wallPages[page].size() != static_cast<size_t>(TEXTUREBYTES)) {
            error = "texture page " + std::to_string(page) + " is not 128x128";
            return false;
        }
        if (!WriteBmpFile(dir + "/" + Numbered(static_cast<int>(page), "page"),
                          FromColumns(set.wallPages[page].data(), nullptr), error))
            return false;
    }
    return true;
}

bool WriteSprites(const DataSet& set, const std::string& dir, std::string& error) {
    if (!MakeDirectory(dir, error)) return false;
    for (size_t n = 0; n < set.spritePages.size(); ++n) {
        uint8_t texels[TEXTUREBYTES];
        bool opaque[TEXTUREBYTES];
        if (!DecompileSpritePage(set.spritePages[n], texels, opaque, error)) {
            error = "sprite " + std::to_string(n) + ": " + error;
            return false;
        }
        if (!WriteBmpFile(dir + "/" + Numbered(static_cast<int>(n), "sprite"), FromColumns(texels, opaque), error))
            return false;
    }
    return true;
}

// Planar chunk bytes back to a row-major picture.
IndexedImage LinearPicture(const ByteVector& planar, int width, int height, size_t at) {
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The picture starts at byte `at`, and each plane holds every fourth column: with
            // width and height 8, pixel (5, 2) comes from 1 + 2 * (2 + 8 * 1) = 21. Places past
            // the end of a short chunk read as 0.
            size_t from = at + (x / 4) + static_cast<size_t>(width / 4) * (y + height * (x % 4));
            image.pixels[static_cast<size_t>(y) * width + x] = from < planar.size() ? planar[from] : 0;
        }
    return image;
}

bool WritePictures(const DataSet& set, const std::string& dir, std::string& error) {
    if (!MakeDirectory(dir, error)) return false;
    for (int chunk = FIRSTPICCHUNK; chunk < FIRSTPICCHUNK + PICCOUNT; ++chunk) {
        const PictureSize& size = set.pictureSizes[chunk - FIRSTPICCHUNK];
        if (!set.graphics[chunk].present) continue;
        // The plane arithmetic needs a width that divides by 4; with any other, width / 4 rounds
        // down and columns would overlap.
        if (size.width <= 0 || size.height <= 0 || size.width % 4 != 0) {
            error = "picture " + std::to_string(chunk) + " has no usable size";
            return false;
        }
        if (!WriteBmpFile(dir + "/" + Numbered(chunk, "picture"),
                          LinearPicture(set.graphics[chunk].bytes, size.width, size.height, 0), error))
            return false;
    }
    if (!set.graphics[TILE8CHUNK].present) return true;
    IndexedImage sheet;
    sheet.width = 64;
    sheet.height = 72;
    sheet.pixels.assign(64 * 72, 0);
    for (int t = 0; t < TILE8COUNT; ++t) {
        // Tiles lie back to back, 64 bytes each, and go eight to a row: tile 10 is read from byte
        // 640 and its top left pixel lands at (16, 8).
        IndexedImage tile = LinearPicture(set.graphics[TILE8CHUNK].bytes, 8, 8, static_cast<size_t>(t) * 64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) sheet.pixels[((t / 8) * 8 + y) * 64 + (t % 8) * 8 + x] = tile.pixels[y * 8 + x];
    }
    return WriteBmpFile(dir + "/tile8.bmp", sheet, error);
}

bool FontText(const ByteVector& chunk, std::string& text, std::string& error) {
    // This has to pass first, because the glyph offsets found below index the chunk directly.
    if (!CheckFontChunk(chunk, error)) return false;
    FontGlyph glyph;
    FindFontGlyph(chunk, 0, glyph);
    text = "height " + std::to_string(glyph.height) + "\n";
    for (int c = 0; c < 256; ++c) {
        FindFontGlyph(chunk, c, glyph);
        // A character of width 0 gets no entry. In the others any nonzero byte counts as a set
        // pixel.
        if (glyph.width == 0) continue;
        text += "char " + std::to_string(c) + " " + std::to_string(glyph.width) + "\n";
        for (int row = 0; row < glyph.height; ++row) {
            for (int col = 0; col < glyph.width; ++col)
                text += chunk[glyph.offset + row * glyph.width + col] ? '#' : '.';
            text += '\n';
        }
    }
    return true;
}

bool WriteFonts(const DataSet& set, const std::string& dir, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(dir, failure);
    for (int font = 0; font < FONTCOUNT; ++font) {
        const GraphicsChunk& chunk = set.graphics[FIRSTFONTCHUNK + font];
        std::string text, path = dir + "/font" + std::to_string(font) + ".txt";
        if (!chunk.present) continue;
        if (!FontText(chunk.bytes, text, error)) {
            error = "font " + std::to_string(font) + ": " + error;
            return false;
        }
        if (!WriteSourceFile(path, text, error)) return false;
    }
    return true;
}

// Hands out legend characters, the readable ones of the preferred set first.
bool PickSymbol(std::map<std::pair<uint16_t, uint16_t>, char>& legend, std::string& used, uint16_t code,
                uint16_t surface, const std::string& preferred, char& symbol) {
    // A pair seen before keeps its character; a new one takes the first unused candidate. The dot
    // is reserved for empty places in the object grid, which leaves 93 printable characters, so
    // the 94th distinct pair makes the call fail.
    auto key = std::make_pair(code, surface);
    auto found = legend.find(key);
    if (found != legend.end()) {
        symbol = found->second;
        return true;
    }
    std::string candidates = preferred;
    for (int c = 33; c <= 126; ++c) candidates += static_cast<char>(c);
    for (char c : candidates)
        if (c != '.' && used.find(c) == std::string::npos) {
            used += c;
            legend[key] = c;
            symbol = c;
            return true;
        }
    return false;
}

// This affects only how readable the grid is, since PickSymbol goes on to the other printable
// characters when a set runs out.
std::string TilePreference(uint16_t code) {
    if (code >= 90 && code <= 101) return "|-:~[]{}<>";
    if (code >= 106) return "abcdefghijklmnopqrstuvwxyz";
    return "#ABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

bool MapText(const MapData& map, std::string& text, std::string& error) {
    std::map<std::pair<uint16_t, uint16_t>, char> tiles, things;
    std::string usedTiles, usedThings, walls, objects;
    for (int y = 0; y < MAPSIDE; ++y) {
        for (int x = 0; x < MAPSIDE; ++x) {
            size_t at = static_cast<size_t>(y) * MAPSIDE + x;
            // Planes 0 and 2 together form one tile key, so the same code with two surfaces takes
            // two characters. Plane 1 has a legend of its own, and a 0 there stays a dot without a
            // legend line.
            uint16_t code = map.planes[0][at], surface = map.planes[2][at], thing = map.planes[1][at];
            char tile = 0, object = '.';
            if (!PickSymbol(tiles, usedTiles, code, surface, TilePreference(code), tile) ||
                (thing != 0 && !PickSymbol(things, usedThings, thing, 0, "@0123456789", object))) {
                error = "the map uses more distinct tiles or objects than a source legend can name";
                return false;
            }
            walls += tile;
            objects += object;
        }
        walls += '\n';
        objects += '\n';
    }
    // The legends are complete only after the last cell, so the rows were collected apart and are
    // put behind them here.
    std::string name = MapName(map);
    text = name.empty() ? "" : "name " + name + "\n";
    for (const auto& [key, symbol] : tiles) {
        text += std::string("tile ") + symbol + " " + std::to_string(key.first);
        // The surface goes out as low byte, then high byte: 0x0305 becomes "5 3".
        if (key.second != 0) text += " " + std::to_string(key.second & 0xFF) + " " + std::to_string(key.second >> 8);
        text += "\n";
    }
    for (const auto& [key, symbol] : things)
        text += std::string("thing ") + symbol + " " + std::to_string(key.first) + "\n";
    text += "walls\n" + walls + "things\n" + objects;
    return true;
}

bool WriteMaps(const DataSet& set, const std::string& dir, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(dir, failure);
    std::string list = "; slot file\n";
    // For each slot, the slot whose file it uses, or -1 when the slot is empty.
    int fileOf[MAPCOUNT];
    for (int slot = 0; slot < MAPCOUNT; ++slot) {
        fileOf[slot] = -1;
        if (!set.maps[slot].present) continue;
        // A map equal to an earlier one reuses its file. The entry copied already names the first
        // of the equal maps, so further duplicates end at the same file too.
        for (int earlier = 0; earlier < slot && fileOf[slot] < 0; ++earlier)
            if (set.maps[earlier].present && set.maps[earlier].planes == set.maps[slot].planes &&
                set.maps[earlier].extra == set.maps[slot].extra)
                fileOf[slot] = fileOf[earlier];
        if (fileOf[slot] >= 0) continue;
        fileOf[slot] = slot;
        std::string text;
        char name[32];
        std::snprintf(name, sizeof name, "map%02d.txt", slot);
        if (!MapText(set.maps[slot], text, error) || !WriteSourceFile(dir + "/" + name, text, error)) {
            error = "map " + std::to_string(slot) + ": " + error;
            return false;
        }
    }
    for (int slot = 0; slot < MAPCOUNT; ++slot) {
        if (fileOf[slot] < 0) continue;
        // Neighbouring slots with one file become a range: equal maps in 3, 4 and 5 give "3-5
        // map03.txt". Equal maps further apart get a line each. Setting slot to last below makes
        // the loop step past the run.
        int last = slot;
        while (last + 1 < MAPCOUNT && fileOf[last + 1] == fileOf[slot]) ++last;
        char line[48];
        if (last == slot)
            std::snprintf(line, sizeof line, "%d map%02d.txt\n", slot, fileOf[slot]);
        else
            std::snprintf(line, sizeof line, "%d-%d map%02d.txt\n", slot, last, fileOf[slot]);
        list += line;
        slot = last;
    }
    return WriteSourceFile(dir + "/maps.txt", list, error);
}

bool WriteTexts(const DataSet& set, const std::string& dir, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(dir, failure);
    return (set.helpText.empty() || WriteSourceFile(dir + "/helpart.txt", set.helpText, error)) &&
           (set.endText.empty() || WriteSourceFile(dir + "/endart.txt", set.endText, error));
}

}  // namespace

bool WriteVisualSources(const DataSet& set, const std::string& contentDir, std::string& error) {
    // A failure leaves in place what the earlier writers wrote. Once a numbered file is there,
    // another attempt needs a different directory.
    return WritePages(set, contentDir + "/pages", error) && WriteSprites(set, contentDir + "/sprites", error) &&
           WritePictures(set, contentDir + "/pictures", error) && WriteFonts(set, contentDir + "/fonts", error) &&
           WriteMaps(set, contentDir + "/maps", error) && WriteTexts(set, contentDir + "/text", error);
}
