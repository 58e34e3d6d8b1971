// Text in the big letters of the intermission and the kill replay.
#pragma once

// Pictures of the big characters.
constexpr int BIG_COLON = 44;
constexpr int BIG_FIRST_DIGIT = 45;
constexpr int BIG_PERCENT = 55;
constexpr int BIG_FIRST_LETTER = 56;
constexpr int BIG_EXCLAMATION = 82;
constexpr int BIG_APOSTROPHE = 83;

// Large letters made of pictures on a grid of 8-unit cells; x and y are
// cell numbers. Digits, letters (lower case drawn as upper case), ':', '%',
// '!' and the apostrophe; a line break returns to cellX two cells lower.
void DrawBigText(int cellX, int cellY, const char* text);

// The pictures of the big characters, which DrawBigText needs loaded. The
// intermission screens load them with their group; play does not.
void LoadBigLetters();
void FreeBigLetters();
