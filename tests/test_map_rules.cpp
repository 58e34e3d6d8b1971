// The map rules are one table that pack and check both apply: for each rule a small map source
// that breaks it (and only it), reported by pack with the lines of the tile and by check with the
// map and the tile, in the same words; a clean map passes both.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/map_rules.h"
#include "content/map_source.h"

namespace {

// The texture page count handed to the compile, table and check calls below. The pages case
// depends on it: page 200 in tile c must lie beyond it, and the expected message spells the number
// out.
constexpr int PAGES = 134;
constexpr int FREE_SLOT = 5;  // not one of the campaign's maps, which have rules of their own
const char* const FILE_NAME = "case.txt";
const char* const LIST_NAME = "maps.txt";

// A character put on one tile of the walls grid (walls) or of the things grid.
struct Put {
    // Picks the grid the character goes to: true for walls, false for things.
    bool walls;
    int x, y;
    char c;
};
Put Wall(int x, int y, char c) { return {true, x, y, c}; }
Put Thing(int x, int y, char c) { return {false, x, y, c}; }

// The expected messages quote these codes, so a code changed here must change there too. Tiles 0,
// k, w and c exist to break a rule: code 0, a door code that needs key 3, an unusable code and a
// page out of range. The header is 25 lines long, which puts the "walls" line of a built source at
// 26 and "things" at 91.
const char LEGEND[] =
    "name Rule case\n"
    "tile # 1\ntile a 108 84 92\ntile z 106\ntile 0 0\ntile E 21\ntile | 90 84 92\ntile - 91 84 92\n"
    "tile k 96 84 92\ntile w 55\ntile c 108 200 0\n"
    "thing @ 20\nthing s 23\nthing b 24\nthing C 49\nthing P 98\nthing X 99\nthing g 108\nthing p 112\n"
    "thing H 134\nthing h 138\nthing > 90\nthing ^ 92\nthing < 94\nthing v 96\n";

// A closed room of area floor with the start at (10,10), then the puts in order.
std::string Source(const std::vector<Put>& puts) {
    // Both grids are 64 by 64, and puts are written without a range check, so x and y must stay
    // within 0..63.
    std::vector<std::string> walls(64, std::string(64, 'a')), things(64, std::string(64, '.'));
    for (int i = 0; i < 64; ++i) walls[0][i] = walls[63][i] = walls[i][0] = walls[i][63] = '#';
    // The start goes in before the puts so that a case can remove it: Thing(10, 10, '.') leaves a
    // map with no start.
    things[10][10] = '@';
    // Rows come first, hence [y][x]. When two puts name the same tile of one grid, the later one
    // wins.
    for (const Put& put : puts) (put.walls ? walls : things)[put.y][put.x] = put.c;
    std::string text = std::string(LEGEND) + "walls\n";
    for (const std::string& row : walls) text += row + "\n";
    text += "things\n";
    for (const std::string& row : things) text += row + "\n";
    return text;
}

// Gives the 1-based number of the first line that equals the wanted one in full, or 0 if there is
// none. The newline added to the comparison keeps a longer line with the same beginning from
// matching. The text must end in a newline, as Source's does: the step past the last one then
// lands on text.size() and ends the loop.
int LineOf(const std::string& text, const std::string& line) {
    int number = 1;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1, ++number)
        if (text.compare(at, line.size() + 1, line + "\n") == 0) return number;
    return 0;
}

// How pack names a fault of the source and how check names it in the packed set.
std::string PackLine(const std::string& text, int slot, const MapFault& fault) {
    // A negative y marks a fault of the whole map, such as a wrong number of starts, so only the
    // slot can be named.
    if (fault.y < 0) return std::string(FILE_NAME) + ": map slot " + std::to_string(slot) + ": " + fault.what;
    // Row 0 is the line after each grid's heading. For row 30 that gives 26 + 1 + 30 = 57 in walls
    // and 91 + 1 + 30 = 122 in things.
    return std::string(FILE_NAME) + ": lines " + std::to_string(LineOf(text, "walls") + 1 + fault.y) + " (walls) and " +
           std::to_string(LineOf(text, "things") + 1 + fault.y) + " (things), row " + std::to_string(fault.y) +
           " column " + std::to_string(fault.x) + ": " + fault.what;
}

