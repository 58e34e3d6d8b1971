#include "world/level_music.h"

#include <algorithm>

#include "data/audio_archive.h"
#include "sound/music.h"
#include "world/world_model.h"

namespace {

// The secret maps 18 and 19 of the later episodes lie past the table's 60
// entries; they take its last song rather than reading beyond it.
int LevelMusicIndex() { return std::clamp(gameState.mapInEpisode + 10 * gameState.episode, 0, 59); }

}  // namespace

const uint8_t levelMusic[60] = {
    3, 11, 9, 12, 3, 11, 9, 12, 2, 0, 8, 18, 17, 4, 8, 18, 4, 17, 2, 1, 6, 20, 22, 21, 6, 20, 22, 21, 19, 26,
    3, 11, 9, 12, 3, 11, 9, 12, 2, 0, 8, 18, 17, 4, 8, 18, 4, 17, 2, 1, 6, 20, 22, 21, 6, 20, 22, 21, 19, 15,
};
int currentSong;

void StartLevelMusic() {
    SD_StopMusic();
    currentSong = levelMusic[LevelMusicIndex()];
    SD_StartMusic(FIRSTMUSICCHUNK + currentSong, 0);
}

int StopLevelMusic() {
    const int position = SD_StopMusic();
    CA_FreeAudioChunk(FIRSTMUSICCHUNK + currentSong);
    return position;
}

void ResumeLevelMusic(int position) {
    SD_StopMusic();
    currentSong = levelMusic[LevelMusicIndex()];
    SD_StartMusic(FIRSTMUSICCHUNK + currentSong, position);
}
