// Help and ending texts: pages of words, coloured text and pictures laid out
// from a small markup language, paged forward and back by the player.
#pragma once
#include <cstdint>

constexpr int TEXTROWS = 15;
// Markup numbers larger than this are read as this, so no sum of them can
// overflow; a ^T command waits at most MAXPAGEDELAY tics (ten seconds).
constexpr int MAXLAYOUTNUMBER = 9999;
constexpr int MAXPAGEDELAY = 700;

extern const uint8_t* articleCursor;  // next byte of the text being laid out
extern int rowLeftEdge[TEXTROWS];
extern int rowRightEdge[TEXTROWS];
extern int textRow;
extern bool pageFull;
extern int articlePage;   // pages laid out so far (1 on the first page)
extern int articlePages;  // pages in the text

// The help pages ("Readme" and F1) and the pages after victory.
void ShowHelpText();
void ShowEndingText();

// Shows a text that ends in "^E" and its terminating 0 byte page by page.
void ShowTextPages(const uint8_t* text);
// Lays out the page at articleCursor into the screen buffer.
void PageLayout(bool showNumber);
// Checking forms of the two: false with the fatal message in *error when the
// text cannot be laid out.
bool TryPageLayout(bool showNumber, const char** error);
bool TryCacheLayoutGraphics(const char** error);
// Reads a markup number the way the layout does: skips to the first digit (not
// past the terminating 0), reads the digits, stops at MAXLAYOUTNUMBER; *capped
// tells whether it had to.
int ReadLayoutNumber(const uint8_t*& cursor, bool* capped = nullptr);
// Walks a 0-terminated text to its ^E the way the layout does, counting the
// ^P pages and handing every picture chunk of a ^G or ^T to usePicture (may be
// null). Null when a 0 byte or the 30000-byte scan limit comes first.
const uint8_t* ScanTextPages(const uint8_t* text, int* pages, void (*usePicture)(int chunk));
// Counts the pages of the text starting at articleCursor and loads the
// pictures it uses; leaves the cursor at that start.
void CacheLayoutGraphics();
