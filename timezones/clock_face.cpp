// Analog clock faces: hand shapes, rotation, drawing of the hands, the face table and
// the back buffer's creation and release.
#include "timezones/clock_face.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/gdi/gdi.h"

const POINT bigHandShapes[CLOCK_HANDS][CLOCK_HAND_POINTS] = {
    {{0, -8}, {5, 0}, {0, 27}, {-5, 0}, {0, -8}},     // hour: a kite with a short tail
    {{0, -10}, {4, 0}, {0, 37}, {-4, 0}, {0, -10}},   // minute
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 40}},        // second: a line from the centre
};

const POINT smallHandShapes[CLOCK_HANDS][CLOCK_HAND_POINTS] = {
    {{0, -5}, {3, 0}, {0, 13}, {-3, 0}, {0, -5}},
    {{0, -4}, {3, 0}, {0, 18}, {-3, 0}, {0, -4}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 20}},
};

const ClockFace clockFaces[CLOCK_FACES] = {
    {u"Pink", u"\\Program Files\\Tarvo\\Wendaro\\clock1_big.bmp", u"\\Program Files\\Tarvo\\Wendaro\\clock1_small.bmp"},
    {u"Gray", u"\\Program Files\\Tarvo\\Wendaro\\clock2_big.bmp", u"\\Program Files\\Tarvo\\Wendaro\\clock2_small.bmp"},
    {u"Red", u"\\Program Files\\Tarvo\\Wendaro\\clock3_big.bmp", u"\\Program Files\\Tarvo\\Wendaro\\clock3_small.bmp"},
};

BackBuffer backBuffer = {nullptr, nullptr, nullptr, 0, 0};

namespace {

void DrawClockHands(HDC dc, const POINT shapes[CLOCK_HANDS][CLOCK_HAND_POINTS], const SYSTEMTIME* time,
                    int centreX, int centreY) {
  int angles[CLOCK_HANDS];
  ClockHandAngles(time, angles);
  // The shapes are for 96-dpi faces; on a finer screen the faces come larger, and so do the hands.
  const int scale = std::max(1, GetDeviceCaps(dc, LOGPIXELSX) / 96);
  for (int hand = 0; hand < CLOCK_HANDS; ++hand) {
    POINT points[CLOCK_HAND_POINTS];
    for (int i = 0; i < CLOCK_HAND_POINTS; ++i) points[i] = shapes[hand][i];
    RotateHandPoints(points, CLOCK_HAND_POINTS, angles[hand]);
    for (POINT& p : points) {
      p.x = p.x * scale + centreX;
      p.y = p.y * scale + centreY;
    }
    Polyline(dc, points, CLOCK_HAND_POINTS);
  }
}

}  // namespace

void ClockHandAngles(const SYSTEMTIME* time, int angles[CLOCK_HANDS]) {
  angles[0] = (30 * time->wHour % 360) + time->wMinute / 2;
  angles[1] = 6 * time->wMinute;
  angles[2] = 6 * time->wSecond;
}

void RotateHandPoints(POINT* points, int count, int angle) {
  const double theta = angle * 0.01745327777777778;  // 3.14159 / 180, as the faces were drawn with
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  for (int i = 0; i < count; ++i) {
    const double x = points[i].x;
    const double y = points[i].y;
    points[i].x = static_cast<LONG>(x * c + y * s);
    points[i].y = -static_cast<LONG>(y * c - x * s);
  }
}

void DrawBigClockHands(HDC dc, const SYSTEMTIME* time, int centreX, int centreY) {
  DrawClockHands(dc, bigHandShapes, time, centreX, centreY);
}

void DrawSmallClockHands(HDC dc, const SYSTEMTIME* time, int centreX, int centreY) {
  DrawClockHands(dc, smallHandShapes, time, centreX, centreY);
}

HDC CreateBackBuffer(HDC windowDC, int width, int height) {
  assert(backBuffer.dc == nullptr && "CreateBackBuffer called twice without FreeBackBuffer: paints overlap");
  HDC dc = CreateCompatibleDC(windowDC);
  if (dc == nullptr) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(windowDC, width, height);
  if (bitmap == nullptr) {
    DeleteDC(dc);
    return nullptr;
  }
  backBuffer.dc = dc;
  backBuffer.bitmap = bitmap;
  backBuffer.oldBitmap = SelectObject(dc, bitmap);
  backBuffer.width = width;
  backBuffer.height = height;
  PatBlt(dc, 0, 0, width, height, WHITENESS);
  return dc;
}

void FreeBackBuffer() {
  if (backBuffer.dc == nullptr) return;
  SelectObject(backBuffer.dc, backBuffer.oldBitmap);
  DeleteObject(backBuffer.bitmap);
  DeleteDC(backBuffer.dc);
  backBuffer = BackBuffer{nullptr, nullptr, nullptr, 0, 0};
}
