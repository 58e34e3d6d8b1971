// Speed of the data readers: Huffman expansion per megabyte against a plain
// copy and a node-at-a-time decoder, and loading every map of the data set.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/data_set.h"
#include "data/graphics_archive.h"
#include "data/map_archive.h"
#include "shell/startup.h"

namespace {

// Sets up three timings over one shared megabyte and a separate timing of map loading. The first
// benchmark to ask for the coded picture builds its plain bytes, dictionary and compressed form;
// later ones reuse them, so the throughput figures count the same expanded bytes. Loading maps
// depends on process-wide state instead: the working directory, the file extension, and archives
// opened before the loop and closed after it.
constexpr size_t MEGABYTE = 1 << 20;

// Picture-like bytes: runs of a few colours with some noise.
std::vector<uint8_t> PictureBytes() {
    std::vector<uint8_t> bytes(MEGABYTE);
    uint32_t state = 12345;
    for (size_t i = 0; i < bytes.size(); i++) {
        state = state * 1103515245u + 12345u;
        // The base value changes every 37 bytes and cycles through 0 to 23, so i = 888 is back at
        // 0. About one byte in sixteen, when the top four bits of state are zero, gets up to 255
        // added, and the cast wraps the sum.
        bytes[i] = static_cast<uint8_t>((i / 37) % 24 + ((state >> 28) == 0 ? state >> 20 : 0));
    }
    return bytes;
}

struct Coded {
    std::vector<uint8_t> plain;
    std::vector<HuffmanNode> nodes;
    std::string compressed;
};

const Coded& CodedPicture() {
    static Coded coded;
    if (coded.plain.empty()) {
        coded.plain = PictureBytes();
        DataSet set;
        // The dictionary is built from a set given just this picture, so its codes fit the bytes
        // being measured.
        set.graphics[FIRSTPICCHUNK] = {true, coded.plain};
        coded.nodes = BuildHuffmanDictionary(set);
        coded.compressed = HuffmanCompress(coded.plain.data(), coded.plain.size(), coded.nodes.data());
    }
    return coded;
}

// The decoder as the format describes it, one node per bit: the reference
// the table-driven decoder is measured against.
void DecodeBitByBit(const uint8_t* source, uint8_t* destination, size_t length, const HuffmanNode* nodes) {
    int node = HUFFMANROOT;
    size_t produced = 0;
    uint8_t mask = 1;
    while (produced < length) {
        // Bits are taken from the lowest up. No source length is passed, so the source must hold
        // codes for all the bytes asked for.
        uint16_t code = *source & mask ? nodes[node].bit1 : nodes[node].bit0;
        mask = static_cast<uint8_t>(mask << 1);
        // Shifting past bit 7 leaves 0 in the byte, the cue to move to the next one.
        if (!mask) {
            source++;
            mask = 1;
        }
        // Codes below 256 are finished bytes; larger ones lead to another node, so 300 goes to
        // node 44.
        if (code < 256) {
            destination[produced++] = static_cast<uint8_t>(code);
            node = HUFFMANROOT;
        } else {
            node = code - 256;
        }
    }
}

void BM_HuffmanExpand(benchmark::State& state) {
    const Coded& coded = CodedPicture();
    std::vector<uint8_t> out(coded.plain.size());
    const uint8_t* source = reinterpret_cast<const uint8_t*>(coded.compressed.data());
    for (auto _ : state) {
        CA_HuffmanExpand(source, coded.compressed.size(), out.data(), static_cast<int32_t>(out.size()),
                         coded.nodes.data());
        benchmark::DoNotOptimize(out.data());
    }
    // Compared once after the timed loop, so the check adds nothing to the result; it sees the
    // last pass's output.
    if (out != coded.plain) state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_HuffmanExpand);

void BM_HuffmanBitByBitReference(benchmark::State& state) {
    const Coded& coded = CodedPicture();
    std::vector<uint8_t> out(coded.plain.size());
    for (auto _ : state) {
        DecodeBitByBit(reinterpret_cast<const uint8_t*>(coded.compressed.data()), out.data(), out.size(),
                       coded.nodes.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_HuffmanBitByBitReference);

void BM_CopyBaseline(benchmark::State& state) {
    const Coded& coded = CodedPicture();
    std::vector<uint8_t> out(coded.plain.size());
    for (auto _ : state) {
        std::memcpy(out.data(), coded.plain.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_CopyBaseline);

// Every map slot of the built data set, read as the game reads it.
void BM_LoadEveryMap(benchmark::State& state) {
    char here[4096];
    std::string previous = getcwd(here, sizeof here);
    if (chdir(TVK_BINARY_DIR) != 0 || access("gamedata/maphead.tvk", R_OK) != 0) {
        state.SkipWithError("no gamedata/ in the build directory");
        return;
    }
    std::strcpy(dataExtension, "tvk");
    CA_OpenArchives();
    int maps = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports the maps of one pass, not a sum over
        // iterations.
        maps = 0;
        for (int map = 0; map < MAPCOUNT; map++)
            if (mapHeaders[map]) {
                CA_LoadMapPlanes(map);
                maps++;
            }
        benchmark::DoNotOptimize(mapPlanes[0][0]);
    }
    CA_CloseArchives();
    state.counters["maps"] = maps;
    if (chdir(previous.c_str()) != 0) state.SkipWithError("can't return to the start directory");
}
BENCHMARK(BM_LoadEveryMap)->Unit(benchmark::kMillisecond);

}  // namespace
