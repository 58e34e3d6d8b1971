// The configuration file: layout, round trip, defaults, the checks on reading
// and the whole-file rejection of short or foreign files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/intermission.h"
#include "input/control_devices.h"
#include "input/input.h"
#include "scratch_directory.h"
#include "shell/config_file.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "sound/sound_manager.h"
#include "view/frame.h"
#include "view/projection.h"
#include "world/control_config.h"
#include "world/player.h"

namespace {

// The four flags are, in order, mouse, joystick, AdLib and Sound Blaster, the order in which the
// last round-trip test fills them from the running machine. Fixed sets like these keep the checks
// independent of the devices the test host has.
const ConfigHardware allHardware{true, true, true, true};
const ConfigHardware noHardware{false, false, false, false};

// A record whose every field holds a value different from its neighbours.
ConfigRecord DistinctRecord() {
    // Value initialisation zeroes the record first, so the fields not set below, crosshairOn,
    // useSoundOn and useMouse, are 0. Several tests depend on the exact numbers given here, so a
    // change to one formula has to be carried into their expectations.
    ConfigRecord record{};
    for (int i = 0; i < SCORE_COUNT; i++) {
        std::snprintf(record.scores[i].name, SCORE_NAME_SIZE, "Player %d", i);
        // Entry 1 gets 1000 * (7 - 1) + 3 = 6003 and entry 2 gets 5003. The scores fall as the
        // index rises, as in a sorted table, while the levels rise from 2.
        record.scores[i].score = 1000 * (7 - i) + 3;
        record.scores[i].level = static_cast<uint16_t>(i + 2);
        record.scores[i].episode = static_cast<uint16_t>(i);
    }
    record.effectMode = EFFECT_ADLIB;
    record.musicOutput = MUSIC_ADLIB;
    record.digiOutput = DIGI_SOUNDBLASTER;
    record.minimapOn = 1;
    record.hitWallSoundOn = 1;
    record.mouseYAxis = 1;
    record.useJoystick = 1;
    for (int i = 0; i < 2; i++) record.strafeKeys[i] = 0x100 + i;
    for (int i = 0; i < 4; i++) record.directionKeys[i] = 0x200 + i;
    for (int i = 0; i < 18; i++) record.buttonKeys[i] = 0x300 + i;
    // Gives -1, 0, 1, 2. The -1 is the lowest value the check accepts for a button map, and it
    // also puts a negative number through the encoder.
    for (int i = 0; i < 4; i++) record.mouseButtonMap[i] = i - 1;
    // Counts down and wraps to stay a valid button: with 18 buttons, entry 1 holds 30 % 18 = 12
    // and entry 31 holds 0.
    for (int i = 0; i < 32; i++) record.joystickButtonMap[i] = (31 - i) % BUTTON_COUNT;
    record.viewSizeSetting = 13;
    record.mouseSensitivity = 7;
    return record;
}

// Reads four bytes, lowest first, whatever the byte order or alignment of the host. The top byte
// is widened to unsigned before the shift because a set high bit would not fit a signed int. Bytes
// 0x73 0x17 0 0 give 0x1773 = 6003, and four 0xFF bytes give -1.
int32_t Int32At(const uint8_t* image, int offset) {
    return static_cast<int32_t>(image[offset] | image[offset + 1] << 8 | image[offset + 2] << 16 |
                                static_cast<uint32_t>(image[offset + 3]) << 24);
}

// The offsets are written as plain numbers rather than taken from the encoder, so a field that
// moves fails here even when encoder and decoder still agree with each other. Existing
// configuration files depend on this layout.
TEST(ConfigFile, FieldsLieAtTheirOffsets) {
    uint8_t image[CONFIG_FILE_SIZE];
    EncodeConfiguration(DistinctRecord(), image);
    EXPECT_EQ(image[0], 0xFA);
    EXPECT_EQ(image[1], 0xFE);
    // The two tag bytes come first, then score entries of 66 bytes each: the name at 0, the score
    // at 58, the level at 62. Entry 1 therefore starts at 2 + 66 = 68.
    EXPECT_STREQ(reinterpret_cast<const char*>(image + 2 + 66), "Player 1");
    EXPECT_EQ(Int32At(image, 2 + 66 + 58), 6003);
    EXPECT_EQ(image[2 + 66 + 62], 3);  // level of entry 1
    EXPECT_EQ(Int32At(image, 464), EFFECT_ADLIB);
    EXPECT_EQ(Int32At(image, 468), MUSIC_ADLIB);
    EXPECT_EQ(Int32At(image, 472), DIGI_SOUNDBLASTER);
    // The record sets four of the seven flags so that ones and zeros alternate, which makes a swap
    // of two neighbouring flags visible.
    const uint8_t optionBytes[7] = {1, 0, 1, 0, 1, 0, 1};
    for (int i = 0; i < 7; i++) EXPECT_EQ(image[476 + i], optionBytes[i]) << "option byte " << i;
    for (int i = 483; i < 489; i++) EXPECT_EQ(image[i], 0) << "reserved byte " << i;
    EXPECT_EQ(Int32At(image, 489), 0x100);
    // Each key or button takes four bytes, so the tables follow without gaps: 2 strafe keys from
    // 489, 4 direction keys from 497, 18 button keys from 513, then 4 mouse entries from 585 and
    // 32 joystick entries from 601 up to 729.
    EXPECT_EQ(Int32At(image, 497 + 12), 0x203);
    EXPECT_EQ(Int32At(image, 513 + 4 * 17), 0x311);
    EXPECT_EQ(Int32At(image, 585), -1);
    EXPECT_EQ(Int32At(image, 601 + 4 * 31), 0);
    EXPECT_EQ(Int32At(image, 729), 13);
    EXPECT_EQ(Int32At(image, 733), 7);
}

TEST(ConfigFile, DecodeThenEncodeIsByteIdentical) {
    uint8_t image[CONFIG_FILE_SIZE];
    EncodeConfiguration(DistinctRecord(), image);
    image[483] = 0x55;  // reserved bytes are ignored and written as 0
    ConfigRecord record{};
    ASSERT_TRUE(DecodeConfiguration(image, sizeof image, record));
    uint8_t again[CONFIG_FILE_SIZE];
    EncodeConfiguration(record, again);
    // The encoder is expected to have cleared the byte changed above, so the reference image has
    // to be put back to 0 before the comparison.
    image[483] = 0;
    EXPECT_EQ(0, std::memcmp(image, again, CONFIG_FILE_SIZE));
}

TEST(ConfigFile, ShortOrForeignImagesAreRejectedWhole) {
    uint8_t image[CONFIG_FILE_SIZE];
    // Starting from a valid image means that the first two rejections can only come from the
    // length passed in, and the last one only from the changed tag byte.
    EncodeConfiguration(DistinctRecord(), image);
    ConfigRecord record{};
    // A marker that differs from the 13 stored in the image. It is checked after the three
    // rejected calls, so a decoder that filled in this field before noticing the error would be
    // caught.
    record.viewSizeSetting = 99;
    EXPECT_FALSE(DecodeConfiguration(image, CONFIG_FILE_SIZE - 1, record));
    EXPECT_FALSE(DecodeConfiguration(image, 2, record));
    image[0] ^= 1;
    EXPECT_FALSE(DecodeConfiguration(image, CONFIG_FILE_SIZE, record));
    EXPECT_EQ(record.viewSizeSetting, 99) << "a rejected image leaves the record alone";
}

struct ClampCase {
    int32_t stored;
    int32_t read;
};

// Each stored value of the field comes back from the check as the case reads it.
void ExpectClamped(int32_t ConfigRecord::*field, const std::vector<ClampCase>& cases) {
    for (const ClampCase& c : cases) {
        // A fresh record for each case, so that nothing corrected in one case carries over into
        // the next.
        ConfigRecord record = DistinctRecord();
        record.*field = c.stored;
        CheckConfiguration(record, allHardware);
        EXPECT_EQ(record.*field, c.read) << "stored " << c.stored;
    }
}

TEST(ConfigFile, ViewSizeIsClampedTo4Through20) {
    // The pairs 3, 4 and 20, 21 sit on both sides of the limits: 3 is raised to 4 and 21 is
    // lowered to 20, while 4 and 20 themselves are kept.
    ExpectClamped(&ConfigRecord::viewSizeSetting,
                  {{-7, 4}, {0, 4}, {2, 4}, {3, 4}, {4, 4}, {11, 11}, {20, 20}, {21, 20}, {1000, 20}});
}

TEST(ConfigFile, SensitivityIsClampedTo0Through9) {
    ExpectClamped(&ConfigRecord::mouseSensitivity, {{-1, 0}, {0, 0}, {5, 5}, {9, 9}, {12, 9}});
}

TEST(ConfigFile, OptionBytesBecomeFlagsAndMissingDevicesAreSwitchedOff) {
    ConfigRecord record = DistinctRecord();
    record.minimapOn = 7;
    // A nonzero byte counts as on. 0x80 has its lowest bit clear, so a check that looked at that
    // bit alone would turn this flag off.
    record.crosshairOn = 0x80;
    record.useMouse = 3;
    record.useJoystick = 9;
    // The copy is taken before the first check, so both hardware sets are tried on the same raw
    // values and not on flags already reduced to 1.
    ConfigRecord withDevices = record;
    CheckConfiguration(withDevices, allHardware);
    EXPECT_EQ(withDevices.minimapOn, 1);
    EXPECT_EQ(withDevices.crosshairOn, 1);
    EXPECT_EQ(withDevices.useMouse, 1);
    EXPECT_EQ(withDevices.useJoystick, 1);
    CheckConfiguration(record, noHardware);
    EXPECT_EQ(record.useMouse, 0);
    EXPECT_EQ(record.useJoystick, 0);
}

struct SoundCase {
    ConfigHardware hardware;
    int effectRead, musicRead, digiRead;
};

TEST(ConfigFile, StoredSoundChoicesFallBackToWhatTheMachineHas) {
    // The record stores AdLib effects, AdLib music and Sound Blaster digitised sound. The last row
    // has a Sound Blaster but no AdLib flag and still keeps all three, so either card is enough
    // for AdLib effects and music. Digitised sound needs the Sound Blaster, as the middle row
    // shows.
    const SoundCase cases[] = {
        {{false, false, false, false}, EFFECT_PCSPEAKER, MUSIC_OFF, DIGI_OFF},
        {{false, false, true, false}, EFFECT_ADLIB, MUSIC_ADLIB, DIGI_OFF},
        {{false, false, false, true}, EFFECT_ADLIB, MUSIC_ADLIB, DIGI_SOUNDBLASTER},
    };
    for (const SoundCase& c : cases) {
        ConfigRecord record = DistinctRecord();
        CheckConfiguration(record, c.hardware);
        EXPECT_EQ(record.effectMode, c.effectRead);
        EXPECT_EQ(record.musicOutput, c.musicRead);
        EXPECT_EQ(record.digiOutput, c.digiRead);
    }
}

// Each entry of the key tables and button maps is checked on its own: one out
// of range takes that entry's compiled-in default, its neighbours stay.
TEST(ConfigFile, KeyAndButtonEntriesOutOfRangeTakeTheirDefault) {
    // A key is accepted as a character code up to 0x10FFFF, or as SDLK_SCANCODE_MASK combined with
    // a scancode below SDL_NUM_SCANCODES. The list steps just past both ranges, with 0x110000 and
    // with scancode 0xFFFF, and adds negative values and both integer extremes.
    const int32_t bad[] = {
        -1, -2, INT_MIN, INT_MAX, 0x110000, SDLK_SCANCODE_MASK | 0xFFFF, static_cast<int32_t>(0xC0000001u)};
    for (int32_t value : bad) {
        ConfigRecord record = DistinctRecord();
        record.strafeKeys[SK_LEFT] = value;
        record.directionKeys[DK_BACKWARD] = value;
        // The last entry and entry 3 have different defaults, 0 and the space key, so a single
        // fallback value for the whole table would fail.
        record.buttonKeys[BUTTON_COUNT - 1] = value;
        record.buttonKeys[3] = value;
        CheckConfiguration(record, allHardware);
        EXPECT_EQ(record.strafeKeys[SK_LEFT], SDLK_a) << value;
        EXPECT_EQ(record.strafeKeys[SK_RIGHT], 0x101) << value;
        EXPECT_EQ(record.directionKeys[DK_BACKWARD], SDLK_s) << value;
        EXPECT_EQ(record.directionKeys[DK_FORWARD], 0x200) << value;
        EXPECT_EQ(record.buttonKeys[3], SDLK_SPACE) << value;
        EXPECT_EQ(record.buttonKeys[BUTTON_COUNT - 1], 0) << value;
        EXPECT_EQ(record.buttonKeys[4], 0x304) << value;
    }
    // Button numbers run from -1 to BUTTON_COUNT - 1, so -2 and BUTTON_COUNT are the nearest
    // values outside.
    const int32_t badButtons[] = {-2, BUTTON_COUNT, 32767, INT_MIN, INT_MAX};
    for (int32_t value : badButtons) {
        ConfigRecord record = DistinctRecord();
        record.mouseButtonMap[2] = value;
        record.joystickButtonMap[0] = value;
        // The two ends of the joystick table default to 0 and -1. The distinct record holds 13 and
        // 0 there, so neither expected value could be a leftover.
        record.joystickButtonMap[31] = value;
        CheckConfiguration(record, allHardware);
        EXPECT_EQ(record.mouseButtonMap[2], 3) << value;
        EXPECT_EQ(record.mouseButtonMap[1], 0) << value;
        EXPECT_EQ(record.joystickButtonMap[0], 0) << value;
        EXPECT_EQ(record.joystickButtonMap[1], 12) << value;
        EXPECT_EQ(record.joystickButtonMap[31], -1) << value;
    }
    // The counterpart to the loops above: the outermost accepted values have to pass unchanged.
    // The check runs on a copy, which leaves the original to compare with.
    ConfigRecord edges = DistinctRecord();
    edges.mouseButtonMap[0] = -1;
    edges.mouseButtonMap[1] = BUTTON_COUNT - 1;
    edges.strafeKeys[0] = SDLK_SCANCODE_MASK | (SDL_NUM_SCANCODES - 1);
    edges.strafeKeys[1] = 0x10FFFF;
    ConfigRecord checked = edges;
    CheckConfiguration(checked, allHardware);
    EXPECT_EQ(0, std::memcmp(&checked.mouseButtonMap, &edges.mouseButtonMap, sizeof edges.mouseButtonMap));
    EXPECT_EQ(0, std::memcmp(&checked.strafeKeys, &edges.strafeKeys, sizeof edges.strafeKeys));
}

// Sound choices outside their enumerations take the machine's default; the
// high scores are kept between 0 and the largest score.
TEST(ConfigFile, SoundChoicesAndScoresOutOfRangeAreDefaultedOrClamped) {
    // Each row gives the three stored choices, the hardware, and the three choices expected back.
    // The fourth row shows that a valid choice is kept even when the hardware would allow another,
    // and the fifth that one bad choice is replaced without touching the two valid ones beside it.
    struct Case {
        int32_t effect, music, digi;
        ConfigHardware hardware;
        int32_t effectRead, musicRead, digiRead;
    } cases[] = {
        {3, 2, 3, allHardware, EFFECT_ADLIB, MUSIC_ADLIB, DIGI_SOUNDBLASTER},
        {-1, -1, -1, allHardware, EFFECT_ADLIB, MUSIC_ADLIB, DIGI_SOUNDBLASTER},
        {INT_MAX, INT_MIN, 0x7FFFFFFF, noHardware, EFFECT_PCSPEAKER, MUSIC_OFF, DIGI_OFF},
        {EFFECT_OFF, MUSIC_OFF, DIGI_SOUNDSOURCE, allHardware, EFFECT_OFF, MUSIC_OFF, DIGI_SOUNDSOURCE},
        {EFFECT_PCSPEAKER, MUSIC_ADLIB, 99, allHardware, EFFECT_PCSPEAKER, MUSIC_ADLIB, DIGI_SOUNDBLASTER},
    };
    for (const Case& c : cases) {
        ConfigRecord record = DistinctRecord();
        record.effectMode = c.effect;
        record.musicOutput = c.music;
        record.digiOutput = c.digi;
        CheckConfiguration(record, c.hardware);
        EXPECT_EQ(record.effectMode, c.effectRead) << c.effect;
        EXPECT_EQ(record.musicOutput, c.musicRead) << c.music;
        EXPECT_EQ(record.digiOutput, c.digiRead) << c.digi;
    }
    // MAXSCORE itself is kept and INT_MAX comes down to it, while negative scores become 0. Entry
    // 2 must keep its 5003, since each score is judged alone.
    const ClampCase scores[] = {{-1, 0}, {INT_MIN, 0}, {0, 0}, {MAXSCORE, MAXSCORE}, {INT_MAX, MAXSCORE}};
    for (const ClampCase& c : scores) {
        ConfigRecord record = DistinctRecord();
        record.scores[3].score = c.stored;
        CheckConfiguration(record, allHardware);
        EXPECT_EQ(record.scores[3].score, c.read) << c.stored;
        EXPECT_EQ(record.scores[2].score, 5003);
    }
}

TEST(ConfigFile, DefaultsFollowTheHardware) {
    ConfigRecord full{}, bare{};
    SetDefaultSettings(full, allHardware);
    SetDefaultSettings(bare, noHardware);
    EXPECT_EQ(full.effectMode, EFFECT_ADLIB);
    EXPECT_EQ(full.musicOutput, MUSIC_ADLIB);
    EXPECT_EQ(full.digiOutput, DIGI_SOUNDBLASTER);
    EXPECT_EQ(full.useMouse, 1);
    EXPECT_EQ(full.useJoystick, 1);
    EXPECT_EQ(bare.effectMode, EFFECT_PCSPEAKER);
    EXPECT_EQ(bare.musicOutput, MUSIC_OFF);
    EXPECT_EQ(bare.digiOutput, DIGI_OFF);
    EXPECT_EQ(bare.useMouse, 0);
    EXPECT_EQ(bare.useJoystick, 0);
    // These settings do not depend on the hardware, so both records must agree on them.
    for (const ConfigRecord* r : {&full, &bare}) {
        EXPECT_EQ(r->minimapOn, 1);
        EXPECT_EQ(r->crosshairOn, 1);
        EXPECT_EQ(r->hitWallSoundOn, 0);
        EXPECT_EQ(r->useSoundOn, 1);
        EXPECT_EQ(r->mouseYAxis, 0);
        EXPECT_EQ(r->viewSizeSetting, 20);
        EXPECT_EQ(r->mouseSensitivity, 5);
    }
}

// A configuration directory of its own for one test.
class ConfigFileOnDisk : public ::testing::Test {
  protected:
    // Points the global directory and file name at the scratch directory; path must name the same
    // file, because the helpers below use it while ReadConfiguration and WriteConfiguration work
    // from the globals. The current settings are saved before the score and control tables are
    // reset, otherwise TearDown would restore the reset tables.
    void SetUp() override {
        std::snprintf(configDirectory, sizeof configDirectory, "%s", directory.c_str());
        std::strcpy(configFileName, "config.tvk");
        path = directory + "/config.tvk";
        settings = CurrentConfiguration();
        ResetScoreTable();
        SetDefaultControlTables();
    }
    void TearDown() override {
        ApplyConfiguration(settings);  // the settings the next tests expect
        configDirectory[0] = 0;
    }
    std::string FileBytes() const {
        // Stream buffer iterators take the bytes as they are, without skipping those that look
        // like white space. A file that cannot be opened gives an empty string, so the callers'
        // checks on size or content fail.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole file. The temporary stream is destroyed at the end of the statement,
    // which flushes and closes it, so a ReadConfiguration that follows sees the complete contents.
    // The string's length decides how much is written, so zero bytes are kept.
    void WriteBytes(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }

    // Must stay declared before directory, since members are initialised in the order of
    // declaration and directory takes its value from this one.
    ScratchDirectory scratch{"config"};
    const std::string directory = scratch.Path();
    std::string path;
    ConfigRecord settings;
};

TEST_F(ConfigFileOnDisk, FirstStartGivesDefaultsAndQuitWritesTheFullRecord) {
    // Each of these four globals gets a value other than its default, so the expectations below
    // show that reading without a file really sets them. The scratch directory holds no
    // configuration file at this point.
    minimapOn = false;
    hitWallSoundOn = 1;
    viewSizeSetting = 9;
    mouseSensitivity = 2;
    ReadConfiguration();
    EXPECT_TRUE(minimapOn);
    EXPECT_TRUE(crosshairOn);
    EXPECT_EQ(hitWallSoundOn, 0);
    EXPECT_EQ(useSoundOn, 1);
    EXPECT_EQ(viewSizeSetting, 20);
    EXPECT_EQ(mouseSensitivity, 5);
    EXPECT_EQ(directionKeys[DK_FORWARD], 'w');
    EXPECT_EQ(buttonKeys[BUTTON_USE], ' ');
    WriteConfiguration();
    std::string bytes = FileBytes();
    ASSERT_EQ(bytes.size(), static_cast<size_t>(CONFIG_FILE_SIZE));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // read for the others.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_NE(access((path + ".new").c_str(), F_OK), 0) << "no temporary file is left behind";
}

TEST_F(ConfigFileOnDisk, StoredSettingsComeBackClamped) {
    ConfigRecord record = DistinctRecord();
    record.viewSizeSetting = 2;
    record.mouseSensitivity = 12;
    // The default is on, so finding the crosshair off after the read shows that the value came
    // from the file.
    record.crosshairOn = 0;
    uint8_t image[CONFIG_FILE_SIZE];
    EncodeConfiguration(record, image);
    WriteBytes(std::string(reinterpret_cast<char*>(image), CONFIG_FILE_SIZE));
    ReadConfiguration();
    EXPECT_EQ(viewSizeSetting, 4);
    EXPECT_EQ(mouseSensitivity, 9);
    EXPECT_FALSE(crosshairOn);
    EXPECT_EQ(strafeKeys[SK_RIGHT], 0x101);
    EXPECT_STREQ(scoreTable[6].name, "Player 6");
}

// What is written back after reading a damaged file holds only valid values.
TEST_F(ConfigFileOnDisk, OutOfRangeSettingsAreNotWrittenBack) {
    ConfigRecord record = DistinctRecord();
    record.digiOutput = 7;
    record.effectMode = -3;
    record.musicOutput = 0x7FFFFFFF;
    record.strafeKeys[SK_LEFT] = -1;
    record.mouseButtonMap[0] = 500;
    record.viewSizeSetting = INT_MIN;
    uint8_t image[CONFIG_FILE_SIZE];
    EncodeConfiguration(record, image);
    WriteBytes(std::string(reinterpret_cast<char*>(image), CONFIG_FILE_SIZE));
    ReadConfiguration();
    WriteConfiguration();
    std::string written = FileBytes();
    ConfigRecord back{};
    ASSERT_TRUE(DecodeConfiguration(reinterpret_cast<const uint8_t*>(written.data()), written.size(), back));
    // ReadConfiguration adapts the sound choices to the machine running the test, so only their
    // range can be asserted. The key, button and view size results below do not depend on devices
    // and are compared exactly.
    EXPECT_GE(back.digiOutput, DIGI_OFF);
    EXPECT_LE(back.digiOutput, DIGI_SOUNDBLASTER);
    EXPECT_GE(back.effectMode, EFFECT_OFF);
    EXPECT_LE(back.effectMode, EFFECT_ADLIB);
    EXPECT_GE(back.musicOutput, MUSIC_OFF);
    EXPECT_LE(back.musicOutput, MUSIC_ADLIB);
    EXPECT_EQ(back.strafeKeys[SK_LEFT], SDLK_a);
    EXPECT_EQ(back.mouseButtonMap[0], 0);
    EXPECT_EQ(back.viewSizeSetting, 4);
    // Checking a second time must change nothing. The full hardware set is used so that no device
    // or sound choice is turned down for being absent, and a changed byte would mean an unchecked
    // value had been written.
    CheckConfiguration(back, allHardware);
    uint8_t again[CONFIG_FILE_SIZE];
    EncodeConfiguration(back, again);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(again), CONFIG_FILE_SIZE), written)
        << "a written file needs no checking";
}

