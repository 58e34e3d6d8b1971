// Page access of the renderer: texture pages checked for their full size and
// the post format of sprite pages, shared by the upright and flat sprite scalers.
#pragma once
#include <cstdint>

constexpr int TEXTUREPAGEBYTES = 128 * 128;

// Wall, floor, ceiling, door or sky page; a page too short to be a texture
// ends the program with a message naming it.
const uint8_t* TexturePage(int page);

// A sprite page checked far enough to be walked: its bytes and the range of
// columns that have pixels.
struct SpritePage {
    const uint8_t* bytes;
    int size;
    int first;
    int last;
};

// Checks the header of a sprite page of `size` bytes: false when it has no
// columns or its column table does not fit.
bool ReadSpritePage(const uint8_t* bytes, int size, SpritePage* page);

// ReadSpritePage of sprite n of the page file.
bool OpenSpritePage(int n, SpritePage* page);

// Draws the posts of sprite column `column` into one scene column whose top
// pixel is columnTop: texel row j covers scene rows top + j*s/64 up to the
// next, clipped to the scene. A null shade row writes the texels unchanged.
// Posts that point outside the page end the column.
void DrawSpritePosts(const SpritePage& page, int column, uint8_t* columnTop, int32_t pitch, int32_t s, int32_t top,
                     const uint8_t* shadeRow);
