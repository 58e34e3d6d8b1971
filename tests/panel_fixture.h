// A complete small data set on disk for the control-panel and saved-game
// tests: the fixture graphics plus the menu pictures and font 1, a sound set,
// and map 0 built from planes the test supplies; and a feeder that types
// keys into the SDL event queue from a second thread.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "data/data_set.h"
#include "data/map_archive.h"
#include "scratch_directory.h"

// Every picture of the set is a block in the colour of its chunk number;
// the large letters (chunks 43..85) are 16 x 16.
// Writes the set with map 0 made of the given planes into a fresh directory,
// works there and opens the archives for one scope.
struct PanelArchive {
    explicit PanelArchive(const uint16_t* const planes[MAPPLANES]);
    ~PanelArchive();
    ScratchDirectory scratch{"panel"};
};

// One key press: the key goes down after `delayMs` and comes up 40 ms later.
struct KeyPress {
    SDL_Keycode key;
    int delayMs;
};

// Presses the keys in order on its own thread; repeats `repeatKey` every
// 150 ms after the list until stopped (0: nothing more).
class KeyFeeder {
  public:
    explicit KeyFeeder(std::vector<KeyPress> keys, SDL_Keycode repeatKey = 0);
    ~KeyFeeder();

  private:
    void Run();
    std::vector<KeyPress> keys;
    SDL_Keycode repeatKey;
    std::atomic<bool> stop{false};
    std::thread thread;
};
