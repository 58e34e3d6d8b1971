/*
 * Runs a game as a chain of levels and records demos of single levels. RunGame draws the game
 * screen and calls PlayLevels, which loops over StartLevel, RunPlayLoop and AfterPlay, and comes
 * back when the game has ended or the control panel has replaced it with another. The steps talk
 * through globals: exitReason tells why play stopped, while gameWasLoaded and newGameRequested
 * tell that the game was replaced. gameState must be filled before RunGame is called. A demo lives
 * in one heap buffer from BeginDemoRecording to EndDemoRecording, which fills in the length,
 * offers to save and frees it.
 */
#include "shell/game_loop.h"

#include "shell/play_loop.h"
#include "world/level_music.h"
#include "world/palette_flashes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/data_files.h"
#include "base/program_end.h"
#include "base/run_options.h"
#include "data/map_archive.h"
#include "debug/debug_keys.h"
#include "frontend/control_panel.h"
#include "frontend/intermission.h"
#include "frontend/menu_screens.h"
#include "frontend/saved_games.h"
#include "input/input.h"
#include "platform/file_locations.h"
#include "sound/sound_manager.h"
#include "video/game_palette.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "view/frame.h"
#include "view/projection.h"
#include "world/level_setup.h"
#include "world/player.h"
#include "world/status_bar.h"

uint8_t* demoData;
uint8_t* demoCursor;
uint8_t* demoEnd;
const uint8_t* demoPlayback;
const uint8_t* demoPlaybackEnd;

namespace {

constexpr int FADESTEPS = 30;
constexpr int DEATHTURNSPEED = 2;  // degrees per tic
constexpr uint8_t DEATHRED = 247;
constexpr int DEATHDISSOLVETICS = 70;
constexpr int DEATHWAITTICS = 100;

void FadeToBlack() { VL_FadeToColor(0, 255, 0, 0, 0, FADESTEPS); }
void FadeIn() { VL_FadeToPalette(0, 255, gamePalette, FADESTEPS); }

// A prompt in a framed window over the play area.
void ShowPrompt(unsigned width, const char* prompt) {
    DrawPlayWindow(width, 3);
    textCursorY = static_cast<uint16_t>(textCursorY + 6);
    currentFont = 0;
    SetPlayTextColors();
    US_WriteText(prompt);
    VL_UpdateDisplay();
}

// The answer is typed where the prompt ended. False when cancelled.
bool ReadAnswer(char* answer, int maxChars) { return US_EditLine(fontX, fontY, answer, nullptr, true, maxChars, 0); }

// The whole text must be one number in [low, high]: "" stops at end == text and "12x" at the
// leftover x. Digits beyond a long saturate and fail the range test. On false, *value is left as
// it was.
bool ParseNumber(const char* text, int low, int high, int* value) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < low || n > high) return false;
    *value = static_cast<int>(n);
    return true;
}

// number must be 0..9, since it becomes a single character in place of the '?'. The name is built
// in a copy, so the shared pattern keeps its mark for the next demo.
void WriteDemoFile(int number, int32_t length) {
    char name[sizeof demoFilePattern];
    std::memcpy(name, demoFilePattern, sizeof name);
    char* mark = std::strchr(name, '?');
    if (mark) *mark = static_cast<char>('0' + number);
    // The file writer keeps what lies beyond the bytes it writes; an older,
    // longer demo of the same number would leave its tail behind.
    char path[sizeof playerDirectory + sizeof name];
    BuildPlayerFilePath(path, sizeof path, name);
    std::remove(path);
    CA_WriteWholeFile(path, demoData, length);
}

// Map y grows downward while angles grow counterclockwise, hence from->y - to->y: a target
// straight up the map gives 90.
int AngleToward(const Actor* from, const Actor* to) {
    double radians = std::atan2(static_cast<double>(from->y - to->y), static_cast<double>(to->x - from->x));
    if (radians < 0) radians += 2 * M_PI;
    const int degrees = static_cast<int>(radians * 180.0 / M_PI);
    // A tiny negative angle plus a full turn can round up to 360, which must become 0 to stay in
    // 0..359.
    return degrees >= 360 ? 0 : degrees;
}

