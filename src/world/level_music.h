// The song of each level and the calls that start, stop and resume it.
#pragma once
#include <cstdint>

extern const uint8_t levelMusic[60];  // song by episode * 10 + map
extern int currentSong;

void StartLevelMusic();
int StopLevelMusic();  // returns the position to resume at
void ResumeLevelMusic(int position);
