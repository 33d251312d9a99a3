// Clock faces: hand angles, the rotation of the hand shapes, hands drawn on a memory
// device context, and the back buffer's create and free cycle.
#include "timezones/clock_face.h"

#include <gtest/gtest.h>

#include "platform/gdi/tests/white_canvas.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace {

SYSTEMTIME At(WORD hour, WORD minute, WORD second) {
  SYSTEMTIME t{};
  t.wYear = 2007;
  t.wMonth = 6;
  t.wDay = 21;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  return t;
}

// The hand `hand` of `shapes` for `time`, rotated, around centre (0, 0).
void HandPoints(const POINT shapes[CLOCK_HANDS][CLOCK_HAND_POINTS], const SYSTEMTIME& time, int hand,
                POINT out[CLOCK_HAND_POINTS]) {
  int angles[CLOCK_HANDS];
  ClockHandAngles(&time, angles);
  for (int i = 0; i < CLOCK_HAND_POINTS; ++i) out[i] = shapes[hand][i];
  RotateHandPoints(out, CLOCK_HAND_POINTS, angles[hand]);
}

TEST(ClockHandAngles, HourMinuteSecond) {
  struct Case { WORD h, m, s; int hour, minute, second; } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {3, 0, 0, 90, 0, 0},
      {12, 0, 30, 0, 0, 180},     // 12 x 30 wraps to 0
      {15, 30, 45, 105, 180, 270},
      {23, 59, 59, 359, 354, 354},
      {6, 1, 0, 180, 6, 0},       // half a degree per minute, rounded down
  };
  for (const Case& c : cases) {
    const SYSTEMTIME t = At(c.h, c.m, c.s);
    int angles[CLOCK_HANDS];
    ClockHandAngles(&t, angles);
    EXPECT_EQ(angles[0], c.hour) << c.h << ":" << c.m << ":" << c.s;
    EXPECT_EQ(angles[1], c.minute) << c.h << ":" << c.m << ":" << c.s;
    EXPECT_EQ(angles[2], c.second) << c.h << ":" << c.m << ":" << c.s;
  }
}

struct HandCase {
  const char* name;
  WORD h, m, s;
  int hand;
  POINT expected[CLOCK_HAND_POINTS];
};

TEST(RotateHandPoints, BigHandsAtKnownTimes) {
  const HandCase cases[] = {
      {"00:00:00 hour", 0, 0, 0, 0, {{0, 8}, {5, 0}, {0, -27}, {-5, 0}, {0, 8}}},
      {"00:00:00 minute", 0, 0, 0, 1, {{0, 10}, {4, 0}, {0, -37}, {-4, 0}, {0, 10}}},
      {"00:00:00 second", 0, 0, 0, 2, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, -40}}},
      // Truncation and the value taken for pi shorten the tip to 26 and the tail to 7.
      {"03:00:00 hour", 3, 0, 0, 0, {{-7, 0}, {0, 4}, {26, 0}, {0, -4}, {-7, 0}}},
      {"12:00:30 second", 12, 0, 30, 2, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 39}}},
  };
  for (const HandCase& c : cases) {
    POINT got[CLOCK_HAND_POINTS];
    HandPoints(bigHandShapes, At(c.h, c.m, c.s), c.hand, got);
    for (int i = 0; i < CLOCK_HAND_POINTS; ++i) {
      EXPECT_EQ(got[i].x, c.expected[i].x) << c.name << " point " << i;
      EXPECT_EQ(got[i].y, c.expected[i].y) << c.name << " point " << i;
    }
  }
}

TEST(RotateHandPoints, SmallSecondHandGoesAround) {
  struct Case { WORD s; LONG x, y; } cases[] = {{0, 0, -20}, {15, 19, 0}, {30, 0, 19}, {45, -19, 0}};
  for (const Case& c : cases) {
    POINT got[CLOCK_HAND_POINTS];
    HandPoints(smallHandShapes, At(0, 0, c.s), 2, got);
    EXPECT_EQ(got[4].x, c.x) << "second " << c.s;
    EXPECT_EQ(got[4].y, c.y) << "second " << c.s;
  }
}

