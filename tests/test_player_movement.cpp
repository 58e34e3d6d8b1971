// Player movement as the movement rule gives it, with the expected steps
// worked out by hand from the rule rather than from our own constants: a
// wrong sign, a swapped axis or a wrong speed moves the player somewhere else.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "input/input.h"
#include "input_fixture.h"
#include "play_fixture.h"
#include "shell/game_loop.h"
#include "shell/play_loop.h"
#include "world/actors.h"
#include "world/control_config.h"
#include "world/level_setup.h"
#include "world/player.h"
#include "world/world_model.h"

namespace {

// An open room of area 1 with the player on (4, 4): every step of a frame
// stays well inside it.
const std::vector<std::string> openRoom = {
    "#########", "#.......#", "#.......#", "#.......#", "#...^...#", "#.......#", "#.......#", "#.......#", "#########",
};

constexpr Fixed16 CENTRE = 4 * 0x10000 + 0x8000;

struct PlayerMovementTest : testing::Test {
    PlayerMovementTest() : world(TestPlaySet({BuildTestMap(openRoom)}, 200)) {}
    void SetUp() override {
        StartTestLevel(0);
        frameTics = 1;
        ClearControls();
    }
    void TearDown() override {
        ClearControls();
        recordingDemo = false;
    }
    static void ClearControls() {
        std::memset(buttonsNow, 0, sizeof buttonsNow);
        std::memset(buttonsPrev, 0, sizeof buttonsPrev);
        turnInput = moveInput = strafeInput = 0;
        turnRemainder = 0;
        IN_ForgetKeys();
    }
    static void HoldKey(SDL_Keycode key) { IN_HandleEvent(KeyEvent(SDL_KEYDOWN, key)); }
    TestPlayWorld world;
};

enum class Control { Forward, Back, StrafeLeftKey, StrafeRightKey, StrafeRightKeyRunning, ButtonRight, ButtonLeft };

struct Step {
    Fixed16 dx, dy;
};

// Expected (dx, dy) of one 1-tic frame for each control, at one angle:
// forward 150 x 100, back 100 x 100, strafe keys 4950 (7500 running),
// the strafe button 150 x |turnInput| = 6000. East is +x, north is -y.
struct AngleCase {
    int16_t angle;
    Step normal[7];
    Step recording[7];  // sign-magnitude product: a whole cosine counts as 0xFFFF
};

const AngleCase angleCases[] = {
    {0,
     {{15000, 0}, {-10000, 0}, {0, -4950}, {0, 4950}, {0, 7500}, {0, 6000}, {0, -6000}},
     {{14999, 0}, {-9999, 0}, {0, -4949}, {0, 4949}, {0, 7499}, {0, 5999}, {0, -5999}}},
    {90,
     {{0, -15000}, {0, 10000}, {-4950, 0}, {4950, 0}, {7500, 0}, {6000, 0}, {-6000, 0}},
     {{0, -14999}, {0, 9999}, {-4949, 0}, {4949, 0}, {7499, 0}, {5999, 0}, {-5999, 0}}},
    {180,
     {{-15000, 0}, {10000, 0}, {0, 4950}, {0, -4950}, {0, -7500}, {0, -6000}, {0, 6000}},
     {{-14999, 0}, {9999, 0}, {0, 4949}, {0, -4949}, {0, -7499}, {0, -5999}, {0, 5999}}},
    {270,
     {{0, 15000}, {0, -10000}, {4950, 0}, {-4950, 0}, {-7500, 0}, {-6000, 0}, {6000, 0}},
     {{0, 14999}, {0, -9999}, {4949, 0}, {-4949, 0}, {-7499, 0}, {-5999, 0}, {5999, 0}}},
    // North-east: the tables hold sin 45 = cos 45 = 46340.
    {45,
     {{10606, -10606}, {-7071, 7071}, {-3500, -3500}, {3500, 3500}, {5303, 5303}, {4243, 4243}, {-4243, -4243}},
     {{10606, -10606}, {-7070, 7070}, {-3500, -3500}, {3500, 3500}, {5303, 5303}, {4242, 4242}, {-4242, -4242}}},
};

const char* const controlNames[] = {"forward",
                                    "back",
                                    "strafe-left key",
                                    "strafe-right key",
                                    "strafe-right key running",
                                    "strafe button right",
                                    "strafe button left"};

void ApplyControl(Control control) {
    switch (control) {
        case Control::Forward: moveInput = -100; break;
        case Control::Back: moveInput = 100; break;
        case Control::StrafeLeftKey: PlayerMovementTest::HoldKey(strafeKeys[SK_LEFT]); break;
        case Control::StrafeRightKey: PlayerMovementTest::HoldKey(strafeKeys[SK_RIGHT]); break;
        case Control::StrafeRightKeyRunning:
            PlayerMovementTest::HoldKey(strafeKeys[SK_RIGHT]);
            buttonsNow[BUTTON_RUN] = 1;
            break;
        case Control::ButtonRight:
            buttonsNow[BUTTON_STRAFE] = 1;
            turnInput = 40;
            break;
        case Control::ButtonLeft:
            buttonsNow[BUTTON_STRAFE] = 1;
            turnInput = -40;
            break;
    }
}

TEST_F(PlayerMovementTest, EveryControlMovesByTheRuleAtEveryAngleInPlayAndWhileRecording) {
    for (const bool recording : {false, true}) {
        for (const AngleCase& angleCase : angleCases) {
            for (int c = 0; c < 7; c++) {
                ClearControls();
                recordingDemo = recording;
                playerActor->x = playerActor->y = CENTRE;
                playerActor->angle = angleCase.angle;
                ApplyControl(static_cast<Control>(c));
                MovePlayer();
                const Step& expected = recording ? angleCase.recording[c] : angleCase.normal[c];
                SCOPED_TRACE(testing::Message() << controlNames[c] << " at angle " << angleCase.angle
                                                << (recording ? " while recording" : ""));
                EXPECT_EQ(playerActor->x - CENTRE, expected.dx);
                EXPECT_EQ(playerActor->y - CENTRE, expected.dy);
                EXPECT_EQ(playerActor->angle, angleCase.angle) << "moving never turns";
            }
        }
    }
}

TEST_F(PlayerMovementTest, WithoutTheStrafeButtonTurnInputTurnsInsteadOfStepping) {
    playerActor->x = playerActor->y = CENTRE;
    playerActor->angle = 90;
    turnInput = 40;  // two whole degrees clockwise
    MovePlayer();
    EXPECT_EQ(playerActor->angle, 88);
    EXPECT_EQ(playerActor->x, CENTRE);
    EXPECT_EQ(playerActor->y, CENTRE);
    turnInput = -100;  // five degrees counter-clockwise
    MovePlayer();
    EXPECT_EQ(playerActor->angle, 93);
}

DemoFrame Frame(int buttons, int turn, int move) {
    return DemoFrame{static_cast<uint8_t>(buttons), static_cast<int8_t>(turn), static_cast<int8_t>(move), 0};
}

// A recorded route replayed through the real play loop in 4-tic frames:
// north three tiles, then the strafe button two tiles east, then a quarter
// turn left and back one tile east (the player then faces west).
TEST_F(PlayerMovementTest, AReplayedDemoEndsOnTheTileItsRouteLeadsTo) {
    std::vector<DemoFrame> route;
    route.insert(route.end(), 10, Frame(0, 0, -33));                 // 10 x 19799 north
    route.insert(route.end(), 8, Frame(1 << BUTTON_STRAFE, 25, 0));  // 8 x 14999 east
    route.insert(route.end(), 9, Frame(0, -50, 0));                  // 9 x 10 degrees left
    route.insert(route.end(), 3, Frame(0, 0, 25));                   // 3 x 9999 backward, east
    std::vector<uint8_t> image(DEMOHEADER + DEMORECORD * route.size());
    for (size_t i = 0; i < route.size(); i++) EncodeDemoFrame(route[i], &image[DEMOHEADER + DEMORECORD * i]);

    recordingDemo = true;
    demoPlayback = image.data() + DEMOHEADER;
    demoPlaybackEnd = image.data() + image.size();
    RunPlayLoop();
    demoPlayback = demoPlaybackEnd = nullptr;

    EXPECT_EQ(playerActor->angle, 180);
    EXPECT_EQ(playerActor->y, CENTRE - 10 * 19799);
    EXPECT_EQ(playerActor->x, CENTRE + 8 * 14999 + 3 * 9999);
    EXPECT_EQ(playerActor->gridX, 6);
    EXPECT_EQ(playerActor->gridY, 1);
}

}  // namespace
