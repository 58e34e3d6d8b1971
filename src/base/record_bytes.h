// Little-endian field-by-field access to file images, shared by every
// file reader and writer. The reader never reads past its
// end: a read beyond it yields zeros and marks the reader as overrun.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct ByteWriter {
    std::string bytes;
};

void PutU8(ByteWriter& out, uint8_t value);
void PutU16(ByteWriter& out, uint16_t value);
void PutU32(ByteWriter& out, uint32_t value);
void PutBytes(ByteWriter& out, const void* data, size_t size);

struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool overrun;
};

ByteReader MakeByteReader(const uint8_t* data, size_t size);
uint8_t GetU8(ByteReader& in);
uint16_t GetU16(ByteReader& in);
uint32_t GetU32(ByteReader& in);
// Copies size bytes out (zeros past the end); returns where they were read.
const uint8_t* GetBytes(ByteReader& in, void* out, size_t size);
// Skips size bytes; returns a pointer to them or nullptr past the end.
const uint8_t* SkipBytes(ByteReader& in, size_t size);

// A file is replaced through a temporary file in the same directory that
// takes the old file's place only once it is complete, so a failure part way
// leaves the old file untouched. BeginReplacement opens the temporary file
// (mode 0644) or gives nullptr; FinishReplacement closes it and, if every
// write succeeded, renames it over path; otherwise it removes it.
FILE* BeginReplacement(const char* path);
bool FinishReplacement(FILE* file, const char* path);
bool ReplaceFileContents(const char* path, const std::string& bytes);
// Reads a whole file; false when it can't be opened or read.
bool ReadFileContents(const char* path, std::string& bytes);
