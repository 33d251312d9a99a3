// The day/night overlay drawn on a blank white map: parallels, boundary, hatching, and
// that drawing it leaves no drawing objects behind.
#include "daynight/overlay.h"

#include <gtest/gtest.h>

#include "platform/gdi/tests/white_canvas.h"

#include "daynight/solar.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/system/clock.h"

namespace {

const int mapWidth = 240;
const int mapHeight = 140;

void SetClock(const char* utc) {
  int64_t ms = 0;
  ASSERT_TRUE(platform::clock::ParseUtc(utc, &ms)) << utc;
  platform::clock::StartVirtual(ms);
}

// A blank white map-sized memory drawing surface.
class Map : public WhiteCanvas {
 public:
  Map() : WhiteCanvas(mapWidth, mapHeight) {}
};

int LatitudeRow(int latitude) { return 7 * (90 - latitude) / 9; }

TEST(DrawMapSegment, LeavesTheEndPointAndThePenAsTheyWere) {
  Map map;
  HPEN mine = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ original = SelectObject(map.dc(), mine);
  DrawMapSegment(map.dc(), 10, 20, 15, 20);
  for (int x = 10; x < 15; ++x) EXPECT_TRUE(map.Black(x, 20)) << x;
  EXPECT_FALSE(map.Black(15, 20));
  EXPECT_FALSE(map.Black(9, 20));
  EXPECT_EQ(SelectObject(map.dc(), original), mine);
  DeleteObject(mine);
}

TEST(DayNightOverlay, KeepsTheSolarPositionOfTheDrawing) {
  SetClock("2007-06-21T12:00:00Z");
  Map map;
  DrawDayNightOverlay(map.dc());
  EXPECT_DOUBLE_EQ(latestDeclination, SolarDeclination(21, 6, 2007, 12.0));
  EXPECT_DOUBLE_EQ(latestHourAngle, SunHourAngle(21, 6, 2007, 12.0));
}

// Each parallel is dashed: pixels x and x + 1 of every 4 from 0 on; the dash's end point
// x + 2 is not painted. Checked where nothing else of the overlay reaches the row.
TEST(DayNightOverlay, DashedParallels) {
  struct Case { const char* utc; int row, fromX, toX; } cases[] = {
      {"2007-06-21T12:00:00Z", 17, 0, 239},   // the boundary never comes north of row 18
      {"2007-06-21T12:00:00Z", 51, 80, 160},  // the day side around the sub-solar meridian
      {"2007-06-21T12:00:00Z", 87, 80, 160},
      {"2007-12-21T00:00:00Z", 51, 212, 239},
      {"2007-12-21T00:00:00Z", 87, 212, 239},
      {"2007-12-21T00:00:00Z", 121, 212, 239},
  };
  for (const Case& c : cases) {
    SetClock(c.utc);
    Map map;
    DrawDayNightOverlay(map.dc());
    for (int x = c.fromX; x <= c.toX; ++x)
      EXPECT_EQ(map.Black(x, c.row), x % 4 < 2) << c.utc << " row " << c.row << " x " << x;
    EXPECT_FALSE(map.Black(c.fromX, c.row - 1)) << c.utc << " row " << c.row;
    EXPECT_FALSE(map.Black(c.fromX, c.row + 1)) << c.utc << " row " << c.row;
  }
}

TEST(DayNightOverlay, BoundaryAtTheJuneSolstice) {
  SetClock("2007-06-21T12:00:00Z");
  Map map;
  DrawDayNightOverlay(map.dc());
  // The sub-solar meridian (H = 0) is column 162, x = 121, where the boundary is at
  // -66 degrees (row 121); at H = -90 and +90 (x = 54 and 189) it crosses the equator.
  struct Case { int x, y; } boundary[] = {{121, 121}, {54, 70}, {189, 70}};
  for (const Case& c : boundary) EXPECT_TRUE(map.Black(c.x, c.y)) << c.x << "," << c.y;
  EXPECT_FALSE(map.Black(121, 110));  // day north of the boundary
  EXPECT_FALSE(map.Black(54, 60));
  // H = 0 and H = -90 are multiples of 6: hatched from the boundary down to row 137.
  for (int x : {121, 54}) {
    for (int y = x == 121 ? 121 : 70; y <= 137; ++y) EXPECT_TRUE(map.Black(x, y)) << x << "," << y;
    EXPECT_FALSE(map.Black(x, 138)) << x;
    EXPECT_FALSE(map.Black(x, 139)) << x;
  }
  // H = -162 at the left edge: the night side, hatched from row 19 (65 degrees north).
  EXPECT_EQ(TerminatorLatitude(-162, latestDeclination), 65);
  EXPECT_FALSE(map.Black(0, LatitudeRow(65) - 3));  // row 16, between the arctic dashes and the boundary
  for (int y = LatitudeRow(65); y <= 137; ++y) EXPECT_TRUE(map.Black(0, y)) << y;
  EXPECT_FALSE(map.Black(0, 138));
}

TEST(DayNightOverlay, HatchingReachesTheTopInDecember) {
  SetClock("2007-12-21T00:00:00Z");
  Map map;
  DrawDayNightOverlay(map.dc());
  // o = 341: H = -24 at column 317, x = 237, where the boundary is at 64 degrees north.
  EXPECT_EQ(TerminatorLatitude(-24, latestDeclination), 64);
  for (int y = 0; y <= LatitudeRow(64); ++y) EXPECT_TRUE(map.Black(237, y)) << y;
  EXPECT_FALSE(map.Black(237, 40));   // day south of the boundary
  EXPECT_FALSE(map.Black(237, 138));
  // H = -180 at column 161, x = 120: the boundary at 66 degrees south, hatched all the way up.
  for (int y = 0; y <= LatitudeRow(-66); ++y) EXPECT_TRUE(map.Black(120, y)) << y;
  EXPECT_FALSE(map.Black(120, LatitudeRow(-66) + 2));
}

TEST(DayNightOverlay, AThousandDrawingsLeakNothing) {
  SetClock("2007-03-20T00:00:00Z");
  Map map;
  const platform::gdi::LiveObjects before = platform::gdi::CountLiveObjects();
  for (int frame = 0; frame < 1000; ++frame) {
    DrawDayNightOverlay(map.dc());
    platform::clock::Advance(1000);
  }
  const platform::gdi::LiveObjects after = platform::gdi::CountLiveObjects();
  EXPECT_EQ(after.pens, before.pens);
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.bitmaps, before.bitmaps);
  EXPECT_EQ(after.brushes, before.brushes);
}

}  // namespace
