/*
 * Turns map text into the planes of a MapData, and the slot list into one file name per slot.
 * ParseMapSource reads line by line: legend lines fill a Legend, which ParseGridRow looks up for
 * each cell, so the legend must stand before the first grid. CompileMapSlot parses one slot's text
 * and, when that finds no fault, applies MapRuleFaults, using the header lines noted by the parse
 * to lead from a faulty tile back to its text rows. Map faults are collected, so one run can name
 * many; ParseMapList stops at its first bad line.
 */
#include "content/map_source.h"

#include <cstdlib>
#include <sstream>

#include "content/map_rules.h"
#include "content/source_files.h"
#include "world/level_setup.h"

namespace {

// Both tables are indexed by the character as an unsigned byte. They are separate, so one
// character can mean different things in the two grids. An undefined entry holds code 0, which
// lets ParseGridRow store it without a special case.
struct Legend {
    bool tileDefined[256] = {};
    uint16_t tileCode[256] = {};
    uint16_t tileSurface[256] = {};
    bool thingDefined[256] = {};
    uint16_t thingCode[256] = {};
};

// Base 0 makes strtol take "10" as 10, "0x10" as 16 and "010" as 8. The whole word must be used
// up, so "12a" fails. The empty word is refused first, since strtol would stop at its terminator
// and it would pass as 0. value is written even when the range test fails, so it counts only on
// true.
bool ParseNumber(const std::string& word, long low, long high, long& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 0);
    return *end == '\0' && value >= low && value <= high;
}

bool ParseLegendLine(const std::string& line, int lineNumber, Legend& legend, MapData& map, std::string& error,
                     std::vector<std::string>& warnings) {
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "name") {
        // The name is cut from the raw line and not read as a word, so spaces inside it survive.
        // Blanks at its end count towards the 16 bytes.
        std::string name = line.substr(line.find("name") + 4);
        name.erase(0, name.find_first_not_of(" \t"));
        if (name.size() > 16) {
            error = LineError(lineNumber, "map name longer than 16 bytes");
            return false;
        }
        SetMapName(map, name);
        return true;
    }
    std::string symbol, codeWord, floorWord, ceilingWord;
    // Words that are missing stay empty and are judged below: ParseNumber refuses an empty code,
    // while an empty floor word is allowed.
    words >> symbol >> codeWord >> floorWord >> ceilingWord;
    long code = 0, floor = 0, ceiling = 0;
    if (keyword != "tile" && keyword != "thing") {
        error = LineError(lineNumber, "unknown keyword '" + keyword + "'");
        return false;
    }
    if (symbol.size() != 1) {
        error = LineError(lineNumber, "legend symbol must be one character");
        return false;
    }
    unsigned char c = static_cast<unsigned char>(symbol[0]);
    if (keyword == "tile") {
        // The surface pages come both or not at all: a floor without a ceiling fails, because
        // ParseNumber refuses the empty ceiling word. With neither, both stay 0.
        bool surfaceOk =
            floorWord.empty() || (ParseNumber(floorWord, 0, 255, floor) && ParseNumber(ceilingWord, 0, 255, ceiling));
        if (!ParseNumber(codeWord, 0, 0xFFFF, code) || !surfaceOk) {
            error = LineError(lineNumber, "expected 'tile <char> <code> [<floor page> <ceiling page>]'");
            return false;
        }
        if (legend.tileDefined[c])
            warnings.push_back(
                LineError(lineNumber, "tile character '" + symbol + "' is defined again; this line wins"));
        legend.tileDefined[c] = true;
        legend.tileCode[c] = static_cast<uint16_t>(code);
        // Floor 5 and ceiling 7 give 7 << 8 | 5 = 1797 (0x0705). Both were held to 0..255, so
        // neither spills into the other's byte.
        legend.tileSurface[c] = static_cast<uint16_t>((ceiling << 8) | floor);
        return true;
    }
    if (!ParseNumber(codeWord, 0, 0xFFFF, code)) {
        error = LineError(lineNumber, "expected 'thing <char> <code>'");
        return false;
    }
    if (legend.thingDefined[c])
        warnings.push_back(LineError(lineNumber, "thing character '" + symbol + "' is defined again; this line wins"));
    // Code 0 gets no warning: it is also what an undefined '.' or ' ' stores, so a legend may name
    // its own character for an empty cell.
    if (code != 0 && !ThingCodePlacesSomething(static_cast<uint16_t>(code)))
        warnings.push_back(
            LineError(lineNumber, "thing code " + std::to_string(code) + " places nothing (see tvkpack codes)"));
    legend.thingDefined[c] = true;
    legend.thingCode[c] = static_cast<uint16_t>(code);
    return true;
}

