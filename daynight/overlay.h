// The day/night overlay of the world map: the four reference parallels, the day/night
// boundary and the hatching of the night side, drawn for the device's UTC clock.
#pragma once

#include "platform/base/types.h"

// The sun's declination and Greenwich hour angle used by the latest overlay, in degrees.
// Overwritten at every drawing; kept for inspection only.
extern double latestDeclination;
extern double latestHourAngle;

// One line segment with a new solid black pen one pixel wide, as a two-point polyline
// (the end point itself is not painted); the previous pen is selected back afterwards.
// The points are pixels of the 240 x 140 map; at 192 dpi, where the map comes at twice
// the size, they are doubled.
void DrawMapSegment(HDC dc, int x1, int y1, int x2, int y2);

// Reads the UTC clock and draws onto a 240 x 140 map at (0, 0) of `dc`: the dashed
// parallels, the day/night boundary and the vertical hatching of the night side.
void DrawDayNightOverlay(HDC dc);
