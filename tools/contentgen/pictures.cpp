#include "contentgen/pictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "content/source_files.h"
#include "contentgen/figures.h"
#include "contentgen/glyphs.h"
#include "contentgen/raster.h"

namespace {

const Rgb GOLD = MakeRgb(0xE0B030);

Rgb P(int index) { return PaletteRgb(index); }

struct PictureOut {
    int chunk;
    std::string name;
    Canvas canvas;
};

Canvas Plain(int w, int h, Rgb color) { return MakeCanvas(w, h, color); }

// A title in large letters with a light top and a darker bottom half, on a background.
Canvas TitlePicture(int w, int h, const std::string& text, int scale, Rgb background, int centerX = -1) {
    Canvas c = Plain(w, h, background);
    int width = TextWidth(text, scale);
    int x = (centerX < 0 ? w / 2 : centerX) - width / 2, y = (h - 7 * scale) / 2;
    DrawText(c, x + scale / 2 + 1, y + scale / 2 + 1, text, scale, P(0));
    Canvas letters = MakeCanvas(w, h, Rgb{}, false);
    DrawText(letters, x, y, text, scale, P(1));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (letters.coverage[j * w + i]) {
                float t = std::clamp(static_cast<float>(j - y) / (7 * scale), 0.0f, 1.0f);
                Plot(c, i, j, Mix(MakeRgb(0xF8E080), MakeRgb(0xC06010), t));
            }
    return c;
}

// Menu titles lie over the title band the menus draw first (black from y 10 to 33, a line of
// colour 16 at y 32, colour 11 elsewhere): the picture repeats the band so it joins it, and the
// name sits in the band centred on screen x 160 (picture column centerX).
Canvas BandedTitle(int w, int h, const std::string& text, int centerX) {
    Canvas c = Plain(w, h, P(11));
    FillRect(c, 0, 10, w, 24, P(0));
    FillRect(c, 0, 32, w, 1, P(16));
    Canvas letters = TitlePicture(w, 22, text, 3, P(0), centerX);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < w; ++x) Plot(c, x, 10 + y, letters.color[y * w + x]);
    return c;
}

// The main menu title is drawn at screen x 80; below the band "3D", and the sigil to the right.
Canvas MenuTitle() {
    Canvas c = BandedTitle(240, 52, "TARVOSK", 80);
    DrawTextShadowed(c, 80 - TextWidth("3D", 2) / 2, 36, "3D", 2, MakeRgb(0xF0D080), P(0));
    DrawSigil(c, 200, 21, 10, MakeRgb(0xC09030));
    return c;
}

// ---- big letters of the intermission screens (16 high) -------------------------

Canvas BigGlyph(unsigned char c, int w) {
    Canvas canvas = Plain(w, 16, P(23));
    int gw = GlyphWidth(c);
    int x0 = (w - gw * 2) / 2;
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < gw; ++col)
            if (GlyphPixel(c, col, row)) {
                Rgb color = Mix(MakeRgb(0xF8F0A0), MakeRgb(0xD07818), row / 6.0f);
                // Shadow included, the letter leaves the cell's bottom row
                // free: the lowest line of a screen then clears the status bar.
                FillRect(canvas, x0 + col * 2 + 1, 1 + row * 2 + 1, 2, 2, P(0));
                FillRect(canvas, x0 + col * 2, row * 2, 2, 2, color);
            }
    return canvas;
}

// ---- status bar -----------------------------------------------------------------

const Rgb BAR = MakeRgb(0x3A4450);
const Rgb BAR_LIGHT = MakeRgb(0x6A7888);
const Rgb BAR_DARK = MakeRgb(0x1A2028);
const Rgb SLOT = MakeRgb(0x101418);

void BarBox(Canvas& c, int x, int y, int w, int h) {
    FillRect(c, x, y, w, h, SLOT);
    Bevel(c, x - 1, y - 1, w + 2, h + 2, 1, BAR_DARK, BAR_LIGHT);
}

