/*
 * Checks a loaded DataSet against fixed rules and gathers every breach in one list instead of
 * stopping at the first. CheckDataSet passes the same Faults collector through the wall, sprite,
 * sound, graphics and audio checks, so the order of those calls is the order of the faults, and
 * the set itself is never changed. Sprites, sound lengths and fonts are tested with the data
 * module's own functions rather than with copies of their rules. Where a later test depends on an
 * earlier one, such as a size before a read, the function reports the first fault and leaves the
 * rest out.
 */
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

// Graphics.
constexpr int LATCHFIRST = 91;
constexpr int LATCHLAST = 134;
// The height word and 256 offset words come first, so the widths begin at byte 514.
constexpr int FONTWIDTHS = 2 + 2 * 256;  // offset of the glyph widths in a font chunk

// Audio.
constexpr int MINAUDIOCHUNKS = 288;
// Song n lies in chunk MUSICCHUNK + n. The highest song, 26, gives chunk 287, the last one that
// MINAUDIOCHUNKS demands.
constexpr int MUSICCHUNK = 261;
constexpr int SONGS[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 26};

struct Faults {
    std::vector<DataFault> list;
    // The format attribute counts the hidden this pointer as argument 1, so format is argument 4
    // and its values start at 5. A message longer than 255 characters is cut, not overrun.
    void Add(const char* file, const std::string& where, const char* format, ...)
        __attribute__((format(printf, 4, 5))) {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        // The tile position keeps its default of -1, as these faults concern whole pages and
        // chunks.
        list.push_back({file, where, text});
    }
};

std::string Numbered(const char* what, int n) { return std::string(what) + " " + std::to_string(n); }

// ---- page file ----------------------------------------------------------

void CheckWalls(const DataSet& set, Faults& faults) {
    if (set.wallPages.size() < MINWALLPAGES)
        faults.Add("vswap.tvk", "walls", "%zu texture pages; the sky and the door pages need at least %i",
                   set.wallPages.size(), MINWALLPAGES);
    // An absent wall page is an empty vector, so it is reported here too, with 0 bytes.
    for (size_t page = 0; page < set.wallPages.size(); page++)
        if (set.wallPages[page].size() != TEXTUREBYTES)
            faults.Add("vswap.tvk", Numbered("page", static_cast<int>(page)), "%zu bytes instead of a %i-byte texture",
                       set.wallPages[page].size(), TEXTUREBYTES);
}

void CheckSprites(const DataSet& set, Faults& faults) {
    if (set.spritePages.size() < SPRITECOUNT)
        faults.Add("vswap.tvk", "sprites", "%zu sprites; the game draws sprites up to %i", set.spritePages.size(),
                   SPRITECOUNT - 1);
    // Both buffers are static to keep them off the stack, so two threads must not run this check
    // at once.
    static uint8_t texels[128 * 128];
    static bool opaque[128 * 128];
    for (size_t n = 0; n < set.spritePages.size(); n++) {
        std::string where = Numbered("sprite", static_cast<int>(n)), error;
        // The three tests form a chain: a sprite gives at most one fault, and opaque is looked at
        // only after the page was decoded.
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
        // Without a valid first page the entry has an empty page range, and the length tests below
        // would only report the same fault again in other words.
        if (set.digiList[n].startPage >= set.soundPages.size()) {
            faults.Add("vswap.tvk", where, "starts at page %i, past the %zu sound pages", set.digiList[n].startPage,
                       set.soundPages.size());
            continue;
        }
        // An equal start is a fault as well: if two entries both start at page 5, the earlier one
        // gets the range 5 to 5 and holds no pages.
        if (n > 0 && set.digiList[n].startPage <= set.digiList[n - 1].startPage)
            faults.Add("vswap.tvk", where, "does not start after the sound before it");
        // The samples are already cut to the claimed length, so held can fall short of length but
        // never exceed it. Two pages of 4096 and 1000 bytes with a stored length of 6000 give
        // length 6000 and held 5096, which is a fault.
        size_t length = DigitizedSoundLength(set, static_cast<int>(n));
        size_t held = DigitizedSoundSamples(set, static_cast<int>(n)).size();
        if (length == 0) faults.Add("vswap.tvk", where, "is empty");
        if (length > held) faults.Add("vswap.tvk", where, "claims %zu bytes but its pages hold %zu", length, held);
    }
    for (size_t page = 0; page < set.soundPages.size(); page++)
        if (set.soundPages[page].size() > MAXPAGEBYTES)
            faults.Add("vswap.tvk", Numbered("sound page", static_cast<int>(page)), "more than a page can hold");
}

