#include "frontend/intermission.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/run_options.h"
#include "data/graphics_archive.h"
#include "frontend/control_panel.h"
#include "frontend/text_pages.h"
#include "input/input.h"
#include "platform/platform.h"
#include "sound/sound_manager.h"
#include "video/big_text.h"
#include "video/game_palette.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "view/frame.h"
#include "world/player.h"
#include "world/status_bar.h"
#include "world/world_model.h"

ScoreEntry scoreTable[SCORE_COUNT] = {
    {"-", 0, 1, 0}, {"-", 0, 1, 0}, {"-", 0, 1, 0}, {"-", 0, 1, 0}, {"-", 0, 1, 0}, {"-", 0, 1, 0}, {"-", 0, 1, 0},
};
LevelResult levelResults[LEVEL_RESULT_COUNT];

constexpr int PIC_SCORES_TITLE = 90;
constexpr int PIC_NAME_HEADING = 39;
constexpr int PIC_SCORE_HEADING = 40;
constexpr int SCORE_DIGIT_OFFSET = 81;  // font 0 holds score digits at '0' + 81 on
constexpr int SCORE_RIGHT_EDGE = 168;

void ResetScoreTable() {
    for (ScoreEntry& entry : scoreTable) {
        std::memset(&entry, 0, sizeof entry);
        entry.name[0] = '-';
        entry.level = 1;
    }
}

static int ScoreRowY(int i) { return 76 + 16 * i; }

// Name and score of entry i on its row, in the current font and colour.
static void DrawScoreEntry(int i) {
    const int y = ScoreRowY(i);
    textCursorX = 32;
    textCursorY = static_cast<uint16_t>(y);
    US_WriteText(scoreTable[i].name);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", scoreTable[i].score);
    for (char* p = digits; *p; p++)
        if (*p >= '0' && *p <= '9') *p = static_cast<char>(*p + SCORE_DIGIT_OFFSET);
    uint16_t width = 0, height = 0;
    VL_MeasureFontString(digits, &width, &height);
    textCursorX = static_cast<uint16_t>(SCORE_RIGHT_EDGE - width);
    textCursorY = static_cast<uint16_t>(y);
    US_WriteText(digits);
}

void DrawScoreTable() {
    static const int chunks[] = {PIC_SCORES_TITLE, FIRSTFONTCHUNK, 38, PIC_SCORE_HEADING, PIC_NAME_HEADING};
    for (int chunk : chunks) CA_LoadGraphicsChunk(chunk);
    ClearMenuScreen();
    DrawTitleStripes(10);
    VL_DrawPicture(48, 0, PIC_SCORES_TITLE);
    CA_FreeGraphicsChunk(PIC_SCORES_TITLE);
    VL_DrawPicture(32, 68, PIC_NAME_HEADING);
    VL_DrawPicture(128, 68, PIC_SCORE_HEADING);
    currentFont = 0;
    textColor = 6;
    textBackColor = 2;
    for (int i = 0; i < SCORE_COUNT; i++) DrawScoreEntry(i);
    VL_UpdateDisplay();
}

// ---- the arithmetic ---------------------------------------------------------

const ParTime parTimeTable[PARTIMECOUNT] = {{5.5f, "05:30"}, {9.0f, "09:00"}, {0.0f, "??:??"}};

// Only maps 0 to 2 have par times. Any other regular map (3 to 7, or a map of
// a later episode reached through a loaded game) gets no par and no time
// bonus rather than a value read past the table.
static const ParTime noParTime = {0.0f, "??:??"};

const ParTime& ParTimeOf(int episode, int map) {
    const int index = episode * 10 + map;
    if (index < 0 || index >= PARTIMECOUNT) return noParTime;
    return parTimeTable[index];
}

int LevelRatio(int found, int total) { return total ? found * 100 / total : 0; }

int ShownLevelSeconds(int32_t levelTics) {
    const int32_t seconds = levelTics / TICRATE;
    return seconds > MAXSHOWNSECONDS ? MAXSHOWNSECONDS : static_cast<int>(seconds);
}

