/*
 * Renders the contents of a data set into RGB sheets and saves them as PNG files for viewing. Each
 * writer works out a grid, makes a Sheet of one grey, paints cells through PutIndex or Box and
 * adds labels in the set's own font. All painting ends in PutRgb, which clips, so the layout code
 * may run over an edge. Damaged or absent items leave a gap or a mark instead of ending the run; a
 * failed save ends it, and the sheets written before it stay on disk. The icon picture reuses the
 * sprite drawing at double size.
 */
#include "content/contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "content/font_source.h"
#include "content/map_analysis.h"
#include "content/png_image.h"
#include "video/game_palette.h"
#include "world/level_setup.h"
#include "world/player.h"

namespace {

constexpr int CELL = 128;
constexpr int LABEL_H = 12;
constexpr int MAP_TILE = 10;

// rgb holds width * height * 3 bytes, rows from the top, red first. PutRgb computes addresses from
// width, so the sizes must not change after MakeSheet.
struct Sheet {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Sheet MakeSheet(int width, int height, int gray) {
    return Sheet{width, height,
                 std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, static_cast<uint8_t>(gray))};
}

// Drops pixels outside the sheet, so a long label or an oversized picture is cut off instead of
// writing past the buffer.
void PutRgb(Sheet& sheet, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height) return;
    uint8_t* p = &sheet.rgb[(static_cast<size_t>(y) * sheet.width + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

void PutIndex(Sheet& sheet, int x, int y, uint8_t index) {
    PutRgb(sheet, x, y, gamePalette[index].r, gamePalette[index].g, gamePalette[index].b);
}

// A width or height of zero or less draws nothing.
void Box(Sheet& sheet, int x, int y, int w, int h, uint8_t index) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) PutIndex(sheet, i, j, index);
}

// Text in the set's own font 0, when it is present and well formed.
void Label(Sheet& sheet, const DataSet& set, int x, int y, const std::string& text, uint8_t color) {
    // The size test must come before FindFontGlyph, which reads the header without checking that
    // it is there.
    const GraphicsChunk& font = set.graphics[FIRSTFONTCHUNK];
    if (!font.present || font.bytes.size() < FONT_HEADER_BYTES) return;
    // The unsigned type keeps character codes above 127 from becoming negative table positions.
    for (unsigned char c : text) {
        FontGlyph glyph;
        // A glyph that reaches past the chunk ends the label; the letters before it stay.
        if (!FindFontGlyph(font.bytes, c, glyph)) return;
        for (int row = 0; row < glyph.height; ++row)
            for (int col = 0; col < glyph.width; ++col)
                if (font.bytes[glyph.offset + row * glyph.width + col]) PutIndex(sheet, x + col, y + row, color);
        x += glyph.width;
    }
}

bool Save(const Sheet& sheet, const std::string& path, std::string& error) {
    return WritePngFile(path, sheet.width, sheet.height, sheet.rgb, error);
}

bool WriteWalls(const DataSet& set, const std::string& dir, std::string& error) {
    const int columns = 16, count = static_cast<int>(set.wallPages.size());
    const int pitchY = CELL + LABEL_H;
    // The row count is rounded up: 17 pages give (17 + 15) / 16 = 2 rows. An empty set still gets
    // one row, so the sheet has a height.
    Sheet sheet = MakeSheet(columns * CELL, std::max(1, (count + columns - 1) / columns) * pitchY, 40);
    for (int page = 0; page < count; ++page) {
        int ox = (page % columns) * CELL, oy = (page / columns) * pitchY;
        const ByteVector& texels = set.wallPages[page];
        // Texels are stored column by column: texel 130 is column 1, row 2. A page that is too
        // short stays grey but still gets its number, so the gap can be traced.
        if (texels.size() >= static_cast<size_t>(TEXTUREBYTES))
            for (int u = 0; u < CELL; ++u)
                for (int v = 0; v < CELL; ++v) PutIndex(sheet, ox + u, oy + LABEL_H + v, texels[u * CELL + v]);
        Label(sheet, set, ox + 2, oy + 1, std::to_string(page), 1);
    }
    return Save(sheet, dir + "/walls.png", error);
}

// Draws a sprite page scaled up by `scale`; its clear pixels show a
// checkerboard, or stay as they are. False when the page does not decode.
bool DrawSprite(Sheet& sheet, const ByteVector& page, int ox, int oy, int scale, bool checkerboard) {
    uint8_t texels[TEXTUREBYTES];
    bool opaque[TEXTUREBYTES];
    std::string ignored;
    // The arrays have no initial values; the loop reads them only after testing decoded, so a page
    // that fails shows as clear throughout.
    bool decoded = DecompileSpritePage(page, texels, opaque, ignored);
    for (int u = 0; u < CELL * scale; ++u)
        for (int v = 0; v < CELL * scale; ++v) {
            // Each texel covers a square of scale by scale pixels: at scale 2, u = 5 and v = 9
            // give column 2, row 4, texel 260.
            const int texel = (u / scale) * CELL + v / scale;
            // Computed from sheet pixels, not texels, so the squares stay 8 pixels wide at any
            // scale.
            bool checker = ((u / 8) + (v / 8)) % 2 == 0;
            if (decoded && opaque[texel])
                PutIndex(sheet, ox + u, oy + v, texels[texel]);
            else if (checkerboard)
                PutRgb(sheet, ox + u, oy + v, checker ? 96 : 112, checker ? 80 : 96, checker ? 110 : 126);
        }
    return decoded;
}

bool WriteSprites(const DataSet& set, const std::string& dir, std::string& error) {
    const int columns = 12, rows = 8, perSheet = columns * rows, pitchY = CELL + LABEL_H;
    const int count = static_cast<int>(set.spritePages.size());
    // Each file takes 96 sprites: sprite 100 goes to sprites_1.png, column 4 of the top row. The
    // last sheet has full size even when partly filled, and a set without sprites gives no file.
    for (int first = 0; first < count; first += perSheet) {
        Sheet sheet = MakeSheet(columns * CELL, rows * pitchY, 30);
        for (int n = first; n < std::min(count, first + perSheet); ++n) {
            int ox = ((n - first) % columns) * CELL, oy = ((n - first) / columns) * pitchY;
            bool decoded = DrawSprite(sheet, set.spritePages[n], ox, oy + LABEL_H, 1, true);
            Label(sheet, set, ox + 2, oy + 1, std::to_string(n) + (decoded ? "" : " BAD"), decoded ? 1 : 251);
        }
        if (!Save(sheet, dir + "/sprites_" + std::to_string(first / perSheet) + ".png", error)) return false;
    }
    return true;
}

// Picture chunk pixels back from the planar layout.
uint8_t PlanarPixel(const ByteVector& planar, int w, int h, int x, int y) {
    // The bytes form four planes, one after the other, each holding every fourth column. For a
    // picture of 8 by 2, pixel (5, 1) is in plane 1 at 1 + 2 * (1 + 2 * 1) = 7. Positions past the
    // end of the data read as index 0.
    size_t at = (x / 4) + static_cast<size_t>(w / 4) * (y + h * (x % 4));
    return at < planar.size() ? planar[at] : 0;
}

bool WritePictures(const DataSet& set, const std::string& dir, std::string& error) {
    const int sheetWidth = 1200, gap = 6;
    struct Placed {
        int chunk, x, y;
    };
    // Placement is a pass of its own, because the height of the sheet is known only after the last
    // picture has its place.
    std::vector<Placed> placed;
    int x = 0, y = 0, rowHeight = 0;
    for (int chunk = FIRSTPICCHUNK; chunk < FIRSTPICCHUNK + PICCOUNT; ++chunk) {
        const PictureSize& size = set.pictureSizes[chunk - FIRSTPICCHUNK];
        if (!set.graphics[chunk].present || size.width <= 0 || size.height <= 0) continue;
        // Narrow pictures still reserve 24 pixels, which leaves room for the chunk number above
        // them.
        int w = std::max<int>(size.width, 24);
        // Pictures fill rows from the left. At x = 1100 a picture 120 wide would end at 1220, so
        // it opens a new row below the tallest item of the current one.
        if (x + w > sheetWidth) {
            x = 0;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        placed.push_back({chunk, x, y});
        x += w + gap;
        // Includes the label strip, since the pixels are drawn LABEL_H below the placed position.
        rowHeight = std::max(rowHeight, size.height + LABEL_H);
    }
    Sheet sheet = MakeSheet(sheetWidth, y + rowHeight + gap, 60);
    for (const Placed& p : placed) {
        const PictureSize& size = set.pictureSizes[p.chunk - FIRSTPICCHUNK];
        for (int py = 0; py < size.height; ++py)
            for (int px = 0; px < size.width; ++px)
                PutIndex(sheet, p.x + px, p.y + LABEL_H + py,
                         PlanarPixel(set.graphics[p.chunk].bytes, size.width, size.height, px, py));
        Label(sheet, set, p.x, p.y + 1, std::to_string(p.chunk), 1);
    }
    return Save(sheet, dir + "/pictures.png", error);
}

bool WriteFonts(const DataSet& set, const std::string& dir, std::string& error) {
    const int zoom = 3;
    // Cells are 14 font pixels square, drawn at three times their size. The 128 characters shown
    // fill 8 rows of 16, and the height has room for two such blocks: 672 by 672 pixels.
    Sheet sheet = MakeSheet(16 * 14 * zoom, 2 * 8 * 14 * zoom, 2);
    for (int font = 0; font < FONTCOUNT; ++font) {
        const GraphicsChunk& chunk = set.graphics[FIRSTFONTCHUNK + font];
        if (!chunk.present || chunk.bytes.size() < FONT_HEADER_BYTES) continue;
        for (int c = 32; c < 160; ++c) {
            // Character 65 is number 33 from the start, so it goes to column 1, row 2: pixel (42,
            // 84) for font 0 and 8 rows further down for font 1.
            int ox = ((c - 32) % 16) * 14 * zoom, oy = (font * 8 + (c - 32) / 16) * 14 * zoom;
            FontGlyph glyph;
            if (!FindFontGlyph(chunk.bytes, c, glyph)) continue;
            // The background box shows the extent of the glyph, blank margins included. The
            // minimum of 1 keeps a glyph of width zero visible as a thin bar.
            Box(sheet, ox, oy, std::max(1, glyph.width) * zoom, glyph.height * zoom, 4);
            for (int row = 0; row < glyph.height; ++row)
                for (int col = 0; col < glyph.width; ++col)
                    if (chunk.bytes[glyph.offset + row * glyph.width + col])
                        Box(sheet, ox + col * zoom, oy + row * zoom, zoom, zoom, 0);
        }
    }
    return Save(sheet, dir + "/fonts.png", error);
}

// Average colour of a texture page, for the wall tiles of a map plan.
uint8_t PageTone(const DataSet& set, int page) {
    // Index 8 stands in for a page number outside the set or an empty page. WriteMap depends on
    // this, as its page formula can give a negative number.
    if (page < 0 || page >= static_cast<int>(set.wallPages.size()) || set.wallPages[page].empty()) return 8;
    // A single texel, column 64 and row 64, stands for the whole page.
    return set.wallPages[page][64 * CELL + 64];
}

// What a plane-1 code is, for the plan's colours and legend.
enum class ThingKind { Start, Enemy, Pickup, Key, Blocking, Scenery, Marker, PushWall, Exit, Other };

// The first matching test decides, so a code that EnemyOfCode accepts is an enemy even if it also
// falls into a later range.
ThingKind KindOf(uint16_t code) {
    if (code >= 19 && code <= 22) return ThingKind::Start;
    PlacedEnemy enemy{};
    if (EnemyOfCode(code, enemy)) return ThingKind::Enemy;
    // Code 23 is row 0 of the table; the upper bound keeps the lookup inside it. Items that are
    // not keys, blocking or scenery count as pickups.
    if (code >= 23 && code < 23 + STATIC_TABLE_ROWS) {
        const int item = staticInfoTable[code - 23].item;
        if (item >= ITEM_KEY1 && item <= ITEM_KEY4) return ThingKind::Key;
        if (item == ITEM_BLOCKING) return ThingKind::Blocking;
        return item == ITEM_SCENERY ? ThingKind::Scenery : ThingKind::Pickup;
    }
    if (code >= PATH_FIRSTMARKER && code <= PATH_LASTMARKER) return ThingKind::Marker;
    if (code == PUSHWALL_MARKER) return ThingKind::PushWall;
    if (code == EXIT_MARKER) return ThingKind::Exit;
    return ThingKind::Other;
}

// inset is the margin on each side of a map tile: with 10-pixel tiles, an inset of 3 gives a
// 4-pixel square. The size helps to tell apart kinds that share a colour, such as start and exit.
struct KindStyle {
    ThingKind kind;
    uint8_t color;
    int inset;
    const char* label;
};

// The order here is the order of the legend. A kind without a row would vanish from both the plan
// and the legend, so a new ThingKind needs one.
const KindStyle STYLES[] = {
    {ThingKind::Start, 191, 1, "start"},     {ThingKind::Enemy, 251, 2, "enemy"},
    {ThingKind::Pickup, 110, 3, "pickup"},   {ThingKind::Key, 1, 2, "key"},
    {ThingKind::Blocking, 8, 3, "blocking"}, {ThingKind::Scenery, 14, 3, "scenery"},
    {ThingKind::Marker, 105, 4, "turn"},     {ThingKind::PushWall, 255, 2, "secret"},
    {ThingKind::Exit, 191, 0, "exit"},       {ThingKind::Other, 16, 4, "other"},
};

void PlotThing(Sheet& sheet, int ox, int oy, uint16_t code) {
    for (const KindStyle& style : STYLES)
        if (style.kind == KindOf(code))
            Box(sheet, ox + style.inset, oy + style.inset, MAP_TILE - 2 * style.inset, MAP_TILE - 2 * style.inset,
                style.color);
}

// Draws its squares with the same insets as PlotThing so that they match the plan. Ten entries at
// a step of 62 put the last at x = 562, inside the 640-pixel sheet.
void MapLegend(Sheet& sheet, const DataSet& set, int y) {
    int x = 4;
    for (const KindStyle& style : STYLES) {
        Box(sheet, x + style.inset, y + style.inset, MAP_TILE - 2 * style.inset, MAP_TILE - 2 * style.inset,
            style.color);
        Label(sheet, set, x + MAP_TILE + 3, y, style.label, 1);
        x += 62;
    }
}

// Floor the player cannot reach from the start, and the switch that ends the level.
constexpr uint8_t UNREACHED_FLOOR = 213;
constexpr uint8_t SWITCH_COLOR = 191;

bool WriteMap(const DataSet& set, int slot, const std::string& dir, std::string& error) {
    const MapData& map = set.maps[slot];
    // These flags affect only tiles drawn as floor. A tile with a blocking object keeps its
    // ordinary floor colour even when it is not reached.
    const std::vector<bool> reached = AnalyseMap(map).reached;
    // Two extra strips hold the title above the plan and the legend below it.
    Sheet sheet = MakeSheet(64 * MAP_TILE, 64 * MAP_TILE + 2 * LABEL_H, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint16_t tile = map.planes[0][y * 64 + x], thing = map.planes[1][y * 64 + x];
            int ox = x * MAP_TILE, oy = LABEL_H + y * MAP_TILE;
            bool outdoor = (map.planes[2][y * 64 + x] >> 8) == 0;
            // The switch is tested first so that its colour wins over the wall range. Walls use
            // the low six bits: tiles 3 and 67 both give page 2 * (3 - 1) = 4, while 64 gives -2
            // and so the fallback tone. Tiles 90 to 101 are drawn as bars, 10 by 4 pixels when odd
            // and 4 by 10 when even, in one of three colours by number. Everything else is floor.
            if (tile == ELEVATORSWITCH)
                Box(sheet, ox, oy, MAP_TILE, MAP_TILE, SWITCH_COLOR);
            else if (tile >= 1 && tile <= 89)
                Box(sheet, ox, oy, MAP_TILE, MAP_TILE, PageTone(set, 2 * ((tile & 63) - 1)));
            else if (tile >= 90 && tile <= 101)
                Box(sheet, ox + (tile % 2 ? 0 : 3), oy + (tile % 2 ? 3 : 0), tile % 2 ? MAP_TILE : 4,
                    tile % 2 ? 4 : MAP_TILE,
                    tile >= 100  ? 110
                    : tile >= 92 ? 251
                                 : 189);
            else
                Box(sheet, ox, oy, MAP_TILE, MAP_TILE,
                    !reached[y * 64 + x] && KindOf(thing) != ThingKind::Blocking ? UNREACHED_FLOOR
                    : outdoor                                                    ? 2
                                                                                 : 17);
            // Drawn after the tile so that it lies on top; code 0 means no object.
            if (thing) PlotThing(sheet, ox, oy, thing);
        }
    Label(sheet, set, 2, 1, "map " + std::to_string(slot) + ": " + MapName(map) + "   (red floor: out of reach)", 1);
    MapLegend(sheet, set, LABEL_H + 64 * MAP_TILE + 1);
    char name[32];
    std::snprintf(name, sizeof name, "/map_%02d.png", slot);
    return Save(sheet, dir + name, error);
}

bool WriteMaps(const DataSet& set, const std::string& dir, std::string& error) {
    for (int slot = 0; slot < MAPCOUNT; ++slot) {
        const MapData& map = set.maps[slot];
        if (!map.present) continue;
        bool seen = false;
        // Compares the planes with those of earlier present slots, so a repeated map is drawn
        // once, under its lowest slot number. The name plays no part.
        for (int earlier = 0; earlier < slot && !seen; ++earlier)
            seen = set.maps[earlier].present && set.maps[earlier].planes == map.planes;
        if (!seen && !WriteMap(set, slot, dir, error)) return false;
    }
    return true;
}

}  // namespace

bool WriteContactSheets(const DataSet& set, const std::string& outDir, std::string& error) {
    std::error_code failure;
    // The error_code form reports failure through error instead of throwing; a directory that
    // already exists is no failure.
    std::filesystem::create_directories(outDir, failure);
    if (failure) {
        error = outDir + ": cannot create the directory";
        return false;
    }
    return WriteWalls(set, outDir, error) && WriteSprites(set, outDir, error) && WritePictures(set, outDir, error) &&
           WriteFonts(set, outDir, error) && WriteMaps(set, outDir, error);
}

bool WriteIconPicture(const DataSet& set, int sprite, const std::string& path, std::string& error) {
    // Checked here because the page is indexed below without another test.
    if (sprite < 0 || sprite >= static_cast<int>(set.spritePages.size())) {
        error = "the data set has no sprite " + std::to_string(sprite);
        return false;
    }
    // A dark backdrop with a lighter disc behind the figure.
    constexpr int SIDE = 2 * CELL;
    Sheet sheet = MakeSheet(SIDE, SIDE, 24);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            const int dx = x - SIDE / 2, dy = y - SIDE / 2;
            // Compares squares, so no root is needed. The radius is 128 - 4 = 124, which leaves a
            // small margin to the edges.
            if (dx * dx + dy * dy < (SIDE / 2 - 4) * (SIDE / 2 - 4)) PutRgb(sheet, x, y, 70, 78, 96);
        }
    // Without the checkerboard the clear pixels leave the disc and backdrop visible. A page that
    // does not decode returns before Save, so no file is written.
    if (!DrawSprite(sheet, set.spritePages[sprite], 0, 0, 2, false)) {
        error = "sprite " + std::to_string(sprite) + " does not decode";
        return false;
    }
    return Save(sheet, path, error);
}
