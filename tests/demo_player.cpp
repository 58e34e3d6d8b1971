#include "demo_player.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "input/input.h"
#include "shell/options.h"
#include "shell/saved_games.h"
#include "shell/startup.h"
#include "video/screen.h"
#include "world/level_setup.h"
#include "world/play_loop.h"
#include "world/status_bar.h"

namespace {

uint64_t HashScreen() {
    uint64_t hash = 1469598103934665603ull;
    const uint8_t* pixels = VL_LockBuffer(offscreenBuffer);
    if (!pixels) return 0;
    for (unsigned y = 0; y < screenHeight; y++)
        for (unsigned x = 0; x < screenWidth; x++) hash = (hash ^ pixels[y * bufferStride + x]) * 1099511628211ull;
    VL_UnlockBuffer(offscreenBuffer);
    return hash;
}

void StartProgramOnce() {
    static bool started = false;
    if (started) return;
    SetDefaultOptions();
    startFullScreen = false;
    screenWidth = 320;
    screenHeight = 200;
    FindDataFiles();
    InitSystem();
    started = true;
}

}  // namespace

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
    gameState.mapInEpisode = static_cast<int16_t>(map % 10);
    newGameRequested = false;
    recordingDemo = true;
    DrawGameScreen();
    SetupLevel();
    demoPlayback = image.data() + DEMOHEADER;
    demoPlaybackEnd = image.data() + length;
    int frames = 0;
    const uint8_t* before = demoPlayback;
    RunPlayLoop();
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

bool PlayDemoInChild(const std::vector<uint8_t>& image, DemoOutcome& outcome, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "no pipe";
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        DemoOutcome result{};
        std::string childError;
        const bool played = PlayDemo(image, result, childError);
        if (played && write(fds[1], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) _exit(3);
        _exit(played ? 0 : 2);
    }
    close(fds[1]);
    const ssize_t got = read(fds[0], &outcome, sizeof outcome);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof outcome) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the replay did not finish (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}
