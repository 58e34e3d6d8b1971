// A small data set made with our own writers, and a scratch directory with a
// gamedata/ beneath it that the archive readers open as the game would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/data_set.h"
#include "scratch_directory.h"

// Every data file present: a few walls, sprites and sounds, three maps (two
// slots sharing one), pictures, a font, the tile chunk and audio chunks.
DataSet SmallDataSet();

// A 128 x 128 column-major sprite cell with a diagonal band of drawn texels.
void BandSpriteCell(uint8_t* texels, bool* opaque, int shift);

class GamedataDirectory : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the set into gamedata/ of the scratch directory.
    void Install(const DataSet& set);
    // Replaces one file of gamedata/ ("vswap" and so on, extension added).
    void Overwrite(const std::string& base, const std::string& bytes);
    std::string Path(const std::string& base) const;

    ScratchDirectory scratch{"data"};
    const std::string root = scratch.Path();
};

// Runs a statement whose QuitProgram message should reach the death-test
// matcher, which reads standard error.
#define EXPECT_FATAL(statement, pattern) \
    EXPECT_EXIT(                         \
        {                                \
            dup2(2, 1);                  \
            statement;                   \
        },                               \
        ::testing::ExitedWithCode(1), pattern)
