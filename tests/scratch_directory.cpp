#include "scratch_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The child of a "threadsafe" death test runs the test afresh, makes a
// directory of its own and ends with exit() while the fixture still holds it:
// what a process made and has not removed goes when that process exits. A
// forked child holds the parent's list and leaves the parent's directories be.
struct MadeDirectory {
    pid_t owner;
    std::string path;
};
std::vector<MadeDirectory>* unremoved = nullptr;  // never freed: exit handlers read it last

void RemoveOwnUnremoved() {
    for (const MadeDirectory& made : *unremoved) {
        std::error_code ignored;
        if (made.owner == getpid()) std::filesystem::remove_all(made.path, ignored);
    }
}

void Remember(const std::string& path) {
    if (!unremoved) {
        unremoved = new std::vector<MadeDirectory>();
        std::atexit(RemoveOwnUnremoved);
    }
    unremoved->push_back({getpid(), path});
}

void Forget(const std::string& path) {
    unremoved->erase(std::remove_if(unremoved->begin(), unremoved->end(),
                                    [&](const MadeDirectory& made) { return made.path == path; }),
                     unremoved->end());
}

}  // namespace

ScratchDirectory::ScratchDirectory(const std::string& tag) {
    std::string pattern = "/tmp/tvk-" + tag + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const char* made = mkdtemp(name.data());
    EXPECT_NE(made, nullptr) << pattern;
    if (made) {
        path_ = made;
        Remember(path_);
    }
    std::error_code error;
    previous_ = std::filesystem::current_path(error).string();
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(chdir(path_.c_str()), 0) << path_;
}

ScratchDirectory::~ScratchDirectory() {
    EXPECT_EQ(chdir(previous_.c_str()), 0) << previous_;
    if (path_.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    EXPECT_FALSE(error) << path_ << ": " << error.message();
    Forget(path_);
}
