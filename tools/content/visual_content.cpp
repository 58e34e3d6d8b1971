/*
 * Builds the texture, sprite, picture, font, map and text parts of a DataSet from a content
 * directory. CompileVisualContent runs one step after another on the same set and fault list, and
 * a step that fails does not stop the next. The order matters: maps are checked against the number
 * of wall pages, and help and end texts against the pictures already compiled. Numbered sources
 * are found by ListNumberedSources and images read by ReadImage, both of which add their own
 * faults; the whole succeeds only if the list stays empty.
 */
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

// ToColumns fills 128 * 128 = 16384 entries of buffers that are TEXTUREBYTES long, so the two
// constants have to agree.
constexpr int TEXTURE_SIDE = 128;
constexpr int MIN_TEXTURE_PAGES = 128;  // sky pages 104..119 and 8 door pages below the sprites
constexpr int SCREEN_W = 320, SCREEN_H = 200;
// The fault texts below spell the range out as 3..134, so a change of these constants has to reach
// them too.
constexpr int LAST_PICTURE_CHUNK = FIRSTPICCHUNK + PICCOUNT - 1;
// Only chooses the wording of the fault once ScanTextPages has found no end; it does not set how
// far that scan goes.
constexpr size_t TEXT_END_WINDOW = 30000;
constexpr int TEXT_WORD_LIMIT = 80;

// Column-major texels of a 128x128 image, as the renderer reads them.
void ToColumns(const IndexedImage& image, uint8_t* texels, bool* opaque) {
    // The image is stored by rows and the texels by columns: the pixel at u 2, v 5 moves from 5 *
    // 128 + 2 = 642 to 2 * 128 + 5 = 261. Both sides of the image must be 128, which ReadCell
    // ensures.
    for (int u = 0; u < TEXTURE_SIDE; ++u)
        for (int v = 0; v < TEXTURE_SIDE; ++v) {
            texels[u * TEXTURE_SIDE + v] = image.pixels[static_cast<size_t>(v) * TEXTURE_SIDE + u];
            if (opaque) opaque[u * TEXTURE_SIDE + v] = PixelIsOpaque(image, u, v);
        }
}

using Faults = std::vector<std::string>;  // one line each, "PATH: ..."

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

bool ReadImage(const std::string& path, IndexedImage& image, Faults& faults) {
    std::string error;
    if (ReadImageSourceFile(path, image, error)) return true;
    // The error already carries the path, so it is added as it is.
    faults.push_back(error);
    return false;
}

bool ReadCell(const std::string& path, IndexedImage& image, Faults& faults) {
    if (!ReadImage(path, image, faults)) return false;
    if (image.width == TEXTURE_SIDE && image.height == TEXTURE_SIDE) return true;
    faults.push_back(path + ": must be 128x128, is " + SizeText(image.width, image.height) +
                     ": scale or crop it to 128x128");
    return false;
}

// The numbered sources of dir, every gap in their numbers 0..count-1 a fault of its own. False
// when the directory cannot be listed.
bool ListCells(const std::string& dir, std::map<int, std::string>& files, Faults& faults) {
    // ListNumberedSources also returns false when two files share a number, but then files is not
    // empty and the work goes on. False with no files means that the directory could not be
    // listed.
    if (!ListNumberedSources(dir, IMAGE_SOURCE_EXTENSIONS, files, faults) && files.empty()) return false;
    int expected = 0;
    // The map runs in rising order, so one pass finds the gaps: files 0, 1 and 4 report 2 and 3,
    // and expected goes on from 5.
    for (const auto& [number, path] : files) {
        for (; expected < number; ++expected)
            faults.push_back(dir + ": number " + std::to_string(expected) + " is missing: number the files 0.." +
                             std::to_string(files.size() - 1) + " without a gap");
        ++expected;
    }
    return true;
}

