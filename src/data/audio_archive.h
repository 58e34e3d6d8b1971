// The audio archive: effect and music chunks stored uncompressed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int FIRSTPCEFFECTCHUNK = 0;      // PC-speaker form of sound n: chunk n
constexpr int FIRSTADLIBEFFECTCHUNK = 87;  // AdLib form of sound n: chunk 87 + n
constexpr int EFFECTSETSIZE = 87;
constexpr int ADLIBCHUNKHEADER = 23;  // int32 length, uint16 priority, 16 + 1 instrument bytes

enum EffectMode { EFFECT_OFF = 0, EFFECT_PCSPEAKER = 1, EFFECT_ADLIB = 2 };

extern int32_t* audioOffsets;  // audioOffsetCount entries
extern int audioOffsetCount;
extern int audioChunkCount;    // audioOffsetCount - 1 chunks
extern uint8_t** audioChunks;  // audioChunkCount pointers, null when not loaded
extern int loadedEffectMode;   // the EffectMode of the set in memory

// Opening is the last step of CA_OpenArchives (map_archive.h).
void CA_OpenAudioArchive();
// Returns the chunk's size and loads it if needed. A chunk number outside the
// offset table, or a chunk outside the data file, is fatal.
int CA_LoadAudioChunk(int chunk);
void CA_LoadAdLibEffectChunk(int chunk);
// Frees a loaded chunk and empties its slot.
void CA_FreeAudioChunk(int chunk);
// The size of a chunk from the offsets, loaded or not; fatal outside the table.
int CA_AudioChunkSize(int chunk);
void CA_CloseAudioArchive();

// Checks an offset table against the data file's size: false with a message
// when an offset is negative, goes backwards or reaches past the data.
bool CA_CheckAudioOffsets(const int32_t* offsets, int count, int64_t dataSize, std::string& error);
