// Headless screens and a small graphics archive shared by the video and
// status-bar tests.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "data/data_set.h"
#include "scratch_directory.h"

// A death-test pattern that matches the text literally.
std::string LiteralPattern(const std::string& text);

// Runs a statement that must end the program with a fatal message; the
// message is printed on standard output, so the child sends that to the
// stream the death test reads.
#define EXPECT_FATAL(statement, message) \
    EXPECT_EXIT(                         \
        {                                \
            dup2(2, 1);                  \
            statement;                   \
        },                               \
        testing::ExitedWithCode(1), LiteralPattern(message))

// A window of the given size on the dummy video driver for one scope.
struct TestScreen {
    TestScreen(unsigned width, unsigned height);
    ~TestScreen();
};

// The colour the window shows at (x, y), read back from the renderer.
SDL_Color PresentedColor(int x, int y);

// The fixture's graphics: font 0 of height TESTFONTHEIGHT whose glyphs are
// TestGlyphWidth columns wide, solid blocks except the checkerboard '#'; picture chunk TESTPICCHUNK of
// TESTPICWIDTH x TESTPICHEIGHT with TestPicturePixel; the status bar in
// TESTSTATUSBARCOLOR; every latched picture an 8 x 8 block in the colour of
// its chunk number; frame tiles with TestTilePixel.
constexpr int TESTFONTHEIGHT = 10;
constexpr int TESTPICCHUNK = 3;
constexpr int TESTPICWIDTH = 16;
constexpr int TESTPICHEIGHT = 8;
constexpr uint8_t TESTSTATUSBARCOLOR = 5;
int TestGlyphWidth(uint8_t c);
bool TestGlyphPixelSet(uint8_t c, int column, int row);
uint8_t TestPicturePixel(int x, int y);
uint8_t TestTilePixel(int tile, int x, int y);
DataSet TestGraphicsSet();

// Writes the graphics archive of a set into a fresh directory, works in that
// directory and opens the archive for one scope.
struct TestGraphicsArchive {
    explicit TestGraphicsArchive(const DataSet& set);
    ~TestGraphicsArchive();
    ScratchDirectory scratch{"video"};
};