// A page or sprite that fails stays in the set as an absent (empty) one, so the numbers after it
// keep their places.
void CompilePages(const std::string& dir, DataSet& set, Faults& faults) {
    std::map<int, std::string> files;
    set.wallPages.clear();
    if (!ListCells(dir, files, faults)) return;
    if (files.size() < MIN_TEXTURE_PAGES || files.size() > 255)
        faults.push_back(dir + ": needs 128..255 texture pages, has " + std::to_string(files.size()));
    for (const auto& [number, path] : files) {
        IndexedImage image;
        ByteVector page;
        if (ReadCell(path, image, faults)) {
            // An empty mask means that no pixel is transparent. In the other case page stays
            // empty, which marks it as absent.
            if (image.opaque.empty()) {
                page.resize(TEXTUREBYTES);
                ToColumns(image, page.data(), nullptr);
            } else {
                faults.push_back(path + ": textures cannot have transparent pixels: paint over the key colour FF00FF");
            }
        }
        // A page's number is its place in this vector, not the number in its file name. The two
        // agree only without gaps, which is why ListCells reports each gap as a fault.
        set.wallPages.push_back(page);
    }
}

void CompileSprites(const std::string& dir, DataSet& set, Faults& faults) {
    std::map<int, std::string> files;
    set.spritePages.clear();
    if (!ListCells(dir, files, faults)) return;
    for (const auto& [number, path] : files) {
        IndexedImage image;
        uint8_t texels[TEXTUREBYTES];
        bool opaque[TEXTUREBYTES];
        if (!ReadCell(path, image, faults)) {
            set.spritePages.emplace_back();
            continue;
        }
        ToColumns(image, texels, opaque);
        // A sprite without an opaque pixel is stopped here, so CompileSpritePage gets at least
        // one.
        if (std::find(opaque, opaque + TEXTUREBYTES, true) == opaque + TEXTUREBYTES) {
            faults.push_back(path + ": a sprite needs at least one opaque pixel");
            set.spritePages.emplace_back();
            continue;
        }
        set.spritePages.push_back(CompileSpritePage(texels, opaque));
    }
}

void CompilePicture(int chunk, const std::string& path, DataSet& set, Faults& faults) {
    IndexedImage image;
    // The range is tested before anything else because chunk - FIRSTPICCHUNK is used as an array
    // index below.
    if (chunk < FIRSTPICCHUNK || chunk > LAST_PICTURE_CHUNK) {
        faults.push_back(path + ": picture chunks are 3..134: renumber the file");
        return;
    }
    if (!ReadImage(path, image, faults)) return;
    // All the demands a picture fails are gathered into one fault: 330x210 gives "at most 320x200
    // and a multiple of 4 wide".
    std::string needs;
    auto need = [&needs](const char* what) { needs += (needs.empty() ? "" : " and ") + std::string(what); };
    if (!image.opaque.empty()) need("opaque (no key colour FF00FF)");
    if (image.width > SCREEN_W || image.height > SCREEN_H) need("at most 320x200");
    // PlanarPicture deals the columns out to four planes of width / 4 bytes a row, which comes out
    // even only for such widths.
    if (image.width % 4 != 0) need("a multiple of 4 wide");
    if (!needs.empty()) {
        faults.push_back(path + ": is " + SizeText(image.width, image.height) +
                         (image.opaque.empty() ? "" : " with transparent pixels") + "; a picture must be " + needs);
        return;
    }
    // The size is stored along with the pixels because CheckLayoutCommand later uses it to see
    // whether the picture fits on a text page.
    set.pictureSizes[chunk - FIRSTPICCHUNK] =
        PictureSize{static_cast<int16_t>(image.width), static_cast<int16_t>(image.height)};
    set.graphics[chunk] = GraphicsChunk{true, PlanarPicture(image, 0, 0, image.width, image.height)};
}

