/*
 * Moves the settings and high scores between the program's globals, a ConfigRecord and the fixed
 * byte image on disk. Reading starts from the current settings, decodes the file over them, checks
 * the result against the hardware and applies it; without a valid file, defaults replace part of
 * the record instead. Writing gathers the globals, encodes them and replaces the file. The encoder
 * and decoder must list the same fields in the same order and widths, since the image carries no
 * field names or lengths.
 */
#include "shell/config_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/record_bytes.h"
#include "frontend/menu_screens.h"
#include "input/control_devices.h"
#include "input/input.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "sound/sound_manager.h"
#include "view/frame.h"
#include "view/projection.h"
#include "world/control_config.h"
#include "world/player.h"

// Each entry takes SCORE_NAME_SIZE + 8 bytes: the whole name field, whatever its text length, then
// 4 bytes of score and 2 each for level and episode.
static void PutScores(ByteWriter& out, const ScoreEntry (&scores)[SCORE_COUNT]) {
    for (const ScoreEntry& entry : scores) {
        PutBytes(out, entry.name, SCORE_NAME_SIZE);
        PutU32(out, static_cast<uint32_t>(entry.score));
        PutU16(out, entry.level);
        PutU16(out, entry.episode);
    }
}

static void GetScores(ByteReader& in, ScoreEntry (&scores)[SCORE_COUNT]) {
    for (ScoreEntry& entry : scores) {
        GetBytes(in, entry.name, SCORE_NAME_SIZE);
        entry.name[SCORE_NAME_SIZE - 1] = 0;  // a name running to the end still ends
        // The cast restores the sign lost in writing: stored 0xFFFFFFFF comes back as -1, which
        // CheckConfiguration later raises to 0.
        entry.score = static_cast<int32_t>(GetU32(in));
        entry.level = GetU16(in);
        entry.episode = GetU16(in);
    }
}

// The count comes from the array's type, so resizing an array in ConfigRecord also changes the
// file layout and must be matched in CONFIG_FILE_SIZE.
template <size_t N>
static void PutInts(ByteWriter& out, const int32_t (&values)[N]) {
    for (int32_t value : values) PutU32(out, static_cast<uint32_t>(value));
}

template <size_t N>
static void GetInts(ByteReader& in, int32_t (&values)[N]) {
    for (int32_t& value : values) value = static_cast<int32_t>(GetU32(in));
}

// Besides the scores the layout takes 275 bytes: 2 for the tag, 12 for the sound selections, 13
// for flags and reserved bytes, 240 for the 60 key and button entries and 8 for the last two
// settings. The score table has to fill the other 462 of the 737.
void EncodeConfiguration(const ConfigRecord& record, uint8_t image[CONFIG_FILE_SIZE]) {
    ByteWriter out;
    PutU16(out, CONFIG_TAG);
    PutScores(out, record.scores);
    PutU32(out, static_cast<uint32_t>(record.effectMode));
    PutU32(out, static_cast<uint32_t>(record.musicOutput));
    PutU32(out, static_cast<uint32_t>(record.digiOutput));
    PutU8(out, record.minimapOn);
    PutU8(out, record.crosshairOn);
    PutU8(out, record.hitWallSoundOn);
    PutU8(out, record.useSoundOn);
    PutU8(out, record.mouseYAxis);
    PutU8(out, record.useMouse);
    PutU8(out, record.useJoystick);
    // These six zero bytes hold the place that DecodeConfiguration skips; dropping them would
    // shift every key and button entry after them.
    PutU8(out, 0);
    PutU8(out, 0);
    PutU32(out, 0);
    PutInts(out, record.strafeKeys);
    PutInts(out, record.directionKeys);
    PutInts(out, record.buttonKeys);
    PutInts(out, record.mouseButtonMap);
    PutInts(out, record.joystickButtonMap);
    PutU32(out, static_cast<uint32_t>(record.viewSizeSetting));
    PutU32(out, static_cast<uint32_t>(record.mouseSensitivity));
    // Exactly CONFIG_FILE_SIZE bytes are copied whatever was written above, so a field added to
    // the list needs the constant changed with it.
    std::memcpy(image, out.bytes.data(), CONFIG_FILE_SIZE);
}

// A file shorter than the full layout is rejected as a whole, like a wrong
// tag: half a record would mix stored and default settings unpredictably.
bool DecodeConfiguration(const uint8_t* data, size_t size, ConfigRecord& record) {
    // Only a short image is refused here; bytes beyond the full layout are ignored.
    if (size < static_cast<size_t>(CONFIG_FILE_SIZE)) return false;
    ByteReader in = MakeByteReader(data, size);
    // Both refusals come before the first store into record, so the caller's values survive a
    // false result.
    if (GetU16(in) != CONFIG_TAG) return false;
    GetScores(in, record.scores);
    record.effectMode = static_cast<int32_t>(GetU32(in));
    record.musicOutput = static_cast<int32_t>(GetU32(in));
    record.digiOutput = static_cast<int32_t>(GetU32(in));
    record.minimapOn = GetU8(in);
    record.crosshairOn = GetU8(in);
    record.hitWallSoundOn = GetU8(in);
    record.useSoundOn = GetU8(in);
    record.mouseYAxis = GetU8(in);
    record.useMouse = GetU8(in);
    record.useJoystick = GetU8(in);
    SkipBytes(in, 2 + 4);  // reserved
    GetInts(in, record.strafeKeys);
    GetInts(in, record.directionKeys);
    GetInts(in, record.buttonKeys);
    GetInts(in, record.mouseButtonMap);
    GetInts(in, record.joystickButtonMap);
    record.viewSizeSetting = static_cast<int32_t>(GetU32(in));
    record.mouseSensitivity = static_cast<int32_t>(GetU32(in));
    return true;
}

