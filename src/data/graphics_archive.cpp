/*
 * Loads Huffman-coded graphics chunks on demand and checks font chunks before their glyphs are
 * used. CA_OpenGraphicsArchive has to run first: it fills the dictionary and the offset table,
 * opens the data file and reads the picture sizes. CA_LoadGraphicsChunk then finds a chunk's
 * extent, reads it and expands it into a block that stays in graphicsChunks until it is freed or
 * the archives are closed. Functions with an error string report a fault to their caller, while
 * the loading functions end the program with it. Decoding shares one table at file scope, so only
 * one thread may decode at a time.
 */
#include "data/graphics_archive.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/program_end.h"
#include "base/run_options.h"
#include "data/audio_archive.h"
#include "data/map_archive.h"

HuffmanNode huffmanNodes[HUFFMANNODES];
// Start of each chunk in the data file, or ABSENTCHUNK.
int32_t grstarts[GRAPHICSOFFSETS];
PictureSize* pictureSizes;
// Null means not loaded. A block is owned by this array, and its size stands at the same index in
// graphicsChunkSizes.
uint8_t* graphicsChunks[NUMCHUNKS];
int32_t graphicsChunkSizes[NUMCHUNKS];

namespace {

// An offset with all 24 bits set is the stored mark of an absent chunk.
constexpr int32_t OFFSETMASK = 0xFFFFFF;
constexpr int PICTURESIZEBYTES = PICCOUNT * 4;

FILE* graphicsFile;
char graphicsFileName[32];
int64_t graphicsFileSize;

// What decoding one source byte does from a given node: up to eight output
// bytes and the node it ends on. A step that meets a code past the last node
// is marked broken and decoded bit by bit, so the fault is found exactly.
struct ByteStep {
    // 0 to 8, since an output byte takes at least one bit. The output bytes from count on mean
    // nothing.
    uint8_t count;
    bool broken;
    // A code can span source bytes, so decoding the next byte has to start from this node, not
    // from the root.
    uint16_t endNode;
    uint8_t output[8];
};

// Built for one dictionary; the steps of a node are filled the first time
// decoding reaches it.
struct HuffmanTable {
    bool valid = false;
    HuffmanNode nodes[HUFFMANNODES];
    // Tells which rows of 256 steps belong to the current nodes; the other rows may hold steps of
    // an earlier dictionary.
    bool nodeBuilt[HUFFMANNODES];
    std::vector<ByteStep> steps;  // node * 256 + source byte
};

HuffmanTable decodeTable;

// Follows the bits of one byte from the given node, lowest bit first. A code below 256 is an
// output byte and leads back to the root; a higher one names a node, so 300 means node 44. The
// walk stops as soon as room bytes are out, and later bits are then not looked at. room must be at
// least 1. On a code past the last node it returns false and leaves endNode unset.
bool WalkByte(const HuffmanNode* nodes, int node, uint8_t byte, uint8_t* output, int room, int& count, int& endNode) {
    count = 0;
    for (int bit = 0; bit < 8; bit++) {
        uint16_t code = (byte >> bit) & 1 ? nodes[node].bit1 : nodes[node].bit0;
        if (code < 256) {
            output[count++] = static_cast<uint8_t>(code);
            node = HUFFMANROOT;
            if (count == room) break;
        } else if (code - 256 >= HUFFMANNODES) {
            return false;
        } else {
            node = code - 256;
        }
    }
    endNode = node;
    return true;
}

HuffmanTable& TableFor(const HuffmanNode* nodes) {
    // Dictionaries are compared by content, not by address, so a caller may load a new one into
    // the same array and still get matching steps.
    if (decodeTable.valid && std::memcmp(decodeTable.nodes, nodes, sizeof decodeTable.nodes) == 0) return decodeTable;
    std::memcpy(decodeTable.nodes, nodes, sizeof decodeTable.nodes);
    // The old steps can stay in place: with its flag cleared, a row is filled anew by StepsOf
    // before it is used.
    std::fill(std::begin(decodeTable.nodeBuilt), std::end(decodeTable.nodeBuilt), false);
    decodeTable.steps.resize(HUFFMANNODES * 256);
    decodeTable.valid = true;
    return decodeTable;
}

const ByteStep* StepsOf(HuffmanTable& table, int node) {
    ByteStep* steps = &table.steps[node * 256];
    if (table.nodeBuilt[node]) return steps;
    for (int byte = 0; byte < 256; byte++) {
        ByteStep& step = steps[byte];
        // WalkByte sets no end node for a broken step, so endNode starts out with a defined value.
        int count = 0, endNode = node;
        step.broken = !WalkByte(table.nodes, node, static_cast<uint8_t>(byte), step.output, 8, count, endNode);
        step.count = static_cast<uint8_t>(count);
        step.endNode = static_cast<uint16_t>(endNode);
    }
    table.nodeBuilt[node] = true;
    return steps;
}

void ReadDictionary() {
    char name[32];
    CA_DataFileName(name, sizeof name, "vgadict");
    uint8_t bytes[HUFFMANDICTBYTES];
    CA_ReadFileStart(name, bytes, sizeof bytes);
    CA_ParseHuffmanDictionary(bytes, huffmanNodes);
    // Checking the dictionary once here finds a bad node at start-up, and not only when some chunk
    // happens to reach it.
    std::string error;
    if (!CA_CheckHuffmanDictionary(huffmanNodes, error)) EndProgram("%s is damaged: %s!", name, error.c_str());
}

void ReadOffsets() {
    char name[32];
    CA_DataFileName(name, sizeof name, "vgahead");
    FILE* file = std::fopen(name, "rb");
    if (!file) CA_ReportMissingFile(name);
    int64_t size = CA_FileSize(file);
    // Each offset takes three bytes.
    int count = static_cast<int>(size / 3);
    if (!ignoreNumChunks && count != GRAPHICSOFFSETS) {
        std::fclose(file);
        EndProgram(
            "Brannoc was not compiled for these data files:\n%s contains a wrong number of offsets (%i "
            "instead of %i)!\n\nPlease check whether you are using the right executable!\n(For mod "
            "developers: perhaps you forgot to update NUMCHUNKS?)",
            name, count, GRAPHICSOFFSETS);
    }
    uint8_t bytes[GRAPHICSOFFSETS * 3];
    // With ignoreNumChunks the file may be longer or shorter than the table. Only what fits is
    // read, and CA_ParseGraphicsOffsets marks the offsets that are lacking as absent.
    size_t wanted = size < static_cast<int64_t>(sizeof bytes) ? static_cast<size_t>(size) : sizeof bytes;
    bool read = CA_ReadAt(file, 0, bytes, wanted);
    std::fclose(file);
    if (!read) EndProgram("%s could not be read!", name);
    CA_ParseGraphicsOffsets(bytes, wanted, grstarts);
}

// Returns the shared readBuffer, or large when the chunk doesn't fit in it. The result therefore
// holds only until readBuffer is filled again or the caller's vector goes away.
uint8_t* ReadCompressed(int32_t start, int32_t length, std::vector<uint8_t>& large) {
    uint8_t* compressed = readBuffer;
    if (length > READBUFFERSIZE) {
        large.resize(length);
        compressed = large.data();
    }
    if (!CA_ReadAt(graphicsFile, start, compressed, length))
        EndProgram("%s could not be read at offset %i!", graphicsFileName, start);
    return compressed;
}

void ReadPictureSizes() {
    int32_t start = 0, length = 0;
    // Set in advance because CA_GraphicsChunkExtent, which would fill in the message, is not
    // called when the chunk is absent.
    std::string error = "chunk 0 (the picture sizes) is absent";
    if (grstarts[PICTURESIZECHUNK] == ABSENTCHUNK ||
        !CA_GraphicsChunkExtent(grstarts, PICTURESIZECHUNK, graphicsFileSize, start, length, error))
        EndProgram("%s is damaged: %s!", graphicsFileName, error.c_str());
    if (length < 4) EndProgram("%s is damaged: chunk 0 holds no length field!", graphicsFileName);
    std::vector<uint8_t> large;
    const uint8_t* compressed = ReadCompressed(start, length, large);
    uint8_t bytes[PICTURESIZEBYTES];
    // The length field is skipped and not compared: the size must be 4 bytes for each picture, and
    // data that ends earlier is an error.
    if (!CA_TryHuffmanExpand(compressed + 4, length - 4, bytes, PICTURESIZEBYTES, huffmanNodes, error))
        EndProgram("%s is damaged: chunk 0: %s!", graphicsFileName, error.c_str());
    pictureSizes = static_cast<PictureSize*>(CA_Allocate(PICTURESIZEBYTES, __FILE__, __LINE__));
    CA_ParsePictureSizes(bytes, pictureSizes);
}

}  // namespace

