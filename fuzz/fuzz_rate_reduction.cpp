// Fuzz target: a currency feed of any shape reduced into a rate cache image. Only the
// feed's block may change, every entry of it is ended within its 30 code units after a
// read feed, and every object of the reader is released.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "online/rate_cache.h"

namespace {

const WCHAR kUntouched = 0xABCD;  // what every code unit of the image holds before the reduction

bool Ended(const WCHAR* entry) {
  for (int i = 0; i < RATE_ENTRY_UNITS; ++i)
    if (entry[i] == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  if (!initialised) std::abort();
  static RateCache image;
  static RateCache before;
  WCHAR* all = &image.blocks[0].entries[0][0];
  for (size_t i = 0; i < sizeof image / sizeof(WCHAR); ++i) all[i] = kUntouched;
  before = image;
  const int block = size ? data[0] % RATE_BLOCKS : 0;
  HXML document = nullptr;
  if (FAILED(XmlCreateDocument(&document))) std::abort();
  BOOL loaded = FALSE;
  XmlLoadText(document, reinterpret_cast<const char*>(data), size, &loaded);
  const int result = ReduceRateFeed(document, &image, block, u"channel/item/title");
  XmlRelease(document);
  if (platform::xml::LiveObjects() != 0) std::abort();
  for (int b = 0; b < RATE_BLOCKS; ++b) {
    if (b != block) {
      if (std::memcmp(&image.blocks[b], &before.blocks[b], sizeof(RateBlock)) != 0) std::abort();
      continue;
    }
    if (result != RATE_FEED_READ) continue;
    for (int e = 0; e < RATE_ENTRIES; ++e)
      if (!Ended(image.blocks[b].entries[e])) std::abort();
  }
  return 0;
}
