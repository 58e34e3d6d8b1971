/*
 * Lays out short marked-up texts with PageLayout and checks the globals and pixels it leaves
 * behind, then checks that the help and ending texts in the source tree fit their pages. The
 * cursor, page number, row and margins are shared globals: a test points articleCursor at its
 * text, runs the layout and reads them afterwards. CacheLayoutGraphics has to run before a text is
 * paged through, since it counts the pages that the following PageLayout calls step over.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data/graphics_archive.h"
#include "frontend/text_pages.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video_fixture.h"

namespace {

constexpr uint8_t PAGE = 2;  // the page background

struct TextPagesTest : testing::Test {
    // Members are built before SetUp runs, so the archive is there when SetUp loads the font and
    // the picture.
    TestScreen screen{320, 200};
    TestGraphicsArchive archive{TestGraphicsSet()};
    std::string text;

    void SetUp() override {
        CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
        CA_LoadGraphicsChunk(TESTPICCHUNK);
        currentFont = 0;
    }
    // Lays out the first page of the text.
    void Layout(const std::string& source) {
        // Callers pass temporary strings, and articleCursor still points into the bytes after
        // Layout returns, so the text is copied into the fixture first.
        text = source;
        articleCursor = reinterpret_cast<const uint8_t*>(text.c_str());
        // Counting starts from zero, so one PageLayout call leaves articlePage at 1.
        articlePage = 0;
        PageLayout(false);
    }
    // Only meaningful while articleCursor points into text, as it does after Layout.
    size_t CursorOffset() const { return articleCursor - reinterpret_cast<const uint8_t*>(text.c_str()); }
    static int WordWidth(const std::string& word) {
        int width = 0;
        for (unsigned char c : word) width += TestGlyphWidth(c);
        return width;
    }
};

TEST_F(TextPagesTest, WordEndingAtTheRightEdgeStaysOneUnitMoreWraps) {
    const std::string word = "ABCD";  // words end at the first blank: "^E" follows a line break
    // The right margin is 304, so a word starting here ends exactly on it. One unit further right
    // it no longer fits and moves to row 1 at the left margin of 16; the space after it adds 7 to
    // fontX either way.
    int x = 304 - WordWidth(word);
    Layout("^P\n^L16," + std::to_string(x) + "\n" + word + " ^E");
    EXPECT_EQ(textRow, 0);
    EXPECT_EQ(fontX, 304 + 7) << "the word and the space after it";
    Layout("^P\n^L16," + std::to_string(x + 1) + "\n" + word + " ^E");
    EXPECT_EQ(textRow, 1);
    EXPECT_EQ(fontX, 16 + WordWidth(word) + 7);
}

TEST_F(TextPagesTest, OverflowingTextIsDroppedUpToTheNextPage) {
    std::string page = "^P\n";
    // Twenty lines are more than a page has rows, so B is among the dropped lines and the cursor
    // has to pass it to reach the second ^P.
    for (int line = 0; line < 20; line++) page += "A\n";
    page += "B\n";
    Layout(page + "^P\nC\n^E");
    EXPECT_TRUE(pageFull);
    EXPECT_EQ(articlePage, 1);
    EXPECT_EQ(text.compare(CursorOffset(), 2, "^P"), 0) << "the next page starts where the layout stopped";
}

TEST_F(TextPagesTest, CommandsSetColourPositionAndRow) {
    // The two hex digits after ^c are the colour, and the A right behind them is already text.
    Layout("^P\n^c2fA\n^E");
    EXPECT_EQ(VL_GetPixel(16, 16), 0x2F);
    Layout("^P\nA ^>A\n^E");
    EXPECT_EQ(VL_GetPixel(160, 16), 0) << "^> continues the line at x 160";
    EXPECT_EQ(VL_GetPixel(159, 16), PAGE);
    // ^L takes y before x. Rows are 10 apart starting at 16, so y 27 gives (27 - 16) / 10 = 1,
    // which is the row at 16 + 10 = 26.
    Layout("^P\n^L27,40\nA\n^E");
    EXPECT_EQ(VL_GetPixel(40, 26), 0) << "y 27 snaps to the row at 26";
    EXPECT_EQ(VL_GetPixel(40, 25), PAGE);
    Layout("^P\n^Q\n^E");
    EXPECT_EQ(VL_GetPixel(16, 16), 0) << "the letter after an unknown command is laid out as text";
    EXPECT_EQ(VL_GetPixel(16 + TestGlyphWidth('Q'), 16), PAGE) << "the caret itself is not";
}

TEST_F(TextPagesTest, PicturesNarrowTheMarginOnTheirSide) {
    // With this left edge the middle of the picture lies on x 160, the last position that counts
    // as left. One pixel more and the right margin moves instead; text keeps 8 pixels away from
    // the picture on either side.
    int centredLeft = 160 - TESTPICWIDTH / 2;
    Layout("^P\n^G16," + std::to_string(centredLeft) + "," + std::to_string(TESTPICCHUNK) + "\n^E");
    EXPECT_EQ(rowLeftEdge[0], centredLeft + TESTPICWIDTH + 8) << "a picture centred at 160 counts as left";
    EXPECT_EQ(rowRightEdge[0], 304);
    // The picture touches row 0 only, so row 1 keeps its full width.
    EXPECT_EQ(rowLeftEdge[1], 16);
    Layout("^P\n^G16," + std::to_string(centredLeft + 1) + "," + std::to_string(TESTPICCHUNK) + "\n^E");
    EXPECT_EQ(rowRightEdge[0], centredLeft + 1 - 8);
    EXPECT_EQ(rowLeftEdge[0], 16);
}

TEST_F(TextPagesTest, PagesAreCountedAndTheFirstIsNumberOne) {
    text = "^P\nA\n^P\nB\n^p\nC\n^E";
    articleCursor = reinterpret_cast<const uint8_t*>(text.c_str());
    CacheLayoutGraphics();
    EXPECT_EQ(articlePages, 3);
    // The cursor is not reset here: the scan has to leave it at the first page.
    PageLayout(true);
    EXPECT_EQ(articlePage, 1);
}

TEST_F(TextPagesTest, MalformedTextsEndTheProgramWithTheirMessage) {
    EXPECT_FATAL(Layout("A\n^E"), "PageLayout: Text not headed with ^P");
    EXPECT_FATAL(Layout("^P\n" + std::string(80, 'A') + "\n^E"), "PageLayout: Word limit exceeded");
    // At 4 pixels a letter this word is 316 wide, more than the 288 between the margins, and the
    // layout must still come to an end.
    Layout("^P\n" + std::string(79, 'A') + "\n^E");
    EXPECT_EQ(articlePage, 1) << "a word of 79 bytes is laid out";
    text = "^P\nno end marker\n";
    articleCursor = reinterpret_cast<const uint8_t*>(text.c_str());
    EXPECT_FATAL(CacheLayoutGraphics(), "CacheLayoutGraphics: No ^E to terminate file!");
}

TEST(TextPageNumbers, AreReadUpToTheirCapAndNeverPastTheEnd) {
    // Bytes before the first digit are skipped, a minus sign included, so "-5" reads as 5. All
    // digits are consumed even after the cap is reached: "99999999999 A" leaves the two bytes "
    // A".
    const struct {
        const char* text;
        int value;
        bool capped;
        size_t rest;  // bytes left after the number
    } cases[] = {
        {"12,", 12, false, 1},
        {" ,x 34\n", 34, false, 1},
        {"9999", 9999, false, 0},
        {"10000", MAXLAYOUTNUMBER, true, 0},
        {"99999999999 A", MAXLAYOUTNUMBER, true, 2},
        {"2147483648", MAXLAYOUTNUMBER, true, 0},
        {"", 0, false, 0},
        {"no digits", 0, false, 0},
        {"-5", 5, false, 0},
        {"007", 7, false, 0},
    };
    for (const auto& c : cases) {
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(c.text);
        // Starts as the opposite of the expected answer, so a reader that forgets to set the flag
        // fails in both directions.
        bool capped = !c.capped;
        EXPECT_EQ(ReadLayoutNumber(cursor, &capped), c.value) << c.text;
        EXPECT_EQ(capped, c.capped) << c.text;
        EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(cursor)), c.rest) << c.text;
    }
}

// Boxes and positions near the int limit are laid out inside the page (the
// sanitizer build checks the arithmetic).
TEST_F(TextPagesTest, HugeBoxesAndPositionsStayOnThePage) {
    // 2147483647 is the largest 32-bit int, so adding even 1 to it overflows; the runs of nines do
    // not fit a signed 64-bit integer either.
    const char* lines[] = {"^B 2147483647,2147483647,2147483647,2147483647\n",
                           "^B 0,0,99999999999999999999,99999999999999999999\n",
                           "^B 319,199,2147483647,2147483647\n",
                           "^L 2147483647,2147483647\nA\n",
                           "^L 99999999999999999999,99999999999999999999\n\tA\n",
                           "^G 2147483647,2147483647,2147483647\n"};
    for (const char* line : lines) {
        Layout(std::string("^P\n") + line + "^E");
        EXPECT_GE(textRow, 0) << line;
        // Rows run from 0 to TEXTROWS - 1; TEXTROWS itself is allowed only as the mark of a full
        // page.
        EXPECT_TRUE(textRow < TEXTROWS || (pageFull && textRow == TEXTROWS)) << line;
        EXPECT_EQ(articlePage, 1) << line;
    }
}

// A long ^T wait ends as soon as a quit request comes in; the request stays
// queued for the next event pump.
TEST_F(TextPagesTest, APictureDelayGivesWayToAQuitRequest) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    const uint32_t start = SDL_GetTicks();
    Layout("^P\n^T 16,16," + std::to_string(TESTPICCHUNK) + ",99999999999\n^T 16,16,3,600\n^E");
    EXPECT_LT(SDL_GetTicks() - start, 2000u);
    // With a null buffer SDL only counts the matching events and leaves them queued. The flush
    // below keeps the request from reaching later tests.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
    SDL_FlushEvent(SDL_QUIT);
}

TEST_F(TextPagesTest, AZeroByteBeforeTheEndMarkerEndsTheText) {
    // The explicit length of 8 keeps the zero byte and the ^E behind it in the string; without it
    // the copy would end at the A.
    text = std::string("^P\nA\0^E\n", 8);
    articleCursor = reinterpret_cast<const uint8_t*>(text.c_str());
    EXPECT_FATAL(CacheLayoutGraphics(), "CacheLayoutGraphics: No ^E to terminate file!");
    int pages = 0;
    EXPECT_EQ(ScanTextPages(reinterpret_cast<const uint8_t*>("^P\n^G 1,2,3\n^P\n^E"), &pages, nullptr) != nullptr,
              true);
    EXPECT_EQ(pages, 2);
}

}  // namespace

namespace {

// Returns an empty string when the file cannot be opened, which the caller rejects. Binary mode
// keeps the byte offsets in failure messages true to the file.
std::string ReadSource(const std::string& name) {
    std::string path = std::string(TVK_SOURCE_DIR) + "/content/text/" + name;
    FILE* file = std::fopen(path.c_str(), "rb");
    std::string text;
    if (!file) return text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return text;
}

// Our help and ending texts laid out with the game's own layout and fonts:
// no command is glued to a word (it would be printed as text) and no page
// runs past its fifteen rows.
TEST(OurTextPages, EveryPageFitsAndNoCommandIsPrinted) {
    TestScreen screen{320, 200};
    DataSet set;
    std::string error;
    ASSERT_TRUE(ReadDataSet(std::string(TVK_BINARY_DIR) + "/gamedata", set, error)) << error;
    TestGraphicsArchive archive{set};
    CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
    currentFont = 0;
    for (const char* name : {"helpart.txt", "endart.txt"}) {
        std::string text = ReadSource(name);
        ASSERT_FALSE(text.empty()) << name;
        // Starts at 1 because each caret is compared with the byte before it. The cast matters for
        // bytes above 127, which would be negative in a signed char and pass as blanks.
        for (size_t at = 1; at < text.size(); at++)
            if (text[at] == '^' && static_cast<unsigned char>(text[at - 1]) >= '!')
                ADD_FAILURE() << name << ": a command glued to the word before it at byte " << at;
        articleCursor = reinterpret_cast<const uint8_t*>(text.c_str());
        CacheLayoutGraphics();
        for (int page = 1; page <= articlePages; page++) {
            PageLayout(true);
            EXPECT_LT(textRow, TEXTROWS) << name << ": page " << page << " runs past its last row";
        }
    }
}

}  // namespace
