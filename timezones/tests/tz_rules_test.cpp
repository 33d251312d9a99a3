// Time-zone rules: TZI parsing (well-formed and malformed), daylight saving, city local time.
#include "timezones/tz_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system/clock.h"

namespace clk = platform::clock;

namespace {

// The rule's fields that matter here; dates are (month, week).
struct RuleFields {
  int bias, daylightBias, stdMonth, stdWeek, dstMonth, dstWeek;
};

TimeZoneRule MakeRule(const RuleFields& s) {
  TimeZoneRule r{};
  r.Bias = s.bias;
  r.DaylightBias = s.daylightBias;
  r.StandardDate.wMonth = static_cast<WORD>(s.stdMonth);
  r.StandardDate.wDay = static_cast<WORD>(s.stdWeek);
  r.DaylightDate.wMonth = static_cast<WORD>(s.dstMonth);
  r.DaylightDate.wDay = static_cast<WORD>(s.dstWeek);
  return r;
}

// The TZI text of a record: 44 two-digit lowercase tokens, byte 0 first.
std::string TziText(const TimeZoneRule& r) {
  unsigned char bytes[TZI_RECORD_BYTES];
  std::memcpy(bytes, &r, sizeof bytes);  // the test host is little-endian, like the record
  std::string text;
  for (int i = 0; i < TZI_RECORD_BYTES; ++i) {
    char token[4];
    std::snprintf(token, sizeof token, "%02x", bytes[i]);
    if (i) text += ',';
    text += token;
  }
  return text;
}

std::string TziText(const RuleFields& s) { return TziText(MakeRule(s)); }

SYSTEMTIME UtcDate(const char* when) {
  int64_t ms = 0;
  EXPECT_TRUE(clk::ParseUtc(when, &ms)) << when;
  SYSTEMTIME t{};
  clk::MsToSystemTime(ms, &t);
  return t;
}

void SetClock(const char* when) {
  int64_t ms = 0;
  ASSERT_TRUE(clk::ParseUtc(when, &ms)) << when;
  clk::StartVirtual(ms);
}

// The record's bytes as parsed, for byte-level expectations.
std::string ParsedBytes(const char* text) {
  TimeZoneRule r;
  std::memset(&r, 0xcc, sizeof r);  // every byte must be written
  ParseTziString(text, &r);
  std::string hex;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&r);
  for (int i = 0; i < TZI_RECORD_BYTES; ++i) {
    char token[4];
    std::snprintf(token, sizeof token, "%02x", b[i]);
    if (i) hex += ',';
    hex += token;
  }
  return hex;
}

// 44 tokens: the given leading ones, then zeros.
std::string Bytes(std::initializer_list<int> leading) {
  std::string hex;
  int i = 0;
  for (int v : leading) {
    char token[4];
    std::snprintf(token, sizeof token, "%02x", v);
    if (i++) hex += ',';
    hex += token;
  }
  for (; i < TZI_RECORD_BYTES; ++i) hex += i ? ",00" : "00";
  return hex;
}

}  // namespace

TEST(ParseTziString, TokenValues) {
  struct Case { const char* text; std::string bytes; } cases[] = {
      {"", Bytes({})},
      {"ff", Bytes({255})},
      {"e0", Bytes({224})},
      {"a,,b", Bytes({10, 0, 11})},
      {"e0,01,00,00", Bytes({0xe0, 0x01})},     // Bias 480
      {"a,", Bytes({10})},                       // a trailing comma adds no token
      {",5", Bytes({0, 5})},                     // a leading comma is an empty token
      {"0,00,7,", Bytes({0, 0, 7})},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsedBytes(c.text), c.bytes) << "text \"" << c.text << '"';
}

TEST(ParseTziString, ReadsTheFieldsOfAWellFormedText) {
  TimeZoneRule in = MakeRule({-330, -60, 10, 5, 3, 2});
  in.StandardBias = -7;
  in.StandardDate.wHour = 3;
  in.DaylightDate.wHour = 2;
  in.DaylightDate.wMinute = 45;
  const std::string text = TziText(in);
  ASSERT_EQ(text.size(), static_cast<size_t>(TZI_TEXT_CHARS));
  TimeZoneRule out;
  ParseTziString(text.c_str(), &out);
  EXPECT_EQ(0, std::memcmp(&in, &out, sizeof in)) << text;
  EXPECT_EQ(out.Bias, -330);
  EXPECT_EQ(out.DaylightDate.wMinute, 45);
}

