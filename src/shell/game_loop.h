// A game from its first level to its end: level order, death, victory;
// demo recording and the demo file format.
#pragma once
#include <cstdint>

// ---- demos -------------------------------------------------------------------
// File: byte 0 map (episode * 10 + map), bytes 1..2 total length (LE),
// byte 3 zero, then one 4-byte record per 4-tic frame: buttons 0..7 as bits,
// then turnInput, moveInput, strafeInput per tic as signed bytes.

constexpr int DEMOHEADER = 4;
constexpr int DEMORECORD = 4;
constexpr int DEMOFRAMETICS = 4;
constexpr int DEMOBUFFERSIZE = 8192;
constexpr int DEMOENDMARGIN = 8;  // recording stops this close to the buffer end

extern uint8_t* demoData;
extern uint8_t* demoCursor;  // write position
extern uint8_t* demoEnd;

// One recorded frame of input, as stored in a demo record.
struct DemoFrame {
    uint8_t buttons;
    int8_t turn, move, strafe;
};
void EncodeDemoFrame(const DemoFrame& frame, uint8_t* record);
DemoFrame DecodeDemoFrame(const uint8_t* record);

// Reads the header of a demo image. False (with a message) when the image
// is shorter than its header or than its length field, the length is not 4
// plus a multiple of 4, or the map is outside 0..59. Bytes beyond the length
// are ignored.
bool ParseDemoHeader(const uint8_t* data, int32_t size, int* map, int32_t* length, char* message, int messageSize);

// Replay source of the test suite's demo player (the game has no playback):
// while demoPlayback is set, ReadControls takes each frame from the records
// up to demoPlaybackEnd instead of the devices, in fixed 4-tic frames without
// pacing; running out of records ends play as a completed level.
extern const uint8_t* demoPlayback;
extern const uint8_t* demoPlaybackEnd;

void BeginDemoRecording(int map);
void EndDemoRecording();      // asks for a number 0..9 and writes DEMO?.tvk
void RecordDemoFromPrompt();  // asks for a level, records one demo of it

// ---- the game ----------------------------------------------------------------

// The map that follows mapInEpisode after a completed level (secret: through
// the secret elevator).
int NextMapAfter(int mapInEpisode, bool secret);

void RunGame();

// A new game on map `map` (0..MAPCOUNT-1) at difficulty Normal, without the
// menus; returns when the game has ended.
void RunGameOnMap(int map);
void PlayerDeath();
