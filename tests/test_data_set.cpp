#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/record_bytes.h"
#include "data/data_set.h"
#include "data_fixture.h"

namespace {

const char* const FILES[] = {"vswap",    "maphead",  "gamemaps", "vgadict", "vgahead",
                             "vgagraph", "audiohed", "audiot",   "helpart", "endart"};

class DataSetFiles : public GamedataDirectory {
  protected:
    // A failed read is reported here, because two unreadable files would both come back empty and
    // compare as equal.
    std::string Contents(const std::string& dir, const char* base) {
        std::string bytes;
        EXPECT_TRUE(ReadFileContents((dir + "/" + base + ".tvk").c_str(), bytes)) << base;
        return bytes;
    }
};

TEST_F(DataSetFiles, WriteReadWriteGivesTheSameFiles) {
    DataSet set = SmallDataSet();
    std::string error;
    ASSERT_TRUE(WriteDataSet(set, root + "/first", error)) << error;
    DataSet back;
    ASSERT_TRUE(ReadDataSet(root + "/first", back, error)) << error;
    ASSERT_TRUE(WriteDataSet(back, root + "/second", error)) << error;
    for (const char* base : FILES) EXPECT_EQ(Contents(root + "/first", base), Contents(root + "/second", base)) << base;

    // Equal files do not prove that nothing was lost, since the first write could already have
    // dropped it. The set read back is therefore held against the original too.
    EXPECT_EQ(back.wallPages, set.wallPages);
    EXPECT_EQ(back.spritePages, set.spritePages);
    EXPECT_EQ(back.soundPages, set.soundPages);
    ASSERT_EQ(back.digiList.size(), set.digiList.size());
    EXPECT_EQ(back.maps[7].planes, set.maps[7].planes);
    EXPECT_EQ(MapName(back.maps[1]), "Cellars");
    EXPECT_FALSE(back.maps[3].present);
    EXPECT_FALSE(back.graphics[20].present);
    EXPECT_EQ(back.graphics[TILE8CHUNK].bytes, set.graphics[TILE8CHUNK].bytes);
    EXPECT_EQ(back.pictureSizes[5].width, set.pictureSizes[5].width);
    EXPECT_EQ(back.audioChunks, set.audioChunks);
    EXPECT_EQ(back.helpText, set.helpText);
}

TEST_F(DataSetFiles, SlotsHoldingTheSameMapShareOneHeader) {
    DataSet set = SmallDataSet();
    std::string maps;
    std::string head = WriteMapHeadFile(set, maps);
    ByteReader in = MakeByteReader(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    // Skips the word in front of the offsets, one of which follows for each map slot.
    GetU16(in);
    std::vector<int32_t> offsets;
    // The cast makes the 0xFFFFFFFF of an absent slot read as -1.
    for (int slot = 0; slot < MAPCOUNT; slot++) offsets.push_back(static_cast<int32_t>(GetU32(in)));
    EXPECT_EQ(offsets[0], offsets[2]);
    EXPECT_NE(offsets[0], offsets[1]);
    EXPECT_EQ(offsets[3], -1);
}

TEST_F(DataSetFiles, MissingFileIsNamed) {
    std::string error;
    DataSet set;
    EXPECT_FALSE(ReadDataSet(root + "/nothing", set, error));
    EXPECT_NE(error.find("nothing/vswap.tvk"), std::string::npos) << error;
}

TEST(SpritePages, CellsSurviveCompilation) {
    static uint8_t texels[128 * 128], back[128 * 128];
    static bool opaque[128 * 128], backOpaque[128 * 128];
    for (int shift : {-200, -60, 0, 70}) {
        BandSpriteCell(texels, opaque, shift);
        ByteVector page = CompileSpritePage(texels, opaque);
        std::string error;
        ASSERT_TRUE(DecompileSpritePage(page, back, backOpaque, error)) << error;
        for (int i = 0; i < 128 * 128; i++) {
            ASSERT_EQ(backOpaque[i], opaque[i]) << shift << " texel " << i;
            // Colours count only where the texel is opaque; the page is not expected to keep the
            // others.
            if (opaque[i]) {
                ASSERT_EQ(back[i], texels[i]) << shift << " texel " << i;
            }
        }
    }
}

TEST(SpritePages, LayoutHoldsTheColumnRangeAndPosts) {
    static uint8_t texels[128 * 128] = {};
    static bool opaque[128 * 128] = {};
    for (int row = 10; row < 20; row++) {
        // Cells are stored column by column, so this is column 5, rows 10 to 19. Each texel holds
        // its own row number, which lets the check below recognise it.
        opaque[5 * 128 + row] = true;
        texels[5 * 128 + row] = static_cast<uint8_t>(row);
    }
    // A single pixel in column 9 makes the column range 5 to 9.
    opaque[9 * 128 + 127] = true;
    ByteVector page = CompileSpritePage(texels, opaque);
    ByteReader in = MakeByteReader(page.data(), page.size());
    EXPECT_EQ(GetU16(in), 5);
    EXPECT_EQ(GetU16(in), 9);
    // One offset per column follows the two range words, the first of them for column 5.
    uint16_t column5 = GetU16(in);
    in.pos = column5;
    EXPECT_EQ(GetU16(in), 40);  // end row 20, times 2
    // The base is set so that base + row finds the texel: row 13 is at base + 13, although the
    // post starts at row 10.
    int16_t base = static_cast<int16_t>(GetU16(in));
    EXPECT_EQ(GetU16(in), 20);  // start row 10, times 2
    // A zero in place of an end row closes the column's list of posts.
    EXPECT_EQ(GetU16(in), 0);
    EXPECT_EQ(page[base + 13], 13);
    EXPECT_EQ(column5 % 2, 0);
}

TEST(SpritePages, MalformedPagesAreRejected) {
    static uint8_t texels[128 * 128];
    static bool opaque[128 * 128];
    struct Case {
        const char* what;
        // Bytes of 16-bit words, low byte first. {0, 0, 0, 0, 40, 0} has column 0 alone, with its
        // posts at offset 40 of a 6-byte page.
        ByteVector page;
    } cases[] = {
        {"too short", {1, 0}},
        {"columns reversed", {9, 0, 5, 0, 0, 0}},
        {"column past the cell", {0, 0, 200, 0}},
        {"table past the page", {0, 0, 3, 0, 8, 0}},
        {"post list past the page", {0, 0, 0, 0, 40, 0}},
        {"pixels outside the page", {0, 0, 0, 0, 6, 0, 4, 0, 0x00, 0x70, 2, 0, 0, 0}},
        {"odd rows", {0, 0, 0, 0, 6, 0, 5, 0, 0, 0, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecompileSpritePage(c.page, texels, opaque, error)) << c.what;
    }
}

TEST(DigitizedSounds, SamplesComeBackWithTheirLengths) {
    DataSet set;
    // 70000 does not fit in 16 bits, whose low half would be 4464, so the full length has to
    // survive by other means.
    ByteVector longSound(70000), shortSound(5);
    for (size_t i = 0; i < longSound.size(); i++) longSound[i] = static_cast<uint8_t>(i * 7);
    for (size_t i = 0; i < shortSound.size(); i++) shortSound[i] = static_cast<uint8_t>(200 + i);
    AddDigitizedSound(set, shortSound);
    AddDigitizedSound(set, longSound);
    AddDigitizedSound(set, shortSound);
    ASSERT_EQ(set.digiList.size(), 3u);
    // The 5-byte sound takes up page 0 by itself, so the next one starts on page 1. 70000 bytes
    // need 18 pages of 4096, the last holding 368.
    EXPECT_EQ(set.digiList[1].startPage, 1);
    EXPECT_EQ(set.soundPages.size(), 1u + 18u + 1u);
    EXPECT_EQ(DigitizedSoundSamples(set, 0), shortSound);
    EXPECT_EQ(DigitizedSoundSamples(set, 1), longSound);
    EXPECT_EQ(DigitizedSoundSamples(set, 2), shortSound);
}

}  // namespace