Canvas StatusBar() {
    Canvas c = Plain(320, 40, BAR);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 320; ++x) c.color[y * 320 + x] = Add(BAR, (HashNoise(x / 2, y / 2, 5) - 0.5f) * 8);
    Bevel(c, 0, 0, 320, 40, 2, BAR_LIGHT, BAR_DARK);
    struct Field {
        const char* label;
        int x, w;
    };
    const Field fields[] = {{"TIME", 16, 40}, {"SCORE", 72, 48}, {"HEALTH", 168, 24}, {"AMMO", 208, 24}};
    for (const Field& f : fields) {
        BarBox(c, f.x, 16, f.w, 16);
        DrawText(c, f.x + f.w / 2 - TextWidth(f.label, 1) / 2, 5, f.label, 1, MakeRgb(0xD8D0B0));
    }
    // the timer's colon between minutes and seconds (digit columns 2,3 | 5,6)
    FillRect(c, 35, 20, 2, 2, MakeRgb(0xE0C040));
    FillRect(c, 35, 26, 2, 2, MakeRgb(0xE0C040));
    BarBox(c, 136, 4, 24, 32);
    BarBox(c, 240, 4, 8, 32);
    BarBox(c, 256, 8, 48, 24);
    DrawText(c, 195, 20, "%", 1, MakeRgb(0xD8D0B0));
    return c;
}

Canvas StatusDigit(int digit) {
    Canvas c = Plain(8, 16, SLOT);
    if (digit < 0) return c;
    unsigned char ch = static_cast<unsigned char>('0' + digit);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (GlyphPixel(ch, col, row)) {
                Rgb color = Mix(MakeRgb(0xF8E060), MakeRgb(0xE08010), row / 6.0f);
                FillRect(c, 1 + col, 1 + row * 2, 1, 2, color);
            }
    return c;
}

Canvas KeyIcon(int key) {
    Canvas c = Plain(8, 16, SLOT);
    if (key == 0) return c;
    Rgb metal = key == 1 ? MakeRgb(0xE0B030) : MakeRgb(0xC8CCD4);
    FillEllipse(c, 4, 4, 2.6f, 2.6f, metal);
    Plot(c, 4, 4, SLOT);
    FillRect(c, 3, 6, 2, 8, metal);
    FillRect(c, 5, 10, 2, 1, metal);
    FillRect(c, 5, 12, 2, 1, metal);
    return c;
}

Canvas WeaponIcon(int weapon) {
    Canvas c = Plain(48, 24, SLOT);
    const Rgb metal = MakeRgb(0x9AA0A8), dark = MakeRgb(0x50545A), wood = MakeRgb(0x8A6038);
    switch (weapon) {
        case 0:
            FillRect(c, 8, 11, 12, 4, MakeRgb(0x2A2A2A));
            FillRect(c, 19, 9, 2, 8, dark);
            for (int x = 21; x < 42; ++x) FillRect(c, x, 11, 1, x < 38 ? 3 : 2, MakeRgb(0xD8DCE0));
            break;
        case 1:
            FillRect(c, 12, 7, 24, 5, metal);
            FillRect(c, 12, 12, 7, 9, dark);
            FillRect(c, 20, 12, 4, 3, dark);
            break;
        case 2:
            FillRect(c, 4, 9, 40, 3, metal);
            FillRect(c, 4, 12, 12, 6, wood);
            FillRect(c, 20, 12, 4, 7, dark);
            break;
        default:
            for (int b = 0; b < 3; ++b) FillRect(c, 18, 6 + b * 3, 26, 2, metal);
            FillRect(c, 6, 5, 14, 12, dark);
            FillRect(c, 10, 17, 5, 5, wood);
            break;
    }
    return c;
}

