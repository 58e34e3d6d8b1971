// The graphics archive: Huffman dictionary, chunk offsets and chunk data of
// pictures, fonts and the window-frame tiles.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int NUMCHUNKS = 149;
constexpr int GRAPHICSOFFSETS = NUMCHUNKS + 1;  // chunk offsets plus the end
constexpr int PICCOUNT = 132;
constexpr int FIRSTFONTCHUNK = 1;
constexpr int FONTCOUNT = 2;
constexpr int FIRSTPICCHUNK = 3;
constexpr int TILE8CHUNK = 135;
constexpr int TILE8COUNT = 72;
constexpr int TILE8BYTES = TILE8COUNT * 64;
constexpr int PICTURESIZECHUNK = 0;
constexpr int HUFFMANNODES = 255;
constexpr int HUFFMANROOT = 254;
constexpr int HUFFMANDICTBYTES = HUFFMANNODES * 4;
constexpr int32_t ABSENTCHUNK = -1;  // offset of a chunk the file doesn't hold

struct HuffmanNode {
    uint16_t bit0;  // code followed for a 0 bit: < 256 a byte, else node code - 256
    uint16_t bit1;
};

struct PictureSize {
    int16_t width;
    int16_t height;
};

extern HuffmanNode huffmanNodes[HUFFMANNODES];
extern int32_t grstarts[GRAPHICSOFFSETS];
extern PictureSize* pictureSizes;  // PICCOUNT entries; set while the archive is open
extern uint8_t* graphicsChunks[NUMCHUNKS];
extern int32_t graphicsChunkSizes[NUMCHUNKS];  // bytes of each loaded chunk, 0 when not loaded

// Opening is part of CA_OpenArchives (map_archive.h).
void CA_OpenGraphicsArchive();
void CA_LoadGraphicsChunk(int chunk);
void CA_FreeGraphicsChunk(int chunk);
// Closes all three archives and frees what they hold.
void CA_CloseArchives();

// Decodes exactly length bytes, bits least significant first. A zero length
// or null destination is fatal ("length or dest is null!"); running out of
// source or a broken dictionary is fatal too.
void CA_HuffmanExpand(const uint8_t* source, size_t sourceLength, uint8_t* destination, int32_t length,
                      const HuffmanNode* nodes);
// The checking form: false with a message instead of ending the program.
bool CA_TryHuffmanExpand(const uint8_t* source, size_t sourceLength, uint8_t* destination, int32_t length,
                         const HuffmanNode* nodes, std::string& error);

// Reads the 255 nodes from the dictionary file's bytes (at least 1020).
void CA_ParseHuffmanDictionary(const uint8_t* bytes, HuffmanNode* nodes);
// Reads the PICCOUNT width/height pairs of the expanded picture-size table.
void CA_ParsePictureSizes(const uint8_t* bytes, PictureSize* sizes);
// Reads the offset table from the offset file's bytes: 3-byte values,
// 0xFFFFFF becoming ABSENTCHUNK; offsets the file is too short for are absent.
void CA_ParseGraphicsOffsets(const uint8_t* bytes, size_t size, int32_t* offsets);
// Compressed extent of a present chunk in a data file of dataSize bytes: from
// its offset to the next present offset (or the end of the file when none
// follows). False with a message when the extent lies outside the file.
bool CA_GraphicsChunkExtent(const int32_t* offsets, int chunk, int64_t dataSize, int32_t& start, int32_t& length,
                            std::string& error);
// Expands one chunk from its compressed bytes (length field included, except
// for TILE8CHUNK) into a new malloc'd block. False with a message naming the
// file and chunk on damaged data ("length or dest is null!" for length 0).
bool CA_ExpandGraphicsChunk(const char* fileName, int chunk, const uint8_t* compressed, size_t size,
                            const HuffmanNode* nodes, uint8_t** expanded, int32_t& expandedSize, std::string& error);
// A code that refers past the last node; the dictionary is usable when none.
bool CA_CheckHuffmanDictionary(const HuffmanNode* nodes, std::string& error);

// Font chunks: the glyph height, and each glyph's width and offset in the chunk.
int FontChunkHeight(const uint8_t* chunk);
int FontGlyphWidth(const uint8_t* chunk, uint8_t c);
int FontGlyphOffset(const uint8_t* chunk, uint8_t c);
// The check behind the font routines: false with a message when a font chunk
// of `size` bytes is shorter than its header, has a negative height or a
// glyph reaching past its end.
bool VL_CheckFont(const uint8_t* chunk, int32_t size, std::string& error);