// One row of a grid; a character without a legend entry is named once per grid (`named`), at
// its first row.
void ParseGridRow(const std::string& row, int lineNumber, int y, bool walls, const Legend& legend, MapData& map,
                  bool (&named)[256], std::vector<std::string>& faults) {
    // A row of the wrong length is still read, so that the rows after it keep their y. The cells a
    // short row lacks stay as EmptyMap made them, and characters past column 63 are dropped.
    if (row.size() != MAPSIDE)
        faults.push_back(LineError(lineNumber, "grid row has " + std::to_string(row.size()) + " characters, needs 64"));
    for (int x = 0; x < MAPSIDE && x < static_cast<int>(row.size()); ++x) {
        unsigned char c = static_cast<unsigned char>(row[x]);
        // Planes are stored row by row: x 3, y 2 lands at 2 * 64 + 3 = 131.
        size_t at = static_cast<size_t>(y) * MAPSIDE + x;
        // '.' and ' ' pass without a legend entry in the things grid alone; in the walls grid they
        // need a tile line like any other character.
        const bool defined = walls ? legend.tileDefined[c] : legend.thingDefined[c] || c == '.' || c == ' ';
        if (!defined && !named[c])
            faults.push_back(LineError(lineNumber, std::string(walls ? "tile" : "thing") + " character '" + row[x] +
                                                       "' has no legend entry (column " + std::to_string(x) + ")"));
        named[c] |= !defined;
        if (walls) {
            map.planes[0][at] = legend.tileCode[c];
            map.planes[2][at] = legend.tileSurface[c];
        } else {
            map.planes[1][at] = legend.thingCode[c];
        }
    }
}

}  // namespace

// A row counter is -1 before its header, 0..63 while its grid is being filled and 64 once it is
// complete; inWalls tells which grid was opened last. The map is overwritten even when the result
// is false.
bool ParseMapSource(const std::string& text, MapData& map, std::vector<std::string>& faults, MapSourceNotes* lines) {
    const size_t before = faults.size();
    map = EmptyMap();
    map.present = true;
    Legend legend;
    bool namedTiles[256] = {}, namedThings[256] = {};
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0, wallRows = -1, thingRows = -1;
    bool inWalls = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        // With CRLF line ends the '\r' stays on the line. Left there, it would make each row 65
        // characters long and keep "walls" from matching.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool inGrid = (inWalls && wallRows < MAPSIDE) || (!inWalls && thingRows >= 0 && thingRows < MAPSIDE);
        const bool header = line == "walls" || line == "things";
        // This branch must come before the skip of blank and ';' lines: inside a grid such a line
        // is a row like any other, since ';' and ' ' can be map characters.
        if (inGrid && !header) {
            int& rows = inWalls ? wallRows : thingRows;
            ParseGridRow(line, lineNumber, rows, inWalls, legend, map, inWalls ? namedTiles : namedThings, faults);
            ++rows;
            continue;
        }
        if (inGrid) {  // a header inside a grid: the grid is short, and ends here
            int& rows = inWalls ? wallRows : thingRows;
            faults.push_back(LineError(lineNumber, std::string("the ") + (inWalls ? "walls" : "things") +
                                                       " grid has only " + std::to_string(rows) +
                                                       " of its 64 rows before this line"));
            // Counting the short grid as full lets a "things" header pass the order check below.
            // With 60 wall rows before it, the shortage is reported once and the things grid is
            // still read.
            rows = MAPSIDE;
        }
        if (line.empty() || line[0] == ';') continue;
        if (header) {
            if ((line == "walls" && wallRows >= 0) || (line == "things" && (wallRows < MAPSIDE || thingRows >= 0))) {
                faults.push_back(LineError(lineNumber, "'" + line + "' grid repeated or out of order"));
                return false;  // what the lines after it are is unclear
            }
            inWalls = line == "walls";
            (inWalls ? wallRows : thingRows) = 0;
            if (lines) (inWalls ? lines->walls : lines->things) = lineNumber;
            continue;
        }
        std::string error;
        std::vector<std::string> warnings;
        // A legend line here would come too late for cells already stored. Surplus grid rows end
        // up here too: a 65th wall row is no longer in the grid and gets this message.
        if (wallRows >= 0)
            faults.push_back(LineError(lineNumber, "legend lines must come before the grids"));
        else if (!ParseLegendLine(line, lineNumber, legend, map, error, warnings))
            faults.push_back(error);
        if (lines) lines->warnings.insert(lines->warnings.end(), warnings.begin(), warnings.end());
    }
    if (wallRows < 0) {
        faults.push_back("no 'walls' grid");
    } else if (wallRows < MAPSIDE || (thingRows >= 0 && thingRows < MAPSIDE)) {
        faults.push_back(LineError(lineNumber, std::string("the file ends inside the ") +
                                                   (inWalls ? "walls" : "things") + " grid, after " +
                                                   std::to_string(inWalls ? wallRows : thingRows) + " of its 64 rows"));
    } else if (thingRows < 0) {
        faults.push_back(LineError(lineNumber, "no 'things' grid after the walls: the map has no player start"));
    }
    // Compared with the count at entry, because the caller's list may already hold faults.
    return faults.size() == before;
}