// Faces by health step (0 healthy .. 6 nearly dead), looking left / ahead / right.
Canvas Face(int step, int look, int special) {
    Canvas c = Plain(24, 32, SLOT);
    Rgb skin = Mix(MakeRgb(0xE0A880), MakeRgb(0xB88060), step / 8.0f);
    if (special == 3) skin = MakeRgb(0x88A070);  // poisoned by a dart
    FillEllipse(c, 12, 17, 9.5f, 12.5f, skin);
    FillRect(c, 3, 3, 18, 7, MakeRgb(0x5A3A20));
    FillEllipse(c, 12, 6, 9.5f, 5, MakeRgb(0x5A3A20));
    FillRect(c, 9, 29, 6, 3, skin);
    int dx = look - 1;
    bool dead = special == 1;
    for (int side : {-1, 1}) {
        int ex = 12 + side * 4;
        if (dead) {
            DrawLine(c, ex - 1.5f, 13, ex + 1.5f, 16, 1, P(0));
            DrawLine(c, ex + 1.5f, 13, ex - 1.5f, 16, 1, P(0));
        } else {
            FillRect(c, ex - 2, 13, 4, 3, P(1));
            FillRect(c, ex - 1 + dx, 13, 2, 3, MakeRgb(0x305080));
            if (step >= 4) FillRect(c, ex - 2, 12, 4, 1, Scale(skin, 0.7f));
        }
        FillRect(c, ex - 2, 11, 4, 1, MakeRgb(0x3A2410));
    }
    FillRect(c, 11 + (dx > 0 ? 1 : 0), 16, 2, 4, Scale(skin, 0.8f));
    if (special == 2) {
        FillRect(c, 7, 22, 10, 3, P(1));
        FrameRect(c, 7, 22, 10, 3, MakeRgb(0x602020));
    } else if (dead || step >= 5) {
        FillEllipse(c, 12, 24, 3, 2, MakeRgb(0x401010));
    } else {
        FillRect(c, 9, 23, 6, 1, MakeRgb(0x803028));
        if (step >= 3) FillRect(c, 9, 22, 1, 1, MakeRgb(0x803028));
    }
    // wounds grow with the health step
    Rng rng{static_cast<uint32_t>(77 + step * 13 + look)};
    int wounds = dead ? 6 : step;
    for (int i = 0; i < wounds; ++i) {
        // Taken one at a time, the last argument first: the order that drew
        // the committed pictures, whichever order a compiler evaluates
        // arguments in.
        const float radiusY = 1.2f + RandomUnit(rng) * 1.5f;
        const float radiusX = 1.2f + RandomUnit(rng);
        const int y = RandomRange(rng, 8, 27);
        const int x = RandomRange(rng, 5, 19);
        FillEllipse(c, x, y, radiusX, radiusY, MakeRgb(0xA01010));
    }
    if (step >= 2 || dead) FillRect(c, 3, 14, 1, 4 + step, MakeRgb(0xA01010));
    return c;
}

// ---- frame and menu pieces ---------------------------------------------------------

