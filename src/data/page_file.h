// The page file: every wall texture, sprite and digitized sound as numbered
// pages, read into one block at start-up and reached by page number.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern int pageCount;      // pages in the file, the digitized-sound list last
extern int PMSpriteStart;  // first sprite page
extern int PMDigiStart;    // first digitized-sound page
// An alignment byte went in just before the last page; it counts as the last
// byte of the page before it.
extern bool digiListPagePadded;
extern uint8_t* pageData;       // the loaded data region plus alignment bytes
extern uint8_t** pagePointers;  // pageCount + 1 entries: page starts, then the end

// Loads "gamedata/vswap." + dataExtension; any fault is fatal.
void PM_Open();
void PM_Close();
uint8_t* PM_GetPage(int page);
int PM_GetPageSize(int page);
uint8_t* PM_GetSpritePage(int n);
uint8_t* PM_GetDigiPage(int n);
uint8_t* PM_GetDataEnd();
// Sprites in the open page file; 0 while none is open.
int PM_SpriteCount();

// Where each page lies in a page-file image, after every offset and size was
// checked against the image.
struct PageFileLayout {
    int pageCount = 0;
    int spriteStart = 0;
    int digiStart = 0;
    uint32_t dataStart = 0;         // offset of page 0
    std::vector<uint32_t> offsets;  // 0: absent page
    std::vector<uint32_t> sizes;    // bytes in the file
    std::vector<uint16_t> lengths;  // the stored length words
};

// Checks the header of a page-file image. False with a message when an offset
// lies outside the data region, pages are out of order or overlap, or a page
// runs past the end of the image.
bool PM_ReadLayout(const uint8_t* image, size_t size, PageFileLayout& layout, std::string& error);

// Bytes of the in-memory page block of a checked layout: the data region as
// the pages are packed, plus the alignment bytes the walk inserts.
size_t PM_BlockSize(const PageFileLayout& layout);
// Fills a block of PM_BlockSize bytes and pageCount + 1 page starts; returns
// whether an alignment byte went in before the last page.
bool PM_FillBlock(const uint8_t* image, const PageFileLayout& layout, uint8_t* block, uint8_t** pointers);