TEST_F(ConfigFileOnDisk, WriteThenReadThenWriteIsByteIdentical) {
    ConfigRecord record = DistinctRecord();
    // Sound choices the sound manager takes in any state, devices this machine has.
    record.effectMode = EFFECT_OFF;
    record.musicOutput = MUSIC_OFF;
    record.digiOutput = DIGI_OFF;
    record.useMouse = mouseAvailable;
    record.useJoystick = IN_HasJoystick();
    // Reading applies this same check, so the record has to be settled for the running machine
    // first. Otherwise the read could adjust a field and the bytes would differ for a reason
    // unrelated to the round trip.
    CheckConfiguration(record, ConfigHardware{mouseAvailable, IN_HasJoystick(), adlibAvailable, blasterAvailable});
    uint8_t image[CONFIG_FILE_SIZE];
    EncodeConfiguration(record, image);
    std::string first(reinterpret_cast<char*>(image), CONFIG_FILE_SIZE);
    WriteBytes(first);
    // The values travel from the file into the game's global settings and back out, so a field
    // lost or altered on either side shows up as a changed byte.
    ReadConfiguration();
    WriteConfiguration();
    EXPECT_EQ(FileBytes(), first);
}

TEST_F(ConfigFileOnDisk, ChangedTagOrShortFileGivesDefaultsAndCompiledScores) {
    uint8_t image[CONFIG_FILE_SIZE];
    ConfigRecord record = DistinctRecord();
    record.viewSizeSetting = 8;
    EncodeConfiguration(record, image);
    const std::string whole(reinterpret_cast<char*>(image), CONFIG_FILE_SIZE);
    std::string foreign = whole;
    foreign[0] = 'X';
    foreign[1] = 'Y';
    // The first image has the full length but a wrong tag; the second has the right tag but lacks
    // its last byte. Neither may contribute anything: the view size is the default 20 and not the
    // stored 8, and the first score is the compiled-in "-" at level 1 and not "Player 0" at level
    // 2.
    for (const std::string& bytes : {foreign, whole.substr(0, CONFIG_FILE_SIZE - 1)}) {
        WriteBytes(bytes);
        ReadConfiguration();
        EXPECT_EQ(viewSizeSetting, 20);
        EXPECT_STREQ(scoreTable[0].name, "-");
        EXPECT_EQ(scoreTable[0].level, 1);
    }
}

TEST_F(ConfigFileOnDisk, AnUncreatableFileIsSilentlySkipped) {
    // Two directory levels are missing, so the file cannot be opened for writing. The call has to
    // return normally, and the final stat shows that it did not create the directories on its way.
    std::snprintf(configDirectory, sizeof configDirectory, "%s/missing/deeper", directory.c_str());
    WriteConfiguration();
    struct stat info;
    EXPECT_NE(stat((directory + "/missing").c_str(), &info), 0);
}

}  // namespace
