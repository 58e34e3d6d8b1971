/*
 * Checks text output in windows by drawing on a 320 x 200 screen and reading single pixels back,
 * and drives the line editor with scripted keys. Cursor, window and colours are globals that each
 * fixture test sets before it draws. US_EditLine does not return until the line is confirmed or
 * cancelled, so RunEditCase starts an SDL timer whose callback, FeedEditor, queues the keys while
 * the editor runs. The callback watches the event queue and the count of presented frames to give
 * every step a pass of its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/graphics_archive.h"
#include "frontend/menu_screens.h"
#include "input/input.h"
#include "input/key_names.h"
#include "input_fixture.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "video_fixture.h"
#include "world/world_model.h"

namespace {

// Both differ from 0, the cleared screen, and from 15, the fill of a window, so a pixel tells
// whether it was drawn, erased or never touched.
constexpr uint8_t INK = 33;
constexpr uint8_t PAPER = 7;

struct TextTest : testing::Test {
    TestScreen screen{320, 200};
    TestGraphicsArchive archive{TestGraphicsSet()};
    void SetUp() override {
        CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
        currentFont = 0;
        textColor = INK;
        textBackColor = PAPER;
        VL_FillScreen(0);
    }
    // True when the block of a glyph of the test font starts at (x, y).
    static bool GlyphAt(int x, int y) {
        // Checks the top and bottom pixel of the left column, and that no ink lies directly to the
        // left, so a position inside a glyph does not pass. At x 0 there is no left neighbour to
        // read.
        return VL_GetPixel(x, y) == INK && VL_GetPixel(x, y + TESTFONTHEIGHT - 1) == INK &&
               (x == 0 || VL_GetPixel(x - 1, y) != INK);
    }
    static void SetWindow(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
        textWindowLeft = left;
        textWindowTop = top;
        textWindowWidth = width;
        textWindowHeight = height;
    }
};

TEST_F(TextTest, WriteTextFollowsNewlines) {
    // The window's left edge, 5, differs from the cursor's start at 20, which shows that a newline
    // returns to the window and not to where the text began.
    SetWindow(5, 0, 200, 100);
    textCursorX = 20;
    textCursorY = 30;
    US_WriteText("AB\nC");
    EXPECT_TRUE(GlyphAt(20, 30));
    EXPECT_EQ(VL_GetPixel(27, 30), INK);
    EXPECT_EQ(VL_GetPixel(28, 30), 0);
    EXPECT_TRUE(GlyphAt(5, 40));
    EXPECT_EQ(VL_GetPixel(9, 40), 0);
    EXPECT_EQ(textCursorX, 9);  // just right of C
    EXPECT_EQ(textCursorY, 40);
}

TEST_F(TextTest, NumbersAdvanceTheCursorByTheirDigits) {
    SetWindow(0, 0, 320, 200);
    textCursorX = 10;
    textCursorY = 10;
    US_WriteUnsigned(4096);
    EXPECT_EQ(textCursorX, 10 + 16);
    // The minus sign takes a glyph of its own: three characters of 4 pixels make 12.
    US_WriteSigned(-12);
    EXPECT_EQ(textCursorX, 10 + 16 + 12);
    US_WriteSigned(7);
    EXPECT_EQ(textCursorX, 10 + 16 + 12 + 4);
}

TEST_F(TextTest, CenteredLineExactlyAsWideAsTheWindowStartsAtItsLeftEdge) {
    SetWindow(10, 0, 12, 100);
    // "ABC" is 3 * 4 = 12 pixels, the full window width, and fills columns 10 to 21. A fourth
    // letter is a fatal error, not a clipped line.
    textCursorY = 50;
    US_CPrintLine("ABC");
    EXPECT_TRUE(GlyphAt(10, 50));
    EXPECT_EQ(VL_GetPixel(21, 50), INK);
    EXPECT_EQ(VL_GetPixel(22, 50), 0);
    EXPECT_EQ(textCursorY, 60);
    EXPECT_FATAL(US_CPrintLine("ABCD"), "US_CPrintLine() - String exceeds width");
}

TEST_F(TextTest, CenteredLinesShareTheWindowCentre) {
    SetWindow(100, 0, 40, 100);
    textCursorY = 20;
    US_WriteCenteredLines("A\nBBB\n");
    EXPECT_TRUE(GlyphAt(118, 20));  // 100 + (40 - 4) / 2
    EXPECT_TRUE(GlyphAt(114, 30));  // 100 + (40 - 12) / 2
    EXPECT_EQ(textCursorY, 40);     // the closing newline opens no empty line
}

TEST_F(TextTest, CenteringInARectangle) {
    // The text is 8 x 10 pixels. In the first case x is 10 + (20 - 8) / 2 = 16 and y is 20 + (20 -
    // 10) / 2 = 25. The second rectangle is only 5 wide: (5 - 8) / 2 truncates to -1, so the text
    // starts left of it at 19.
    struct Case {
        uint16_t x1, y1, x2, y2;
        int x, y;
    } cases[] = {{10, 20, 30, 40, 16, 25}, {20, 0, 25, 10, 19, 0}, {0, 100, 9, 111, 0, 100}};
    for (const Case& c : cases) {
        VL_FillScreen(0);
        // An arbitrary value that centring has to leave in place.
        textCursorX = 77;
        US_WriteCenteredInRect("AB", c.x1, c.y1, c.x2, c.y2);
        EXPECT_TRUE(GlyphAt(c.x, c.y)) << c.x1 << "," << c.y1;
        EXPECT_EQ(textCursorX, 77);
    }
    SetWindow(40, 60, 28, 20);
    VL_FillScreen(0);
    US_WriteCenteredInWindow("AB");
    EXPECT_TRUE(GlyphAt(50, 65));
}

TEST_F(TextTest, ClearingFillsTheWindowAndHomesTheCursor) {
    SetWindow(8, 16, 24, 8);
    textCursorX = textCursorY = 99;
    US_ClearTextWindow();
    EXPECT_EQ(textCursorX, 8);
    EXPECT_EQ(textCursorY, 16);
    // The fill is 15 even though textBackColor is PAPER. Right and bottom edges are exclusive: 8 +
    // 24 = 32 is the first column left alone.
    EXPECT_EQ(VL_GetPixel(8, 16), 15);
    EXPECT_EQ(VL_GetPixel(31, 23), 15);
    EXPECT_EQ(VL_GetPixel(32, 23), 0);
    EXPECT_EQ(VL_GetPixel(31, 24), 0);
}

TEST_F(TextTest, FramedWindowIsSurroundedByTiles) {
    // Loaded before the window is drawn, since the frame is made of these tiles.
    VL_LoadLatches();
    // Arguments are in tiles of 8 pixels and describe the inside: column 2, row 3 becomes (16,
    // 24). The frame lies one tile further out on every side, so it covers x 8 to 55 and y 16 to
    // 47.
    US_DrawFramedWindow(2, 3, 4, 2);
    EXPECT_EQ(textWindowLeft, 16);
    EXPECT_EQ(textWindowTop, 24);
    EXPECT_EQ(textWindowWidth, 32);
    EXPECT_EQ(textWindowHeight, 16);
    struct Tile {
        int x, y, tile;
    } tiles[] = {{8, 16, 0},  {16, 16, 1}, {40, 16, 1}, {48, 16, 2}, {8, 24, 3},  {8, 32, 3},
                 {48, 24, 4}, {48, 32, 4}, {8, 40, 5},  {16, 40, 6}, {32, 40, 6}, {48, 40, 7}};
    for (const Tile& t : tiles) {
        EXPECT_EQ(VL_GetPixel(t.x, t.y), TestTilePixel(t.tile, 0, 0)) << t.x << "," << t.y;
        EXPECT_EQ(VL_GetPixel(t.x + 7, t.y + 7), TestTilePixel(t.tile, 7, 7)) << t.x << "," << t.y;
    }
    EXPECT_EQ(VL_GetPixel(16, 24), 15);
    EXPECT_EQ(VL_GetPixel(47, 39), 15);
    EXPECT_EQ(VL_GetPixel(56, 16), 0);
    EXPECT_EQ(VL_GetPixel(8, 48), 0);
}

// Starts the text system and tells whether the random index came from the
// millisecond clock (bits 4 to 11) during the call.
bool StartupSeedsFromTheClock() {
    // The clock may move on during the call, so every value between the two readings is accepted.
    // At 5000 ms, for example, 5000 / 16 = 312 and 312 % 256 gives index 56.
    uint32_t before = SDL_GetTicks() / 16;
    US_Startup();
    uint32_t after = SDL_GetTicks() / 16;
    for (uint32_t t = before; t <= after; t++)
        if (randomIndex == static_cast<int>(t % 256)) return true;
    return false;
}

TEST(TextStartup, SeedsTheRandomSourceOncePerRun) {
    // Shut down first, because a start-up that is already in effect would leave the index alone.
    US_Shutdown();
    EXPECT_TRUE(StartupSeedsFromTheClock());
    EXPECT_STRNE(KeyName(SDLK_a), "?") << "the key names are filled";
    randomIndex = 300;  // no seed can give this
    US_Startup();
    EXPECT_EQ(randomIndex, 300) << "a second start-up changes nothing";
    US_Shutdown();
    EXPECT_TRUE(StartupSeedsFromTheClock());
}

// ---- the line editor, fed one group of key events per editor pass ---------

using Step = std::vector<SDL_Event>;
// Both events arrive in one pass, so the key is up again once that pass has taken its events. Push
// splits them over two passes, which leaves a direction held in between.
Step Tap(SDL_Keycode key) { return {KeyEvent(SDL_KEYDOWN, key), KeyEvent(SDL_KEYUP, key)}; }
Step Press(SDL_Keycode key) { return {KeyEvent(SDL_KEYDOWN, key)}; }
Step Release(SDL_Keycode key) { return {KeyEvent(SDL_KEYUP, key)}; }
// A direction held for one pass.
std::vector<Step> Push(SDL_Keycode key) { return {Press(key), Release(key)}; }

// Hands the editor the next step only after the previous one was taken from
// the event queue and the editor presented a frame since, so that every step
// reaches its own pass.
struct Feeder {
    std::vector<Step> steps;
    size_t next = 0;
    // True from queueing a step until the queue is seen empty.
    bool waitingForTake = false;
    uint32_t framesWhenTaken = 0;
};

// Runs on SDL's timer thread while the editor blocks the test; returning the interval keeps the
// timer going. If a step is seen taken at frame 11, the next one is queued only once the count has
// moved on from 11.
Uint32 FeedEditor(Uint32 interval, void* data) {
    Feeder& feeder = *static_cast<Feeder*>(data);
    // Read atomically because the editor's thread advances the count meanwhile.
    uint32_t frames = __atomic_load_n(&framesPresented, __ATOMIC_SEQ_CST);
    if (feeder.waitingForTake) {
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 0) return interval;
        feeder.waitingForTake = false;
        feeder.framesWhenTaken = frames;
        return interval;
    }
    if (feeder.next < feeder.steps.size() && frames != feeder.framesWhenTaken) {
        // All events of a step enter the queue at once, so no pass sees half of them.
        Step& step = feeder.steps[feeder.next];
        SDL_PeepEvents(step.data(), static_cast<int>(step.size()), SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        feeder.next++;
        feeder.waitingForTake = true;
    }
    return interval;
}

// A null initial text starts an empty line, and a maxWidth of 0 sets no width limit.
struct EditCase {
    const char* name;
    const char* initial;
    bool escapeAllowed;
    int maxChars, maxWidth;
    std::vector<Step> steps;
    bool confirmed;
    const char* result;  // destination afterwards
};

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

void RunEditCase(const EditCase& c) {
    // Leftover events would reach the editor as input and also hold up the feeder, which waits for
    // an empty queue. Keys pressed without a release, as in the button cases, must be forgotten as
    // well.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    IN_ForgetKeys();
    Feeder feeder;
    feeder.steps = c.steps;
    // Makes the first step wait until the editor has presented a frame.
    feeder.framesWhenTaken = __atomic_load_n(&framesPresented, __ATOMIC_SEQ_CST);
    char destination[128];
    // A marker that must survive when the edit is cancelled.
    std::strcpy(destination, "untouched");
    SDL_TimerID timer = SDL_AddTimer(1, FeedEditor, &feeder);
    bool confirmed = US_EditLine(40, 50, destination, c.initial, c.escapeAllowed, c.maxChars, c.maxWidth);
    SDL_RemoveTimer(timer);
    // SDL_RemoveTimer does not wait for a callback already under way, and feeder lives on this
    // stack, so a running one gets time to finish.
    SDL_Delay(5);
    EXPECT_EQ(feeder.next, c.steps.size()) << c.name << ": the editor ended early";
    EXPECT_EQ(confirmed, c.confirmed) << c.name;
    EXPECT_STREQ(destination, c.result) << c.name;
}

TEST_F(TextTest, LineEditorCases) {
    const std::vector<Step> confirm = {Tap(SDLK_RETURN)};
    const std::vector<Step> escape = {Tap(SDLK_ESCAPE)};
    // The cursor starts behind the last character, hence the Home key before a letter is changed.
    // In "west again removes it", east makes "AB ", west steps onto the space, the second west
    // drops it and stops before B, and x gives "AxB". In "width limit", two letters of 4 pixels
    // fill the 8 allowed and the third is refused.
    EditCase cases[] = {
        {"typing", nullptr, true, 20, 0, Join({{Tap(SDLK_h), Tap(SDLK_i)}, confirm}), true, "hi"},
        {"north on empty", "", true, 20, 0, Join({Push(SDLK_UP), confirm}), true, "A"},
        {"south on empty", "", true, 20, 0, Join({Push(SDLK_DOWN), confirm}), true, "9"},
        {"north on Z", "Z", true, 20, 0, Join({{Tap(SDLK_HOME)}, Push(SDLK_UP), confirm}), true, "."},
        {"south on A wraps", "A", true, 20, 0, Join({{Tap(SDLK_HOME)}, Push(SDLK_DOWN), confirm}), true, " "},
        {"outside the alphabet", "a", true, 20, 0, Join({{Tap(SDLK_HOME)}, Push(SDLK_DOWN), confirm}), true, "9"},
        {"east adds a space", "AB", true, 20, 0, Join({Push(SDLK_RIGHT), confirm}), true, "AB "},
        {"west steps onto the space", "AB", true, 20, 0,
         Join({Push(SDLK_RIGHT), Push(SDLK_LEFT), {Tap(SDLK_x)}, confirm}), true, "ABx "},
        {"west again removes it", "AB", true, 20, 0,
         Join({Push(SDLK_RIGHT), Push(SDLK_LEFT), Push(SDLK_LEFT), {Tap(SDLK_x)}, confirm}), true, "AxB"},
        {"count limit refuses typing", "AB", true, 2, 0, Join({{Tap(SDLK_c)}, confirm}), true, "AB"},
        {"count limit stops east", "AB", true, 2, 0, Join({Push(SDLK_RIGHT), {Tap(SDLK_BACKSPACE)}, confirm}), true,
         "A"},
        {"width limit", "", true, 20, 8, Join({{Tap(SDLK_a), Tap(SDLK_b), Tap(SDLK_c)}, confirm}), true, "ab"},
        {"home and delete", "ABC", true, 20, 0, Join({{Tap(SDLK_HOME), Tap(SDLK_DELETE)}, confirm}), true, "BC"},
        {"end and backspace", "ABC", true, 20, 0, Join({{Tap(SDLK_HOME), Tap(SDLK_END), Tap(SDLK_BACKSPACE)}, confirm}),
         true, "AB"},
        {"insert in the middle", "AC", true, 20, 0, Join({{Tap(SDLK_LEFT), Tap(SDLK_b)}, confirm}), true, "AbC"},
        {"escape allowed", "AB", true, 20, 0, Join({{Tap(SDLK_x)}, escape}), false, "untouched"},
        {"escape ignored", "AB", false, 20, 0, Join({escape, confirm}), true, "AB"},
    };
    for (const EditCase& c : cases) RunEditCase(c);
}

TEST_F(TextTest, LineEditorButtonsWaitBeforeActing) {
    // Left Ctrl is button 0: held from the start it confirms once the
    // editor's button delay has passed.
    RunEditCase({"button 0", "OK", true, 20, 0, {Press(SDLK_LCTRL)}, true, "OK"});
    // Left Alt is button 1 and cancels, leaving the destination as Escape does.
    RunEditCase({"button 1", "OK", true, 20, 0, {Press(SDLK_LALT)}, false, "untouched"});
}

TEST_F(TextTest, LineEditorRedrawsTheTextInPlace) {
    RunEditCase({"shorten", "ABC", true, 20, 0, {Tap(SDLK_BACKSPACE), Tap(SDLK_RETURN)}, true, "AB"});
    EXPECT_TRUE(GlyphAt(40, 50));
    EXPECT_EQ(VL_GetPixel(46, 50), INK);    // column 47 is where the cursor was erased
    // C covered columns 48 to 51 and rows 50 to 59. The screen was cleared to 0, so PAPER here
    // proves the area was painted over; the next check reads its far corner.
    EXPECT_EQ(VL_GetPixel(48, 50), PAPER);  // C erased in the back colour
    EXPECT_EQ(VL_GetPixel(51, 59), PAPER);
}

}  // namespace