void SetDefaultSettings(ConfigRecord& record, const ConfigHardware& hardware) {
    // Either device is enough for the synth selections, but digitized sound needs the mixer: with
    // only fmAvailable set, digiOutput becomes DIGI_OFF.
    bool anySynth = hardware.fmAvailable || hardware.mixerAvailable;
    record.effectMode = anySynth ? EFFECT_ADLIB : EFFECT_PCSPEAKER;
    record.musicOutput = anySynth ? MUSIC_ADLIB : MUSIC_OFF;
    record.digiOutput = hardware.mixerAvailable ? DIGI_SOUNDBLASTER : DIGI_OFF;
    record.minimapOn = 1;
    record.crosshairOn = 1;
    record.hitWallSoundOn = 0;
    record.useSoundOn = 1;
    record.mouseYAxis = 0;
    record.useMouse = hardware.mouseAvailable;
    record.useJoystick = hardware.joystickOpen;
    record.viewSizeSetting = MAXVIEWSIZE;
    record.mouseSensitivity = 5;
}

static uint8_t AsFlag(uint8_t value) { return value ? 1 : 0; }

// Suits quantities, where the nearest limit is still a sensible value: a sensitivity of 12 becomes
// 9. Selections go through InRangeOr instead, since the nearest choice would be arbitrary.
static int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

// Entries outside [low, high] take the default's value.
static int32_t InRangeOr(int32_t value, int32_t low, int32_t high, int32_t fallback) {
    return value < low || value > high ? fallback : value;
}

// Entries are judged one at a time, so one bad code does not cost the player the other keys.
// Duplicates are kept.
template <size_t N>
static void CheckKeys(int32_t (&keys)[N], const int32_t (&defaults)[N]) {
    for (size_t i = 0; i < N; i++)
        if (!IN_IsKeyCode(keys[i])) keys[i] = defaults[i];
}

template <size_t N>
static void CheckButtonMap(int32_t (&map)[N], const int32_t (&defaults)[N]) {
    // -1 is accepted beside the button numbers 0 to BUTTON_COUNT - 1; other values take the
    // default of the same slot.
    for (size_t i = 0; i < N; i++) map[i] = InRangeOr(map[i], -1, BUTTON_COUNT - 1, defaults[i]);
}

void CheckConfiguration(ConfigRecord& record, const ConfigHardware& hardware) {
    // Only the three sound selections are used from this record. Its key and button arrays stay
    // zero, because SetDefaultSettings does not fill them, so the checks below use the default
    // tables.
    ConfigRecord defaults{};
    SetDefaultSettings(defaults, hardware);
    record.minimapOn = AsFlag(record.minimapOn);
    record.crosshairOn = AsFlag(record.crosshairOn);
    record.hitWallSoundOn = AsFlag(record.hitWallSoundOn);
    record.useSoundOn = AsFlag(record.useSoundOn);
    record.mouseYAxis = AsFlag(record.mouseYAxis);
    // A missing device overrides the stored wish, and the result is again 0 or 1.
    record.useMouse = AsFlag(record.useMouse) && hardware.mouseAvailable;
    record.useJoystick = AsFlag(record.useJoystick) && hardware.joystickOpen;
    record.mouseSensitivity = Clamp(record.mouseSensitivity, 0, 9);
    record.viewSizeSetting = Clamp(record.viewSizeSetting, MINVIEWSIZE, MAXVIEWSIZE);
    for (ScoreEntry& entry : record.scores) entry.score = Clamp(entry.score, 0, MAXSCORE);
    CheckKeys(record.strafeKeys, defaultStrafeKeys);
    CheckKeys(record.directionKeys, defaultDirectionKeys);
    CheckKeys(record.buttonKeys, defaultButtonKeys);
    CheckButtonMap(record.mouseButtonMap, defaultMouseButtonMap);
    CheckButtonMap(record.joystickButtonMap, defaultJoystickButtonMap);
    record.effectMode = InRangeOr(record.effectMode, EFFECT_OFF, EFFECT_ADLIB, defaults.effectMode);
    record.musicOutput = InRangeOr(record.musicOutput, MUSIC_OFF, MUSIC_ADLIB, defaults.musicOutput);
    record.digiOutput = InRangeOr(record.digiOutput, DIGI_OFF, DIGI_SOUNDBLASTER, defaults.digiOutput);
    // This follows the range checks so that it sees the final selections. A value can be in range
    // yet ask for a device this machine lacks, as when the file comes from another one; a single
    // such selection resets both.
    bool wantsSynth = record.effectMode == EFFECT_ADLIB || record.musicOutput == MUSIC_ADLIB;
    if (wantsSynth && !hardware.fmAvailable && !hardware.mixerAvailable) {
        record.effectMode = EFFECT_PCSPEAKER;
        record.musicOutput = MUSIC_OFF;
    }
    if (record.digiOutput == DIGI_SOUNDBLASTER && !hardware.mixerAvailable) record.digiOutput = DIGI_OFF;
}

