// Fuzz target: the TZI parser, the daylight-saving decision and a city's local time on
// arbitrary text, at a device-clock instant taken from the input, so that the day,
// month and year roll-overs of CityLocalTime are reached.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/system/clock.h"
#include "timezones/tz_rules.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first seven bytes choose the instant: a year from 1970 on, a day in it and a
  // millisecond of that day. The rest, NUL-terminated, is the text.
  int64_t ms = 0;
  if (size >= 7) {
    SYSTEMTIME start{};
    start.wYear = static_cast<WORD>(1970 + data[0] % 130);
    start.wMonth = 1;
    start.wDay = 1;
    const int day = (data[1] | data[2] << 8) % (LeapYear(start.wYear) ? 366 : 365);
    const uint32_t msOfDay = (uint32_t(data[3]) | uint32_t(data[4]) << 8 | uint32_t(data[5]) << 16 |
                              uint32_t(data[6]) << 24) % 86400000u;
    ms = platform::clock::SystemTimeToMs(start) + int64_t(day) * 86400000 + msOfDay;
    data += 7;
    size -= 7;
  }
  platform::clock::StartVirtual(ms);
  std::vector<char> text(data, data + size);
  text.push_back('\0');

  TimeZoneRule rule;
  ParseTziString(text.data(), &rule);
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  volatile bool daylight = IsDaylightSaving(&rule, &utc);
  (void)daylight;

  SYSTEMTIME local;
  Check(CityLocalTime(&local, text.data()) == &local);
  Check(local.wMonth >= 1 && local.wMonth <= 12);
  Check(local.wDay >= 1 && local.wDay <= DaysIn(local.wYear, local.wMonth));
  Check(local.wHour < 24 && local.wMinute < 60 && local.wSecond < 60 && local.wDayOfWeek < 7);
  // One day at most either way from the UTC date.
  SYSTEMTIME utcDay = utc, localDay = local;
  utcDay.wHour = utcDay.wMinute = utcDay.wSecond = utcDay.wMilliseconds = 0;
  localDay.wHour = localDay.wMinute = localDay.wSecond = localDay.wMilliseconds = 0;
  const int64_t apart = platform::clock::SystemTimeToMs(localDay) - platform::clock::SystemTimeToMs(utcDay);
  Check(apart >= -86400000 && apart <= 86400000);
  return 0;
}
