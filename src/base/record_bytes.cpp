/*
 * Writes and reads little-endian fields in memory, and replaces or loads whole files. All reads go
 * through SkipBytes, which alone moves the position and sets overrun. A replacement goes from
 * BeginReplacement through the caller's writes to FinishReplacement, which closes the file in
 * every case.
 */
#include "base/record_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

void PutU8(ByteWriter& out, uint8_t value) { out.bytes.push_back(static_cast<char>(value)); }

void PutU16(ByteWriter& out, uint16_t value) {
    // Low byte first: 0x1234 is stored as 34 12.
    PutU8(out, value & 0xFF);
    PutU8(out, value >> 8);
}

void PutU32(ByteWriter& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutBytes(ByteWriter& out, const void* data, size_t size) {
    out.bytes.append(static_cast<const char*>(data), size);
}

ByteReader MakeByteReader(const uint8_t* data, size_t size) { return ByteReader{data, size, 0, false}; }

const uint8_t* SkipBytes(ByteReader& in, size_t size) {
    // Comparing with the bytes left avoids a sum that could wrap, and relies on pos never passing
    // size. Once overrun is set every later read fails too, so a caller can test it once after the
    // last field.
    if (in.overrun || size > in.size - in.pos) {
        in.overrun = true;
        in.pos = in.size;
        return nullptr;
    }
    const uint8_t* start = in.data + in.pos;
    in.pos += size;
    return start;
}

const uint8_t* GetBytes(ByteReader& in, void* out, size_t size) {
    const uint8_t* start = SkipBytes(in, size);
    if (start)
        std::memcpy(out, start, size);
    else
        std::memset(out, 0, size);
    return start;
}

uint8_t GetU8(ByteReader& in) {
    const uint8_t* p = SkipBytes(in, 1);
    return p ? p[0] : 0;
}

uint16_t GetU16(ByteReader& in) {
    const uint8_t* p = SkipBytes(in, 2);
    return p ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

uint32_t GetU32(ByteReader& in) {
    const uint8_t* p = SkipBytes(in, 4);
    return p ? static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                   static_cast<uint32_t>(p[3]) << 24
             : 0;
}

static std::string ReplacementPath(const char* path) { return std::string(path) + ".new"; }

FILE* BeginReplacement(const char* path) {
    // O_TRUNC clears whatever an interrupted earlier attempt left under the temporary name.
    int fd = open(ReplacementPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "wb");
    if (!file) close(fd);
    return file;
}

bool FinishReplacement(FILE* file, const char* path) {
    std::string temporary = ReplacementPath(path);
    // The data is forced to disk before the rename, or a crash could leave an incomplete file
    // under the final name.
    bool written = std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
    // fclose stands first so that it runs even after a failed write.
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), path) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

bool ReplaceFileContents(const char* path, const std::string& bytes) {
    FILE* file = BeginReplacement(path);
    if (!file) return false;
    // The count needs no test here: a short write sets the stream's error flag, which
    // FinishReplacement checks.
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return FinishReplacement(file, path);
}

bool ReadFileContents(const char* path, std::string& bytes) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    bytes.clear();
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart. After an
    // error, bytes holds what was read so far.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}
