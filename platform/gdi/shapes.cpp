// Filled shapes: rectangles, ellipses, rounded rectangles and polygons, each filled with
// the DC's brush and outlined with its pen.
#include <algorithm>
#include <cmath>

#include "platform/gdi/paint.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// A box with elliptic corners of radii a, b (0: square corners), in pixel units.
struct Rounded {
  // The box is half-open: l and t are inside, r and b (the bottom edge) outside. The corner radii
  // are a across and e down.
  double l, t, r, b, a, e;
  bool Inside(double x, double y) const {
    if (x < l || x >= r || y < t || y >= b) return false;
    if (a <= 0 || e <= 0) return true;
    // Clamping gives the nearest point of the box shrunk by the radii, so only a pixel in a corner
    // is measured against an ellipse; elsewhere at least one of dx and dy is 0. std::clamp needs
    // its bounds in order, which holds because PaintRounded caps each radius at half the box.
    double cx = std::clamp(x, l + a, r - a), cy = std::clamp(y, t + e, b - e);
    double dx = (x - cx) / a, dy = (y - cy) / e;
    return dx * dx + dy * dy <= 1.0;
  }
  // Radii shrink with the edges, so the corner centres stay put; a radius no larger than w becomes
  // 0 and that corner square.
  Rounded Inset(double w) const { return Rounded{l + w, t + w, r - w, b - w, std::max(0.0, a - w), std::max(0.0, e - w)}; }
};

// Paints a rounded box given in logical coordinates: pen band of the pen's width along the
// edge, brush inside. A null pen leaves out the right and bottom edge lines as well.
BOOL PaintRounded(HDC dc, RECT box, int cornerWidth, int cornerHeight) {
  Canvas c(dc);
  if (!c.Ok()) return FALSE;
  if (box.right < box.left) std::swap(box.left, box.right);
  if (box.bottom < box.top) std::swap(box.top, box.bottom);
  const Pen* pen = static_cast<const Pen*>(c.dc()->pen.record);
  const Brush* brush = static_cast<const Brush*>(c.dc()->brush.record);
  bool hasPen = pen && pen->style != PS_NULL;
  bool hasBrush = brush && !brush->hollow;
  // Must follow the swaps, so that the larger edges are the ones moved: 0..10 then fills 0..8.
  if (!hasPen) { box.right--; box.bottom--; }
  RECT s = c.ToSurface(box);
  if (RectEmpty(s)) return TRUE;
  // The cap turns the full extents that Ellipse passes into an exact ellipse, even after the null
  // pen's cut: width 10 becomes 9, and the radius min(5, 4.5) = 4.5.
  Rounded outer{double(s.left), double(s.top), double(s.right), double(s.bottom),
                std::min(cornerWidth / 2.0, (s.right - s.left) / 2.0),
                std::min(cornerHeight / 2.0, (s.bottom - s.top) / 2.0)};
  // The pen band lies wholly inside the box. When it is at least half the box wide, inner is empty
  // and the pen paints everything.
  Rounded inner = outer.Inset(hasPen ? pen->width : 0);
  uint32_t penPixel = hasPen ? ToPixel(pen->color) : 0;
  uint32_t brushPixel = hasBrush ? ToPixel(brush->color) : 0;
  c.ForEachPiece(s, [&](const RECT& p) {
    for (LONG y = p.top; y < p.bottom; ++y) {
      uint32_t* row = &c.surface()->At(0, y);
      for (LONG x = p.left; x < p.right; ++x) {
        double px = x + 0.5, py = y + 0.5;
        if (!outer.Inside(px, py)) continue;
        if (inner.Inside(px, py)) { if (hasBrush) row[x] = brushPixel; }
        else if (hasPen) row[x] = penPixel;
      }
    }
  });
  c.Damage(s);
  return TRUE;
}

}  // namespace

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return PaintRounded(dc, RECT{left, top, right, bottom}, 0, 0);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return PaintRounded(dc, RECT{left, top, right, bottom}, std::abs(right - left), std::abs(bottom - top));
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  return PaintRounded(dc, RECT{left, top, right, bottom}, ellipseWidth, ellipseHeight);
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  Canvas c(dc);
  if (!c.Ok() || !points || count < 2) return FALSE;
  const Brush* brush = static_cast<const Brush*>(c.dc()->brush.record);
  RECT box{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
  for (int i = 1; i < count; ++i) box = RectUnion(box, RECT{points[i].x, points[i].y, points[i].x + 1, points[i].y + 1});
  RECT s = c.ToSurface(box);
  if (brush && !brush->hollow) {
    uint32_t pixel = ToPixel(brush->color);
    std::vector<double> xs;
    for (LONG y = std::max(s.top, c.bounds().top); y < std::min(s.bottom, c.bounds().bottom); ++y) {
      double yc = y + 0.5 - c.dy();
      xs.clear();
      for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        const POINT& b = points[(i + 1) % count];
        // Half-open in y, so a vertex joining two edges isn't counted twice, and a horizontal edge
        // never matches, which keeps the division below from dividing by zero.
        if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y))
          xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / double(b.y - a.y) + c.dx());
      }
      std::sort(xs.begin(), xs.end());
      // Pairing sorted crossings fills by the even-odd rule: doubly enclosed areas stay unfilled.
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        // Fills pixels whose centres lie between the crossings: 2.5 and 6.2 give 2 up to but
        // excluding 6.
        LONG from = LONG(std::ceil(xs[i] - 0.5)), to = LONG(std::ceil(xs[i + 1] - 0.5));
        c.Fill(RECT{from, y, to, y + 1}, pixel);
      }
    }
  }
  // Polyline leaves out its last point, so repeating the first draws the closing edge without
  // painting the start twice.
  std::vector<POINT> closed(points, points + count);
  closed.push_back(points[0]);
  Polyline(dc, closed.data(), int(closed.size()));
  c.Damage(s);
  return TRUE;
}
