// Screens between levels and at the end of a game, and the high-score table.
#pragma once
#include <cstdint>

constexpr int SCORE_COUNT = 7;
constexpr int SCORE_NAME_SIZE = 58;  // NUL-terminated, at most 57 characters
constexpr int LEVEL_RESULT_COUNT = 3;

constexpr int PARBONUS = 500;        // points per second under par
constexpr int PERFECTBONUS = 10000;  // points per ratio of 100 %
constexpr int SECRETBONUS = 15000;   // points for a secret floor
constexpr int PARTIMECOUNT = 3;
constexpr int LASTREGULARMAP = 7;      // maps above it are secret floors
constexpr int MAXSHOWNSECONDS = 5940;  // 99 minutes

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

struct ParTime {
    float minutes;  // 0: no par, no time bonus
    const char* text;
};

// What the victory screen shows: the game's time and its average ratios.
struct VictoryTotals {
    int minutes, seconds;  // 99:99 at most
    int killPercent, secretPercent, treasurePercent;
};

extern ScoreEntry scoreTable[SCORE_COUNT];  // best first
extern LevelResult levelResults[LEVEL_RESULT_COUNT];
extern const ParTime parTimeTable[PARTIMECOUNT];  // by episode * 10 + map

// The compiled-in table: every name "-", score 0, level 1, episode 0.
void ResetScoreTable();
// Draws the high-score table as the control panel shows it.
void DrawScoreTable();

// The arithmetic of the screens.
const ParTime& ParTimeOf(int episode, int map);
int LevelRatio(int found, int total);  // found * 100 / total, 0 when total is 0
// Whole seconds left under par after levelTics; 0 at or over par or without one.
int TimeBonusSeconds(float parMinutes, int32_t levelTics);
// Time bonus seconds * PARBONUS plus PERFECTBONUS for each ratio of 100 % or more.
int32_t LevelBonus(int timeBonusSeconds, int killPercent, int secretPercent, int treasurePercent);
// Seconds of play the level-completed screen shows, 99 minutes at most.
int ShownLevelSeconds(int32_t levelTics);
// The final level's values plus the three levelResults records.
VictoryTotals ComputeVictoryTotals(int seconds, int killPercent, int secretPercent, int treasurePercent);
// Place a score would take in scoreTable, or -1 below all seven entries.
int HighScoreRank(int32_t score, int level);

// The text window of the play area: (0, 0, 320, 160).
void SetPlayTextWindow();
// The level-start banner with its progress bar, for up to 70 tics.
void ShowLevelStart();
void UpdateLevelStartBar(int done, int total);
// After EXIT_COMPLETED or EXIT_SECRET: counts and scores the bonuses.
void ShowLevelCompleted();
// After EXIT_VICTORY, then the ending text pages.
void ShowVictory(int seconds, int killPercent, int secretPercent, int treasurePercent);
// Places a score in scoreTable (asking for the name) and shows the table.
void EnterHighScore(int32_t score, int level);
// Alternates the two pictures of the breathing player figure; sleeps 5 ms.
void AnimatePlayerFigure();