Canvas BorderPiece(int w, int h, bool horizontal) {
    Canvas c = Plain(w, h, MakeRgb(0x5A3A24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int along = horizontal ? x : y, across = horizontal ? y : x;
            int depth = horizontal ? h : w;
            float grain = std::sin(along * 0.3f + across) * 8 + (HashNoise(along / 3, across, 9) - 0.5f) * 16;
            Rgb p = Add(MakeRgb(0x6A4A30), grain);
            if (across == 0 || across == depth - 1) p = MakeRgb(0x2A1A10);
            if (across == 1) p = MakeRgb(0xA07A50);
            if ((along / 4) % 16 == 0 && across > 1 && across < depth - 1) p = GOLD;
            c.color[y * w + x] = p;
        }
    return c;
}

Canvas BottomBorder() {
    Canvas c = BorderPiece(304, 24, true);
    // a plain panel where the page counter is printed (screen 213..300 x 183..193)
    FillRect(c, 200, 5, 96, 15, P(2));
    Bevel(c, 199, 4, 98, 17, 1, MakeRgb(0x2A1A10), MakeRgb(0xA07A50));
    // No post through the name: the one at x 64 is painted over with the
    // plain wood just left of it.
    for (int y = 2; y < 23; ++y)
        for (int x = 64; x < 68; ++x) c.color[y * 304 + x] = c.color[y * 304 + x - 8];
    DrawText(c, 12, 8, "TARVOSK 3D", 1, MakeRgb(0xE8D090));
    return c;
}

Canvas Cursor(bool blink) {
    Canvas c = Plain(24, 16, P(18));
    Rgb body = blink ? MakeRgb(0xF0F0A0) : MakeRgb(0xD04020);
    for (int x = 0; x < 18; ++x) {
        int half = x < 10 ? 2 : (18 - x) * 7 / 8 + 2;
        if (x >= 10)
            FillRect(c, 3 + x, 8 - half, 1, 2 * half, body);
        else
            FillRect(c, 3 + x, 6, 1, 4, body);
    }
    FillRect(c, 3, 6, 1, 4, Scale(body, 0.6f));
    return c;
}

Canvas Mark(bool on) {
    Canvas c = Plain(24, 12, P(18));
    FillEllipse(c, 12, 6, 5, 5, P(0));
    FillEllipse(c, 12, 6, 4, 4, on ? MakeRgb(0x40E040) : MakeRgb(0x404040));
    if (on) FillEllipse(c, 11, 5, 1.5f, 1.5f, MakeRgb(0xC0FFC0));
    return c;
}

Canvas Disk(bool spinning) {
    Canvas c = Plain(32, 32, P(8));
    FillRect(c, 3, 3, 26, 26, MakeRgb(0x2A3A5A));
    FillRect(c, 8, 3, 16, 9, MakeRgb(0xB0B8C0));
    FillRect(c, spinning ? 18 : 11, 4, 4, 7, MakeRgb(0x2A3A5A));
    FillRect(c, 7, 16, 18, 12, MakeRgb(0xE8E4D8));
    for (int l = 0; l < 3; ++l) FillRect(c, 9, 19 + l * 3, spinning ? 10 + l * 2 : 14 - l * 2, 1, MakeRgb(0x404040));
    FrameRect(c, 3, 3, 26, 26, P(0));
    return c;
}

// Text centred across the strip; at row `top`, or centred vertically when negative.
Canvas TextStrip(int w, int h, const std::string& text, Rgb color, Rgb background) {
    Canvas c = Plain(w, h, background);
    DrawTextCentered(c, w / 2, (h - 7) / 2, text, 1, color, P(0));
    return c;
}

// The key-help strip fills the screen's bottom-right corner: full-width spaces would run its
// text off the right edge, so the word gaps are narrower, and the lowest row stays clear.
Canvas KeyHelpStrip() {
    const std::string text = "Arrows move  Enter selects  Esc backs out";
    constexpr int W = 208, H = 16, SPACE = 2, TOP = 7;
    int width = 0;
    for (char ch : text) width += ch == ' ' ? SPACE : GlyphWidth(static_cast<unsigned char>(ch)) + 1;
    Canvas c = Plain(W, H, P(11));
    int x = (W - width) / 2;
    for (char ch : text) {
        if (ch == ' ') {
            x += SPACE;
            continue;
        }
        DrawTextShadowed(c, x, TOP, std::string(1, ch), 1, MakeRgb(0xE0D8A0), P(0));
        x += GlyphWidth(static_cast<unsigned char>(ch)) + 1;
    }
    return c;
}

Canvas ModelPicture(int w, int h, const Model& model, float scale, Rgb background, float yaw = 0) {
    Canvas c = Plain(w, h, background);
    Camera camera;
    camera.scale = scale;
    camera.originX = w / 2.0f;
    camera.originY = h - 2.0f;
    camera.yaw = yaw;
    RenderModel(model, camera, c);
    return c;
}

Look HeroLook() {
    Look l;
    l.shirt = MakeRgb(0x4A6A3A);
    l.pants = MakeRgb(0x3A4A2A);
    l.gun = Gun::Rifle;
    l.bulk = 1.2f;
    return l;
}

Canvas PlayerFigure(bool breatheIn) {
    Pose p;
    p.aim = breatheIn ? 0.05f : 0;
    Look l = HeroLook();
    l.height = breatheIn ? 1.0f : 0.985f;
    return ModelPicture(104, 96, HumanFigure(l, p), 0.92f, P(23), -25);
}

Canvas VictoryFigure() {
    Pose p;
    p.throwArm = 0.05f;
    p.jump = 0.2f;
    return ModelPicture(88, 92, HumanFigure(HeroLook(), p), 0.78f, P(23));
}

Canvas LevelBanner() {
    Canvas c = Plain(224, 88, P(23));
    Bevel(c, 0, 0, 224, 88, 3, MakeRgb(0x8A6A40), MakeRgb(0x2A1A10));
    Canvas title = TitlePicture(216, 34, "STAND READY", 2, P(23));
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 216; ++x) Plot(c, 4 + x, 6 + y, title.color[y * 216 + x]);
    // rows 45-46, x 5..218 take the progress bar: a dark trough around them
    FillRect(c, 3, 43, 218, 6, P(0));
    DrawTextCentered(c, 112, 62, "ENTERING THE FORTRESS", 1, MakeRgb(0xD8D0B0), P(0));
    return c;
}