// ---- graphics -----------------------------------------------------------

// Pictures the game draws: exact sizes where the code implies them, else the
// largest size that fits where they are drawn (0: any).
struct PictureRule {
    // Chunk numbers, both inclusive. Having a rule at all makes the picture required, so a row
    // with four zeros asks only that it be present. A nonzero width turns on the exact size, a
    // nonzero maxWidth the upper limit.
    int first, last;
    int width, height;
    int maxWidth, maxHeight;
};

// The ranges do not overlap. Chunks in the gaps, such as 19 to 23, have no rule and may be absent.
const PictureRule REQUIREDPICTURES[] = {
    {6, 6, 320, 8, 0, 0},       {7, 8, 8, 192, 0, 0},      {9, 9, 304, 24, 0, 0},   {10, 10, 0, 0, 240, 52},
    {11, 12, 0, 0, 24, 16},     {13, 14, 0, 0, 24, 12},    {15, 17, 0, 0, 224, 17}, {18, 18, 0, 0, 208, 16},
    {24, 25, 0, 0, 32, 36},     {27, 27, 0, 0, 248, 53},   {28, 29, 0, 0, 264, 50}, {39, 39, 0, 0, 96, 8},
    {40, 40, 0, 0, 192, 8},     {43, 43, 0, 0, 112, 96},   {44, 44, 8, 16, 0, 0},   {45, 81, 16, 16, 0, 0},
    {82, 83, 8, 16, 0, 0},      {84, 84, 0, 0, 112, 96},   {85, 85, 0, 0, 88, 92},  {86, 86, 320, 40, 0, 0},
    {90, 90, 0, 0, 272, 68},    {91, 94, 0, 0, 56, 32},    {95, 108, 8, 16, 0, 0},  {109, 132, 0, 0, 0, 0},
    {133, 133, 0, 0, 192, 136}, {134, 134, 224, 88, 0, 0},
};

// A null rule means the picture is optional and only its general form is checked.
void CheckPicture(const DataSet& set, int chunk, const PictureRule* rule, Faults& faults) {
    std::string where = Numbered("chunk", chunk);
    const GraphicsChunk& picture = set.graphics[chunk];
    const PictureSize& size = set.pictureSizes[chunk - FIRSTPICCHUNK];
    if (!picture.present) {
        if (rule) faults.Add("vgagraph.tvk", where, "required picture is absent");
        return;
    }
    // This has to come before the byte count is compared: a negative width or height would turn
    // into a huge number in the size_t product.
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
    // Either side alone can break the limit: with 240x52 allowed, a 248x40 picture is a fault
    // although its height fits.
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
    // Only a font that passes has its whole header, which the reads below rely on: the last width
    // lies at byte 514 + 255 = 769.
    if (!VL_CheckFont(bytes.data(), static_cast<int32_t>(bytes.size()), error)) {
        faults.Add("vgagraph.tvk", where, "%s", error.c_str());
        return;
    }
    int height = static_cast<int16_t>(CA_ReadWord(bytes.data()));
    int maxHeight = font == 0 ? 10 : 13;
    // VL_CheckFont refuses a negative height but accepts 0, so a font of zero height is caught
    // here.
    if (height <= 0 || height > maxHeight)
        faults.Add("vgagraph.tvk", where, "glyph height %i (the text rows allow 1 to %i)", height, maxHeight);
    for (int c = 0; c < 256; c++) {
        // Codes 32 to 126 are printable ASCII and needed in each font; 128 to 138 are asked of
        // font 0 only. Other glyphs may have width 0 without a fault.
        bool needed = (c >= 32 && c <= 126) || (font == 0 && c >= 128 && c <= 138);
        if (needed && bytes[FONTWIDTHS + c] == 0) faults.Add("vgagraph.tvk", where, "glyph %i is missing", c);
    }
}

