// Painting: visible regions, invalidation and exposure, the order in which windows
// paint, paint and window device contexts, and presenting the screen.
#include <algorithm>
#include <functional>

#include "platform/backends/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/window/internal.h"

namespace platform::win {
namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

uint64_t validations = 0;  // counts validations, so a paint that validates nothing is caught

void AddUpdate(Window* w, const Region& screenPart, bool erase) {
  if (screenPart.Empty()) return;
  RECT origin = ClientScreenRect(w);
  Region local = screenPart;
  local.Offset(-origin.left, -origin.top);
  w->update.Add(local);
  w->erase = w->erase || erase;
}

// An exposure (shown, moved, uncovered) reaches every child; a window's own invalidation
// stops at its children, which its drawing never covers.
void InvalidateInScreen(Window* w, const RECT& screenArea, bool erase, bool exposure) {
  if (!ReallyVisible(w)) return;
  RECT whole = RectIntersect(screenArea, ScreenRect(w));
  if (RectEmpty(whole)) return;
  if (BorderWidth(w)) w->ncDirty = true;
  Region visible = VisibleRegion(w, true);
  visible.Intersect(screenArea);
  AddUpdate(w, visible, erase);
  if (!exposure) return;
  for (Window* c : w->children) InvalidateInScreen(c, RectIntersect(whole, ClientScreenRect(w)), erase, exposure);
}

Window* FirstNeedingPaint(Window* w) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  if (!w->update.Empty() || w->ncDirty) return w;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if (Window* found = FirstNeedingPaint(*it)) return found;
  return nullptr;
}

}  // namespace

Region VisibleRegion(const Window* w, bool client) {
  State& s = S();
  if (!ReallyVisible(w)) return Region();
  RECT r = client ? ClientScreenRect(w) : ScreenRect(w);
  for (const Window* p = w->parent; p; p = p->parent) r = RectIntersect(r, ClientScreenRect(p));
  r = RectIntersect(r, RECT{0, 0, s.screen.width, s.screen.height});
  // What covers it, in the order it is cut away: windows above its top-level window,
  // siblings above it that it does not draw over, and its own children.
  static thread_local std::vector<RECT> cuts;
  cuts.clear();
  const Window* top = TopLevelOf(const_cast<Window*>(w));
  for (Window* t : s.topLevels) {
    if (t == top) break;
    if (t->style & WS_VISIBLE) cuts.push_back(ScreenRect(t));
  }
  if (w == s.desktop)
    for (Window* t : s.topLevels)
      if (t->style & WS_VISIBLE) cuts.push_back(ScreenRect(t));
  if (w->parent && (w->style & WS_CLIPSIBLINGS))
    for (Window* sib : w->parent->children) {
      if (sib == w) break;
      if (sib->style & WS_VISIBLE) cuts.push_back(ScreenRect(sib));
    }
  // Every window clips its children, as on the handheld platform, whatever its style.
  if (client)
    for (Window* c : w->children)
      if (c->style & WS_VISIBLE) cuts.push_back(ScreenRect(c));
  // A page repaints every second through the same region: cutting it again from the
  // same rectangles would give the same pieces.
  VisibleMemo& memo = w->visibleMemo[client ? 1 : 0];
  if (!memo.valid || !SameRect(memo.start, r) || memo.cuts.size() != cuts.size() ||
      !std::equal(cuts.begin(), cuts.end(), memo.cuts.begin(), SameRect)) {
    Region region(r);
    for (const RECT& cut : cuts) region.Subtract(cut);
    memo.valid = true;
    memo.start = r;
    memo.cuts = cuts;
    memo.region = std::move(region);
  }
  return memo.region;
}

void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool exposure) {
  if (!w) return;
  RECT client = ClientScreenRect(w);
  RECT area = clientRect ? RectOffset(*clientRect, client.left, client.top) : ScreenRect(w);
  InvalidateInScreen(w, area, erase, exposure);
}

void InvalidateScreenArea(const RECT& screenRect) {
  State& s = S();
  if (s.desktop) InvalidateInScreen(s.desktop, screenRect, true, true);
  for (Window* t : s.topLevels) InvalidateInScreen(t, screenRect, true, true);
}

