// Compiler of the sound sources: instruments, effects, songs, digitized sounds.
#include "content/audio_content.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "content/source_files.h"
#include "data/audio_archive.h"
#include "data/map_archive.h"
#include "sound/music.h"
#include "sound/pc_speaker.h"
#include "sound/sound_manager.h"

namespace {

// Used in both directions: SpeakerTone gets hertz as F-number * rate * 2^block / 2^20, and
// ParseNoteName solves the same equation for the F-number.
constexpr double FMCHIPRATE = FMCLOCK / 72.0;               // the chip's own sample clock
constexpr int DELAYONLYREGISTER = 0x00;                     // a write the chip ignores, to carry long waits
constexpr double SPEAKERLOWHZ = 110, SPEAKERHIGHHZ = 1800;  // speaker tones are folded into this range
// A command that makes a digitized sound of any recording, for the messages about wave files.
const std::string WAVECONVERSION = "sox in.wav -r 7042 -c 1 -b 8 -e unsigned-integer out.wav";

// The songs the game plays; the others get a one-event stream when absent.
const int referencedSongs[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 26};

// Offset of the first operator of a channel, indexed by channel 0..8; the second operator sits 3
// higher, which is why instrumentRegisters comes in pairs 3 apart. Channel 4 has offset 9, so its
// 0x20/0x23 pair becomes registers 0x29 and 0x2C.
const int operatorSlot[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
// The order of the first ten instrument bytes. Other code relies on the positions: byte 1 (0x23)
// gives SpeakerTone its frequency multiple, bytes 6 and 7 (0x80, 0x83) are the sustain/release
// check in CompileEffects. An instrument's eleventh byte goes to 0xC0 + channel instead.
const int instrumentRegisters[10] = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3};

// True for directories as well as files; a failure of stat for another reason than absence also
// counts as not existing.
bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A path that already exists counts as success, so sources can be written again over an earlier
// set. Parents are not created, so callers go from the outermost directory inwards.
bool MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || FileExists(path); }

// Lines of a source text split into words; a word starting with '#' begins a
// comment (so sharps like C#4 stay notes).
struct SourceLine {
    // Counted from 1 over the whole text, blank and comment lines included, so that messages match
    // what an editor shows.
    int number;
    // Holds at least one word in the lines SplitLines returns; the parsers read words[0] without
    // checking.
    std::vector<std::string> words;
};

std::vector<SourceLine> SplitLines(const std::string& text) {
    std::vector<SourceLine> lines;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before the line can be dropped as blank, otherwise later messages would point
        // too high in the file.
        ++number;
        std::istringstream words(line);
        SourceLine l{number, {}};
        std::string w;
        while (words >> w && w[0] != '#') l.words.push_back(w);
        if (!l.words.empty()) lines.push_back(l);
    }
    return lines;
}

using Faults = std::vector<std::string>;

void Fault(Faults& faults, int line, const std::string& what) { faults.push_back(LineError(line, what)); }

// A fault on lines[i], or on no line when the text ends before it.
void FaultAt(Faults& faults, const std::vector<SourceLine>& lines, size_t i, const std::string& what) {
    if (i < lines.size())
        Fault(faults, lines[i].number, what);
    else
        faults.push_back(what);
}

// "first on line N" for a name defined again, where the first definition has a line.
std::string DefinedAgain(const std::string& what, int firstLine) {
    return what + " is defined again" + (firstLine > 0 ? " (first on line " + std::to_string(firstLine) + ")" : "");
}

// Takes one or two digits in either case, so "F" and "0f" both give 15. value is written only on
// success, which lets callers keep a default in it.
bool ParseHexByte(const std::string& w, uint8_t& value) {
    if (w.empty() || w.size() > 2) return false;
    unsigned v = 0;
    for (char c : w) {
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
    }
    value = static_cast<uint8_t>(v);
    return true;
}

// Unsigned decimal digits only, with both limits inclusive. The cap of 9 digits keeps v at
// 999999999 or less, so it cannot overflow even a 32-bit long; it also means leading zeros count
// towards the length. value is left as it was on failure.
bool ParseNumber(const std::string& w, long minimum, long maximum, long& value) {
    if (w.empty() || w.size() > 9) return false;
    long v = 0;
    for (char c : w) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < minimum || v > maximum) return false;
    value = v;
    return true;
}

