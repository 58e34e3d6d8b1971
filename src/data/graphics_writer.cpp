/*
 * Turns a DataSet's picture sizes and graphics chunks into the dictionary, offset and data file
 * images, and back. Writing counts byte frequencies over the present chunks, builds one Huffman
 * tree from them, then packs each chunk with the bit paths read back from that tree. Reading
 * checks the dictionary and the number of offsets before it expands chunk after chunk into the
 * set. Chunk 0 is special both ways: its bytes come from and go to set.pictureSizes, not
 * set.graphics.
 */
#include <cstdlib>
#include <cstring>

#include "base/record_bytes.h"
#include "data/data_set.h"

namespace {

constexpr uint32_t ABSENTOFFSET = 0xFFFFFF;

std::string PictureSizeBytes(const DataSet& set) {
    ByteWriter out;
    for (const PictureSize& size : set.pictureSizes) {
        PutU16(out, static_cast<uint16_t>(size.width));
        PutU16(out, static_cast<uint16_t>(size.height));
    }
    return out.bytes;
}

// The bytes each chunk expands to, chunk 0 being the picture-size table.
std::vector<std::string> ExpandedChunks(const DataSet& set) {
    std::vector<std::string> chunks(NUMCHUNKS);
    chunks[PICTURESIZECHUNK] = PictureSizeBytes(set);
    // Absent chunks are copied too, so callers must ask ChunkPresent before using an entry.
    for (int chunk = PICTURESIZECHUNK + 1; chunk < NUMCHUNKS; chunk++)
        chunks[chunk].assign(set.graphics[chunk].bytes.begin(), set.graphics[chunk].bytes.end());
    return chunks;
}

// Chunk 0 counts as present whatever set.graphics[0] says, because ReadGraphicsFiles leaves that
// entry at its default.
bool ChunkPresent(const DataSet& set, int chunk) { return chunk == PICTURESIZECHUNK || set.graphics[chunk].present; }

// Joins the two lightest entries until one is left: each of the 255 rounds removes two and adds
// one. Bytes that never occur take part with weight 0, so they get a code as well.
std::vector<HuffmanNode> BuildDictionary(const std::vector<uint64_t>& frequencies) {
    // Every byte value is a leaf, so 256 leaves always make exactly 255 nodes
    // and the last one made is the root, node 254. Ties go to the older entry.
    struct Entry {
        uint64_t weight;
        // Bytes use 0 to 255 and joined nodes 256 upwards, so order follows creation. It settles
        // every tie, which makes equal frequencies give an identical dictionary.
        int order;
        uint16_t code;
    };
    std::vector<Entry> open;
    for (int byte = 0; byte < 256; byte++) open.push_back({frequencies[byte], byte, static_cast<uint16_t>(byte)});
    std::vector<HuffmanNode> nodes(HUFFMANNODES);
    auto takeLightest = [&open]() {
        size_t best = 0;
        for (size_t i = 1; i < open.size(); i++)
            if (open[i].weight < open[best].weight ||
                (open[i].weight == open[best].weight && open[i].order < open[best].order))
                best = i;
        Entry entry = open[best];
        open.erase(open.begin() + best);
        return entry;
    };
    for (int node = 0; node < HUFFMANNODES; node++) {
        // The lighter entry becomes the 0 branch. With all weights equal to 0, node 0 joins bytes
        // 0 and 1, node 1 joins 2 and 3, and node 0 itself waits behind byte 255.
        Entry zero = takeLightest();
        Entry one = takeLightest();
        nodes[node] = {zero.code, one.code};
        open.push_back({zero.weight + one.weight, 256 + node, static_cast<uint16_t>(256 + node)});
    }
    return nodes;
}

// The bit path from the root to every leaf. A dictionary that reaches a byte
// twice keeps the first path; the walk never revisits a node.
std::vector<std::vector<bool>> LeafCodes(const HuffmanNode* nodes) {
    std::vector<std::vector<bool>> codes(256);
    std::vector<bool> seen(HUFFMANNODES, false);
    struct Visit {
        int node;
        std::vector<bool> path;
    };
    std::vector<Visit> pending{{HUFFMANROOT, {}}};
    while (!pending.empty()) {
        Visit visit = pending.back();
        pending.pop_back();
        // Without this test a node that points back to one of its ancestors would keep the loop
        // running forever.
        if (seen[visit.node]) continue;
        seen[visit.node] = true;
        for (int bit = 0; bit < 2; bit++) {
            uint16_t code = bit ? nodes[visit.node].bit1 : nodes[visit.node].bit0;
            std::vector<bool> path = visit.path;
            path.push_back(bit != 0);
            if (code < 256) {
                if (codes[code].empty()) codes[code] = path;
            } else if (code - 256 < HUFFMANNODES) {
                // Node codes start at 256, so code 256 leads to node 0 and code 510 to the root,
                // node 254.
                pending.push_back({code - 256, path});
            }
        }
    }
    return codes;
}

}  // namespace

// One dictionary serves all chunks. The length fields that WriteGraphicsFiles adds are not
// counted, since they are stored uncompressed.
std::vector<HuffmanNode> BuildHuffmanDictionary(const DataSet& set) {
    std::vector<uint64_t> frequencies(256, 0);
    std::vector<std::string> chunks = ExpandedChunks(set);
    for (int chunk = 0; chunk < NUMCHUNKS; chunk++)
        if (ChunkPresent(set, chunk))
            for (unsigned char byte : chunks[chunk]) frequencies[byte]++;
    return BuildDictionary(frequencies);
}

