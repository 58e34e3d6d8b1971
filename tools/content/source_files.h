// Whole files for the content tools: sources and sheets read and written byte for byte.
#pragma once
#include <string>
#include <vector>

// False with "<path>: cannot open" in error when the file can't be opened.
bool ReadSourceFile(const std::string& path, std::string& bytes, std::string& error);
// False with "<path>: cannot write" in error when the file can't be written.
bool WriteSourceFile(const std::string& path, const std::string& bytes, std::string& error);

// The faults of a source reader: one line each, "line N: ..." where the fault has a line.
std::string LineError(int line, const std::string& message);
// Each fault found in one file, with the file's path before it.
void AddFileFaults(const std::string& path, const std::vector<std::string>& found, std::vector<std::string>& faults);
// Faults as one message, one fault a line, each after the first headed "tvkpack: " as the first is
// by the one who prints it.
std::string JoinFaults(const std::vector<std::string>& faults);