int TimeBonusSeconds(float parMinutes, int32_t levelTics) {
    const double parTics = static_cast<double>(parMinutes) * 60 * TICRATE;
    if (parTics <= levelTics) return 0;
    return static_cast<int>(parTics / TICRATE - ShownLevelSeconds(levelTics));
}

int32_t LevelBonus(int timeBonusSeconds, int killPercent, int secretPercent, int treasurePercent) {
    int32_t bonus = timeBonusSeconds * PARBONUS;
    for (int ratio : {killPercent, secretPercent, treasurePercent})
        if (ratio >= 100) bonus += PERFECTBONUS;
    return bonus;
}

static int ClampToInt(int64_t value) {
    if (value < 0) return 0;
    return value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
}

VictoryTotals ComputeVictoryTotals(int seconds, int killPercent, int secretPercent, int treasurePercent) {
    // 64-bit sums: records come from saved games and may hold any value.
    int64_t time = seconds, kill = killPercent, secret = secretPercent, treasure = treasurePercent;
    for (const LevelResult& result : levelResults) {
        time += result.seconds;
        kill += result.killPercent;
        secret += result.secretPercent;
        treasure += result.treasurePercent;
    }
    VictoryTotals totals{};
    // A negative total (a victory within the first seven seconds with empty
    // records) would index pictures before the digits; it shows as 00:00.
    const int total = ClampToInt(time);
    totals.minutes = total / 60;
    totals.seconds = total % 60;
    if (totals.minutes > 99) totals.minutes = totals.seconds = 99;
    totals.killPercent = ClampToInt(kill / LEVEL_RESULT_COUNT);
    totals.secretPercent = ClampToInt(secret / LEVEL_RESULT_COUNT);
    totals.treasurePercent = ClampToInt(treasure / LEVEL_RESULT_COUNT);
    return totals;
}

int HighScoreRank(int32_t score, int level) {
    for (int i = 0; i < SCORE_COUNT; i++) {
        const ScoreEntry& entry = scoreTable[i];
        if (score > entry.score || (score == entry.score && level > entry.level)) return i;
    }
    return -1;
}

// ---- drawing helpers ----------------------------------------------------------

constexpr int FADESTEPS = 30;
constexpr uint8_t INTERMISSIONCOLOR = 23;
constexpr int FIRSTINTERMISSIONCHUNK = 43;
constexpr int LASTINTERMISSIONCHUNK = 85;
constexpr int PIC_FIGURE = 43;
constexpr int PIC_FIGURE_BREATH = 84;
constexpr int PIC_VICTORY_FIGURE = 85;
constexpr int PIC_VICTORY_EXTRA = 37;  // loaded with the victory screen, never drawn
constexpr int PIC_LEVEL_START = 134;
constexpr int SONG_INTERMISSION = 16;
constexpr int SONG_VICTORY = 24;

constexpr int NAMEROWLEFT = 28;  // the highlighted row under a name being typed
constexpr uint8_t NAMEROWCOLOR = 2;
constexpr int BONUSROW = 7;
// One cell right of the classic column, with the ratios: a six-digit
// bonus would otherwise start in the cell right after the "bonus" label.
constexpr int BONUSRIGHTCELL = 37;
constexpr int BONUSFIELDCELL = 24;  // the first cell after the label
constexpr int RATIORIGHTCELL = 37;
constexpr int AVERAGERIGHTCELL = 30;
constexpr int KILLROW = 14;
constexpr int SECRETROW = 16;
constexpr int TREASUREROW = 18;
constexpr int RATIOENDDELAYMS = 240;

static void FadeToBlack() { VL_FadeToColor(0, 255, 0, 0, 0, FADESTEPS); }
static void FadeIn() { VL_FadeToPalette(0, 255, gamePalette, FADESTEPS); }

static void LoadChunks(int first, int last) {
    for (int chunk = first; chunk <= last; chunk++) CA_LoadGraphicsChunk(chunk);
}