// Turns the view to the target the shorter way, a frame per step.
void TurnTowardAngle(int target) {
    Actor* player = playerActor;
    // Both angles must lie in 0..359. From 350 to 10 this gives 20, so the turn goes
    // counterclockwise through 0; with frameTics at 4 the steps are 8, 8 and 4. An exact half turn
    // also goes counterclockwise.
    const int counterClockwise = (target - player->angle + 360) % 360;
    const int direction = counterClockwise <= 180 ? 1 : -1;
    int remaining = direction > 0 ? counterClockwise : 360 - counterClockwise;
    while (remaining > 0) {
        const int step = std::min(DEATHTURNSPEED * frameTics, remaining);
        player->angle = static_cast<int16_t>((player->angle + direction * step + 360) % 360);
        remaining -= step;
        RenderScene();
        UpdateFrameTics();
    }
}

// On a 1200-line screen the scene leaves one row under the view that the red
// fill must cover too. We cover it in the fill alone and leave the scene
// geometry as it is, so nothing can grow past the screen or stay enlarged.
int DeathFillHeight() {
    int height = sceneHeight;
    if (screenHeight == 1200) height++;
    // A view that already reaches the bottom has no spare row: with sceneTop 0 and both heights
    // 1200, the 1201 is cut back to 1200.
    const int room = static_cast<int>(screenHeight) - sceneTop;
    return height > room ? room : height;
}

void FillViewRed() {
    const int height = DeathFillHeight();
    VL_BarScaledCoord(sceneLeft, sceneTop, sceneWidth, height, DEATHRED);
    // Keys left over from play are dropped here, so that they don't end the wait that follows in
    // PlayerDeath.
    IN_ForgetKeys();
    VL_DissolveIn(offscreenBuffer, sceneLeft, sceneTop, sceneWidth, height, DEATHDISSOLVETICS, false);
}

// Runs only while a life is left. The values are reset first and the status bar is drawn
// afterwards, so it shows the new ones. The score is not touched here: StartLevel sets it back to
// scoreAtLevelStart.
void RestoreAfterDeath() {
    gameState.health = 100;
    gameState.weapon = gameState.topWeapon = gameState.preferredWeapon = WEAPON_PISTOL;
    gameState.ammo = 20;
    gameState.keys = 0;
    pushWallState = pushWallPos = 0;
    gameState.attackStep = gameState.attackTics = gameState.weaponSpriteFrame = 0;
    ShowKeys();
    if (!minimapOn) ShowWeapon();
    ShowAmmo();
    ShowHealth();
    ShowFace();
}

void BeginGameScreen() {
    SD_StopEffect();
    SetPlayTextColors();
    FadeToBlack();
    DrawGameScreen();
}

// The ended game leaves the main menu as it was before the game: the scores
// entry with its viewer, and nothing to save.
void ResetMainMenuAfterGame() {
    ShowViewScoresEntry();
    EnableSaveGameEntry(false);
}

void EndGameOver() {
    FadeToBlack();
    if (VL_LayoutHasMargin()) VL_FillScreen(0);
    SD_StopEffect();
    // mapInEpisode counts from 0, the score table gets the map counted from 1.
    EnterHighScore(gameState.score, gameState.mapInEpisode + 1);
    ResetMainMenuAfterGame();
}

void EndVictory() {
    FadeToBlack();
    SD_StopEffect();
    ShowVictory(gameState.levelTics / TICRATE - 7, LevelRatio(gameState.killsMade, gameState.killsTotal),
                LevelRatio(gameState.secretsFound, gameState.secretsTotal),
                LevelRatio(gameState.treasuresFound, gameState.treasuresTotal));
    SD_StopEffect();
    EnterHighScore(gameState.score, gameState.mapInEpisode + 1);
    ResetMainMenuAfterGame();
}

// NEXTLEVEL plays the map now in gameState, which after a death is the same one again; RESTART
// makes RunGame redraw the screen and begin with the replaced game; ENDED leaves RunGame.
enum class GameStep { NEXTLEVEL, RESTART, ENDED };

// What follows the end of a level's play.
GameStep AfterPlay(bool& died) {
    switch (exitReason) {
        case EXIT_COMPLETED:
        case EXIT_SECRET:
            gameState.keys = 0;
            ShowKeys();
            FadeToBlack();
            SD_StopEffect();
            ShowLevelCompleted();
            // Taken after ShowLevelCompleted, so the score as it stands by then is what a later
            // death falls back to.
            gameState.scoreAtLevelStart = gameState.score;
            gameState.mapInEpisode =
                static_cast<int16_t>(NextMapAfter(gameState.mapInEpisode, exitReason == EXIT_SECRET));
            return GameStep::NEXTLEVEL;
        case EXIT_DIED:
            PlayerDeath();
            died = true;
            // Zero lives still means one more try: going from 1 to 0 replays the level, going from
            // 0 to -1 ends the game.
            if (gameState.lives >= 0) return GameStep::NEXTLEVEL;
            EndGameOver();
            return GameStep::ENDED;
        case EXIT_VICTORY: EndVictory(); return GameStep::ENDED;
        default: SD_StopEffect(); return GameStep::NEXTLEVEL;
    }
}

