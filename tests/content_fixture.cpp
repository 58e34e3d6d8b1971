/*
 * Compiles the content sources once and shares the result with each test of the suite through
 * static pointers. Suite setup records success and the error text, and the setup before a test
 * turns a failed compile into that test's failure. The free functions prepare scratch directories
 * and compare output files byte by byte.
 */
#include "content_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/visual_content.h"

const std::string CONTENT = std::string(TVK_SOURCE_DIR) + "/content";

std::string FreshDir(const std::string& tag) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Walks `dir` only, so a file found just in `other` goes unnoticed. A missing namesake reads as
// empty and fails unless the file here is empty too. The count lets a caller notice that nothing
// was compared.
int ExpectSameFiles(const std::string& dir, const std::string& other) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(std::filesystem::path(other) / entry.path().filename()))
            << entry.path().filename();
        ++files;
    }
    return files;
}

DataSet* CompiledContent::set_ = nullptr;
bool CompiledContent::compiled_ = false;
std::string* CompiledContent::error_ = nullptr;

void CompiledContent::SetUpTestSuite() {
    set_ = new DataSet;
    std::string error;
    compiled_ = CompileVisualContent(CONTENT, *set_, error);
    error_ = new std::string(error);
}

void CompiledContent::TearDownTestSuite() {
    delete set_;
    delete error_;
    set_ = nullptr;
    error_ = nullptr;
}

void CompiledContent::SetUp() { ASSERT_TRUE(compiled_) << *error_; }