// Decodes until exactly length bytes are out and ignores any source bytes after that. Each source
// byte is looked up as one step from the current node. After a failure the destination may be
// partly filled.
bool CA_TryHuffmanExpand(const uint8_t* source, size_t sourceLength, uint8_t* destination, int32_t length,
                         const HuffmanNode* nodes, std::string& error) {
    if (length <= 0 || !destination) return CA_Fail(error, "length or dest is null!");
    HuffmanTable& table = TableFor(nodes);
    int32_t produced = 0;
    int node = HUFFMANROOT;
    for (size_t at = 0; at < sourceLength; at++) {
        const ByteStep& step = StepsOf(table, node)[source[at]];
        int count = step.count;
        const uint8_t* output = step.output;
        uint8_t partial[8] = {};
        // The bad code may lie in bits that are no longer needed. Walking the byte again with the
        // true room settles it: if two bytes are missing and bit 5 completes them, bits 6 and 7
        // are not read and the data is accepted.
        if (step.broken) {
            int endNode = node;
            bool usable = WalkByte(nodes, node, source[at], partial, length - produced < 8 ? length - produced : 8,
                                   count, endNode);
            if (!usable) return CA_Fail(error, "the Huffman data refers to a node past the last one");
            output = partial;
            node = endNode;
        } else {
            node = step.endNode;
        }
        // A whole step fits: copy all eight bytes at once, only count of them matter.
        if (length - produced >= 8) {
            // With 10 bytes left and a count of 3, the five extra bytes are overwritten by the
            // steps that follow. The test above keeps all eight inside the destination.
            std::memcpy(destination + produced, output, 8);
            produced += count;
            if (produced == length) return true;
            continue;
        }
        // The last step can yield more than is still missing: with 3 bytes left and a count of 5,
        // only 3 are taken.
        int take = count < length - produced ? count : length - produced;
        std::memcpy(destination + produced, output, take);
        produced += take;
        if (produced == length) return true;
    }
    return CA_Fail(error, "the Huffman data ends after %i of %i bytes", static_cast<int>(produced),
                   static_cast<int>(length));
}

