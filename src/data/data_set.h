// A whole data set in memory, in the form the file writers take and the file
// readers give back: pages, maps, graphics chunks, audio chunks, text pages.
// The content compilers fill one; WriteDataSet turns it into every gamedata
// file and ReadDataSet reads such a directory back.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/graphics_archive.h"
#include "data/map_archive.h"

using ByteVector = std::vector<uint8_t>;

constexpr int TEXTUREBYTES = 128 * 128;  // a wall page: 128 columns of 128 texels
constexpr int SOUNDPAGEBYTES = 4096;     // digitized samples per page

// One entry of the digitized-sound list (the page file's last page).
struct DigiListEntry {
    uint16_t startPage;    // relative to the first sound page
    uint16_t lengthLow16;  // low 16 bits of the sound's length in bytes
};

struct MapData {
    bool present = false;                                 // false: the slot is empty
    std::array<std::vector<uint16_t>, MAPPLANES> planes;  // MAPPLANEWORDS words each, y * 64 + x
    std::array<uint8_t, MAPHEADEREXTRA> extra{};          // see SetMapName
};

struct GraphicsChunk {
    bool present = false;
    ByteVector bytes;  // expanded
};

struct DataSet {
    // Page file. An empty page vector is an absent page (the first wall page
    // must be present).
    std::vector<ByteVector> wallPages;    // textures and door pages, 128 x 128 column by column
    std::vector<ByteVector> spritePages;  // compiled sprite pages (see CompileSpritePage)
    std::vector<ByteVector> soundPages;   // unsigned 8-bit samples
    std::vector<DigiListEntry> digiList;

    // Map archive.
    uint16_t rlewTag = 0xABCD;
    std::array<MapData, MAPCOUNT> maps;

    // Graphics archive. Chunk PICTURESIZECHUNK is written from pictureSizes;
    // the Huffman dictionary is built from the chunks when writing.
    std::array<PictureSize, PICCOUNT> pictureSizes{};
    std::array<GraphicsChunk, NUMCHUNKS> graphics;

    // Audio archive: every chunk, in order (an empty one has zero length).
    std::vector<ByteVector> audioChunks;

    // Text-page files; empty means the file is not written.
    std::string helpText;
    std::string endText;
};

// Appends a digitized sound over consecutive SOUNDPAGEBYTES pages and its list entry.
void AddDigitizedSound(DataSet& set, const ByteVector& samples);
// The length of list entry n as the game rebuilds it from its pages and the
// stored low 16 bits; it may claim more bytes than the pages hold.
size_t DigitizedSoundLength(const DataSet& set, int n);
// The samples of list entry n, cut at the end of its pages.
ByteVector DigitizedSoundSamples(const DataSet& set, int n);

// A map's 20 spare header bytes: width 64, height 64 and a name of up to 16 bytes.
void SetMapName(MapData& map, const std::string& name);
std::string MapName(const MapData& map);
// A map with all three planes of MAPPLANEWORDS zero words.
MapData EmptyMap();

// Sprite page from a 128 x 128 cell stored column by column, with a flag per
// texel for the texels that are drawn. An empty cell gives a page with no
// columns (the renderer needs at least one pixel: check reports it).
ByteVector CompileSpritePage(const uint8_t* texels, const bool* opaque);
// Back to the cell; false with a message when the page is malformed.
bool DecompileSpritePage(const ByteVector& page, uint8_t* texels, bool* opaque, std::string& error);

// File images (the exact bytes of each file).
std::string WritePageFile(const DataSet& set);
std::string WriteMapHeadFile(const DataSet& set, std::string& mapsFile);  // also fills the maps file
std::vector<HuffmanNode> BuildHuffmanDictionary(const DataSet& set);
bool WriteGraphicsFiles(const DataSet& set, std::string& dictFile, std::string& headFile, std::string& dataFile,
                        std::string& error);
void WriteAudioFiles(const DataSet& set, std::string& headFile, std::string& dataFile);

// Compression of one plane into the maps-file form (length word, back-reference data).
std::string CompressMapPlane(const uint16_t* plane, uint16_t tag);
// Huffman-codes bytes with the dictionary (bits least significant first).
std::string HuffmanCompress(const uint8_t* data, size_t size, const HuffmanNode* nodes);

// Readers of file images into a set; false with a message naming the fault.
bool ReadPageFile(const std::string& image, DataSet& set, std::string& error);
bool ReadMapFiles(const std::string& headFile, const std::string& mapsFile, DataSet& set, std::string& error);
bool ReadGraphicsFiles(const std::string& dictFile, const std::string& headFile, const std::string& dataFile,
                       DataSet& set, std::string& error);
bool ReadAudioFiles(const std::string& headFile, const std::string& dataFile, DataSet& set, std::string& error);

// Writes every gamedata file (extension "tvk") into dir, creating it.
bool WriteDataSet(const DataSet& set, const std::string& dir, std::string& error);
// Reads every gamedata file of dir; the text pages are optional.
bool ReadDataSet(const std::string& dir, DataSet& set, std::string& error);
