/*
 * Turns a data set's maps into the two map file images and reads such images back. On the way out
 * a plane is first shortened by runs in RunLengthWords, then by repeats in BackReferenceBytes;
 * MapRecord joins three such planes and their header, and WriteMapHeadFile lays the records end to
 * end and lists where each header starts. ReadMapFiles goes the other way with the game's own CA_
 * checks and expanders. Both directions depend on the same run-length tag, which is the first word
 * of the header file.
 */
#include <cstring>

#include "base/record_bytes.h"
#include "data/data_set.h"

namespace {

constexpr int MAXRUN = 0xFFFF;      // a run-length count is one word
constexpr int MAXCOPY = 255;        // a back-reference count is one byte
constexpr int MAXCANDIDATES = 256;  // earlier positions tried per word

// The result opens with the expanded size in bytes (8192), then holds literal words and tag,
// count, value triples. Five words of 7 become tag, 5, 7; two words of 7 stay as they are, because
// a triple would be longer.
std::vector<uint16_t> RunLengthWords(const uint16_t* plane, uint16_t tag) {
    // The braces make a single element with the value 8192, not 8192 elements.
    std::vector<uint16_t> words{MAPPLANEBYTES};
    for (int at = 0; at < MAPPLANEWORDS;) {
        int run = 1;
        while (at + run < MAPPLANEWORDS && run < MAXRUN && plane[at + run] == plane[at]) run++;
        // A literal word equal to the tag would start a run, so it is always coded as one.
        if (run >= 3 || plane[at] == tag) {
            words.insert(words.end(), {tag, static_cast<uint16_t>(run), plane[at]});
        } else {
            words.insert(words.end(), plane + at, plane + at + run);
        }
        at += run;
    }
    return words;
}

// A length of 0 means no usable repeat; from is an index into the whole word list, not a distance.
struct Match {
    int length = 0;
    int from = 0;
};

// Longest earlier repeat of the words at pos, through a chain of positions
// that start with the same two words. Copies may overlap their own output.
Match FindRepeat(const std::vector<uint16_t>& words, int pos, const std::vector<int>& chain, int newest) {
    Match best;
    int limit = static_cast<int>(words.size()) - pos;
    if (limit > MAXCOPY) limit = MAXCOPY;
    int tried = 0;
    for (int from = newest; from >= 0 && tried < MAXCANDIDATES; from = chain[from], tried++) {
        // A far copy stores its source position in one word, so a position above 0xFFFF is usable
        // only when it is near enough for a distance byte. A skipped candidate still counts as
        // tried.
        if (pos - from > MAXCOPY && from > 0xFFFF) continue;
        int length = 0;
        while (length < limit && words[from + length] == words[pos + length]) length++;
        // A near copy costs three bytes, a far one four: worth it from two and three words.
        bool worth = pos - from <= MAXCOPY ? length >= 2 : length >= 3;
        // Candidates come newest first, so a tie keeps the nearer (cheaper) one.
        if (worth && length > best.length) best = {length, from};
    }
    return best;
}

// A word whose high byte equals a copy marker would be read as a copy. 0xA712 is therefore written
// as the word 0xA700 and the byte 0x12, which can't be confused with a real copy since those have
// a count of at least 2.
void PutLiteral(ByteWriter& out, uint16_t word) {
    uint8_t high = word >> 8;
    if (high == NEARBACKREF || high == FARBACKREF) {
        PutU16(out, static_cast<uint16_t>(high << 8));  // count 0 marks an escaped literal
        PutU8(out, word & 0xFF);
    } else {
        PutU16(out, word);
    }
}

std::string BackReferenceBytes(const std::vector<uint16_t>& words) {
    ByteWriter out;
    const int count = static_cast<int>(words.size());
    // heads holds the newest position for each key and chain links a position to the previous one
    // with that key; -1 ends a chain.
    std::vector<int> heads(1 << 16, -1), chain(count, -1);
    // Different pairs can share a key: (0, 40503) and (1, 0) both give 40503. That costs only a
    // wasted try, because FindRepeat compares the words themselves.
    auto key = [&](int at) { return (words[at] * 40503u + words[at + 1]) & 0xFFFF; };
    auto remember = [&](int at) {
        // The last word has no successor to form a pair with, and key would read past the end.
        if (at + 1 >= count) return;
        chain[at] = heads[key(at)];
        heads[key(at)] = at;
    };
    for (int pos = 0; pos < count;) {
        // The search runs before pos is remembered; otherwise the newest candidate would be pos
        // itself, at distance 0.
        Match match = pos + 1 < count ? FindRepeat(words, pos, chain, heads[key(pos)]) : Match();
        if (match.length == 0) {
            PutLiteral(out, words[pos]);
            remember(pos++);
            continue;
        }
        // A near copy stores the distance back in words, a far copy the position counted from the
        // start of the word list.
        if (pos - match.from <= MAXCOPY) {
            PutU16(out, static_cast<uint16_t>(NEARBACKREF << 8 | match.length));
            PutU8(out, static_cast<uint8_t>(pos - match.from));
        } else {
            PutU16(out, static_cast<uint16_t>(FARBACKREF << 8 | match.length));
            PutU16(out, static_cast<uint16_t>(match.from));
        }
        // Positions inside the copy are remembered too, so later repeats can start in the middle
        // of it.
        for (int i = 0; i < match.length; i++) remember(pos++);
    }
    return out.bytes;
}

bool SameMap(const MapData& a, const MapData& b) { return a.planes == b.planes && a.extra == b.extra; }

// The header comes last in the record: three plane offsets (12 bytes), three sizes (6) and the
// extra bytes (20) make the 38 that WriteMapHeadFile subtracts to find it. start is the record's
// own position in the maps file, which makes the plane offsets absolute.
std::string MapRecord(const MapData& map, uint16_t tag, uint32_t start) {
    std::string compressed[MAPPLANES];
    ByteWriter planes, header;
    for (int plane = 0; plane < MAPPLANES; plane++) {
        compressed[plane] = CompressMapPlane(map.planes[plane].data(), tag);
        PutU32(header, start + static_cast<uint32_t>(planes.bytes.size()));
        planes.bytes += compressed[plane];
    }
    for (const std::string& plane : compressed) PutU16(header, static_cast<uint16_t>(plane.size()));
    PutBytes(header, map.extra.data(), map.extra.size());
    return planes.bytes + header.bytes;
}

}  // namespace