void CA_HuffmanExpand(const uint8_t* source, size_t sourceLength, uint8_t* destination, int32_t length,
                      const HuffmanNode* nodes) {
    std::string error;
    if (!CA_TryHuffmanExpand(source, sourceLength, destination, length, nodes, error)) EndProgram("%s", error.c_str());
}

void CA_ParseHuffmanDictionary(const uint8_t* bytes, HuffmanNode* nodes) {
    for (int i = 0; i < HUFFMANNODES; i++) {
        nodes[i].bit0 = CA_ReadWord(bytes + 4 * i);
        nodes[i].bit1 = CA_ReadWord(bytes + 4 * i + 2);
    }
}

void CA_ParsePictureSizes(const uint8_t* bytes, PictureSize* sizes) {
    for (int i = 0; i < PICCOUNT; i++) {
        sizes[i].width = static_cast<int16_t>(CA_ReadWord(bytes + 4 * i));
        sizes[i].height = static_cast<int16_t>(CA_ReadWord(bytes + 4 * i + 2));
    }
}

// Codes 0 to 255 are bytes and the next HUFFMANNODES values are nodes; anything higher would index
// past the table. A node may refer back to an earlier one, and decoding still ends because each
// step uses up source bits.
bool CA_CheckHuffmanDictionary(const HuffmanNode* nodes, std::string& error) {
    for (int i = 0; i < HUFFMANNODES; i++)
        for (uint16_t code : {nodes[i].bit0, nodes[i].bit1})
            if (code >= 256 + HUFFMANNODES)
                return CA_Fail(error, "node %i refers to node %i, past the last node", i, code - 256);
    return true;
}

// Offsets the file is too short for (only possible with ignoreNumChunks)
// count as absent chunks.
void CA_ParseGraphicsOffsets(const uint8_t* bytes, size_t size, int32_t* offsets) {
    for (int i = 0; i < GRAPHICSOFFSETS; i++) {
        if (3 * static_cast<size_t>(i) + 3 > size) {
            offsets[i] = ABSENTCHUNK;
            continue;
        }
        // The low byte comes first: 0x10, 0x02, 0x01 give 0x010210.
        int32_t value = bytes[3 * i] | bytes[3 * i + 1] << 8 | bytes[3 * i + 2] << 16;
        offsets[i] = value == OFFSETMASK ? ABSENTCHUNK : value;
    }
}

