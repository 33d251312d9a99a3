// The text form of a list of row positions in a profile value: the positions in decimal,
// separated by commas ("0,3,17"); the empty list is the empty text. Every list of up to
// POSITION_LIST_MAX positions from 0 to POSITION_MAX reads back exactly as written.
#pragma once

#include "platform/base/types.h"

#define POSITION_LIST_MAX 34     // positions in one list: the rows of the largest category
#define POSITION_MAX 33          // the highest position
#define POSITION_TEXT_BYTES 104  // the longest text, 34 positions of two digits and 33 commas, and its NUL

// Writes the text of `count` positions into `text` (POSITION_TEXT_BYTES). Positions past
// POSITION_MAX, and any past the first POSITION_LIST_MAX, are left out.
void FormatPositionList(const BYTE* positions, int count, char* text);

// Reads a text written by FormatPositionList into `positions` (room for POSITION_LIST_MAX)
// and `count`. Anything else (other characters, empty items, a number past POSITION_MAX,
// more than POSITION_LIST_MAX positions) gives false and leaves both untouched.
bool ParsePositionList(const char* text, BYTE* positions, int* count);