static void FreeChunks(int first, int last) {
    for (int chunk = first; chunk <= last; chunk++) CA_FreeGraphicsChunk(chunk);
}

static int ScreenRows() { return static_cast<int>(screenHeight / scaleFactor); }

// value drawn in large digits so that it ends at cell rightCell.
static void WriteRightAligned(int rightCell, int row, int32_t value) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", value);
    DrawBigText(rightCell - 2 * length, row, digits);
}

// The bonus replaces the whole field after the label, including the
// label line's own "0", which stands one cell left of the bonus column.
static void WriteBonus(int32_t value) {
    VL_BarVirtualCoord(8 * BONUSFIELDCELL, 8 * BONUSROW, 8 * (BONUSRIGHTCELL - BONUSFIELDCELL), 16, INTERMISSIONCOLOR);
    WriteRightAligned(BONUSRIGHTCELL, BONUSROW, value);
}

static void DrawBigDigit(int x, int y, int digit) { VL_DrawPicture(x, y, BIG_FIRST_DIGIT + digit); }

// Minutes and seconds as four digits at the given x positions, the colon in between.
static void DrawBigTime(const int x[4], int y, int colonCell, int minutes, int seconds) {
    DrawBigDigit(x[0], y, minutes / 10);
    DrawBigDigit(x[1], y, minutes % 10);
    DrawBigText(colonCell, y / 8, ":");
    DrawBigDigit(x[2], y, seconds / 10);
    DrawBigDigit(x[3], y, seconds % 10);
}

static void DrawIntermissionFrame() {
    VL_BarVirtualCoord(0, 0, 320, ScreenRows() - 39, INTERMISSIONCOLOR);
    VL_FillLayoutSides((ScreenRows() - 39) * static_cast<int>(scaleFactor), INTERMISSIONCOLOR);
    if (playBorderColor != INTERMISSIONCOLOR) DrawStatusFrame(INTERMISSIONCOLOR);
}

static void BeginIntermissionFrame() {
    SetPlayTextWindow();
    LoadChunks(FIRSTINTERMISSIONCHUNK, LASTINTERMISSIONCHUNK);
    DrawIntermissionFrame();
}

// ---- the breathing figure -------------------------------------------------------

constexpr int FIRSTBREATHWAIT = 10;
constexpr int BREATHWAIT = 35;
constexpr int BREATHSLEEPMS = 5;

static struct {
    uint32_t lastChange;  // tic clock of the last switch
    int wait;             // tics until the next one
    int picture;
} breath;

static void StartBreathing() {
    breath.lastChange = TicClock();
    breath.wait = FIRSTBREATHWAIT;
    breath.picture = PIC_FIGURE;
}

void AnimatePlayerFigure() {
    SDL_Delay(BREATHSLEEPMS);
    const uint32_t now = TicClock();
    if (now - breath.lastChange <= static_cast<uint32_t>(breath.wait)) return;
    breath.picture = breath.picture == PIC_FIGURE ? PIC_FIGURE_BREATH : PIC_FIGURE;
    VL_DrawPicture(0, 16, breath.picture);
    VL_UpdateDisplay();
    breath.lastChange = now;
    breath.wait = BREATHWAIT;
}

static void BreatheWhileSounding() {
    while (SD_EffectPlaying() && !PlatformQuitRequested()) AnimatePlayerFigure();
}

// ---- level start --------------------------------------------------------------------

void SetPlayTextWindow() {
    textWindowLeft = 0;
    textWindowTop = 0;
    textWindowWidth = 320;
    textWindowHeight = 160;
}

constexpr int LEVELSTARTWIDTH = 224;
constexpr int LEVELSTARTHEIGHT = 88;
constexpr int LEVELSTARTBARHEIGHT = 48;
constexpr int LEVELSTARTWAITTICS = 70;

