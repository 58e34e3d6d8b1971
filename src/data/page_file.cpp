/*
 * Loads the page file into one memory block and hands out pages by number. PM_Open reads the whole
 * file, has PM_ReadLayout check every offset and size, allocates what PM_BlockSize asks for and
 * lets PM_FillBlock pack the pages, after which the file image is freed. From then on the getters
 * use only pagePointers, where a page ends at the next entry. PM_BlockSize and PM_FillBlock must
 * apply the same alignment rule, or the copy would not fit its block.
 */
#include "data/page_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/program_end.h"
#include "data/map_archive.h"

int pageCount;
int PMSpriteStart;
int PMDigiStart;
bool digiListPagePadded;
uint8_t* pageData;
uint8_t** pagePointers;

namespace {

constexpr size_t PAGEHEADERBYTES = 6;

// Sprite pages and the last page start at even positions of the block.
bool AlignedPage(const PageFileLayout& layout, int page) {
    // Even is meant relative to the start of the block, not to the offset in the file.
    return (page >= layout.spriteStart && page < layout.digiStart) || page == layout.pageCount - 1;
}

bool ReadHeader(const uint8_t* image, size_t size, PageFileLayout& layout, std::string& error) {
    if (size < PAGEHEADERBYTES) return CA_Fail(error, "the file is too short for its header (%zu bytes)", size);
    layout.pageCount = CA_ReadWord(image);
    layout.spriteStart = CA_ReadWord(image + 2);
    layout.digiStart = CA_ReadWord(image + 4);
    // Later code reads offsets[0] and the last page, so an empty file has to stop here.
    if (layout.pageCount == 0) return CA_Fail(error, "the file holds no pages");
    // The table holds all the 4-byte offsets, then all the 2-byte lengths. With 10 pages the
    // lengths start at 6 + 40 = 46 and the table ends at 66.
    size_t tableEnd = PAGEHEADERBYTES + 6 * static_cast<size_t>(layout.pageCount);
    if (tableEnd > size)
        return CA_Fail(error, "the page table of %i pages runs past the end of the file (%zu bytes)", layout.pageCount,
                       size);
    // Equal values pass: they mean a file without sprites or without sound pages.
    if (layout.spriteStart > layout.digiStart || layout.digiStart > layout.pageCount)
        return CA_Fail(error, "the first sprite page (%i) and first sound page (%i) are out of order",
                       layout.spriteStart, layout.digiStart);
    layout.offsets.resize(layout.pageCount);
    layout.lengths.resize(layout.pageCount);
    for (int i = 0; i < layout.pageCount; i++) {
        layout.offsets[i] = CA_ReadLong(image + PAGEHEADERBYTES + 4 * i);
        layout.lengths[i] = CA_ReadWord(image + PAGEHEADERBYTES + 4 * layout.pageCount + 2 * i);
    }
    layout.dataStart = layout.offsets[0];
    if (layout.dataStart == 0) return CA_Fail(error, "page 0 is absent, so the page data has no start");
    if (layout.dataStart < tableEnd)
        return CA_Fail(error, "page 0 (offset %u) lies inside the page table, which ends at %zu", layout.dataStart,
                       tableEnd);
    return true;
}

// The format allows any offsets; we accept only pages stored one after the
// other in page order, so that no page can run past the block.
bool ComputeSizes(size_t fileSize, PageFileLayout& layout, std::string& error) {
    for (int i = 0; i < layout.pageCount; i++) {
        uint32_t offset = layout.offsets[i];
        if (offset != 0 && (offset < layout.dataStart || offset >= fileSize))
            return CA_Fail(error, "Illegal page offset for page %i: %u (filesize: %u)", i, offset,
                           static_cast<unsigned>(fileSize));
    }
    // Absent pages keep size 0, so packing gives them no bytes.
    layout.sizes.assign(layout.pageCount, 0);
    // The end of the last present page is carried across absent ones. A page at 300 with a stored
    // length of 500 ends at 800, so a page at 700 after the gap is refused.
    uint64_t previousEnd = layout.dataStart;
    for (int i = 0; i < layout.pageCount; i++) {
        uint32_t offset = layout.offsets[i];
        if (offset == 0) continue;
        if (offset < previousEnd)
            return CA_Fail(error, "page %i at offset %u overlaps the page before it (pages must be stored in order)", i,
                           offset);
        uint64_t next = i + 1 < layout.pageCount ? layout.offsets[i + 1] : fileSize;
        // The size is the distance to the next page, or to the end of the file for the last one.
        // The stored length counts only when the next page is absent. The subtraction may wrap
        // when next is smaller, but the test below rejects that case before the size is used.
        uint64_t size = next != 0 ? next - offset : layout.lengths[i];
        if (next != 0 && next < offset)
            return CA_Fail(error, "page %i lies after page %i (pages must be stored in order)", i, i + 1);
        // Only a size taken from a stored length can fail here, since the other ends were already
        // checked against the file size.
        if (offset + size > fileSize)
            return CA_Fail(error, "page %i (%llu bytes) runs past the end of the file", i,
                           static_cast<unsigned long long>(size));
        layout.sizes[i] = static_cast<uint32_t>(size);
        previousEnd = offset + size;
    }
    return true;
}

}  // namespace

