/*
 * Exercises the choice of directories: whether an executable counts as installed, where player
 * files go, and how the data set is found. The tests build throwaway trees under /tmp and work
 * through the global extension, configuration and player directory strings. As those globals and
 * the current directory are shared by the whole process, tests set what they need first and put
 * values back afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/data_files.h"
#include "base/run_options.h"
#include "platform/file_locations.h"

namespace {

std::string MakeTree() {
    char pattern[] = "/tmp/tvk_locations_XXXXXX";
    return mkdtemp(pattern);
}

void MakeDirectories(const std::string& path) {
    // Makes each parent in turn: for /tmp/a/bin the prefixes are "/", "/tmp" and "/tmp/a", and the
    // full path follows after the loop. Results are ignored because a directory that already
    // exists is fine.
    for (size_t slash = 1; slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

struct InstalledCase {
    const char* what;
    bool installedDataBeside;
    bool readOnly;
    bool installed;
};

TEST(FileLocations, AnExecutableRunsInstalledWhenItsDirectoryIsReadOnlyOrTheInstalledDataLiesBeside) {
    const InstalledCase cases[] = {
        {"a build directory", false, false, false},
        {"a bin directory beside the installed data", true, false, true},
        {"a directory that cannot be written", false, true, true},
    };
    for (const InstalledCase& c : cases) {
        // Permissions do not bind the superuser.
        if (c.readOnly && geteuid() == 0) continue;
        std::string root = MakeTree();
        std::string bin = root + "/bin";
        MakeDirectories(bin);
        if (c.installedDataBeside) MakeDirectories(bin + "/" TVK_INSTALLED_DATA "/gamedata");
        if (c.readOnly) chmod(bin.c_str(), 0555);
        EXPECT_EQ(RunsInstalled(bin.c_str()), c.installed) << c.what;
        chmod(bin.c_str(), 0755);
        EXPECT_EQ(std::system(("rm -rf " + root).c_str()), 0);
    }
}

TEST(FileLocations, ThePlayersFilesLieInThePlayerDirectory) {
    char path[300];
    // With an empty player directory the bare file name comes back, so the file lands in the
    // current directory.
    playerDirectory[0] = '\0';
    BuildPlayerFilePath(path, sizeof path, "BSHOT000.BMP");
    EXPECT_STREQ(path, "BSHOT000.BMP");
    std::strcpy(playerDirectory, "/home/player/.local/share/tarvosk/");
    BuildPlayerFilePath(path, sizeof path, "DEMO0.tvk");
    EXPECT_STREQ(path, "/home/player/.local/share/tarvosk/DEMO0.tvk");
    playerDirectory[0] = '\0';
}

// The data set beside the test executable is found from any directory; the
// current directory and a relative configuration directory stay in force for
// the player's files.
TEST(FileLocations, DataBesideTheExecutableIsFoundFromAnotherDirectory) {
    char previous[512];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    std::string elsewhere = MakeTree();
    ASSERT_EQ(chdir(elsewhere.c_str()), 0);
    std::strcpy(dataExtension, "tvk");
    std::strcpy(configDirectory, "config");
    playerDirectory[0] = '\0';
    bool found = EnterDataDirectory();
    char now[512];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    char executable[512];
    ASSERT_TRUE(ExecutableDirectory(executable, sizeof executable));
    // Results are copied and the globals and old current directory put back before found is
    // checked, because a failed ASSERT_TRUE leaves the test at once.
    std::string config = configDirectory, player = playerDirectory;
    std::strcpy(configDirectory, "config");
    playerDirectory[0] = '\0';
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(std::system(("rm -rf " + elsewhere).c_str()), 0);
    ASSERT_TRUE(found);
    EXPECT_STREQ(now, executable);
    // Both paths were relative to the starting directory, so entering the data directory has to
    // make them absolute; the player directory also needs its closing slash, since file names are
    // appended directly.
    EXPECT_EQ(config, elsewhere + "/config");
    EXPECT_EQ(player, elsewhere + "/");
}

TEST(FileLocations, NoDataSetAnywhereIsReported) {
    std::strcpy(dataExtension, "nil");
    // A non-fatal check, so the extension is set back to tvk even when it fails.
    EXPECT_FALSE(EnterDataDirectory());
    std::strcpy(dataExtension, "tvk");
}

}  // namespace