// The chunk itself must be present; the caller has to rule out ABSENTCHUNK first. The length runs
// to the next present offset, so with offsets 100, absent, 250 the first chunk has 150 bytes. Two
// equal offsets give length 0, which is accepted here.
bool CA_GraphicsChunkExtent(const int32_t* offsets, int chunk, int64_t dataSize, int32_t& start, int32_t& length,
                            std::string& error) {
    start = offsets[chunk];
    int next = chunk + 1;
    while (next < GRAPHICSOFFSETS && offsets[next] == ABSENTCHUNK) next++;
    // With no present offset after it the chunk runs to the end of the file.
    int64_t end = next < GRAPHICSOFFSETS ? offsets[next] : dataSize;
    if (start > dataSize || end > dataSize || end < start)
        return CA_Fail(error, "chunk %i (offsets %i to %lld) lies outside the data file of %lld bytes", chunk,
                       static_cast<int>(start), static_cast<long long>(end), static_cast<long long>(dataSize));
    length = static_cast<int32_t>(end - start);
    return true;
}

// On success the caller owns the block and releases it with free. On failure *expanded is null and
// there is nothing to release.
bool CA_ExpandGraphicsChunk(const char* fileName, int chunk, const uint8_t* compressed, size_t size,
                            const HuffmanNode* nodes, uint8_t** expanded, int32_t& expandedSize, std::string& error) {
    *expanded = nullptr;
    // The tile chunk is the one chunk without a length field in front, so its size is fixed and
    // its data starts at the first byte.
    int32_t length = TILE8BYTES;
    if (chunk != TILE8CHUNK) {
        if (size < 4) return CA_Fail(error, "Chunk %i of %s holds no length field!", chunk, fileName);
        length = static_cast<int32_t>(CA_ReadLong(compressed));
        compressed += 4;
        size -= 4;
    }
    // Zero is refused before anything is allocated, with the same message the decoder would give.
    if (length == 0) return CA_Fail(error, "length or dest is null!");
    // Every output byte takes at least one bit, which bounds what a chunk can claim.
    if (length < 0 || static_cast<uint64_t>(length) > 8 * static_cast<uint64_t>(size))
        return CA_Fail(error, "Chunk %i of %s claims %i bytes but holds only %i compressed bytes!", chunk, fileName,
                       static_cast<int>(length), static_cast<int>(size));
    uint8_t* block = static_cast<uint8_t*>(CA_Allocate(length, __FILE__, __LINE__));
    std::string reason;
    if (!CA_TryHuffmanExpand(compressed, size, block, length, nodes, reason)) {
        std::free(block);
        return CA_Fail(error, "Chunk %i of %s is damaged: %s!", chunk, fileName, reason.c_str());
    }
    *expanded = block;
    expandedSize = length;
    return true;
}

// The order matters: the picture sizes are a compressed chunk, so reading them needs the
// dictionary, the offsets, the open file and its size.
void CA_OpenGraphicsArchive() {
    ReadDictionary();
    ReadOffsets();
    CA_DataFileName(graphicsFileName, sizeof graphicsFileName, "vgagraph");
    graphicsFile = std::fopen(graphicsFileName, "rb");
    if (!graphicsFile) CA_ReportMissingFile(graphicsFileName);
    graphicsFileSize = CA_FileSize(graphicsFile);
    ReadPictureSizes();
}

void CA_LoadGraphicsChunk(int chunk) {
    if (chunk < 0 || chunk >= NUMCHUNKS) EndProgram("CA_LoadGraphicsChunk: illegal chunk number %i!", chunk);
    // Loading a chunk twice does nothing, and an absent one is no error: its pointer just stays
    // null. The test also keeps ABSENTCHUNK away from CA_GraphicsChunkExtent.
    if (graphicsChunks[chunk] || grstarts[chunk] == ABSENTCHUNK) return;
    int32_t start = 0, length = 0;
    std::string error;
    if (!CA_GraphicsChunkExtent(grstarts, chunk, graphicsFileSize, start, length, error))
        EndProgram("%s is damaged: %s!", graphicsFileName, error.c_str());
    std::vector<uint8_t> large;
    const uint8_t* compressed = ReadCompressed(start, length, large);
    if (!CA_ExpandGraphicsChunk(graphicsFileName, chunk, compressed, length, huffmanNodes, &graphicsChunks[chunk],
                                graphicsChunkSizes[chunk], error))
        EndProgram("%s", error.c_str());
}