TEST(ClockFaces, NamesAndPictures) {
  EXPECT_EQ(std::u16string(clockFaces[0].name), u"Pink");
  EXPECT_EQ(std::u16string(clockFaces[1].name), u"Gray");
  EXPECT_EQ(std::u16string(clockFaces[2].name), u"Red");
  EXPECT_EQ(std::u16string(clockFaces[0].bigPath), u"\\Program Files\\Tarvo\\Wendaro\\clock1_big.bmp");
  EXPECT_EQ(std::u16string(clockFaces[2].smallPath), u"\\Program Files\\Tarvo\\Wendaro\\clock3_small.bmp");
}

using Canvas = WhiteCanvas;

TEST(DrawClockHands, TipsAreNotPainted) {
  Canvas canvas(100, 100);
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  const SYSTEMTIME t = At(12, 0, 30);  // hour and minute up, second hand down
  DrawBigClockHands(canvas.dc(), &t, 50, 50);
  EXPECT_TRUE(canvas.Black(50, 88));   // the second hand runs down to its tip at row 89
  EXPECT_FALSE(canvas.Black(50, 89));  // which is the polyline's last point
  EXPECT_TRUE(canvas.Black(50, 13));   // the minute hand's tip is an inner point of its outline
  EXPECT_FALSE(canvas.Black(50, 12));
  EXPECT_TRUE(canvas.Black(55, 50));   // the hour hand's widest point, beyond the minute hand's
  EXPECT_FALSE(canvas.Black(56, 50));
  EXPECT_FALSE(canvas.Black(80, 50));
}

TEST(DrawClockHands, SmallHandsAtThreeOClock) {
  Canvas canvas(60, 60);
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  const SYSTEMTIME t = At(3, 0, 0);
  DrawSmallClockHands(canvas.dc(), &t, 25, 25);
  POINT hour[CLOCK_HAND_POINTS];
  HandPoints(smallHandShapes, t, 0, hour);
  EXPECT_TRUE(canvas.Black(25 + hour[2].x, 25 + hour[2].y));  // the hour hand's tip, pointing right
  EXPECT_FALSE(canvas.Black(25 + hour[2].x + 1, 25 + hour[2].y));
  EXPECT_TRUE(canvas.Black(25, 25 - 18));                      // the minute hand's tip, up
  EXPECT_TRUE(canvas.Black(25, 25 - 19));                      // the second hand, one short of its tip
  EXPECT_FALSE(canvas.Black(25, 25 - 20));
}

TEST(BackBuffer, CreatedWhiteAndFreedWithoutLeaks) {
  Canvas window(240, 320);
  PatBlt(window.dc(), 0, 0, 240, 320, BLACKNESS);
  const platform::gdi::LiveObjects before = platform::gdi::CountLiveObjects();
  for (int frame = 0; frame < 1000; ++frame) {
    HDC dc = CreateBackBuffer(window.dc(), 240, 320);
    ASSERT_NE(dc, nullptr);
    ASSERT_EQ(dc, backBuffer.dc);
    ASSERT_EQ(backBuffer.width, 240);
    ASSERT_EQ(backBuffer.height, 320);
    const platform::gdi::Surface* surface = platform::gdi::DCSurface(dc);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->width, 240);
    ASSERT_EQ(surface->height, 320);
    ASSERT_EQ(surface->At(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    ASSERT_EQ(surface->At(239, 319) & 0xFFFFFF, 0xFFFFFFu);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    const SYSTEMTIME t = At(10, 10, frame % 60);
    DrawBigClockHands(dc, &t, 65, 64);
    FreeBackBuffer();
    ASSERT_EQ(backBuffer.dc, nullptr);
  }
  const platform::gdi::LiveObjects after = platform::gdi::CountLiveObjects();
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.bitmaps, before.bitmaps);
  EXPECT_EQ(after.pens, before.pens);
  EXPECT_EQ(after.brushes, before.brushes);
}

TEST(BackBuffer, FreeWithoutCreateDoesNothing) {
  const platform::gdi::LiveObjects before = platform::gdi::CountLiveObjects();
  FreeBackBuffer();
  EXPECT_EQ(platform::gdi::CountLiveObjects().dcs, before.dcs);
}

}  // namespace
