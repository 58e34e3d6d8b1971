#include "content/map_source.h"

#include <cstdlib>
#include <sstream>

#include "world/level_setup.h"

namespace {

constexpr int CODE_FIRST_DOOR = 90, CODE_LAST_DOOR = 101;
constexpr int CODE_DEAF = 106, CODE_FIRST_AREA = 107, CODE_LAST_AREA = 143;
constexpr int CODE_PUSHWALL = 98, CODE_EXIT = 99;
constexpr int EXIT_RUN_NORTH = 6;  // tiles north of the exit that the victory run and camera use

struct Legend {
    bool tileDefined[256] = {};
    uint16_t tileCode[256] = {};
    uint16_t tileSurface[256] = {};
    bool thingDefined[256] = {};
    uint16_t thingCode[256] = {};
};

bool ParseNumber(const std::string& word, long low, long high, long& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 0);
    return *end == '\0' && value >= low && value <= high;
}

std::string LineError(int line, const std::string& message) { return "line " + std::to_string(line) + ": " + message; }

// Whether a plane-1 code is one the game places or reads: a start, a static, a turn arrow, the
// push-wall or exit marker, or an actor.
bool KnownThingCode(uint16_t code) {
    return (code >= PLAYERSTART_FIRSTCODE && code < PLAYERSTART_FIRSTCODE + 4) ||
           (code >= STATIC_FIRSTCODE && code < STATIC_FIRSTCODE + STATIC_TABLE_ROWS) ||
           (code >= PATH_FIRSTMARKER && code <= EXIT_MARKER) || CodePlacesActor(code);
}

bool ParseLegendLine(const std::string& line, int lineNumber, Legend& legend, MapData& map, std::string& error,
                     std::vector<std::string>& warnings) {
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "name") {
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
        legend.tileSurface[c] = static_cast<uint16_t>((ceiling << 8) | floor);
        return true;
    }
    if (!ParseNumber(codeWord, 0, 0xFFFF, code)) {
        error = LineError(lineNumber, "expected 'thing <char> <code>'");
        return false;
    }
    if (legend.thingDefined[c])
        warnings.push_back(LineError(lineNumber, "thing character '" + symbol + "' is defined again; this line wins"));
    if (code != 0 && !KnownThingCode(static_cast<uint16_t>(code)))
        warnings.push_back(
            LineError(lineNumber, "thing code " + std::to_string(code) + " places nothing (see tvkpack codes)"));
    legend.thingDefined[c] = true;
    legend.thingCode[c] = static_cast<uint16_t>(code);
    return true;
}

bool ParseGridRow(const std::string& row, int lineNumber, int y, bool walls, const Legend& legend, MapData& map,
                  std::string& error) {
    if (row.size() != MAPSIDE) {
        error = LineError(lineNumber, "grid row has " + std::to_string(row.size()) + " characters, needs 64");
        return false;
    }
    for (int x = 0; x < MAPSIDE; ++x) {
        unsigned char c = static_cast<unsigned char>(row[x]);
        size_t at = static_cast<size_t>(y) * MAPSIDE + x;
        if (walls) {
            if (!legend.tileDefined[c]) {
                error = LineError(lineNumber, std::string("tile character '") + row[x] + "' has no legend entry");
                return false;
            }
            map.planes[0][at] = legend.tileCode[c];
            map.planes[2][at] = legend.tileSurface[c];
        } else if (legend.thingDefined[c]) {
            map.planes[1][at] = legend.thingCode[c];
        } else if (c != '.' && c != ' ') {
            error = LineError(lineNumber, std::string("thing character '") + row[x] + "' has no legend entry");
            return false;
        }
    }
    return true;
}

uint16_t Code(const MapData& map, int plane, int x, int y) {
    if (x < 0 || y < 0 || x >= MAPSIDE || y >= MAPSIDE) return 0;
    return map.planes[plane][static_cast<size_t>(y) * MAPSIDE + x];
}

bool IsPlainWall(uint16_t code) { return code >= 1 && code <= 63; }
bool IsFloor(uint16_t code) { return code >= CODE_DEAF && code <= CODE_LAST_AREA; }
bool IsDoor(uint16_t code) { return code >= CODE_FIRST_DOOR && code <= CODE_LAST_DOOR; }
bool IsPlayerStart(uint16_t code) { return code >= 19 && code <= 22; }

bool IsBlockingStatic(uint16_t code) {
    static const int blocking[] = {24, 25, 26, 28, 30, 31, 32, 33, 34, 35, 36, 38, 39, 40,
                                   41, 45, 57, 58, 59, 60, 62, 66, 67, 68, 69, 70, 73};
    for (int b : blocking)
        if (code == b) return true;
    return false;
}

// Facing (0 E, 1 N, 2 W, 3 S) of a patrolling enemy's code, -1 for any other code.
int PatrolFacing(uint16_t code) {
    static const int firsts[] = {112, 148, 184, 120, 156, 192, 130, 166, 202, 138, 174, 210, 220, 238, 256};
    for (int first : firsts)
        if (code >= first && code < first + 4) return code - first;
    return -1;
}

