/*
 * Reads and writes whole files in binary mode, so that line ends pass through unchanged, and
 * builds the fault lines of the content tools, from the line number and path in front to the
 * joined message.
 */
#include "content/source_files.h"

#include <fstream>
#include <iterator>

bool ReadSourceFile(const std::string& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteSourceFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

std::string LineError(int line, const std::string& message) { return "line " + std::to_string(line) + ": " + message; }

void AddFileFaults(const std::string& path, const std::vector<std::string>& found, std::vector<std::string>& faults) {
    for (const std::string& fault : found) faults.push_back(path + ": " + fault);
}

std::string JoinFaults(const std::vector<std::string>& faults) {
    std::string joined;
    // Faults "a" and "b" give "a", a line break, then "tvkpack: b"; an empty list gives an empty
    // message.
    for (const std::string& fault : faults) joined += (joined.empty() ? "" : "\ntvkpack: ") + fault;
    return joined;
}
