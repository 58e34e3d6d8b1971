#include "data/data_check.h"

#include <cstdarg>
#include <cstdio>

#include "data/audio_archive.h"
#include "data/graphics_archive.h"

namespace {

// Page file.
constexpr int MINWALLPAGES = 128;  // the sky and the door pages below the sprites need them
constexpr int SPRITECOUNT = 436;
constexpr int DIGICOUNT = 46;
constexpr size_t MAXPAGEBYTES = 0xFFFF;  // the stored page length is one word

// Maps.
constexpr int AREAFLOORFIRST = 107;
constexpr int AREAFLOORLAST = 143;
constexpr int DEAFMARKER = 106;
constexpr int SWITCHCODE = 21;
constexpr int EXITMARKER = 99;
constexpr int MAXDOORS = 128;
constexpr int MAXSTATICS = 2048;
constexpr int PUSHWALLMARKER = 98;
constexpr int EXITRUNBACK = 6;  // the victory runner and camera need these tiles north of the exit

// Graphics.
constexpr int LATCHFIRST = 91;
constexpr int LATCHLAST = 134;
constexpr int FONTWIDTHS = 2 + 2 * 256;  // offset of the glyph widths in a font chunk

// Audio.
constexpr int MINAUDIOCHUNKS = 288;
constexpr int MUSICCHUNK = 261;
constexpr int SONGS[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 26};

struct Faults {
    std::vector<DataFault> list;
    void Add(const char* file, const std::string& where, const char* format, ...)
        __attribute__((format(printf, 4, 5))) {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        list.push_back({file, where, text});
    }
};

std::string Numbered(const char* what, int n) { return std::string(what) + " " + std::to_string(n); }

// ---- page file ----------------------------------------------------------

void CheckWalls(const DataSet& set, Faults& faults) {
    if (set.wallPages.size() < MINWALLPAGES)
        faults.Add("vswap.tvk", "walls", "%zu texture pages; the sky and the door pages need at least %i",
                   set.wallPages.size(), MINWALLPAGES);
    for (size_t page = 0; page < set.wallPages.size(); page++)
        if (set.wallPages[page].size() != TEXTUREBYTES)
            faults.Add("vswap.tvk", Numbered("page", static_cast<int>(page)), "%zu bytes instead of a %i-byte texture",
                       set.wallPages[page].size(), TEXTUREBYTES);
}

void CheckSprites(const DataSet& set, Faults& faults) {
    if (set.spritePages.size() < SPRITECOUNT)
        faults.Add("vswap.tvk", "sprites", "%zu sprites; the game draws sprites up to %i", set.spritePages.size(),
                   SPRITECOUNT - 1);
    static uint8_t texels[128 * 128];
    static bool opaque[128 * 128];
    for (size_t n = 0; n < set.spritePages.size(); n++) {
        std::string where = Numbered("sprite", static_cast<int>(n)), error;
        if (set.spritePages[n].size() > MAXPAGEBYTES) {
            faults.Add("vswap.tvk", where, "%zu bytes, more than a page can hold", set.spritePages[n].size());
        } else if (!DecompileSpritePage(set.spritePages[n], texels, opaque, error)) {
            faults.Add("vswap.tvk", where, "%s", error.c_str());
        } else {
            bool drawn = false;
            for (bool texel : opaque) drawn = drawn || texel;
            if (!drawn) faults.Add("vswap.tvk", where, "has no drawn pixel");
        }
    }
}

void CheckSounds(const DataSet& set, Faults& faults) {
    if (set.digiList.size() < DIGICOUNT)
        faults.Add("vswap.tvk", "sound list", "%zu digitized sounds; the game converts %i at start-up",
                   set.digiList.size(), DIGICOUNT);
    for (size_t n = 0; n < set.digiList.size(); n++) {
        std::string where = Numbered("digitized sound", static_cast<int>(n));
        if (set.digiList[n].startPage >= set.soundPages.size()) {
            faults.Add("vswap.tvk", where, "starts at page %i, past the %zu sound pages", set.digiList[n].startPage,
                       set.soundPages.size());
            continue;
        }
        if (n > 0 && set.digiList[n].startPage <= set.digiList[n - 1].startPage)
            faults.Add("vswap.tvk", where, "does not start after the sound before it");
        size_t length = DigitizedSoundLength(set, static_cast<int>(n));
        size_t held = DigitizedSoundSamples(set, static_cast<int>(n)).size();
        if (length == 0) faults.Add("vswap.tvk", where, "is empty");
        if (length > held) faults.Add("vswap.tvk", where, "claims %zu bytes but its pages hold %zu", length, held);
    }
    for (size_t page = 0; page < set.soundPages.size(); page++)
        if (set.soundPages[page].size() > MAXPAGEBYTES)
            faults.Add("vswap.tvk", Numbered("sound page", static_cast<int>(page)), "more than a page can hold");
}

// ---- maps ---------------------------------------------------------------

bool IsFloor(int code) { return code >= AREAFLOORFIRST && code <= AREAFLOORLAST; }

bool IsPlainWall(int code) { return code >= 1 && code <= 63; }

bool IsUsableCode(int code) {
    return (code >= 1 && code <= 52) || (code >= 61 && code <= 63) || (code >= 90 && code <= 95) || code == 100 ||
           code == 101 || code == DEAFMARKER || IsFloor(code);
}

// Plane-1 codes of enemies (124 is a corpse, a static).
bool IsEnemy(int code) { return code >= 108 && code <= 259 && code != 124; }

bool IsStatic(int code) { return code >= 23 && code <= 73; }

bool IsBlockingObject(int code) {
    static const int blocking[] = {24, 25, 26, 28, 30, 31, 32, 33, 34, 35, 36, 38, 39, 40,
                                   41, 45, 57, 58, 59, 60, 62, 66, 67, 68, 69, 70, 73};
    for (int b : blocking)
        if (code == b) return true;
    return IsEnemy(code);
}

struct MapCheck {
    const MapData& map;
    int slot;
    Faults& faults;
    int Code(int plane, int x, int y) const {
        return x < 0 || y < 0 || x >= 64 || y >= 64 ? 0 : map.planes[plane][y * 64 + x];
    }
    void Add(int x, int y, const char* what, int code) const {
        faults.Add("gamemaps.tvk",
                   "map " + std::to_string(slot) + " (" + std::to_string(x) + "," + std::to_string(y) + ")",
                   "%s (code %i)", what, code);
        faults.list.back().x = x;
        faults.list.back().y = y;
    }
};

// Whether a door with its leaf so has floor on both passage sides and plain walls on both jambs.
bool DoorFits(const MapCheck& m, int x, int y, bool leafNorthSouth) {
    int px = leafNorthSouth ? 1 : 0, py = leafNorthSouth ? 0 : 1;
    for (int side : {-1, 1}) {
        int passage = m.Code(0, x + side * px, y + side * py);
        if ((!IsFloor(passage) && passage != DEAFMARKER) || !IsPlainWall(m.Code(0, x + side * py, y + side * px)))
            return false;
    }
    return true;
}

void CheckDoor(const MapCheck& m, int x, int y, int code) {
    bool leafNorthSouth = code % 2 == 0;  // passage runs east-west
    if (DoorFits(m, x, y, leafNorthSouth)) return;
    if (DoorFits(m, x, y, !leafNorthSouth)) {
        char what[64];
        std::snprintf(what, sizeof what, "door turned the wrong way: swap door codes %i and %i", code & ~1, code | 1);
        m.Add(x, y, what, code);
        return;
    }
    int px = leafNorthSouth ? 1 : 0, py = leafNorthSouth ? 0 : 1;
    for (int side : {-1, 1}) {
        int passage = m.Code(0, x + side * px, y + side * py);
        if (!IsFloor(passage) && passage != DEAFMARKER) m.Add(x, y, "door without floor on its passage side", code);
        int jamb = m.Code(0, x + side * py, y + side * px);
        if (!IsPlainWall(jamb)) m.Add(x, y, "door without plain walls on its jamb sides", code);
    }
}

void CheckExitCorridor(const MapCheck& m, int x, int y) {
    for (int ty = y - EXITRUNBACK; ty <= y + 1; ty++) {
        if (ty == y) continue;
        int floor = m.Code(0, x, ty), object = m.Code(1, x, ty);
        if (!IsFloor(floor)) m.Add(x, ty, "the exit corridor north of the exit is not open floor", floor);
        if (IsBlockingObject(object)) m.Add(x, ty, "the exit corridor is blocked by an object", object);
    }
}

void CheckMap(const DataSet& set, int slot, Faults& faults) {
    const MapData& map = set.maps[slot];
    MapCheck m{map, slot, faults};
    int starts = 0, doors = 0, switches = 0, exits = 0, statics = 0;
    const int pages = static_cast<int>(set.wallPages.size());
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            int code = m.Code(0, x, y), object = m.Code(1, x, y), surface = m.Code(2, x, y);
            bool edge = x == 0 || y == 0 || x == 63 || y == 63;
            if (edge && !IsPlainWall(code)) m.Add(x, y, "the map edge is not a wall", code);
            if (code == 0) {
                bool nextToFloor = IsFloor(m.Code(0, x - 1, y)) || IsFloor(m.Code(0, x + 1, y)) ||
                                   IsFloor(m.Code(0, x, y - 1)) || IsFloor(m.Code(0, x, y + 1));
                if (nextToFloor) m.Add(x, y, "tile without an area next to floor", code);
            } else if (!IsUsableCode(code)) {
                m.Add(x, y, "unusable wall or floor code", code);
            }
            if (code >= 90 && code <= 101) {
                doors++;
                CheckDoor(m, x, y, code);
            }
            switches += code == SWITCHCODE;
            statics += IsStatic(object);
            // Level setup gives a deaf marker the area of a neighbouring floor.
            if (code == DEAFMARKER && !IsFloor(m.Code(0, x - 1, y)) && !IsFloor(m.Code(0, x + 1, y)) &&
                !IsFloor(m.Code(0, x, y - 1)) && !IsFloor(m.Code(0, x, y + 1)))
                m.Add(x, y, "deaf marker without a floor beside it", code);
            if (IsEnemy(object) && !IsFloor(code) && code != DEAFMARKER) m.Add(x, y, "enemy not on floor", object);
            if (object == PUSHWALLMARKER && !IsPlainWall(code)) m.Add(x, y, "push-wall marker not on a wall", code);
            if (object >= 19 && object <= 22) {
                starts++;
                if (!IsFloor(code)) m.Add(x, y, "player start not on floor", code);
            }
            if ((object >= 134 && object <= 137) || (object >= 170 && object <= 173) ||
                (object >= 206 && object <= 209))
                m.Add(x, y, "standing hounds have no defined behaviour", object);
            if (object == EXITMARKER) {
                exits++;
                CheckExitCorridor(m, x, y);
            }
            for (int page : {surface & 0xFF, surface >> 8})
                if (page >= pages) m.Add(x, y, "floor or ceiling page is not a texture page", page);
        }
    std::string where = "map " + std::to_string(slot);
    if (starts != 1) faults.Add("gamemaps.tvk", where, "%i player starts instead of one", starts);
    if (doors > MAXDOORS) faults.Add("gamemaps.tvk", where, "%i doors, more than %i", doors, MAXDOORS);
    if (statics >= MAXSTATICS)
        faults.Add("gamemaps.tvk", where, "%i static objects; the game holds fewer than %i", statics, MAXSTATICS);
    // The campaign: maps 0 and 1 end at an elevator, map 2 at the exit marker.
    if (slot < 2 && switches == 0) faults.Add("gamemaps.tvk", where, "no elevator switch");
    if (slot == 2 && exits == 0) faults.Add("gamemaps.tvk", where, "no exit marker to end the game");
    if (slot == 2 && switches > 0) faults.Add("gamemaps.tvk", where, "an elevator on the last map of the campaign");
}