void UpdateLevelStartBar(int done, int total) {
    const int s = static_cast<int>(scaleFactor);
    const int width = textWindowWidth - 10 * s;
    const int x = textWindowLeft + 5 * s;
    const int y = textWindowTop + textWindowHeight - 3 * s;
    VL_BarScaledCoord(x, y, width, 2 * s, 0);
    const int filled = total > 0 ? done * width / total : 0;
    if (filled > 0) {
        VL_BarScaledCoord(x, y, filled, 2 * s, 55);
        VL_BarScaledCoord(x, y, filled - s, s, 50);
    }
    VL_UpdateDisplay();
}

void ShowLevelStart() {
    const int s = static_cast<int>(scaleFactor);
    const int left = (static_cast<int>(screenWidth) - s * LEVELSTARTWIDTH) / 2;
    const int top = (static_cast<int>(screenHeight) - s * LEVELSTARTHEIGHT) / 2;
    SetPlayTextWindow();
    VL_BarScaledCoord(0, 0, static_cast<int>(screenWidth), static_cast<int>(screenHeight) - s * 39, playBorderColor);
    VL_DrawLatchedPictureScaledCoord(left / 8, top, PIC_LEVEL_START);
    // The progress bar measures this window in screen pixels.
    textWindowLeft = static_cast<uint16_t>(left);
    textWindowTop = static_cast<uint16_t>(top);
    textWindowWidth = static_cast<uint16_t>(s * LEVELSTARTWIDTH);
    textWindowHeight = static_cast<uint16_t>(s * LEVELSTARTBARHEIGHT);
    VL_UpdateDisplay();
    FadeIn();
    UpdateLevelStartBar(10, 10);
    IN_WaitForInput(LEVELSTARTWAITTICS);
    FadeToBlack();
    // Play must not inherit a window in screen pixels: a message box laid out
    // in it would be placed off the screen.
    SetPlayTextWindow();
    DrawViewFrame();
    VL_UpdateDisplay();
}

// ---- level completed ----------------------------------------------------------------

// Presents one counting step; with double buffering only the steps due.
static void PresentCountStep(bool due) {
    if (!useDoubleBuffer || due) VL_UpdateDisplay();
}

// False when a key or button cut the counting short.
static bool CountTimeBonus(int bonusSeconds) {
    for (int i = 0; i <= bonusSeconds; i++) {
        WriteBonus(i * PARBONUS);
        if (i % 50 == 0) SD_PlaySound(SOUND_COUNTTICK);
        PresentCountStep(i % 10 == 0);
        BreatheWhileSounding();
        if (IN_PollAcknowledge()) return false;
    }
    VL_UpdateDisplay();
    SD_PlaySound(SOUND_COUNTDONE);
    BreatheWhileSounding();
    return true;
}

static bool CountRatio(int row, int ratio, int32_t& shownBonus) {
    for (int i = 0; i <= ratio; i++) {
        WriteRightAligned(RATIORIGHTCELL, row, i);
        if (i % 10 == 0) SD_PlaySound(SOUND_COUNTTICK);
        PresentCountStep(i % 2 == 0);
        BreatheWhileSounding();
        if (IN_PollAcknowledge()) return false;
    }
    const bool full = ratio >= 100;
    if (full || ratio == 0) {
        // The last count tick is cut off for the sound of a full or empty ratio.
        SDL_Delay(RATIOENDDELAYMS);
        SD_StopEffect();
    }
    if (full) {
        shownBonus += PERFECTBONUS;
        WriteBonus(shownBonus);
        VL_UpdateDisplay();
    }
    SD_PlaySound(full ? SOUND_RATIOFULL : ratio == 0 ? SOUND_RATIOZERO : SOUND_COUNTDONE);
    VL_UpdateDisplay();
    BreatheWhileSounding();
    return true;
}

struct LevelTally {
    int minutes, seconds;
    int timeBonusSeconds;
    int ratios[3];  // kill, secret, treasure
};

static const int ratioRows[3] = {KILLROW, SECRETROW, TREASUREROW};

