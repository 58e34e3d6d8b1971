/*
 * Draws shapes, text and noise in floating-point RGB and turns the finished canvas into a
 * palette-indexed BMP. A canvas pairs each colour with a coverage flag. Shapes and text reach it
 * through one clipped pixel write that also sets coverage, while shading alters colour alone.
 * Colours may drift outside 0..255 during drawing, because clamping waits until the palette
 * conversion just before saving. Noise depends only on its arguments, whereas random sequences
 * advance a state the caller owns, so the order of those calls matters.
 */
#include "contentgen/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "contentgen/glyphs.h"
#include "video/game_palette.h"

Rgb MakeRgb(int hex) {
    return {static_cast<float>((hex >> 16) & 255), static_cast<float>((hex >> 8) & 255), static_cast<float>(hex & 255)};
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb Scale(Rgb c, float factor) { return {c.r * factor, c.g * factor, c.b * factor}; }

Rgb Add(Rgb c, float amount) { return {c.r + amount, c.g + amount, c.b + amount}; }

Rgb PaletteRgb(int index) {
    // The mask wraps the index into the 256 entries, so 256 reads entry 0 and -1 reads entry 255.
    const SDL_Color& c = gamePalette[index & 255];
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}

Canvas MakeCanvas(int width, int height, Rgb fill, bool opaque) {
    Canvas canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.color.assign(static_cast<size_t>(width) * height, fill);
    // A transparent canvas still stores the fill colour; only the zero coverage marks its pixels
    // as empty.
    canvas.coverage.assign(static_cast<size_t>(width) * height, opaque ? 1 : 0);
    return canvas;
}

void Plot(Canvas& canvas, int x, int y, Rgb color) {
    // Callers rely on this clipping to pass shapes that hang over the canvas edge.
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
    size_t at = static_cast<size_t>(y) * canvas.width + x;
    canvas.color[at] = color;
    canvas.coverage[at] = 1;
}

void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb color) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Plot(canvas, i, j, color);
}

void FrameRect(Canvas& canvas, int x, int y, int w, int h, Rgb color) {
    FillRect(canvas, x, y, w, 1, color);
    FillRect(canvas, x, y + h - 1, w, 1, color);
    FillRect(canvas, x, y, 1, h, color);
    FillRect(canvas, x + w - 1, y, 1, h, color);
}

void FillEllipse(Canvas& canvas, float cx, float cy, float rx, float ry, Rgb color) {
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
        for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            // Tests the pixel's centre, hence the 0.5. With cx 4 and rx 2.6, column 6 gives 2.5 /
            // 2.6 and can be inside, but column 7 gives 3.5 / 2.6 and is out.
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) Plot(canvas, x, y, color);
        }
}

void DrawLine(Canvas& canvas, float x0, float y0, float x1, float y1, float thickness, Rgb color) {
    float length = std::hypot(x1 - x0, y1 - y0);
    // Stamps round dabs about half a pixel apart, so a length of 10 takes 21 stamps. The minimum
    // of 1 keeps t from dividing by zero when both ends coincide.
    int steps = std::max(1, static_cast<int>(length * 2));
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        FillEllipse(canvas, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness / 2, thickness / 2, color);
    }
}

void Bevel(Canvas& canvas, int x, int y, int w, int h, int depth, Rgb light, Rgb dark) {
    for (int d = 0; d < depth; ++d) {
        FillRect(canvas, x + d, y + d, w - 2 * d, 1, light);
        FillRect(canvas, x + d, y + d, 1, h - 2 * d, light);
        // Dark edges come after light ones and so own the two shared corners, top right and bottom
        // left. Swapping the two colours makes the box look sunken.
        FillRect(canvas, x + d, y + h - 1 - d, w - 2 * d, 1, dark);
        FillRect(canvas, x + w - 1 - d, y + d, 1, h - 2 * d, dark);
    }
}

void ShadeRect(Canvas& canvas, int x, int y, int w, int h, float factor) {
    // The loop bounds do the clipping because pixels are written directly, without Plot; coverage
    // stays as it was.
    for (int j = std::max(0, y); j < std::min(canvas.height, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(canvas.width, x + w); ++i) {
            size_t at = static_cast<size_t>(j) * canvas.width + i;
            canvas.color[at] = Scale(canvas.color[at], factor);
        }
}

void DrawSigil(Canvas& canvas, float cx, float cy, float radius, Rgb color) {
    for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y)
        for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x) {
            float dx = (x + 0.5f - cx) / radius, dy = (y + 0.5f - cy) / radius;
            float d = std::sqrt(dx * dx + dy * dy);
            // two peaks standing on a base line at 0.45 below the centre
            bool leftPeak = dy <= 0.45f && dy >= -0.55f + 1.6f * std::fabs(dx + 0.22f);
            // y grows downward, so each peak's tip has the smallest dy. This one starts at -0.2
            // and widens to (0.45 + 0.2) / 1.6, about 0.41 radii either side, at the base line.
            bool rightPeak = dy <= 0.45f && dy >= -0.2f + 1.6f * std::fabs(dx - 0.3f);
            bool ring = d <= 1 && d >= 0.82f;
            if (ring || ((leftPeak || rightPeak) && d < 0.8f)) Plot(canvas, x, y, color);
        }
}