Window* NextWindowToPaint(Window* within) {
  State& s = S();
  if (within) return ReallyVisible(within) ? FirstNeedingPaint(within) : nullptr;
  if (s.desktop)
    if (Window* d = FirstNeedingPaint(s.desktop)) return d;
  for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend(); ++it)
    if (Window* w = FirstNeedingPaint(*it)) return w;
  return nullptr;
}

void ForgetPaint(Window* w) {
  w->update.Clear();
  w->erase = false;
  w->ncDirty = false;
  for (Window* c : w->children) ForgetPaint(c);
}

// Draws a bordered window's frame: the platform's thin black line.
void PaintFrame(Window* w) {
  w->ncDirty = false;
  int b = BorderWidth(w);
  if (!b) return;
  HDC dc = GetWindowDC(w->handle);
  RECT r = ScreenRect(w);
  RECT box{0, 0, r.right - r.left, r.bottom - r.top};
  HBRUSH frame = HBRUSH(GetStockObject(BLACK_BRUSH));
  FrameRect(dc, &box, frame);
  if (b == 2) {
    RECT inner{1, 1, box.right - 1, box.bottom - 1};
    FrameRect(dc, &inner, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  ReleaseDC(w->handle, dc);
}

// Dispatches one WM_PAINT; a window whose procedure validates nothing is validated
// afterwards so that the queue cannot spin on it.
LRESULT DispatchPaint(Window* w) {
  if (w->ncDirty) PaintFrame(w);
  if (w->update.Empty()) return 0;
  uint64_t before = validations;
  const HWND handle = w->handle;  // the procedure may destroy the window
  LRESULT result = Send(w, WM_PAINT, 0, 0);
  if (FromHandle(handle) && validations == before) {
    w->update.Clear();
    w->erase = false;
    ++validations;
  }
  return result;
}

void PresentScreen() {
  State& s = S();
  if (!s.backend || RectEmpty(s.screen.damage)) return;
  s.backend->Present(s.screen, s.screen.damage);
  s.screen.ClearDamage();
}

void CountValidation() { ++validations; }

}  // namespace platform::win

using namespace platform::win;
using platform::Region;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!window) {
    InvalidateScreenArea(RECT{0, 0, S().screen.width, S().screen.height});
    return TRUE;
  }
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  InvalidateWindow(w, rect, erase != FALSE, false);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  if (rect) w->update.Subtract(*rect); else w->update.Clear();
  if (w->update.Empty()) w->erase = false;
  CountValidation();
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  if (!w->update.Empty() || w->ncDirty) DispatchPaint(w);
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase) {
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  RECT b = w->update.Bounds();
  if (rect) *rect = b;
  return w->update.Empty() ? FALSE : TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  Window* w = FromHandle(window);
  if (!w || !paint) return nullptr;
  RECT origin = ClientScreenRect(w);
  Region clip = VisibleRegion(w, true);
  Region update = w->update;
  update.Offset(origin.left, origin.top);
  clip.Intersect(update);
  *paint = PAINTSTRUCT{};
  paint->rcPaint = w->update.Bounds();
  HDC dc = platform::gdi::CreateSurfaceDC(&S().screen, POINT{origin.left, origin.top}, clip);
  paint->hdc = dc;
  bool erase = w->erase;
  w->update.Clear();
  w->erase = false;
  CountValidation();
  if (erase) paint->fErase = Send(w, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint && paint->hdc) platform::gdi::DeleteSurfaceDC(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  State& s = S();
  Window* w = window ? FromHandle(window) : s.desktop;
  if (!w) return nullptr;
  if (!window) return platform::gdi::CreateSurfaceDC(&s.screen, POINT{0, 0}, Region(RECT{0, 0, s.screen.width, s.screen.height}));
  RECT origin = ClientScreenRect(w);
  return platform::gdi::CreateSurfaceDC(&s.screen, POINT{origin.left, origin.top}, VisibleRegion(w, true));
}

HDC GetWindowDC(HWND window) {
  Window* w = FromHandle(window);
  if (!w) return nullptr;
  RECT r = ScreenRect(w);
  return platform::gdi::CreateSurfaceDC(&S().screen, POINT{r.left, r.top}, VisibleRegion(w, false));
}

int ReleaseDC(HWND, HDC dc) {
  if (!dc) return 0;
  platform::gdi::DeleteSurfaceDC(dc);
  return 1;
}