// Check sees only the packed map, so the place is given as (x,y) instead of source lines, while
// fault.what stays the same as in PackLine.
std::string CheckLine(int slot, const MapFault& fault) {
    std::string where = "map " + std::to_string(slot);
    if (fault.y >= 0) where += " (" + std::to_string(fault.x) + "," + std::to_string(fault.y) + ")";
    return "gamemaps.tvk: " + where + ": " + fault.what;
}

// 150 doors: five rows of doors between rows of wall.
std::vector<Put> ManyDoors() {
    std::vector<Put> puts;
    // Odd rows 21 to 29 hold the doors, at odd x from 3 to 61: 30 a row, 150 in all. The floor
    // between them and the wall rows above and below satisfy the door sides rule, so only the
    // count is at fault.
    for (int y = 20; y <= 30; ++y)
        for (int x = 1; x < 63; ++x) puts.push_back(Wall(x, y, y % 2 == 0 ? '#' : (x >= 3 && x % 2 ? '|' : 'a')));
    return puts;
}

// 2108 of one object on the floor of rows 29..62.
std::vector<Put> Crowd(char c) {
    std::vector<Put> puts;
    // 34 rows of 62 tiles make 2108 and stay clear of the start in row 10. With actors the player
    // is counted as well, which is why that case expects 2109.
    for (int y = 29; y < 63; ++y)
        for (int x = 1; x < 63; ++x) puts.push_back(Thing(x, y, c));
    return puts;
}

// The first list is taken by value, so a shared list such as doorWalls stays unchanged for the
// next case.
std::vector<Put> Join(std::vector<Put> puts, const std::vector<Put>& more) {
    puts.insert(puts.end(), more.begin(), more.end());
    return puts;
}

struct RuleCase {
    const char* rule;
    // FREE_SLOT keeps the campaign rules out of a case; the campaign cases use slots 0 and 2 to
    // bring them in.
    int slot;
    std::vector<Put> puts;
    // Its rule field is left empty because the test compares the rule with the case's own.
    MapFault expected;  // one of the faults; every fault must be of the case's rule
};

