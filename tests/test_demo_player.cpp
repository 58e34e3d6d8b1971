/*
 * Replays made-up demos on map 0 in a child process and compares the outcomes: the same input
 * twice, one thread against MAXTHREADCOUNT, and standing against walking. These tests skip
 * themselves when the packed data set is not there. The last test hands over an image that is no
 * demo and expects an error text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "base/run_options.h"
#include "demo_player.h"
#include "shell/game_loop.h"

namespace {

// The path is relative, so the directory the tests are started from decides. One file stands for
// the whole set.
bool HaveOurDataSet() {
    struct stat info;
    return stat("gamedata/vswap.tvk", &info) == 0;
}

// Walks, turns both ways, strafes with the strafe button and fires: every
// kind of input a recording holds.
std::vector<DemoFrame> WalkAndLookAround() {
    std::vector<DemoFrame> frames;
    // Appends count copies of one frame; the calls below add up to 145 frames.
    auto add = [&](int count, DemoFrame frame) { frames.insert(frames.end(), count, frame); };
    add(40, DemoFrame{0, 0, -33, 0});
    // Buttons are single bits, so the button number is a shift and not the value itself.
    add(20, DemoFrame{1 << BUTTON_RUN, 25, -50, 0});
    add(10, DemoFrame{1 << BUTTON_ATTACK, 0, 0, 0});
    add(5, DemoFrame{0, 0, 0, 0});
    add(30, DemoFrame{1 << BUTTON_STRAFE, -33, -20, 0});
    add(30, DemoFrame{0, -40, 33, -33});
    add(10, DemoFrame{1 << BUTTON_ATTACK, 10, 0, 0});
    return frames;
}

TEST(DemoPlayer, ADemoOnMapZeroReplaysTheSameOnEveryRun) {
    if (!HaveOurDataSet()) GTEST_SKIP() << "needs the packed data set in ./gamedata";
    const std::vector<DemoFrame> script = WalkAndLookAround();
    const std::vector<uint8_t> image = BuildDemoImage(0, script);
    DemoOutcome first{}, second{};
    std::string error;
    ASSERT_TRUE(PlayDemoInChild(image, first, error)) << error;
    ASSERT_TRUE(PlayDemoInChild(image, second, error)) << error;

    EXPECT_EQ(std::memcmp(first.gameRecord, second.gameRecord, sizeof first.gameRecord), 0) << "final game record";
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(first.y, second.y);
    EXPECT_EQ(first.angle, second.angle);
    EXPECT_EQ(first.frameHash, second.frameHash) << "last frame";
    EXPECT_EQ(first.exit, second.exit);
    EXPECT_EQ(first.frames, second.frames);
    // Outcomes start zeroed, so two replays that drew nothing would agree; a nonzero hash rules
    // that out.
    EXPECT_NE(first.frameHash, 0u);
    // A replay may end for another reason before the script runs out, and then its length is not
    // held against the script's.
    if (first.exit == EXIT_COMPLETED) {
        EXPECT_EQ(first.frames, static_cast<int>(script.size())) << "the whole demo ran";
    }
}

TEST(DemoPlayer, OneThreadAndEightDrawTheSameReplay) {
    if (!HaveOurDataSet()) GTEST_SKIP() << "needs the packed data set in ./gamedata";
    const std::vector<uint8_t> image = BuildDemoImage(0, WalkAndLookAround());
    DemoOutcome alone{}, shared{};
    std::string error;
    ASSERT_TRUE(PlayDemoInChild(image, alone, error, 1)) << error;
    ASSERT_TRUE(PlayDemoInChild(image, shared, error, MAXTHREADCOUNT)) << error;
    EXPECT_EQ(alone.frameHash, shared.frameHash) << "last frame";
    EXPECT_EQ(std::memcmp(alone.gameRecord, shared.gameRecord, sizeof alone.gameRecord), 0) << "final game record";
    EXPECT_EQ(alone.frames, shared.frames);
    EXPECT_NE(alone.frameHash, 0u);
}

TEST(DemoPlayer, WalkingChangesWhereThePlayerEnds) {
    if (!HaveOurDataSet()) GTEST_SKIP() << "needs the packed data set in ./gamedata";
    DemoOutcome standing{}, walking{};
    std::string error;
    // Both demos last 40 frames and differ in one value, 0 against -33, so a different end
    // position comes from that input.
    ASSERT_TRUE(PlayDemoInChild(BuildDemoImage(0, std::vector<DemoFrame>(40, DemoFrame{0, 0, 0, 0})), standing, error))
        << error;
    ASSERT_TRUE(PlayDemoInChild(BuildDemoImage(0, std::vector<DemoFrame>(40, DemoFrame{0, 0, -33, 0})), walking, error))
        << error;
    EXPECT_TRUE(standing.x != walking.x || standing.y != walking.y);
    EXPECT_NE(standing.frameHash, walking.frameHash);
}

// The DISABLED_ prefix keeps this out of ordinary runs; it runs only when disabled tests are asked
// for. It is the child's side of a replay and checks nothing itself.
TEST(DemoPlayerChild, DISABLED_Replay) { RunDemoPlayerChild(); }

TEST(DemoPlayer, AnImageThatIsNoDemoIsRefused) {
    DemoOutcome outcome{};
    std::string error;
    // Runs in this process and needs no data set, since the image has to be refused.
    EXPECT_FALSE(PlayDemo({1, 200, 0, 0}, outcome, error));
    EXPECT_NE(error, "");
}

}  // namespace