// A loaded game arrives with its level and score in place, so SetupLevel and the score reset are
// skipped and its music goes on from savedMusicOffset. The flag is cleared once used, or the next
// level would be taken for a loaded one too.
void StartLevel(bool& died) {
    if (!gameWasLoaded) gameState.score = gameState.scoreAtLevelStart;
    ShowScore();
    // RunPlayLoop leaves after one pass while this is set, so it must be cleared before play.
    newGameRequested = false;
    if (!gameWasLoaded) SetupLevel();
    playInProgress = true;
    if (gameWasLoaded) {
        ResumeLevelMusic(savedMusicOffset);
        gameWasLoaded = false;
    } else {
        StartLevelMusic();
    }
    // After a death the level start screen is skipped, and the play loop is left to fade the
    // picture in.
    if (died) {
        died = false;
        fadeInPending = true;
    } else {
        ShowLevelStart();
    }
}

// Levels one after another until the game ends (ENDED) or the control panel
// started or loaded another one (RESTART).
GameStep PlayLevels() {
    bool died = false;
    for (;;) {
        StartLevel(died);
        RunPlayLoop();
        StopLevelMusic();
        playInProgress = false;
        if (recordingDemo && exitReason != EXIT_WARPED) EndDemoRecording();
        // Tested before AfterPlay, because exitReason belongs to the game just abandoned and must
        // not change the lives, map or score of its replacement.
        if (newGameRequested || gameWasLoaded) return GameStep::RESTART;
        const GameStep next = AfterPlay(died);
        if (next == GameStep::ENDED) return next;
    }
}

}  // namespace

// ---- demo records -------------------------------------------------------------------

void EncodeDemoFrame(const DemoFrame& frame, uint8_t* record) {
    // The casts keep the bit pattern: a turn of -33 is stored as 223 and DecodeDemoFrame's int8_t
    // cast makes it -33 again.
    record[0] = frame.buttons;
    record[1] = static_cast<uint8_t>(frame.turn);
    record[2] = static_cast<uint8_t>(frame.move);
    record[3] = static_cast<uint8_t>(frame.strafe);
}

DemoFrame DecodeDemoFrame(const uint8_t* record) {
    return DemoFrame{record[0], static_cast<int8_t>(record[1]), static_cast<int8_t>(record[2]),
                     static_cast<int8_t>(record[3])};
}

// The size test comes first, as the header bytes can't be read before it. map and length are
// written only on success.
bool ParseDemoHeader(const uint8_t* data, int32_t size, int* map, int32_t* length, char* message, int messageSize) {
    if (size < DEMOHEADER) {
        std::snprintf(message, static_cast<size_t>(messageSize), "The demo is shorter than its header.");
        return false;
    }
    // Low byte first: 12 and 1 give 268, which is the header and 66 records. A length of 14 would
    // leave half a record and is refused.
    const int32_t stored = data[1] | (data[2] << 8);
    // The demo writer does not truncate an older, longer file, so bytes
    // beyond the stored length are allowed and ignored.
    if (stored < DEMOHEADER || (stored - DEMOHEADER) % DEMORECORD != 0 || stored > size) {
        std::snprintf(message, static_cast<size_t>(messageSize),
                      "The demo length %d does not fit the file of %d bytes.", stored, size);
        return false;
    }
    if (data[0] >= MAPCOUNT) {
        std::snprintf(message, static_cast<size_t>(messageSize), "The demo's map %d is not 0-59.", data[0]);
        return false;
    }
    *map = data[0];
    *length = stored;
    return true;
}

// The caller gives the map as episode * 10 + map. The length bytes stay zero until
// EndDemoRecording knows how far demoCursor got. The buffer belongs to demoData and is freed
// there.
void BeginDemoRecording(int map) {
    demoData = static_cast<uint8_t*>(std::calloc(DEMOBUFFERSIZE, 1));
    if (!demoData) EndProgram("Out of memory at %s:%i", __FILE__, __LINE__);
    demoData[0] = static_cast<uint8_t>(map);
    demoCursor = demoData + DEMOHEADER;
    demoEnd = demoData + DEMOBUFFERSIZE;
    recordingDemo = true;
}

