// audiogen: writes the game's sound sources under <content>/audio/ — FM
// instruments, the 87 effects, the songs as note grids and the 46 digitized
// sounds — from fixed seeds, so that every run writes the same files.
//
//   audiogen <contentDir>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/audio_content.h"
#include "content/source_files.h"
#include "sound/music.h"

namespace {

constexpr int DIGIRATE = 7042;
constexpr double PI = 3.14159265358979323846;

// A small deterministic random source (one sequence per seed).
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    double Unit() { return (Next() & 0xFFFF) / 65536.0; }  // 0..1
    double Signed() { return Unit() * 2.0 - 1.0; }         // -1..1
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// ---- instruments ---------------------------------------------------------------

// name, then 0x20 0x23 0x40 0x43 0x60 0x63 0x80 0x83 0xE0 0xE3 0xC0.
const char* const instrumentLines =
    "# FM instruments: name, then the bytes for registers\n"
    "#        20 23 40 43 60 63 80 83 E0 E3 C0   (modulator / carrier cells, then feedback+connection)\n"
    "bass     21 21 1C 10 F4 F5 57 46 00 00 0A\n"
    "lead     21 61 24 14 F2 F3 36 35 00 00 06\n"
    "softlead 21 E1 2C 16 A2 A3 36 35 00 00 04\n"
    "pad      21 E1 2A 1C 75 64 24 25 00 00 02\n"
    "organ    21 22 22 1C F0 F0 0F 0F 00 00 01\n"
    "pluck    01 01 18 14 F8 F6 55 57 00 00 08\n"
    "bell     07 01 20 14 F6 F4 64 65 00 00 04\n"
    "brass    21 21 16 12 B1 B2 26 27 00 00 0C\n"
    "kick     01 00 0A 08 FF F8 0F 47 00 00 0C\n"
    "hat      0F 0E 00 1A F8 F8 F8 F7 00 00 0E\n"
    "snare    0C 0F 00 14 F8 F8 F7 F6 00 00 0E\n"
    "# effect voices (the effect player always writes 0 to C0)\n"
    "blip     21 21 3F 08 F0 F0 FF 08 00 00 00\n"
    "buzz     21 21 10 06 F0 F0 0F 08 00 00 00\n"
    "shot     0F 01 00 04 F8 F6 F8 F6 00 00 00\n"
    "thud     00 00 0C 06 F8 F5 F8 F5 00 00 00\n"
    "metal    07 01 08 06 F4 F4 84 84 00 00 00\n"
    "sweep    21 21 1E 06 F0 F0 0F 0F 00 00 00\n"
    "wail     21 61 18 06 F2 F2 0F 0F 00 00 00\n"
    "hiss     2F 2E 00 04 F8 F6 04 06 00 01 00\n"
    "blast    2E 2F 00 00 F4 F3 F4 F4 00 01 00\n";

// ---- effects ---------------------------------------------------------------------

struct Effect {
    int priority;
    const char* instrument;
    int block;
    std::vector<int> notes;  // F-number low bytes, 0 for a rest
};

void Sweep(std::vector<int>& notes, int from, int to, int count) {
    for (int i = 0; i < count; ++i) notes.push_back(from + (to - from) * i / (count > 1 ? count - 1 : 1));
}

void Hold(std::vector<int>& notes, int f, int count) { notes.insert(notes.end(), count, f); }

Effect Blip(int priority, int f, int count) {
    Effect e{priority, "blip", 5, {}};
    Hold(e.notes, f, count);
    return e;
}

Effect Arpeggio(int priority, int block, std::vector<int> steps, int each) {
    Effect e{priority, "blip", block, {}};
    for (int f : steps) Hold(e.notes, f, each);
    return e;
}

Effect Shot(int priority, int count, int block) {
    Effect e{priority, "shot", block, {}};
    Sweep(e.notes, 220, 120, count);
    return e;
}

Effect Cry(int priority, int block, int from, int to, int count, uint32_t seed, const char* instrument = "wail") {
    Effect e{priority, instrument, block, {}};
    Random r(seed);
    for (int i = 0; i < count; ++i) {
        int f = from + (to - from) * i / count + static_cast<int>(r.Signed() * 6);
        e.notes.push_back(f < 1 ? 1 : f > 255 ? 255 : f);
    }
    return e;
}

std::vector<Effect> MakeEffects() {
    std::vector<Effect> e(87, Blip(5, 150, 6));  // the unused numbers keep a short blip
    e[0] = Effect{1, "thud", 2, {}};
    Sweep(e[0].notes, 70, 40, 6);
    e[4] = Blip(10, 190, 4);
    e[5] = Blip(10, 150, 3);
    e[6] = Effect{20, "thud", 3, {}};
    Sweep(e[6].notes, 90, 50, 12);
    e[8] = Effect{30, "sweep", 6, {}};
    Sweep(e[8].notes, 200, 120, 14);
    e[9] = Cry(100, 4, 250, 50, 240, 9);
    e[10] = Cry(40, 5, 200, 80, 60, 10);
    e[11] = Shot(45, 10, 3);
    e[12] = Arpeggio(35, 6, {150, 190, 230}, 6);
    e[16] = Blip(5, 170, 8);
    e[18] = Effect{25, "sweep", 2, {}};
    Sweep(e[18].notes, 100, 200, 100);
    e[19] = Effect{25, "sweep", 2, {}};
    Sweep(e[19].notes, 200, 100, 90);
    Hold(e[19].notes, 0, 4);
    Hold(e[19].notes, 60, 8);
    e[20] = Blip(0, 100, 5);
    e[21] = Cry(50, 4, 180, 210, 50, 21, "buzz");
    const int sentryDeaths[8] = {29, 22, 25, 73, 74, 76, 77, 78};
    for (int i = 0; i < 8; ++i) e[sentryDeaths[i]] = Cry(55, 4, 200 - 8 * i, 70 + 5 * i, 90 + 10 * i, 100 + i);
    e[23] = Effect{30, "sweep", 6, {}};
    Sweep(e[23].notes, 100, 250, 10);
    e[24] = Shot(45, 14, 4);
    e[26] = Shot(45, 12, 3);
    e[28] = Blip(10, 210, 6);
    e[30] = Arpeggio(35, 5, {120, 160, 200, 240}, 5);
    e[31] = Arpeggio(35, 6, {180, 0, 180}, 4);
    e[32] = Arpeggio(12, 5, {160, 200, 240}, 4);
    e[33] = Arpeggio(35, 5, {140, 180, 210}, 6);
    e[34] = Arpeggio(35, 5, {140, 180, 210, 250}, 6);
    e[35] = Arpeggio(35, 6, {130, 170}, 6);
    e[36] = Arpeggio(35, 6, {130, 170, 200}, 6);
    e[37] = Arpeggio(35, 6, {130, 170, 200, 240}, 6);
    e[45] = Arpeggio(35, 7, {130, 170, 200, 240, 200, 240}, 6);
    e[38] = Arpeggio(80, 5, {130, 160, 200, 130, 160, 200, 240, 240}, 14);
    e[39] = Arpeggio(12, 5, {240, 200, 160}, 4);
    e[40] = Effect{90, "metal", 3, {}};
    Hold(e[40].notes, 80, 10);
    Sweep(e[40].notes, 120, 220, 110);
    e[41] = Effect{50, "buzz", 5, {}};
    Sweep(e[41].notes, 180, 140, 12);
    Hold(e[41].notes, 0, 8);
    Sweep(e[41].notes, 190, 140, 12);
    e[42] = Blip(15, 220, 8);
    e[43] = Arpeggio(16, 5, {160, 200, 240}, 10);
    e[44] = Arpeggio(36, 6, {120, 150, 180, 210, 240, 210, 180, 150, 120, 150}, 6);
    e[46] = Effect{25, "thud", 1, {}};
    Sweep(e[46].notes, 60, 90, 80);
    e[47] = Effect{16, "buzz", 3, {}};
    Sweep(e[47].notes, 160, 80, 40);
    e[48] = Arpeggio(17, 5, {130, 160, 200, 240, 240, 240}, 10);
    const int deaths[] = {50, 52, 56, 65, 67, 83};
    for (int n : deaths) e[n] = Cry(70, 4, 190, 60, 140, static_cast<uint32_t>(n));
    const int bossDeaths[] = {54, 57, 63, 79, 84};
    for (int n : bossDeaths) e[n] = Cry(75, 3, 230, 40, 230, static_cast<uint32_t>(n));
    const int alerts[] = {51, 55, 62, 64, 66, 81, 82};
    for (int n : alerts) e[n] = Cry(60, 4, 170 + n % 5 * 10, 220, 60, static_cast<uint32_t>(n), "buzz");
    e[53] = Cry(75, 3, 150, 230, 90, 53, "buzz");
    e[58] = Shot(45, 12, 3);
    e[59] = Shot(45, 16, 2);
    e[60] = Shot(45, 8, 4);
    e[85] = Shot(45, 20, 2);
    e[61] = Effect{40, "blip", 3, {}};
    for (int i = 0; i < 12; ++i) Hold(e[61].notes, 60 + (i * 37) % 50, 5);
    e[68] = Effect{42, "shot", 5, {}};
    Sweep(e[68].notes, 120, 200, 8);
    e[69] = Effect{44, "hiss", 6, {}};
    Hold(e[69].notes, 200, 30);
    e[70] = Effect{40, "thud", 1, {}};
    Sweep(e[70].notes, 80, 40, 16);
    e[72] = Cry(70, 4, 120, 240, 140, 72, "buzz");
    e[75] = Cry(55, 5, 250, 100, 120, 75);
    e[80] = Effect{34, "metal", 5, {}};
    Hold(e[80].notes, 180, 4);
    Hold(e[80].notes, 0, 2);
    Hold(e[80].notes, 140, 4);
    e[86] = Effect{48, "blast", 2, {}};
    Sweep(e[86].notes, 120, 40, 70);
    return e;
}

std::string EffectsText() {
    std::string text =
        "# The 87 sound effects, one per line:\n"
        "#   sound priority instrument block notes...\n"
        "# Notes are F-number low bytes in hex (pitch ~ F x 0.0474 x 2^block Hz), -- is a rest,\n"
        "# xx*n repeats a byte n times. One note lasts 1/140 s. Higher priorities cut lower ones off.\n";
    std::vector<Effect> effects = MakeEffects();
    for (size_t n = 0; n < effects.size(); ++n) {
        const Effect& e = effects[n];
        text +=
            std::to_string(n) + " " + std::to_string(e.priority) + " " + e.instrument + " " + std::to_string(e.block);
        for (size_t i = 0; i < e.notes.size();) {
            size_t run = 1;
            while (i + run < e.notes.size() && e.notes[i + run] == e.notes[i]) ++run;
            char cell[16];
            if (e.notes[i] == 0)
                std::snprintf(cell, sizeof cell, " --");
            else
                std::snprintf(cell, sizeof cell, " %02X", e.notes[i]);
            text += cell;
            if (run > 1) text += "*" + std::to_string(run);
            i += run;
        }
        text += "\n";
    }
    return text;
}

// ---- songs -------------------------------------------------------------------------

// Every song is one loop of six sections: an intro, A, B, a break, A again and
// a turnaround that leads back into the intro. Each has a groove of its own
// (kick, snare and hat steps, and a bass rhythm over chord degrees).
struct Mood {
    int song;
    const char* title;
    const char* purpose;  // where the game plays it
    int root;             // semitone of the key's root above C
    int scale;            // 0 minor, 1 major, 2 dorian, 3 phrygian
    int tempo;            // ticks (1/700 s) per row
    int steps;            // rows per bar: 16 (four beats) or 12 (three)
    int energy;           // 0 calm, 1 steady, 2 driving
    const char* lead;
    const char* arp;
};

const Mood moods[] = {
    {3, "Cold Descent", "the Frozen Outpost (map 0); map slots 4, 30, 34", 9, 0, 84, 16, 1, "lead", "pluck"},
    {11, "Iron Corridors", "the Barracks (map 1); map slots 5, 31, 35", 4, 3, 78, 16, 2, "brass", "pluck"},
    {9, "Barracks at Dusk", "the Inner Keep (map 2); map slots 6, 32, 36", 2, 2, 74, 16, 2, "lead", "bell"},
    {12, "Steel Watch", "map slots 3, 7, 33, 37", 7, 0, 80, 16, 2, "brass", "pluck"},
    {2, "The Inner Keep", "map slots 8, 18, 38, 48", 0, 0, 72, 16, 2, "lead", "pluck"},
    {0, "Warden's Court", "map slots 9, 39", 5, 3, 96, 12, 1, "brass", "bell"},
    {8, "Frost Cellars", "map slots 10, 14, 40, 44", 11, 2, 110, 12, 0, "softlead", "bell"},
    {18, "Lantern Halls", "map slots 11, 15, 41, 45", 1, 0, 86, 16, 1, "bell", "pluck"},
    {17, "Ashen Stair", "map slots 12, 17, 42, 47", 6, 3, 76, 16, 2, "lead", "pluck"},
    {4, "Night Patrol", "map slots 13, 16, 43, 46", 3, 0, 82, 16, 1, "brass", "pluck"},
    {1, "Hidden Vault", "map slots 19, 49", 8, 2, 104, 12, 0, "bell", "pluck"},
    {19, "Last Garrison", "map slots 28, 58", 10, 0, 70, 16, 2, "brass", "pluck"},
    {6, "Grey Ramparts", "map slots 20, 24, 50, 54", 5, 0, 88, 16, 1, "lead", "bell"},
    {20, "Snowbound Gate", "map slots 21, 25, 51, 55", 0, 2, 118, 12, 0, "softlead", "bell"},
    {22, "Embers Below", "map slots 22, 26, 52, 56", 2, 3, 74, 16, 2, "lead", "pluck"},
    {21, "Black Banners", "map slots 23, 27, 53, 57", 7, 0, 80, 16, 2, "brass", "pluck"},
    {26, "Throne of Rust", "map slot 29", 4, 3, 68, 16, 2, "brass", "pluck"},
    {15, "Far Reaches", "map slot 59", 9, 2, 100, 12, 0, "softlead", "bell"},
    {7, "Tarvosk", "the title screen", 2, 0, 96, 16, 0, "organ", "bell"},
    {14, "War Room", "the control panel, in the title loop and in play", 9, 0, 98, 16, 0, "softlead", "pluck"},
    {16, "Sector Clear", "the level-completed screen", 0, 1, 80, 16, 1, "bell", "pluck"},
    {24, "Roll of Honour", "the high scores, the victory screen and the ending", 7, 1, 120, 12, 0, "brass", "bell"},
};

const int scales[4][7] = {
    {0, 2, 3, 5, 7, 8, 10},  // minor
    {0, 2, 4, 5, 7, 9, 11},  // major
    {0, 2, 3, 5, 7, 9, 10},  // dorian
    {0, 1, 3, 5, 7, 8, 10},  // phrygian
};

// Chord roots as scale degrees, one per bar, for the A and B sections.
const int progressions[6][8] = {
    {0, 5, 2, 6, 0, 5, 3, 4}, {0, 3, 0, 4, 5, 3, 6, 4}, {0, 6, 5, 6, 0, 2, 3, 4},
    {0, 4, 5, 3, 0, 4, 1, 4}, {5, 3, 0, 4, 5, 3, 6, 4}, {3, 0, 5, 6, 3, 0, 2, 4},
};
const int breakChords[3][4] = {{5, 5, 3, 3}, {3, 3, 6, 6}, {5, 6, 5, 6}};

enum Section { INTRO, SECTION_A, SECTION_B, BREAK, SECTION_A2, TURNAROUND };
const char* const sectionNames[] = {"intro", "A", "B", "break", "A", "turnaround"};
const int sectionBars[] = {4, 8, 8, 4, 8, 2};
constexpr double SHORTESTLOOP = 64;  // seconds; a shorter form plays B a second time

// The sections of a song's loop: a fast song plays B again after the second A.
std::vector<Section> Form(const Mood& m) {
    std::vector<Section> form = {INTRO, SECTION_A, SECTION_B, BREAK, SECTION_A2, TURNAROUND};
    int bars = 0;
    for (Section s : form) bars += sectionBars[s];
    if (bars * m.steps * m.tempo < SHORTESTLOOP * MUSICTICKRATE) form.insert(form.end() - 1, SECTION_B);
    return form;
}

std::string NoteName(int midi) {
    static const char* names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    while (midi < 12) midi += 12;
    while (midi > 12 * 8 + 11) midi -= 12;
    return std::string(names[midi % 12]) + std::to_string(midi / 12 - 1);
}

// The midi note of scale degree d (any integer) above the key's root at octave o.
int Degree(const Mood& m, int d, int octave) {
    int o = d >= 0 ? d / 7 : (d - 6) / 7;
    int step = d - 7 * o;
    return 12 * (octave + 1 + o) + m.root + scales[m.scale][step];
}

// A song's groove: which rows of a bar the drums strike and the bass plays,
// and the chord degree (0 root, 4 fifth, 7 octave ...) of each bass note. No
// two songs share their drum steps or their bass rhythm.
struct Groove {
    std::vector<bool> kick, snare, hat, bass;
    std::vector<int> bassDegree;
    bool bassStaccato;
    std::string Drums() const {
        std::string k;
        for (const auto* v : {&kick, &snare, &hat})
            for (bool b : *v) k += b ? 'x' : '.';
        return k;
    }
    std::string BassRhythm() const {
        std::string k(bassStaccato ? "=" : "-");
        for (bool b : bass) k += b ? 'x' : '.';
        return k;
    }
};

Groove MakeGroove(const Mood& m, Random& r) {
    const int n = m.steps, beat = 4;
    Groove g;
    g.kick.assign(n, false);
    g.snare.assign(n, false);
    g.hat.assign(n, false);
    g.bass.assign(n, false);
    g.bassDegree.assign(n, 0);
    g.kick[0] = true;
    int kicks = 1 + m.energy + r.Below(2);
    for (int i = 0; i < kicks; ++i) g.kick[(2 * r.Below(n / 2) + (r.Below(3) == 0 ? 1 : 0)) % n] = true;
    // The backbeat: beats 2 and 4 (or beat 3 of a three-beat bar, or a
    // half-time beat 3), with a ghost stroke or two.
    if (n == 12) {
        g.snare[r.Below(2) ? 8 : 4] = true;
    } else if (m.energy == 0 || r.Below(4) == 0) {
        g.snare[8] = true;
    } else {
        g.snare[4] = g.snare[12] = true;
    }
    for (int i = 0; i < m.energy; ++i)
        if (r.Below(2)) g.snare[(2 * r.Below(n / 2) + 1) % n] = true;
    g.snare[0] = false;
    int hatEvery = m.energy == 2 && r.Below(2) ? 1 : 2;
    int hatStart = m.energy == 0 && r.Below(2) ? 2 : 0;
    for (int i = hatStart; i < n; i += hatEvery) g.hat[i] = r.Below(8) != 0;
    if (m.energy == 0) g.hat[0] = false;
    // Bass: the downbeat, then a few more notes on eighths or sixteenths.
    static const int degrees[] = {0, 0, 0, 4, 7, 2, -1};
    g.bass[0] = true;
    int notes = 2 + m.energy * 2 + r.Below(3);
    for (int i = 0; i < notes; ++i) {
        int at = m.energy == 2 ? r.Below(n) : beat / 2 * r.Below(n / 2);
        g.bass[at] = true;
        g.bassDegree[at] = degrees[r.Below(7)];
    }
    g.bassDegree[0] = 0;
    g.bassStaccato = r.Below(2) == 0;
    return g;
}

// A two-bar melody: rows where a note starts and its scale degree relative to
// the bar's chord; -100 marks a release.
struct Motif {
    std::vector<int> degree;  // per row of the two bars
};
constexpr int NOMOTIFNOTE = 100, RELEASE = -100;

Motif MakeMotif(const Mood& m, Random& r) {
    Motif mo;
    mo.degree.assign(2 * m.steps, NOMOTIFNOTE);
    int d = 2 * r.Below(3);
    for (int row = 0; row < 2 * m.steps; row += 2) {
        bool strong = row % m.steps == 0;
        if (strong) {
            d = 2 * r.Below(3);
            mo.degree[row] = d;
        } else if (r.Below(5) < 3) {
            d += r.Below(5) - 2;
            if (d < -3) d = -3;
            if (d > 8) d = 8;
            mo.degree[row] = d;
        } else if (r.Below(6) == 0) {
            mo.degree[row] = RELEASE;
        }
        if (m.energy == 2 && !strong && r.Below(5) == 0 && row + 1 < 2 * m.steps) mo.degree[row + 1] = d + 1;
    }
    mo.degree[2 * m.steps - 2] = RELEASE;  // a breath before the phrase repeats
    return mo;
}

// The cells of one song, voice by voice, filled bar by bar.
struct Grid {
    std::vector<std::vector<std::string>> rows;  // [row][voice]
    void Put(int row, int voice, const std::string& cell) { rows[row][voice] = cell; }
};

enum Voice { V_BASS, V_LEAD, V_PAD1, V_PAD2, V_ARP, V_KICK, V_SNARE, V_HAT, VOICES };

void WriteDrums(const Mood& m, const Groove& g, Grid& grid, int top, Section s, bool lastBar) {
    const int n = m.steps;
    int fillFrom = lastBar ? (m.energy == 2 ? n / 2 : n - 4) : n;
    for (int i = 0; i < n; ++i) {
        int row = top + i;
        bool sparse = s == INTRO || s == BREAK;
        if (i >= fillFrom && s != BREAK) {
            // A fill: sixteenth snare strokes over a falling tom line on the kick voice.
            grid.Put(row, V_SNARE, "C-4");
            if ((i - fillFrom) % 2 == 0) grid.Put(row, V_KICK, NoteName(Degree(m, 4 - (i - fillFrom) / 2, 2)));
            continue;
        }
        if (g.kick[i] && (!sparse || i == 0)) grid.Put(row, V_KICK, "C-2");
        if (g.snare[i] && !sparse) grid.Put(row, V_SNARE, "C-4");
        if (g.hat[i] && (s != BREAK || i % 4 == 0)) grid.Put(row, V_HAT, i % 4 == 0 ? "C-6" : "G-5");
    }
}

void WriteBass(const Mood& m, const Groove& g, Grid& grid, int top, Section s, int chord) {
    const int n = m.steps;
    for (int i = 0; i < n; ++i) {
        // The intro and the break keep the rhythm on the chord's root.
        if (g.bass[i]) {
            int degree = s == INTRO || s == BREAK ? 0 : g.bassDegree[i];
            grid.Put(top + i, V_BASS, NoteName(Degree(m, chord + degree, 2)));
        } else if (g.bassStaccato && i + 1 < n && g.bass[i + 1]) {
            grid.Put(top + i, V_BASS, "===");
        }
    }
}

void WriteArp(const Mood& m, Grid& grid, int top, int chord, Section s) {
    const int n = m.steps;
    int every = m.energy == 2 && s != BREAK ? 1 : 2;
    static const int shape[8] = {0, 2, 4, 7, 4, 2, 0, 4};
    for (int i = 0; i < n; i += every)
        grid.Put(top + i, V_ARP, NoteName(Degree(m, chord + shape[(i / every) % 8], 4 + (s == SECTION_A2))));
}

void WriteLead(const Mood& m, const Motif& motif, Grid& grid, int top, int chord, int barInSection, int octave,
               bool cadence) {
    const int n = m.steps;
    int half = barInSection % 2;
    for (int i = 0; i < n; ++i) {
        int d = motif.degree[half * n + i];
        if (cadence) d = i == 0 ? 0 : (i == n / 2 ? 4 : (i == n - 2 ? RELEASE : NOMOTIFNOTE));
        if (d == NOMOTIFNOTE) continue;
        grid.Put(top + i, V_LEAD, d == RELEASE ? "===" : NoteName(Degree(m, chord + d, octave)));
    }
}

std::string SongText(const Mood& m, const Groove& groove) {
    Random r(static_cast<uint32_t>(m.song) * 7919u + 17u);
    const int progA = r.Below(6), progB = (progA + 1 + r.Below(5)) % 6, brk = r.Below(3);
    Motif motifA = MakeMotif(m, r), motifB = MakeMotif(m, r), motifA2 = motifA;
    // The second A keeps the first's rhythm with new turns in its second half.
    Motif variation = MakeMotif(m, r);
    for (int i = m.steps; i < 2 * m.steps; ++i)
        if (motifA2.degree[i] != NOMOTIFNOTE && variation.degree[i] != NOMOTIFNOTE)
            motifA2.degree[i] = variation.degree[i];
    const std::vector<Section> form = Form(m);
    int totalBars = 0;
    std::string shape;
    for (Section s : form) {
        totalBars += sectionBars[s];
        shape +=
            (shape.empty() ? "" : ", ") + std::string(sectionNames[s]) + " (" + std::to_string(sectionBars[s]) + ")";
    }
    Grid grid;
    grid.rows.assign(static_cast<size_t>(totalBars * m.steps), std::vector<std::string>(VOICES, "---"));
    int bar = 0;
    for (Section s : form) {
        for (int b = 0; b < sectionBars[s]; ++b, ++bar) {
            int top = bar * m.steps;
            bool last = b == sectionBars[s] - 1;
            int chord = 0;
            switch (s) {
                case INTRO: chord = b < 2 ? 0 : progressions[progA][6 + b - 2]; break;
                case SECTION_A:
                case SECTION_A2: chord = progressions[progA][b]; break;
                case SECTION_B: chord = progressions[progB][b]; break;
                case BREAK: chord = breakChords[brk][b]; break;
                case TURNAROUND: chord = b == 0 ? 3 : 4; break;
            }
            WriteDrums(m, groove, grid, top, s, last);
            WriteBass(m, groove, grid, top, s, chord);
            grid.Put(top, V_PAD1, NoteName(Degree(m, chord + 2, 3)));
            grid.Put(top, V_PAD2, NoteName(Degree(m, chord + 4, 3)));
            if (s == SECTION_B || s == BREAK || s == SECTION_A2 || (s == INTRO && b >= 2))
                WriteArp(m, grid, top, chord, s);
            if (s == SECTION_A && b == 0) grid.Put(top, V_ARP, "===");
            switch (s) {
                case SECTION_A: WriteLead(m, motifA, grid, top, chord, b, 4, last); break;
                case SECTION_A2: WriteLead(m, b < 4 ? motifA : motifA2, grid, top, chord, b, 4, last); break;
                case SECTION_B: WriteLead(m, motifB, grid, top, chord, b, 4 + (b >= 4), last); break;
                case BREAK:
                    if (b % 2 == 0) grid.Put(top, V_LEAD, NoteName(Degree(m, chord + 4, 4)));
                    if (b % 2 == 1) grid.Put(top + m.steps / 2, V_LEAD, "===");
                    break;
                case TURNAROUND: grid.Put(top, V_LEAD, NoteName(Degree(m, chord + (b == 0 ? 2 : 1), 4))); break;
                case INTRO:
                    if (b == 0) grid.Put(top, V_LEAD, "===");
                    break;
            }
        }
    }
    std::string text = "# " + std::string(m.title) + ": " + m.purpose + ".\n";
    text += "# Bars per section: " + shape + "; then the loop.\n";
    text += "# One row per line, one cell per voice: a note (C-4, C#4), --- holds, === releases.\n";
    text += "tempo " + std::to_string(m.tempo) + "\n";
    text += "bar " + std::to_string(m.steps) + "\n";
    const char* instruments[VOICES] = {"bass", m.lead, "pad", "pad", m.arp, "kick", "snare", "hat"};
    for (int v = 0; v < VOICES; ++v) text += "voice " + std::to_string(v + 1) + " " + instruments[v] + "\n";
    text += "rows\n";
    for (size_t row = 0; row < grid.rows.size(); ++row) {
        std::string line;
        for (const std::string& c : grid.rows[row]) line += (line.empty() ? "" : " ") + c;
        text += line + "\n";
    }
    return text;
}

// Every song's groove, each different from all the others.
std::vector<Groove> MakeGrooves() {
    std::vector<Groove> grooves;
    std::vector<std::string> drums, basses;
    for (const Mood& m : moods) {
        for (uint32_t attempt = 0;; ++attempt) {
            Random r(static_cast<uint32_t>(m.song) * 104729u + attempt * 31u + 5u);
            Groove g = MakeGroove(m, r);
            std::string drum = g.Drums(), bass = g.BassRhythm();
            bool repeated = false;
            for (size_t i = 0; i < drums.size(); ++i) repeated = repeated || drums[i] == drum || basses[i] == bass;
            if (repeated) continue;
            drums.push_back(drum);
            basses.push_back(bass);
            grooves.push_back(g);
            break;
        }
    }
    return grooves;
}

// ---- digitized sounds --------------------------------------------------------------

using Samples = std::vector<double>;  // -1..1 at DIGIRATE

// Two-pole resonator at `hz` with bandwidth `width` Hz, normalised near unity gain.
struct Resonator {
    double a1, a2, gain, y1 = 0, y2 = 0;
    Resonator(double hz, double width) { Retune(hz, width); }
    // A new centre and width that keep the filter's state (moving formants).
    void Retune(double hz, double width) {
        double r = std::exp(-PI * width / DIGIRATE);
        a1 = 2 * r * std::cos(2 * PI * hz / DIGIRATE);
        a2 = -r * r;
        gain = 1 - r;
    }
    double Step(double x) {
        double y = gain * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

int Frames(double seconds) { return static_cast<int>(seconds * DIGIRATE); }

double Envelope(int i, int n, double attack, double curve) {
    double t = static_cast<double>(i) / DIGIRATE;
    double a = t < attack ? t / attack : 1.0;
    double left = 1.0 - static_cast<double>(i) / n;
    return a * std::pow(left, curve);
}

// A gunshot: a noise crack over a falling low thump.
Samples Gunshot(double seconds, double thumpHz, double brightness, uint32_t seed) {
    Random r(seed);
    int n = Frames(seconds);
    Samples s(n);
    Resonator body(thumpHz * 3, 600);
    double lp = 0, phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / DIGIRATE;
        double noise = r.Signed();
        lp += brightness * (noise - lp);
        phase += 2 * PI * thumpHz * (1.0 - 0.6 * t / seconds) / DIGIRATE;
        double crack = lp * std::exp(-t * 28) + body.Step(noise) * 4 * std::exp(-t * 18);
        double thump = std::sin(phase) * std::exp(-t * 14);
        s[i] = 0.8 * crack + 0.6 * thump;
    }
    return s;
}

// Filtered noise under a tone gliding from `from` to `to` Hz: doors, walls, machines.
Samples Machine(double seconds, double from, double to, double roughness, double toneLevel, uint32_t seed) {
    Random r(seed);
    int n = Frames(seconds);
    Samples s(n);
    Resonator rumble(180, 300);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double x = static_cast<double>(i) / n;
        phase += 2 * PI * (from + (to - from) * x) / DIGIRATE;
        double tone = std::sin(phase) + 0.3 * std::sin(3 * phase);
        double grind = rumble.Step(r.Signed()) * 5 * (1.0 + roughness * std::sin(2 * PI * 23 * i / DIGIRATE));
        s[i] = (toneLevel * tone + grind) * Envelope(i, n, 0.05, 0.3);
    }
    return s;
}

Samples Thud(double seconds, double hz, uint32_t seed) {
    Random r(seed);
    int n = Frames(seconds);
    Samples s(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / DIGIRATE;
        phase += 2 * PI * hz * (1.0 - 0.5 * t / seconds) / DIGIRATE;
        s[i] = (std::sin(phase) + 0.3 * r.Signed() * std::exp(-t * 40)) * std::exp(-t * 10);
    }
    return s;
}

Samples Gurgle(double seconds, uint32_t seed) {
    Random r(seed);
    int n = Frames(seconds);
    Samples s(n);
    double phase = 0, hz = 200;
    for (int i = 0; i < n; ++i) {
        if (i % 300 == 0) hz = 120 + r.Below(260);
        phase += 2 * PI * hz / DIGIRATE;
        s[i] = std::sin(phase) * std::sin(PI * (i % 300) / 300.0) * Envelope(i, n, 0.02, 0.5);
    }
    return s;
}

Samples Concat(Samples a, const Samples& b, double gapSeconds) {
    a.insert(a.end(), static_cast<size_t>(Frames(gapSeconds)), 0.0);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- speech: a pulse source with a pitch contour through moving formants -----------

// A voice: its pitch, the size of its vocal tract (formants scale by
// 1 / size), and how breathy and rough it sounds.
struct Speaker {
    double pitch;   // Hz of a calm syllable
    double size;    // 1 for a man's voice, larger for bigger bodies
    double breath;  // aspiration mixed into the source, 0..1
    double rough;   // random pitch and level jitter per period, 0..1
};

// One syllable: an optional consonant before the vowel and after it, the
// vowel, its length, and its pitch contour as multiples of the speaker's
// pitch at the start, at the peak (at `peakAt` of the way) and at the end.
struct Syllable {
    char onset;  // 0 none; 'k' 't' 'p' 'g' 'd' bursts, 's' 'x' (sh) 'f' 'h' noise
    char vowel;  // 'a' 'e' 'i' 'o' 'u' 'y' (as in cat) 'r' (as in bird)
    double seconds;
    double from, peak, to, peakAt;
    double level;
    char coda;       // 0 none, or a consonant as above
    double tremble;  // depth of a 7 Hz wobble in pitch (cries)
};

struct Formants {
    double f1, f2, f3;
};

Formants VowelFormants(char vowel, double size) {
    Formants f{730, 1090, 2440};
    switch (vowel) {
        case 'e': f = {530, 1840, 2480}; break;
        case 'i': f = {300, 2200, 2900}; break;
        case 'o': f = {570, 840, 2410}; break;
        case 'u': f = {320, 870, 2240}; break;
        case 'y': f = {660, 1720, 2410}; break;
        case 'r': f = {490, 1350, 1690}; break;
        default: break;
    }
    auto scale = [size](double hz) { return std::min(hz / size, 3300.0); };
    return {scale(f.f1), scale(f.f2), scale(f.f3)};
}

// Noise shaped by a resonator: the colour of a consonant.
struct ConsonantShape {
    double hz, width, seconds, level;
    bool burst;  // a plosive: a short crack after a closure
};

ConsonantShape ConsonantOf(char c) {
    switch (c) {
        case 'k': return {1900, 900, 0.035, 1.0, true};
        case 'g': return {1500, 800, 0.025, 0.7, true};
        case 't': return {3000, 1200, 0.03, 1.0, true};
        case 'd': return {2600, 1100, 0.02, 0.7, true};
        case 'p': return {900, 900, 0.03, 0.9, true};
        case 's': return {3100, 700, 0.12, 0.55, false};
        case 'x': return {2300, 900, 0.13, 0.6, false};
        case 'f': return {1800, 2500, 0.10, 0.3, false};
        default: return {1200, 2000, 0.07, 0.35, false};  // 'h'
    }
}

constexpr double VOWELLEVEL = 0.3, CONSONANTLEVEL = 0.2, ASPIRATIONLEVEL = 0.05;  // RMS of each part

class Speech {
  public:
    Speech(const Speaker& speaker, uint32_t seed)
        : who(speaker), r(seed), f1(500, 80), f2(1500, 110), f3(2500, 160), noiseColour(2000, 1000) {}

    void Say(const Syllable& s) {
        if (s.onset) Consonant(s.onset, s.level, s.vowel);
        Vowel(s);
        if (s.coda) Consonant(s.coda, s.level * 0.8, s.vowel);
    }
    void Pause(double seconds) { out.insert(out.end(), static_cast<size_t>(Frames(seconds)), 0.0); }
    Samples Take() { return out; }

  private:
    // A Rosenberg glottal pulse, differentiated as the lips radiate it.
    static double Pulse(double p) {
        if (p < 0.4) return 0.5 * (1 - std::cos(PI * p / 0.4));
        if (p < 0.56) return std::cos(PI * (p - 0.4) / 0.32);
        return 0;
    }

    void Consonant(char c, double level, char vowel) {
        ConsonantShape shape = ConsonantOf(c);
        if (shape.burst) Pause(0.03);  // the closure before the crack
        noiseColour = Resonator(shape.hz, shape.width);
        Formants target = VowelFormants(vowel, who.size);
        Tune(target);
        int n = Frames(shape.seconds);
        Samples part;
        for (int i = 0; i < n; ++i) {
            double x = static_cast<double>(i) / n;
            double envelope = shape.burst ? std::exp(-x * 5) : std::sin(PI * x);
            double noise = r.Signed();
            // 'h' is breath through the coming vowel's formants; the others are their own colour.
            part.push_back((c == 'h' ? Formant(noise) : noiseColour.Step(noise)) * envelope);
        }
        Append(part, CONSONANTLEVEL * shape.level * level);
        if (shape.burst) {  // aspiration into the vowel
            part.clear();
            for (int i = 0, n2 = Frames(0.025); i < n2; ++i) part.push_back(Formant(r.Signed()) * (1.0 - 0.5 * i / n2));
            Append(part, ASPIRATIONLEVEL * level);
        }
    }

    // Adds a part scaled to an RMS level, so that vowels and consonants keep
    // their balance whatever the filters' gains.
    void Append(const Samples& part, double rms) {
        double sum = 1e-12;
        for (double v : part) sum += v * v;
        double scale = rms / std::sqrt(sum / static_cast<double>(part.empty() ? 1 : part.size()));
        for (double v : part) out.push_back(v * scale);
    }

    void Tune(const Formants& f) {
        f1.Retune(f.f1, 70 * who.size);
        f2.Retune(f.f2, 100);
        f3.Retune(f.f3, 150);
    }

    double Formant(double x) { return f1.Step(x) * 1.0 + f2.Step(x) * 0.7 + f3.Step(x) * 0.35; }

    void Vowel(const Syllable& s) {
        Formants start = current, end = VowelFormants(s.vowel, who.size);
        if (!started) start = end;
        started = true;
        int n = Frames(s.seconds);
        double jitter = 0, shimmer = 1;
        Samples part;
        for (int i = 0; i < n; ++i) {
            double x = static_cast<double>(i) / n;
            // Pitch: from -> peak -> end along two half cosines.
            double m = x < s.peakAt
                           ? s.from + (s.peak - s.from) * 0.5 * (1 - std::cos(PI * x / s.peakAt))
                           : s.peak + (s.to - s.peak) * 0.5 * (1 - std::cos(PI * (x - s.peakAt) / (1 - s.peakAt)));
            // No voice falls below a growl of 55 Hz.
            double hz =
                std::max(55.0, who.pitch * m) * (1 + s.tremble * std::sin(2 * PI * 7 * i / DIGIRATE)) * (1 + jitter);
            phase += hz / DIGIRATE;
            if (phase >= 1) {
                phase -= 1;
                jitter = who.rough * 0.04 * r.Signed();
                shimmer = 1 + who.rough * 0.3 * r.Signed();
            }
            double glottal = Pulse(phase) - lastPulse;
            lastPulse = Pulse(phase);
            double source = glottal * 8 * shimmer + who.breath * 0.4 * r.Signed();
            // Formants glide from the last vowel over the first 60 ms.
            double glide = std::min(1.0, static_cast<double>(i) / Frames(0.06));
            current = {start.f1 + (end.f1 - start.f1) * glide, start.f2 + (end.f2 - start.f2) * glide,
                       start.f3 + (end.f3 - start.f3) * glide};
            if (i % 32 == 0) Tune(current);
            double attack = std::min(1.0, static_cast<double>(i) / Frames(0.025));
            double release = std::min(1.0, static_cast<double>(n - i) / Frames(0.08));
            part.push_back(Formant(source) * attack * release);
        }
        Append(part, VOWELLEVEL * s.level);
    }

    Speaker who;
    Random r;
    Resonator f1, f2, f3, noiseColour;
    Formants current{730, 1090, 2440};
    bool started = false;
    double phase = 0, lastPulse = 0;
    Samples out;
};

Samples Speak(const Speaker& who, std::initializer_list<Syllable> syllables, uint32_t seed) {
    Speech speech(who, seed);
    for (const Syllable& s : syllables) speech.Say(s);
    speech.Pause(0.01);
    return speech.Take();
}

// The enemy kinds' voices, from the smallest body to the largest.
const Speaker decoyVoice{250, 0.85, 0.35, 0.1}, darterVoice{215, 0.9, 0.25, 0.2}, eliteVoice{184, 0.95, 0.1, 0.1},
    bomberVoice{160, 1.0, 0.2, 0.35}, sentryVoice{140, 1.0, 0.15, 0.15}, captainVoice{122, 1.05, 0.1, 0.1},
    gunnerVoice{112, 1.1, 0.2, 0.3}, wardenVoice{93, 1.15, 0.1, 0.2}, warden2Voice{86, 1.2, 0.25, 0.3},
    bruteVoice{77, 1.3, 0.3, 0.6}, bossVoice{68, 1.35, 0.15, 0.4}, armouredVoice{60, 1.4, 0.2, 0.5};

// A shouted one- or two-syllable alert: a rise onto the stressed vowel.
Samples Alert(const Speaker& who, char c1, char v1, char coda1, char c2, char v2, char coda2, uint32_t seed) {
    if (v2 == 0) return Speak(who, {{c1, v1, 0.32, 1.05, 1.4, 1.0, 0.35, 1.0, coda1, 0.0}}, seed);
    return Speak(
        who,
        {{c1, v1, 0.16, 1.1, 1.45, 1.25, 0.4, 1.0, coda1, 0.0}, {c2, v2, 0.26, 1.2, 1.3, 0.85, 0.25, 0.9, coda2, 0.0}},
        seed);
}

// A death cry: a gasp, a jump up, a trembling fall, and a breath at the end.
Samples DeathCry(const Speaker& who, char onset, char vowel, double seconds, uint32_t seed) {
    return Speak(who,
                 {{onset, vowel, seconds * 0.72, 1.2, 1.5, 0.6, 0.18, 1.0, 0, 0.03},
                  {'h', 'r', seconds * 0.16, 0.55, 0.5, 0.4, 0.5, 0.4, 0, 0.05}},
                 seed);
}

// A dog: a noisy onset into a short, rough, high vowel.
Samples Bark(uint32_t seed) {
    const Speaker hound{430, 0.7, 0.5, 0.7};
    return Speak(
        hound,
        {{'g', 'a', 0.13, 1.0, 1.15, 0.8, 0.3, 1.0, 0, 0.0}, {'h', 'a', 0.14, 0.95, 1.1, 0.75, 0.3, 1.0, 0, 0.0}},
        seed);
}

// Stone dragged over stone: a low rumble under stick-slip scrapes, a knock
// as the wall crosses into the next tile, and a thud where it stops.
Samples PushWallGrind(double seconds, uint32_t seed) {
    Random r(seed);
    int n = Frames(seconds);
    Samples s(n);
    Resonator rumble(70, 60), scrape(650, 500);
    double scrapeLevel = 0;
    for (int i = 0; i < n; ++i) {
        double x = static_cast<double>(i) / n;
        if (r.Below(400) == 0) scrapeLevel = 0.6 + 0.4 * r.Unit();  // the stone catches and slips
        scrapeLevel *= 0.9985;
        double swell = std::min(1.0, x * 8) * std::min(1.0, (1 - x) * 12);
        s[i] = (rumble.Step(r.Signed()) * 10 + scrape.Step(r.Signed()) * 9 * scrapeLevel) * swell;
    }
    auto knock = [&s, &r](int at, double level, double hz) {
        for (int i = 0; i < Frames(0.15) && at + i < static_cast<int>(s.size()); ++i) {
            double t = static_cast<double>(i) / DIGIRATE;
            s[at + i] += level * (std::sin(2 * PI * hz * t) + 0.3 * r.Signed()) * std::exp(-t * 30);
        }
    };
    knock(n / 2, 0.5, 90);
    knock(n - Frames(0.16), 1.0, 60);
    return s;
}

// Scales the sound to a peak of `level` and converts it to unsigned bytes.
ByteVector ToBytes(const Samples& s, double level) {
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    ByteVector out(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        long v = std::lround(128 + 127 * level * s[i] / peak);
        out[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    return out;
}

// The push-wall travels two tiles in 256 tics of 1/70 s; its sound lasts as long.
constexpr double PUSHWALLSECONDS = 256.0 / 70;

Samples DigitizedSound(int index) {
    uint32_t seed = 1000u + static_cast<uint32_t>(index);
    const Speaker player{130, 1.0, 0.15, 0.1}, hound{430, 0.7, 0.5, 0.7};
    switch (index) {
        case 0: return Alert(sentryVoice, 'h', 'a', 't', 0, 0, 0, seed);
        case 1: return Bark(seed);
        case 2: return Concat(Machine(0.75, 160, 90, 0.6, 0.5, seed), Thud(0.2, 70, seed), 0.0);  // door closing
        case 3: return Machine(0.9, 90, 170, 0.6, 0.5, seed);                                     // door opening
        case 4: return Gunshot(0.22, 90, 0.5, seed);                                              // rifle
        case 5: return Gunshot(0.26, 120, 0.35, seed);                                            // pistol
        case 6: return Gunshot(0.12, 140, 0.6, seed);                                             // gatling
        case 7: return Alert(eliteVoice, 'k', 'o', 0, 't', 'e', 'k', seed);
        case 8: return Alert(wardenVoice, 's', 'o', 0, 'd', 'a', 't', seed);
        case 9: return DeathCry(wardenVoice, 'x', 'a', 1.3, seed);
        case 10: return Gunshot(0.32, 70, 0.4, seed);   // heavy enemy shot
        case 11: return Gunshot(0.2, 160, 0.55, seed);  // elite shot
        case 12: return DeathCry(sentryVoice, 'k', 'a', 0.9, seed);
        case 13: return DeathCry(sentryVoice, 't', 'o', 0.8, seed);
        case 14: return Speak(sentryVoice, {{'h', 'e', 0.2, 1.0, 1.2, 0.9, 0.3, 1.0, 0, 0.0}}, seed);  // spare
        case 15: return PushWallGrind(PUSHWALLSECONDS, seed);
        case 16: return Speak(hound, {{0, 'i', 0.6, 1.0, 1.4, 0.5, 0.2, 1.0, 0, 0.04}}, seed);  // hound death yelp
        case 17: return DeathCry(bruteVoice, 'g', 'o', 1.2, seed);
        case 18: return Alert(bossVoice, 'g', 'u', 't', 'd', 'a', 'k', seed);
        case 19: return DeathCry(bossVoice, 'x', 'a', 1.8, seed);
        case 20: return DeathCry(eliteVoice, 't', 'e', 1.0, seed);
        case 21: return Gunshot(0.28, 110, 0.45, seed);  // enemy shot
        case 22: return Gurgle(0.7, seed);
        case 23: return Alert(decoyVoice, 'p', 'i', 't', 0, 0, 0, seed);
        case 24: return DeathCry(darterVoice, 's', 'i', 1.4, seed);
        case 25: return Alert(darterVoice, 's', 'y', 0, 't', 'a', 0, seed);
        case 26: return DeathCry(decoyVoice, 'x', 'i', 1.0, seed);
        case 27: return Alert(captainVoice, 'k', 'a', 0, 'p', 'o', 't', seed);
        case 28: return DeathCry(captainVoice, 'k', 'o', 1.1, seed);
        case 29:  // bite: a snap and a growl
            return Concat(Gunshot(0.08, 200, 0.7, seed),
                          Speak({300, 0.8, 0.6, 0.8}, {{0, 'u', 0.22, 1.0, 0.9, 0.7, 0.3, 1.0, 0, 0.0}}, seed), 0.0);
        case 30: return Concat(Thud(0.12, 300, seed), Machine(0.6, 110, 110, 0.2, 0.8, seed), 0.02);  // elevator switch
        case 31: return Thud(0.3, 55, seed);                                                          // stomp
        case 32:
            return Speak(
                player,
                {{'h', 'e', 0.25, 1.0, 1.3, 1.2, 0.5, 1.0, 0, 0.0}, {0, 'a', 0.6, 1.2, 1.7, 1.1, 0.4, 1.0, 0, 0.02}},
                seed);  // victory yell
        case 33: return DeathCry(armouredVoice, 'g', 'a', 1.9, seed);
        case 34: return DeathCry(sentryVoice, 'p', 'y', 0.8, seed);
        case 35: return DeathCry(sentryVoice, 'd', 'u', 1.0, seed);
        case 36: return DeathCry(bomberVoice, 'k', 'a', 1.8, seed);
        case 37:
            return Concat(Thud(0.06, 400, seed), Thud(0.08, 250, seed + 1),
                          0.04);  // bomber alert / weapon switch click
        case 38: return Alert(gunnerVoice, 'd', 'o', 0, 'k', 'a', 's', seed);
        case 39: return DeathCry({300, 0.85, 0.3, 0.3}, 'x', 'a', 0.8, seed);  // special cry
        case 40: return DeathCry(sentryVoice, 's', 'o', 0.7, seed);
        case 41: return DeathCry(sentryVoice, 'd', 'e', 1.1, seed);
        case 42: return DeathCry(sentryVoice, 't', 'u', 0.9, seed);
        case 43: return Alert(warden2Voice, 't', 'a', 0, 'g', 'o', 't', seed);
        case 44: return DeathCry(warden2Voice, 'x', 'o', 1.3, seed);
        default: return DeathCry(gunnerVoice, 'g', 'a', 1.8, seed);  // 45
    }
}

bool MakeDirectory(const std::string& path) {
    struct stat st;
    return mkdir(path.c_str(), 0755) == 0 || stat(path.c_str(), &st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: audiogen <contentDir>\n");
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/audio";
    if (!MakeDirectory(argv[1]) || !MakeDirectory(dir) || !MakeDirectory(dir + "/songs") ||
        !MakeDirectory(dir + "/digitized")) {
        std::fprintf(stderr, "audiogen: cannot create %s\n", dir.c_str());
        return 1;
    }
    std::string error;  // the message below covers every file
    bool ok = WriteSourceFile(dir + "/instruments.txt", instrumentLines, error) &&
              WriteSourceFile(dir + "/effects.txt", EffectsText(), error);
    std::vector<Groove> grooves = MakeGrooves();
    for (size_t i = 0; i < grooves.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/songs/song%02d.txt", moods[i].song);
        ok = ok && WriteSourceFile(dir + name, SongText(moods[i], grooves[i]), error);
    }
    for (int i = 0; i < DIGISOUNDCOUNT; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/digitized/%02d.wav", i);
        ok = ok && WriteSourceFile(dir + name, WriteDigitizedWave(ToBytes(DigitizedSound(i), 0.9)), error);
    }
    if (!ok) {
        std::fprintf(stderr, "audiogen: cannot write the sources under %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
