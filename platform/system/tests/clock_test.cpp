// The device clock: calendar conversion, parsing and the virtual mode.
#include "platform/system/clock.h"

#include <gtest/gtest.h>

namespace clk = platform::clock;

TEST(Clock, ConvertsKnownInstants) {
  struct Case { const char* text; WORD y, mo, dow, d, h, mi, s; } cases[] = {
      {"1970-01-01T00:00:00Z", 1970, 1, 4, 1, 0, 0, 0},
      {"2007-04-05T14:05:09Z", 2007, 4, 4, 5, 14, 5, 9},
      {"2008-02-29T23:45:00Z", 2008, 2, 5, 29, 23, 45, 0},
      {"1900-03-01T00:00:00Z", 1900, 3, 4, 1, 0, 0, 0},
      {"2026-12-22T10:47:25Z", 2026, 12, 2, 22, 10, 47, 25},
  };
  for (const Case& c : cases) {
    int64_t ms = 0;
    ASSERT_TRUE(clk::ParseUtc(c.text, &ms)) << c.text;
    SYSTEMTIME t{};
    clk::MsToSystemTime(ms, &t);
    EXPECT_EQ(t.wYear, c.y) << c.text;
    EXPECT_EQ(t.wMonth, c.mo) << c.text;
    EXPECT_EQ(t.wDayOfWeek, c.dow) << c.text;
    EXPECT_EQ(t.wDay, c.d) << c.text;
    EXPECT_EQ(t.wHour, c.h) << c.text;
    EXPECT_EQ(t.wMinute, c.mi) << c.text;
    EXPECT_EQ(t.wSecond, c.s) << c.text;
    EXPECT_EQ(clk::SystemTimeToMs(t), ms) << c.text;
  }
}

TEST(Clock, RejectsMalformedTimes) {
  int64_t ms = 0;
  for (const char* bad : {"", "yesterday", "2007-13-01", "2007-01-01T25:00:00Z", "2007-01-01T00:00:00+02"})
    EXPECT_FALSE(clk::ParseUtc(bad, &ms)) << bad;
}

TEST(Clock, VirtualClockMovesOnlyWhenAdvanced) {
  int64_t start = 0;
  ASSERT_TRUE(clk::ParseUtc("2007-04-05T23:59:59Z", &start));
  clk::StartVirtual(start);
  SYSTEMTIME t{};
  GetSystemTime(&t);
  EXPECT_EQ(t.wSecond, 59);
  clk::Advance(1000);
  GetSystemTime(&t);
  EXPECT_EQ(t.wDay, 6);
  EXPECT_EQ(t.wHour, 0);
  EXPECT_EQ(GetTickCount(), 1000u);
}

TEST(Clock, LocalTimeFollowsTheZone) {
  int64_t start = 0;
  ASSERT_TRUE(clk::ParseUtc("2007-06-21T12:00:00Z", &start));
  clk::StartVirtual(start);
  clk::SetLocalTimeZone("Asia/Kolkata");
  SYSTEMTIME t{};
  GetLocalTime(&t);
  EXPECT_EQ(t.wHour, 17);
  EXPECT_EQ(t.wMinute, 30);
  clk::SetLocalTimeZone("UTC");
  GetLocalTime(&t);
  EXPECT_EQ(t.wHour, 12);
  clk::SetLocalTimeZone("");
}
