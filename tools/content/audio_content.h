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
// index order. False with every fault of the sources, one line each ("PATH: ...",
// with "line N: " where it has a line), joined by "\ntvkpack: "; a faulty chunk or
// sound is left empty in its place.
bool CompileAudioContent(const std::string& contentDir, DataSet& set, std::string& error);

// Writes the sources back from a data set (songs as raw event lists), so that
// compiling them gives the same chunks and sounds.
bool WriteAudioSources(const DataSet& set, const std::string& contentDir, std::string& error);

// The parsers behind CompileAudioContent, on text already read. Each adds every
// fault of its text to faults, "line N: ..." where it has a line, and goes on
// with the next line after a bad one; false when it added any.
struct FmInstrument {
    std::string name;
    uint8_t bytes[11];  // 0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3 cells, then 0xC0
    bool faulty;        // its line has a fault: the name is known, so its users are not faults as well
};
bool ParseInstruments(const std::string& text, std::vector<FmInstrument>& instruments,
                      std::vector<std::string>& faults);
// Effects text into the AdLib chunk (87 + n) and the PC-speaker chunk (n) of
// every sound number 0..86.
bool CompileEffects(const std::string& text, const std::vector<FmInstrument>& instruments,
                    std::vector<ByteVector>& chunks, std::vector<std::string>& faults);
// A song text into a music chunk (16-bit length, then 4-byte events).
bool CompileSong(const std::string& text, const std::vector<FmInstrument>& instruments, ByteVector& chunk,
                 std::vector<std::string>& faults);
// A WAV image of 8-bit unsigned mono samples; a file has one fault at most.
bool ReadDigitizedWave(const std::string& image, ByteVector& samples, std::string& error);
std::string WriteDigitizedWave(const ByteVector& samples);
