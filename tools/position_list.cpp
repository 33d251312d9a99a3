// Position lists as profile text: "0,3,17", written and read back.
#include "tools/position_list.h"

#include <cstdio>

void FormatPositionList(const BYTE* positions, int count, char* text) {
  int length = 0;
  int written = 0;
  text[0] = '\0';
  for (int i = 0; i < count && written < POSITION_LIST_MAX; ++i) {
    if (positions[i] > POSITION_MAX) continue;
    length += std::snprintf(text + length, size_t(POSITION_TEXT_BYTES - length), written ? ",%d" : "%d",
                            int(positions[i]));
    ++written;
  }
}

bool ParsePositionList(const char* text, BYTE* positions, int* count) {
  BYTE read[POSITION_LIST_MAX];
  int n = 0;
  const char* p = text;
  while (*p) {
    if (n == POSITION_LIST_MAX) return false;
    if (n > 0 && *p++ != ',') return false;
    int value = 0, digits = 0;
    for (; *p >= '0' && *p <= '9' && digits < 3; ++p, ++digits) value = value * 10 + (*p - '0');
    if (digits == 0 || value > POSITION_MAX) return false;
    read[n++] = BYTE(value);
  }
  for (int i = 0; i < n; ++i) positions[i] = read[i];
  *count = n;
  return true;
}
