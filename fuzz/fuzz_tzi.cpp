// Fuzz target: the TZI parser and the daylight-saving decision on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "timezones/tz_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first bytes choose the UTC date; the rest, NUL-terminated, is the text.
  SYSTEMTIME utc{};
  if (size >= 4) {
    utc.wYear = static_cast<WORD>(1900 + data[0] % 250);
    utc.wMonth = static_cast<WORD>(1 + data[1] % 12);
    utc.wDay = static_cast<WORD>(1 + data[2] % 31);
    utc.wDayOfWeek = static_cast<WORD>(data[3] % 7);
    data += 4;
    size -= 4;
  }
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  TimeZoneRule rule;
  ParseTziString(text.data(), &rule);
  volatile bool daylight = IsDaylightSaving(&rule, &utc);
  (void)daylight;
  SYSTEMTIME local;
  CityLocalTime(&local, text.data());
  return 0;
}
