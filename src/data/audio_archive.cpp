/*
 * Serves audio chunks from a data file through a table of offsets, reading a chunk on first
 * request and keeping it until it is freed. Opening checks the whole table once, and the later
 * size and read calls rely on that. A null slot in audioChunks means not loaded. Failures while
 * opening or loading end the program, so callers get no error to handle.
 */
#include "data/audio_archive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/program_end.h"
#include "data/map_archive.h"

int32_t* audioOffsets;
int audioOffsetCount;
int audioChunkCount;
uint8_t** audioChunks;
int loadedEffectMode;

namespace {

FILE* audioFile;
char audioHeadName[32];
char audioFileName[32];

// A chunk number outside the offset table would read past audioOffsets.
void CheckChunkNumber(int chunk) {
    if (chunk < 0 || chunk >= audioChunkCount)
        EndProgram("Audio chunk %i is not in %s, which holds %i chunks!", chunk, audioHeadName, audioChunkCount);
}

void ReadChunkBytes(int chunk, int64_t offset, uint8_t* buffer, size_t size) {
    if (!CA_ReadAt(audioFile, offset, buffer, size))
        EndProgram("Audio chunk %i could not be read from %s!", chunk, audioFileName);
}

}  // namespace

bool CA_CheckAudioOffsets(const int32_t* offsets, int count, int64_t dataSize, std::string& error) {
    for (int i = 0; i < count; i++) {
        // An offset equal to dataSize is allowed, because the last entry marks the end of the last
        // chunk.
        if (offsets[i] < 0 || offsets[i] > dataSize)
            return CA_Fail(error, "offset %i (%i) lies outside the data file of %lld bytes", i, offsets[i],
                           static_cast<long long>(dataSize));
        // Equal neighbours pass and make an empty chunk, while the order keeps sizes from going
        // negative: offsets 0, 10, 10, 25 give sizes 10, 0 and 15.
        if (i > 0 && offsets[i] < offsets[i - 1])
            return CA_Fail(error, "offset %i (%i) lies before offset %i (%i)", i, offsets[i], i - 1, offsets[i - 1]);
    }
    return true;
}

void CA_OpenAudioArchive() {
    CA_DataFileName(audioHeadName, sizeof audioHeadName, "audiohed");
    CA_DataFileName(audioFileName, sizeof audioFileName, "audiot");
    uint8_t* bytes;
    size_t size;
    if (!CA_ReadWholeFile(audioHeadName, &bytes, &size)) CA_ReportMissingFile(audioHeadName);
    // The division drops one to three stray bytes at the end of the header file.
    audioOffsetCount = static_cast<int>(size / 4);
    audioOffsets = static_cast<int32_t*>(CA_Allocate(audioOffsetCount * sizeof(int32_t), __FILE__, __LINE__));
    for (int i = 0; i < audioOffsetCount; i++) audioOffsets[i] = static_cast<int32_t>(CA_ReadLong(bytes + 4 * i));
    std::free(bytes);
    audioFile = std::fopen(audioFileName, "rb");
    if (!audioFile) CA_ReportMissingFile(audioFileName);
    std::string error;
    if (!CA_CheckAudioOffsets(audioOffsets, audioOffsetCount, CA_FileSize(audioFile), error))
        EndProgram("%s is damaged: %s!", audioHeadName, error.c_str());
    // The last offset only closes the last chunk, so there is one chunk fewer than offsets; an
    // empty table gives 0 instead of -1.
    audioChunkCount = audioOffsetCount > 0 ? audioOffsetCount - 1 : 0;
    audioChunks = static_cast<uint8_t**>(CA_Allocate(audioChunkCount * sizeof(uint8_t*), __FILE__, __LINE__));
    loadedEffectMode = EFFECT_OFF;
}

int CA_AudioChunkSize(int chunk) {
    CheckChunkNumber(chunk);
    // Reading entry chunk + 1 stays inside the table because valid chunk numbers end at
    // audioOffsetCount - 2.
    return audioOffsets[chunk + 1] - audioOffsets[chunk];
}

int CA_LoadAudioChunk(int chunk) {
    int size = CA_AudioChunkSize(chunk);
    // A loaded chunk is not read again, so pointers to its block stay valid until it is freed.
    if (audioChunks[chunk]) return size;
    // An empty chunk still gets a (one-byte) block so that it counts as loaded;
    // its users check the size.
    uint8_t* block = static_cast<uint8_t*>(CA_Allocate(size, __FILE__, __LINE__));
    ReadChunkBytes(chunk, audioOffsets[chunk], block, size);
    audioChunks[chunk] = block;
    return size;
}

// Loads like CA_LoadAudioChunk but reads the header and the rest separately, and refuses a chunk
// too short for the header. It returns no size.
void CA_LoadAdLibEffectChunk(int chunk) {
    int size = CA_AudioChunkSize(chunk);
    if (audioChunks[chunk]) return;
    // Copying the header into a shorter block would write past it.
    if (size < ADLIBCHUNKHEADER)
        EndProgram("AdLib effect chunk %i of %s is %i bytes, shorter than its %i-byte header!", chunk, audioFileName,
                   size, ADLIBCHUNKHEADER);
    // This overwrites the start of the shared readBuffer, so a caller can't keep data there across
    // the call.
    ReadChunkBytes(chunk, audioOffsets[chunk], readBuffer, ADLIBCHUNKHEADER);
    uint8_t* block = static_cast<uint8_t*>(CA_Allocate(size, __FILE__, __LINE__));
    std::memcpy(block, readBuffer, ADLIBCHUNKHEADER);
    // A 40-byte chunk has 17 bytes left to read here, and one of exactly 23 bytes has none.
    ReadChunkBytes(chunk, audioOffsets[chunk] + ADLIBCHUNKHEADER, block + ADLIBCHUNKHEADER, size - ADLIBCHUNKHEADER);
    audioChunks[chunk] = block;
}

void CA_FreeAudioChunk(int chunk) {
    CheckChunkNumber(chunk);
    // Freeing a chunk that isn't loaded does nothing, and the emptied slot lets a later load read
    // it again.
    std::free(audioChunks[chunk]);
    audioChunks[chunk] = nullptr;
}

// A second call finds no file, no chunks and null tables, so it changes nothing.
void CA_CloseAudioArchive() {
    if (audioFile) std::fclose(audioFile);
    audioFile = nullptr;
    // Whatever is still loaded (the effect set, a song) goes with the archive.
    for (int chunk = 0; chunk < audioChunkCount; chunk++) CA_FreeAudioChunk(chunk);
    std::free(audioChunks);
    std::free(audioOffsets);
    audioChunks = nullptr;
    audioOffsets = nullptr;
    // The counts are cleared only after the loop, since CA_FreeAudioChunk checks its chunk number
    // against audioChunkCount.
    audioChunkCount = audioOffsetCount = 0;
    loadedEffectMode = EFFECT_OFF;
}
