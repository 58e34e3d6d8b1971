// Whole files for the content tools: sources and sheets read and written byte for byte.
#pragma once
#include <string>

// False with "<path>: cannot open" in error when the file can't be opened.
bool ReadSourceFile(const std::string& path, std::string& bytes, std::string& error);
// False with "<path>: cannot write" in error when the file can't be written.
bool WriteSourceFile(const std::string& path, const std::string& bytes, std::string& error);