void CheckMaps(const DataSet& set, Faults& faults) {
    for (int slot = 0; slot < MAPCOUNT; slot++) {
        const MapData& map = set.maps[slot];
        if (!map.present) {
            faults.Add("maphead.tvk", "map " + std::to_string(slot), "empty slot (demos can start any level)");
            continue;
        }
        CheckMap(set, slot, faults);
    }
}

// ---- graphics -----------------------------------------------------------

// Pictures the game draws: exact sizes where the code implies them, else the
// largest size that fits where they are drawn (0: any).
struct PictureRule {
    int first, last;
    int width, height;
    int maxWidth, maxHeight;
};

const PictureRule REQUIREDPICTURES[] = {
    {6, 6, 320, 8, 0, 0},       {7, 8, 8, 192, 0, 0},      {9, 9, 304, 24, 0, 0},   {10, 10, 0, 0, 240, 52},
    {11, 12, 0, 0, 24, 16},     {13, 14, 0, 0, 24, 12},    {15, 17, 0, 0, 224, 17}, {18, 18, 0, 0, 208, 16},
    {24, 25, 0, 0, 32, 36},     {27, 27, 0, 0, 248, 53},   {28, 29, 0, 0, 264, 50}, {39, 39, 0, 0, 96, 8},
    {40, 40, 0, 0, 192, 8},     {43, 43, 0, 0, 112, 96},   {44, 44, 8, 16, 0, 0},   {45, 81, 16, 16, 0, 0},
    {82, 83, 8, 16, 0, 0},      {84, 84, 0, 0, 112, 96},   {85, 85, 0, 0, 88, 92},  {86, 86, 320, 40, 0, 0},
    {90, 90, 0, 0, 272, 68},    {91, 94, 0, 0, 56, 32},    {95, 108, 8, 16, 0, 0},  {109, 132, 0, 0, 0, 0},
    {133, 133, 0, 0, 192, 136}, {134, 134, 224, 88, 0, 0},
};