void EndDemoRecording() {
    // Cleared first, so that ReadControls no longer writes records into a buffer about to be
    // freed.
    recordingDemo = false;
    const int32_t length = static_cast<int32_t>(demoCursor - demoData);
    demoData[1] = static_cast<uint8_t>(length & 0xFF);
    demoData[2] = static_cast<uint8_t>(length >> 8);
    demoData[3] = 0;

    // RecordDemoFromPrompt has faded to black by now; without this the prompt would be unreadable.
    FadeIn();
    ShowPrompt(24, " Demo number (0-9): ");
    char answer[128] = "";  // the line editor fills 128 bytes
    int number;
    // A cancelled or unusable answer drops the demo; the buffer is freed either way.
    if (ReadAnswer(answer, 1) && ParseNumber(answer, 0, 9, &number)) WriteDemoFile(number, length);
    std::free(demoData);
    demoData = demoCursor = demoEnd = nullptr;
}

void RecordDemoFromPrompt() {
    ShowPrompt(26, "  Demo which level(1-60): ");
    FadeIn();
    char answer[128] = "";  // the line editor fills 128 bytes
    int level;
    // Returning here is free of cleanup, since the buffer is not allocated until
    // BeginDemoRecording.
    if (!ReadAnswer(answer, 2) || !ParseNumber(answer, 1, MAPCOUNT, &level)) return;
    // From 1-based to 0-based: level 37 becomes 36, which is episode 3, map 6.
    level--;

    FadeToBlack();
    SetupNewGame(2, level / 10);
    gameState.mapInEpisode = static_cast<int16_t>(level % 10);
    BeginDemoRecording(level);

    DrawGameScreen();
    FadeIn();
    newGameRequested = false;
    recordingDemo = true;
    SetupLevel();
    StartLevelMusic();
    VL_UpdateDisplay();
    fadeInPending = true;
    // One run of the loop is the whole demo: AfterPlay is not called, so a death costs no life and
    // no next level follows.
    RunPlayLoop();

    StopLevelMusic();
    FadeToBlack();
    SD_StopEffect();
    EndDemoRecording();
}

// ---- the game -------------------------------------------------------------------------

int NextMapAfter(int mapInEpisode, bool secret) {
    if (secret) {
        if (mapInEpisode == 3) return 18;
        if (mapInEpisode == 11) return 19;
        return mapInEpisode;
    }
    if (mapInEpisode == 18) return 4;
    if (mapInEpisode == 19) return 12;
    return mapInEpisode + 1;
}

// Turns the view to the killer, covers it in red and takes a life. RunPlayLoop leaves the flashes
// running on a death, so they are ended here, after the turn and before the red fill.
void PlayerDeath() {
    // Death can come while the palette is still dark; the scene is then shown first, or the turn
    // would go unseen.
    if (paletteDimmed) {
        RenderScene();
        FadeIn();
    }
    gameState.weapon = WEAPON_NONE;
    SD_PlaySound(SOUND_PLAYERDEATH);
    // Without a killer the view turns right round to face the other way.
    const int target = killerActor ? AngleToward(playerActor, killerActor) : (playerActor->angle + 180) % 360;
    TurnTowardAngle(target);

    EndFlashes();
    VL_UpdateDisplay();
    FillViewRed();
    IN_WaitForInput(DEATHWAITTICS);
    SD_WaitEffectDone();
    SD_StopEffect();

    gameState.lives--;
    if (gameState.lives >= 0) RestoreAfterDeath();
}

// A new or loaded game chosen during play comes back as RESTART and gets a fresh game screen.
void RunGame() {
    do {
        BeginGameScreen();
    } while (PlayLevels() == GameStep::RESTART);
}

void RunGameOnMap(int map) {
    constexpr int NORMAL = 1;
    CA_LoadSoundSet();  // the control panel loads it otherwise
    // Map 25 splits into episode 2 and map 5. The map is set after SetupNewGame, so that the
    // choice stands.
    SetupNewGame(NORMAL, map / 10);
    gameState.mapInEpisode = static_cast<int16_t>(map % 10);
    ShowEndGameEntry();
    RunGame();
}
