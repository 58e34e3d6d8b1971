// RGB drawing surfaces, deterministic noise and quantisation to the game palette.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/bmp_image.h"

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb MakeRgb(int hex);            // 0xRRGGBB
Rgb Mix(Rgb a, Rgb b, float t);  // a..b, t in 0..1
Rgb Scale(Rgb c, float factor);  // brightness factor
Rgb Add(Rgb c, float amount);    // adds to every channel
Rgb PaletteRgb(int index);       // a game palette entry

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Rgb> color;
    std::vector<uint8_t> coverage;  // 0 = transparent
};

Canvas MakeCanvas(int width, int height, Rgb fill, bool opaque = true);
void Plot(Canvas& canvas, int x, int y, Rgb color);
void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb color);
void FrameRect(Canvas& canvas, int x, int y, int w, int h, Rgb color);
void FillEllipse(Canvas& canvas, float cx, float cy, float rx, float ry, Rgb color);
void DrawLine(Canvas& canvas, float x0, float y0, float x1, float y1, float thickness, Rgb color);
// Bevelled box: light top/left edges, dark bottom/right edges.
void Bevel(Canvas& canvas, int x, int y, int w, int h, int depth, Rgb light, Rgb dark);
void ShadeRect(Canvas& canvas, int x, int y, int w, int h, float factor);

// The Tarvosk sigil: twin snow peaks inside a ring.
void DrawSigil(Canvas& canvas, float cx, float cy, float radius, Rgb color);

// Text in the generator's own glyph set, each glyph pixel a scale x scale block.
int TextWidth(const std::string& text, int scale);
void DrawText(Canvas& canvas, int x, int y, const std::string& text, int scale, Rgb color);
void DrawTextShadowed(Canvas& canvas, int x, int y, const std::string& text, int scale, Rgb color, Rgb shadow);
void DrawTextCentered(Canvas& canvas, int centerX, int y, const std::string& text, int scale, Rgb color, Rgb shadow);

// Noise in 0..1, fully determined by the coordinates and the seed.
float HashNoise(int x, int y, uint32_t seed);
// Smooth value noise with cells of `cell` pixels, wrapping every `period` pixels on both axes.
float ValueNoise(float x, float y, int cell, int period, uint32_t seed);
float FractalNoise(float x, float y, int cell, int period, uint32_t seed, int octaves);

struct Rng {
    uint32_t state;
};
uint32_t NextRandom(Rng& rng);
float RandomUnit(Rng& rng);                    // 0..1
int RandomRange(Rng& rng, int low, int high);  // low..high inclusive

IndexedImage Quantize(const Canvas& canvas);

// Quantises and writes the canvas as an 8-bit BMP source, creating the directory first.
bool SaveCanvas(const std::string& directory, const std::string& fileName, const Canvas& canvas, std::string& error);
// "017_name.bmp": the number leads so that the compiler finds the page or chunk it fills.
std::string NumberedName(int number, const std::string& name);
