// Large letters and the high-score table drawn from the fixture's pictures,
// each a block in the colour of its chunk number.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "data/graphics_archive.h"
#include "frontend/intermission.h"
#include "panel_fixture.h"
#include "video/screen.h"
#include "video_fixture.h"

namespace {

class IntermissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& p : plane) p.assign(MAPPLANEWORDS, 0);
        const uint16_t* planes[MAPPLANES] = {plane[0].data(), plane[1].data(), plane[2].data()};
        screen = std::make_unique<TestScreen>(320, 200);
        archive = std::make_unique<PanelArchive>(planes);
        for (int chunk = 43; chunk <= 85; chunk++) CA_LoadGraphicsChunk(chunk);
        VL_FillScreen(0);
    }
    void TearDown() override {
        archive.reset();
        screen.reset();
    }
    std::vector<uint16_t> plane[MAPPLANES];
    std::unique_ptr<TestScreen> screen;
    std::unique_ptr<PanelArchive> archive;
};

struct Glyph {
    int x, y;  // 320 x 200 units
    int chunk;
};

TEST_F(IntermissionTest, BigTextPlacesEachCharacterOnTheCellGrid) {
    DrawBigText(1, 2, "Ab1:'!%\nZ 9");
    const Glyph glyphs[] = {
        {8, 16, 56},    // 'A'
        {24, 16, 57},   // 'b' drawn as 'B'
        {40, 16, 46},   // '1'
        {56, 16, 44},   // ':' advances one cell
        {64, 16, 83},   // apostrophe
        {72, 16, 82},   // '!'
        {80, 16, 55},   // '%'
        {8, 32, 81},    // 'Z' after the line break, two cells lower
        {40, 32, 54},   // '9' after a space of two cells
    };
    for (const Glyph& g : glyphs) EXPECT_EQ(VL_GetPixel(g.x, g.y), g.chunk) << "at " << g.x << ", " << g.y;
    EXPECT_EQ(VL_GetPixel(24, 32), 0) << "a space draws nothing";
}

}  // namespace
