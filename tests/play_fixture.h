// A small hand-built level in a complete little data set, set up through the
// real level setup, for the player, play-loop and game-loop tests.
#pragma once
#include <string>
#include <vector>

#include "data/data_set.h"
#include "scratch_directory.h"
#include "video_fixture.h"

// Map legend (rows from the top-left tile; everything else is wall 1):
//   '#' wall 1      '.' floor of area 1   ',' floor of area 2   'o' floor code 107 (area 0)
//   'E' elevator switch wall (21)         'P' wall 1 with a push-wall marker
//   '|' door with a north-south leaf      '-' door with an east-west leaf   'L' like '|', needs key 1
//   '^' '>' 'v' '<' player start facing north, east, south, west (on area 1)
//   'x' exit marker on area 1             's' standing sentry, 'e' standing elite, facing east (area 1)
//   items on area 1: 'b' blood 'f' food 'm' medical kit 'k' key 1 't' treasure 100 'T' treasure 5000
//   'c' clip 'r' rifle 'g' gatling gun 'M' meal 'h' full-health orb 'K' key 2
//   'S' like '|', needs key 2             'C' blocking crate   'W' warden (area 1)
MapData BuildTestMap(const std::vector<std::string>& rows);

// The fixture graphics plus the given maps, a page file of plain textures
// and one-texel sprites and silent audio chunks. Drawing a frame needs every
// texture page the renderer may pick (doors, floors): ask for enough.
DataSet TestPlaySet(const std::vector<MapData>& maps, int wallPages = 8);

// Writes a set into a fresh directory, works there with every archive open,
// a 320 x 200 screen and the latches loaded, for one scope.
struct TestPlayWorld {
    explicit TestPlayWorld(const DataSet& set, unsigned width = 320, unsigned height = 200);
    ~TestPlayWorld();
    TestScreen screen;
    ScratchDirectory scratch{"play"};
};

// A new game at difficulty 1 on map `map` of episode 0, level set up.
void StartTestLevel(int map);
