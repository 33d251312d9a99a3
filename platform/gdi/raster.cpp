// Raster operations: block copies with any ternary operation, stretching, colour-key
// copies, rectangle fills and single pixels.
#include <algorithm>
#include <cstring>

#include "platform/gdi/paint.h"

using namespace platform;
using namespace platform::gdi;

// The first copy's rows start with what is known: any row damaged so far was drawn on.
void Surface::AddCopyChange(LONG y, LONG left, LONG right) {
  // The seeding must read damage before the union below extends it, or this copy's own row would
  // count as drawn.
  if (rowChanges.size() != size_t(height)) {
    rowChanges.assign(size_t(height), RowChange{});
    for (LONG row = damage.top; row < damage.bottom; ++row) rowChanges[size_t(row)].drawn = true;
  }
  RowChange& r = rowChanges[size_t(y)];
  // An empty range means no copy has touched the row yet. Later ones widen a single span: [10, 20)
  // and then [40, 50) give [10, 50), gap included.
  if (r.left == r.right) r.left = left, r.right = right;
  else r.left = std::min(r.left, left), r.right = std::max(r.right, right);
  damage = RectUnion(damage, RECT{left, y, right, y + 1});
}

namespace {

// Index bits that differ only in the source are two apart, so the operation needs a source if any
// such pair differs. 0xCC gives 0x33 (yes), 0xF0 gives 0 (no). UsesPattern compares bits four
// apart in the same way.
bool UsesSource(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
bool UsesPattern(uint8_t rop) { return ((rop >> 4) ^ rop) & 0x0F; }

// One copy onto the canvas: destination rectangle `d` (surface coordinates) takes
// source rectangle `from` of `src` scaled to fit by nearest pixel. Source pixels outside
// `src` leave the destination alone, as do key-coloured ones when `keyed`.
struct Copy {
  // Null when the operation reads no source; Run then takes the pattern path.
  const Surface* src = nullptr;
  RECT from{0, 0, 0, 0};
  uint8_t rop = 0xCC;
  uint32_t pattern = 0;
  bool keyed = false;
  // In pixel form, compared with source pixels after their top byte is masked off.
  uint32_t key = 0;
};

// One row of an operation without a source; the common ones skip the general formula.
void PatternRow(uint8_t rop, uint32_t pattern, uint32_t* from, uint32_t* to) {
  switch (rop) {
    case 0x00: FillRow(from, LONG(to - from), 0u); return;             // BLACKNESS
    case 0xFF: FillRow(from, LONG(to - from), 0x00FFFFFFu); return;    // WHITENESS
    case 0xF0: FillRow(from, LONG(to - from), pattern); return;        // PATCOPY
    case 0x55: for (; from < to; ++from) *from ^= 0x00FFFFFF; return;  // DSTINVERT
    case 0x5A: for (; from < to; ++from) *from ^= pattern; return;     // PATINVERT
    // Passing 0 as the source cannot alter the result, since Blit leaves the source null only for
    // operations that do not depend on it.
    default: for (; from < to; ++from) *from = ApplyRop3(rop, *from, 0, pattern);
  }
}

// Paints d piece by piece through the clip, narrowing each piece to columns whose source exists
// and then choosing the cheapest row loop. d must not be empty, as scaling divides by its sides;
// Blit returns early for that. Copy comes by value, so its source can be redirected here.
void Run(const Canvas& c, const RECT& d, Copy copy) {
  Surface snapshot;
  LONG fw = copy.from.right - copy.from.left, fh = copy.from.bottom - copy.from.top;
  LONG dw = d.right - d.left, dh = d.bottom - d.top;
  if (copy.src && copy.src == c.surface()) {
    // Copying within one surface: read from a snapshot so overlapping areas stay right.
    RECT keep = RectIntersect(copy.from, RECT{0, 0, copy.src->width, copy.src->height});
    snapshot.width = copy.src->width;
    snapshot.height = copy.src->height;
    // Only the part of the source rectangle inside the surface is filled in; the sampling below
    // never reads the rest.
    snapshot.pixels.assign(copy.src->pixels.size(), 0);
    for (LONG y = keep.top; y < keep.bottom; ++y)
      std::memcpy(&snapshot.At(keep.left, y), &copy.src->pixels[size_t(y) * size_t(copy.src->width) + size_t(keep.left)],
                  size_t(keep.right - keep.left) * 4);
    copy.src = &snapshot;
  }
  // Only widths matter here: a copy stretched just in height still moves whole rows, with sy
  // choosing which source row.
  bool unscaled = fw == dw;
  const bool exact = copy.src && !copy.keyed && copy.rop == 0xCC && unscaled && c.surface()->exactCopyDamage;
  std::vector<LONG> columns;
  c.ForEachPiece(d, [&](const RECT& p) {
    if (!copy.src) {
      for (LONG y = p.top; y < p.bottom; ++y) {
        uint32_t* row = &c.surface()->At(0, y);
        PatternRow(copy.rop, copy.pattern, row + p.left, row + p.right);
      }
      return;
    }
    // Source columns only grow from left to right, so the ones inside the source
    // picture form one range [xa, xb). Unscaled, column x reads source column x + shift.
    const LONG shift = copy.from.left - d.left;
    LONG xa = p.left, xb = p.right;
    const LONG* col = nullptr;
    // With from.left = -3 and d.left = 10, shift is -13, so xa becomes 13 and columns 10 to 12
    // keep their pixels.
    if (unscaled) {
      xa = std::max(xa, -shift);
      xb = std::min(xb, copy.src->width - shift);
    } else {
      // The source column is worked out once per piece and reused for every row. Ten source
      // columns onto four give 0, 2, 5, 7. The buffer is kept between pieces, and col is offset so
      // that it is indexed by surface x.
      columns.resize(size_t(p.right - p.left));
      col = columns.data() - p.left;
      for (LONG x = p.left; x < p.right; ++x)
        columns[size_t(x - p.left)] = copy.from.left + LONG(int64_t(x - d.left) * fw / dw);
      while (xa < xb && col[xa] < 0) ++xa;
      while (xb > xa && col[xb - 1] >= copy.src->width) --xb;
    }
    if (xa >= xb) return;
    for (LONG y = p.top; y < p.bottom; ++y) {
      const LONG sy = copy.from.top + (fh == dh ? y - d.top : LONG(int64_t(y - d.top) * fh / dh));
      // Rows above or below the source picture leave the destination as it was.
      if (sy < 0 || sy >= copy.src->height) continue;
      uint32_t* row = &c.surface()->At(0, y);
      const uint32_t* srow = &copy.src->pixels[size_t(sy) * size_t(copy.src->width)];
      const uint32_t* straight = srow + (xa + shift);  // unscaled: the source pixel of column xa
      // Tested before the plain copies, because a keyed copy keeps the default rop 0xCC and would
      // otherwise overwrite key-coloured pixels too.
      if (copy.keyed) {
        if (unscaled) {
          KeyedRow(row + xa, straight, xb - xa, copy.key);
        } else {
          for (LONG x = xa; x < xb; ++x) {
            uint32_t v = srow[col[x]] & 0x00FFFFFF;
            row[x] = v != copy.key ? v : row[x];
          }
        }
      } else if (exact) {
        LONG first, last;
        // first and last are inclusive and relative to xa, while AddCopyChange takes a half-open
        // range: xa = 20, first = 3, last = 7 report [23, 28). Unchanged rows report nothing.
        if (CopyChangedPixels(row + xa, straight, xb - xa, &first, &last))
          c.surface()->AddCopyChange(y, xa + first, xa + last + 1);
      } else if (copy.rop == 0xCC && unscaled) {
        std::memcpy(row + xa, straight, size_t(xb - xa) * 4);
      } else {
        for (LONG x = xa; x < xb; ++x) {
          uint32_t v = (unscaled ? straight[x - xa] : srow[col[x]]) & 0x00FFFFFF;
          row[x] = copy.rop == 0xCC ? v : ApplyRop3(copy.rop, row[x], v, copy.pattern);
        }
      }
    }
  });
  if (!exact) c.Damage(d);  // an exact copy reported each row it changed
}

// A negative extent reaches back from the start point: x = 10, w = -4 covers [6, 10).
RECT Normalised(int x, int y, int w, int h) {
  RECT r{x, y, x + w, y + h};
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

// The pattern of the DC's brush; false for a hollow brush, which paints nothing.
bool Pattern(const Canvas& c, uint32_t* pattern) {
  const Brush* b = static_cast<const Brush*>(c.dc()->brush.record);
  if (!b || b->hollow) return false;
  *pattern = ToPixel(b->color);
  return true;
}

// Common path of the block copies. Negative sizes fail, and an empty destination succeeds before
// the source is looked at.
BOOL Blit(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, Copy copy) {
  Canvas c(dst);
  if (!c.Ok() || w < 0 || h < 0 || sw < 0 || sh < 0) return FALSE;
  if (w == 0 || h == 0) return TRUE;
  // The source DC is opened only when needed, so pattern and destination-only operations accept a
  // null one. Its clip is not applied, only its offset; Run limits reading to the surface.
  if (copy.keyed || UsesSource(copy.rop)) {
    Canvas s(src, Canvas::kReads);
    if (!s.Ok() || sw == 0 || sh == 0) return FALSE;
    copy.src = s.surface();
    copy.from = s.ToSurface(RECT{sx, sy, sx + sw, sy + sh});
  }
  // A hollow brush counts as success with nothing painted.
  if (UsesPattern(copy.rop) && !Pattern(c, &copy.pattern)) return TRUE;
  Run(c, c.ToSurface(RECT{x, y, x + w, y + h}), copy);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  Copy copy;
  // The index byte sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
  copy.rop = uint8_t(rop >> 16);
  return Blit(dst, x, y, width, height, src, srcX, srcY, width, height, copy);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  Copy copy;
  copy.rop = uint8_t(rop >> 16);
  if (UsesSource(copy.rop)) return FALSE;
  // Blit refuses negative sizes, so they are turned round first.
  RECT r = Normalised(x, y, width, height);
  return Blit(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, 0, 0, 0, 0, copy);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
  Copy copy;
  copy.rop = uint8_t(rop >> 16);
  return Blit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, copy);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                    int srcWidth, int srcHeight, COLORREF key) {
  Copy copy;
  copy.keyed = true;
  // The rop stays at 0xCC, which needs no pattern, so the destination's brush plays no part.
  copy.key = ToPixel(key);
  return Blit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, copy);
}

BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                      int srcWidth, int srcHeight, COLORREF key) {
  return TransparentBlt(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, key);
}

BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HBITMAP src, int srcX,
                      int srcY, int srcWidth, int srcHeight, COLORREF key) {
  if (!FindBitmap(src)) return FALSE;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, src);
  BOOL ok = old && TransparentBlt(dst, x, y, width, height, dc, srcX, srcY, srcWidth, srcHeight, key);
  // The previous bitmap goes back before the DC is deleted, so src is no longer selected when its
  // temporary DC goes.
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  return ok;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Canvas c(dc);
  Brush* b = FindBrush(brush);
  if (!c.Ok() || !rect || !b) return 0;
  // A reversed rectangle counts as empty here and paints nothing, but still returns 1.
  if (b->hollow || RectEmpty(*rect)) return 1;
  RECT r = c.ToSurface(*rect);
  c.Fill(r, ToPixel(b->color));
  c.Damage(r);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect || RectEmpty(*rect)) return FindDc(dc) && FindBrush(brush) ? 1 : 0;
  const RECT& r = *rect;
  // The sides lie inside the rectangle, one pixel thick: {0, 0, 10, 5} has its right side at {9,
  // 0, 10, 5}. Corners are filled twice, which is harmless with a solid colour.
  RECT sides[4] = {{r.left, r.top, r.right, r.top + 1}, {r.left, r.bottom - 1, r.right, r.bottom},
                   {r.left, r.top, r.left + 1, r.bottom}, {r.right - 1, r.top, r.right, r.bottom}};
  for (const RECT& s : sides) if (!FillRect(dc, &s, brush)) return 0;
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!rect) return FALSE;
  // Going through PatBlt means a reversed rectangle is inverted too, unlike in FillRect.
  return PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Canvas c(dc);
  if (!c.Ok()) return CLR_INVALID;
  LONG sx = x + c.dx(), sy = y + c.dy();
  // A clipped pixel gives the same CLR_INVALID as a bad DC, and no damage is marked.
  if (!c.Visible(sx, sy)) return CLR_INVALID;
  c.surface()->At(sx, sy) = ToPixel(color);
  c.Damage(RECT{sx, sy, sx + 1, sy + 1});
  return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  // Opened for reading, so that looking at a pixel does not make the bitmap take its own copy of
  // lent pixels.
  Canvas c(dc, Canvas::kReads);
  if (!c.Ok()) return CLR_INVALID;
  LONG sx = x + c.dx(), sy = y + c.dy();
  if (!c.Visible(sx, sy)) return CLR_INVALID;
  return ToColorRef(c.surface()->At(sx, sy));
}
