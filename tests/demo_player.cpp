/*
 * Replays a demo image through the real play loop and records the state the game ends in, either
 * in this process or in a fresh run of the same test program. For a fresh run the parent saves the
 * image, starts its own executable with the paths in environment variables and reads the outcome
 * struct back as raw bytes; the child replays the image and writes that struct. The play loop
 * takes its input through the globals demoPlayback and demoPlaybackEnd, which point into the
 * caller's image, so the image must stay alive and unmoved until the replay ends.
 */
#include "demo_player.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/saved_games.h"
#include "input/input.h"
#include "shell/game_loop.h"
#include "shell/options.h"
#include "shell/play_loop.h"
#include "shell/startup.h"
#include "video/screen.h"
#include "world/level_setup.h"
#include "world/status_bar.h"

namespace {

// Mixes in screenWidth bytes of each row and skips the rest up to bufferStride, so row padding
// can't change the result. A buffer that can't be locked gives 0.
uint64_t HashScreen() {
    uint64_t hash = 1469598103934665603ull;
    const uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    if (!pixels) return 0;
    for (unsigned y = 0; y < screenHeight; y++)
        for (unsigned x = 0; x < screenWidth; x++) hash = (hash ^ pixels[y * bufferStride + x]) * 1099511628211ull;
    VL_UnlockBuffer(offscreenBuffer);
    return hash;
}

// The environment is read on the first call only. The defaults go in first, since setting them
// later would undo the window and resolution chosen here.
void StartProgramOnce() {
    static bool started = false;
    if (started) return;
    SetDefaultOptions();
    if (const char* threads = std::getenv("DEMOPLAYER_THREADS")) threadCount = std::atoi(threads);
    startFullScreen = false;
    screenWidth = 320;
    screenHeight = 200;
    FindDataFiles();
    InitSystem();
    started = true;
}

}  // namespace

// Bytes 1 and 2 hold the size of the whole image, header included, low byte first: 1000 bytes
// (0x3E8) are stored as E8 03. The size must fit in 16 bits.
std::vector<uint8_t> BuildDemoImage(int map, const std::vector<DemoFrame>& frames) {
    std::vector<uint8_t> image(DEMOHEADER + DEMORECORD * frames.size());
    image[0] = static_cast<uint8_t>(map);
    image[1] = static_cast<uint8_t>(image.size() & 0xFF);
    image[2] = static_cast<uint8_t>(image.size() >> 8);
    for (size_t i = 0; i < frames.size(); i++) EncodeDemoFrame(frames[i], &image[DEMOHEADER + DEMORECORD * i]);
    return image;
}

bool PlayDemo(const std::vector<uint8_t>& image, DemoOutcome& outcome, std::string& error) {
    int map;
    int32_t length;
    char message[128];
    if (!ParseDemoHeader(image.data(), static_cast<int32_t>(image.size()), &map, &length, message, sizeof message)) {
        error = message;
        return false;
    }
    StartProgramOnce();
    // As the recorder does: difficulty 2, the fixed random start, and the
    // simulation running as while recording.
    SetupNewGame(2, map / 10);
    // The header's map number holds both parts: 23 means episode 2, map 3.
    gameState.mapInEpisode = static_cast<int16_t>(map % 10);
    newGameRequested = false;
    // Set before the level is built and kept through play, because enemies move differently at
    // doors while it is on.
    recordingDemo = true;
    DrawGameScreen();
    SetupLevel();
    demoPlayback = image.data() + DEMOHEADER;
    // The end comes from the length in the header, not from the size of the vector.
    demoPlaybackEnd = image.data() + length;
    int frames = 0;
    const uint8_t* before = demoPlayback;
    RunPlayLoop();
    // The play loop advances demoPlayback, so the distance covered counts the records used. It has
    // to be taken before the pointers are cleared.
    frames = static_cast<int>((demoPlayback - before) / DEMORECORD);
    demoPlayback = demoPlaybackEnd = nullptr;
    recordingDemo = false;

    WriteGameProgressRecord(gameState, outcome.gameRecord);
    outcome.x = playerActor->x;
    outcome.y = playerActor->y;
    outcome.angle = playerActor->angle;
    outcome.exit = exitReason;
    outcome.frameHash = HashScreen();
    outcome.frames = frames;
    return true;
}

// `error` must be empty on entry: a message left in it counts as a failed write.
bool PlayDemoInChild(const std::vector<uint8_t>& image, DemoOutcome& outcome, std::string& error, int threads) {
    char pattern[] = "/tmp/tvk-demo-XXXXXX";
    const std::string directory = mkdtemp(pattern);
    const std::string in = directory + "/demo.tvk", out = directory + "/outcome";
    std::FILE* file = std::fopen(in.c_str(), "wb");
    if (!file || std::fwrite(image.data(), 1, image.size(), file) != image.size()) error = "can't write " + in;
    if (file) std::fclose(file);
    if (!error.empty()) return false;

    // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
    char self[4096] = "";
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        error = "can't find this test program";
        return false;
    }
    const std::string command = "DEMOPLAYER_THREADS=" + std::to_string(threads) + " DEMOPLAYER_IN='" + in +
                                "' DEMOPLAYER_OUT='" + out + "' '" + self +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=DemoPlayerChild.DISABLED_Replay > '" +
                                directory + "/log' 2>&1";
    const int status = std::system(command.c_str());
    file = std::fopen(out.c_str(), "rb");
    // Copying the raw struct works because both processes run the same executable and so agree on
    // its layout.
    const bool read = file && std::fread(&outcome, sizeof outcome, 1, file) == 1;
    if (file) std::fclose(file);
    // Success means that a whole outcome came back; the exit status only goes into the message.
    // After a failure the directory stays, so that the log can be read.
    if (!read)
        error = "the replay did not finish (status " + std::to_string(status) + ", see " + directory + "/log)";
    else
        std::system(("rm -rf '" + directory + "'").c_str());
    return read;
}

void RunDemoPlayerChild() {
    const char* in = std::getenv("DEMOPLAYER_IN");
    const char* out = std::getenv("DEMOPLAYER_OUT");
    ASSERT_TRUE(in && out) << "run by PlayDemoInChild only";
    std::FILE* file = std::fopen(in, "rb");
    ASSERT_TRUE(file);
    std::vector<uint8_t> image;
    // The int keeps EOF apart from a data byte of 0xFF.
    for (int c; (c = std::fgetc(file)) != EOF;) image.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    DemoOutcome outcome{};
    std::string error;
    // A failed assertion returns before the outcome file is made, which the parent reports as an
    // unfinished replay.
    ASSERT_TRUE(PlayDemo(image, outcome, error)) << error;
    file = std::fopen(out, "wb");
    ASSERT_TRUE(file);
    EXPECT_EQ(std::fwrite(&outcome, sizeof outcome, 1, file), 1u);
    std::fclose(file);
}
