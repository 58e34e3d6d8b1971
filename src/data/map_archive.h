// The map archive (map header file and maps file), its two decompression
// stages, and the whole-file helpers shared by the data-file readers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int MAPCOUNT = 60;  // map slots in the header file
constexpr int MAPPLANES = 3;  // planes per map
constexpr int MAPPLANEWORDS = 64 * 64;
constexpr int MAPPLANEBYTES = MAPPLANEWORDS * 2;
constexpr int MAPHEADBYTES = 2 + 4 * MAPCOUNT;  // bytes of the header file that are read
constexpr int MAPHEADERBYTES = 38;              // one map header in the maps file
constexpr int MAPHEADEREXTRA = 20;              // its bytes after the plane fields
constexpr uint16_t NEARBACKREF = 0xA7;
constexpr uint16_t FARBACKREF = 0xA8;
constexpr int READBUFFERSIZE = 4096;  // the shared read buffer

struct MapHeader {
    int32_t planeOffset[MAPPLANES];
    uint16_t planeSize[MAPPLANES];
    uint8_t extra[MAPHEADEREXTRA];  // not used by the game; our writer keeps 64, 64 and a name here
};

extern MapHeader* mapHeaders[MAPCOUNT];  // null for empty slots
extern uint16_t* mapPlanes[MAPPLANES];   // 64 x 64 words each, element y * 64 + x
extern int currentMap;
extern uint16_t rlewMarker;
extern uint8_t readBuffer[READBUFFERSIZE];

// Opens the map, graphics and audio archives; faults are fatal.
void CA_OpenArchives();
// Closes the maps file and frees the headers and planes (part of CA_CloseArchives).
void CA_CloseMapArchive();
// Expands the three planes of a map; an empty slot or damaged data is fatal.
void CA_LoadMapPlanes(int map);

// The back-reference stage from little-endian bytes into words. Stops early,
// as the format says, when a run is longer than the words remaining.
// False when the source runs out or a copy would reach outside the output.
bool CA_ExpandBackRefs(const uint8_t* source, size_t sourceLength, uint16_t* destination, int lengthBytes);
// The run-length stage; a run reaching past the end is cut there. False when
// the source runs out before the output is full.
bool CA_ExpandRlew(const uint16_t* source, size_t sourceWords, uint16_t* destination, int lengthBytes, uint16_t tag);
// Both stages on one compressed plane (length word, back-reference data) into
// 4096 words. False with a message on damaged data.
bool CA_ExpandMapPlane(const uint8_t* compressed, size_t size, uint16_t tag, uint16_t* plane, std::string& error);

// Reads a whole file into a new malloc'd buffer (the caller frees it) that
// holds one extra 0 byte after the data; *size (when given) gets the byte
// count. True when at least one byte was read. No buffer is allocated when the
// file can't be opened.
bool CA_ReadWholeFile(const char* path, uint8_t** buffer, size_t* size = nullptr);
// Writes the bytes from the start of the file without truncating it.
bool CA_WriteWholeFile(const char* path, const void* data, int length);
[[noreturn]] void CA_ReportMissingFile(const char* name);

// Reads a map header from its 38 bytes.
MapHeader CA_ParseMapHeader(const uint8_t* bytes);
// Checks that every plane of a header lies inside a maps file of fileSize bytes.
bool CA_CheckMapHeader(const MapHeader& header, int64_t fileSize, std::string& error);

// Little-endian fields of a file image.
uint16_t CA_ReadWord(const uint8_t* bytes);
uint32_t CA_ReadLong(const uint8_t* bytes);
// "gamedata/<base>.<data extension>", the path of one of the game's data files.
void CA_DataFileName(char* name, size_t size, const char* base);
// Reads the first size bytes of a file; a missing or shorter file is fatal.
void CA_ReadFileStart(const char* name, uint8_t* bytes, size_t size);

// File access shared by the archive readers: the size of an open file, and a
// read of exactly size bytes at offset (false when the file is shorter).
int64_t CA_FileSize(FILE* file);
bool CA_ReadAt(FILE* file, int64_t offset, void* buffer, size_t size);
// Formats a reader's fault into error; returns false for the reader to pass on.
bool CA_Fail(std::string& error, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// A zero-filled malloc block; running out of memory is fatal and names the
// caller's source position.
void* CA_Allocate(size_t size, const char* file, int line);
