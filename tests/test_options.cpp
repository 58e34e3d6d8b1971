/*
 * Feeds word lists to the command-line parser and checks either the option globals it leaves
 * behind or the text it prints when it refuses them. Accepted lists go through Parse, which
 * restores the defaults first, so one case cannot leak into the next. Refused lists end the
 * process with exit code 1, so OutputOfFailingParse runs them in a child process and returns the
 * printed text. The closing test calls the number reader directly, without a command line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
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
    // The reference matters: the pointers lead into the strings of words, which live until Parse
    // returns. A loop over copies would leave dangling pointers in argv.
    for (auto& word : words) argv.push_back(word.data());
    // As for main, a null pointer ends argv but is not counted: {"--res", "640", "480"} gives five
    // entries and a count of 4.
    argv.push_back(nullptr);
    ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data());
}

TEST(Options, AcceptedResolutions) {
    // Whole multiples of one of two base sizes: 1920x1200 is six times 320x200, and 960x720 is
    // three times 320x240.
    const std::pair<unsigned, unsigned> sizes[] = {{1920, 1200}, {960, 720}, {320, 200}, {640, 480}};
    for (auto [w, h] : sizes) {
        Parse({"--res", std::to_string(w), std::to_string(h)});
        EXPECT_EQ(screenWidth, w);
        EXPECT_EQ(screenHeight, h);
    }
}

TEST(Options, WarpTakesEveryMapSlot) {
    for (int map : {1, 7, 60}) {
        Parse({"--warp", std::to_string(map)});
        EXPECT_EQ(warpMap, map);
    }
    Parse({});
    EXPECT_EQ(warpMap, 0);
}

// Runs the parser in a child whose printed output becomes the death message.
std::string OutputOfFailingParse(std::vector<std::string> words) {
    std::string output;
    // The death test matches what the child writes to stderr, so dup2 sends stdout there before
    // the parser prints. Options set in the child never reach this process.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Parse(words);
        },
        testing::ExitedWithCode(1), testing::Truly([&](const std::string& text) {
            // The matcher runs in the parent and accepts any text, just to copy it out. Callers
            // then compare it themselves and can name the failing case, while a wrong exit code is
            // still reported by EXPECT_EXIT.
            output = text;
            return true;
        }));
    return output;
}

// With --widescreen, before or after --res, any size of at least 4:3 and
// 320x200.
TEST(Options, WidescreenAcceptsAnySizeOfAtLeastFourByThree) {
    // Includes the limits: 1440x1080 is exactly 4:3, 320x200 is the smallest size, and 7680x200
    // joins the greatest width to the least height.
    const std::pair<unsigned, unsigned> sizes[] = {{1920, 1080}, {2560, 1080}, {3840, 2160},
                                                   {320, 200},   {1440, 1080}, {7680, 200}};
    for (auto [w, h] : sizes) {
        Parse({"--widescreen", "--res", std::to_string(w), std::to_string(h)});
        EXPECT_TRUE(widescreenMode);
        EXPECT_EQ(screenWidth, w);
        EXPECT_EQ(screenHeight, h);
        // With the flag last, 1920x1080, which is refused without it, must not be judged until the
        // whole line has been read.
        Parse({"--res", std::to_string(w), std::to_string(h), "--widescreen"});
        EXPECT_EQ(screenWidth, w);
    }
    Parse({});
    EXPECT_FALSE(widescreenMode);
}

TEST(Options, WidescreenRefusesNarrowShortAndHugeSizes) {
    const std::string shape = "Widescreen sizes must be at least 320x200 and 4:3 wide!\n\nBrannoc";
    // A size that breaks both rules gets the shape message: 7680x5761 is too high, but 3 * 7680 =
    // 23040 is also less than 4 * 5761 = 23044. Likewise 1439x1080 misses 4:3 by one column, while
    // 300x225 has the right shape but is too small.
    const std::string huge = "Screen size must be at most 7680x5760!\n\nBrannoc";
    struct Case {
        std::vector<std::string> words;
        std::string start;
    } cases[] = {
        {{"--widescreen", "--res", "1439", "1080"}, shape},
        {{"--widescreen", "--res", "319", "200"}, shape},
        {{"--widescreen", "--res", "300", "225"}, shape},
        {{"--widescreen", "--res", "1920", "199"}, shape},
        {{"--widescreen", "--res", "0", "0"}, shape},
        {{"--widescreen", "--res", "-1920", "-1080"}, shape},
        {{"--res", "7681", "1080", "--widescreen"}, huge},
        {{"--widescreen", "--res", "7680", "5761"}, shape},
        {{"--widescreen", "--res", "99999999999", "5760"}, huge},
    };
    for (const Case& c : cases) {
        std::string out = OutputOfFailingParse(c.words);
        // Searching backwards from position 0 can match only there, so this tests how the output
        // starts and leaves the rest of the help text open.
        EXPECT_EQ(out.rfind(c.start, 0), 0u) << c.words[2] << "x" << c.words[3] << ": " << out;
    }
}

// The expected starts run on into the empty line, and in some cases the help, to fix their order.
// 1000x625 is 3.125 times 320x200 on both axes, so the right shape alone is not enough. A --warp
// value too big for an int still counts as a number and gets the range message, unlike "x3".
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
        {{"--threads"}, "The threads option is missing the count argument!\n\n"},
        {{"--threads", "0"}, "Threads must be 1 to 8!\n\n"},
        {{"--threads", "9"}, "Threads must be 1 to 8!\n\n"},
        {{"--threads", "-2"}, "Threads must be 1 to 8!\n\n"},
        {{"--warp"}, "The warp option is missing the map argument!\n\n"},
        {{"--warp", "0"}, "The warp map must be 1 to 60!\n\n"},
        {{"--warp", "61"}, "The warp map must be 1 to 60!\n\n"},
        {{"--warp", "99999999999"}, "The warp map must be 1 to 60!\n\n"},
        {{"--warp", "x3"}, "The warp option needs a whole number, not \"x3\"!\n\n"},
        {{"--configdir", std::string(255, 'x')}, "The config directory is too long!\n\n"},
        {{"--nonsense"}, "\nBrannoc v1.7 ($Revision$)\n\nUsage: Brannoc [options]\n"},
        {{"--configdir", ""}, "The config directory must not be empty!\n\n"},
    };
    for (auto& c : cases) {
        std::string out = OutputOfFailingParse(c.words);
        EXPECT_EQ(out.rfind(c.start, 0), 0u) << c.words[0] << ":\n" << out;
    }
}

// Every numeric option refuses a word that is no number, and its range
// refuses negative, zero, huge and overflowing values; the message comes
// before the help text.
TEST(Options, NumericValuesOutsideTheirRangeAreRefused) {
    const std::string rate = "The sample rate must be between 1000 and 192000 Hz!\n\nBrannoc";
    const std::string buffer = "The audio buffer size must be between 64 and 65536 bytes!\n\nBrannoc";
    const std::string size = "Screen size must be a multiple of 320x200 or 320x240!\n\nBrannoc";
    // Some values would pass or change meaning if they wrapped to 32 bits: 4294967616 is 2^32 +
    // 320 and would turn into a valid width of 320. 8000x5000 is 25 times 320x200, so only the
    // upper limit refuses it. In the case with two --res options the first size is valid, which
    // shows that the second is checked too.
    struct Case {
        std::vector<std::string> words;
        std::string start;
    } cases[] = {
        {{"--samplerate", "-1"}, rate},
        {{"--samplerate", "0"}, rate},
        {{"--samplerate", "999"}, rate},
        {{"--samplerate", "192001"}, rate},
        {{"--samplerate", "99999999999"}, rate},
        {{"--samplerate", "-99999999999"}, rate},
        {{"--samplerate", "4294967296"}, rate},
        {{"--samplerate", "abc"}, "The samplerate option needs a whole number, not \"abc\"!\n\nBrannoc"},
        {{"--samplerate", "22050hz"}, "The samplerate option needs a whole number, not \"22050hz\"!\n\n"},
        {{"--samplerate", ""}, "The samplerate option needs a whole number, not \"\"!\n\n"},
        {{"--audiobuffer", "-2048"}, buffer},
        {{"--audiobuffer", "0"}, buffer},
        {{"--audiobuffer", "65537"}, buffer},
        {{"--audiobuffer", "99999999999999999999"}, buffer},
        {{"--audiobuffer", "x"}, "The audiobuffer option needs a whole number, not \"x\"!\n\n"},
        {{"--res", "0", "0"}, size},
        {{"--res", "-320", "-200"}, size},
        {{"--res", "4294967616", "200"}, size},
        {{"--res", "abc", "def"},
         "The res option needs a whole number, not \"abc\"!\nThe res option needs a whole number, not \"def\"!\n\n"},
        {{"--res", "8000", "5000"}, "Screen size must be at most 7680x5760!\n\nBrannoc"},
        {{"--res", "7680", "5760", "--res", "96000", "60000"}, "Screen size must be at most 7680x5760!\n\n"},
        {{"--bits", "abc"}, "The bits option needs a whole number, not \"abc\"!\n\n"},
        {{"--bits", "-8"}, "Screen color depth must be 8, 16, 24, or 32!\n\n"},
        {{"--extravbls", "-99999999999"}, "Extravbls must be positive!\n\n"},
        {{"--extravbls", "101"}, "Extravbls must be at most 100!\n\n"},
        {{"--extravbls", "99999999999"}, "Extravbls must be at most 100!\n\n"},
        {{"--joystick", "one"}, "The joystick option needs a whole number, not \"one\"!\n\n"},
        {{"--joystickhat", "--"}, "The joystickhat option needs a whole number, not \"--\"!\n\n"},
    };
    for (auto& c : cases) {
        std::string out = OutputOfFailingParse(c.words);
        EXPECT_EQ(out.rfind(c.start, 0), 0u) << c.words[0] << " " << c.words[1] << ":\n" << out;
    }
}

TEST(Options, NumericValuesAtTheEndsOfTheirRangesAreTaken) {
    // 7680x5760 is 24 times 320x240, so the largest size also meets the multiple rule.
    Parse({"--samplerate", "1000", "--audiobuffer", "64", "--extravbls", "100", "--res", "7680", "5760"});
    EXPECT_EQ(sampleRate, 1000);
    EXPECT_EQ(audioBufferSize, 64);
    EXPECT_EQ(extraVblCount, 100);
    EXPECT_EQ(screenWidth, 7680u);
    Parse({"--samplerate", "+192000", "--audiobuffer", "65536", "--extravbls", "0", "--res", "320", "200"});
    EXPECT_EQ(sampleRate, 192000);
    EXPECT_EQ(audioBufferSize, 65536);
    EXPECT_EQ(extraVblCount, 0);
    // Puts the globals back, since nothing else clears these extreme values until the next Parse.
    SetDefaultOptions();
}

TEST(Options, MessagesComeBeforeTheHelpText) {
    // Both faults are reported in the order of the words, so the parser must go on after the first
    // one and exit only at the end.
    std::string out = OutputOfFailingParse({"--bits", "15", "--res", "1920", "1080"});
    EXPECT_EQ(out.rfind("Screen color depth must be 8, 16, 24, or 32!\n"
                        "Screen size must be a multiple of 320x200 or 320x240!\n\nBrannoc v1.7",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("(given in Hz, default: 44100)"), std::string::npos);
    // The parser accepts --goodtimes, as FlagsAndNumbers shows, but the help must not list it.
    EXPECT_EQ(out.find("goodtimes"), std::string::npos);
}

TEST(Options, HelpWithValidOptionsHasNoLeadingEmptyLine) {
    // Asking for help also exits with code 1, so the helper for failing runs fits here.
    std::string out = OutputOfFailingParse({"--windowed", "--help"});
    EXPECT_EQ(out.rfind("Brannoc v1.7 ($Revision$)\n\nUsage: Brannoc [options]\n", 0), 0u) << out;
}

TEST(Options, ResWithOneWordLeavesItAsAnUnknownOption) {
    std::string out = OutputOfFailingParse({"--res", "640"});
    EXPECT_EQ(out.rfind("The res option needs the width and/or the height argument!\n\n", 0), 0u) << out;
}

// The expected sizes match 2048 divided by the whole quotient of 44100 and the rate. For 30000 the
// quotient is 1, which leaves 2048; for 1000 it is 44, which gives 46, below the 64 that
// --audiobuffer itself demands. At 96000 the quotient would be 0, and the size stays 2048. An
// explicit --audiobuffer wins, whichever option comes first.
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
        {{"--samplerate", "1000"}, 46},
        {{"--samplerate", "96000"}, 2048},
    };
    for (auto& c : cases) {
        Parse(c.words);
        EXPECT_EQ(audioBufferSize, c.buffer) << c.words[1];
    }
}

TEST(Options, ConfigDirectoryGetsOneTrailingSeparator) {
    // A backslash counts as a separator too, so no slash is added after it.
    const std::pair<const char*, const char*> cases[] = {{"saves", "saves/"}, {"saves/", "saves/"}, {"a\\", "a\\"}};
    for (auto [given, expected] : cases) {
        Parse({"--configdir", given});
        EXPECT_STREQ(configDirectory, expected);
    }
}

TEST(Options, FlagsAndNumbers) {
    // --windowed-mouse changes two settings, leaving full screen and grabbing the mouse. A
    // joystick index of -1 is taken as given, although other options refuse negative numbers.
    Parse({"--windowed-mouse", "--nodblbuf", "--bits", "16", "--extravbls", "3", "--joystick", "-1", "--joystickhat",
           "2", "--ignorenumchunks", "--goodtimes", "--threads", "3"});
    EXPECT_FALSE(startFullScreen);
    EXPECT_TRUE(grabMouseInWindow);
    EXPECT_FALSE(useDoubleBuffer);
    EXPECT_EQ(colorDepth, 16);
    EXPECT_EQ(extraVblCount, 3);
    EXPECT_EQ(joystickIndex, -1);
    EXPECT_EQ(joystickHat, 2);
    EXPECT_TRUE(ignoreNumChunks);
    EXPECT_EQ(threadCount, 3);
    // --threads refuses 0, so that value is free to stand for the default.
    Parse({});
    EXPECT_EQ(threadCount, 0) << "the default: as many as the cores";
}

TEST(Options, NumbersAreWholeWordsOfDigitsWithAnOptionalSign) {
    // Overflowing digits still count as a number and are clamped to INT_MAX or INT_MIN. The range
    // check of the option then refuses them with its own message.
    const struct {
        const char* text;
        bool number;
        int value;
    } cases[] = {
        {"42", true, 42},
        {"-7", true, -7},
        {"+9", true, 9},
        {"0", true, 0},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"99999999999", true, INT_MAX},
        {"-99999999999", true, INT_MIN},
        {"999999999999999999999999", true, INT_MAX},
        {"  42", false, 0},
        {"42abc", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {"0x10", false, 0},
        {"4 2", false, 0},
        {"1e3", false, 0},
    };
    for (const auto& c : cases) {
        // A start value that no case yields shows that a refused word leaves the caller's variable
        // untouched.
        int value = 12345;
        EXPECT_EQ(ParseOptionNumber(c.text, value), c.number) << c.text;
        EXPECT_EQ(value, c.number ? c.value : 12345) << c.text;
    }
}

}  // namespace
