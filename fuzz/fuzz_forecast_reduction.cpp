// Fuzz target: a forecast document of any shape reduced into a cache image. Only the
// city's record may change, every day slot written is ended within its 80 code units,
// and every object of the reader is released.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "online/forecast_walk.h"

namespace {

const WCHAR kUntouched = 0xABCD;  // what every code unit of the image holds before the reduction

bool Ended(const WCHAR* slot) {
  for (int i = 0; i < DAY_TEXT_UNITS; ++i)
    if (slot[i] == 0) return true;
  return false;
}

bool Untouched(const WCHAR* units, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (units[i] != kUntouched) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  if (!initialised) std::abort();
  static WeatherCache image;
  WCHAR* all = &image.cities[0].days[0][0];
  const size_t units = sizeof image / sizeof(WCHAR);
  for (size_t i = 0; i < units; ++i) all[i] = kUntouched;
  const int city = size ? data[0] % CITY_COUNT : 0;
  HXML document = nullptr;
  if (FAILED(XmlCreateDocument(&document))) std::abort();
  BOOL loaded = FALSE;
  XmlLoadText(document, reinterpret_cast<const char*>(data), size, &loaded);
  ReduceForecastDocument(document, &image, city);
  XmlRelease(document);
  if (platform::xml::LiveObjects() != 0) std::abort();
  for (int r = 0; r < CITY_RECORDS; ++r)
    for (int d = 0; d < FORECAST_DAYS; ++d) {
      const WCHAR* slot = image.cities[r].days[d];
      if (Untouched(slot, DAY_TEXT_UNITS)) continue;
      if (r != city || !Ended(slot)) std::abort();
    }
  return 0;
}