void CheckPicture(const DataSet& set, int chunk, const PictureRule* rule, Faults& faults) {
    std::string where = Numbered("chunk", chunk);
    const GraphicsChunk& picture = set.graphics[chunk];
    const PictureSize& size = set.pictureSizes[chunk - FIRSTPICCHUNK];
    if (!picture.present) {
        if (rule) faults.Add("vgagraph.tvk", where, "required picture is absent");
        return;
    }
    if (size.width <= 0 || size.height <= 0 || size.width % 4 || size.width > 320 || size.height > 200) {
        faults.Add("vgagraph.tvk", where, "picture size %ix%i (widths are multiples of 4, at most 320x200)", size.width,
                   size.height);
        return;
    }
    if (picture.bytes.size() != static_cast<size_t>(size.width) * size.height)
        faults.Add("vgagraph.tvk", where, "%zu bytes for a %ix%i picture", picture.bytes.size(), size.width,
                   size.height);
    if (rule && rule->width && (size.width != rule->width || size.height != rule->height))
        faults.Add("vgagraph.tvk", where, "is %ix%i; the game draws it as %ix%i", size.width, size.height, rule->width,
                   rule->height);
    if (rule && rule->maxWidth && (size.width > rule->maxWidth || size.height > rule->maxHeight))
        faults.Add("vgagraph.tvk", where, "is %ix%i; where the game draws it at most %ix%i fits", size.width,
                   size.height, rule->maxWidth, rule->maxHeight);
}