bool CompileMapSlot(int slot, int pageLimit, const std::string& listPath, const std::string& path,
                    const std::string& text, MapData& map, MapSourceNotes& notes, std::vector<std::string>& faults) {
    const size_t before = faults.size();
    std::vector<std::string> found;
    // The rules are not applied to a text that failed to parse, as its gaps would break them and
    // bury the real fault under others.
    if (!path.empty() && !ParseMapSource(text, map, found, &notes)) {
        for (const std::string& fault : found) faults.push_back(path + ": " + fault);
        return false;
    }
    // An empty slot becomes an absent map and still goes through the rules, which is how it gets
    // reported.
    if (path.empty()) map = MapData{};
    for (const MapFault& fault : MapRuleFaults(map, slot, pageLimit)) {
        std::string line = path.empty() ? listPath + ": slot " + std::to_string(slot) + ": " : path + ": ";
        if (fault.y >= 0)
            line += "lines " + std::to_string(notes.walls + 1 + fault.y) + " (walls) and " +
                    std::to_string(notes.things + 1 + fault.y) + " (things), row " + std::to_string(fault.y) +
                    " column " + std::to_string(fault.x) + ": ";
        else if (!path.empty())
            line += "map slot " + std::to_string(slot) + ": ";
        faults.push_back(line + fault.what);
    }
    return faults.size() == before;
}

bool ParseMapList(const std::string& text, std::string (&slotFiles)[MAPCOUNT], std::string& error,
                  std::vector<std::string>* warnings) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    // Line numbers start at 1, so 0 means the slot has not been given yet.
    int slotLines[MAPCOUNT] = {};
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == ';' || line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream words(line);
        std::string range, file;
        words >> range >> file;
        size_t dash = range.find('-');
        long first = 0, last = 0;
        // "3-7" gives first 3 and last 7. first must be parsed before it serves as the lower bound
        // for last, which is what refuses "7-3". Without a dash the same word is parsed twice, so
        // first equals last.
        bool ok = ParseNumber(range.substr(0, dash), 0, MAPCOUNT - 1, first) &&
                  ParseNumber(dash == std::string::npos ? range : range.substr(dash + 1), first, MAPCOUNT - 1, last);
        if (!ok || file.empty()) {
            error = LineError(lineNumber, "expected '<slot>[-<slot>] <file>' with slots 0..59");
            return false;
        }
        for (long slot = first; slot <= last; ++slot) {
            if (slotLines[slot] && warnings)
                warnings->push_back(LineError(
                    lineNumber, "slot " + std::to_string(slot) + " was given to " + slotFiles[slot] + " on line " +
                                    std::to_string(slotLines[slot]) + "; this line replaces it"));
            slotFiles[slot] = file;
            slotLines[slot] = lineNumber;
        }
    }
    return true;
}