void CompileTiles(const std::string& dir, DataSet& set, Faults& faults) {
    IndexedImage tiles;
    std::string tilePath = dir + "/tile8.png";
    // The PNG is preferred. When neither file exists, the fault names the .bmp path.
    if (!std::filesystem::exists(tilePath)) tilePath = dir + "/tile8.bmp";
    if (!ReadImage(tilePath, tiles, faults)) return;
    if (tiles.width != 64 || tiles.height != 72) {
        faults.push_back(tilePath + ": must be 64x72 (8 columns, 9 rows of 8x8 tiles), is " +
                         SizeText(tiles.width, tiles.height));
        return;
    }
    ByteVector tileChunk;
    for (int t = 0; t < TILE8COUNT; ++t) {
        // Tiles are numbered along the rows of the sheet: tile 10 is column 2, row 1, so its
        // corner is at (16, 8). Each adds 64 bytes to the one chunk. The sheet has 8 * 9 = 72
        // places, which TILE8COUNT must not pass.
        ByteVector tile = PlanarPicture(tiles, (t % 8) * 8, (t / 8) * 8, 8, 8);
        tileChunk.insert(tileChunk.end(), tile.begin(), tile.end());
    }
    set.graphics[TILE8CHUNK] = GraphicsChunk{true, tileChunk};
}

void CompilePictures(const std::string& dir, DataSet& set, Faults& faults) {
    std::map<int, std::string> files;
    // The result can be ignored: any fault is already in the list, and files holds whatever can
    // still be compiled. The tile8 sheet does not begin with a digit, so it is not listed here and
    // gets its own step.
    ListNumberedSources(dir, IMAGE_SOURCE_EXTENSIONS, files, faults);
    for (const auto& [chunk, path] : files) CompilePicture(chunk, path, set, faults);
    CompileTiles(dir, set, faults);
}

void CompileFonts(const std::string& dir, DataSet& set, Faults& faults) {
    for (int font = 0; font < FONTCOUNT; ++font) {
        std::string path = dir + "/font" + std::to_string(font) + ".txt", text, error;
        ByteVector chunk;
        // CompileFontSource reports without a path, so its faults are held apart until
        // AddFileFaults puts the path before them. A font that fails leaves its chunk as it was.
        Faults found;
        if (!ReadSourceFile(path, text, error)) {
            faults.push_back(error);
        } else if (!CompileFontSource(text, chunk, found)) {
            AddFileFaults(path, found, faults);
        } else {
            set.graphics[FIRSTFONTCHUNK + font] = GraphicsChunk{true, chunk};
        }
    }
}

// Every map of maps.txt; the faults of all of them are reported together.
void CompileMaps(const std::string& dir, DataSet& set, Faults& faults) {
    std::string listPath = dir + "/maps.txt", list, error;
    std::string slotFiles[MAPCOUNT];
    std::vector<std::string> warnings;
    if (!ReadSourceFile(listPath, list, error)) {
        faults.push_back(error);
        return;
    }
    if (!ParseMapList(list, slotFiles, error, &warnings)) {
        faults.push_back(listPath + ": " + error);
        return;
    }
    // Warnings are printed at once and kept out of faults, so they do not make the content fail.
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "tvkpack: warning: %s: %s\n", listPath.c_str(), warning.c_str());
    // CompilePages adds an entry even for a page that failed, so one bad image does not lower this
    // count and set off false faults in the maps.
    const int pages = static_cast<int>(set.wallPages.size());
    for (int slot = 0; slot < MAPCOUNT; ++slot) {
        const std::string path = slotFiles[slot].empty() ? "" : dir + "/" + slotFiles[slot];
        std::string text, fault;
        MapSourceNotes notes;
        // The slot is reset first, so a map file that cannot be read leaves it absent.
        set.maps[slot] = MapData{};
        Faults found;
        if (!path.empty() && !ReadSourceFile(path, text, fault)) {
            found.push_back(fault);
        } else {
            // The result is not needed, as found holds the faults. Faults of the text or of a tile
            // do not name the slot, so a file in slots 3 and 4 gives equal lines and the second is
            // dropped below. A fault of the whole map names its slot and is kept for each.
            CompileMapSlot(slot, pages, listPath, path, text, set.maps[slot], notes, found);
        }
        // Only the first of neighbouring slots with the same file prints its warnings, so a range
        // in maps.txt gives them once.
        for (const std::string& warning : notes.warnings)
            if (slot == 0 || slotFiles[slot - 1] != slotFiles[slot])
                std::fprintf(stderr, "tvkpack: warning: %s: %s\n", path.c_str(), warning.c_str());
        // a file in several slots is reported once
        for (const std::string& line : found)
            if (std::find(faults.begin(), faults.end(), line) == faults.end()) faults.push_back(line);
    }
}

