#include "content_fixture.h"

#include "content/visual_content.h"

const std::string CONTENT = std::string(TVK_SOURCE_DIR) + "/content";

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