std::vector<RuleCase> RuleCases() {
    // Walls north and south of (30,30), so that a door put there has proper sides and breaks only
    // the rule its case is about.
    const std::vector<Put> doorWalls = {Wall(30, 29, '#'), Wall(30, 31, '#')};
    return {
        {"border", FREE_SLOT, {Wall(0, 30, 'a')}, {"", 0, 30, "the map edge is not a plain wall 1..63 (code 108)"}},
        {"usable code", FREE_SLOT, {Wall(30, 30, '0')}, {"", 30, 30, "code 0 (nothing) beside floor: make it a wall"}},
        {"usable code",
         FREE_SLOT,
         {Wall(30, 30, 'w')},
         {"", 30, 30, "code 55 is no usable wall, door or floor (see tvkpack codes)"}},
        {"usable code",
         FREE_SLOT,
         Join(doorWalls, {Wall(30, 30, 'k')}),
         {"", 30, 30, "door code 96 needs key 3, which no item gives: use a door of no lock, key 1 or key 2 (90..95)"}},
        {"one start", FREE_SLOT, {Thing(20, 20, '@')}, {"", -1, -1, "2 player starts instead of one"}},
        {"one start", FREE_SLOT, {Thing(10, 10, '.')}, {"", -1, -1, "0 player starts instead of one"}},
        {"on floor",
         FREE_SLOT,
         {Wall(30, 30, '#'), Thing(30, 30, 'C')},
         {"", 30, 30, "object 49 is not on a floor tile (code 1)"}},
        {"standing hound",
         FREE_SLOT,
         {Thing(30, 30, 'H')},
         {"", 30, 30, "standing hounds have no defined behaviour: use the patrolling hound 138"}},
        {"door sides",
         FREE_SLOT,
         {Wall(30, 30, '|')},
         {"", 30, 30, "door 90 needs floor to its east and west and plain walls to its north and south"}},
        {"door sides",
         FREE_SLOT,
         Join(doorWalls, {Wall(30, 30, '-')}),
         {"", 30, 30, "door turned the wrong way: swap door codes 90 and 91"}},
        {"door count", FREE_SLOT, ManyDoors(), {"", -1, -1, "150 doors, more than the 128 the game tells apart"}},
        {"static count", FREE_SLOT, Crowd('s'), {"", -1, -1, "2108 static objects, more than the 2047 the game holds"}},
        {"actor count",
         FREE_SLOT,
         Crowd('g'),
         {"", -1, -1, "2109 actors with the player, more than the 2048 the game holds"}},
        {"deaf marker",
         FREE_SLOT,
         {Wall(30, 30, 'z'), Wall(29, 30, '#'), Wall(31, 30, '#'), Wall(30, 29, '#'), Wall(30, 31, '#')},
         {"", 30, 30, "deaf marker without an area floor beside it"}},
        {"lift switch",
         FREE_SLOT,
         {Wall(30, 30, 'E'), Wall(29, 30, '#'), Wall(31, 30, '#')},
         {"", 30, 30, "lift switch without floor to its west or east, where the player throws it"}},
        {"push-wall",
         FREE_SLOT,
         {Thing(30, 30, 'P')},
         {"", 30, 30, "push-wall marker not on a plain wall 1..63 (code 108)"}},
        {"push-wall",
         FREE_SLOT,
         {Wall(1, 1, '#'), Thing(1, 1, 'P')},
         {"", 1, 1, "push-wall without floor to push it from and free floor behind it"}},
        {"patrol", FREE_SLOT, {Thing(62, 30, 'p')}, {"", 62, 30, "patrol faces a tile it cannot walk into (code 1)"}},
        {"patrol",
         FREE_SLOT,
         {Thing(20, 30, 'p'), Thing(40, 30, 'b')},
         {"", 20, 30, "patrol route is blocked at (40,30)"}},
        {"patrol",
         FREE_SLOT,
         Join(doorWalls, {Wall(30, 30, '|'), Thing(20, 30, 'h')}),
         {"", 20, 30, "patrol route is blocked at (30,30)"}},
        {"exit corridor",
         FREE_SLOT,
         {Thing(30, 30, 'X'), Thing(30, 26, 'b')},
         {"", 30, 26, "the exit's victory corridor is blocked here by object 24"}},
        {"exit corridor",
         FREE_SLOT,
         {Thing(30, 4, 'X')},
         {"", 30, 0, "the exit's victory corridor needs floor here (code 1)"}},
        {"pages",
         FREE_SLOT,
         {Wall(30, 30, 'c')},
         {"", 30, 30, "floor or ceiling page 200 is beyond the 134 texture pages"}},
        {"campaign", 0, {}, {"", -1, -1, "no lift switch: the campaign's first maps end at a lift"}},
        {"campaign", 2, {}, {"", -1, -1, "no exit marker to end the game"}},
        {"campaign",
         2,
         {Wall(30, 30, 'E'), Thing(40, 40, 'X')},
         {"", -1, -1, "a lift switch on the last map of the campaign"}},
    };
}

// Collecting into a set drops the order and any repeats, so callers compare only which lines were
// reported.
std::set<std::string> CheckLines(const MapData& map, int slot) {
    std::set<std::string> lines;
    for (const DataFault& fault : CheckMapSlot(map, slot, PAGES)) lines.insert(FaultLine(fault));
    return lines;
}