bool IsHoundPatrol(uint16_t code) {
    return (code >= 138 && code <= 141) || (code >= 174 && code <= 177) || (code >= 210 && code <= 213);
}

std::string At(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

bool CheckTile(const MapData& map, int x, int y, std::string& error) {
    uint16_t code = Code(map, 0, x, y);
    bool border = x == 0 || y == 0 || x == MAPSIDE - 1 || y == MAPSIDE - 1;
    if (border && !IsPlainWall(code)) {
        error = "border tile " + At(x, y) + " must be a wall 1..63";
        return false;
    }
    if (code == 0 || code == 64 || code > CODE_LAST_AREA) {
        error = "tile " + At(x, y) + " has plane-0 code " + std::to_string(code) + " (not a wall, door or area floor)";
        return false;
    }
    if (IsDoor(code)) {
        bool leafNorthSouth = (code - CODE_FIRST_DOOR) % 2 == 0;
        int px = leafNorthSouth ? 1 : 0, py = leafNorthSouth ? 0 : 1;
        if (!IsFloor(Code(map, 0, x - px, y - py)) || !IsFloor(Code(map, 0, x + px, y + py)) ||
            !IsPlainWall(Code(map, 0, x - py, y - px)) || !IsPlainWall(Code(map, 0, x + py, y + px))) {
            error = "door " + At(x, y) + " needs floor on its passage sides and plain walls on its jamb sides";
            return false;
        }
    }
    if (code == CODE_DEAF) {
        bool hasArea = false;
        for (auto [dx, dy] : {std::pair{1, 0}, {0, -1}, {0, 1}, {-1, 0}})
            hasArea |=
                Code(map, 0, x + dx, y + dy) >= CODE_FIRST_AREA && Code(map, 0, x + dx, y + dy) <= CODE_LAST_AREA;
        if (!hasArea) {
            error = "deaf marker " + At(x, y) + " has no neighbouring area floor";
            return false;
        }
    }
    if (code == 21 && !IsFloor(Code(map, 0, x - 1, y)) && !IsFloor(Code(map, 0, x + 1, y))) {
        error = "elevator switch " + At(x, y) + " must be reachable from the west or east";
        return false;
    }
    return true;
}

// Follows a patrol from its start along its heading, turning at every marker, until its path repeats:
// a wall, a blocking static (or, for hounds, a door) on the way would stop it for good.
bool CheckPatrolRoute(const MapData& map, int x, int y, int facing, bool opensDoors, std::string& error) {
    static const int stepX[8] = {1, 1, 0, -1, -1, -1, 0, 1}, stepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    int heading = facing * 2, startX = x, startY = y;
    for (int step = 0; step < 4 * MAPSIDE * MAPSIDE; ++step) {
        x += stepX[heading];
        y += stepY[heading];
        uint16_t tile = Code(map, 0, x, y), thing = Code(map, 1, x, y);
        bool passable = IsFloor(tile) || (opensDoors && IsDoor(tile));
        if (!passable || IsBlockingStatic(thing)) {
            error = "patrol " + At(startX, startY) + " is blocked at " + At(x, y);
            return false;
        }
        if (thing >= 90 && thing <= 97) heading = thing - 90;
        if (x == startX && y == startY) return true;
    }
    return true;  // a route that never comes back is still clear as far as it goes
}

bool CheckThing(const MapData& map, int x, int y, int& starts, std::string& error) {
    uint16_t thing = Code(map, 1, x, y), tile = Code(map, 0, x, y);
    if (thing == 0) return true;
    if (thing == CODE_PUSHWALL) {
        if (!IsPlainWall(tile)) {
            error = "push-wall marker " + At(x, y) + " is not on a wall 1..63";
            return false;
        }
        // the player pushes from a floor tile, and the wall needs a free floor tile on the far side
        bool movable = false;
        for (auto [dx, dy] : {std::pair{1, 0}, {0, -1}, {-1, 0}, {0, 1}})
            movable |= IsFloor(Code(map, 0, x - dx, y - dy)) && IsFloor(Code(map, 0, x + dx, y + dy)) &&
                       !IsBlockingStatic(Code(map, 1, x + dx, y + dy));
        if (!movable) {
            error = "push-wall " + At(x, y) + " has no floor to be pushed from with room behind it";
            return false;
        }
        return true;
    }
    if (!IsFloor(tile)) {
        error = "object " + std::to_string(thing) + " at " + At(x, y) + " is not on a floor tile";
        return false;
    }
    starts += IsPlayerStart(thing) ? 1 : 0;
    int facing = PatrolFacing(thing);
    if (facing >= 0) {
        static const int dx[] = {1, 0, -1, 0}, dy[] = {0, -1, 0, 1};
        if (!IsFloor(Code(map, 0, x + dx[facing], y + dy[facing]))) {
            error = "patrol " + At(x, y) + " faces a tile it cannot walk into";
            return false;
        }
        if (!CheckPatrolRoute(map, x, y, facing, !IsHoundPatrol(thing), error)) return false;
    }
    if (thing == CODE_EXIT) {
        for (int cy = y + 1; cy >= y - EXIT_RUN_NORTH; --cy)
            if (!IsFloor(Code(map, 0, x, cy)) || IsBlockingStatic(Code(map, 1, x, cy))) {
                error = "exit " + At(x, y) + ": the victory corridor is blocked at " + At(x, cy);
                return false;
            }
    }
    return true;
}

}  // namespace

