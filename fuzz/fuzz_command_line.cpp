// The command-line parser on any words (the input split at 0 bytes and line
// breaks): a line it calls valid leaves every option inside its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/options.h"

namespace {

// Turns the input into an argument list, parses it over fresh defaults and aborts if an accepted
// line leaves a global option out of range. The height must match the width's scale factor: 1280
// gives factor 4, so 800 or 960 passes. Rejected lines are not checked.
bool OptionsInRange() {
    const unsigned factor = screenWidth / 320;
    const size_t dirLength = std::strlen(configDirectory);
    return sampleRate >= 1000 && sampleRate <= 192000 && audioBufferSize >= 1 && audioBufferSize <= 65536 &&
           screenWidth > 0 && screenWidth % 320 == 0 && factor <= 24 &&
           (screenHeight == factor * 200 || screenHeight == factor * 240) && extraVblCount >= 0 &&
           extraVblCount <= 100 &&
           (colorDepth == -1 || colorDepth == 8 || colorDepth == 16 || colorDepth == 24 || colorDepth == 32) &&
           dirLength > 0 && dirLength < sizeof configDirectory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> words{"tarvosk"};
    std::string word;
    for (size_t i = 0; i <= size; i++) {
        // The extra step at i == size ends the last word; neighbouring separators give empty
        // words, which are kept.
        if (i == size || data[i] == 0 || data[i] == '\n') {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    std::vector<char*> argv;
    // These pointers reach into the strings, so words must not change size from here on.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Options are globals that outlive a run, so each input starts from the defaults.
    SetDefaultOptions();
    std::string messages;
    const CommandLineVerdict verdict = ReadCommandLine(static_cast<int>(words.size()), argv.data(), messages);
    if (verdict == CommandLineVerdict::VALID && !OptionsInRange()) std::abort();
    return 0;
}
