/*
 * Turns the words of the command line into the global run-time options in one pass from left to
 * right. ReadCommandLine compares each word with the known options; helpers take an option's
 * arguments through the shared ParseState, whose next index moves on as words are used up. A fault
 * is noted by Complain and the pass goes on, so several faults can be reported at once. Options
 * are stored as they are met, even in a line that later proves faulty, so they count only when the
 * verdict is VALID. ParseCommandLine ends the program on the other verdicts.
 */
#include "shell/options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/map_archive.h"

namespace {

constexpr int MINSAMPLERATE = 1000;
constexpr int MAXSAMPLERATE = 192000;
constexpr int MINAUDIOBUFFER = 64;
constexpr int MAXAUDIOBUFFER = 65536;
// In units of 8 ms, so the longest delay is 800 ms a frame.
constexpr int MAXEXTRAVBLS = 100;
// 24 * 320 is 7680 and 24 * 240 is 5760, the limits named in the messages.
constexpr int MAXSCREENFACTOR = 24;  // 7680 pixels wide

// This is a printf format whose one %i takes the default sample rate, so a literal percent sign
// added here must be doubled.
const char* const helpText =
    "Brannoc v1.7 ($Revision$)\n"
    "\n"
    "Usage: Brannoc [options]\n"
    "Options:\n"
    " --help                 This help page\n"
    " --windowed[-mouse]     Starts the game in a window [and grabs mouse]\n"
    " --res <width> <height> Sets the screen resolution\n"
    "                        (must be multiple of 320x200 or 320x240)\n"
    " --widescreen           Allows any resolution of at least 320x200 and 4:3\n"
    " --bits <b>             Sets the screen color depth\n"
    "                        (use this when you have palette/fading problems\n"
    "                        allowed: 8, 16, 24, 32, default: \"best\" depth)\n"
    " --nodblbuf             Don't use SDL's double buffering\n"
    " --extravbls <vbls>     Sets a delay after each frame, which may help to\n"
    "                        reduce flickering (unit is currently 8 ms, default: 0)\n"
    " --joystick <index>     Use the index-th joystick if available\n"
    "                        (-1 to disable joystick, default: 0)\n"
    " --joystickhat <index>  Enables movement with the given coolie hat\n"
    " --samplerate <rate>    Sets the sound sample rate (given in Hz, default: %i)\n"
    " --audiobuffer <size>   Sets the size of the audio buffer (-> sound latency)\n"
    "                        (given in bytes, default: 2048 / (44100 / samplerate))\n"
    " --ignorenumchunks      Ignores the number of chunks in VGAHEAD.*\n"
    "                        (may be useful for some broken mods)\n"
    " --configdir <dir>      Directory where config file and save games are stored\n"
    "                        (default: current directory)\n"
    " --threads <count>      Sets the number of cores that draw the 3D view\n"
    "                        (1 to 8, default: the available cores, at most 8)\n"
    " --warp <map>           Starts a new game on the given map at once\n"
    "                        (1 to 60, difficulty Normal)\n";

// The state of one pass, handed by reference to the helpers. messages refers to the caller's
// string, which must outlive it. error is set by a fault and not cleared again.
struct ParseState {
    int argc;
    char** argv;
    int next;  // index of the next unread word
    std::string& messages;
    bool widescreen;  // --res takes any size of at least 4:3
    bool error = false;
};

void Complain(ParseState& state, const std::string& message) {
    state.messages += message + "\n";
    state.error = true;
}

// Takes the next word as a number; complains with `missing` when none is left
// and when the word is no number. The word is consumed either way.
bool TakeNumber(ParseState& state, const char* option, const char* missing, int& value) {
    if (state.next >= state.argc) {
        Complain(state, missing);
        return false;
    }
    const char* word = state.argv[state.next++];
    if (ParseOptionNumber(word, value)) return true;
    Complain(state, std::string("The ") + option + " option needs a whole number, not \"" + word + "\"!");
    return false;
}

// Takes a number that must lie in [low, high]; complains with `outside` otherwise.
bool TakeNumberIn(ParseState& state, const char* option, const char* missing, int low, int high, const char* outside,
                  int& value) {
    if (!TakeNumber(state, option, missing, value)) return false;
    if (value >= low && value <= high) return true;
    Complain(state, outside);
    return false;
}

void ParseResolution(ParseState& state) {
    // Both words must be there before either is taken, which is why the calls below can pass an
    // empty text for a missing one.
    if (state.next + 1 >= state.argc) {
        Complain(state, "The res option needs the width and/or the height argument!");
        return;
    }
    int width = 0, height = 0;
    bool numbers = TakeNumber(state, "res", "", width);
    // TakeNumber stands on the left of && so that it runs even after a bad width. Otherwise the
    // height would stay unread and be taken for an option.
    numbers = TakeNumber(state, "res", "", height) && numbers;
    if (!numbers) return;
    screenWidth = static_cast<unsigned>(width);
    screenHeight = static_cast<unsigned>(height);
    if (state.widescreen) {
        // The 4:3 test is multiplied out to avoid fractions: 1366x768 passes as 4098 against 3072.
        // The 64-bit products matter because ParseOptionNumber can return INT_MAX, which would
        // overflow an int.
        if (width < 320 || height < 200 || int64_t{width} * 3 < int64_t{height} * 4)
            Complain(state, "Widescreen sizes must be at least 320x200 and 4:3 wide!");
        else if (width > 320 * MAXSCREENFACTOR || height > 240 * MAXSCREENFACTOR)
            Complain(state, "Screen size must be at most 7680x5760!");
        return;
    }
    // The same factor must fit both sides: 960x600 has factor 3 and 3 * 200 matches, while 960x480
    // matches neither 600 nor 720. The products can't overflow, since even INT_MAX / 320 times 240
    // fits an int.
    const int factor = width / 320;
    // Without the width <= 0 test, 0x0 and -320x-200 would pass as multiples with factor 0 and -1.
    if (width <= 0 || width % 320 != 0 || (height != factor * 200 && height != factor * 240))
        Complain(state, "Screen size must be a multiple of 320x200 or 320x240!");
    else if (factor > MAXSCREENFACTOR)
        Complain(state, "Screen size must be at most 7680x5760!");
}

// Whether --widescreen is among the words: it sets the rule for --res
// wherever the two stand.
bool WidescreenAsked(int argc, char** argv) {
    for (int i = 1; i < argc; i++)
        if (!std::strcmp(argv[i], "--widescreen")) return true;
    return false;
}

// Stores the directory with a separator at its end, so that a file name can be appended directly.
void ParseConfigDirectory(ParseState& state) {
    if (state.next >= state.argc) {
        Complain(state, "The configdir option is missing the dir argument!");
        return;
    }
    const char* dir = state.argv[state.next++];
    size_t length = std::strlen(dir);
    if (length == 0) {
        Complain(state, "The config directory must not be empty!");
        return;
    }
    // Room for the text, a slash and the ending zero: "saves" has 5 characters and needs 7 bytes
    // as "saves/". The same room is asked for when the slash is already there.
    if (length + 2 > sizeof configDirectory) {
        Complain(state, "The config directory is too long!");
        return;
    }
    // One byte more than the length takes the ending zero along, which completes the string when
    // no slash is added.
    std::memcpy(configDirectory, dir, length + 1);
    if ((dir[length - 1] != '/' && dir[length - 1] != '\\')) {
        configDirectory[length] = '/';
        configDirectory[length + 1] = '\0';
    }
}

}  // namespace

