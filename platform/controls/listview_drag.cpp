// The list view's body dragged by the pointer: once the pointer has moved a few pixels
// the rows follow it, up and down, and sideways when the columns are wider than the list.
#include <cstdlib>

#include "platform/controls/listview_internal.h"

namespace platform::controls::listview {
namespace {

constexpr int kSlopPixels = 5;  // at 96 dpi: less than this is still a tap

}  // namespace

void StartBodyDrag(HWND lv, State* s, POINT p) {
  const Layout l = LayOut(lv, s);
  if (!RectContains(l.body, p.x, p.y)) return;
  s->drag = BodyDrag{true, false, p, l.report ? s->top : s->firstColumn, s->scrollX};
  SetCapture(lv);
}

void FollowBodyDrag(HWND lv, State* s, POINT p) {
  BodyDrag& d = s->drag;
  if (!d.held) return;
  const int dx = d.start.x - p.x, dy = d.start.y - p.y;
  const int slop = listlook::Scale(kSlopPixels);
  if (!d.moving && std::abs(dx) < slop && std::abs(dy) < slop) return;
  d.moving = true;
  const Layout l = LayOut(lv, s);
  if (l.report) {
    s->top = d.startTop + dy / l.rowHeight;  // whole rows, as the pointer passes them
    s->scrollX = d.startScrollX + dx;
  } else {
    s->firstColumn = d.startTop + dx / l.entryWidth;
  }
  LayOut(lv, s);  // keeps both inside the rows and columns there are
  InvalidateRect(lv, nullptr, FALSE);
}

void EndBodyDrag(HWND lv, State* s) {
  if (!s->drag.held) return;
  s->drag = BodyDrag{};
  if (GetCapture() == lv) ReleaseCapture();
}

}  // namespace platform::controls::listview