Canvas Illustration(int kind) {
    if (kind == 0) return ModelPicture(64, 72, HumanFigure(SentryLook(), Pose{}), 0.62f, P(2), -30);
    if (kind == 1) return ModelPicture(64, 72, HoundFigure(0.2f, 0, false, 0, false), 1.1f, P(2), -70);
    Canvas c = Plain(64, 72, P(2));
    DrawSigil(c, 32, 36, 27, MakeRgb(0x8A6A30));
    return c;
}

// A sprite cell shrunk to half size on the text-page colour: a portrait for the help pages.
Canvas Portrait(const Canvas& cell) {
    Canvas c = Plain(64, 72, P(2));
    FrameRect(c, 0, 0, 64, 72, P(11));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // the pixel of the 2x2 block nearest the cell's centre keeps thin details such as darts
            int sx = 2 * x + (x < 32 ? 1 : 0), sy = 2 * y + (y < 32 ? 1 : 0);
            size_t at = static_cast<size_t>(sy) * cell.width + sx;
            if (cell.coverage[at]) Plot(c, x, y + 6, cell.color[at]);
        }
    return c;
}

std::vector<PictureOut> AllPictures(const std::vector<Canvas>& sprites) {
    std::vector<PictureOut> out;
    // The chunks no screen draws hold portraits the text pages may show (^G).
    const std::pair<int, int> portraits[] = {{19, 138}, {20, 187}, {21, 238}, {22, 296}, {23, 307}, {26, 321},
                                             {30, 334}, {31, 345}, {32, 360}, {33, 396}, {34, 385}, {35, 292},
                                             {36, 22},  {41, 27},  {42, 34},  {87, 29},  {88, 30},  {89, 10}};
    for (auto [chunk, sprite] : portraits)
        out.push_back({chunk, "portrait_sprite" + std::to_string(sprite), Portrait(sprites[sprite])});
    for (int i = 0; i < 3; ++i) out.push_back({3 + i, "illustration" + std::to_string(i), Illustration(i)});
    out.push_back({6, "page_top", BorderPiece(320, 8, true)});
    out.push_back({7, "page_left", BorderPiece(8, 192, false)});
    out.push_back({8, "page_right", BorderPiece(8, 192, false)});
    out.push_back({9, "page_bottom", BottomBorder()});
    out.push_back({10, "title_main", MenuTitle()});
    out.push_back({11, "cursor", Cursor(false)});
    out.push_back({12, "cursor_blink", Cursor(true)});
    out.push_back({13, "mark_off", Mark(false)});
    out.push_back({14, "mark_on", Mark(true)});
    // drawn at screen x 96 above windows centred on x 165
    out.push_back(
        {15, "heading_effects",
         TitlePicture(224, 17, "SOUND EFFECTS", 2, P(11), std::max(69, TextWidth("SOUND EFFECTS", 2) / 2 + 1))});
    out.push_back(
        {16, "heading_digitized",
         TitlePicture(224, 17, "DIGITIZED SOUND", 2, P(11), std::max(69, TextWidth("DIGITIZED SOUND", 2) / 2 + 1))});
    out.push_back({17, "heading_music", TitlePicture(224, 17, "MUSIC", 2, P(11), 69)});
    // In the lower rows: the load and save windows reach over the strip's top half.
    out.push_back({18, "key_help", KeyHelpStrip()});
    out.push_back({24, "disk0", Disk(false)});
    out.push_back({25, "disk1", Disk(true)});
    out.push_back({27, "title_options", BandedTitle(248, 52, "OPTIONS", 88)});
    out.push_back({28, "title_load", BandedTitle(264, 48, "LOAD GAME", 104)});
    out.push_back({29, "title_save", BandedTitle(264, 48, "SAVE GAME", 104)});
    out.push_back({37, "victory_spare", Plain(8, 8, P(23))});
    out.push_back({38, "scores_spare", Plain(8, 8, P(11))});
    out.push_back({39, "score_heading_name", TextStrip(32, 8, "NAME", MakeRgb(0xF0D870), P(11))});
    out.push_back({40, "score_heading_score", TextStrip(40, 8, "SCORE", MakeRgb(0xF0D870), P(11))});
    out.push_back({43, "player_a", PlayerFigure(false)});
    out.push_back({84, "player_b", PlayerFigure(true)});
    out.push_back({44, "big_colon", BigGlyph(':', 8)});
    for (int d = 0; d < 10; ++d)
        out.push_back({45 + d, "big_" + std::to_string(d), BigGlyph(static_cast<unsigned char>('0' + d), 16)});
    out.push_back({55, "big_percent", BigGlyph('%', 16)});
    for (int l = 0; l < 26; ++l)
        out.push_back({56 + l, std::string("big_") + static_cast<char>('a' + l),
                       BigGlyph(static_cast<unsigned char>('A' + l), 16)});
    out.push_back({82, "big_exclamation", BigGlyph('!', 8)});
    out.push_back({83, "big_apostrophe", BigGlyph('\'', 8)});
    out.push_back({85, "victory_figure", VictoryFigure()});
    out.push_back({86, "status_bar", StatusBar()});
    out.push_back({90, "title_scores", BandedTitle(272, 68, "HIGH SCORES", 112)});
    for (int w = 0; w < 4; ++w) out.push_back({91 + w, "weapon_icon" + std::to_string(w), WeaponIcon(w)});
    for (int k = 0; k < 3; ++k) out.push_back({95 + k, "key_slot" + std::to_string(k), KeyIcon(k)});
    out.push_back({98, "digit_blank", StatusDigit(-1)});
    for (int d = 0; d < 10; ++d) out.push_back({99 + d, "digit_" + std::to_string(d), StatusDigit(d)});
    for (int step = 0; step < 7; ++step)
        for (int look = 0; look < 3; ++look)
            out.push_back({109 + 3 * step + look, "face_" + std::to_string(step) + "_" + std::to_string(look),
                           Face(step, look, 0)});
    out.push_back({130, "face_dead", Face(6, 1, 1)});
    out.push_back({131, "face_grin", Face(0, 1, 2)});
    out.push_back({132, "face_dart", Face(6, 1, 3)});
    out.push_back({133, "paused", TitlePicture(72, 32, "PAUSED", 2, P(23))});
    out.push_back({134, "level_banner", LevelBanner()});
    return out;
}

