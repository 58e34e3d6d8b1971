/*
 * Checks how a page file is read into one memory block and how damaged files are refused. The
 * PageFile tests install a data directory, open it with PM_Open and look at pages through the
 * getters and globals. The PageLayout tests need no directory: they pass a byte string to
 * PM_ReadLayout, whose layout then feeds PM_BlockSize and PM_FillBlock. In the block, sprite pages
 * and the last page must start at even offsets whatever their place in the file, so zero bytes are
 * inserted where needed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/record_bytes.h"
#include "data/page_file.h"
#include "data_fixture.h"

namespace {

constexpr uint8_t FILLER = 0x80;

// A page file with the given table; every data byte is non-zero so that
// alignment bytes show up as zeros.
std::string PageImage(uint16_t spriteStart, uint16_t digiStart, const std::vector<uint32_t>& offsets,
                      const std::vector<uint16_t>& lengths, size_t fileSize) {
    ByteWriter out;
    // The table takes 6 bytes plus 4 for an offset and 2 for a length per page. Three pages make
    // 24 bytes, four 30 and five 36, which is why the first offsets in the tests have these
    // values.
    PutU16(out, static_cast<uint16_t>(offsets.size()));
    PutU16(out, spriteStart);
    PutU16(out, digiStart);
    for (uint32_t offset : offsets) PutU32(out, offset);
    for (uint16_t length : lengths) PutU16(out, length);
    // The value follows the file position, so bytes copied from a wrong offset are likely to
    // differ. A fileSize below the table size cuts nothing off, so the test of a cut table uses
    // substr.
    for (size_t at = out.bytes.size(); at < fileSize; at++) PutU8(out, static_cast<uint8_t>(FILLER | (at % 100)));
    return out.bytes;
}

const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

class PageFile : public GamedataDirectory {
  protected:
    // The full set goes in first because only the page file is replaced. Tests that expect PM_Open
    // itself to fail repeat these steps, so that the call stands inside EXPECT_FATAL.
    void OpenImage(const std::string& image) {
        Install(SmallDataSet());
        Overwrite("vswap", image);
        PM_Open();
    }
};

TEST_F(PageFile, PagesOfAWrittenSetReadBackInTheirRanges) {
    DataSet set = SmallDataSet();
    Install(set);
    PM_Open();
    ASSERT_EQ(pageCount, 4 + 3 + 3 + 1);
    EXPECT_EQ(PMSpriteStart, 4);
    EXPECT_EQ(PMDigiStart, 7);
    EXPECT_EQ(ByteVector(PM_GetPage(1), PM_GetPage(1) + PM_GetPageSize(1)), set.wallPages[1]);
    for (int n = 0; n < 3; n++) {
        ASSERT_EQ((PM_GetSpritePage(n) - pageData) % 2, 0);
        // Compares the written length, not PM_GetPageSize, which may include a padding byte.
        EXPECT_EQ(ByteVector(PM_GetSpritePage(n), PM_GetSpritePage(n) + set.spritePages[n].size()), set.spritePages[n]);
    }
    EXPECT_EQ(ByteVector(PM_GetDigiPage(2), PM_GetDigiPage(2) + 100), set.soundPages[2]);
    // The pointer table has one entry more than there are pages, and it marks the end of the data.
    EXPECT_EQ(PM_GetDataEnd(), pagePointers[pageCount]);
}

TEST_F(PageFile, OddSpritePageLandsEvenAfterAZeroByteOfThePageBefore) {
    // Page 0: 3 bytes at 24, sprite page 1: 4 bytes at 27, list: 4 bytes at 31.
    std::string image = PageImage(1, 2, {24, 27, 31}, {3, 4, 4}, 35);
    OpenImage(image);
    EXPECT_EQ(PM_GetPage(1) - pageData, 4);
    // Page 0 fills bytes 0 to 2 and a zero at 3 moves the sprite page to 4. The zero counts
    // towards page 0, so its size is 4 although the table stores 3.
    EXPECT_EQ(PM_GetPageSize(0), 4);
    EXPECT_EQ(PM_GetPage(0)[3], 0);
    EXPECT_EQ(std::memcmp(PM_GetPage(1), Bytes(image) + 27, 4), 0);
    EXPECT_FALSE(digiListPagePadded);
}

TEST_F(PageFile, OddLastPageIsPaddedAndMarked) {
    // Page 1 fills bytes 4 to 6 of the block, so the last page needs a zero at 7 to start at 8.
    std::string image = PageImage(1, 2, {24, 28, 31}, {4, 3, 4}, 35);
    OpenImage(image);
    EXPECT_TRUE(digiListPagePadded);
    EXPECT_EQ(PM_GetPageSize(1), 4);
    EXPECT_EQ(PM_GetPage(2) - pageData, 8);
    EXPECT_EQ(std::memcmp(PM_GetPage(2), Bytes(image) + 31, 4), 0);
}

TEST_F(PageFile, AbsentPageBetweenTwoPresentOnesIsEmpty) {
    // Offset 0 marks an absent page. It takes no room, so its pointer equals that of the next
    // page.
    std::string image = PageImage(3, 3, {30, 0, 34, 38}, {4, 0, 4, 4}, 42);
    OpenImage(image);
    EXPECT_EQ(PM_GetPageSize(1), 0);
    EXPECT_EQ(PM_GetPage(1), PM_GetPage(2));
    EXPECT_EQ(std::memcmp(PM_GetPage(2), Bytes(image) + 34, 4), 0);
}

TEST_F(PageFile, PageNumbersOutsideTheFileAreFatal) {
    Install(SmallDataSet());
    PM_Open();
    EXPECT_FATAL(PM_GetPage(-1), "PM_GetPage: Tried to access illegal page: -1");
    EXPECT_FATAL(PM_GetPage(pageCount), "PM_GetPage: Tried to access illegal page: 11");
    EXPECT_FATAL(PM_GetPageSize(pageCount), "PM_GetPageSize: Tried to access illegal page: 11");
}

TEST_F(PageFile, OffsetOutsideTheDataIsFatalWithTheFileSize) {
    Install(SmallDataSet());
    Overwrite("vswap", PageImage(1, 2, {24, 99, 31}, {3, 4, 4}, 35));
    EXPECT_FATAL(PM_Open(), "^Illegal page offset for page 1: 99 \\(filesize: 35\\)\n$");
}

TEST_F(PageFile, MissingFileIsReported) { EXPECT_FATAL(PM_Open(), "^Can't open gamedata/vswap.tvk!\n\n$"); }

TEST_F(PageFile, DamagedFileNamesTheFileAndTheFault) {
    Install(SmallDataSet());
    Overwrite("vswap", PageImage(1, 2, {24, 31, 27}, {3, 4, 4}, 35));
    EXPECT_FATAL(PM_Open(), "^gamedata/vswap.tvk is damaged: page 1 lies after page 2");
}

TEST(PageLayout, DamagedTablesAreRejected) {
    // With three pages the data starts at 24, so offset 10 points into the table and 99 past the
    // 35 bytes. A length of 10 at 24 ends at 34, beyond the next page at 28, and 20 bytes cannot
    // hold the whole table.
    struct Case {
        const char* what;
        std::string image;
        const char* message;
    } cases[] = {
        {"offset past the file", PageImage(1, 2, {24, 99, 31}, {3, 4, 4}, 35),
         "Illegal page offset for page 1: 99 (filesize: 35)"},
        {"offset inside the table", PageImage(1, 2, {24, 10, 31}, {3, 4, 4}, 35),
         "Illegal page offset for page 1: 10 (filesize: 35)"},
        {"pages out of order", PageImage(1, 2, {24, 31, 27}, {3, 4, 4}, 35), "pages must be stored in order"},
        {"stored length past the end", PageImage(1, 3, {24, 28, 0}, {4, 200, 0}, 35), "runs past the end"},
        {"stored length over the next page", PageImage(1, 3, {24, 0, 28}, {10, 0, 4}, 35),
         "overlaps the page before it"},
        {"header cut short", std::string(4, '\0'), "too short for its header"},
        {"table past the end", PageImage(1, 2, {24, 27, 31}, {3, 4, 4}, 35).substr(0, 20),
         "page table of 3 pages runs past"},
        {"no pages", PageImage(0, 0, {}, {}, 10), "holds no pages"},
        {"page 0 absent", PageImage(1, 2, {0, 27, 31}, {3, 4, 4}, 35), "page 0 is absent"},
        {"ranges out of order", PageImage(3, 2, {24, 27, 31}, {3, 4, 4}, 35), "out of order"},
    };
    for (const Case& c : cases) {
        PageFileLayout layout;
        std::string error;
        EXPECT_FALSE(PM_ReadLayout(Bytes(c.image), c.image.size(), layout, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PageLayout, BlockHoldsGapsAndAbsentSpritePages) {
    // A one-byte gap after page 0 and an absent sprite page shift the
    // alignment away from what the file offsets alone would give.
    std::string image = PageImage(1, 4, {36, 0, 40, 43, 46}, {3, 0, 3, 3, 4}, 50);
    PageFileLayout layout;
    std::string error;
    ASSERT_TRUE(PM_ReadLayout(Bytes(image), image.size(), layout, error)) << error;
    std::vector<uint8_t> block(PM_BlockSize(layout));
    std::vector<uint8_t*> pointers(layout.pageCount + 1);
    PM_FillBlock(Bytes(image), layout, block.data(), pointers.data());
    EXPECT_EQ(pointers[layout.pageCount], block.data() + block.size());
    // Counted from 36, page 3 lies at 7 and moves to 8. That shifts the last page from 10 to 11,
    // so it needs a padding byte of its own.
    for (int page = 1; page < 5; page++) EXPECT_EQ((pointers[page] - block.data()) % 2, 0) << page;
    EXPECT_EQ(std::memcmp(pointers[3], Bytes(image) + 43, 3), 0);
}

}  // namespace
