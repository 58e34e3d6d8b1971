/*
 * Packs a 128 x 128 picture and its opacity mask into a sprite page and unpacks such a page again.
 * Both arrays are stored by column, element column * 128 + row. A page holds its first and last
 * used column, one list offset per column between them, the opaque pixels, and lists of posts
 * (vertical opaque runs) of three words each, ended by a 0 word. The packer trusts its input
 * arrays to be full size, while the unpacker checks every offset it follows.
 */
#include "data/data_set.h"

#include "base/record_bytes.h"

namespace {

constexpr int CELL = 128;

struct Post {
    int start, end;  // rows start..end-1
};

// Opaque rows 3 to 5 and 9 give the posts {3, 6} and {9, 10}; a transparent column gives an empty
// list.
std::vector<Post> ColumnPosts(const bool* opaque, int column) {
    std::vector<Post> posts;
    for (int row = 0; row < CELL;) {
        if (!opaque[column * CELL + row]) {
            row++;
            continue;
        }
        int start = row;
        while (row < CELL && opaque[column * CELL + row]) row++;
        posts.push_back({start, row});
    }
    return posts;
}

}  // namespace

// The pixel bytes go right after the column table and the post lists after
// them, so every pixel base stays far inside the signed 16-bit range.
ByteVector CompileSpritePage(const uint8_t* texels, const bool* opaque) {
    int first = 0, last = -1;
    for (int column = 0; column < CELL; column++)
        if (!ColumnPosts(opaque, column).empty()) {
            if (last < 0) first = column;
            last = column;
        }
    // A fully transparent picture is stored as column 0 with an empty list, which keeps first <=
    // last as the reader demands.
    if (last < 0) last = first;
    std::vector<std::vector<Post>> posts;
    for (int column = first; column <= last; column++) posts.push_back(ColumnPosts(opaque, column));

    ByteWriter pixels;
    std::vector<std::vector<int>> pixelStarts(posts.size());
    // Four bytes of header and two per column: columns 10 to 12 put the first pixel at byte 10.
    size_t tableEnd = 4 + 2 * posts.size();
    for (size_t c = 0; c < posts.size(); c++)
        for (const Post& post : posts[c]) {
            pixelStarts[c].push_back(static_cast<int>(tableEnd + pixels.bytes.size()));
            PutBytes(pixels, texels + (first + c) * CELL + post.start, post.end - post.start);
        }
    // Post words start at an even offset of the page.
    if ((tableEnd + pixels.bytes.size()) % 2) PutU8(pixels, 0);

    ByteWriter page;
    PutU16(page, static_cast<uint16_t>(first));
    PutU16(page, static_cast<uint16_t>(last));
    ByteWriter lists;
    // Taken after the padding byte, so the list offsets include it.
    size_t listsStart = tableEnd + pixels.bytes.size();
    for (size_t c = 0; c < posts.size(); c++) {
        // The offset always fits in a word: at worst a column has 64 posts, 65 pixels and a
        // 386-byte list, which keeps 128 columns below 58000 bytes.
        PutU16(page, static_cast<uint16_t>(listsStart + lists.bytes.size()));
        for (size_t p = 0; p < posts[c].size(); p++) {
            PutU16(lists, static_cast<uint16_t>(posts[c][p].end * 2));
            // The base is chosen so that base + row is the pixel's byte. Pixels at byte 10 for a
            // post from row 40 give -30, stored as 0xFFE2.
            PutU16(lists, static_cast<uint16_t>(pixelStarts[c][p] - posts[c][p].start));
            PutU16(lists, static_cast<uint16_t>(posts[c][p].start * 2));
        }
        // No post can be mistaken for this end mark, since its first word is twice an end row of
        // at least 1.
        PutU16(lists, 0);
    }
    page.bytes += pixels.bytes;
    page.bytes += lists.bytes;
    return ByteVector(page.bytes.begin(), page.bytes.end());
}

// The outputs are cleared first, so rows without a post stay transparent. A failure part way
// leaves the columns done so far.
bool DecompileSpritePage(const ByteVector& page, uint8_t* texels, bool* opaque, std::string& error) {
    for (int i = 0; i < CELL * CELL; i++) {
        texels[i] = 0;
        opaque[i] = false;
    }
    if (page.size() < 4) return CA_Fail(error, "the sprite page is shorter than its header");
    int first = CA_ReadWord(page.data()), last = CA_ReadWord(page.data() + 2);
    if (first > last || last >= CELL)
        return CA_Fail(error, "the sprite's columns %i to %i are not inside the cell", first, last);
    if (4 + 2 * static_cast<size_t>(last - first + 1) > page.size())
        return CA_Fail(error, "the sprite's column table runs past the page");
    for (int column = first; column <= last; column++) {
        size_t at = CA_ReadWord(page.data() + 4 + 2 * (column - first));
        for (;;) {
            // Only the end word is needed to recognise the end of the list; the full six bytes are
            // checked once a post is known to follow.
            if (at + 2 > page.size()) return CA_Fail(error, "the posts of column %i run past the page", column);
            int end = CA_ReadWord(page.data() + at);
            if (end == 0) break;
            if (at + 6 > page.size()) return CA_Fail(error, "the posts of column %i run past the page", column);
            // The base is signed: 0xFFE2 must become -30 again for the sum with the row to land in
            // the page.
            int base = static_cast<int16_t>(CA_ReadWord(page.data() + at + 2));
            int start = CA_ReadWord(page.data() + at + 4);
            if (end % 2 || start % 2 || start >= end || end > 2 * CELL)
                return CA_Fail(error, "column %i has a post with rows %i to %i", column, start / 2, end / 2);
            for (int row = start / 2; row < end / 2; row++) {
                int source = base + row;
                if (source < 0 || static_cast<size_t>(source) >= page.size())
                    return CA_Fail(error, "a post of column %i takes pixels from outside the page", column);
                texels[column * CELL + row] = page[source];
                opaque[column * CELL + row] = true;
            }
            at += 6;
        }
    }
    return true;
}