static LevelTally TallyLevel() {
    LevelTally tally{};
    const int shown = ShownLevelSeconds(gameState.levelTics);
    tally.minutes = shown / 60;
    tally.seconds = shown % 60;
    tally.timeBonusSeconds =
        TimeBonusSeconds(ParTimeOf(gameState.episode, gameState.mapInEpisode).minutes, gameState.levelTics);
    tally.ratios[0] = LevelRatio(gameState.killsMade, gameState.killsTotal);
    tally.ratios[1] = LevelRatio(gameState.secretsFound, gameState.secretsTotal);
    tally.ratios[2] = LevelRatio(gameState.treasuresFound, gameState.treasuresTotal);
    return tally;
}

static void DrawLevelCompletedTexts(const LevelTally& tally) {
    DrawBigText(14, 2, "Level\ncompleted");
    DrawBigText(14, 7, "bonus     0");
    DrawBigText(16, 10, "time");
    DrawBigText(16, 12, " par");
    DrawBigText(9, 14, "kill ratio    %");
    DrawBigText(5, 16, "secret ratio    %");
    DrawBigText(1, 18, "treasure ratio    %");
    char level[16];
    std::snprintf(level, sizeof level, "%d", gameState.mapInEpisode + 1);
    DrawBigText(26, 2, level);
    DrawBigText(26, 12, ParTimeOf(gameState.episode, gameState.mapInEpisode).text);
    static const int timeX[4] = {208, 224, 248, 264};
    DrawBigTime(timeX, 80, 30, tally.minutes, tally.seconds);
}

// The counting with sounds; stops at the first key or button.
static void CountBonuses(const LevelTally& tally) {
    if (tally.timeBonusSeconds != 0 && !CountTimeBonus(tally.timeBonusSeconds)) return;
    int32_t shownBonus = tally.timeBonusSeconds * PARBONUS;
    for (int r = 0; r < 3; r++)
        if (!CountRatio(ratioRows[r], tally.ratios[r], shownBonus)) return;
}

static void ScoreLevel(const LevelTally& tally) {
    for (int r = 0; r < 3; r++) WriteRightAligned(RATIORIGHTCELL, ratioRows[r], tally.ratios[r]);
    const int32_t bonus = LevelBonus(tally.timeBonusSeconds, tally.ratios[0], tally.ratios[1], tally.ratios[2]);
    AddScore(bonus);
    WriteBonus(bonus);
    const int map = gameState.mapInEpisode;
    if (map >= 0 && map < LEVEL_RESULT_COUNT)
        levelResults[map] =
            LevelResult{tally.ratios[0], tally.ratios[1], tally.ratios[2], tally.minutes * 60 + tally.seconds};
}

static void ShowSecretFloorBonus() {
    DrawBigText(14, 4, "secret floor\n completed!");
    DrawBigText(10, 16, "15000 bonus!");
    VL_UpdateDisplay();
    FadeIn();
    AddScore(SECRETBONUS);
}

static void ShowLevelBonuses() {
    const LevelTally tally = TallyLevel();
    DrawLevelCompletedTexts(tally);
    VL_UpdateDisplay();
    FadeIn();
    CountBonuses(tally);
    ScoreLevel(tally);
}

void ShowLevelCompleted() {
    gameState.killReplayShown = 0;
    BeginIntermissionFrame();
    StartMenuMusic(SONG_INTERMISSION);
    IN_ForgetKeys();
    IN_BeginAcknowledge();
    VL_DrawPicture(0, 16, PIC_FIGURE);
    StartBreathing();
    if (gameState.mapInEpisode > LASTREGULARMAP)
        ShowSecretFloorBonus();
    else
        ShowLevelBonuses();

    ShowScore();
    VL_UpdateDisplay();
    breath.lastChange = TicClock();
    IN_BeginAcknowledge();
    while (!IN_PollAcknowledge()) AnimatePlayerFigure();
    FadeToBlack();
    DrawViewFrame();
    FreeChunks(FIRSTINTERMISSIONCHUNK, LASTINTERMISSIONCHUNK);
}

// ---- victory --------------------------------------------------------------------------

