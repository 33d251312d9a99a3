// Time-zone rules: the 44-byte rule record, its text form, daylight saving and a city's local time.
#pragma once

#include "platform/base/types.h"

#define TZI_RECORD_BYTES 44  // bytes of a TimeZoneRule and tokens of a TZI text
#define TZI_TEXT_CHARS 131   // a well-formed TZI text: 44 two-digit tokens and 43 commas

// One zone's rule, laid out byte for byte as its TZI text lists it (little-endian, no padding).
struct TimeZoneRule {
  LONG Bias;                // minutes, UTC minus local standard time
  LONG StandardBias;        // minutes; carried, never applied
  LONG DaylightBias;        // minutes added to Bias while daylight saving applies
  SYSTEMTIME StandardDate;  // return to standard time: wMonth, wDay = Sunday 1-4 or 5 (last)
  SYSTEMTIME DaylightDate;  // start of daylight saving; wMonth 0 = the zone has none
};
static_assert(sizeof(TimeZoneRule) == TZI_RECORD_BYTES, "TimeZoneRule must be the 44-byte record");

// Fills rule from a NUL-terminated TZI text: comma-separated hexadecimal tokens, byte 0 first.
// Each token's value is (value * 16 + digit) mod 256 over its characters; an empty token is 0.
// Malformed text is read this way too, and nothing beyond the 44-byte record is written:
//  - a character other than 0-9 and a-f is skipped (it adds no digit), so "e0", "e 0" and
//    "e0\r" are all 224, and a token of bad characters only is 0;
//  - an over-long token keeps the value that rule gives it, that of its last two digits
//    ("1e0" is e0): tokens are never copied, so their length bounds nothing;
//  - tokens after the 44th are ignored; bytes that no token reaches (a text cut short) are 0.
// A null text reads as the empty text.
void ParseTziString(const char* text, TimeZoneRule* rule);

// True when daylight saving applies on the UTC date of utc (wYear, wMonth, wDayOfWeek and
// wDay are read). Transitions fall on the rule's Sunday and take effect at 00:00 UTC.
bool IsDaylightSaving(const TimeZoneRule* rule, const SYSTEMTIME* utc);

// Fills result with the current local time of the city whose TZI text is given, from one
// reading of the device's UTC clock, and returns result. The year rolls with the date.
SYSTEMTIME* CityLocalTime(SYSTEMTIME* result, const char* text);