std::string CompressMapPlane(const uint16_t* plane, uint16_t tag) {
    std::vector<uint16_t> runs = RunLengthWords(plane, tag);
    ByteWriter out;
    // The length word is the size of the run-length words in bytes. It can't overflow: at worst
    // tag words alternate with others, and 4096 words grow to 8193, or 16386 bytes.
    PutU16(out, static_cast<uint16_t>(2 * runs.size()));
    return out.bytes + BackReferenceBytes(runs);
}

// Each distinct map is stored once (planes, then its header); slots holding
// the same map share the header.
std::string WriteMapHeadFile(const DataSet& set, std::string& mapsFile) {
    mapsFile.clear();
    ByteWriter head;
    PutU16(head, set.rlewTag);
    std::vector<int> headerOffsets(MAPCOUNT, -1);
    for (int slot = 0; slot < MAPCOUNT; slot++) {
        const MapData& map = set.maps[slot];
        if (!map.present) {
            // Read back as a signed offset this is -1, which ReadMapFiles takes as an empty slot.
            PutU32(head, 0xFFFFFFFF);
            continue;
        }
        // Empty slots keep -1 and are never compared; the search ends at the first equal map.
        for (int earlier = 0; earlier < slot && headerOffsets[slot] < 0; earlier++)
            if (headerOffsets[earlier] >= 0 && SameMap(set.maps[earlier], map))
                headerOffsets[slot] = headerOffsets[earlier];
        if (headerOffsets[slot] < 0) {
            std::string record = MapRecord(map, set.rlewTag, static_cast<uint32_t>(mapsFile.size()));
            headerOffsets[slot] = static_cast<int>(mapsFile.size() + record.size() - MAPHEADERBYTES);
            mapsFile += record;
        }
        PutU32(head, static_cast<uint32_t>(headerOffsets[slot]));
    }
    return head.bytes;
}

// On a false return the set may be partly filled: slots before the faulty one are already
// replaced.
bool ReadMapFiles(const std::string& headFile, const std::string& mapsFile, DataSet& set, std::string& error) {
    if (headFile.size() < MAPHEADBYTES)
        return CA_Fail(error, "the map header file is %zu bytes, shorter than %i", headFile.size(), MAPHEADBYTES);
    const uint8_t* head = reinterpret_cast<const uint8_t*>(headFile.data());
    const uint8_t* maps = reinterpret_cast<const uint8_t*>(mapsFile.data());
    ByteReader in = MakeByteReader(head, MAPHEADBYTES);
    set.rlewTag = GetU16(in);
    for (int slot = 0; slot < MAPCOUNT; slot++) {
        int32_t offset = static_cast<int32_t>(GetU32(in));
        MapData& map = set.maps[slot];
        map = MapData();
        if (offset < 0) continue;
        if (static_cast<size_t>(offset) + MAPHEADERBYTES > mapsFile.size())
            return CA_Fail(error, "the header of map %i lies outside the maps file", slot);
        MapHeader header = CA_ParseMapHeader(maps + offset);
        // The planes are read only after this check. The message is passed as a copy because
        // CA_Fail writes its result into the same string.
        if (!CA_CheckMapHeader(header, static_cast<int64_t>(mapsFile.size()), error))
            return CA_Fail(error, "map %i: %s", slot, std::string(error).c_str());
        map.present = true;
        std::memcpy(map.extra.data(), header.extra, MAPHEADEREXTRA);
        for (int plane = 0; plane < MAPPLANES; plane++) {
            map.planes[plane].assign(MAPPLANEWORDS, 0);
            if (!CA_ExpandMapPlane(maps + header.planeOffset[plane], header.planeSize[plane], set.rlewTag,
                                   map.planes[plane].data(), error))
                return CA_Fail(error, "plane %i of map %i: %s", plane, slot, std::string(error).c_str());
        }
    }
    return true;
}