// Low byte first: 0x1234 is stored as 34 12.
void PutWord(ByteVector& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low word first, so 0x00012345 is stored as 45 23 01 00.
void PutLong(ByteVector& out, uint32_t v) {
    PutWord(out, static_cast<uint16_t>(v));
    PutWord(out, static_cast<uint16_t>(v >> 16));
}

// Nothing here checks bounds, so the caller must know that both bytes at `at` lie inside b;
// GetLong needs the same for four bytes.
uint16_t GetWord(const std::string& b, size_t at) {
    return CA_ReadWord(reinterpret_cast<const uint8_t*>(b.data()) + at);
}

uint32_t GetLong(const std::string& b, size_t at) {
    return CA_ReadLong(reinterpret_cast<const uint8_t*>(b.data()) + at);
}

// The result points into the vector, so it stays valid only while the vector does not grow or
// move. Names are compared exactly, case included.
const FmInstrument* FindInstrument(const std::vector<FmInstrument>& instruments, const std::string& name) {
    for (const FmInstrument& i : instruments)
        if (i.name == name) return &i;
    return nullptr;
}

// The named instrument for a line that uses it; null when it is unknown (a fault of that line) or
// its own definition is faulty (already reported there).
const FmInstrument* UsableInstrument(const std::vector<FmInstrument>& instruments, const std::string& name, int line,
                                     const std::string& fix, Faults& faults) {
    const FmInstrument* inst = FindInstrument(instruments, name);
    if (!inst) Fault(faults, line, "unknown instrument " + name + ": " + fix);
    // A faulty definition yields null without a new fault, so one bad line in the instruments does
    // not repeat itself at its uses.
    return inst && !inst->faulty ? inst : nullptr;
}

std::string Hex(uint8_t v) {
    char s[3];
    std::snprintf(s, sizeof s, "%02X", v);
    return s;
}

// ---- effects -------------------------------------------------------------------

// An effect's 16 instrument bytes: a named instrument, or "hex:" and 32 digits. False with a fault
// of the line, or with none where the named instrument's own definition is faulty.
bool ParseEffectInstrument(const std::string& w, const std::vector<FmInstrument>& instruments, int line,
                           uint8_t bytes[16], Faults& faults) {
    // A named instrument fills only the first ten bytes below, and the remaining six have to be
    // zero in the compiled effect.
    for (int i = 0; i < 16; ++i) bytes[i] = 0;
    if (w.rfind("hex:", 0) == 0) {
        bool ok = w.size() == 4 + 32;
        // Pair i starts after the 4-character prefix: i = 1 reads characters 6 and 7. The length
        // test before it guarantees that substr finds both digits.
        for (int i = 0; ok && i < 16; ++i) ok = ParseHexByte(w.substr(4 + 2 * i, 2), bytes[i]);
        if (!ok) Fault(faults, line, "bad instrument " + w + ": write hex: and 32 hex digits");
        return ok;
    }
    const FmInstrument* inst =
        UsableInstrument(instruments, w, line, "define it in instruments.txt, or write hex: and 32 hex digits", faults);
    if (!inst) return false;
    // The eleventh byte, meant for register 0xC0, is not copied; an effect takes just the ten
    // operator bytes from a named instrument.
    for (int i = 0; i < 10; ++i) bytes[i] = inst->bytes[i];
    return true;
}

// Note bytes: hex F-number low bytes, "--" for a rest, "xx*n" for n repeats. False with the first
// bad word in `bad`.
bool ParseNotes(const std::vector<std::string>& words, size_t from, ByteVector& notes, std::string& bad) {
    // Appends as it goes, so notes may already hold the words before a bad one; CompileEffects
    // drops the whole line in that case. "2A*3" appends 2A 2A 2A.
    for (size_t i = from; i < words.size(); ++i) {
        std::string w = words[i];
        long repeat = 1;
        // Stays 0 for "--", since the hex parser is then not called; a rest is therefore the byte
        // 0, the same as writing 00.
        uint8_t v = 0;
        const size_t star = w.find('*');
        const bool repeatOk = star == std::string::npos || ParseNumber(w.substr(star + 1), 1, 100000, repeat);
        // Cut only after the count has been read from w; what is left is the note itself.
        if (star != std::string::npos) w.resize(star);
        if (!repeatOk || (w != "--" && !ParseHexByte(w, v))) {
            bad = words[i];
            return false;
        }
        notes.insert(notes.end(), static_cast<size_t>(repeat), v);
    }
    return true;
}

// The speaker tone of an effect note: the pitch the carrier sounds (the
// note's pitch times the carrier's frequency multiple), moved by octaves into
// the range where the speaker's tone steps are fine enough.
uint8_t SpeakerTone(uint8_t note, int block, uint8_t carrierCharacteristic) {
    // Indexed by the low four bits of the carrier's 0x20-group byte. The chip has no multiples 11,
    // 13 or 14, hence the repeated entries.
    static const double multiples[16] = {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 15, 15};
    // A rest must leave here: with 0 Hz the doubling loop below would not end.
    if (note == 0) return 0;
    // The range is wider than an octave, so a tone brought in from one end cannot overshoot the
    // other: 60 Hz becomes 120, 3000 Hz becomes 1500. The lowest multiple is 0.5, so hz is above
    // zero for a nonzero note.
    double hz = note * FMCHIPRATE * std::pow(2.0, block) / (1 << 20) * multiples[carrierCharacteristic & 0x0F];
    while (hz < SPEAKERLOWHZ) hz *= 2;
    while (hz > SPEAKERHIGHHZ) hz /= 2;
    return SD_PCToneForHz(hz);
}

// ---- songs ---------------------------------------------------------------------

struct Event {
    uint8_t reg, value;
    // Ticks to wait after this write, before the next one. It may exceed the 16 bits of the stored
    // format; EncodeEvents splits it.
    uint32_t delay;
};

// "C-4", "C#4" ... "B-7": block = octave, F-number for the chip's clock.
bool ParseNoteName(const std::string& w, int& fnumber, int& block) {
    static const char* names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    if (w.size() != 3 || w[2] < '0' || w[2] > '7') return false;
    for (int n = 0; n < 12; ++n) {
        if (w.compare(0, 2, names[n]) != 0) continue;
        int octave = w[2] - '0';
        // Semitones are counted from C-0, where A-4 is 4 * 12 + 9 = 57 and so exactly 440 Hz.
        double hz = 440.0 * std::pow(2.0, (octave * 12 + n - 57) / 12.0);
        // Dividing by 2^octave cancels the octave, so a note name has the same F-number in
        // whichever octave it stands: A-4 gives 440 / 16 = 27.5 and A-5 gives 880 / 32 = 27.5. The
        // octave lives in the block alone.
        fnumber = static_cast<int>(std::lround(hz * (1 << 20) / (FMCHIPRATE * std::pow(2.0, octave))));
        block = octave;
        // The F-number has ten bits: eight go to 0xA0 + channel, two to 0xB0 + channel.
        return fnumber > 0 && fnumber < 1024;
    }
    return false;
}

// Time belongs to the event before it, so a row without new events just lengthens the last wait.
// At tempo 10, a note row followed by two rows of holds leaves 30 ticks on the note's last event.
void AddWait(std::vector<Event>& events, uint32_t ticks) {
    if (events.empty()) events.push_back({DELAYONLYREGISTER, 0, 0});  // every voice of the song was faulty
    events.back().delay += ticks;
}

// Events with delays above 16 bits get ignored writes that carry the rest.
ByteVector EncodeEvents(const std::vector<Event>& events) {
    ByteVector data;
    for (Event e : events) {
        // Writes the event once even with delay 0, then goes on while ticks remain. A delay of
        // 70000 becomes the real write with 65535 and an ignored write with 4465.
        for (;;) {
            uint16_t now = static_cast<uint16_t>(e.delay > 0xFFFF ? 0xFFFF : e.delay);
            data.push_back(e.reg);
            data.push_back(e.value);
            PutWord(data, now);
            e.delay -= now;
            if (e.delay == 0) break;
            e.reg = DELAYONLYREGISTER;
            e.value = 0;
        }
    }
    ByteVector chunk;
    // The length excludes its own two bytes. It wraps above 65535, so CompileSong checks the real
    // size afterwards; at four bytes an event, 16383 events is the limit.
    PutWord(chunk, static_cast<uint16_t>(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

// Starts at `from` to pass over the "raw" line. A bad line is reported and skipped, so one run
// shows the faults of the whole song.
void CompileRawSong(const std::vector<SourceLine>& lines, size_t from, std::vector<Event>& events, Faults& faults) {
    for (size_t i = from; i < lines.size(); ++i) {
        const SourceLine& l = lines[i];
        Event e{};
        long delay = 0;
        if (l.words.size() != 3 || !ParseHexByte(l.words[0], e.reg) || !ParseHexByte(l.words[1], e.value) ||
            !ParseNumber(l.words[2], 0, 65535, delay)) {
            Fault(faults, l.number, "expected: register value delay (hex, hex, decimal ticks 0..65535)");
            continue;
        }
        e.delay = static_cast<uint32_t>(delay);
        events.push_back(e);
    }
}

struct SongVoice {
    int channel;      // -1 for a voice whose line is faulty: its column is read but not played
    uint8_t keyByte;  // the last 0xB0 value, key bit included
};

// The voice lines, then the rows; a bad line is a fault and the reading goes on with the next one.
void CompileTrackerSong(const std::vector<SourceLine>& lines, size_t& i, const std::vector<FmInstrument>& instruments,
                        long tempo, long bar, std::vector<Event>& events, Faults& faults) {
    std::vector<SongVoice> voices;
    // i belongs to the caller and ends on the first line that is not a voice, which has to be
    // "rows".
    for (; i < lines.size() && lines[i].words[0] == "voice"; ++i) {
        const SourceLine& l = lines[i];
        long channel = 0;
        const FmInstrument* inst = nullptr;
        if (l.words.size() != 3 || !ParseNumber(l.words[1], 1, 8, channel))
            Fault(faults, l.number, "expected: voice <1..8> <instrument>");
        else
            inst = UsableInstrument(instruments, l.words[2], l.number, "define it in instruments.txt", faults);
        // The voice is added even when its line is faulty. Cell v of a row belongs to voices[v],
        // and rows are checked against the voice count, so leaving one out would shift the columns
        // and make correct rows look wrong.
        int c = inst ? static_cast<int>(channel) : -1;
        voices.push_back({c, 0});
        if (!inst) continue;
        // Loads the instrument into the channel's registers with no delay, ahead of the first row.
        // For channel 3, byte 3 goes to 0x43 + 8 = 0x4B.
        for (int r = 0; r < 10; ++r)
            events.push_back({static_cast<uint8_t>(instrumentRegisters[r] + operatorSlot[c]), inst->bytes[r], 0});
        events.push_back({static_cast<uint8_t>(0xC0 + c), inst->bytes[10], 0});
    }
    if (voices.empty()) {
        FaultAt(faults, lines, i, "a song needs at least one voice: add voice <1..8> <instrument> before rows");
        return;
    }
    if (i >= lines.size() || lines[i].words[0] != "rows") {
        FaultAt(faults, lines, i, "expected: rows");
        return;
    }
    int rows = 0;
    // The loop's increment also counts rows that are skipped with continue, so a malformed row
    // does not cause a second, misleading fault about incomplete bars.
    for (++i; i < lines.size(); ++i, ++rows) {
        const SourceLine& l = lines[i];
        if (l.words.size() != voices.size()) {
            Fault(faults, l.number,
                  "a row needs one cell per voice (" + std::to_string(voices.size()) + "), has " +
                      std::to_string(l.words.size()));
            continue;
        }
        for (size_t v = 0; v < voices.size(); ++v) {
            const std::string& cell = l.words[v];
            SongVoice& voice = voices[v];
            // Meaningless for a faulty voice (channel -1), which is turned away below before the
            // register is used.
            uint8_t keyReg = static_cast<uint8_t>(0xB0 + voice.channel);
            int fnumber = 0, block = 0;
            // A hold writes nothing: the note sounds on, and the row adds only its time.
            if (cell == "---") continue;
            if (cell != "===" && !ParseNoteName(cell, fnumber, block)) {
                Fault(faults, l.number, "bad cell " + cell + " (a note like C-4 or C#4, --- hold, === off)");
                continue;
            }
            // Comes after the cell was parsed, so bad notes in the column of a faulty voice are
            // still reported.
            if (voice.channel < 0) continue;
            if (cell == "===") {
                // Clears the key bit but keeps block and high F-number bits, so the note fades at
                // its own pitch.
                voice.keyByte &= ~0x20;
                events.push_back({keyReg, voice.keyByte, 0});
                continue;
            }
            // The chip starts a note when the key bit goes from 0 to 1, so the old note is
            // released first; without this write a note following another would change pitch but
            // not be struck again. The key goes on last, once the low byte of the pitch is in
            // place.
            events.push_back({keyReg, static_cast<uint8_t>(voice.keyByte & ~0x20), 0});
            events.push_back({static_cast<uint8_t>(0xA0 + voice.channel), static_cast<uint8_t>(fnumber & 0xFF), 0});
            // Key bit, block in bits 2..4, top two F-number bits in bits 0..1. F-number 0x244 in
            // block 4 is sent as 0x44 to 0xA0 + channel and 0x32 here.
            voice.keyByte = static_cast<uint8_t>(0x20 | (block << 2) | (fnumber >> 8));
            events.push_back({keyReg, voice.keyByte, 0});
        }
        // The events of a row have delay 0 and so happen together; the row's whole length is put
        // on the last of them.
        AddWait(events, static_cast<uint32_t>(tempo));
    }
    if (rows == 0) {
        Fault(faults, lines.back().number, "a song needs at least one row");
        return;
    }
    // With 9 rows and bars of 4 the remainder is 1, so the message offers to add 3 or remove 1.
    // Without a bar line bar is 1 and the test passes.
    if (rows % bar != 0)
        Fault(faults, lines.back().number,
              std::to_string(rows) + " rows are not whole bars of " + std::to_string(bar) + " rows: add " +
                  std::to_string(bar - rows % bar) + " or remove " + std::to_string(rows % bar));
    // The player loops as soon as the last event is written, so an event at
    // the end of the last row's wait keeps that row its full length.
    events.push_back({DELAYONLYREGISTER, 0, 0});
}

// The number is padded to two digits: song 3 is /songs/song03.txt under dir.
std::string SongPath(const std::string& dir, int song) {
    char name[32];
    std::snprintf(name, sizeof name, "/songs/song%02d.txt", song);
    return dir + name;
}

std::string WavePath(const std::string& dir, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "/digitized/%02d.wav", index);
    return dir + name;
}

bool IsReferencedSong(int song) {
    for (int s : referencedSongs)
        if (s == song) return true;
    return false;
}

}  // namespace

// Appends to instruments and keeps faulty definitions, flagged, so that UsableInstrument can tell
// them from unknown names. The result speaks for this text alone: faults that were in the list
// before do not count.
bool ParseInstruments(const std::string& text, std::vector<FmInstrument>& instruments, Faults& faults) {
    const size_t before = faults.size();
    std::map<std::string, int> definedOn;
    for (const SourceLine& l : SplitLines(text)) {
        FmInstrument inst{l.words[0], {}, false};
        if (FindInstrument(instruments, inst.name)) {
            // The map gives 0 for a name it has not seen, which happens when the instrument was in
            // the vector before this call; DefinedAgain then leaves out the line. The first
            // definition stays in force.
            Fault(faults, l.number, DefinedAgain("instrument " + inst.name, definedOn[inst.name]));
            continue;
        }
        definedOn[inst.name] = l.number;
        if (l.words.size() != 12) {
            Fault(faults, l.number,
                  "expected: name and 11 hex register bytes, has " + std::to_string(l.words.size() - 1) + " bytes");
            inst.faulty = true;
        }
        // Stops at the first bad byte, so a line yields one fault at most.
        for (size_t i = 0; !inst.faulty && i < 11; ++i)
            if (!ParseHexByte(l.words[1 + i], inst.bytes[i])) {
                Fault(faults, l.number, "bad hex byte " + l.words[1 + i] + ": two hex digits 00..FF");
                inst.faulty = true;
            }
        instruments.push_back(inst);
    }
    return faults.size() == before;
}

// Sound numbers a..b missing as one fault.
void MissingSounds(int first, int last, Faults& faults) {
    const std::string which = first == last ? "sound " + std::to_string(first) + " is"
                                            : "sounds " + std::to_string(first) + ".." + std::to_string(last) + " are";
    faults.push_back(which + " missing: every sound 0.." + std::to_string(EFFECTSETSIZE - 1) + " needs a line");
}

// Fills two chunks for a sound: the speaker version at its own number, the AdLib version at
// FIRSTADLIBEFFECTCHUNK + number. A line with a fault leaves both as they were.
bool CompileEffects(const std::string& text, const std::vector<FmInstrument>& instruments,
                    std::vector<ByteVector>& chunks, Faults& faults) {
    const size_t before = faults.size();
    std::vector<int> definedOn(EFFECTSETSIZE, 0);
    // Only grows the vector, so one that already has room for the songs keeps its size.
    if (chunks.size() < static_cast<size_t>(FIRSTADLIBEFFECTCHUNK + EFFECTSETSIZE))
        chunks.resize(FIRSTADLIBEFFECTCHUNK + EFFECTSETSIZE);
    for (const SourceLine& l : SplitLines(text)) {
        long number = 0, priority = 0, block = 0;
        uint8_t instrument[16];
        ByteVector notes;
        std::string badNote;
        const bool numbered = ParseNumber(l.words[0], 0, EFFECTSETSIZE - 1, number);
        if (numbered && definedOn[number]) {
            Fault(faults, l.number, DefinedAgain("sound " + std::to_string(number), definedOn[number]));
            continue;
        }
        // Marked before the rest of the line is checked, so a sound whose line is faulty is not
        // also reported as missing.
        if (numbered) definedOn[number] = l.number;
        // Five words means at least one note. The number is tested first here and above, which
        // keeps it a valid index into definedOn and chunks.
        if (!numbered || l.words.size() < 5 || !ParseNumber(l.words[1], 0, 65535, priority) ||
            !ParseNumber(l.words[3], 0, 7, block)) {
            Fault(faults, l.number, "expected: sound (0..86) priority (0..65535) instrument block (0..7) notes...");
            continue;
        }
        if (!ParseEffectInstrument(l.words[2], instruments, l.number, instrument, faults)) continue;
        if (instrument[6] == 0 && instrument[7] == 0) {
            Fault(faults, l.number,
                  "the instrument's sustain/release bytes are both 0: give one of them a release, e.g. 0F");
            continue;
        }
        if (!ParseNotes(l.words, 4, notes, badNote)) {
            Fault(faults, l.number, "bad note byte " + badNote + " (hex F-number low byte, -- rest, xx*n repeats)");
            continue;
        }
        // Layout: 4 bytes of note count, 2 of priority, 16 of instrument, 1 of block, then the
        // notes from offset 23. WriteAudioSources reads the same offsets, so both must change
        // together.
        ByteVector adlib;
        PutLong(adlib, static_cast<uint32_t>(notes.size()));
        PutWord(adlib, static_cast<uint16_t>(priority));
        adlib.insert(adlib.end(), instrument, instrument + 16);
        adlib.push_back(static_cast<uint8_t>(block));
        adlib.insert(adlib.end(), notes.begin(), notes.end());
        chunks[FIRSTADLIBEFFECTCHUNK + number] = adlib;
        // The PC-speaker twin: same length and priority, one tone per note.
        ByteVector pc;
        // The count equals the AdLib version's because each note gives one tone; there is no
        // instrument or block, so the tones start at offset 6.
        PutLong(pc, static_cast<uint32_t>(notes.size()));
        PutWord(pc, static_cast<uint16_t>(priority));
        for (uint8_t note : notes) pc.push_back(SpeakerTone(note, static_cast<int>(block), instrument[1]));
        chunks[number] = pc;
    }
    // Joins neighbouring gaps into one fault: with 5, 6 and 7 missing, n = 5 runs on to last = 7,
    // reports 5..7, and the search resumes at 8.
    for (int n = 0; n < EFFECTSETSIZE; ++n) {
        if (definedOn[n]) continue;
        int last = n;
        while (last + 1 < EFFECTSETSIZE && !definedOn[last + 1]) ++last;
        MissingSounds(n, last, faults);
        n = last;
    }
    return faults.size() == before;
}

// The first line picks the format: "raw" lists register writes, "tempo" starts voices and rows.
// Both fill the same event list, which is encoded only if reading added no fault.
bool CompileSong(const std::string& text, const std::vector<FmInstrument>& instruments, ByteVector& chunk,
                 Faults& faults) {
    const size_t before = faults.size();
    std::vector<SourceLine> lines = SplitLines(text);
    std::vector<Event> events;
    if (!lines.empty() && lines[0].words[0] == "raw") {
        CompileRawSong(lines, 1, events, faults);
    } else if (lines.empty() || lines[0].words[0] != "tempo") {
        FaultAt(faults, lines, 0, "a song starts with: tempo <ticks per row>, or raw");
        return false;
    } else {
        // These defaults survive a failed ParseNumber, so the rest of the song is still read and
        // its faults found; bar in particular must not be 0, as the row count is divided by it.
        long tempo = 1, bar = 1;
        if (lines[0].words.size() != 2 || !ParseNumber(lines[0].words[1], 1, 65535, tempo))
            Fault(faults, lines[0].number, "expected: tempo <ticks per row 1..65535>");
        size_t i = 1;
        if (i < lines.size() && lines[i].words[0] == "bar") {
            if (lines[i].words.size() != 2 || !ParseNumber(lines[i].words[1], 1, 256, bar))
                Fault(faults, lines[i].number, "expected: bar <rows per bar 1..256>");
            ++i;
        }
        CompileTrackerSong(lines, i, instruments, tempo, bar, events, faults);
    }
    if (faults.size() != before) return false;
    // Reached by a raw song without lines; a tracker song that passes has at least its closing
    // event.
    if (events.empty()) {
        faults.push_back("a song needs at least one event");
        return false;
    }
    chunk = EncodeEvents(events);
    // Less the length word itself. The true size is used because the stored length has already
    // wrapped if the song is too long.
    if (chunk.size() - 2 <= 0xFFFF) return true;
    faults.push_back("the song's events exceed 65535 bytes: shorten it");
    return false;
}

// Walks the RIFF chunks until the first data chunk and copies its samples. Chunks with other tags
// are skipped, and a fmt chunk must have been accepted before the data.
bool ReadDigitizedWave(const std::string& image, ByteVector& samples, std::string& error) {
    if (image.size() < 12 || image.compare(0, 4, "RIFF") != 0 || image.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF WAVE file: save it as WAV, 8-bit unsigned mono PCM at 7042 Hz";
        return false;
    }
    bool format = false;
    size_t at = 12;
    while (at + 8 <= image.size()) {
        std::string tag = image.substr(at, 4);
        uint32_t size = GetLong(image, at + 4);
        size_t body = at + 8;
        // Compared by subtraction, which cannot go below zero because the loop condition leaves at
        // least 8 bytes after at; adding a huge size to body could wrap where size_t has 32 bits.
        if (size > image.size() - body) {
            error = "chunk " + tag + " runs past the end of the file";
            return false;
        }
        if (tag == "fmt ") {
            // The size test comes first because the fields read here reach up to byte 15 of the
            // chunk. The fields are format 1 (PCM), one channel and 8 bits per sample.
            if (size < 16 || GetWord(image, body) != 1 || GetWord(image, body + 2) != 1 ||
                GetWord(image, body + 14) != 8) {
                error = "the sound must be 8-bit unsigned PCM, mono: convert it, e.g. " + WAVECONVERSION;
                return false;
            }
            if (GetLong(image, body + 4) != DIGISOURCERATE) {
                error = "the sound must be sampled at 7042 Hz, is " + std::to_string(GetLong(image, body + 4)) +
                        " Hz: resample it, e.g. " + WAVECONVERSION;
                return false;
            }
            format = true;
        } else if (tag == "data") {
            if (!format) {
                error = "the data chunk comes before the format chunk";
                return false;
            }
            samples.assign(image.begin() + static_cast<long>(body), image.begin() + static_cast<long>(body + size));
            if (samples.empty()) {
                error = "the sound has no samples";
                return false;
            }
            return true;
        }
        // Chunks are padded to an even length that their size does not count: after one of 5 bytes
        // the next header is 6 further on.
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

std::string WriteDigitizedWave(const ByteVector& samples) {
    ByteVector w;
    auto tag = [&w](const char* t) { w.insert(w.end(), t, t + 4); };
    tag("RIFF");
    // Counts everything after the first 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for the
    // data header, then samples and padding. Five samples give 36 + 5 + 1 = 42 in a file of 50
    // bytes.
    PutLong(w, static_cast<uint32_t>(36 + samples.size() + (samples.size() & 1)));
    tag("WAVE");
    tag("fmt ");
    PutLong(w, 16);
    PutWord(w, 1);
    PutWord(w, 1);
    PutLong(w, DIGISOURCERATE);
    // Bytes per second, equal to the sample rate because a mono 8-bit sample is one byte.
    PutLong(w, DIGISOURCERATE);
    PutWord(w, 1);
    PutWord(w, 8);
    tag("data");
    PutLong(w, static_cast<uint32_t>(samples.size()));
    w.insert(w.end(), samples.begin(), samples.end());
    // The padding byte is in the RIFF size but not in the data size, so reading the file back
    // gives the original number of samples.
    if (samples.size() & 1) w.push_back(0);
    return std::string(w.begin(), w.end());
}

namespace {

// Reads path and compiles its text with compile(text, found); the faults found get the path before
// them. False when the file cannot be read or has a fault.
template <class Compile>
bool CompileSourceFile(const std::string& path, Faults& faults, Compile compile) {
    std::string text, error;
    // Kept apart from the caller's list so that the path is put before this file's faults and not
    // before those of earlier files.
    Faults found;
    if (!ReadSourceFile(path, text, error)) {
        faults.push_back(error);
        return false;
    }
    const bool ok = compile(text, found);
    AddFileFaults(path, found, faults);
    return ok;
}

// Effects and songs name their instruments, so without instruments.txt they are not read (every
// use would be a fault of its own).
void CompileMusicAndEffects(const std::string& dir, std::vector<ByteVector>& chunks, Faults& faults) {
    std::vector<FmInstrument> instruments;
    if (!FileExists(dir + "/instruments.txt")) {
        faults.push_back(dir + "/instruments.txt: cannot open: effects and songs name their instruments there");
        return;
    }
    // The result is ignored on purpose of completeness: with faulty instruments the effects and
    // songs are still read, so one run reports the faults of them all.
    CompileSourceFile(dir + "/instruments.txt", faults, [&](const std::string& text, Faults& found) {
        return ParseInstruments(text, instruments, found);
    });
    CompileSourceFile(dir + "/effects.txt", faults, [&](const std::string& text, Faults& found) {
        return CompileEffects(text, instruments, chunks, found);
    });
    for (int song = 0; song < SONGCOUNT; ++song) {
        const std::string path = SongPath(dir, song);
        // A reference into chunks, which must already have room for the songs. It is taken after
        // the effects are compiled because they may resize the vector.
        ByteVector& chunk = chunks[FIRSTMUSICCHUNK + song];
        if (FileExists(path))
            CompileSourceFile(path, faults, [&](const std::string& text, Faults& found) {
                return CompileSong(text, instruments, chunk, found);
            });
        else if (IsReferencedSong(song))
            faults.push_back(path + ": cannot open: the game plays song " + std::to_string(song) +
                             ", so it must exist");
        else
            chunk = EncodeEvents({{DELAYONLYREGISTER, 0, 700}});
    }
}

}  // namespace

// Goes on after faults and gathers them into one error text. set is filled even when the result is
// false, so callers must check the result before using it.
bool CompileAudioContent(const std::string& contentDir, DataSet& set, std::string& error) {
    const std::string dir = contentDir + "/audio";
    Faults faults;
    // Sized in full at the start: songs are stored by index, and a chunk that fails to compile
    // stays empty in its place.
    std::vector<ByteVector> chunks(AUDIOCHUNKCOUNT);
    CompileMusicAndEffects(dir, chunks, faults);
    set.audioChunks = chunks;
    // A sound that fails stays in the set as an empty one, so the numbers after it keep their places.
    for (int n = 0; n < DIGISOUNDCOUNT; ++n) {
        ByteVector samples;
        CompileSourceFile(WavePath(dir, n), faults, [&samples](const std::string& image, Faults& found) {
            std::string fault;
            if (ReadDigitizedWave(image, samples, fault)) return true;
            found.push_back(fault);
            // Makes sure a rejected recording is added as an empty sound; an unreadable file
            // leaves samples empty as well, because the lambda does not run.
            samples.clear();
            return false;
        });
        AddDigitizedSound(set, samples);
    }
    error = JoinFaults(faults);
    return faults.empty();
}

// Turns compiled data back into sources that the parsers above can read. Effects carry their
// instruments as hex: words and songs are written in raw form, so no instrument names are needed.
bool WriteAudioSources(const DataSet& set, const std::string& contentDir, std::string& error) {
    const std::string dir = contentDir + "/audio";
    if (!MakeDirectory(contentDir) || !MakeDirectory(dir) || !MakeDirectory(dir + "/songs") ||
        !MakeDirectory(dir + "/digitized")) {
        error = "cannot create " + dir;
        return false;
    }
    // The effects need the chunks before the music; songs may be cut short, since the loop over
    // them stops at the last chunk present.
    if (set.audioChunks.size() < static_cast<size_t>(FIRSTMUSICCHUNK)) {
        error = "the data set has only " + std::to_string(set.audioChunks.size()) + " audio chunks";
        return false;
    }
    std::string effects = "# sound priority instrument block notes (hex F-number low bytes, -- rest, xx*n repeats)\n";
    for (int n = 0; n < EFFECTSETSIZE; ++n) {
        const ByteVector& c = set.audioChunks[FIRSTADLIBEFFECTCHUNK + n];
        // 23 is the header: 4 + 2 + 16 + 1. The size is tested first so that the subtraction
        // cannot wrap; bytes beyond the counted notes are allowed and not written.
        if (c.size() < 23 || CA_ReadLong(c.data()) > c.size() - 23) {
            error = "AdLib effect " + std::to_string(n) + " is shorter than its header and notes";
            return false;
        }
        effects += std::to_string(n) + " " + std::to_string(CA_ReadWord(c.data() + 4)) + " hex:";
        for (int i = 6; i < 22; ++i) effects += Hex(c[i]);
        // Masked to three bits, since CompileEffects accepts blocks 0..7 only.
        effects += " " + std::to_string(c[22] & 7);
        for (uint32_t i = 0; i < CA_ReadLong(c.data()); ++i)
            effects += " " + (c[23 + i] ? Hex(c[23 + i]) : std::string("--"));
        effects += "\n";
    }
    // Just a heading, which SplitLines drops as a comment; the file has to exist all the same,
    // because CompileMusicAndEffects reads no effects or songs without it.
    bool ok = WriteSourceFile(dir + "/instruments.txt", "# name and 11 hex bytes: 20 23 40 43 60 63 80 83 E0 E3 C0\n",
                              error) &&
              WriteSourceFile(dir + "/effects.txt", effects, error);
    for (int song = 0; ok && song < SONGCOUNT && FIRSTMUSICCHUNK + song < static_cast<int>(set.audioChunks.size());
         ++song) {
        const ByteVector& c = set.audioChunks[FIRSTMUSICCHUNK + song];
        // Too short for a length word, so no file is written for this song.
        if (c.size() < 2) continue;
        size_t length = CA_ReadWord(c.data());
        size_t start = 2;
        // A length of 0 is taken to mean a chunk without a length word: the events then start at
        // byte 0 and fill the whole chunk.
        if (length == 0) {
            length = c.size();
            start = 0;
        }
        if (length > c.size() - start) length = c.size() - start;
        std::string text = "raw  # register value delay\n";
        // Takes whole events of four bytes; one to three bytes left at the end are dropped.
        for (size_t at = start; at + 4 <= start + length; at += 4)
            text += Hex(c[at]) + " " + Hex(c[at + 1]) + " " + std::to_string(CA_ReadWord(c.data() + at + 2)) + "\n";
        ok = WriteSourceFile(SongPath(dir, song), text, error);
    }
    for (int n = 0; ok && n < static_cast<int>(set.digiList.size()); ++n)
        ok = WriteSourceFile(WavePath(dir, n), WriteDigitizedWave(DigitizedSoundSamples(set, n)), error);
    if (!ok) error = "cannot write the sources under " + dir;
    return ok;
}