// A chunk that is not loaded may be passed too, since free accepts null. Resetting the pointer
// lets the chunk be loaded again later.
void CA_FreeGraphicsChunk(int chunk) {
    if (chunk < 0 || chunk >= NUMCHUNKS) EndProgram("CA_FreeGraphicsChunk: illegal chunk number %i!", chunk);
    std::free(graphicsChunks[chunk]);
    graphicsChunks[chunk] = nullptr;
    graphicsChunkSizes[chunk] = 0;
}

// Closes the map and audio archives as well. The file is tested and the pointers may be null, so
// the graphics part also copes with an archive that was not fully opened, or with a second call.
void CA_CloseArchives() {
    CA_CloseMapArchive();
    if (graphicsFile) std::fclose(graphicsFile);
    graphicsFile = nullptr;
    for (int chunk = 0; chunk < NUMCHUNKS; chunk++) CA_FreeGraphicsChunk(chunk);
    std::free(pictureSizes);
    pictureSizes = nullptr;
    CA_CloseAudioArchive();
}

// ---- font chunks --------------------------------------------------------------

namespace {

// Font chunk layout: int16 height, 256 int16 glyph offsets, 256 byte widths, glyphs.
constexpr int FONTOFFSETS = 2;
constexpr int FONTWIDTHS = 514;
// 2 bytes of height, 512 of offsets and 256 of widths.
constexpr int FONTHEADERBYTES = 770;

bool Refuse(std::string& error, const std::string& message) {
    error = message;
    return false;
}

}  // namespace

int FontChunkHeight(const uint8_t* chunk) { return static_cast<int16_t>(CA_ReadWord(chunk)); }

int FontGlyphWidth(const uint8_t* chunk, uint8_t c) { return chunk[FONTWIDTHS + c]; }

// Offsets count from the start of the chunk, two bytes each: the one for code 65 is read at 2 +
// 130 = 132.
int FontGlyphOffset(const uint8_t* chunk, uint8_t c) { return CA_ReadWord(chunk + FONTOFFSETS + 2 * c); }

namespace {

// The check reads only the size and the header, and every string drawn asks
// for it again: the last font that passed is remembered by exactly those.
struct CheckedFont {
    // No size that gets as far as the comparison is negative, so the first font is always checked
    // in full and the unset header is not compared.
    int32_t size = -1;
    uint8_t header[FONTHEADERBYTES];
};

bool PassedLastCheck(const CheckedFont& last, const uint8_t* chunk, int32_t size) {
    return size == last.size && std::memcmp(chunk, last.header, FONTHEADERBYTES) == 0;
}

}  // namespace

bool VL_CheckFont(const uint8_t* chunk, int32_t size, std::string& error) {
    // Each thread remembers its own font, so no lock is needed.
    thread_local CheckedFont last;
    // This has to come first, as the comparison with the last font reads the whole header.
    if (size < FONTHEADERBYTES) return Refuse(error, "shorter than its header");
    if (PassedLastCheck(last, chunk, size)) return true;
    int height = FontChunkHeight(chunk);
    if (height < 0) return Refuse(error, "negative glyph height " + std::to_string(height));
    for (int c = 0; c < 256; c++) {
        uint8_t glyph = static_cast<uint8_t>(c);
        // A glyph takes width times height bytes: 8 by 10 at offset 1000 needs a chunk of at least
        // 1080 bytes. One of width 0 may have any offset.
        int64_t bytes = int64_t{FontGlyphWidth(chunk, glyph)} * height;  // a glyph without pixels is never read
        if (bytes > 0 && FontGlyphOffset(chunk, glyph) + bytes > size)
            return Refuse(error, "glyph " + std::to_string(c) + " lies outside the font");
    }
    // Only a font that passed is remembered, so a bad one is checked again and gives its message
    // each time.
    last.size = size;
    std::memcpy(last.header, chunk, FONTHEADERBYTES);
    return true;
}
