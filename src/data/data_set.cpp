/*
 * Turns a DataSet into the byte images of the game's data files and back, and moves a whole
 * directory of them to or from disk. WriteDataSet builds all images in memory before it writes
 * one; ReadDataSet loads the eight required files, resets the set and hands each group of images
 * to its reader. The page and audio formats are handled here, while maps and graphics go through
 * their own functions. Digitized sounds are stored as pages plus the low 16 bits of their length,
 * so the function that adds them and the two that measure and collect them depend on the same page
 * layout. Failures return false with a message in error.
 */
#include "data/data_set.h"

#include <sys/stat.h>

#include <cstring>

#include "base/record_bytes.h"
#include "data/audio_archive.h"
#include "data/page_file.h"

namespace {

constexpr int MAPSIDE = 64;
constexpr int MAPNAMEBYTES = 16;

// The base name has neither directory nor extension; FilePath adds both.
struct GamedataFile {
    const char* base;
    std::string contents;
};

// Nothing is copied, so the pointer is good only while the string lives and is not changed.
const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// Each entry takes 4 bytes, and ReadPageFile divides the page size by 4 to get the number of
// entries back.
ByteVector DigiListPage(const DataSet& set) {
    ByteWriter out;
    for (const DigiListEntry& entry : set.digiList) {
        PutU16(out, entry.startPage);
        PutU16(out, entry.lengthLow16);
    }
    return ByteVector(out.bytes.begin(), out.bytes.end());
}

std::string FilePath(const std::string& dir, const char* base) { return dir + "/" + base + ".tvk"; }

// Creates one level after another: "a/b/c" tries "a", "a/b" and "a/b/c". Starting at 1 keeps the
// leading slash of an absolute path from giving an empty first part. Whatever already exists is
// passed over.
bool MakeDirectories(const std::string& dir) {
    for (size_t at = 1; at <= dir.size(); at++) {
        if (at < dir.size() && dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        struct stat info;
        if (stat(part.c_str(), &info) != 0 && mkdir(part.c_str(), 0755) != 0) return false;
    }
    return true;
}

// The pages of list entry n: from its start page to the next entry's start,
// the last entry running to the end of the sound pages.
void SoundPageRange(const DataSet& set, int n, size_t& start, size_t& end) {
    const size_t pages = set.soundPages.size();
    // The start is not checked. If it lies at or past the end, the callers' loops simply find no
    // pages.
    start = set.digiList[n].startPage;
    end = pages;
    if (n + 1 < static_cast<int>(set.digiList.size())) {
        size_t next = set.digiList[n + 1].startPage;
        // A next start of 0 or past the last page can't serve as an end, so the range then runs on
        // to the last page.
        if (next != 0 && next <= pages) end = next;
    }
}

}  // namespace

void AddDigitizedSound(DataSet& set, const ByteVector& samples) {
    // The entry has to be added before the pages, as its start is the number of sound pages so
    // far. Only the low 16 bits of the length are kept: 70000 samples store 4464, and the rest is
    // recovered from the page sizes.
    set.digiList.push_back({static_cast<uint16_t>(set.soundPages.size()), static_cast<uint16_t>(samples.size())});
    // The last page keeps its true size and is not padded, because the length is rebuilt from the
    // page sizes. 10000 samples give pages of 4096, 4096 and 1808 bytes.
    for (size_t at = 0; at < samples.size(); at += SOUNDPAGEBYTES) {
        size_t end = at + SOUNDPAGEBYTES < samples.size() ? at + SOUNDPAGEBYTES : samples.size();
        set.soundPages.emplace_back(samples.begin() + at, samples.begin() + end);
    }
}

// The length rebuild of the sound manager: the pages' total with its low 16
// bits replaced by the stored ones.
size_t DigitizedSoundLength(const DataSet& set, int n) {
    size_t start, end, total = 0;
    SoundPageRange(set, n, start, end);
    for (size_t page = start; page < end; page++) total += set.soundPages[page].size();
    uint16_t low = set.digiList[n].lengthLow16;
    // If the stored bits are larger than the total's low bits, the true length lies below the last
    // 64 KB step. Pages of 0x12000 bytes with stored bits 0xF000 mean 0xF000, not 0x1F000. A total
    // below 64 KB has no step to take back, so there the length can exceed the pages.
    if ((total >> 16) && (total & 0xFFFF) < low) total -= 0x10000;
    return (total & ~static_cast<size_t>(0xFFFF)) | low;
}

ByteVector DigitizedSoundSamples(const DataSet& set, int n) {
    size_t start, end;
    SoundPageRange(set, n, start, end);
    ByteVector samples;
    for (size_t page = start; page < end; page++)
        samples.insert(samples.end(), set.soundPages[page].begin(), set.soundPages[page].end());
    size_t length = DigitizedSoundLength(set, n);
    // This only cuts. A length beyond the pages leaves the samples as they are, which the data
    // check uses to spot the difference.
    if (length < samples.size()) samples.resize(length);
    return samples;
}

void SetMapName(MapData& map, const std::string& name) {
    // Clearing first pads a short name with zeros. A name of 16 bytes or more fills the field with
    // no terminator, so MapName limits its search with strnlen.
    map.extra.fill(0);
    // Width and height are words with the low byte first; 64 fits the low byte and the high one
    // stays 0.
    map.extra[0] = MAPSIDE;
    map.extra[2] = MAPSIDE;
    std::memcpy(map.extra.data() + 4, name.data(), name.size() < MAPNAMEBYTES ? name.size() : MAPNAMEBYTES);
}

std::string MapName(const MapData& map) {
    const char* name = reinterpret_cast<const char*>(map.extra.data() + 4);
    return std::string(name, strnlen(name, MAPNAMEBYTES));
}

MapData EmptyMap() {
    MapData map;
    map.present = true;
    for (auto& plane : map.planes) plane.assign(MAPPLANEWORDS, 0);
    SetMapName(map, "");
    return map;
}

// Every page is stored right after the one before it; empty pages are absent
// (offset 0) except page 0, whose offset starts the data region.
std::string WritePageFile(const DataSet& set) {
    std::vector<const ByteVector*> pages;
    for (const auto* range : {&set.wallPages, &set.spritePages, &set.soundPages})
        for (const ByteVector& page : *range) pages.push_back(&page);
    // The sound list is the last page, and the reader finds it by that position alone. It is held
    // in a local because pages stores pointers, which must stay valid until the data is written.
    ByteVector list = DigiListPage(set);
    pages.push_back(&list);
    const size_t count = pages.size();
    ByteWriter header, data;
    PutU16(header, static_cast<uint16_t>(count));
    PutU16(header, static_cast<uint16_t>(set.wallPages.size()));
    PutU16(header, static_cast<uint16_t>(set.wallPages.size() + set.spritePages.size()));
    // The header has three words, then 4 bytes of offset and 2 of length per page, so with 10
    // pages the data starts at byte 66.
    const size_t dataStart = 6 + 6 * count;
    for (size_t i = 0; i < count; i++) {
        bool present = i == 0 || !pages[i]->empty();
        PutU32(header, present ? static_cast<uint32_t>(dataStart + data.bytes.size()) : 0);
        PutBytes(data, pages[i]->data(), pages[i]->size());
    }
    // The lengths form a table of their own behind all the offsets, hence the second pass.
    for (const ByteVector* page : pages) PutU16(header, static_cast<uint16_t>(page->size()));
    return header.bytes + data.bytes;
}

bool ReadPageFile(const std::string& image, DataSet& set, std::string& error) {
    PageFileLayout layout;
    if (!PM_ReadLayout(Bytes(image), image.size(), layout, error)) return false;
    // The last page is the sound list, so the sound pages may start there at the latest, which
    // means that there are none.
    if (layout.digiStart > layout.pageCount - 1)
        return CA_Fail(error, "the first sound page (%i) leaves no page for the sound list", layout.digiStart);
    // The layout has passed its checks by now, so an image refused above leaves the set as it was.
    set.wallPages.clear();
    set.spritePages.clear();
    set.soundPages.clear();
    set.digiList.clear();
    for (int i = 0; i < layout.pageCount - 1; i++) {
        auto& range = i < layout.spriteStart ? set.wallPages : i < layout.digiStart ? set.spritePages : set.soundPages;
        const uint8_t* start = Bytes(image) + layout.offsets[i];
        // Offset 0 marks an absent page. It becomes an empty vector whatever length is stored for
        // it.
        range.emplace_back(start, start + (layout.offsets[i] ? layout.sizes[i] : 0));
    }
    int last = layout.pageCount - 1;
    ByteReader list = MakeByteReader(Bytes(image) + layout.offsets[last], layout.sizes[last]);
    // Bytes left over after the last full entry of 4 are ignored.
    for (uint32_t entry = 0; entry < layout.sizes[last] / 4; entry++) {
        uint16_t startPage = GetU16(list);
        set.digiList.push_back({startPage, GetU16(list)});
    }
    return true;
}

void WriteAudioFiles(const DataSet& set, std::string& headFile, std::string& dataFile) {
    ByteWriter head, data;
    for (const ByteVector& chunk : set.audioChunks) {
        PutU32(head, static_cast<uint32_t>(data.bytes.size()));
        PutBytes(data, chunk.data(), chunk.size());
    }
    // There is one offset more than there are chunks, so each length is the next offset minus its
    // own, and an empty chunk repeats the offset after it.
    PutU32(head, static_cast<uint32_t>(data.bytes.size()));
    headFile = head.bytes;
    dataFile = data.bytes;
}

bool ReadAudioFiles(const std::string& headFile, const std::string& dataFile, DataSet& set, std::string& error) {
    ByteReader in = MakeByteReader(Bytes(headFile), headFile.size());
    std::vector<int32_t> offsets(headFile.size() / 4);
    for (int32_t& offset : offsets) offset = static_cast<int32_t>(GetU32(in));
    // The offsets become pointers into dataFile below, so they must be checked first. The old
    // chunks are dropped only after that.
    if (!CA_CheckAudioOffsets(offsets.data(), static_cast<int>(offsets.size()), static_cast<int64_t>(dataFile.size()),
                              error))
        return false;
    set.audioChunks.clear();
    // Adding 1 to chunk, instead of subtracting it from the size, keeps an empty table from
    // wrapping around.
    for (size_t chunk = 0; chunk + 1 < offsets.size(); chunk++)
        set.audioChunks.emplace_back(Bytes(dataFile) + offsets[chunk], Bytes(dataFile) + offsets[chunk + 1]);
    return true;
}

bool WriteDataSet(const DataSet& set, const std::string& dir, std::string& error) {
    // The images are filled in by index below, so a change of order here must be repeated there.
    // The optional text files are appended after these eight.
    std::vector<GamedataFile> files = {{"vswap", WritePageFile(set)},
                                       {"maphead", {}},
                                       {"gamemaps", {}},
                                       {"vgadict", {}},
                                       {"vgahead", {}},
                                       {"vgagraph", {}},
                                       {"audiohed", {}},
                                       {"audiot", {}}};
    files[1].contents = WriteMapHeadFile(set, files[2].contents);
    // This can fail, and it comes before the directory is made or a file is replaced, so dir is
    // then still untouched.
    if (!WriteGraphicsFiles(set, files[3].contents, files[4].contents, files[5].contents, error)) return false;
    WriteAudioFiles(set, files[6].contents, files[7].contents);
    if (!set.helpText.empty()) files.push_back({"helpart", set.helpText});
    if (!set.endText.empty()) files.push_back({"endart", set.endText});
    if (!MakeDirectories(dir)) return CA_Fail(error, "can't create the directory %s", dir.c_str());
    for (const GamedataFile& file : files) {
        std::string path = FilePath(dir, file.base);
        if (!ReplaceFileContents(path.c_str(), file.contents)) return CA_Fail(error, "can't write %s", path.c_str());
    }
    return true;
}

bool ReadDataSet(const std::string& dir, DataSet& set, std::string& error) {
    const char* names[] = {"vswap", "maphead", "gamemaps", "vgadict", "vgahead", "vgagraph", "audiohed", "audiot"};
    std::string files[8];
    for (int i = 0; i < 8; i++) {
        std::string path = FilePath(dir, names[i]);
        if (!ReadFileContents(path.c_str(), files[i])) return CA_Fail(error, "Can't open %s!", path.c_str());
    }
    // The old contents go only after all eight files were read. A missing file leaves the caller's
    // set intact; a damaged one leaves it partly filled.
    set = DataSet();
    // The old message is both an argument and, through error, the destination, so it is copied
    // before the new one is formatted.
    auto fileFault = [&error](const char* file) { return CA_Fail(error, "%s: %s", file, std::string(error).c_str()); };
    if (!ReadPageFile(files[0], set, error)) return fileFault("vswap.tvk");
    if (!ReadMapFiles(files[1], files[2], set, error)) return fileFault("maphead.tvk, gamemaps.tvk");
    if (!ReadGraphicsFiles(files[3], files[4], files[5], set, error))
        return fileFault("vgadict.tvk, vgahead.tvk, vgagraph.tvk");
    if (!ReadAudioFiles(files[6], files[7], set, error)) return fileFault("audiohed.tvk, audiot.tvk");
    // The results are not tested, so a missing text page does not fail the read.
    ReadFileContents(FilePath(dir, "helpart").c_str(), set.helpText);
    ReadFileContents(FilePath(dir, "endart").c_str(), set.endText);
    return true;
}