TEST(MapRules, PackAndCheckReportEachRuleOnceInTheSameWords) {
    std::set<std::string> covered;
    for (const RuleCase& c : RuleCases()) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.expected.what);
        const std::string text = Source(c.puts);
        MapData map;
        MapSourceNotes notes;
        std::vector<std::string> packed;
        // Compiling must fail and yet fill the map, because the rule table and check are run on
        // that same map next.
        EXPECT_FALSE(CompileMapSlot(c.slot, PAGES, LIST_NAME, FILE_NAME, text, map, notes, packed));

        const std::vector<MapFault> faults = MapRuleFaults(map, c.slot, PAGES);
        std::set<std::string> packLines, checkLines;
        bool found = false;
        for (const MapFault& fault : faults) {
            // The conversion to std::string makes this compare the text of the names and not two
            // pointers.
            EXPECT_EQ(std::string(fault.rule), c.rule) << fault.what;
            // One matching fault is enough, since a single put can cause several faults of the
            // same rule.
            found |= fault.x == c.expected.x && fault.y == c.expected.y && fault.what == c.expected.what;
            packLines.insert(PackLine(text, c.slot, fault));
            checkLines.insert(CheckLine(c.slot, fault));
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(std::set<std::string>(packed.begin(), packed.end()), packLines);
        // The set comparison above hides repeats, so the plain count is compared as well.
        EXPECT_EQ(packed.size(), packLines.size()) << "a fault reported twice";
        EXPECT_EQ(CheckLines(map, c.slot), checkLines);
        EXPECT_TRUE(packLines.count(PackLine(text, c.slot, c.expected)));
        EXPECT_TRUE(checkLines.count(CheckLine(c.slot, c.expected)));
        covered.insert(c.rule);
    }
    // An empty slot has no source: pack names it in maps.txt, check in maphead.tvk.
    MapData map;
    MapSourceNotes notes;
    std::vector<std::string> packed;
    EXPECT_FALSE(CompileMapSlot(7, PAGES, LIST_NAME, "", "", map, notes, packed));
    const char* what = "empty slot: demos and --warp can start any map";
    EXPECT_EQ(packed, std::vector<std::string>{std::string(LIST_NAME) + ": slot 7: " + what});
    // The map is still as it was constructed, apart from what the failed compile did to it, and
    // check must see it as an empty slot.
    EXPECT_EQ(CheckLines(map, 7), std::set<std::string>{std::string("maphead.tvk: map 7: ") + what});
    covered.insert("empty slot");

    // A rule added to the table without a case here fails at this point.
    for (const std::string& rule : MapRuleNames()) EXPECT_TRUE(covered.count(rule)) << "no case for " << rule;
}

// The patrol starts at (20,40) heading east, turns north at (50,40), west at (50,35), south at
// (10,35) and east again at (10,40), which leads back to its start. Moving one arrow breaks the
// loop.
TEST(MapRules, PackAndCheckPassAMapWithOneOfEachRuledPart) {
    // A door between walls, a deaf marker, a usable lift switch, a push-wall with room behind it, a
    // clear exit run, a patrol that comes back round four arrows, a static and a standing enemy.
    const std::vector<Put> puts = {
        Wall(30, 29, '#'),  Wall(30, 31, '#'),  Wall(30, 30, '|'),  Wall(5, 5, 'z'),    Wall(20, 1, 'E'),
        Wall(1, 20, '#'),   Thing(1, 20, 'P'),  Thing(40, 30, 'X'), Thing(20, 40, 'p'), Thing(50, 40, '^'),
        Thing(50, 35, '<'), Thing(10, 35, 'v'), Thing(10, 40, '>'), Thing(12, 12, 's'), Thing(14, 14, 'g'),
    };
    // The same map must pass with and without campaign rules. Slot 0 requires a lift switch, which
    // the E at (20,1) provides; slot 2 would reject that switch.
    for (int slot : {FREE_SLOT, 0}) {
        MapData map;
        MapSourceNotes notes;
        std::vector<std::string> packed;
        EXPECT_TRUE(CompileMapSlot(slot, PAGES, LIST_NAME, FILE_NAME, Source(puts), map, notes, packed)) << slot;
        // Turns each unexpected line into a failure of its own, so the log shows what pack
        // objected to.
        for (const std::string& line : packed) ADD_FAILURE() << line;
        EXPECT_TRUE(CheckLines(map, slot).empty()) << slot;
    }
}

}  // namespace