// Fills each output byte from its lowest bit, so the path 1, 0, 1 gives the value 5. The expanded
// size is not part of the result, and the decoder has to get it elsewhere.
std::string HuffmanCompress(const uint8_t* data, size_t size, const HuffmanNode* nodes) {
    std::vector<std::vector<bool>> codes = LeafCodes(nodes);
    std::string out;
    uint8_t current = 0;
    int bit = 0;
    for (size_t i = 0; i < size; i++)
        for (bool set : codes[data[i]]) {
            if (set) current |= static_cast<uint8_t>(1 << bit);
            if (++bit == 8) {
                out.push_back(static_cast<char>(current));
                current = 0;
                bit = 0;
            }
        }
    // The unused high bits of the last byte stay 0; 9 bits take two bytes.
    if (bit) out.push_back(static_cast<char>(current));
    return out;
}

// The three output strings are assigned only after the size check, so a failure leaves them as
// they were.
bool WriteGraphicsFiles(const DataSet& set, std::string& dictFile, std::string& headFile, std::string& dataFile,
                        std::string& error) {
    std::vector<HuffmanNode> nodes = BuildHuffmanDictionary(set);
    ByteWriter dict, head, data;
    for (const HuffmanNode& node : nodes) {
        PutU16(dict, node.bit0);
        PutU16(dict, node.bit1);
    }
    std::vector<std::string> chunks = ExpandedChunks(set);
    // Low byte first: 0x012345 is stored as 45 23 01.
    auto putOffset = [&head](uint32_t offset) {
        PutU8(head, offset & 0xFF);
        PutU8(head, (offset >> 8) & 0xFF);
        PutU8(head, (offset >> 16) & 0xFF);
    };
    for (int chunk = 0; chunk < NUMCHUNKS; chunk++) {
        if (!ChunkPresent(set, chunk)) {
            putOffset(ABSENTOFFSET);
            continue;
        }
        // Taken before the length field is appended, so the offset points at that field.
        putOffset(static_cast<uint32_t>(data.bytes.size()));
        if (chunk != TILE8CHUNK) PutU32(data, static_cast<uint32_t>(chunks[chunk].size()));
        data.bytes +=
            HuffmanCompress(reinterpret_cast<const uint8_t*>(chunks[chunk].data()), chunks[chunk].size(), nodes.data());
    }
    // The extra last offset marks the end of the data, which bounds the last present chunk.
    putOffset(static_cast<uint32_t>(data.bytes.size()));
    // Offsets only grow, so testing the end covers them all. A value equal to ABSENTOFFSET is
    // refused too, as it would read as an absent chunk.
    if (data.bytes.size() >= ABSENTOFFSET)
        return CA_Fail(error, "the graphics data (%zu bytes) is too large for 3-byte offsets", data.bytes.size());
    dictFile = dict.bytes;
    headFile = head.bytes;
    dataFile = data.bytes;
    return true;
}

// The set is filled as the loop goes, so a failure part way leaves the earlier chunks already
// replaced.
bool ReadGraphicsFiles(const std::string& dictFile, const std::string& headFile, const std::string& dataFile,
                       DataSet& set, std::string& error) {
    if (dictFile.size() < HUFFMANDICTBYTES)
        return CA_Fail(error, "the dictionary is %zu bytes, shorter than %i", dictFile.size(), HUFFMANDICTBYTES);
    HuffmanNode nodes[HUFFMANNODES];
    CA_ParseHuffmanDictionary(reinterpret_cast<const uint8_t*>(dictFile.data()), nodes);
    if (!CA_CheckHuffmanDictionary(nodes, error)) return false;
    // The division drops a remainder: 450 to 452 bytes pass as 150 offsets, 453 do not.
    if (headFile.size() / 3 != GRAPHICSOFFSETS)
        return CA_Fail(error, "the offset file holds %zu offsets instead of %i", headFile.size() / 3, GRAPHICSOFFSETS);
    int32_t offsets[GRAPHICSOFFSETS];
    CA_ParseGraphicsOffsets(reinterpret_cast<const uint8_t*>(headFile.data()), headFile.size(), offsets);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(dataFile.data());
    const int64_t dataSize = static_cast<int64_t>(dataFile.size());
    if (offsets[PICTURESIZECHUNK] == ABSENTCHUNK) return CA_Fail(error, "chunk 0 (the picture sizes) is absent");
    for (int chunk = 0; chunk < NUMCHUNKS; chunk++) {
        // Reset before the absence test, or an absent chunk would keep the bytes of an earlier
        // read.
        set.graphics[chunk] = GraphicsChunk();
        int32_t start, length;
        if (offsets[chunk] == ABSENTCHUNK) continue;
        if (!CA_GraphicsChunkExtent(offsets, chunk, dataSize, start, length, error)) return false;
        if (chunk == PICTURESIZECHUNK) {
            // Like the game: skip the length field, expand exactly the table.
            uint8_t bytes[PICCOUNT * 4];
            // Keeps length - 4 below from going negative and turning into a huge size_t.
            if (length < 4) return CA_Fail(error, "chunk 0 holds no length field");
            if (!CA_TryHuffmanExpand(data + start + 4, length - 4, bytes, sizeof bytes, nodes, error))
                return CA_Fail(error, "chunk 0: %s", std::string(error).c_str());
            CA_ParsePictureSizes(bytes, set.pictureSizes.data());
            continue;
        }
        uint8_t* expanded;
        int32_t size;
        if (!CA_ExpandGraphicsChunk("the data file", chunk, data + start, length, nodes, &expanded, size, error))
            return false;
        set.graphics[chunk].present = true;
        set.graphics[chunk].bytes.assign(expanded, expanded + size);
        // assign has copied the bytes, so the malloc'd block ends here.
        std::free(expanded);
    }
    return true;
}