void BuildConfigPath(char* path, int size) {
    // An empty configDirectory gives the bare file name, which is resolved against the current
    // directory.
    if (configDirectory[0])
        std::snprintf(path, size, "%s/%s", configDirectory, configFileName);
    else
        std::snprintf(path, size, "%s", configFileName);
}

static ConfigHardware CurrentHardware() {
    // The values are matched to the fields by position and all are flags, so a swapped pair would
    // still compile. They must be detected before ReadConfiguration runs.
    return ConfigHardware{mouseAvailable, IN_HasJoystick(), adlibAvailable, blasterAvailable};
}

// Both arrays share N, so a global table whose size differs from the record's fails to compile.
template <size_t N>
static void CopyInts(int32_t (&to)[N], const int32_t (&from)[N]) {
    for (size_t i = 0; i < N; i++) to[i] = from[i];
}

ConfigRecord CurrentConfiguration() {
    ConfigRecord record{};
    for (int i = 0; i < SCORE_COUNT; i++) record.scores[i] = scoreTable[i];
    record.effectMode = effectMode;
    record.musicOutput = musicOutput;
    record.digiOutput = digiOutput;
    record.minimapOn = minimapOn;
    record.crosshairOn = crosshairOn;
    record.hitWallSoundOn = hitWallSoundOn;
    record.useSoundOn = useSoundOn;
    record.mouseYAxis = mouseYAxis;
    record.useMouse = useMouse;
    record.useJoystick = useJoystick;
    CopyInts(record.strafeKeys, strafeKeys);
    CopyInts(record.directionKeys, directionKeys);
    CopyInts(record.buttonKeys, buttonKeys);
    CopyInts(record.mouseButtonMap, mouseButtonMap);
    CopyInts(record.joystickButtonMap, joystickButtonMap);
    record.viewSizeSetting = viewSizeSetting;
    record.mouseSensitivity = mouseSensitivity;
    return record;
}

// The three sound selections go through the sound manager, in this order.
void ApplyConfiguration(const ConfigRecord& record) {
    for (int i = 0; i < SCORE_COUNT; i++) scoreTable[i] = record.scores[i];
    minimapOn = record.minimapOn;
    crosshairOn = record.crosshairOn;
    hitWallSoundOn = record.hitWallSoundOn;
    useSoundOn = record.useSoundOn;
    mouseYAxis = record.mouseYAxis;
    useMouse = record.useMouse;
    useJoystick = record.useJoystick;
    CopyInts(strafeKeys, record.strafeKeys);
    CopyInts(directionKeys, record.directionKeys);
    CopyInts(buttonKeys, record.buttonKeys);
    CopyInts(mouseButtonMap, record.mouseButtonMap);
    CopyInts(joystickButtonMap, record.joystickButtonMap);
    viewSizeSetting = record.viewSizeSetting;
    mouseSensitivity = record.mouseSensitivity;
    SD_SetMusicOutput(record.musicOutput);
    SD_SetSoundMode(record.effectMode);
    SD_SetDigiOutput(record.digiOutput);
}

void ReadConfiguration() {
    char path[300];
    BuildConfigPath(path, sizeof path);
    ConfigHardware hardware = CurrentHardware();
    // Starting from the current settings matters when no valid file is found: SetDefaultSettings
    // leaves the scores, keys and button maps alone, and they must hold real values when the
    // record is applied.
    ConfigRecord record = CurrentConfiguration();
    std::string image;
    bool valid = ReadFileContents(path, image) &&
                 DecodeConfiguration(reinterpret_cast<const uint8_t*>(image.data()), image.size(), record);
    // Stored values are checked before they reach the globals; the menu is changed only when a
    // file was accepted.
    if (valid) {
        CheckConfiguration(record, hardware);
        ShowViewScoresEntry();
        mainMenu.current = 0;
    } else {
        SetDefaultSettings(record, hardware);
    }
    // Runs in both cases, so the sound manager receives its selections even without a file.
    ApplyConfiguration(record);
}

void WriteConfiguration() {
    char path[300];
    BuildConfigPath(path, sizeof path);
    uint8_t image[CONFIG_FILE_SIZE];
    EncodeConfiguration(CurrentConfiguration(), image);
    // The length is given explicitly because the image contains zero bytes, at which a plain C
    // string would end.
    ReplaceFileContents(path, std::string(reinterpret_cast<const char*>(image), CONFIG_FILE_SIZE));
}
