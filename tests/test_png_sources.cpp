// PNG image sources and the PNG pictures the tools write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/contact_sheet.h"
#include "content/png_image.h"
#include "content/source_files.h"
#include "content/visual_content.h"
#include "content_fixture.h"
#include "image_fixture.h"
#include "video/game_palette.h"

namespace {

namespace fs = std::filesystem;

// PNG stores its numbers with the highest byte first: 00 00 01 40 reads as 320. The cast to an
// unsigned byte keeps values above 0x7F from being sign-extended into the higher bits. The caller
// makes sure that four bytes exist at the offset.
uint32_t ReadBe32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[i]);
    return value;
}

// A failed decode marks the test failed but still returns the image, so the caller's comparisons
// run on whatever was filled in.
IndexedImage Decoded(const std::vector<uint8_t>& bytes) {
    IndexedImage image;
    std::string error;
    EXPECT_TRUE(DecodePngImage(bytes.data(), bytes.size(), image, error)) << error;
    return image;
}

// An empty opaque list stands for an image without transparent pixels. The pixel count is not
// checked against width x height here.
IndexedImage Image(int width, int height, std::vector<uint8_t> pixels, std::vector<uint8_t> opaque = {}) {
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    image.opaque = std::move(opaque);
    return image;
}

TEST(PngSources, IndexedFilesKeepIndicesAndTransparency) {
    // Builds a row of 257 pixels: every index once, all opaque, then one transparent pixel. This
    // leaves the encoder no unused index for transparency.
    std::vector<uint8_t> everyIndex(256), everyIndexOpaque(256, 1);
    for (int i = 0; i < 256; ++i) everyIndex[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> everyIndexButOne = everyIndex;
    everyIndexButOne.push_back(0);
    everyIndexOpaque.push_back(0);
    struct Case {
        const char* what;
        IndexedImage image;
    };
    const Case cases[] = {
        {"opaque", Image(3, 2, {0, 1, 255, 7, 7, 254})},
        {"with transparent pixels", Image(5, 1, {4, 200, 201, 0, 255}, {1, 0, 1, 0, 1})},
        {"every index and a transparent pixel", Image(257, 1, everyIndexButOne, everyIndexOpaque)},
    };
    for (const Case& c : cases) {
        IndexedImage back = Decoded(EncodePngIndexed(c.image));
        if (c.image.width == 257) {
            // No index is free: the key takes 255 and its opaque pixel the nearest other colour.
            IndexedImage expected = c.image;
            // In this row the position equals the index, so pixel 255 is the one opaque pixel
            // whose colour has to give way.
            expected.pixels[255] = KeySubstitute();
            ExpectSameImage(back, expected, c.what);
        } else {
            ExpectSameImage(back, c.image, c.what);
        }
    }
}

// The three pixels are a near red, the key colour FF 00 FF and an exact palette colour. The last
// is compared with NearestGameColor instead of 9, so the test also holds if the palette has that
// colour at another index.
TEST(PngSources, TrueColourMapsToTheNearestGameColourAndTheKeyIsClear) {
    const std::vector<uint8_t> rgb = {
        0xFE, 0x01, 0x02, 0xFF, 0x00, 0xFF, gamePalette[9].r, gamePalette[9].g, gamePalette[9].b};
    IndexedImage image = Decoded(EncodePngRgb(3, 1, rgb));
    ASSERT_EQ(image.width, 3);
    EXPECT_TRUE(PixelIsOpaque(image, 0, 0));
    EXPECT_EQ(image.pixels[0], NearestGameColor(0xFE, 0x01, 0x02));
    EXPECT_FALSE(PixelIsOpaque(image, 1, 0));
    EXPECT_EQ(image.pixels[2], NearestGameColor(gamePalette[9].r, gamePalette[9].g, gamePalette[9].b));
}

TEST(PngSources, RejectMalformedFilesWithAReason) {
    const std::vector<uint8_t> good = EncodePngIndexed(Image(4, 4, std::vector<uint8_t>(16, 3)));
    // Each fault patches one byte and may cut the file. Offset 0 with 0x89 changes nothing, since
    // that is the first signature byte, so only the cut to 40 bytes counts. Offset 29 is the start
    // of the header checksum (8 + 4 + 4 + 13), and offset 16 the top byte of the width, which
    // turns 4 into 0x7F000004.
    ExpectFaultsRejected(DecodePngImage, good,
                         {
                             {"no signature", 1, 'X', 0, "not a PNG"},
                             {"truncated", 0, 0x89, 40, "PNG file: "},
                             {"header checksum", 29, 0x55, 0, "PNG file: "},
                             {"too wide", 16, 0x7F, 0, "PNG file: "},
                         });
}

// The first numbered source of a directory, or the one whose name starts with prefix.
fs::path SourceFile(const std::string& dir, const std::string& prefix) {
    std::map<int, std::string> files;
    std::vector<std::string> faults;
    EXPECT_TRUE(ListNumberedSources(dir, IMAGE_SOURCE_EXTENSIONS, files, faults)) << faults.front();
    // The map is ordered by number, so the lowest matching number wins. A search limited to
    // position 0 can only match at the start of the name. Without a match the first entry is
    // returned, which needs a directory that holds at least one source.
    for (const auto& [number, path] : files)
        if (fs::path(path).filename().string().rfind(prefix, 0) == 0) return path;
    return files.begin()->second;
}

// Replaces a BMP source by its indexed PNG twin.
void ConvertToPng(const fs::path& bmp) {
    IndexedImage image;
    std::string error;
    ASSERT_TRUE(ReadBmpFile(bmp.string(), image, error)) << error;
    std::vector<uint8_t> png = EncodePngIndexed(image);
    fs::path twin = fs::path(bmp).replace_extension(".png");
    ASSERT_TRUE(WriteSourceFile(twin.string(), std::string(png.begin(), png.end()), error)) << error;
    // The BMP has to go, because two files claiming one number are refused. An ASSERT above leaves
    // only this helper; the calling test goes on.
    fs::remove(bmp);
}

// One data set is written out twice as sources, and four files of the second copy, a page, a
// sprite, a numbered picture and tile8, become PNG. Both copies are compiled and packed, and the
// data files must match.
TEST(PngSources, ContentWithPngTwinsPacksToTheSameDataFiles) {
    const std::string bmpSources = FreshDir("tvk_png_bmp"), pngSources = FreshDir("tvk_png_png");
    const std::string bmpData = FreshDir("tvk_png_bmp_data"), pngData = FreshDir("tvk_png_png_data");
    std::string error;
    DataSet original;
    ASSERT_TRUE(CompileVisualContent(std::string(TVK_SOURCE_DIR) + "/content", original, error)) << error;
    ASSERT_TRUE(WriteVisualSources(original, bmpSources, error)) << error;
    ASSERT_TRUE(WriteVisualSources(original, pngSources, error)) << error;
    ConvertToPng(SourceFile(pngSources + "/pages", "000"));
    ConvertToPng(SourceFile(pngSources + "/sprites", "050"));
    ConvertToPng(SourceFile(pngSources + "/pictures", "003"));
    ConvertToPng(pngSources + "/pictures/tile8.bmp");
    DataSet fromBmp, fromPng;
    ASSERT_TRUE(CompileVisualContent(bmpSources, fromBmp, error)) << error;
    ASSERT_TRUE(CompileVisualContent(pngSources, fromPng, error)) << error;
    ASSERT_TRUE(WriteDataSet(fromBmp, bmpData, error)) << error;
    ASSERT_TRUE(WriteDataSet(fromPng, pngData, error)) << error;
    // The returned count is checked as well, so that two empty directories cannot pass as equal.
    EXPECT_GE(ExpectSameFiles(bmpData, pngData), 8);
    for (const std::string& dir : {bmpSources, pngSources, bmpData, pngData}) fs::remove_all(dir);
}

// Each number claimed twice is one fault, and the listing goes on with the first file by name.
TEST(PngSources, TwoSourcesOfOneNumberAreRefused) {
    const std::string dir = FreshDir("tvk_png_both");
    // The files are created out of order, so the result cannot depend on creation order. Their
    // content is no image, which does not matter because listing goes by name.
    for (const char* name : {"/009_b.bmp", "/007_wall.png", "/008_wall.png", "/007_wall.bmp", "/009_a.png"})
        std::ofstream(dir + name) << "x";
    std::map<int, std::string> files;
    std::vector<std::string> faults;
    EXPECT_FALSE(ListNumberedSources(dir, IMAGE_SOURCE_EXTENSIONS, files, faults));
    const std::string fix = "): the first is used; remove or renumber the other";
    // The first by name wins, whatever its extension: 007_wall.bmp comes before 007_wall.png, but
    // 009_a.png before 009_b.bmp. Number 8 has a single source and causes no fault.
    EXPECT_EQ(faults, (std::vector<std::string>{dir + ": two sources for number 7 (007_wall.bmp, 007_wall.png" + fix,
                                                dir + ": two sources for number 9 (009_a.png, 009_b.bmp" + fix}));
    EXPECT_EQ(files, (std::map<int, std::string>{
                         {7, dir + "/007_wall.bmp"}, {8, dir + "/008_wall.png"}, {9, dir + "/009_a.png"}}));
    fs::remove_all(dir);
}

TEST(ContactSheets, AreCompressed) {
    DataSet set;
    std::string error;
    ASSERT_TRUE(ReadDataSet(std::string(TVK_BINARY_DIR) + "/gamedata", set, error)) << error;
    const std::string dir = FreshDir("tvk_png_sheets");
    ASSERT_TRUE(WriteContactSheets(set, dir, error)) << error;
    int sheets = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string bytes = ReadAll(entry.path());
        // Width and height are read from bytes 16 to 23, so the file has to be longer than that.
        ASSERT_GT(bytes.size(), 24u);
        // Size of the sheet as plain RGB, three bytes a pixel; the cast comes before the product
        // so that it is computed in 64 bits. A 640 x 400 sheet would be 768000 bytes raw and has
        // to stay under 192000 in the file.
        const uint64_t raw = uint64_t(ReadBe32(bytes, 16)) * ReadBe32(bytes, 20) * 3;
        EXPECT_LT(bytes.size() * 4, raw) << entry.path().filename() << ": " << bytes.size() << " of " << raw
                                         << " bytes";
        ++sheets;
    }
    // Without this count a directory with no sheets would pass, since the loop would check
    // nothing.
    EXPECT_GE(sheets, 3);
    fs::remove_all(dir);
}

}  // namespace
