// The Huffman decoder on any bytes: a 1020-byte dictionary, a 16-bit output
// length, then the coded data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/graphics_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HUFFMANDICTBYTES + 2) return 0;
    HuffmanNode nodes[HUFFMANNODES];
    CA_ParseHuffmanDictionary(data, nodes);
    int32_t length = data[HUFFMANDICTBYTES] | data[HUFFMANDICTBYTES + 1] << 8;
    std::vector<uint8_t> out(length);
    std::string error;
    const size_t header = HUFFMANDICTBYTES + 2;
    CA_TryHuffmanExpand(data + header, size - header, out.data(), length, nodes, error);
    return 0;
}
