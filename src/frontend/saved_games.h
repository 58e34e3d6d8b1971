// Saved games: the snapshot of a running level written after the 32-byte slot
// name, its checksum, and the set-up of a new game record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int SAVE_NAME_BYTES = 32;                  // slot name at the start of the file
constexpr int SAVE_ACTOR_RECORD = 73;                // bytes of one actor record
constexpr int SAVE_ACTORS_OFFSET = 13854;            // first actor record, from the file start
constexpr int SAVE_TAIL_BYTES = 51220;               // statics count to music offset
constexpr uint32_t SAVE_END_ACTIVITY = 0xFFFFFFFFu;  // activity of the end record

// Writes the snapshot into a file positioned at offset 32. A non-zero x or y
// animates the disk picture there. Always true.
bool SaveGameState(FILE* file, int x, int y);
// Reads the snapshot from a file positioned at offset 32 and rebuilds the
// level. False (world untouched, a message box shown) for a file that ends
// early or holds more actors than the pool.
bool LoadGameState(FILE* file, int x, int y);
// Adds the XOR of every pair of neighbouring bytes to sum.
int32_t SaveChecksum(const uint8_t* bytes, int length, int32_t sum);
// Clears the game record and sets up a new game.
void SetupNewGame(int difficulty, int episode);

// The checking form of the reader: validates a snapshot image (the bytes from
// offset 32 on) without touching the world. On failure returns false and
// puts the reason into message.
bool CheckSavedGameImage(const uint8_t* data, size_t size, std::string& message);
// Builds the snapshot image of the running level (the bytes from offset 32 on).
std::string BuildSavedGameImage();
