// tvkpack: builds, takes apart, checks and describes gamedata sets.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content/audio_content.h"
#include "content/contact_sheet.h"
#include "content/game_data_check.h"
#include "content/visual_content.h"
#include "data/data_set.h"
#include "tvkpack/code_tables.h"
#include "tvkpack/map_report.h"

namespace {

// Printed with fputs or as a %s argument, not used as a format itself, so a percent sign added
// here would be printed as it stands.
const char USAGE[] =
    "Usage: tvkpack COMMAND ARGUMENTS\n"
    "\n"
    "  pack CONTENT_DIR GAMEDATA_DIR   compile the content sources into a data set\n"
    "  unpack GAMEDATA_DIR OUT_DIR     turn a data set back into content sources\n"
    "  check GAMEDATA_DIR              list every fault the game would trip over;\n"
    "                                  exit status 0 only for a complete, sound set\n"
    "  info GAMEDATA_DIR               summary: pages, sounds, maps, chunks, compression\n"
    "  sheet GAMEDATA_DIR OUT_DIR      contact sheets (PNG) of the set's art and maps\n"
    "  icon GAMEDATA_DIR SPRITE PNG    the game's icon: sprite SPRITE at 256x256\n"
    "  report GAMEDATA_DIR [MAP]       per map: enemies, rounds, healing, treasure, secrets,\n"
    "                                  keys, doors and what can be reached from the start\n"
    "  codes [CONTENT_DIR]             the plane-0 and plane-1 codes a map can use; with\n"
    "                                  CONTENT_DIR, statics named by their sprite files\n"
    "  --help                          this text\n";

// Also the value ReportMaps returns for its own failures, so scripts see one status for a command
// that ran and failed, and EXIT_USAGE for a command line that was not understood.
constexpr int EXIT_FAULT = 1;
constexpr int EXIT_USAGE = 2;

// Returns the exit status so that a command can report and leave in one statement, return
// Fail(error).
int Fail(const std::string& message) {
    std::fprintf(stderr, "tvkpack: %s\n", message.c_str());
    return EXIT_FAULT;
}

// The visual and the audio sources are both compiled, so that one run names the faults of both.
int Pack(const std::string& contentDir, const std::string& outDir) {
    // Both compilers fill the same set, each with its own error string, so the second cannot
    // overwrite the message of the first. WriteDataSet is reached only when both succeed, so a
    // fault in either source leaves the output directory untouched by this command.
    DataSet set;
    std::string visualError, audioError, error;
    const bool visual = CompileVisualContent(contentDir, set, visualError);
    const bool audio = CompileAudioContent(contentDir, set, audioError);
    if (!visual) Fail(visualError);
    if (!audio) Fail(audioError);
    if (!visual || !audio) return EXIT_FAULT;
    return WriteDataSet(set, outDir, error) ? 0 : Fail(error);
}

int Unpack(const std::string& gamedataDir, const std::string& outDir) {
    DataSet set;
    std::string error;
    // The chain stops at the first step that fails, and error then holds that step's message. The
    // visual sources go out before the audio ones, so a failure in the audio step leaves the
    // visual files already written.
    if (!ReadDataSet(gamedataDir, set, error) || !WriteVisualSources(set, outDir, error) ||
        !WriteAudioSources(set, outDir, error))
        return Fail(error);
    return 0;
}

// A set that cannot be read is reported on stdout like the faults, not through Fail, so the whole
// result of a check is in one stream. The status is 0 only when the set was read and CheckGameData
// returned an empty list.
int Check(const std::string& gamedataDir) {
    DataSet set;
    std::string error;
    if (!ReadDataSet(gamedataDir, set, error)) {
        std::printf("%s\n", error.c_str());
        return EXIT_FAULT;
    }
    const std::vector<DataFault> faults = CheckGameData(set);
    for (const DataFault& fault : faults) std::printf("%s\n", FaultLine(fault).c_str());
    if (faults.empty()) std::printf("%s: no faults\n", gamedataDir.c_str());
    return faults.empty() ? 0 : EXIT_FAULT;
}

// Size on disk of dir/base.tvk, so "vswap" looks up vswap.tvk. A file that stat cannot find counts
// as 0 bytes instead of stopping the summary.
long long FileBytes(const std::string& dir, const char* base) {
    struct stat info;
    std::string path = dir + "/" + base + ".tvk";
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

// A whole of 0 gives 0.0, which covers a set with no maps; 50 of 200 gives 25.0.
double Percent(long long part, long long whole) {
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

int Info(const std::string& gamedataDir) {
    DataSet set;
    std::string error;
    if (!ReadDataSet(gamedataDir, set, error)) return Fail(error);
    long long samples = 0;
    // Adds up the sample counts of all digitized sounds; divided by the rate of 7042 per second
    // below, 70420 samples print as 10.0 s.
    for (size_t n = 0; n < set.digiList.size(); n++) samples += DigitizedSoundSamples(set, static_cast<int>(n)).size();
    std::printf("vswap.tvk     %lld bytes: %zu texture pages, %zu sprites, %zu sound pages\n",
                FileBytes(gamedataDir, "vswap"), set.wallPages.size(), set.spritePages.size(), set.soundPages.size());
    std::printf("              %zu digitized sounds, %.1f s at 7042 Hz\n", set.digiList.size(), samples / 7042.0);

    // Slots holding the same map are stored once, so the ratio counts distinct maps.
    int maps = 0, distinct = 0;
    for (int slot = 0; slot < MAPCOUNT; slot++) {
        if (!set.maps[slot].present) continue;
        maps++;
        bool seen = false;
        // The search ends at the first earlier slot with equal planes. If slots 0, 1 and 2 hold
        // planes A, B and A, slot 2 is seen and distinct stays at 2 while maps reaches 3.
        for (int earlier = 0; earlier < slot && !seen; earlier++)
            seen = set.maps[earlier].present && set.maps[earlier].planes == set.maps[slot].planes;
        distinct += !seen;
    }
    long long mapBytes = FileBytes(gamedataDir, "gamemaps");
    // The leading 1LL makes the whole product long long, matching Percent's parameters and keeping
    // the multiplication out of int range.
    std::printf("gamemaps.tvk  %lld bytes: %i of %i slots, %i distinct maps, %.1f%% of their expanded planes\n",
                mapBytes, maps, MAPCOUNT, distinct, Percent(mapBytes, 1LL * distinct * MAPPLANES * MAPPLANEBYTES));
    // Joins neighbouring slots into one line when they agree in presence and name; the planes are
    // not compared, so different maps with one name share a line. If slots 4 to 6 match, last ends
    // at 6, "maps 4-6" is printed and the scan resumes at 7. The bound on last + 1 is tested
    // before it is used as an index.
    for (int slot = 0; slot < MAPCOUNT;) {
        int last = slot;
        while (last + 1 < MAPCOUNT && set.maps[last + 1].present == set.maps[slot].present &&
               MapName(set.maps[last + 1]) == MapName(set.maps[slot]))
            last++;
        std::string name = set.maps[slot].present ? MapName(set.maps[slot]) : "(empty)";
        if (last == slot)
            std::printf("              map %i: %s\n", slot, name.c_str());
        else
            std::printf("              maps %i-%i: %s\n", slot, last, name.c_str());
        slot = last + 1;
    }

    // Chunk 0 is counted up front, at 4 bytes for each of the PICCOUNT pictures, without a look at
    // its present flag. The loop must therefore start at 1, or that chunk would be counted twice.
    int chunks = 1;
    long long expanded = PICCOUNT * 4;
    for (int chunk = 1; chunk < NUMCHUNKS; chunk++)
        if (set.graphics[chunk].present) {
            chunks++;
            expanded += static_cast<long long>(set.graphics[chunk].bytes.size());
        }
    long long graphicsBytes = FileBytes(gamedataDir, "vgagraph");
    std::printf("vgagraph.tvk  %lld bytes: %i of %i chunks, %.1f%% of %lld expanded bytes\n", graphicsBytes, chunks,
                NUMCHUNKS, Percent(graphicsBytes, expanded), expanded);

    int empty = 0;
    // The bool adds 1 for an empty chunk and 0 otherwise.
    for (const ByteVector& chunk : set.audioChunks) empty += chunk.empty();
    std::printf("audiot.tvk    %lld bytes: %zu chunks (%i empty)\n", FileBytes(gamedataDir, "audiot"),
                set.audioChunks.size(), empty);
    // These two sizes come from the loaded set, while the other lines take theirs from the files
    // on disk.
    std::printf("helpart.tvk   %zu bytes; endart.tvk %zu bytes\n", set.helpText.size(), set.endText.size());
    return 0;
}

int Sheet(const std::string& gamedataDir, const std::string& outDir) {
    DataSet set;
    std::string error;
    if (!ReadDataSet(gamedataDir, set, error) || !WriteContactSheets(set, outDir, error)) return Fail(error);
    return 0;
}

int Icon(const std::string& gamedataDir, const char* spriteText, const std::string& path) {
    char* end = nullptr;
    const long sprite = std::strtol(spriteText, &end, 10);
    DataSet set;
    std::string error;
    // The text is checked before the set is read, so a mistyped number fails at once. strtol
    // leaves end at the first character it could not use: "12a" stops at the a and is refused, and
    // the empty string is caught by the first test.
    if (!*spriteText || *end) return Fail(std::string("not a sprite number: ") + spriteText);
    if (!ReadDataSet(gamedataDir, set, error) || !WriteIconPicture(set, static_cast<int>(sprite), path, error))
        return Fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    // Counts what follows the command word; it is -1 when there is no command, but then command is
    // empty and matches none of the names below.
    int arguments = argc - 2;
    // The argument count is part of each match, so argv is indexed only as far as it goes, and a
    // known command with the wrong count falls through to the usage text at the end.
    if ((command == "pack" || command == "unpack" || command == "sheet") && arguments == 2) {
        if (command == "pack") return Pack(argv[2], argv[3]);
        if (command == "unpack") return Unpack(argv[2], argv[3]);
        return Sheet(argv[2], argv[3]);
    }
    if ((command == "check" || command == "info") && arguments == 1)
        return command == "check" ? Check(argv[2]) : Info(argv[2]);
    if (command == "codes" && arguments <= 1) {
        std::string error;
        // An empty string stands for no content directory.
        return PrintCodeTables(arguments == 1 ? argv[2] : "", error) ? 0 : Fail(error);
    }
    if (command == "icon" && arguments == 3) return Icon(argv[2], argv[3], argv[4]);
    if (command == "report" && (arguments == 1 || arguments == 2)) {
        char* end = nullptr;
        // Without a MAP argument the slot is -1, which ReportMaps takes as every map, and end
        // stays null; the test below then succeeds on arguments == 1 before it could read end.
        const long slot = arguments == 2 ? std::strtol(argv[3], &end, 10) : -1;
        // A typed number must be 0 or more, so "-1" cannot be used to ask for all maps; it ends in
        // the usage text, as "3x" does.
        if (arguments == 1 || (*argv[3] && !*end && slot >= 0)) return ReportMaps(argv[2], static_cast<int>(slot));
    }
    // Both messages hold exactly one %s, for USAGE; a new variant must keep to that.
    std::fprintf(
        stderr,
        command.empty() ? "tvkpack: no command given\n\n%s" : "tvkpack: unknown command or wrong arguments\n\n%s",
        USAGE);
    return EXIT_USAGE;
}
