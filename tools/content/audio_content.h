// The game's sound sources under content/audio/ and their compilation into the
// audio chunks and digitized sounds of a data set.
//
//   instruments.txt   named FM instruments, 11 hex register bytes each
//   effects.txt       the 87 sound effects: priority, instrument, octave, notes
//   songs/songNN.txt  music: a tracker-like note grid over named instruments,
//                     or a raw list of register events
//   digitized/NN.wav  the 46 digitized sounds, 8-bit unsigned mono at 7042 Hz
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/data_set.h"

constexpr int AUDIOCHUNKCOUNT = 288;  // chunks 0..287: effects, unused, songs 0..26
constexpr int DIGISOUNDCOUNT = 46;
constexpr int SONGCOUNT = 27;

// Fills set.audioChunks (every chunk) and appends the digitized sounds in
// index order. False with a message naming the file and line at fault.
bool CompileAudioContent(const std::string& contentDir, DataSet& set, std::string& error);

// Writes the sources back from a data set (songs as raw event lists), so that
// compiling them gives the same chunks and sounds.
bool WriteAudioSources(const DataSet& set, const std::string& contentDir, std::string& error);

// The parsers behind CompileAudioContent, on text already read.
struct FmInstrument {
    std::string name;
    uint8_t bytes[11];  // 0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3 cells, then 0xC0
};
bool ParseInstruments(const std::string& text, std::vector<FmInstrument>& instruments, std::string& error);
// Effects text into the AdLib chunk (87 + n) and the PC-speaker chunk (n) of
// every sound number 0..86.
bool CompileEffects(const std::string& text, const std::vector<FmInstrument>& instruments,
                    std::vector<ByteVector>& chunks, std::string& error);
// A song text into a music chunk (16-bit length, then 4-byte events).
bool CompileSong(const std::string& text, const std::vector<FmInstrument>& instruments, ByteVector& chunk,
                 std::string& error);
// A WAV image of 8-bit unsigned mono samples.
bool ReadDigitizedWave(const std::string& image, ByteVector& samples, std::string& error);
std::string WriteDigitizedWave(const ByteVector& samples);