// Malformed text: bad characters are skipped, a long token keeps the value of its last two
// digits, tokens past the 44th are ignored.
TEST(ParseTziString, MalformedText) {
  const std::string longToken = std::string(1000, '7') + "e0";
  std::string manyTokens;
  for (int i = 0; i < 100; ++i) manyTokens += (i ? "," : "") + std::string(i % 2 ? "ab" : "01");
  struct Case { std::string text; std::string bytes; } cases[] = {
      {"E0", Bytes({0})},                        // upper case is not a digit: "0" alone is left
      {"e 0", Bytes({224})},
      {"e0\r", Bytes({224})},
      {"zz,12", Bytes({0, 0x12})},
      {"-1,+2", Bytes({1, 2})},
      {"1e0", Bytes({224})},
      {longToken, Bytes({224})},
      {"\x80\xff" "5", Bytes({5})},
      {manyTokens, std::string()},              // filled below
  };
  std::string first44;
  for (int i = 0; i < TZI_RECORD_BYTES; ++i) first44 += (i ? "," : "") + std::string(i % 2 ? "ab" : "01");
  cases[8].bytes = first44;
  for (const Case& c : cases)
    EXPECT_EQ(ParsedBytes(c.text.c_str()), c.bytes) << "text \"" << c.text.substr(0, 40) << '"';
  EXPECT_EQ(ParsedBytes(nullptr), Bytes({}));
}

// Nothing beyond the record is written, whatever the text: the record sits between guards.
TEST(ParseTziString, WritesOnlyTheRecord) {
  struct Guarded {
    unsigned char before[16];
    TimeZoneRule rule;
    unsigned char after[16];
  };
  const std::string texts[] = {std::string(5000, ','), std::string(5000, 'f'),
                               std::string(3000, '1') + std::string(3000, ','), "ff,ff,ff"};
  for (const std::string& text : texts) {
    Guarded g;
    std::memset(&g, 0x5a, sizeof g);
    ParseTziString(text.c_str(), &g.rule);
    for (unsigned char b : g.before) EXPECT_EQ(b, 0x5a);
    for (unsigned char b : g.after) EXPECT_EQ(b, 0x5a);
  }
}

// The Today item receives only the first 127 characters: 42 tokens and one digit of the 43rd.
TEST(ParseTziString, TextCutShortKeepsTheLeadingFields) {
  TimeZoneRule in = MakeRule({-570, -60, 4, 1, 10, 1});
  std::memset(&in.DaylightDate.wSecond, 0xab, 4);  // bytes 40-43, beyond the cut
  const std::string text = TziText(in).substr(0, 127);
  TimeZoneRule out;
  ParseTziString(text.c_str(), &out);
  EXPECT_EQ(0, std::memcmp(&in, &out, 40));
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&out);
  EXPECT_EQ(b[40], 0xab);
  EXPECT_EQ(b[41], 0xab);
  EXPECT_EQ(b[42], 0x0a);  // the lone digit "a"
  EXPECT_EQ(b[43], 0x00);  // no token reaches it
}

