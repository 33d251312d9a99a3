// Solar position: declination, equation of time, hour angle and the boundary latitude
// at instants whose values are known.
#include "daynight/solar.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

struct Instant {
  int day, month, year;
  double hours;
};

TEST(SolarDayNumber, CountsFromTheCalendarOrigin) {
  struct Case { int d, m, y, n; } cases[] = {
      {1, 1, 1900, 693960},
      {2, 1, 1900, 693961},
      {1, 3, 1900, 694020},  // 1900 counts as a leap year here: 31 + 29 days later
      {1, 1, 2000, 730485},  // 100 years of 365.25 days
      {1, 3, 2008, 733467},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SolarDayNumber(c.d, c.m, c.y), c.n) << c.d << "." << c.m << "." << c.y;
}

TEST(SolarDayNumber, EveryFourthYearIsALeapYear) {
  // 28 February to 1 March is two days in a year divisible by four, one otherwise.
  struct Case { int y, gap; } cases[] = {{1900, 2}, {2000, 2}, {2007, 1}, {2008, 2}, {2100, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(SolarDayNumber(1, 3, c.y) - SolarDayNumber(28, 2, c.y), c.gap) << c.y;
}

TEST(SolarDeclination, SolsticesAndEquinox) {
  struct Case { Instant at; double expected; } cases[] = {
      {{21, 6, 2007, 12.0}, 23.44},
      {{21, 12, 2007, 12.0}, -23.44},
      {{20, 3, 2007, 0.0}, -0.40},
  };
  for (const Case& c : cases) {
    const double got = SolarDeclination(c.at.day, c.at.month, c.at.year, c.at.hours);
    EXPECT_NEAR(got, c.expected, 0.01) << c.at.day << "." << c.at.month << "." << c.at.year;
  }
}

TEST(EquationOfTime, ExtremesOfTheYear) {
  struct Case { Instant at; double seconds; } cases[] = {
      {{3, 11, 2007, 12.0}, 984.0},
      {{11, 2, 2007, 12.0}, -857.0},
  };
  for (const Case& c : cases) {
    const double got = EquationOfTime(c.at.day, c.at.month, c.at.year, c.at.hours);
    EXPECT_NEAR(got, c.seconds, 1.0) << c.at.day << "." << c.at.month << "." << c.at.year;
  }
}

TEST(SunHourAngle, NoonAndMidnight) {
  struct Case { Instant at; double g; int offset; } cases[] = {
      {{21, 6, 2007, 12.0}, 359.59, 162},
      {{21, 12, 2007, 0.0}, 180.57, 341},
  };
  for (const Case& c : cases) {
    const double g = SunHourAngle(c.at.day, c.at.month, c.at.year, c.at.hours);
    EXPECT_NEAR(g, c.g, 0.01) << c.at.day << "." << c.at.month;
    int o = 161 - static_cast<int>(g);  // the map's column offset of the sub-solar meridian
    if (o < 0) o += 360;
    EXPECT_EQ(o, c.offset) << c.at.day << "." << c.at.month;
  }
}

TEST(SunHourAngle, StaysWithinOneTurnAllDay) {
  for (int month = 1; month <= 12; ++month)
    for (double hours = 0; hours < 24; hours += 0.25) {
      const double g = SunHourAngle(15, month, 2007, hours);
      EXPECT_GT(g, 0.0) << month << " " << hours;
      EXPECT_LE(g, 360.0) << month << " " << hours;
    }
}

TEST(TerminatorLatitude, AtTheJuneSolstice) {
  const double declination = SolarDeclination(21, 6, 2007, 12.0);
  struct Case { int h, latitude; } cases[] = {
      {0, -66}, {180, 66}, {90, 0}, {-90, 0}, {-180, 66}, {360, -66},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TerminatorLatitude(c.h, declination), c.latitude) << "H = " << c.h;
}

TEST(TerminatorLatitude, MirrorsWithTheSeason) {
  const double declination = SolarDeclination(21, 12, 2007, 12.0);
  EXPECT_EQ(TerminatorLatitude(0, declination), 66);
  EXPECT_EQ(TerminatorLatitude(180, declination), -66);
  // On the equinox the boundary runs almost along the meridians: near the poles.
  const double equinox = SolarDeclination(20, 3, 2007, 0.0);
  EXPECT_EQ(TerminatorLatitude(0, equinox), 89);
  EXPECT_EQ(TerminatorLatitude(180, equinox), -89);
}

}  // namespace