bool ParseOptionNumber(const char* text, int& value) {
    // strtoll would skip leading spaces and give 0 for a word without digits, so the character
    // after an optional sign must be a digit. This refuses "", "-" and " 5".
    const char* digits = text + (*text == '-' || *text == '+');
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
    // strtoll sets errno only on overflow, so a value left from an earlier call must be cleared
    // first.
    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(text, &end, 10);
    // Something follows the digits, as in "12x" or "1.5".
    if (*end) return false;
    // Too many digits for any int: the nearest int stands in, so the option's
    // own range check reports it.
    if (errno == ERANGE || number > INT_MAX) number = number < 0 ? INT_MIN : INT_MAX;
    if (number < INT_MIN) number = INT_MIN;
    value = static_cast<int>(number);
    return true;
}

// The range checks of --bits and --extravbls come after the value is stored, so a refused value
// stays in the option while the verdict is FAULTY. The joystick numbers are taken without a range
// check here.
CommandLineVerdict ReadCommandLine(int argc, char** argv, std::string& messages) {
    ParseState state{argc, argv, 1, messages, WidescreenAsked(argc, argv)};
    bool help = false, rateGiven = false, bufferGiven = false;
    int value = 0;
    while (state.next < argc) {
        const char* word = argv[state.next++];
        if (!std::strcmp(word, "--windowed")) {
            startFullScreen = false;
        } else if (!std::strcmp(word, "--windowed-mouse")) {
            startFullScreen = false;
            grabMouseInWindow = true;
        } else if (!std::strcmp(word, "--res")) {
            ParseResolution(state);
        } else if (!std::strcmp(word, "--widescreen")) {
            widescreenMode = true;
        } else if (!std::strcmp(word, "--bits")) {
            if (TakeNumber(state, "bits", "The bits option is missing the color depth argument!", value)) {
                colorDepth = value;
                if (value != 8 && value != 16 && value != 24 && value != 32)
                    Complain(state, "Screen color depth must be 8, 16, 24, or 32!");
            }
        } else if (!std::strcmp(word, "--nodblbuf")) {
            useDoubleBuffer = false;
        } else if (!std::strcmp(word, "--extravbls")) {
            if (TakeNumber(state, "extravbls", "The extravbls option is missing the vbls argument!", value)) {
                extraVblCount = value;
                if (value < 0)
                    Complain(state, "Extravbls must be positive!");
                else if (value > MAXEXTRAVBLS)
                    Complain(state, "Extravbls must be at most 100!");
            }
        } else if (!std::strcmp(word, "--joystick")) {
            if (TakeNumber(state, "joystick", "The joystick option is missing the index argument!", value))
                joystickIndex = value;
        } else if (!std::strcmp(word, "--joystickhat")) {
            if (TakeNumber(state, "joystickhat", "The joystickhat option is missing the index argument!", value))
                joystickHat = value;
        } else if (!std::strcmp(word, "--samplerate")) {
            if (TakeNumberIn(state, "samplerate", "The samplerate option is missing the rate argument!", MINSAMPLERATE,
                             MAXSAMPLERATE, "The sample rate must be between 1000 and 192000 Hz!", value)) {
                sampleRate = value;
                rateGiven = true;
            }
        } else if (!std::strcmp(word, "--audiobuffer")) {
            if (TakeNumberIn(state, "audiobuffer", "The audiobuffer option is missing the size argument!",
                             MINAUDIOBUFFER, MAXAUDIOBUFFER,
                             "The audio buffer size must be between 64 and 65536 bytes!", value)) {
                audioBufferSize = value;
                bufferGiven = true;
            }
        } else if (!std::strcmp(word, "--configdir")) {
            ParseConfigDirectory(state);
        } else if (!std::strcmp(word, "--threads")) {
            if (TakeNumberIn(state, "threads", "The threads option is missing the count argument!", 1, MAXTHREADCOUNT,
                             "Threads must be 1 to 8!", value))
                threadCount = value;
        } else if (!std::strcmp(word, "--warp")) {
            if (TakeNumberIn(state, "warp", "The warp option is missing the map argument!", 1, MAPCOUNT,
                             "The warp map must be 1 to 60!", value))
                warpMap = value;
        } else if (!std::strcmp(word, "--goodtimes")) {
        } else if (!std::strcmp(word, "--ignorenumchunks")) {
            ignoreNumChunks = true;
        } else if (!std::strcmp(word, "--help")) {
            help = true;
        } else {
            state.error = true;
        }
    }
    // A fault outranks --help, so a line holding both is reported as faulty.
    if (state.error) return CommandLineVerdict::FAULTY;
    if (help) return CommandLineVerdict::HELP;
    // Done after the pass so that --samplerate and --audiobuffer may stand in either order; a size
    // given by hand is kept.
    if (rateGiven && !bufferGiven) {
        // A rate above 44100 would divide by zero; such rates keep the
        // largest buffer, which every rate the mixer accepts can use.
        int divisor = 44100 / sampleRate;
        audioBufferSize = divisor > 0 ? 2048 / divisor : 2048;
    }
    return CommandLineVerdict::VALID;
}

void ParseCommandLine(int argc, char** argv) {
    // Saved before the parse, which may overwrite sampleRate; the help text must name the default
    // and not the rate just typed.
    const int defaultRate = sampleRate;
    std::string messages;
    const CommandLineVerdict verdict = ReadCommandLine(argc, argv, messages);
    if (verdict == CommandLineVerdict::VALID) return;
    std::fputs(messages.c_str(), stdout);
    if (verdict == CommandLineVerdict::FAULTY) std::printf("\n");
    std::printf(helpText, defaultRate);
    std::fflush(stdout);
    // Asking for help also ends with status 1, just as a fault does.
    std::exit(1);
}