TEST(IsDaylightSaving, RuleTables) {
  struct Case { RuleFields rule; const char* utc; bool expected; } cases[] = {
      // No daylight saving: never, whatever the standard date says.
      {{0, -60, 10, 5, 0, 5}, "2009-07-01", false},
      {{0, -60, 10, 5, 0, 5}, "2009-03-29", false},
      {{0, -60, 0, 0, 0, 0}, "2009-12-31", false},
      // Last Sunday of March to last Sunday of October, 2009.
      {{0, -60, 10, 5, 3, 5}, "2009-03-28", false},  // Saturday before
      {{0, -60, 10, 5, 3, 5}, "2009-03-29", true},   // the last Sunday, from 00:00 UTC
      {{0, -60, 10, 5, 3, 5}, "2009-03-31", true},
      {{0, -60, 10, 5, 3, 5}, "2009-03-01", false},
      {{0, -60, 10, 5, 3, 5}, "2009-07-15", true},
      {{0, -60, 10, 5, 3, 5}, "2009-10-01", true},
      {{0, -60, 10, 5, 3, 5}, "2009-10-24", true},   // Saturday before
      {{0, -60, 10, 5, 3, 5}, "2009-10-25", false},  // the last Sunday
      {{0, -60, 10, 5, 3, 5}, "2009-10-31", false},
      {{0, -60, 10, 5, 3, 5}, "2009-01-15", false},
      {{0, -60, 10, 5, 3, 5}, "2009-12-15", false},
      // Second Sunday of March 2010 (Sundays 7, 14, 21, 28) to the first of November.
      {{0, -60, 11, 1, 3, 2}, "2010-03-06", false},
      {{0, -60, 11, 1, 3, 2}, "2010-03-07", false},
      {{0, -60, 11, 1, 3, 2}, "2010-03-13", false},
      {{0, -60, 11, 1, 3, 2}, "2010-03-14", true},
      {{0, -60, 11, 1, 3, 2}, "2010-03-31", true},
      {{0, -60, 11, 1, 3, 2}, "2010-11-06", true},
      {{0, -60, 11, 1, 3, 2}, "2010-11-07", false},
      // Across the turn of the year: first Sunday of October to first Sunday of March, 2009.
      {{0, -60, 3, 1, 10, 1}, "2009-11-10", true},
      {{0, -60, 3, 1, 10, 1}, "2009-12-31", true},
      {{0, -60, 3, 1, 10, 1}, "2009-01-01", true},
      {{0, -60, 3, 1, 10, 1}, "2009-02-28", true},
      {{0, -60, 3, 1, 10, 1}, "2009-03-01", false},  // first Sunday of March 2009
      {{0, -60, 3, 1, 10, 1}, "2010-03-06", true},   // Saturday before the first Sunday
      {{0, -60, 3, 1, 10, 1}, "2010-03-07", false},
      {{0, -60, 3, 1, 10, 1}, "2009-04-15", false},
      {{0, -60, 3, 1, 10, 1}, "2009-09-30", false},
      {{0, -60, 3, 1, 10, 1}, "2009-10-03", false},  // Saturday before
      {{0, -60, 3, 1, 10, 1}, "2009-10-04", true},   // first Sunday of October 2009
      // Start and end in the same month: every other month is daylight time.
      {{0, -60, 4, 3, 4, 1}, "2009-06-01", true},
      {{0, -60, 4, 3, 4, 1}, "2009-04-04", false},
      {{0, -60, 4, 3, 4, 1}, "2009-04-30", true},
  };
  for (const Case& c : cases) {
    const TimeZoneRule rule = MakeRule(c.rule);
    const SYSTEMTIME utc = UtcDate(c.utc);
    EXPECT_EQ(IsDaylightSaving(&rule, &utc), c.expected)
        << c.utc << " daylight " << c.rule.dstMonth << "/" << c.rule.dstWeek << " standard "
        << c.rule.stdMonth << "/" << c.rule.stdWeek;
  }
}

// February's length decides the last-Sunday tests: 2009 (common) and 2004 (leap, 29 a Sunday).
TEST(IsDaylightSaving, LastSundayOfFebruary) {
  const TimeZoneRule endsFeb = MakeRule({0, -60, 2, 5, 10, 1});
  struct Case { const char* utc; bool expected; } cases[] = {
      {"2009-02-21", true}, {"2009-02-22", false}, {"2004-02-28", true}, {"2004-02-29", false},
      {"2004-02-22", true}, {"1900-02-25", false}, {"2000-02-26", true},
  };
  for (const Case& c : cases) {
    const SYSTEMTIME utc = UtcDate(c.utc);
    EXPECT_EQ(IsDaylightSaving(&endsFeb, &utc), c.expected) << c.utc;
  }
}

