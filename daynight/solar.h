// The sun's declination and Greenwich hour angle from a low-precision solar theory,
// and the latitude of the day/night boundary on a given meridian.
#pragma once

// Days counted from the calendar's origin; every fourth year is a leap year (there is
// no century rule). 1 January 1900 is day 693960.
int SolarDayNumber(int day, int month, int year);

// The sun's declination in degrees, north positive, at a UTC date and time of day
// (hours as a fractional number of hours).
double SolarDeclination(int day, int month, int year, double hours);

// The equation of time in seconds at a UTC date and time of day: how far the true sun
// runs ahead of the mean sun. SunHourAngle is built on it.
double EquationOfTime(int day, int month, int year, double hours);

// The sun's Greenwich hour angle in degrees, in (0, 360].
double SunHourAngle(int day, int month, int year, double hours);

// The latitude, in whole degrees (truncated toward zero), at which the day/night
// boundary crosses the meridian of hour angle `hourAngle` (whole degrees) while the
// sun stands at `declination` degrees.
int TerminatorLatitude(int hourAngle, double declination);
