// The pixel loops that every frame runs over whole rows: fills, colour-key copies and
// copies of only what changed, each built twice, for the plain processor and for one
// with AVX2, chosen at load time.
#include <cstring>

#include "platform/gdi/paint.h"

namespace platform::gdi {

__attribute__((target_clones("avx2", "default")))
void FillRow(uint32_t* row, LONG count, uint32_t pixel) {
#pragma GCC unroll 4
  for (LONG x = 0; x < count; ++x) row[x] = pixel;
}

// Branch-free selects between rows that do not overlap, so that the compiler copies
// several pixels at once.
__attribute__((target_clones("avx2", "default")))
void KeyedRow(uint32_t* __restrict to, const uint32_t* __restrict from, LONG count, uint32_t key) {
#pragma GCC unroll 4
  for (LONG x = 0; x < count; ++x) {
    const uint32_t v = from[x] & 0x00FFFFFF;
    to[x] = v != key ? v : to[x];
  }
}

namespace {

// Whether eight pixels from a and b all agree: a fixed-size comparison that the compiler
// makes one or two vector tests.
inline bool SameEight(const uint32_t* a, const uint32_t* b) { return std::memcmp(a, b, 32) == 0; }

}  // namespace

__attribute__((target_clones("avx2", "default")))
bool CopyChangedPixels(uint32_t* to, const uint32_t* from, LONG count, LONG* first, LONG* last) {
  if (count <= 0 || std::memcmp(to, from, size_t(count) * 4) == 0) return false;  // the usual row
  LONG start = 0, end = count;
  while (start + 8 <= end && SameEight(to + start, from + start)) start += 8;
  while (to[start] == from[start]) ++start;
  while (end - 8 > start && SameEight(to + end - 8, from + end - 8)) end -= 8;
  while (to[end - 1] == from[end - 1]) --end;
  std::memcpy(to + start, from + start, size_t(end - start) * 4);
  *first = start;
  *last = end - 1;
  return true;
}

}  // namespace platform::gdi
