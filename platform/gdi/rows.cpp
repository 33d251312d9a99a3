// The pixel loops that every frame runs over whole rows: fills and colour-key copies,
// each built twice, for the plain processor and for one with AVX2, chosen at load time.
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

}  // namespace platform::gdi