// text is a member of the same set that is passed as const. That works because the checks read the
// set's graphics and picture sizes, not its texts.
void CompileText(const std::string& path, const DataSet& set, std::string& text, Faults& faults) {
    std::string error;
    Faults found;
    if (!ReadSourceFile(path, text, error))
        faults.push_back(error);
    else if (!CheckTextPages(text, set, found))
        AddFileFaults(path, found, faults);
}

// The numbers of a ^B, ^G, ^L or ^T command at `at`, read as the game reads
// them; false with the fault when one is above what the layout takes.
bool ReadCommandNumbers(const std::string& text, size_t at, char command, long (&numbers)[4], std::string& error) {
    // ^G takes three numbers, ^L two, ^B and ^T four. Those not read keep the 0 the caller gave
    // them.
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
    // The delay is the fourth number, and it has a limit of its own on top of the general one.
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
    // The order in the text is y before x. These names fit ^G and ^T; ^B and ^L return before they
    // are used.
    const long y = numbers[0], x = numbers[1], chunk = numbers[2];
    if (command == 'B' || command == 'L') return true;
    // The range must be tested before graphics is indexed. A picture whose own source failed is
    // not newly present in the set, so a text that names it can be reported here as well.
    if (chunk < FIRSTPICCHUNK || chunk > LAST_PICTURE_CHUNK || !set.graphics[chunk].present) {
        error = "a ^G/^T command names no present picture chunk 3..134";
        return false;
    }
    const PictureSize& size = set.pictureSizes[chunk - FIRSTPICCHUNK];
    // The low three bits of x are dropped before the test, so x counts as a multiple of 8: a
    // picture 312 wide fits at x 15, which becomes 8, but not at x 16. y is taken as it is.
    if ((x & ~7L) + size.width > SCREEN_W || y + size.height > SCREEN_H) {
        error = "picture " + std::to_string(chunk) + " placed at (" + std::to_string(x) + "," + std::to_string(y) +
                ") leaves the 320x200 page";
        return false;
    }
    return true;
}

}  // namespace