// Window frame tiles 0..7: corners and edges of a bevelled grey frame.
Canvas FrameTiles() {
    Canvas c = Plain(64, 72, P(15));
    const Rgb light = P(6), mid = P(11), dark = P(19);
    for (int t = 0; t < 8; ++t) {
        int ox = t * 8;
        FillRect(c, ox, 0, 8, 8, mid);
        bool top = t <= 2, bottom = t >= 5, left = t == 0 || t == 3 || t == 5, right = t == 2 || t == 4 || t == 7;
        if (top) FillRect(c, ox, 0, 8, 2, light);
        if (bottom) FillRect(c, ox, 6, 8, 2, dark);
        if (left) FillRect(c, ox, 0, 2, 8, light);
        if (right) FillRect(c, ox + 6, 0, 2, 8, dark);
        if (top && right) FillRect(c, ox + 6, 0, 2, 2, mid);
        if (bottom && left) FillRect(c, ox, 6, 2, 2, mid);
    }
    return c;
}

// ---- fonts -------------------------------------------------------------------------

using GlyphBits = std::vector<std::string>;

GlyphBits BaseGlyph(unsigned char c) {
    GlyphBits rows(GLYPH_ROWS, std::string(GlyphWidth(c), '.'));
    for (int r = 0; r < GLYPH_ROWS; ++r)
        for (int x = 0; x < GlyphWidth(c); ++x)
            if (GlyphPixel(c, x, r)) rows[r][x] = '#';
    return rows;
}