bool ParseMapSource(const std::string& text, MapData& map, std::string& error, MapSourceNotes* lines) {
    map = EmptyMap();
    map.present = true;
    Legend legend;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0, wallRows = -1, thingRows = -1;
    bool inWalls = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool inGrid = (inWalls && wallRows < MAPSIDE) || (!inWalls && thingRows >= 0 && thingRows < MAPSIDE);
        if (inGrid) {
            int& rows = inWalls ? wallRows : thingRows;
            if (line == "walls" || line == "things") {
                error = LineError(lineNumber, std::string("the ") + (inWalls ? "walls" : "things") + " grid has only " +
                                                  std::to_string(rows) + " of its 64 rows before this line");
                return false;
            }
            if (!ParseGridRow(line, lineNumber, rows, inWalls, legend, map, error)) return false;
            ++rows;
            continue;
        }
        if (line.empty() || line[0] == ';') continue;
        if (line == "walls" || line == "things") {
            if ((line == "walls" && wallRows >= 0) || (line == "things" && (wallRows < MAPSIDE || thingRows >= 0))) {
                error = LineError(lineNumber, "'" + line + "' grid repeated or out of order");
                return false;
            }
            inWalls = line == "walls";
            (inWalls ? wallRows : thingRows) = 0;
            if (lines) (inWalls ? lines->walls : lines->things) = lineNumber;
            continue;
        }
        if (wallRows >= 0) {
            error = LineError(lineNumber, "legend lines must come before the grids");
            return false;
        }
        std::vector<std::string> warnings;
        if (!ParseLegendLine(line, lineNumber, legend, map, error, warnings)) return false;
        if (lines) lines->warnings.insert(lines->warnings.end(), warnings.begin(), warnings.end());
    }
    if (wallRows < 0) {
        error = "no 'walls' grid";
        return false;
    }
    if (wallRows < MAPSIDE || (thingRows >= 0 && thingRows < MAPSIDE)) {
        error = LineError(lineNumber, std::string("the file ends inside the ") + (inWalls ? "walls" : "things") +
                                          " grid, after " + std::to_string(inWalls ? wallRows : thingRows) +
                                          " of its 64 rows");
        return false;
    }
    if (thingRows < 0) {
        error = LineError(lineNumber, "no 'things' grid after the walls: the map has no player start");
        return false;
    }
    return true;
}

std::vector<DataFault> MapRuleFaults(const MapData& map, int pageLimit) {
    std::vector<DataFault> faults;
    auto add = [&faults](const std::string& what, int x = -1, int y = -1) { faults.push_back({"", "", what, x, y}); };
    int starts = 0;
    for (int y = 0; y < MAPSIDE; ++y)
        for (int x = 0; x < MAPSIDE; ++x) {
            std::string fault;
            if (!CheckTile(map, x, y, fault)) add(fault, x, y);
            if (!CheckThing(map, x, y, starts, fault)) add(fault, x, y);
            uint16_t surface = Code(map, 2, x, y);
            for (int page : {surface & 0xFF, surface >> 8})
                if (page >= pageLimit)
                    add("tile " + At(x, y) + " names floor or ceiling page " + std::to_string(page) + ", beyond the " +
                            std::to_string(pageLimit) + " texture pages",
                        x, y);
        }
    if (starts != 1) add("map has " + std::to_string(starts) + " player starts (needs exactly 1)");
    int doors = 0;
    for (uint16_t code : map.planes[0]) doors += IsDoor(code) ? 1 : 0;
    if (doors > 64) add("map has " + std::to_string(doors) + " doors (at most 64)");
    return faults;
}

bool CheckMapRules(const MapData& map, int pageLimit, std::string& error) {
    const std::vector<DataFault> faults = MapRuleFaults(map, pageLimit);
    if (!faults.empty()) error = faults.front().what;
    return faults.empty();
}

bool ParseMapList(const std::string& text, std::string (&slotFiles)[MAPCOUNT], std::string& error,
                  std::vector<std::string>* warnings) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    int slotLines[MAPCOUNT] = {};
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == ';' || line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream words(line);
        std::string range, file;
        words >> range >> file;
        size_t dash = range.find('-');
        long first = 0, last = 0;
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
