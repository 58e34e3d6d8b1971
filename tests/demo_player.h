// The test suite's demo player: replays a demo image through the real play
// loop in fixed 4-tic frames (the game itself has no playback).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/game_loop.h"
#include "world/world_model.h"

struct DemoOutcome {
    uint8_t gameRecord[GAMEPROGRESS_RECORD_SIZE];  // the final game record as saved games store it
    Fixed16 x, y;
    int16_t angle;
    ExitReason exit;
    uint64_t frameHash;  // FNV-1a of the last frame's screen buffer
    int frames;
};

// A demo image from a header and frames, as the recorder lays it out.
std::vector<uint8_t> BuildDemoImage(int map, const std::vector<DemoFrame>& frames);

// Starts the program's subsystems on the data set in ./gamedata at 320 x 200
// (once per process), sets up a new game at the demo's map as the recorder
// does and replays it. False with a message for an image that is no demo.
bool PlayDemo(const std::vector<uint8_t>& image, DemoOutcome& outcome, std::string& error);

// PlayDemo in a fresh run of this test program, so that every replay starts
// from a freshly started program: the image and the outcome travel through
// files named by DEMOPLAYER_IN and DEMOPLAYER_OUT, and the run executes only
// the disabled test DemoPlayerChild.DISABLED_Replay, which calls
// RunDemoPlayerChild. The child draws the view on `threads` threads (0: the
// default count).
bool PlayDemoInChild(const std::vector<uint8_t>& image, DemoOutcome& outcome, std::string& error, int threads = 0);
void RunDemoPlayerChild();