// True when some row has strokes only one pixel apart ("#.#"): smearing every stroke one pixel
// to the right would close that gap and turn letters such as m and w into solid blocks.
bool HasNarrowGaps(const GlyphBits& base) {
    for (const std::string& row : base)
        if (row.find("#.#") != std::string::npos) return true;
    return false;
}

// A column is part of an upright stroke when one of its pixels has an inked pixel above or below.
bool UprightColumn(const GlyphBits& base, size_t x) {
    for (size_t r = 0; r + 1 < base.size(); ++r)
        if (base[r][x] == '#' && base[r + 1][x] == '#') return true;
    return false;
}

// Font 1: rows 0, 3 and 6 doubled (9 -> 12 rows) and every stroke one pixel bolder. Glyphs with
// narrow gaps get their upright strokes doubled instead, which keeps the gaps open.
GlyphBits BoldGlyph(const GlyphBits& base) {
    const bool widen = HasNarrowGaps(base);
    GlyphBits rows;
    for (size_t r = 0; r < base.size(); ++r) {
        std::string bold;
        if (widen) {
            for (size_t x = 0; x < base[r].size(); ++x) bold.append(UprightColumn(base, x) ? 2 : 1, base[r][x]);
        } else {
            bold.assign(base[r].size() + 1, '.');
            for (size_t x = 0; x < base[r].size(); ++x)
                if (base[r][x] == '#') bold[x] = bold[x + 1] = '#';
        }
        rows.push_back(bold);
        if (r == 0 || r == 3 || r == 6) rows.push_back(bold);
    }
    return rows;
}

void WriteGlyph(std::string& out, int code, const GlyphBits& rows, int width) {
    out += "char " + std::to_string(code) + " " + std::to_string(width) + "\n";
    if (width == 0) return;
    for (const std::string& row : rows) {
        std::string padded = row;
        padded.resize(width, '.');
        out += padded + "\n";
    }
}

