// Reading the controls and running a frame's simulation must allocate
// nothing: every C++ allocation is counted while a frame runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "input/input.h"
#include "input_fixture.h"
#include "play_fixture.h"
#include "shell/play_loop.h"
#include "view/frame.h"
#include "world/actors.h"
#include "world/control_config.h"
#include "world/doors.h"
#include "world/palette_flashes.h"
#include "world/world_model.h"

#if defined(__SANITIZE_ADDRESS__)
#define TVK_COUNT_ALLOCATIONS 0  // the sanitizer owns operator new
#else
#define TVK_COUNT_ALLOCATIONS 1
#endif

namespace {
// Raised only around the calls under test, so allocations made by the test framework or by pushing
// events do not count.
bool countingAllocations;
int allocationsCounted;
}  // namespace

#if TVK_COUNT_ALLOCATIONS
// Replaces the allocator for the whole test program. A size of 0 asks for one byte, because
// malloc(0) may return null and that would be taken for exhausted memory.
void* operator new(std::size_t size) {
    if (countingAllocations) allocationsCounted++;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory comes from malloc above, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

const std::vector<std::string> busyRows = {
    "##########", "#........#", "#.>..|.s.#", "#........#", "##########",
};

TEST(FrameAllocations, ControlsAndSimulationAllocateNothing) {
    if (!TVK_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the sanitizer";
    TestPlayWorld world(TestPlaySet({BuildTestMap(busyRows)}));
    StartTestLevel(0);
    IN_Init();
    SetDefaultControlTables();
    ClearFlashes();
    // Key events in the queue and held keys, as in play.
    for (SDL_Keycode key : {SDLK_w, SDLK_LEFT, SDLK_LCTRL, SDLK_SPACE, SDLK_a}) PushKeyEvent(SDL_KEYDOWN, key);
    // One read happens uncounted, which keeps one-time work on first use out of the total.
    ReadControls();

    for (int frame = 0; frame < 200; frame++) {
        // The pattern repeats every four frames: press left, press right, release left, release
        // right. Presses and releases thus both pass through the counted code.
        PushKeyEvent(frame % 4 < 2 ? SDL_KEYDOWN : SDL_KEYUP, frame % 2 ? SDLK_RIGHT : SDLK_LEFT);
        countingAllocations = true;
        ReadControls();
        playerNoise = 0;
        AdvanceDoors();
        MovePushWall();
        for (Actor* actor = playerActor; actor; actor = actor->nextActor) UpdateActor(actor);
        countingAllocations = false;
    }
    countingAllocations = false;
    IN_Close();
    EXPECT_EQ(allocationsCounted, 0);
}

}  // namespace