void CheckGraphics(const DataSet& set, Faults& faults) {
    for (int font = 0; font < FONTCOUNT; font++) CheckFont(set, font, faults);
    for (int chunk = FIRSTPICCHUNK; chunk < FIRSTPICCHUNK + PICCOUNT; chunk++) {
        const PictureRule* rule = nullptr;
        // The scan runs on after a match. Should rows ever overlap, the last one would win and the
        // others would be ignored.
        for (const PictureRule& r : REQUIREDPICTURES)
            if (chunk >= r.first && chunk <= r.last) rule = &r;
        CheckPicture(set, chunk, rule, faults);
    }
    // CheckPicture returns before it looks at the size of an absent picture, so this loop is what
    // catches an absent latched chunk without a size. A present one is listed by both.
    for (int chunk = LATCHFIRST; chunk <= LATCHLAST; chunk++) {
        const PictureSize& size = set.pictureSizes[chunk - FIRSTPICCHUNK];
        if (size.width <= 0 || size.height <= 0)
            faults.Add("vgagraph.tvk", Numbered("chunk", chunk), "latched picture without a size");
    }
    // The tile chunk is stored without a length field and is expanded to a fixed size, so any
    // other byte count is wrong.
    const GraphicsChunk& tiles = set.graphics[TILE8CHUNK];
    if (!tiles.present || tiles.bytes.size() != TILE8BYTES)
        faults.Add("vgagraph.tvk", Numbered("chunk", TILE8CHUNK), "the frame tiles must be %i bytes", TILE8BYTES);
    // Chunk 0 is left out because its contents are written from pictureSizes, not from the bytes
    // held in the set.
    for (int chunk = 1; chunk < NUMCHUNKS; chunk++)
        if (set.graphics[chunk].present && set.graphics[chunk].bytes.empty())
            faults.Add("vgagraph.tvk", Numbered("chunk", chunk), "present but empty (fatal when loaded)");
}

// ---- audio --------------------------------------------------------------

void CheckEffects(const DataSet& set, Faults& faults) {
    for (int n = 0; n < EFFECTSETSIZE; n++) {
        const ByteVector& pc = set.audioChunks[FIRSTPCEFFECTCHUNK + n];
        // A length of four bytes and a priority word make up the first 6 bytes. A shorter chunk
        // counts as 0 tones and gets the same message as a stored 0, and a value above the signed
        // range turns negative and fails the same test. Ten tones need 16 bytes.
        int32_t tones = pc.size() >= 6 ? static_cast<int32_t>(CA_ReadLong(pc.data())) : 0;
        if (tones < 1)
            faults.Add("audiot.tvk", Numbered("chunk", FIRSTPCEFFECTCHUNK + n),
                       "speaker effect without a length and priority");
        else if (static_cast<size_t>(tones) + 6 > pc.size())
            faults.Add("audiot.tvk", Numbered("chunk", FIRSTPCEFFECTCHUNK + n),
                       "speaker effect claims %i tones in %zu bytes", tones, pc.size());
        const ByteVector& adlib = set.audioChunks[FIRSTADLIBEFFECTCHUNK + n];
        std::string where = Numbered("chunk", FIRSTADLIBEFFECTCHUNK + n);
        // A chunk that is only a header is refused too, and the length is read only after this
        // test.
        if (adlib.size() <= ADLIBCHUNKHEADER) {
            faults.Add("audiot.tvk", where, "AdLib effect of %zu bytes has no notes", adlib.size());
            continue;
        }
        int32_t length = static_cast<int32_t>(CA_ReadLong(adlib.data()));
        if (length < 1 || static_cast<size_t>(length) + ADLIBCHUNKHEADER > adlib.size())
            faults.Add("audiot.tvk", where, "AdLib effect claims %i notes in %zu bytes", length, adlib.size());
        // The instrument follows the 6 bytes of length and priority, so these are its bytes 6 and
        // 7. One of them may be zero, but not both.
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
        // A nonzero first word is the number of event bytes after it; zero means that the events
        // fill the whole chunk from its start. A word of 400 needs a chunk of at least 402 bytes,
        // while a word of 402 fails because it is no multiple of 4.
        size_t events = CA_ReadWord(music.data()) ? CA_ReadWord(music.data()) : music.size();
        if (events < 4 || events % 4 || (CA_ReadWord(music.data()) && events + 2 > music.size()))
            faults.Add("audiot.tvk", where, "%zu bytes of events (a multiple of 4, at least one, inside the chunk)",
                       events);
    }
}

void CheckAudio(const DataSet& set, Faults& faults) {
    // The effect check indexes audioChunks by fixed numbers without a bound of its own, so a short
    // archive has to end the audio check here.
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
    CheckGraphics(set, faults);
    CheckAudio(set, faults);
    return faults.list;
}

// Gives lines such as "vswap.tvk: sprite 12: has no drawn pixel". The tile position x and y is not
// printed.
std::string FaultLine(const DataFault& fault) { return fault.file + ": " + fault.where + ": " + fault.what; }
