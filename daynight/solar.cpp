// Solar position and the day/night boundary: the arithmetic behind the map's night side.
// The constants, the order of evaluation and every truncation are part of the result:
// the hatching on the map is drawn from these exact values.
#include "daynight/solar.h"

#include <cmath>

namespace {

const double degreesToRadians = 0.017453277777777776;  // 3.14159 / 180, as the map was drawn with

// The time of day as a fraction of a day.
double DayFraction(double hours) { return hours * 0.041666666666666664; }

}  // namespace

int SolarDayNumber(int day, int month, int year) {
  int n = 31 * month + 365 * year + day - 46;
  if (month >= 3)
    n += static_cast<int>(0.25 * year) - static_cast<int>(0.4 * month + 2.3);
  else
    n += (year - 1) / 4;
  return n;
}

double SolarDeclination(int day, int month, int year, double hours) {
  const double k = degreesToRadians;
  const double daysSince1900 = SolarDayNumber(day, month, year) - 693960;
  const double cycles = daysSince1900 * 0.0006844626967830253;  // four-year cycles
  const double whole = std::trunc(cycles);
  const double part = cycles - whole;
  double anomaly = part * 1440.02509 + whole * 0.0307572;
  anomaly = anomaly + hours * 0.04106935416666667;
  anomaly = anomaly + 356.6498973;
  const double a = anomaly + 1.91233 * std::sin(k * anomaly * 0.9999825);
  const double b = a + 0.02 * std::sin(k * a * 1.999965);
  const double turns = (b + 282.55462) * 0.002777777777777778;
  const double longitude = (turns - std::trunc(turns)) * 360;
  const double centuries = (year - 2000) * 0.01;
  const double obliquity =
      23.43929111 - (((0.00059 - centuries * 0.001813) * centuries + 46.815) * centuries) * 0.0002777777777777778;
  const double s = std::sin(k * obliquity) * std::sin(k * longitude);
  return std::atan(s / std::sqrt(1 - s * s)) / k + 0.00075;
}

double EquationOfTime(int day, int month, int year, double hours) {
  const double t = SolarDayNumber(day, month, year) + DayFraction(hours) - 722449.0;
  const double meanLongitude = t * 0.98564734 + 279.306;
  const double a = degreesToRadians * meanLongitude;
  double e = 595.63 * std::sin(a * 2.0) - (429.266 * std::cos(a) + 104.55 * std::sin(a));
  e = e - 2.283 * std::cos(a * 2.0);
  e = e + 18.7333 * std::cos(a * 3.0);
  e = e + 4.6 * std::sin(a * 3.0);
  e = e - 13.2 * std::sin(a * 4.0);
  e = e - std::cos(a * 5.0);
  e = e - 0.3333333333333333 * std::sin(a * 5.0);
  e = e + 0.5 * std::sin(a * 6.0);
  e = e + 0.231;
  return e;
}

double SunHourAngle(int day, int month, int year, double hours) {
  const double e = EquationOfTime(day, month, year, hours);
  double g = e * 0.004166666666666667 + (DayFraction(hours) + 0.5) * 360;
  if (g > 360) g = g - 360;
  return g;
}

int TerminatorLatitude(int hourAngle, double declination) {
  const double k = degreesToRadians;
  return static_cast<int>(std::atan((-1 / std::tan(k * declination)) * std::cos(k * hourAngle)) / k);
}
