// The day/night overlay of the world map, drawn from the solar position at this moment.
// Map geometry: latitude phi at row 7 (90 - phi) / 9, column index i (longitude i - 161)
// at x = 3i / 4; every division of integers truncates toward zero, as the map expects.
#include "daynight/overlay.h"

#include <algorithm>

#include "daynight/solar.h"
#include "platform/gdi/gdi.h"
#include "platform/system/clock.h"

double latestDeclination = 0;  // sun's declination at the latest drawing, degrees
double latestHourAngle = 0;    // sun's Greenwich hour angle then, degrees

namespace {

enum {
  MAP_COLUMNS = 322,       // column indexes 0 ... 321, one per degree of longitude
  MAP_DASH_PITCH = 4,      // a dash starts every 4 pixels along a parallel
  MAP_DASH_LENGTH = 2,     // and covers 2 of them
  MAP_DASH_LAST_X = 236,   // 60 dashes across the 240-pixel map
  MAP_HATCH_STEP = 6,      // degrees of hour angle between hatch lines
};

// The row of a latitude given in whole degrees.
int LatitudeRow(int latitude) { return 7 * (90 - latitude) / 9; }

// The row of a parallel given by its distance from the north pole in degrees.
int ParallelRow(double degreesFromNorthPole) { return 7 * static_cast<int>(degreesFromNorthPole) / 9; }

void DrawParallels(HDC dc) {
  const int rows[4] = {
      ParallelRow(90 - 23.5),   // tropic of Cancer, row 51
      ParallelRow(90 + 23.5),   // tropic of Capricorn, row 87
      ParallelRow(0 + 23.5),    // arctic circle, row 17
      ParallelRow(180 - 23.5),  // antarctic circle, row 121
  };
  for (int x = 0; x <= MAP_DASH_LAST_X; x += MAP_DASH_PITCH)
    for (int row : rows) DrawMapSegment(dc, x, row, x + MAP_DASH_LENGTH, row);
}

// The boundary piece of every column and, every 6 degrees of hour angle, a hatch line
// from the boundary to the edge of the map on the night side.
void DrawTerminatorAndHatching(HDC dc, double declination, int offset) {
  const int direction = declination > 0 ? 1 : -1;
  const int hatchEnd = 7 * (88 + 90 * direction) / 9;  // 138 below the map's south, or -1 above its north
  // A column's boundary piece ends at the latitude where the next column's begins: each
  // latitude is worked out once.
  int latitude = TerminatorLatitude(-offset, declination);
  for (int i = 0; i < MAP_COLUMNS; ++i) {
    const int hourAngle = i - offset;
    const int nextLatitude = TerminatorLatitude(hourAngle + 1, declination);
    const int x = 3 * i / 4;
    DrawMapSegment(dc, x, LatitudeRow(latitude), (3 * i + 3) / 4, LatitudeRow(nextLatitude));
    if (hourAngle % MAP_HATCH_STEP == 0) DrawMapSegment(dc, x, LatitudeRow(latitude), x, hatchEnd);
    latitude = nextLatitude;
  }
}

}  // namespace

void DrawMapSegment(HDC dc, int x1, int y1, int x2, int y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ previous = SelectObject(dc, pen);
  // Map pixels of the 240 x 140 map; at 192 dpi the map is drawn at twice the size.
  const int scale = std::max(1, GetDeviceCaps(dc, LOGPIXELSX) / 96);
  const POINT points[2] = {{x1 * scale, y1 * scale}, {x2 * scale, y2 * scale}};
  Polyline(dc, points, 2);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

void DrawDayNightOverlay(HDC dc) {
  SYSTEMTIME now;
  GetSystemTime(&now);
  const double hours = (now.wSecond * 0.0002777777777777778 + now.wMinute * 0.016666666666666666) + now.wHour;
  latestDeclination = SolarDeclination(now.wDay, now.wMonth, now.wYear, hours);
  latestHourAngle = SunHourAngle(now.wDay, now.wMonth, now.wYear, hours);

  // The column index of the sub-solar meridian; the fraction of the hour angle is dropped.
  int offset = 161 - static_cast<int>(latestHourAngle);
  if (offset < 0) offset = offset + 360;
  if (offset > 360) offset = offset - 360;

  DrawParallels(dc);
  DrawTerminatorAndHatching(dc, latestDeclination, offset);
}
