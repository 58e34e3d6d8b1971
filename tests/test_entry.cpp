/*
 * Exercises the splitting of a command line into arguments and the exit with a fatal message.
 * Split runs the splitter twice, first to count and then to fill, and returns plain strings that
 * the case table can compare.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell/entry.h"

namespace {

std::vector<std::string> Split(const char* line) {
    std::string text = line;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    int count = SplitCommandLine(buffer.data(), nullptr);
    // Slots start out as the non-null value 1, so the null found after the last argument must have
    // been written by the second pass.
    std::vector<char*> argv(count + 1, reinterpret_cast<char*>(1));
    EXPECT_EQ(SplitCommandLine(buffer.data(), argv.data()), count);
    EXPECT_EQ(argv[count], nullptr);
    return std::vector<std::string>(argv.begin(), argv.begin() + count);
}

TEST(CommandLine, SplitsOnBlanksAndQuotes) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"prog \"a b\" c", {"prog", "a b", "c"}},
        {"prog a \"", {"prog", "a"}},
        {"  prog\t--res  640\t 400 ", {"prog", "--res", "640", "400"}},
        {"\"C:/my games/prog\" x", {"C:/my games/prog", "x"}},
        {"prog \"open quote runs to the end", {"prog", "open quote runs to the end"}},
        {"prog a\"b c", {"prog", "a\"b", "c"}},
        {"", {}},
    };
    for (auto& c : cases) EXPECT_EQ(Split(c.line), c.args) << c.line;
}

TEST(QuitProgram, FatalMessageIsCutAndEndsWithCodeOne) {
    std::string longText(400, 'x');
    // The exit pattern is matched against stderr alone, so the child first points descriptor 1
    // there; 400 characters must come out as 255 and a newline.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            QuitProgram("%s", longText.c_str());
        },
        testing::ExitedWithCode(1), "^x{255}\n$");
}

}  // namespace
