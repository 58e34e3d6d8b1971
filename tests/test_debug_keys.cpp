/*
 * Tests the border colour mapping and the screenshot key's work. TakeScreenshot also shows a
 * message that waits for a key, so the fixture sets up a test screen, a font and the latches, and
 * an SDL timer taps Return while the test runs.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "data/graphics_archive.h"
#include "debug/debug_keys.h"
#include "input/input.h"
#include "input_fixture.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video_fixture.h"

namespace {

TEST(DebugKeys, BorderColourEntriesMapOntoThePalette) {
    const std::pair<int, int> cases[] = {{0, 127}, {29, 243}, {30, 19}, {56, 123}, {57, 127}, {99, 127}};
    for (auto [entry, color] : cases) EXPECT_EQ(BorderColorForEntry(entry), color) << entry;
}

// Presses and releases Return every 30 ms so that the acknowledgement of a
// debug message always finds a fresh key press.
Uint32 PressReturn(Uint32 interval, void*) {
    PushKeyTap(SDLK_RETURN);
    // SDL calls again after the returned time; returning 0 would end the timer.
    return interval;
}

struct ScreenshotTest : testing::Test {
    TestScreen screen{320, 200};
    TestGraphicsArchive archive{TestGraphicsSet()};
    SDL_TimerID timer = 0;
    void SetUp() override {
        SDL_InitSubSystem(SDL_INIT_TIMER);
        CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
        currentFont = 0;
        VL_LoadLatches();
        timer = SDL_AddTimer(30, PressReturn, nullptr);
    }
    void TearDown() override {
        // Stopped first, so that no further taps are pushed while the rest is taken down.
        SDL_RemoveTimer(timer);
        VL_FreeLatches();
    }
    static bool Exists(const char* name) {
        FILE* file = std::fopen(name, "rb");
        if (file) std::fclose(file);
        return file != nullptr;
    }
    // An empty file is enough, because only the name has to be taken.
    static void Touch(const char* name) { std::fclose(std::fopen(name, "wb")); }
};

TEST_F(ScreenshotTest, TakesTheFirstFreeNumberAndWritesTheScreen) {
    // Numbers 0, 1 and 3 are taken, so the first shot fills the gap at 2 and the second has to
    // pass 3 and use 4.
    Touch("BSHOT000.BMP");
    Touch("BSHOT001.BMP");
    Touch("BSHOT003.BMP");
    VL_FillScreen(42);
    TakeScreenshot();
    EXPECT_STREQ(screenshotName, "BSHOT002.BMP");
    SDL_Surface* shot = SDL_LoadBMP("BSHOT002.BMP");
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 200);
    ASSERT_EQ(shot->format->BitsPerPixel, 8);
    // The message window is drawn after the shot: a corner keeps the fill.
    EXPECT_EQ(static_cast<uint8_t*>(shot->pixels)[0], 42);
    SDL_FreeSurface(shot);
    TakeScreenshot();
    EXPECT_STREQ(screenshotName, "BSHOT004.BMP");
    EXPECT_TRUE(Exists("BSHOT004.BMP"));
}

}  // namespace
