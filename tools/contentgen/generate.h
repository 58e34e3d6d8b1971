// Writes every generated content source; the same bytes on every run.
#pragma once
#include <string>

bool GenerateContent(const std::string& contentDir, std::string& error);