// The game's own font check, then what the text on screen needs.
void CheckFont(const DataSet& set, int font, Faults& faults) {
    int chunk = FIRSTFONTCHUNK + font;
    std::string where = Numbered("font", font), error;
    const ByteVector& bytes = set.graphics[chunk].bytes;
    if (!set.graphics[chunk].present) {
        faults.Add("vgagraph.tvk", where, "absent");
        return;
    }
    if (!VL_CheckFont(bytes.data(), static_cast<int32_t>(bytes.size()), error)) {
        faults.Add("vgagraph.tvk", where, "%s", error.c_str());
        return;
    }
    int height = static_cast<int16_t>(CA_ReadWord(bytes.data()));
    int maxHeight = font == 0 ? 10 : 13;
    if (height <= 0 || height > maxHeight)
        faults.Add("vgagraph.tvk", where, "glyph height %i (the text rows allow 1 to %i)", height, maxHeight);
    for (int c = 0; c < 256; c++) {
        bool needed = (c >= 32 && c <= 126) || (font == 0 && c >= 128 && c <= 138);
        if (needed && bytes[FONTWIDTHS + c] == 0) faults.Add("vgagraph.tvk", where, "glyph %i is missing", c);
    }
}

void CheckGraphics(const DataSet& set, Faults& faults) {
    for (int font = 0; font < FONTCOUNT; font++) CheckFont(set, font, faults);
    for (int chunk = FIRSTPICCHUNK; chunk < FIRSTPICCHUNK + PICCOUNT; chunk++) {
        const PictureRule* rule = nullptr;
        for (const PictureRule& r : REQUIREDPICTURES)
            if (chunk >= r.first && chunk <= r.last) rule = &r;
        CheckPicture(set, chunk, rule, faults);
    }
    for (int chunk = LATCHFIRST; chunk <= LATCHLAST; chunk++) {
        const PictureSize& size = set.pictureSizes[chunk - FIRSTPICCHUNK];
        if (size.width <= 0 || size.height <= 0)
            faults.Add("vgagraph.tvk", Numbered("chunk", chunk), "latched picture without a size");
    }
    const GraphicsChunk& tiles = set.graphics[TILE8CHUNK];
    if (!tiles.present || tiles.bytes.size() != TILE8BYTES)
        faults.Add("vgagraph.tvk", Numbered("chunk", TILE8CHUNK), "the frame tiles must be %i bytes", TILE8BYTES);
    for (int chunk = 1; chunk < NUMCHUNKS; chunk++)
        if (set.graphics[chunk].present && set.graphics[chunk].bytes.empty())
            faults.Add("vgagraph.tvk", Numbered("chunk", chunk), "present but empty (fatal when loaded)");
}