// A source is a file whose name starts with digits and ends in one of the extensions; what stands
// between is free, so "007_brick.png" is number 7. Extensions are compared with case, and other
// files are passed over silently. False means that a fault was added, yet files may still be
// usable.
bool ListNumberedSources(const std::string& dir, const std::vector<std::string>& extensions,
                         std::map<int, std::string>& files, std::vector<std::string>& faults) {
    std::error_code failure;
    std::filesystem::directory_iterator it(dir, failure), end;
    if (failure) {
        faults.push_back(dir + ": cannot list the directory");
        return false;
    }
    std::vector<std::string> names;  // sorted, so that the same file of two is kept on every system
    for (; it != end; it.increment(failure)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    const size_t before = faults.size();
    for (const std::string& name : names) {
        bool listed = false;
        for (const std::string& extension : extensions)
            listed |= name.size() > extension.size() &&
                      name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
        if (!listed || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        int number = 0;
        // The bound keeps the number from overflowing: it stops growing once it has six
        // significant digits, so 1234567 is read as 123456.
        for (size_t i = 0; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && number < 100000; ++i)
            number = number * 10 + (name[i] - '0');
        const std::string path = dir + "/" + name;
        // Names come in sorted order, so the first one keeps the number and later ones are only
        // reported.
        if (!files.count(number))
            files[number] = path;
        else
            faults.push_back(dir + ": two sources for number " + std::to_string(number) + " (" +
                             std::filesystem::path(files[number]).filename().string() + ", " + name +
                             "): the first is used; remove or renumber the other");
    }
    return faults.size() == before;
}

// Lays out four planes one after another, plane p holding the columns with x % 4 == p. At 8x2 a
// plane row is 2 bytes, and pixel (5, 1) goes to 1 + 2 * (1 + 2 * 1) = 7. The width must be a
// multiple of 4 and the rectangle must lie inside the image; the callers see to both.
ByteVector PlanarPicture(const IndexedImage& image, int left, int top, int width, int height) {
    ByteVector planar(static_cast<size_t>(width) * height);
    int quarter = width / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            planar[(x / 4) + static_cast<size_t>(quarter) * (y + height * (x % 4))] =
                image.pixels[static_cast<size_t>(top + y) * image.width + left + x];
    return planar;
}

bool CheckTextPages(const std::string& text, const DataSet& set, std::vector<std::string>& faults) {
    const size_t before = faults.size();
    // Counts the line breaks before the byte, so the first line is 1.
    auto lineOf = [&text](size_t at) {
        return "line " + std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n')) + ": ";
    };
    int pages = 0;
    const uint8_t* start = reinterpret_cast<const uint8_t*>(text.c_str());
    const uint8_t* endMark = ScanTextPages(start, &pages, nullptr);
    if (!endMark) {
        // Without a 0 byte find gives npos, which is not below the window, so the same test also
        // picks the second message.
        size_t zero = text.find('\0');
        faults.push_back(zero < TEXT_END_WINDOW
                             ? lineOf(zero) + "a 0 byte at byte " + std::to_string(zero) + " before ^E"
                             : std::string("no ^E within the first 30000 bytes: end the last page with ^E"));
        return false;
    }
    const size_t end = static_cast<size_t>(endMark - start);
    // Blanks and control characters before the first ^P are allowed; anything else there is a
    // fault.
    size_t first = 0;
    while (first < end && static_cast<unsigned char>(text[first]) < '!') ++first;
    if (first + 1 >= text.size() || text[first] != '^' ||
        std::toupper(static_cast<unsigned char>(text[first + 1])) != 'P')
        faults.push_back(lineOf(first) + "the text does not start with ^P: begin the first page with ^P");
    int wordLength = 0;
    for (size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes from '!' up make a word, and a command with its numbers counts as part of it.
        // Testing for exactly 80 reports a long word once, at its 80th byte: one that starts at
        // byte 100 is caught at 179, and 179 - 80 + 1 = 100.
        wordLength = c >= '!' ? wordLength + 1 : 0;
        if (wordLength == TEXT_WORD_LIMIT)
            faults.push_back(lineOf(i) + "a word of 80 or more bytes at byte " + std::to_string(i - wordLength + 1) +
                             ": break it with a space");
        // Upper case makes ^g and ^G the same command. The test of i + 1 keeps the letter before
        // the ^E.
        char command =
            i + 1 < end && c == '^' ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1]))) : 0;
        std::string error;
        // i + 2 is the first byte after the caret and the letter, where the numbers start.
        if ((command == 'B' || command == 'G' || command == 'L' || command == 'T') &&
            !CheckLayoutCommand(text, i + 2, command, set, error))
            faults.push_back(lineOf(i) + error);
        // The skip keeps long comments from counting as words and commands inside them from being
        // checked. i stops on the line break, which the loop then steps over.
        if (command == ';' || command == 'P') {  // the rest of the line is not laid out
            while (i < end && text[i] != '\n') ++i;
            wordLength = 0;
        }
    }
    return faults.size() == before;
}

// The set is filled in place: on false it still holds what did compile, with empty pages and
// sprites where a source failed.
bool CompileVisualContent(const std::string& contentDir, DataSet& set, std::string& error) {
    Faults faults;
    CompilePages(contentDir + "/pages", set, faults);
    CompileSprites(contentDir + "/sprites", set, faults);
    CompilePictures(contentDir + "/pictures", set, faults);
    CompileFonts(contentDir + "/fonts", set, faults);
    CompileMaps(contentDir + "/maps", set, faults);
    CompileText(contentDir + "/text/helpart.txt", set, set.helpText, faults);
    CompileText(contentDir + "/text/endart.txt", set, set.endText, faults);
    error = JoinFaults(faults);
    return faults.empty();
}
