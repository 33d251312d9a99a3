// Device contexts: memory and window DCs, their origin and clip, and the display's
// capabilities.
#include "platform/gdi/objects.h"

namespace platform::gdi {
namespace {

int displayWidth = 240;   // SetDisplayMetrics
int displayHeight = 320;  // in pixels, as currently turned
int displayDpi = 96;      // dots per inch both ways

HDC NewDc(Surface* target, bool window, POINT origin, const Region& clip) {
  auto d = std::make_unique<Dc>();
  d->kind = Kind::Dc;
  d->target = target;
  d->window = window;
  d->origin = origin;
  d->baseClip = clip;
  d->clip = clip;
  for (auto [slot, stock] : {std::pair{&d->pen, BLACK_PEN}, {&d->brush, WHITE_BRUSH}, {&d->font, SYSTEM_FONT}}) {
    slot->handle = GetStockObject(stock);
    slot->record = Find(reinterpret_cast<uintptr_t>(slot->handle));
    slot->record->selections++;
  }
  return reinterpret_cast<HDC>(Insert(std::move(d)));
}

// Detaches every object from the DC and erases it.
BOOL EraseDc(HDC handle) {
  Dc* d = FindDc(handle);
  if (!d) return FALSE;
  for (const Selected* s : {&d->bitmap, &d->pen, &d->brush, &d->font})
    if (s->record) s->record->selections--;
  Erase(reinterpret_cast<uintptr_t>(handle));
  return TRUE;
}

int RegionKind(const Region& r) {
  if (r.Empty()) return NULLREGION;
  return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

int DisplayDpi() { return displayDpi; }

HDC CreateSurfaceDC(Surface* surface, POINT origin, const Region& clip) {
  if (!surface) return nullptr;
  Region inside = clip;
  inside.Intersect(RECT{0, 0, surface->width, surface->height});
  return NewDc(surface, true, origin, inside);
}

void DeleteSurfaceDC(HDC dc) {
  Dc* d = FindDc(dc);
  if (d && d->window) EraseDc(dc);
}

Surface* DCSurface(HDC dc) {
  Dc* d = FindDc(dc);
  if (d) OwnPixels(static_cast<Bitmap*>(d->bitmap.record));
  return d ? d->target : nullptr;
}

void SetDisplayMetrics(int width, int height, int dpi) {
  displayWidth = width;
  displayHeight = height;
  displayDpi = dpi > 0 ? dpi : 96;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HDC CreateCompatibleDC(HDC) {
  HBITMAP b = StockBitmap();
  Bitmap* bm = FindBitmap(b);
  HDC dc = NewDc(&bm->surface, false, POINT{0, 0}, Region(RECT{0, 0, 1, 1}));
  Dc* d = FindDc(dc);
  d->bitmap = Selected{b, bm};
  bm->selections++;
  return dc;
}

BOOL DeleteDC(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || d->window) return FALSE;
  return EraseDc(dc);
}

int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case HORZRES: return displayWidth;
    case VERTRES: return displayHeight;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return displayDpi;
    default: return 0;
  }
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->viewport;
  d->viewport = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  Dc* d = FindDc(dc);
  if (!d || !origin) return FALSE;
  *origin = d->viewport;
  return TRUE;
}

namespace {
RECT ClipToSurface(Dc* d, int left, int top, int right, int bottom) {
  LONG dx = d->origin.x + d->viewport.x, dy = d->origin.y + d->viewport.y;
  return RECT{left + dx, top + dy, right + dx, bottom + dy};
}
}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = FindDc(dc);
  if (!d) return RGN_ERROR;
  d->clip.Intersect(ClipToSurface(d, left, top, right, bottom));
  return RegionKind(d->clip);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = FindDc(dc);
  if (!d) return RGN_ERROR;
  d->clip.Subtract(ClipToSurface(d, left, top, right, bottom));
  return RegionKind(d->clip);
}

int GetClipBox(HDC dc, RECT* box) {
  Dc* d = FindDc(dc);
  if (!d || !box) return RGN_ERROR;
  RECT b = d->clip.Bounds();
  *box = RectEmpty(b) ? RECT{0, 0, 0, 0}
                      : platform::RectOffset(b, -(d->origin.x + d->viewport.x), -(d->origin.y + d->viewport.y));
  return RegionKind(d->clip);
}
