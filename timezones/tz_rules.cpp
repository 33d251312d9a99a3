// Time-zone rules: parsing a TZI text, deciding daylight saving, a city's local time.
#include "timezones/tz_rules.h"

#include <cstdint>
#include <cstring>

#include "platform/system/clock.h"

namespace {

// Value of one hexadecimal digit, or -1 for a character that is not one.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

LONG ReadLong(const BYTE* bytes) {
  const uint32_t v = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return static_cast<LONG>(v);
}

WORD ReadWord(const BYTE* bytes) { return static_cast<WORD>(bytes[0] | bytes[1] << 8); }

// The eight 16-bit fields of a date inside the record, in their stored order.
void ReadDate(const BYTE* bytes, SYSTEMTIME* date) {
  date->wYear = ReadWord(bytes);
  date->wMonth = ReadWord(bytes + 2);
  date->wDayOfWeek = ReadWord(bytes + 4);
  date->wDay = ReadWord(bytes + 6);
  date->wHour = ReadWord(bytes + 8);
  date->wMinute = ReadWord(bytes + 10);
  date->wSecond = ReadWord(bytes + 12);
  date->wMilliseconds = ReadWord(bytes + 14);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days in month of year; months outside 1-12 count as 31 days, as the rule lists them.
int MonthLength(int month, int year) {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return IsLeapYear(year) ? 29 : 28;
    default: return 31;
  }
}

// The start test: has the rule's Sunday of this month come (at 00:00 UTC)?
bool StartReached(int week, int weekNumber, int nextSunday, int length) {
  if (week == 5) return nextSunday > length;
  return weekNumber >= week;
}

// The end test: is the rule's Sunday of this month still to come?
bool EndPending(int week, int weekNumber, int nextSunday, int length) {
  if (week == 5) return nextSunday <= length;
  return weekNumber < week;
}

}  // namespace

void ParseTziString(const char* text, TimeZoneRule* rule) {
  BYTE scratch[TZI_RECORD_BYTES] = {0};  // bytes no token reaches stay 0
  if (!text) text = "";
  const size_t n = std::strlen(text);
  size_t p = 0;
  int k = 0;
  while (p < n && k < TZI_RECORD_BYTES) {
    unsigned value = 0;
    for (; p < n && text[p] != ','; ++p) {
      const int digit = HexDigit(text[p]);
      if (digit >= 0) value = (value * 16 + static_cast<unsigned>(digit)) % 256;
    }
    scratch[k++] = static_cast<BYTE>(value);
    ++p;  // past the comma, or past the end
  }
  // Field by field rather than one copy, so that the record means the same on any host.
  rule->Bias = ReadLong(scratch);
  rule->StandardBias = ReadLong(scratch + 4);
  rule->DaylightBias = ReadLong(scratch + 8);
  ReadDate(scratch + 12, &rule->StandardDate);
  ReadDate(scratch + 28, &rule->DaylightDate);
}

bool IsDaylightSaving(const TimeZoneRule* rule, const SYSTEMTIME* utc) {
  const int month = utc->wMonth;
  const int sunday = static_cast<int>(utc->wDay) - static_cast<int>(utc->wDayOfWeek);
  const int weekNumber = sunday <= 0 ? 0 : (sunday + 6) / 7;
  const int nextSunday = sunday + 7;
  const int length = MonthLength(month, utc->wYear);
  const int start = rule->DaylightDate.wMonth;
  const int end = rule->StandardDate.wMonth;
  if (start == 0) return false;
  if (start < end) {
    if (month > start && month < end) return true;
  } else {
    if (month > start || month < end) return true;
  }
  if (month == start) return StartReached(rule->DaylightDate.wDay, weekNumber, nextSunday, length);
  if (month == end) return EndPending(rule->StandardDate.wDay, weekNumber, nextSunday, length);
  return false;
}

SYSTEMTIME* CityLocalTime(SYSTEMTIME* result, const char* text) {
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  TimeZoneRule rule;
  ParseTziString(text, &rule);
  const bool daylight = IsDaylightSaving(&rule, &utc);

  // 64-bit sums: a malformed text may hold any two 32-bit biases.
  const int64_t bias = rule.Bias;
  const int64_t hourOffset = daylight ? (bias + rule.DaylightBias) / 60 : bias / 60;
  const int64_t minuteRemainder = bias - 60 * (bias / 60);  // sign of Bias: -330 -> -30
  int64_t hour = static_cast<int64_t>(utc.wHour) - hourOffset;  // before wrapping into a day
  result->wHour = static_cast<WORD>(((hour % 24) + 24) % 24);
  result->wMinute = utc.wMinute;
  if (minuteRemainder != 0) {
    const int64_t minute = static_cast<int64_t>(utc.wMinute) - minuteRemainder;
    if (minute >= 60) {
      result->wHour = static_cast<WORD>((result->wHour + 1) % 24);
      result->wMinute = static_cast<WORD>(minute - 60);
      ++hour;
    } else if (minute < 0) {
      result->wHour = static_cast<WORD>((result->wHour + 23) % 24);
      result->wMinute = static_cast<WORD>(minute + 60);
      --hour;
    } else {
      result->wMinute = static_cast<WORD>(minute);
    }
  }

  // One day at most either way, from the UTC date.
  const int month = utc.wMonth;
  const int year = utc.wYear;
  result->wYear = utc.wYear;
  result->wMonth = utc.wMonth;
  result->wDay = utc.wDay;
  result->wDayOfWeek = utc.wDayOfWeek;
  if (hour >= 24) {
    result->wDayOfWeek = static_cast<WORD>((utc.wDayOfWeek + 1) % 7);
    if (utc.wDay == MonthLength(month, year)) {
      result->wDay = 1;
      result->wMonth = static_cast<WORD>(month == 12 ? 1 : month + 1);
      if (month == 12) result->wYear = static_cast<WORD>(year + 1);
    } else {
      result->wDay = static_cast<WORD>(utc.wDay + 1);
    }
  } else if (hour < 0) {
    result->wDayOfWeek = static_cast<WORD>((utc.wDayOfWeek + 6) % 7);
    if (utc.wDay == 1) {
      const int previous = month == 1 ? 12 : month - 1;
      result->wDay = static_cast<WORD>(MonthLength(previous, year));
      result->wMonth = static_cast<WORD>(previous);
      if (month == 1) result->wYear = static_cast<WORD>(year - 1);
    } else {
      result->wDay = static_cast<WORD>(utc.wDay - 1);
    }
  }
  result->wSecond = utc.wSecond;
  result->wMilliseconds = utc.wMilliseconds;
  return result;
}
