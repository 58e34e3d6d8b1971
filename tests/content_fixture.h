// Tests on the committed content sources: the set is compiled once per test suite.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "data/data_set.h"

extern const std::string CONTENT;  // the content directory of the source tree

// An empty scratch directory named after the tag and this process.
std::string FreshDir(const std::string& tag);
// The whole of a file, empty when it cannot be read.
std::string ReadAll(const std::string& path);
// Expects each file of `dir` to hold the bytes of its namesake in `other`;
// the number of files compared.
int ExpectSameFiles(const std::string& dir, const std::string& other);

class CompiledContent : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    static DataSet* set_;
    static bool compiled_;
    static std::string* error_;
};