int TextWidth(const std::string& text, int scale) {
    int width = 0;
    for (unsigned char c : text) width += (GlyphWidth(c) + 1) * scale;
    // Every glyph added a trailing gap of one scaled column; the last one is dropped so that
    // centring uses the inked width.
    return width > 0 ? width - scale : 0;
}

void DrawText(Canvas& canvas, int x, int y, const std::string& text, int scale, Rgb color) {
    for (unsigned char c : text) {
        int w = GlyphWidth(c);
        for (int row = 0; row < GLYPH_ROWS; ++row)
            for (int col = 0; col < w; ++col)
                if (GlyphPixel(c, col, row)) FillRect(canvas, x + col * scale, y + row * scale, scale, scale, color);
        x += (w + 1) * scale;
    }
}

void DrawTextShadowed(Canvas& canvas, int x, int y, const std::string& text, int scale, Rgb color, Rgb shadow) {
    // The shadow goes first so the letters cover it. Its offset is 1 at scale 1 and 2 at scale 5.
    DrawText(canvas, x + std::max(1, scale / 2), y + std::max(1, scale / 2), text, scale, shadow);
    DrawText(canvas, x, y, text, scale, color);
}

void DrawTextCentered(Canvas& canvas, int centerX, int y, const std::string& text, int scale, Rgb color, Rgb shadow) {
    DrawTextShadowed(canvas, centerX - TextWidth(text, scale) / 2, y, text, scale, color, shadow);
}

float HashNoise(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates hash predictably too.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, and dividing by 2^24 keeps the result below 1.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

float ValueNoise(float x, float y, int cell, int period, uint32_t seed) {
    // Lattice cells before the pattern repeats: period 128 with cell 16 gives 8, so corner 8
    // reuses corner 0. Tiling at exactly period needs it to be a multiple of cell.
    int cells = std::max(1, period / cell);
    float fx = x / cell, fy = y / cell;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    // Smoothstep flattens the blend at cell borders, which avoids visible creases; 0.25 becomes
    // about 0.16.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto corner = [&](int cx, int cy) {
        // The second modulo handles negatives: with 8 cells, -1 becomes 7.
        return HashNoise(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed);
    };
    float top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * tx;
    float bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

float FractalNoise(float x, float y, int cell, int period, uint32_t seed, int octaves) {
    float sum = 0, weight = 0, amplitude = 1;
    // Stops early once the cell size halves to 0: starting at 4, only sizes 4, 2 and 1 are summed,
    // whatever octaves asks beyond three.
    for (int o = 0; o < octaves && cell >= 1; ++o) {
        sum += ValueNoise(x, y, cell, period, seed + 977u * o) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
        cell /= 2;
    }
    // Dividing by the summed amplitudes, 1.75 for three octaves, keeps the result in the 0..1
    // range.
    return weight > 0 ? sum / weight : 0;
}

uint32_t NextRandom(Rng& rng) {
    // A state of 0 would stay 0 for good, so seeds must be nonzero.
    rng.state ^= rng.state << 13;
    rng.state ^= rng.state >> 17;
    rng.state ^= rng.state << 5;
    return rng.state;
}

// Unlike HashNoise, this can return exactly 1.
float RandomUnit(Rng& rng) { return static_cast<float>(NextRandom(rng) & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }

int RandomRange(Rng& rng, int low, int high) {
    // Both ends are included: 5 to 19 spans 15 values. high must not be below low, since low - 1
    // would make the divisor 0.
    return low + static_cast<int>(NextRandom(rng) % static_cast<uint32_t>(high - low + 1));
}

namespace {

// Thousands of images share few colours; the palette search is remembered per exact colour.
uint8_t CachedNearestColor(int r, int g, int b) {
    // One 16-bit slot per 24-bit colour, 32 MB held until exit; the wider type leaves room for -1
    // as "not searched yet".
    static std::vector<int16_t> cache(1 << 24, -1);
    int16_t& slot = cache[(static_cast<size_t>(r) << 16) | (g << 8) | b];
    if (slot < 0) slot = NearestGameColor(r, g, b);
    return static_cast<uint8_t>(slot);
}

}  // namespace

IndexedImage Quantize(const Canvas& canvas) {
    IndexedImage image;
    image.width = canvas.width;
    image.height = canvas.height;
    image.pixels.resize(canvas.color.size());
    bool anyTransparent = false;
    for (size_t i = 0; i < canvas.color.size(); ++i) {
        const Rgb& c = canvas.color[i];
        // Clamping here also keeps CachedNearestColor's index inside its table.
        auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
        image.pixels[i] = CachedNearestColor(channel(c.r), channel(c.g), channel(c.b));
        anyTransparent |= canvas.coverage[i] == 0;
    }
    // The mask is attached only when some pixel is uncovered; uncovered pixels still receive a
    // palette index.
    if (anyTransparent) image.opaque = canvas.coverage;
    return image;
}

bool SaveCanvas(const std::string& directory, const std::string& fileName, const Canvas& canvas, std::string& error) {
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    return WriteBmpFile(directory + "/" + fileName, Quantize(canvas), error);
}

std::string NumberedName(int number, const std::string& name) {
    char prefix[16];
    // Pads to three digits, so 7 becomes "007_"; larger numbers keep all their digits.
    std::snprintf(prefix, sizeof prefix, "%03d_", number);
    return prefix + name + ".bmp";
}
