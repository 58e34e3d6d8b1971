#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell/options.h"

namespace {

// Parses a list of words as if they followed the program name.
void Parse(std::vector<std::string> words) {
    SetDefaultOptions();
    std::vector<char*> argv;
    static char program[] = "tarvosk";
    argv.push_back(program);
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data());
}

TEST(Options, AcceptedResolutions) {
    const std::pair<unsigned, unsigned> sizes[] = {{1920, 1200}, {960, 720}, {320, 200}, {640, 480}};
    for (auto [w, h] : sizes) {
        Parse({"--res", std::to_string(w), std::to_string(h)});
        EXPECT_EQ(screenWidth, w);
        EXPECT_EQ(screenHeight, h);
    }
}

// Runs the parser in a child whose printed output becomes the death message.
std::string OutputOfFailingParse(std::vector<std::string> words) {
    std::string output;
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Parse(words);
        },
        testing::ExitedWithCode(1), testing::Truly([&](const std::string& text) {
            output = text;
            return true;
        }));
    return output;
}

TEST(Options, RejectedOptionsPrintTheirMessageAndTheHelp) {
    struct Case {
        std::vector<std::string> words;
        const char* start;
    } cases[] = {
        {{"--res", "1920", "1080"}, "Screen size must be a multiple of 320x200 or 320x240!\n\nBrannoc v1.7"},
        {{"--res", "1000", "625"}, "Screen size must be a multiple of 320x200 or 320x240!\n\n"},
        {{"--bits", "15"}, "Screen color depth must be 8, 16, 24, or 32!\n\nBrannoc"},
        {{"--bits"}, "The bits option is missing the color depth argument!\n\n"},
        {{"--extravbls", "-1"}, "Extravbls must be positive!\n\n"},
        {{"--joystick"}, "The joystick option is missing the index argument!\n\n"},
        {{"--joystickhat"}, "The joystickhat option is missing the index argument!\n\n"},
        {{"--samplerate"}, "The samplerate option is missing the rate argument!\n\n"},
        {{"--audiobuffer"}, "The audiobuffer option is missing the size argument!\n\n"},
        {{"--configdir"}, "The configdir option is missing the dir argument!\n\n"},
        {{"--configdir", std::string(255, 'x')}, "The config directory is too long!\n\n"},
        {{"--nonsense"}, "\nBrannoc v1.7 ($Revision$)\n\nUsage: Brannoc [options]\n"},
    };
    for (auto& c : cases) {
        std::string out = OutputOfFailingParse(c.words);
        EXPECT_EQ(out.rfind(c.start, 0), 0u) << c.words[0] << ":\n" << out;
    }
}

TEST(Options, MessagesComeBeforeTheHelpText) {
    std::string out = OutputOfFailingParse({"--bits", "15", "--res", "1920", "1080"});
    EXPECT_EQ(out.rfind("Screen color depth must be 8, 16, 24, or 32!\n"
                        "Screen size must be a multiple of 320x200 or 320x240!\n\nBrannoc v1.7",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("(given in Hz, default: 44100)"), std::string::npos);
    EXPECT_EQ(out.find("goodtimes"), std::string::npos);
}

TEST(Options, HelpWithValidOptionsHasNoLeadingEmptyLine) {
    std::string out = OutputOfFailingParse({"--windowed", "--help"});
    EXPECT_EQ(out.rfind("Brannoc v1.7 ($Revision$)\n\nUsage: Brannoc [options]\n", 0), 0u) << out;
}

TEST(Options, ResWithOneWordLeavesItAsAnUnknownOption) {
    std::string out = OutputOfFailingParse({"--res", "640"});
    EXPECT_EQ(out.rfind("The res option needs the width and/or the height argument!\n\n", 0), 0u) << out;
}

TEST(Options, AudioBufferFollowsTheSampleRate) {
    struct Case {
        std::vector<std::string> words;
        int buffer;
    } cases[] = {
        {{"--samplerate", "22050"}, 1024},
        {{"--samplerate", "11025"}, 512},
        {{"--samplerate", "30000"}, 2048},
        {{"--samplerate", "22050", "--audiobuffer", "4096"}, 4096},
        {{"--audiobuffer", "4096", "--samplerate", "22050"}, 4096},
        {{"--samplerate", "0"}, 2048},
        {{"--samplerate", "96000"}, 2048},
    };
    for (auto& c : cases) {
        Parse(c.words);
        EXPECT_EQ(audioBufferSize, c.buffer) << c.words[1];
    }
}

TEST(Options, ConfigDirectoryGetsOneTrailingSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"saves", "saves/"}, {"saves/", "saves/"}, {"a\\", "a\\"}};
    for (auto [given, expected] : cases) {
        Parse({"--configdir", given});
        EXPECT_STREQ(configDirectory, expected);
    }
}

TEST(Options, FlagsAndNumbers) {
    Parse({"--windowed-mouse", "--nodblbuf", "--bits", "16", "--extravbls", "3", "--joystick", "-1",
           "--joystickhat", "2", "--ignorenumchunks", "--goodtimes"});
    EXPECT_FALSE(startFullScreen);
    EXPECT_TRUE(grabMouseInWindow);
    EXPECT_FALSE(useDoubleBuffer);
    EXPECT_EQ(colorDepth, 16);
    EXPECT_EQ(extraVblCount, 3);
    EXPECT_EQ(joystickIndex, -1);
    EXPECT_EQ(joystickHat, 2);
    EXPECT_TRUE(ignoreNumChunks);
}

TEST(Options, NumbersAreReadLikeTheGameReadsThem) {
    EXPECT_EQ(ParseOptionNumber("  42abc"), 42);
    EXPECT_EQ(ParseOptionNumber("-7"), -7);
    EXPECT_EQ(ParseOptionNumber("+9"), 9);
    EXPECT_EQ(ParseOptionNumber("abc"), 0);
    EXPECT_EQ(ParseOptionNumber("99999999999"), 0x7fffffff);
}

}  // namespace