std::string FontSource(bool bold) {
    int height = bold ? 12 : GLYPH_ROWS;
    std::string out =
        bold ? "; Font 1: menus and message boxes.\n" : "; Font 0: text pages, prompts and the sign-on status line.\n";
    out += "height " + std::to_string(height) + "\n";
    auto glyph = [&](unsigned char c) { return bold ? BoldGlyph(BaseGlyph(c)) : BaseGlyph(c); };
    for (int c = 32; c <= 126; ++c) {
        GlyphBits rows = glyph(static_cast<unsigned char>(c));
        int width = c == ' ' ? (bold ? 5 : 3) : static_cast<int>(rows[0].size()) + 1;  // one column of spacing
        if (c == ' ') rows.assign(height, std::string(width, '.'));
        WriteGlyph(out, c, rows, width);
    }
    // 128: the edit cursor, a thin bar
    WriteGlyph(out, 128, GlyphBits(height, "#"), 1);
    // 129..138: the score digits of the high-score table
    for (int d = 0; d < 10; ++d) {
        GlyphBits rows = glyph(static_cast<unsigned char>('0' + d));
        WriteGlyph(out, 129 + d, rows, static_cast<int>(rows[0].size()) + 1);
    }
    return out;
}

}  // namespace

bool GeneratePictures(const std::string& contentDir, const std::vector<Canvas>& spriteCells, std::string& error) {
    const std::string dir = contentDir + "/pictures";
    for (const PictureOut& p : AllPictures(spriteCells))
        if (!SaveCanvas(dir, NumberedName(p.chunk, p.name), p.canvas, error)) return false;
    return SaveCanvas(dir, "tile8.bmp", FrameTiles(), error);
}

bool GenerateSignOn(const std::string& contentDir, std::string& error) {
    Canvas c = Plain(320, 200, P(4));
    // rows 0-1 keep the background colour: the start-up paints the status line with pixel (0,0)
    for (int y = 2; y < 60; ++y)
        for (int x = 0; x < 320; ++x) c.color[y * 320 + x] = Mix(MakeRgb(0x3A2418), MakeRgb(0x7A4A2A), y / 60.0f);
    Canvas title = TitlePicture(300, 44, "TARVOSK 3D", 5, MakeRgb(0x4A2E1E));
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 300; ++x)
            if (!(title.color[y * 300 + x].r == MakeRgb(0x4A2E1E).r &&
                  title.color[y * 300 + x].g == MakeRgb(0x4A2E1E).g))
                Plot(c, 10 + x, 4 + y, title.color[y * 300 + x]);
    DrawTextCentered(c, 160, 50, "A Tarvosk Fortress adventure", 1, MakeRgb(0xF0D8A0), P(0));
    FillRect(c, 0, 60, 320, 2, P(0));
    // memory levels: three columns of ten dark slots the start-up fills with bars
    DrawText(c, 36, 68, "Available memory", 1, P(23));
    FillRect(c, 40, 86, 104, 90, P(14));
    Bevel(c, 40, 86, 104, 90, 1, P(19), P(1));
    const char* columns[3] = {"Core", "Heap", "Page"};
    for (int col = 0; col < 3; ++col) {
        for (int i = 0; i < 10; ++i) FillRect(c, 48 + col * 40, 162 - 8 * i, 8, 7, P(0));
        DrawText(c, 52 + col * 40 - TextWidth(columns[col], 1) / 2, 177, columns[col], 1, P(23));
    }
    // device indicators: a dark slot per device, lit by the start-up
    const char* devices[5] = {"Mouse", "Joystick", "AdLib", "Sound Blaster", "Sound Source"};
    for (int d = 0; d < 5; ++d) {
        int y = 82 + 23 * d;
        FillRect(c, 163, y - 1, 14, 4, P(0));
        DrawText(c, 182, y - 4, devices[d], 1, P(23));
    }
    DrawText(c, 164, 66, "Devices found", 1, P(23));
    FillRect(c, 0, 187, 320, 2, P(14));
    return SaveCanvas(contentDir + "/pictures", "signon.bmp", c, error);
}

bool GenerateFonts(const std::string& contentDir, std::string& error) {
    std::error_code ignored;
    std::filesystem::create_directories(contentDir + "/fonts", ignored);
    return WriteSourceFile(contentDir + "/fonts/font0.txt", FontSource(false), error) &&
           WriteSourceFile(contentDir + "/fonts/font1.txt", FontSource(true), error);
}
