#include "frontend/intermission.h"

#include <cstring>

ScoreEntry scoreTable[SCORE_COUNT] = {
    {"-", 0, 1, 0}, {"-", 0, 1, 0}, {"-", 0, 1, 0}, {"-", 0, 1, 0},
    {"-", 0, 1, 0}, {"-", 0, 1, 0}, {"-", 0, 1, 0},
};
LevelResult levelResults[LEVEL_RESULT_COUNT];

void ResetScoreTable() {
    for (ScoreEntry& entry : scoreTable) {
        std::memset(&entry, 0, sizeof entry);
        entry.name[0] = '-';
        entry.level = 1;
    }
}
