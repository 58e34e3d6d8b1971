#include "scratch_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

ScratchDirectory::ScratchDirectory(const std::string& tag) {
    std::string pattern = "/tmp/tvk-" + tag + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const char* made = mkdtemp(name.data());
    EXPECT_NE(made, nullptr) << pattern;
    if (made) path_ = made;
    std::error_code error;
    previous_ = std::filesystem::current_path(error).string();
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(chdir(path_.c_str()), 0) << path_;
}

ScratchDirectory::~ScratchDirectory() {
    EXPECT_EQ(chdir(previous_.c_str()), 0) << previous_;
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
    EXPECT_FALSE(error) << path_ << ": " << error.message();
}
