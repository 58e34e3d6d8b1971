/*
 * Loads maps from the map files and supplies the file, byte-order, allocation and error helpers
 * this needs. Opening reads the run marker and the map offsets, checks and keeps each header, and
 * allocates one buffer per plane. CA_LoadMapPlanes depends on that state: it reads a map's planes
 * from the file left open and undoes two layers of packing, back references first and run lengths
 * second. Each load overwrites the plane buffers of the one before. Opening and loading end the
 * program on damaged data, while the expanders beneath them return false.
 */
#include "data/map_archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/data_files.h"
#include "base/program_end.h"
#include "data/audio_archive.h"
#include "data/graphics_archive.h"

MapHeader* mapHeaders[MAPCOUNT];
uint16_t* mapPlanes[MAPPLANES];
int currentMap = -1;
// The word that starts a run in the run-length data, read from the first two bytes of the header
// file.
uint16_t rlewMarker;
uint8_t readBuffer[READBUFFERSIZE];

namespace {

// Stays open between OpenMapArchive and CA_CloseMapArchive, because planes are read only when a
// map is loaded.
FILE* mapsFile;
char mapsFileName[32];

void OpenMapArchive() {
    char headName[32];
    CA_DataFileName(headName, sizeof headName, "maphead");
    uint8_t headBytes[MAPHEADBYTES];
    // A short header file would leave map offsets undefined.
    CA_ReadFileStart(headName, headBytes, sizeof headBytes);
    rlewMarker = CA_ReadWord(headBytes);

    CA_DataFileName(mapsFileName, sizeof mapsFileName, "gamemaps");
    mapsFile = std::fopen(mapsFileName, "rb");
    if (!mapsFile) CA_ReportMissingFile(mapsFileName);
    int64_t mapsSize = CA_FileSize(mapsFile);
    for (int map = 0; map < MAPCOUNT; map++) {
        // The offsets follow the 2-byte marker, so map 3 has its offset at byte 14. A negative one
        // means an empty slot: its header pointer stays null, which CA_LoadMapPlanes tests.
        int32_t offset = static_cast<int32_t>(CA_ReadLong(headBytes + 2 + 4 * map));
        if (offset < 0) continue;
        uint8_t bytes[MAPHEADERBYTES];
        if (!CA_ReadAt(mapsFile, offset, bytes, sizeof bytes))
            EndProgram("The header of map %i lies outside %s (offset %i)!", map, mapsFileName, offset);
        MapHeader header = CA_ParseMapHeader(bytes);
        std::string error;
        if (!CA_CheckMapHeader(header, mapsSize, error))
            EndProgram("Map %i of %s is damaged: %s!", map, mapsFileName, error.c_str());
        mapHeaders[map] = static_cast<MapHeader*>(CA_Allocate(sizeof(MapHeader), __FILE__, __LINE__));
        *mapHeaders[map] = header;
    }
    for (auto& plane : mapPlanes) plane = static_cast<uint16_t*>(CA_Allocate(MAPPLANEBYTES, __FILE__, __LINE__));
}

// Reads are bounded by total here, writes by the caller, which subtracts count from its remaining
// words first. With from 4, position 5, count 3 and a 7 at index 4, the run writes 7 to indexes 5,
// 6 and 7; a block copy would not repeat it.
bool CopyRun(uint16_t* destination, int& position, int total, int from, int count) {
    // The format lets a run overlap its own output, so it is copied word by word.
    if (from < 0 || from + count > total) return false;
    for (int i = 0; i < count; i++) destination[position++] = destination[from + i];
    return true;
}

}  // namespace