TEST(CityLocalTime, Tables) {
  struct Case {
    RuleFields rule;
    const char* utc;
    WORD y, mo, d, dow, h, mi;
  } cases[] = {
      // UTC+5:30 without daylight saving at 23:45 UTC on 28 February.
      {{-330, 0, 0, 0, 0, 0}, "2008-02-28T23:45:00Z", 2008, 2, 29, 5, 5, 15},
      {{-330, 0, 0, 0, 0, 0}, "2007-02-28T23:45:00Z", 2007, 3, 1, 4, 5, 15},
      {{-330, 0, 0, 0, 0, 0}, "2000-02-28T23:45:00Z", 2000, 2, 29, 2, 5, 15},
      {{-330, 0, 0, 0, 0, 0}, "1900-02-28T23:45:00Z", 1900, 3, 1, 4, 5, 15},
      // UTC-3:30 with daylight saving in force: offset 2 hours, remainder 30 minutes.
      {{210, -60, 11, 1, 3, 2}, "2009-07-01T01:10:00Z", 2009, 6, 30, 2, 22, 40},
      {{210, -60, 11, 1, 3, 2}, "2009-01-01T01:10:00Z", 2008, 12, 31, 3, 21, 40},
      // The turn of the year, both ways.
      {{-60, 0, 0, 0, 0, 0}, "2009-12-31T23:00:00Z", 2010, 1, 1, 5, 0, 0},
      {{60, 0, 0, 0, 0, 0}, "2010-01-01T00:30:00Z", 2009, 12, 31, 4, 23, 30},
      // No daylight saving: UTC minus Bias all year.
      {{480, -60, 10, 5, 0, 0}, "2009-07-01T12:00:00Z", 2009, 7, 1, 3, 4, 0},
      {{0, 0, 0, 0, 0, 0}, "2026-12-22T11:12:00Z", 2026, 12, 22, 2, 11, 12},
      // Daylight saving whole hours, east and west.
      {{-60, -60, 10, 5, 3, 5}, "2009-07-01T22:30:00Z", 2009, 7, 2, 4, 0, 30},
      {{300, -60, 11, 1, 3, 2}, "2010-03-14T02:00:00Z", 2010, 3, 13, 6, 22, 0},
      {{300, -60, 11, 1, 3, 2}, "2010-03-13T23:59:00Z", 2010, 3, 13, 6, 18, 59},
      // Quarter and half hours, and the minute roll in both directions.
      {{-345, 0, 0, 0, 0, 0}, "2026-06-01T12:20:00Z", 2026, 6, 1, 1, 18, 5},
      {{-345, 0, 0, 0, 0, 0}, "2026-06-01T12:10:00Z", 2026, 6, 1, 1, 17, 55},
      {{570, 0, 0, 0, 0, 0}, "2026-06-01T00:10:00Z", 2026, 5, 31, 0, 14, 40},
      {{-765, -60, 4, 1, 9, 5}, "2026-12-31T10:20:00Z", 2027, 1, 1, 5, 0, 5},  // +13:45
      // A half-hour daylight shift counts as a whole hour: +10:30 becomes +11:30.
      {{-630, -30, 4, 1, 10, 1}, "2026-12-01T00:00:00Z", 2026, 12, 1, 2, 11, 30},
      // The previous day from the first of March: 29 February in a leap year.
      {{300, 0, 0, 0, 0, 0}, "2008-03-01T02:00:00Z", 2008, 2, 29, 5, 21, 0},
      {{300, 0, 0, 0, 0, 0}, "2009-03-01T02:00:00Z", 2009, 2, 28, 6, 21, 0},
  };
  for (const Case& c : cases) {
    SetClock(c.utc);
    clk::Advance(7 * 1000 + 250);  // seconds and milliseconds are carried over
    const std::string text = TziText(c.rule);
    SYSTEMTIME t;
    std::memset(&t, 0xee, sizeof t);
    EXPECT_EQ(CityLocalTime(&t, text.c_str()), &t);
    const std::string got = std::to_string(t.wYear) + "-" + std::to_string(t.wMonth) + "-" +
                            std::to_string(t.wDay) + " dow " + std::to_string(t.wDayOfWeek) + " " +
                            std::to_string(t.wHour) + ":" + std::to_string(t.wMinute);
    const std::string want = std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" +
                             std::to_string(c.d) + " dow " + std::to_string(c.dow) + " " +
                             std::to_string(c.h) + ":" + std::to_string(c.mi);
    EXPECT_EQ(got, want) << "Bias " << c.rule.bias << " at " << c.utc;
    EXPECT_EQ(t.wSecond, 7);
    EXPECT_EQ(t.wMilliseconds, 250);
  }
}

// A text cut to its first 127 characters gives the same local time as the whole text.
TEST(CityLocalTime, TextCutShortGivesTheSameTime) {
  const std::string text = TziText(RuleFields{-570, -60, 4, 1, 10, 1});
  SetClock("2026-12-22T14:40:00Z");
  SYSTEMTIME whole, cut;
  CityLocalTime(&whole, text.c_str());
  CityLocalTime(&cut, text.substr(0, 127).c_str());
  EXPECT_EQ(0, std::memcmp(&whole, &cut, sizeof whole));
  EXPECT_EQ(whole.wHour, 1);  // +10:30 in the southern summer
  EXPECT_EQ(whole.wMinute, 10);
  EXPECT_EQ(whole.wDay, 23);
}

// Biases that no zone has still give a time of day within range.
TEST(CityLocalTime, ExtremeBiasesStayInRange) {
  SetClock("2026-01-01T00:00:00Z");
  for (const char* text : {"ff,ff,ff,7f,00,00,00,00,ff,ff,ff,7f,,,,,,,,,,,,,,,,,,,,,03,,,,01",
                           "00,00,00,80,,,,,00,00,00,80", "ff,ff,ff,ff,,,,,00,00,00,80,,,,,,,,,,,,,,,,,01,,,,01"}) {
    SYSTEMTIME t;
    CityLocalTime(&t, text);
    EXPECT_LT(t.wHour, 24) << text;
    EXPECT_LT(t.wMinute, 60) << text;
    EXPECT_LT(t.wDayOfWeek, 7) << text;
    EXPECT_GE(t.wDay, 1) << text;
  }
}
