// Screens between levels and at the end of a game, and the high-score table.
#pragma once
#include <cstdint>

constexpr int SCORE_COUNT = 7;
constexpr int SCORE_NAME_SIZE = 58;  // NUL-terminated, at most 57 characters
constexpr int LEVEL_RESULT_COUNT = 3;

struct ScoreEntry {
    char name[SCORE_NAME_SIZE];
    int32_t score;
    uint16_t level;  // level reached, breaks ties
    uint16_t episode;
};

// Per-map results {kill %, secret %, treasure %, seconds}, saved with games.
struct LevelResult {
    int32_t killPercent;
    int32_t secretPercent;
    int32_t treasurePercent;
    int32_t seconds;
};

extern ScoreEntry scoreTable[SCORE_COUNT];  // best first
extern LevelResult levelResults[LEVEL_RESULT_COUNT];

// The compiled-in table: every name "-", score 0, level 1, episode 0.
void ResetScoreTable();
// Large letters made of pictures on a grid of 8-unit cells; x and y are
// cell numbers. Digits, letters (lower case drawn as upper case), ':', '%',
// '!' and the apostrophe; a line break returns to cellX two cells lower.
void DrawBigText(int cellX, int cellY, const char* text);
// Draws the high-score table as the control panel shows it.
void DrawScoreTable();