// ---- audio --------------------------------------------------------------

void CheckEffects(const DataSet& set, Faults& faults) {
    for (int n = 0; n < EFFECTSETSIZE; n++) {
        const ByteVector& pc = set.audioChunks[FIRSTPCEFFECTCHUNK + n];
        int32_t tones = pc.size() >= 6 ? static_cast<int32_t>(CA_ReadLong(pc.data())) : 0;
        if (tones < 1)
            faults.Add("audiot.tvk", Numbered("chunk", FIRSTPCEFFECTCHUNK + n),
                       "speaker effect without a length and priority");
        else if (static_cast<size_t>(tones) + 6 > pc.size())
            faults.Add("audiot.tvk", Numbered("chunk", FIRSTPCEFFECTCHUNK + n),
                       "speaker effect claims %i tones in %zu bytes", tones, pc.size());
        const ByteVector& adlib = set.audioChunks[FIRSTADLIBEFFECTCHUNK + n];
        std::string where = Numbered("chunk", FIRSTADLIBEFFECTCHUNK + n);
        if (adlib.size() <= ADLIBCHUNKHEADER) {
            faults.Add("audiot.tvk", where, "AdLib effect of %zu bytes has no notes", adlib.size());
            continue;
        }
        int32_t length = static_cast<int32_t>(CA_ReadLong(adlib.data()));
        if (length < 1 || static_cast<size_t>(length) + ADLIBCHUNKHEADER > adlib.size())
            faults.Add("audiot.tvk", where, "AdLib effect claims %i notes in %zu bytes", length, adlib.size());
        if (adlib[6 + 6] == 0 && adlib[6 + 7] == 0)
            faults.Add("audiot.tvk", where, "AdLib instrument with no sustain or release (a bad instrument)");
    }
}

void CheckSongs(const DataSet& set, Faults& faults) {
    for (int song : SONGS) {
        int chunk = MUSICCHUNK + song;
        std::string where = "song " + std::to_string(song) + " (chunk " + std::to_string(chunk) + ")";
        if (chunk >= static_cast<int>(set.audioChunks.size())) continue;
        const ByteVector& music = set.audioChunks[chunk];
        if (music.size() < 2) {
            faults.Add("audiot.tvk", where, "empty music");
            continue;
        }
        size_t events = CA_ReadWord(music.data()) ? CA_ReadWord(music.data()) : music.size();
        if (events < 4 || events % 4 || (CA_ReadWord(music.data()) && events + 2 > music.size()))
            faults.Add("audiot.tvk", where, "%zu bytes of events (a multiple of 4, at least one, inside the chunk)",
                       events);
    }
}

void CheckAudio(const DataSet& set, Faults& faults) {
    if (set.audioChunks.size() < MINAUDIOCHUNKS) {
        faults.Add("audiohed.tvk", "offsets", "%zu chunks; the game uses chunks up to %i", set.audioChunks.size(),
                   MINAUDIOCHUNKS - 1);
        return;
    }
    CheckEffects(set, faults);
    CheckSongs(set, faults);
}

}  // namespace

std::vector<DataFault> CheckDataSet(const DataSet& set) {
    Faults faults;
    CheckWalls(set, faults);
    CheckSprites(set, faults);
    CheckSounds(set, faults);
    CheckMaps(set, faults);
    CheckGraphics(set, faults);
    CheckAudio(set, faults);
    return faults.list;
}

std::vector<DataFault> CheckMapInSlot(const DataSet& set, int slot) {
    Faults faults;
    CheckMap(set, slot, faults);
    return faults.list;
}

std::string FaultLine(const DataFault& fault) { return fault.file + ": " + fault.where + ": " + fault.what; }
