// The contract between drawing and the window system: pixel surfaces, device contexts
// that draw onto a surface through a clip region, damage reporting, and the screen's
// metrics. Not for the system's own code, which sees only gdi.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/region.h"

namespace platform::gdi {

// For a surface whose copies report exact damage: what changed in one row since the last
// ClearDamage. A back end that shows the surface compares only rows drawn on otherwise.
struct RowChange {
  LONG left = 0, right = 0;  // the span that plain copies changed; empty for none
  bool drawn = false;        // something else drew on the row: its damaged part may differ
};

// 32-bit pixels 0x00RRGGBB, rows top to bottom, no padding.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // width * height
  RECT damage{0, 0, 0, 0};       // bounding box of everything drawn since the last ClearDamage
  // The screen sets this for a back end that shows it: plain copies onto it count as
  // damage only the pixels they change, so a frame copied whole over an unchanged one
  // costs the display nothing.
  bool exactCopyDamage = false;
  // With exactCopyDamage, from its first copy on: one per row. Empty or of another size:
  // nothing is known of the rows.
  std::vector<RowChange> rowChanges;

  void Resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(size_t(w) * size_t(h), 0x00FFFFFF);
    damage = RECT{0, 0, w, h};
    rowChanges.clear();
  }
  uint32_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  void AddDamage(const RECT& r) {
    const RECT part = RectIntersect(r, RECT{0, 0, width, height});
    damage = RectUnion(damage, part);
    if (!rowChanges.empty())
      for (LONG y = part.top; y < part.bottom; ++y) rowChanges[size_t(y)].drawn = true;
  }
  // A plain copy changed the pixels left..right of row y and nothing else there.
  void AddCopyChange(LONG y, LONG left, LONG right);
  void ClearDamage() {
    if (rowChanges.size() == size_t(height))
      for (LONG y = damage.top; y < damage.bottom; ++y) rowChanges[size_t(y)] = RowChange{};
    damage = RECT{0, 0, 0, 0};
  }
};

// Copies a row of `count` pixels where it differs from `to`: false when they agreed, else
// true with the first and last pixel that changed.
bool CopyChangedPixels(uint32_t* to, const uint32_t* from, LONG count, LONG* first, LONG* last);

// A device context that draws on `surface`: its logical (0, 0) is `origin` in surface
// coordinates and nothing is drawn outside `clip` (surface coordinates). Window device
// contexts are made this way; delete them with DeleteSurfaceDC, never DeleteDC.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const Region& clip);
void DeleteSurfaceDC(HDC dc);

// The surface a memory device context's selected bitmap draws on, or a surface DC's
// surface; nullptr for anything else. Tests read pixels through it.
Surface* DCSurface(HDC dc);
Surface* BitmapSurface(HBITMAP bitmap);

// Screen metrics that GetDeviceCaps reports; set by the window system at start and on rotation.
void SetDisplayMetrics(int width, int height, int dpi);
// How many times larger than at 96 dpi pictures are drawn: 2 at 192 dpi, else 1. Pictures
// for that scale are named with "@2x" before the extension (worldmap@2x.bmp).
int DisplayScale();

// Images from bytes in memory: BMP files (1, 4, 8, 16, 24 and 32 bits) and PNG; icons also
// from ICO files (the entry nearest width x height), scaled to width x height unless 0.
// nullptr when malformed or larger than 8192 pixels a side. Icons keep their alpha channel.
// `enlarge` > 1 repeats every pixel that many times each way.
HBITMAP CreateBitmapFromFileBytes(const uint8_t* data, size_t size, int enlarge = 1);
HICON CreateIconFromFileBytes(const uint8_t* data, size_t size, int width, int height);

// The font used for a dialog whose template names `face` at `pointSize`: every face is the
// one narrow sans-serif family, with an em of 1.1 pixels per point at 96 dpi (11 pixels, a
// 13-pixel cell, for 10 points), scaled with the dpi. Dialog base units do not come from it.
HFONT CreateDialogFont(const WCHAR* face, int pointSize, int dpi);

// Writes the surface (or its rectangle `part`) as a PNG file at a host path.
bool WritePng(const Surface& surface, const char* hostPath);
bool WritePng(const Surface& surface, RECT part, const char* hostPath);

// A bitmap (IMAGE_BITMAP) or icon (IMAGE_ICON, cx x cy, 0 for its own size) from an image
// file named by device path, for LoadImage with LR_LOADFROMFILE; nullptr when it is missing
// or malformed.
HANDLE LoadImageFile(const WCHAR* devicePath, UINT type, int cx, int cy);

// Live drawing objects by kind, so tests can prove that painting leaks none.
struct LiveObjects {
  int dcs = 0;       // memory and surface device contexts
  int bitmaps = 0;
  int pens = 0;
  int brushes = 0;
  int fonts = 0;
  int icons = 0;
};
LiveObjects CountLiveObjects();

}  // namespace platform::gdi