bool PM_ReadLayout(const uint8_t* image, size_t size, PageFileLayout& layout, std::string& error) {
    // Starting from an empty layout keeps values of an earlier call from surviving a failed one.
    layout = PageFileLayout();
    return ReadHeader(image, size, layout, error) && ComputeSizes(size, layout, error);
}

// Walks the pages exactly as PM_FillBlock does. Counting odd offsets instead
// would under-size the block when pages leave gaps or sprite pages are absent.
size_t PM_BlockSize(const PageFileLayout& layout) {
    size_t position = 0;
    for (int i = 0; i < layout.pageCount; i++) {
        if (AlignedPage(layout, i) && position % 2) position++;
        position += layout.sizes[i];
    }
    return position;
}

bool PM_FillBlock(const uint8_t* image, const PageFileLayout& layout, uint8_t* block, uint8_t** pointers) {
    bool padded = false;
    size_t position = 0;
    for (int i = 0; i < layout.pageCount; i++) {
        if (AlignedPage(layout, i) && position % 2) {
            // The byte lands before this page's start, so PM_GetPageSize counts it to the page
            // before: a 3-byte page followed by a sprite page reports 4.
            block[position++] = 0;
            padded = i == layout.pageCount - 1;
        }
        pointers[i] = block + position;
        if (layout.sizes[i]) std::memcpy(block + position, image + layout.offsets[i], layout.sizes[i]);
        position += layout.sizes[i];
    }
    // The extra entry gives the last page an end and is what PM_GetDataEnd returns.
    pointers[layout.pageCount] = block + position;
    return padded;
}

void PM_Open() {
    char name[32];
    CA_DataFileName(name, sizeof name, "vswap");
    uint8_t* image;
    size_t size;
    // An empty file is reported as missing too, because CA_ReadWholeFile succeeds only when it
    // read a byte. CA_ReportMissingFile doesn't return, so image and size are set below.
    if (!CA_ReadWholeFile(name, &image, &size)) CA_ReportMissingFile(name);
    PageFileLayout layout;
    std::string error;
    if (!PM_ReadLayout(image, size, layout, error)) {
        std::free(image);
        // The offset message is the format's own; others name the file.
        if (error.compare(0, 19, "Illegal page offset") == 0) EndProgram("%s", error.c_str());
        EndProgram("%s is damaged: %s!", name, error.c_str());
    }
    pageData = static_cast<uint8_t*>(CA_Allocate(PM_BlockSize(layout), __FILE__, __LINE__));
    pagePointers = static_cast<uint8_t**>(CA_Allocate((layout.pageCount + 1) * sizeof(uint8_t*), __FILE__, __LINE__));
    digiListPagePadded = PM_FillBlock(image, layout, pageData, pagePointers);
    // The pages were copied into the block, so nothing points into the image any more.
    std::free(image);
    pageCount = layout.pageCount;
    PMSpriteStart = layout.spriteStart;
    PMDigiStart = layout.digiStart;
}

// With pageCount at 0, PM_GetPage refuses every number and PM_SpriteCount gives 0. A second call
// is harmless, as both pointers are null by then.
void PM_Close() {
    std::free(pagePointers);
    std::free(pageData);
    pagePointers = nullptr;
    pageData = nullptr;
    pageCount = 0;
}

// An absent page passes the check and yields a pointer to an area of size 0.
uint8_t* PM_GetPage(int page) {
    if (page < 0 || page >= pageCount) EndProgram("PM_GetPage: Tried to access illegal page: %i", page);
    return pagePointers[page];
}

int PM_GetPageSize(int page) {
    if (page < 0 || page >= pageCount) EndProgram("PM_GetPageSize: Tried to access illegal page: %i", page);
    return static_cast<int>(pagePointers[page + 1] - pagePointers[page]);
}

// n counts from the first sprite page and is checked only as a page number, so it has to stay
// below PM_SpriteCount().
uint8_t* PM_GetSpritePage(int n) { return PM_GetPage(PMSpriteStart + n); }

uint8_t* PM_GetDigiPage(int n) { return PM_GetPage(PMDigiStart + n); }

int PM_SpriteCount() { return pageCount > 0 ? PMDigiStart - PMSpriteStart : 0; }

uint8_t* PM_GetDataEnd() { return pagePointers[pageCount]; }