uint16_t CA_ReadWord(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// The casts come before the shifts because a top byte of 0x80 or more would not fit a signed int
// when shifted by 24.
uint32_t CA_ReadLong(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void CA_DataFileName(char* name, size_t size, const char* base) {
    std::snprintf(name, size, "gamedata/%s.%s", base, dataExtension);
}

// Only the first size bytes matter; a longer file is accepted.
void CA_ReadFileStart(const char* name, uint8_t* bytes, size_t size) {
    FILE* file = std::fopen(name, "rb");
    if (!file) CA_ReportMissingFile(name);
    size_t got = std::fread(bytes, 1, size, file);
    std::fclose(file);
    if (got != size)
        EndProgram("%s is too short: %i bytes instead of %i!", name, static_cast<int>(got), static_cast<int>(size));
}

// Returns false so that callers can fail in one return statement. The text is built in a local
// buffer before error changes, so an argument may point into error itself; anything beyond 255
// characters is cut off.
bool CA_Fail(std::string& error, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    error = text;
    return false;
}

// The block comes zeroed. Size 0 is raised to 1 because calloc may return null for 0, which would
// look like running out of memory.
void* CA_Allocate(size_t size, const char* file, int line) {
    void* block = std::calloc(size ? size : 1, 1);
    if (!block) EndProgram("Out of memory at %s:%i", file, line);
    return block;
}

// Leaves the file position at the end; CA_ReadAt seeks for itself. A failure gives 0, which makes
// CA_CheckMapHeader reject any plane that has bytes.
int64_t CA_FileSize(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(file);
    return size < 0 ? 0 : size;
}

bool CA_ReadAt(FILE* file, int64_t offset, void* buffer, size_t size) {
    if (offset < 0 || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(buffer, 1, size, file) == size;
}

void CA_ReportMissingFile(const char* name) { EndProgram("Can't open %s!\n", name); }

// On success the caller owns the buffer and releases it with free. An empty file gives false, just
// like one that can't be read.
bool CA_ReadWholeFile(const char* path, uint8_t** buffer, size_t* size) {
    *buffer = nullptr;
    if (size) *size = 0;
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    int64_t length = CA_FileSize(file);
    // The extra 0 byte lets text readers stop at the end without a length.
    uint8_t* data = static_cast<uint8_t*>(CA_Allocate(static_cast<size_t>(length) + 1, __FILE__, __LINE__));
    size_t got = CA_ReadAt(file, 0, data, static_cast<size_t>(length)) ? static_cast<size_t>(length) : 0;
    std::fclose(file);
    if (got == 0) {
        std::free(data);
        return false;
    }
    *buffer = data;
    if (size) *size = got;
    return true;
}

bool CA_WriteWholeFile(const char* path, const void* data, int length) {
    int handle = open(path, O_WRONLY | O_CREAT, 0644);
    if (handle < 0) return false;
    ssize_t written = length > 0 ? write(handle, data, static_cast<size_t>(length)) : 0;
    close(handle);
    return written > 0;
}

// The fixed positions suit three planes: three 4-byte offsets fill bytes 0 to 11, three 2-byte
// sizes fill 12 to 17, and the extra bytes follow.
MapHeader CA_ParseMapHeader(const uint8_t* bytes) {
    MapHeader header;
    for (int plane = 0; plane < MAPPLANES; plane++) {
        header.planeOffset[plane] = static_cast<int32_t>(CA_ReadLong(bytes + 4 * plane));
        header.planeSize[plane] = CA_ReadWord(bytes + 12 + 2 * plane);
    }
    std::memcpy(header.extra, bytes + 18, MAPHEADEREXTRA);
    return header;
}

bool CA_CheckMapHeader(const MapHeader& header, int64_t fileSize, std::string& error) {
    for (int plane = 0; plane < MAPPLANES; plane++) {
        // Held in 64 bits so that adding the size to an offset near the 32-bit limit can't
        // overflow.
        int64_t start = header.planeOffset[plane];
        if (start < 0 || start + header.planeSize[plane] > fileSize)
            return CA_Fail(error, "plane %i lies outside the file", plane);
    }
    return true;
}

// A word whose high byte is neither tag is copied as it stands; otherwise its low byte is a count
// of words to repeat from earlier output. The destination needs room for lengthBytes / 2 words,
// and an odd last byte is ignored.
bool CA_ExpandBackRefs(const uint8_t* source, size_t sourceLength, uint16_t* destination, int lengthBytes) {
    const int total = lengthBytes / 2;
    int remaining = total;
    int position = 0;
    size_t at = 0;
    while (remaining > 0) {
        if (at + 2 > sourceLength) return false;
        uint16_t word = CA_ReadWord(source + at);
        at += 2;
        uint8_t tag = word >> 8, count = word & 0xFF;
        if (tag != NEARBACKREF && tag != FARBACKREF) {
            destination[position++] = word;
            remaining--;
            continue;
        }
        if (count == 0) {  // an escaped literal whose high byte is a tag
            if (at + 1 > sourceLength) return false;
            // Only one byte is consumed here, so later words may start at odd positions; that is
            // why the source is read bytewise.
            destination[position++] = static_cast<uint16_t>(word & 0xFF00) | source[at++];
            remaining--;
            continue;
        }
        int from;
        if (tag == NEARBACKREF) {
            if (at + 1 > sourceLength) return false;
            // A near reference counts words back from the current position: at position 10, a byte
            // of 4 copies from index 6.
            from = position - source[at++];
        } else {
            if (at + 2 > sourceLength) return false;
            // A far reference is a word index from the start of the output.
            from = CA_ReadWord(source + at);
            at += 2;
        }
        remaining -= count;
        // A run that overshoots the end stops the expansion without copying anything, yet counts
        // as success. With 2 words left and a count of 5, those 2 keep the zeros CA_ExpandMapPlane
        // put there.
        if (remaining < 0) return true;
        if (!CopyRun(destination, position, total, from, count)) return false;
    }
    return true;
}

bool CA_ExpandRlew(const uint16_t* source, size_t sourceWords, uint16_t* destination, int lengthBytes, uint16_t tag) {
    const int end = lengthBytes / 2;
    int position = 0;
    size_t at = 0;
    do {
        if (at >= sourceWords) return false;
        uint16_t value = source[at++];
        if (value == tag) {
            if (at + 2 > sourceWords) return false;
            int count = source[at];
            uint16_t repeated = source[at + 1];
            at += 2;
            // The words tag, 4, 9 write four 9s. A run longer than the space left is cut at the
            // end of the destination.
            for (; count > 0 && position < end; count--) destination[position++] = repeated;
        } else if (position < end) {
            destination[position++] = value;
        }
    } while (position < end);
    return true;
}

bool CA_ExpandMapPlane(const uint8_t* compressed, size_t size, uint16_t tag, uint16_t* plane, std::string& error) {
    if (size < 2) return CA_Fail(error, "the plane holds no length word");
    int length = CA_ReadWord(compressed);
    // Also keeps length / 2 - 1 below from wrapping around; a length of 2 gives 0 source words,
    // which CA_ExpandRlew refuses.
    if (length < 2) return CA_Fail(error, "the plane's run-length data is empty");
    std::vector<uint16_t> runs((length + 1) / 2, 0);
    if (!CA_ExpandBackRefs(compressed + 2, size - 2, runs.data(), length))
        return CA_Fail(error, "the back-reference data is damaged");
    // The first run-length word is the expanded size, always one plane.
    if (!CA_ExpandRlew(runs.data() + 1, length / 2 - 1, plane, MAPPLANEBYTES, tag))
        return CA_Fail(error, "the run-length data ends before the plane is full");
    return true;
}

void CA_OpenArchives() {
    OpenMapArchive();
    CA_OpenGraphicsArchive();
    CA_OpenAudioArchive();
    currentMap = -1;
}

void CA_LoadMapPlanes(int map) {
    // An empty slot has nothing to load; the game can't start a level there.
    if (map < 0 || map >= MAPCOUNT || !mapHeaders[map]) EndProgram("Map %i is not in %s!", map, mapsFileName);
    currentMap = map;
    const MapHeader& header = *mapHeaders[map];
    for (int plane = 0; plane < MAPPLANES; plane++) {
        size_t size = header.planeSize[plane];
        std::vector<uint8_t> large;
        uint8_t* compressed = readBuffer;
        // Planes that fit share the static buffer; a larger one gets a temporary vector.
        if (size > READBUFFERSIZE) {
            large.resize(size);
            compressed = large.data();
        }
        // Preset for a failed CA_ReadAt, which gives no message; CA_ExpandMapPlane replaces it
        // when it fails.
        std::string error = "its data lies outside the file";
        if (!CA_ReadAt(mapsFile, header.planeOffset[plane], compressed, size) ||
            !CA_ExpandMapPlane(compressed, size, rlewMarker, mapPlanes[plane], error))
            EndProgram("Plane %i of map %i in %s is damaged: %s!", plane, map, mapsFileName, error.c_str());
    }
}

// Pointers are nulled as they are released, so a second call does nothing, and a later
// CA_LoadMapPlanes ends the program at its header test.
void CA_CloseMapArchive() {
    if (mapsFile) std::fclose(mapsFile);
    mapsFile = nullptr;
    for (auto& header : mapHeaders) {
        std::free(header);
        header = nullptr;
    }
    for (auto& plane : mapPlanes) {
        std::free(plane);
        plane = nullptr;
    }
}
