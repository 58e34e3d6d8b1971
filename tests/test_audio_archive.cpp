/*
 * Checks how audio chunks are loaded, kept and freed, and which broken inputs stop the program.
 * Each test writes a small data set into a scratch gamedata directory, opens the archives, and
 * then calls the loaders, whose results appear in the global audioChunks table. Files must be in
 * place before CA_OpenArchives runs, since it checks the offset table at once. Some tests change
 * or delete a file after installing it, to show what is read at opening and what on demand.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/audio_archive.h"
#include "data/map_archive.h"
#include "data_fixture.h"
#include "sound/sound_manager.h"

namespace {

class AudioArchive : public GamedataDirectory {
  protected:
    void Open(const DataSet& set) {
        Install(set);
        CA_OpenArchives();
    }
    // A partly loaded set fails both this and SetFree, so together they catch a swap that stops
    // halfway.
    static bool SetLoaded(int first) {
        for (int n = 0; n < EFFECTSETSIZE; n++)
            if (!audioChunks[first + n]) return false;
        return true;
    }
    static bool SetFree(int first) {
        for (int n = 0; n < EFFECTSETSIZE; n++)
            if (audioChunks[first + n]) return false;
        return true;
    }
};

TEST_F(AudioArchive, ChunksLoadWithTheirSizes) {
    DataSet set = SmallDataSet();
    Open(set);
    EXPECT_EQ(audioChunkCount, static_cast<int>(set.audioChunks.size()));
    // The last chunk of the small set, which holds numbers 0 to 262.
    int music = 262;
    EXPECT_EQ(CA_LoadAudioChunk(music), static_cast<int>(set.audioChunks[music].size()));
    EXPECT_EQ(ByteVector(audioChunks[music], audioChunks[music] + set.audioChunks[music].size()),
              set.audioChunks[music]);
    CA_LoadAdLibEffectChunk(FIRSTADLIBEFFECTCHUNK + 4);
    const ByteVector& effect = set.audioChunks[FIRSTADLIBEFFECTCHUNK + 4];
    EXPECT_EQ(
        ByteVector(audioChunks[FIRSTADLIBEFFECTCHUNK + 4], audioChunks[FIRSTADLIBEFFECTCHUNK + 4] + effect.size()),
        effect);
    // An empty chunk has size 0 but still gets a non-null pointer, so a null entry keeps meaning
    // "not loaded".
    EXPECT_EQ(CA_LoadAudioChunk(200), 0);
    EXPECT_NE(audioChunks[200], nullptr);
}

TEST_F(AudioArchive, LoadedChunkIsNotReadAgain) {
    DataSet set = SmallDataSet();
    Open(set);
    int music = 262;
    CA_LoadAudioChunk(music);
    uint8_t* first = audioChunks[music];
    std::string head, data;
    // Same length, different bytes: the offsets stay valid, and a second read would show 0x55
    // where the first gave 8.
    set.audioChunks[music].assign(set.audioChunks[music].size(), 0x55);
    WriteAudioFiles(set, head, data);
    Overwrite("audiot", data);
    EXPECT_EQ(CA_LoadAudioChunk(music), 10);
    EXPECT_EQ(audioChunks[music], first);
    EXPECT_EQ(audioChunks[music][0], 8);
}

TEST_F(AudioArchive, SoundSetFollowsTheEffectMode) {
    Open(SmallDataSet());
    // With effects off the AdLib set is still loaded, which is why switching to AdLib later costs
    // nothing.
    effectMode = EFFECT_OFF;
    CA_LoadSoundSet();
    EXPECT_TRUE(SetLoaded(FIRSTADLIBEFFECTCHUNK));
    uint8_t* adlibChunk = audioChunks[FIRSTADLIBEFFECTCHUNK];

    effectMode = EFFECT_ADLIB;  // off to AdLib: nothing freed, nothing reloaded
    CA_LoadSoundSet();
    EXPECT_EQ(audioChunks[FIRSTADLIBEFFECTCHUNK], adlibChunk);
    EXPECT_TRUE(SetFree(FIRSTPCEFFECTCHUNK));

    CA_LoadSoundSet();  // every new level: the set an effect may be sounding from stays in place
    EXPECT_EQ(audioChunks[FIRSTADLIBEFFECTCHUNK], adlibChunk);

    effectMode = EFFECT_PCSPEAKER;  // AdLib to speaker: swap the sets
    CA_LoadSoundSet();
    EXPECT_TRUE(SetFree(FIRSTADLIBEFFECTCHUNK));
    EXPECT_TRUE(SetLoaded(FIRSTPCEFFECTCHUNK));
    EXPECT_EQ(loadedEffectMode, EFFECT_PCSPEAKER);

    effectMode = EFFECT_OFF;
    CA_LoadSoundSet();
    EXPECT_TRUE(SetFree(FIRSTPCEFFECTCHUNK));
    EXPECT_TRUE(SetLoaded(FIRSTADLIBEFFECTCHUNK));

    effectMode = EFFECT_PCSPEAKER;  // off to speaker: the AdLib set loaded by "off" goes
    CA_LoadSoundSet();
    EXPECT_TRUE(SetFree(FIRSTADLIBEFFECTCHUNK));
    EXPECT_TRUE(SetLoaded(FIRSTPCEFFECTCHUNK));
}

TEST_F(AudioArchive, ChunkNumbersBeyondTheTableAreFatal) {
    DataSet set = SmallDataSet();
    Open(set);
    // Valid numbers run from 0 to 262, so 263 is the first one past the end.
    EXPECT_FATAL(CA_LoadAudioChunk(263), "^Audio chunk 263 is not in gamedata/audiohed.tvk, which holds 263 chunks!");
    EXPECT_FATAL(CA_LoadAudioChunk(-1), "^Audio chunk -1 is not in");
    EXPECT_FATAL(CA_LoadAdLibEffectChunk(400), "^Audio chunk 400 is not in");
}

TEST_F(AudioArchive, ShortAdLibChunkIsFatal) {
    DataSet set = SmallDataSet();
    // The offsets still agree with the data, so opening succeeds and the short header is noticed
    // only when the chunk is loaded.
    set.audioChunks[FIRSTADLIBEFFECTCHUNK + 2].resize(10);
    Open(set);
    EXPECT_FATAL(CA_LoadAdLibEffectChunk(FIRSTADLIBEFFECTCHUNK + 2),
                 "^AdLib effect chunk 89 of gamedata/audiot.tvk is 10 bytes, shorter than its 23-byte header!");
}

TEST_F(AudioArchive, DamagedOffsetsAreFatalAtOpening) {
    DataSet set = SmallDataSet();
    Install(set);
    std::string head, data;
    WriteAudioFiles(set, head, data);
    // Offsets are four bytes, low byte first: FF FF 00 00 is 65535, beyond the small data file; 8
    // followed by 4 runs backwards; 00 00 00 80 is negative as a signed number. The explicit
    // lengths keep the zero bytes, at which a plain literal would be cut off.
    struct Case {
        const char* what;
        std::string head;
        const char* message;
    } cases[] = {
        {"offset past the data", head.substr(0, head.size() - 4) + std::string("\xFF\xFF\x00\x00", 4),
         "lies outside the data file"},
        {"offsets going backwards", std::string("\x08\x00\x00\x00\x04\x00\x00\x00", 8), "lies before offset 0"},
        {"negative offset", std::string("\x00\x00\x00\x80", 4), "lies outside the data file"},
    };
    for (const Case& c : cases) {
        Overwrite("audiohed", c.head);
        EXPECT_FATAL(CA_OpenArchives(), std::string("^gamedata/audiohed.tvk is damaged: .*") + c.message) << c.what;
    }
}

TEST_F(AudioArchive, MissingFilesAreReported) {
    for (const char* base : {"audiohed", "audiot"}) {
        // Installed again on each pass, because the previous one deleted a file and only the named
        // file may be absent.
        Install(SmallDataSet());
        ASSERT_EQ(unlink(Path(base).c_str()), 0);
        EXPECT_FATAL(CA_OpenArchives(), "^Can't open gamedata/" + std::string(base) + ".tvk!\n\n$") << base;
    }
}

}  // namespace
