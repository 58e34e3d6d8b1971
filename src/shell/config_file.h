// The configuration file: settings and the high-score table, a fixed
// 737-byte little-endian record in the configuration directory.
#pragma once
#include <cstddef>
#include <cstdint>
#include "frontend/intermission.h"

constexpr int CONFIG_FILE_SIZE = 737;
constexpr uint16_t CONFIG_TAG = 0xFEFA;

// Every stored field, as the file holds it.
struct ConfigRecord {
    ScoreEntry scores[SCORE_COUNT];
    int32_t effectMode;
    int32_t musicOutput;
    int32_t digiOutput;
    uint8_t minimapOn;
    uint8_t crosshairOn;
    uint8_t hitWallSoundOn;
    uint8_t useSoundOn;
    uint8_t mouseYAxis;
    uint8_t useMouse;
    uint8_t useJoystick;
    int32_t strafeKeys[2];
    int32_t directionKeys[4];
    int32_t buttonKeys[18];
    int32_t mouseButtonMap[4];
    int32_t joystickButtonMap[32];
    int32_t viewSizeSetting;
    int32_t mouseSensitivity;
};

// What the machine offers; decides the defaults and the checks on reading.
struct ConfigHardware {
    bool mouseAvailable;
    bool joystickOpen;
    bool fmAvailable;     // adlibAvailable
    bool mixerAvailable;  // blasterAvailable
};

void ReadConfiguration();
void WriteConfiguration();  // silently does nothing if the file can't be made

// The record as the program's settings stand now, and the settings taken
// from a record (the sound selections through the sound manager).
ConfigRecord CurrentConfiguration();
void ApplyConfiguration(const ConfigRecord& record);

// Path of the configuration file (buffer of at least 300 bytes).
void BuildConfigPath(char* path, int size);

// The checking form of the reader: false (record untouched) unless the image
// holds the tag and all 737 bytes.
bool DecodeConfiguration(const uint8_t* data, size_t size, ConfigRecord& record);
void EncodeConfiguration(const ConfigRecord& record, uint8_t image[CONFIG_FILE_SIZE]);
// The defaults used without a valid file, for this hardware. The key tables,
// the button maps and the high scores are left as they are: without a file
// they keep their compiled-in values.
void SetDefaultSettings(ConfigRecord& record, const ConfigHardware& hardware);
// The checks made on a record read from a file: option bytes to 0/1, devices
// that are missing switched off, sensitivity and view size clamped.
void CheckConfiguration(ConfigRecord& record, const ConfigHardware& hardware);