void ShowVictory(int seconds, int killPercent, int secretPercent, int treasurePercent) {
    StartMenuMusic(SONG_VICTORY);
    SetPlayTextWindow();
    LoadChunks(FIRSTINTERMISSIONCHUNK, LASTINTERMISSIONCHUNK);
    CA_LoadGraphicsChunk(FIRSTFONTCHUNK);
    CA_LoadGraphicsChunk(PIC_VICTORY_EXTRA);
    DrawIntermissionFrame();

    DrawBigText(18, 2, "you win!");
    DrawBigText(14, 6, "total time");
    DrawBigText(12, 12, "averages");
    DrawBigText(14, 14, "kill    %");
    DrawBigText(10, 16, "secret    %");
    DrawBigText(6, 18, "treasure    %");
    VL_DrawPicture(8, 4, PIC_VICTORY_FIGURE);

    const VictoryTotals totals = ComputeVictoryTotals(seconds, killPercent, secretPercent, treasurePercent);
    // Centred under "total time" (the classic places sat left of it).
    static const int timeX[4] = {153, 169, 193, 209};
    DrawBigTime(timeX, 64, 23, totals.minutes, totals.seconds);
    VL_UpdateDisplay();
    WriteRightAligned(AVERAGERIGHTCELL, KILLROW, totals.killPercent);
    WriteRightAligned(AVERAGERIGHTCELL, SECRETROW, totals.secretPercent);
    WriteRightAligned(AVERAGERIGHTCELL, TREASUREROW, totals.treasurePercent);
    VL_UpdateDisplay();

    FadeIn();
    IN_Acknowledge();
    FadeToBlack();
    if (VL_LayoutHasMargin()) VL_FillScreen(0);
    CA_FreeGraphicsChunk(PIC_VICTORY_EXTRA);
    FreeChunks(FIRSTINTERMISSIONCHUNK, LASTINTERMISSIONCHUNK);
    ShowEndingText();
}

// ---- high scores ----------------------------------------------------------------------

constexpr int NAMEMAXCHARS = SCORE_NAME_SIZE - 1;
constexpr int NAMEMAXWIDTH = 100;
constexpr int NOENTRYWAITTICS = 500;
constexpr int EDITLINEBUFFER = 128;  // what US_EditLine fills on confirmation

static void PlaceScore(int rank, const ScoreEntry& entry) {
    for (int i = SCORE_COUNT - 1; i > rank; i--) scoreTable[i] = scoreTable[i - 1];
    scoreTable[rank] = entry;
}

// The line editor copies a whole buffer of its own, longer than a name.
// The new entry's row is highlighted pale and the name typed on it in
// colour 15: on the table's grey (11) that dark grey hardly shows. The row's
// colour is the editor's back colour, with which it erases.
static void AskName(int rank) {
    const int y = ScoreRowY(rank);
    uint16_t width = 0, height = 0;
    VL_MeasureFontString("M", &width, &height);
    VL_BarVirtualCoord(NAMEROWLEFT, y, SCORE_RIGHT_EDGE + 4 - NAMEROWLEFT, height, NAMEROWCOLOR);
    textColor = 15;
    textBackColor = NAMEROWCOLOR;
    DrawScoreEntry(rank);
    VL_UpdateDisplay();
    char typed[EDITLINEBUFFER] = "";
    if (US_EditLine(32, y, typed, nullptr, true, NAMEMAXCHARS, NAMEMAXWIDTH))
        std::snprintf(scoreTable[rank].name, SCORE_NAME_SIZE, "%s", typed);
}

void EnterHighScore(int32_t score, int level) {
    ScoreEntry entry{};
    entry.score = score;
    entry.level = static_cast<uint16_t>(level);
    entry.episode = static_cast<uint16_t>(gameState.episode);
    const int rank = HighScoreRank(score, level);
    if (rank >= 0) PlaceScore(rank, entry);

    DrawScoreTable();
    FadeIn();
    if (rank >= 0) {
        AskName(rank);
    } else {
        IN_ForgetKeys();
        IN_WaitForInput(NOENTRYWAITTICS);
    }
}
