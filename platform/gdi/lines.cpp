// Lines: the current position, LineTo and Polyline with the platform's pixel rules.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/paint.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The pen's dash pattern: whether the n-th pixel along a stroke is painted.
bool DashOn(int style, int n) {
  switch (style) {
    case PS_DASH: return n % 24 < 18;
    case PS_DOT: return n % 6 < 3;
    default: return true;
  }
}

// One stroke in surface coordinates with the DC's pen; the pattern runs on across segments.
class Stroke {
 public:
  explicit Stroke(const Canvas& c) : c_(c) {
    const Pen* p = static_cast<const Pen*>(c.dc()->pen.record);
    if (!p || p->style == PS_NULL) return;
    style_ = p->style;
    width_ = p->width;
    pixel_ = ToPixel(p->color);
    on_ = true;
  }

  // Paints from (x0, y0) up to, not including, (x1, y1).
  void Segment(LONG x0, LONG y0, LONG x1, LONG y1) {
    if (!on_) return;
    if (style_ == PS_SOLID && width_ == 1) return Plain(x0, y0, x1, y1);
    Walk(x0, y0, x1, y1, [&](LONG x, LONG y) { if (DashOn(style_, count_++)) Dot(x, y); });
  }

  ~Stroke() { if (!RectEmpty(box_)) c_.Damage(box_); }

 private:
  // Calls f(x, y) for each pixel of the line from (x0, y0) up to, not including, (x1, y1).
  template <typename F> static void Walk(LONG x0, LONG y0, LONG x1, LONG y1, F f) {
    LONG dx = std::labs(x1 - x0), dy = -std::labs(y1 - y0);
    LONG sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    LONG err = dx + dy;
    while (x0 != x1 || y0 != y1) {
      f(x0, y0);
      LONG e2 = 2 * err;
      if (e2 >= dy) { err += dy; x0 += sx; }
      if (e2 <= dx) { err += dx; y0 += sy; }
    }
  }

  // The pixels from a up to, not including, b along one axis as [low, high); just a when
  // the line does not move along it.
  static void Span(LONG a, LONG b, LONG* low, LONG* high) {
    if (a <= b) {
      *low = a;
      *high = a == b ? a + 1 : b;
    } else {
      *low = b + 1;
      *high = a + 1;
    }
  }

  // A solid line one pixel wide, as most are: no pattern and no squares, and as the walk
  // moves one way along each axis, its first and last pixel bound the damage.
  void Plain(LONG x0, LONG y0, LONG x1, LONG y1) {
    if (x0 == x1 && y0 == y1) return;
    if (x0 == x1 || y0 == y1) {  // upright or level: a rectangle one pixel across
      RECT line;
      Span(x0, x1, &line.left, &line.right);
      Span(y0, y1, &line.top, &line.bottom);
      c_.Fill(line, pixel_);
      box_ = RectUnion(box_, line);
      return;
    }
    LONG lastX = x0, lastY = y0;
    const uint32_t pixel = pixel_;
    Walk(x0, y0, x1, y1, [&](LONG x, LONG y) {
      c_.Plot(x, y, pixel);
      lastX = x;
      lastY = y;
    });
    box_ = RectUnion(box_, RECT{std::min(x0, lastX), std::min(y0, lastY), std::max(x0, lastX) + 1,
                                std::max(y0, lastY) + 1});
  }

  void Dot(LONG x, LONG y) {
    if (width_ == 1) {
      c_.Plot(x, y, pixel_);
      box_ = RectUnion(box_, RECT{x, y, x + 1, y + 1});
      return;
    }
    RECT square{x - width_ / 2, y - width_ / 2, x - width_ / 2 + width_, y - width_ / 2 + width_};
    c_.Fill(square, pixel_);
    box_ = RectUnion(box_, square);
  }

  const Canvas& c_;
  bool on_ = false;        // false for a null pen
  int style_ = PS_SOLID;
  int width_ = 1;
  uint32_t pixel_ = 0;
  int count_ = 0;          // pixels walked, for the dash pattern
  RECT box_{0, 0, 0, 0};   // everything painted, for the damage
};

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->position;
  d->position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
  Dc* d = FindDc(dc);
  if (!d || !position) return FALSE;
  *position = d->position;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Canvas c(dc);
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  if (c.Ok()) {
    Stroke s(c);
    s.Segment(d->position.x + c.dx(), d->position.y + c.dy(), x + c.dx(), y + c.dy());
  }
  d->position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  Canvas c(dc);
  if (!c.Ok() || !points || count < 2) return FALSE;
  Stroke s(c);
  for (int i = 1; i < count; ++i)
    s.Segment(points[i - 1].x + c.dx(), points[i - 1].y + c.dy(), points[i].x + c.dx(), points[i].y + c.dy());
  return TRUE;
}
