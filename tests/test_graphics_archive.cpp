/*
 * Exercises the Huffman decoder on its own and then the graphics archive that is built on it. The
 * decoder tests use a tiny hand-made tree or a dictionary built from sample data, and watch guard
 * bytes for writes past the end. The archive tests install a small data set, alter or remove one
 * of its files, and open the archives to see which chunks load and which message a damaged file
 * gives. Archives are closed before a data file is replaced, since opening reads the offsets anew.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/graphics_archive.h"
#include "data_fixture.h"
#include "shell/options.h"

namespace {

// Root: 0 -> 'A', 1 -> node 253; node 253: 0 -> 'B', 1 -> 'C'. Every other
// node points at leaves so the dictionary is well formed.
std::vector<HuffmanNode> SmallTree() {
    // Leaves hold '?', so a decoder that strays to a wrong node shows it in its output.
    std::vector<HuffmanNode> nodes(HUFFMANNODES, HuffmanNode{'?', '?'});
    // Values below 256 are finished bytes; larger ones are a node number plus 256, so 256 + 253
    // leads to node 253.
    nodes[HUFFMANROOT] = {'A', 256 + 253};
    nodes[253] = {'B', 'C'};
    return nodes;
}

TEST(Huffman, BitsAreTakenLeastSignificantFirst) {
    std::vector<HuffmanNode> nodes = SmallTree();
    // 0x06 = bits 0,1,1,0,0,0,0,0 from the lowest up: A, C, A, A, A, A, A.
    const uint8_t source[] = {0x06, 0x01};
    uint8_t out[8] = {};
    ASSERT_TRUE([&] {
        std::string error;
        return CA_TryHuffmanExpand(source, sizeof source, out, 7, nodes.data(), error);
    }());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 7), "ACAAAAA");
}

TEST(Huffman, DecodingStopsExactlyAtTheLengthMidByte) {
    std::vector<HuffmanNode> nodes = SmallTree();
    // Bits 1,0 (B) then 1,1 (C): both inside the first byte.
    const uint8_t source[] = {0x0D};
    // Bytes beyond the requested two are preset to 0xEE, so a decoder that used up the remaining
    // bits of the source byte would overwrite out[2].
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    std::string error;
    ASSERT_TRUE(CA_TryHuffmanExpand(source, sizeof source, out, 2, nodes.data(), error)) << error;
    EXPECT_EQ(out[0], 'B');
    EXPECT_EQ(out[1], 'C');
    EXPECT_EQ(out[2], 0xEE);
}

TEST(Huffman, CompressedDataOfAnyBytesRoundTrips) {
    DataSet set;
    std::vector<uint8_t> data(5000);
    // Every seventh byte varies widely and the others are only 0 to 2, which mixes rare, long
    // codes with frequent, short ones.
    for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<uint8_t>(i % 7 == 0 ? i * 31 : i % 3);
    set.graphics[5] = {true, data};
    std::vector<HuffmanNode> nodes = BuildHuffmanDictionary(set);
    std::string error;
    ASSERT_TRUE(CA_CheckHuffmanDictionary(nodes.data(), error)) << error;
    for (size_t length : {size_t(1), size_t(3), data.size()}) {
        std::string compressed = HuffmanCompress(data.data(), length, nodes.data());
        // The spare last byte is a guard: it must still be 0xEE after decoding.
        std::vector<uint8_t> out(length + 1, 0xEE);
        ASSERT_TRUE(CA_TryHuffmanExpand(reinterpret_cast<const uint8_t*>(compressed.data()), compressed.size(),
                                        out.data(), static_cast<int32_t>(length), nodes.data(), error))
            << error;
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1),
                  std::vector<uint8_t>(data.begin(), data.begin() + length));
        EXPECT_EQ(out.back(), 0xEE);
    }
    // Frequent bytes get short codes: 0..2 dominate, so the data shrinks to under half.
    EXPECT_LT(HuffmanCompress(data.data(), data.size(), nodes.data()).size(), data.size() / 2);
}

TEST(Huffman, DamagedInputIsRejected) {
    std::vector<HuffmanNode> nodes = SmallTree();
    std::vector<HuffmanNode> broken = nodes;
    // Refers to node 300, which the dictionary does not have.
    broken[253].bit1 = 256 + 300;
    // With all bits set, each output byte takes two bits (root to node 253, then 'C'), so these 16
    // bits yield 8 bytes before a request for 20 runs dry. In the broken tree the same two bits
    // reach the missing node.
    const uint8_t source[] = {0xFF, 0xFF};
    uint8_t out[64];
    struct Case {
        const char* what;
        const std::vector<HuffmanNode>* nodes;
        int32_t length;
        uint8_t* destination;
        const char* message;
    } cases[] = {
        {"source runs out", &nodes, 20, out, "ends after 8 of 20 bytes"},
        {"code past the last node", &broken, 2, out, "past the last one"},
        {"zero length", &nodes, 0, out, "length or dest is null!"},
        {"no destination", &nodes, 4, nullptr, "length or dest is null!"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CA_TryHuffmanExpand(source, sizeof source, c.destination, c.length, c.nodes->data(), error))
            << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(CA_CheckHuffmanDictionary(broken.data(), error));
    // This variant takes no error string: the same message that the other function returns is
    // fatal here.
    EXPECT_FATAL(CA_HuffmanExpand(source, sizeof source, out, 0, nodes.data()), "^length or dest is null!\n$");
}

class GraphicsArchive : public GamedataDirectory {};

TEST_F(GraphicsArchive, ChunksAndPictureSizesLoad) {
    DataSet set = SmallDataSet();
    Install(set);
    CA_OpenArchives();
    ASSERT_NE(pictureSizes, nullptr);
    for (int i = 0; i < PICCOUNT; i++) {
        EXPECT_EQ(pictureSizes[i].width, set.pictureSizes[i].width);
        EXPECT_EQ(pictureSizes[i].height, set.pictureSizes[i].height);
    }
    // Chunk 4 is followed by absent chunks up to the tile chunk.
    for (int chunk : {FIRSTFONTCHUNK, FIRSTPICCHUNK + 1, TILE8CHUNK, 140}) {
        CA_LoadGraphicsChunk(chunk);
        ASSERT_NE(graphicsChunks[chunk], nullptr) << chunk;
        ASSERT_EQ(graphicsChunkSizes[chunk], static_cast<int32_t>(set.graphics[chunk].bytes.size()));
        EXPECT_EQ(ByteVector(graphicsChunks[chunk], graphicsChunks[chunk] + graphicsChunkSizes[chunk]),
                  set.graphics[chunk].bytes);
    }
    // Chunk 20 is absent from the data set; loading it is no error and leaves the pointer null, so
    // callers have to check.
    CA_LoadGraphicsChunk(20);
    EXPECT_EQ(graphicsChunks[20], nullptr);
    CA_FreeGraphicsChunk(FIRSTFONTCHUNK);
    EXPECT_EQ(graphicsChunks[FIRSTFONTCHUNK], nullptr);
    EXPECT_EQ(graphicsChunkSizes[FIRSTFONTCHUNK], 0);
}

TEST_F(GraphicsArchive, OffsetCountFollowsSizeDividedByThree) {
    DataSet set = SmallDataSet();
    Install(set);
    std::string dict, head, data, error;
    ASSERT_TRUE(WriteGraphicsFiles(set, dict, head, data, error));
    // An offset takes three bytes, so 150 of them make 450. The division rounds down: 447 to 449
    // give 149 and fail, 450 to 452 give 150 and open, and 453 gives 151 and fails.
    ASSERT_EQ(head.size(), 450u);
    struct Case {
        size_t size;
        bool opens;
    } cases[] = {{447, false}, {448, false}, {449, false}, {450, true}, {451, true}, {452, true}, {453, false}};
    for (const Case& c : cases) {
        std::string resized = head;
        // Shortens the file or pads it with zero bytes; the offsets that remain are unchanged.
        resized.resize(c.size, '\0');
        Overwrite("vgahead", resized);
        if (c.opens) {
            CA_OpenArchives();
            EXPECT_NE(pictureSizes, nullptr) << c.size;
            // Closes what this round opened, so the next size starts from a fresh open.
            CA_CloseArchives();
        } else {
            EXPECT_FATAL(CA_OpenArchives(), "gamedata/vgahead.tvk contains a wrong number of offsets") << c.size;
        }
    }
}

TEST_F(GraphicsArchive, WrongOffsetCountMessageIsExact) {
    Install(SmallDataSet());
    // 300 bytes hold 100 offsets, the number that the message must quote.
    Overwrite("vgahead", std::string(300, '\0'));
    EXPECT_FATAL(CA_OpenArchives(),
                 "^Brannoc was not compiled for these data files:\ngamedata/vgahead.tvk contains a wrong number of "
                 "offsets \\(100 instead of 150\\)!\n\nPlease check whether you are using the right executable!\n"
                 "\\(For mod developers: perhaps you forgot to update NUMCHUNKS\\?\\)\n$");
}

TEST_F(GraphicsArchive, ShortOffsetFileWithIgnoreNumChunksLeavesTheRestAbsent) {
    DataSet set = SmallDataSet();
    Install(set);
    std::string dict, head, data, error;
    ASSERT_TRUE(WriteGraphicsFiles(set, dict, head, data, error));
    Overwrite("vgahead", head.substr(0, 3 * 10));  // chunks 0..9
    // Turns the count check off, so the ten offsets in the file are accepted and the remaining
    // entries are marked absent.
    ignoreNumChunks = true;
    CA_OpenArchives();
    EXPECT_EQ(grstarts[10], ABSENTCHUNK);
    EXPECT_EQ(grstarts[GRAPHICSOFFSETS - 1], ABSENTCHUNK);
    CA_LoadGraphicsChunk(TILE8CHUNK);
    EXPECT_EQ(graphicsChunks[TILE8CHUNK], nullptr);
    // Chunk 4, the last offset read, now runs to the end of the data file.
    CA_LoadGraphicsChunk(FIRSTPICCHUNK + 1);
    ASSERT_NE(graphicsChunks[FIRSTPICCHUNK + 1], nullptr);
    // The chunk's range now takes in the data of later chunks too, yet the result is the same,
    // because expansion stops at the chunk's own length.
    EXPECT_EQ(ByteVector(graphicsChunks[4], graphicsChunks[4] + graphicsChunkSizes[4]), set.graphics[4].bytes);
}

TEST_F(GraphicsArchive, DamagedChunksAreFatalAndNamed) {
    DataSet set = SmallDataSet();
    // Present but empty: unlike an absent chunk it is expanded, and its length of zero is what the
    // decoder rejects.
    set.graphics[10] = {true, {}};
    Install(set);
    CA_OpenArchives();
    EXPECT_FATAL(CA_LoadGraphicsChunk(10), "^length or dest is null!\n$");
    // Valid numbers end at NUMCHUNKS - 1, so this is the first one past the range.
    EXPECT_FATAL(CA_LoadGraphicsChunk(NUMCHUNKS), "illegal chunk number 149");

    std::string dict, head, data, error;
    ASSERT_TRUE(WriteGraphicsFiles(set, dict, head, data, error));
    int32_t offsets[GRAPHICSOFFSETS];
    CA_ParseGraphicsOffsets(reinterpret_cast<const uint8_t*>(head.data()), head.size(), offsets);
    // Byte 3 is the top byte of the little-endian length at the start of the chunk, so 0x10 adds
    // 268435456 to the real 800 and gives the 268436256 in the message.
    data[offsets[FIRSTFONTCHUNK] + 3] = 0x10;  // claims far more bytes than it could hold
    CA_CloseArchives();
    Overwrite("vgagraph", data);
    CA_OpenArchives();
    EXPECT_FATAL(CA_LoadGraphicsChunk(FIRSTFONTCHUNK), "^Chunk 1 of gamedata/vgagraph.tvk claims 268436256 bytes");
}

TEST_F(GraphicsArchive, MissingFilesAreReported) {
    for (const char* base : {"vgadict", "vgahead", "vgagraph"}) {
        // Installs the whole set again each round, because the round before deleted one of its
        // files and the message must name only the current one.
        Install(SmallDataSet());
        ASSERT_EQ(unlink(Path(base).c_str()), 0);
        EXPECT_FATAL(CA_OpenArchives(), "^Can't open gamedata/" + std::string(base) + ".tvk!\n\n$") << base;
    }
}

}  // namespace
