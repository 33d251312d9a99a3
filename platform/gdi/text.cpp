// Text: drawing runs of glyphs, measuring them, and the DC's text state.
#include "platform/gdi/text.h"

#include <algorithm>
#include <cstdint>

using namespace platform;
using namespace platform::gdi;

namespace {

int Round64(int64_t x64) { return int((x64 + 32) >> 6); }

// Calls f(first unit, pen x, glyph) for each character; returns the run's width. The pen
// moves by the glyphs' unrounded advances and each glyph stands at the nearest pixel, so a
// run is as wide as the font says rather than growing with every rounded advance.
template <typename F> int Walk(const Run& r, F f) {
  int64_t x64 = 0;
  for (int i = 0; i < r.count;) {
    int first = i;
    char32_t c = NextCodePoint(r.text, r.count, &i);
    if (c == U'\t' && r.tabWidth > 0 && !r.dx) {
      x64 = int64_t(Round64(x64) / r.tabWidth + 1) * r.tabWidth * 64;
      continue;
    }
    const Glyph& g = GlyphFor(r.font, c);
    f(first, Round64(x64), g);
    if (r.dx) for (int k = first; k < i; ++k) x64 += int64_t(r.dx[k]) * 64;
    else x64 += g.advance64;
  }
  return Round64(x64);
}

// Blends the text colour through the glyph's coverage inside `limit` and the DC's clip.
void PaintGlyph(const Canvas& c, const Glyph& g, LONG x, LONG baseline, const RECT& limit,
                uint32_t color, RECT* damage) {
  if (g.width == 0) return;
  RECT box{x + g.left, baseline - g.top, x + g.left + g.width, baseline - g.top + g.height};
  RECT inside = RectIntersect(box, limit);
  c.ForEachPiece(inside, [&](const RECT& p) {
    for (LONG y = p.top; y < p.bottom; ++y) {
      uint32_t* row = &c.surface()->At(0, y);
      const uint8_t* cov = &g.coverage[size_t(y - box.top) * size_t(g.width)];
      for (LONG px = p.left; px < p.right; ++px) {
        uint32_t a = cov[px - box.left];
        if (a) row[px] = a == 255 ? color : Blend(row[px], color, a);
      }
    }
  });
  *damage = RectUnion(*damage, inside);
}

}  // namespace

namespace platform::gdi {

int Width(const Run& r) { return Walk(r, [](int, int, const Glyph&) {}); }

void PaintRun(const Canvas& c, const Run& r, const Font* font, LONG x, LONG baseline,
              const RECT& limit, RECT* damage) {
  uint32_t color = ToPixel(c.dc()->textColor);
  int thick = std::max(1, r.font->em / 14);
  auto line = [&](LONG from, LONG to, LONG y) {
    RECT bar = RectIntersect(RECT{from, y, to, y + thick}, limit);
    c.Fill(bar, color);
    *damage = RectUnion(*damage, bar);
  };
  int width = Walk(r, [&](int unit, int pen, const Glyph& g) {
    PaintGlyph(c, g, x + pen, baseline, limit, color, damage);
    if (r.marks && unit < int(r.marks->size()) && (*r.marks)[size_t(unit)])
      line(x + pen, x + pen + g.advance, baseline + 1);
  });
  if (font->logical.lfUnderline) line(x, x + width, baseline + 1);
  if (font->logical.lfStrikeOut) line(x, x + width, baseline - r.font->ascent / 3);
}

int TextLength(const WCHAR* text, int count) {
  if (!text) return 0;
  if (count >= 0) return count;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace platform::gdi

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text,
                UINT count, const INT* dx) {
  Canvas c(dc);
  Font* font = c.Ok() ? DcFont(c.dc()) : nullptr;
  if (!font || (count && !text)) return FALSE;
  Run r{InstanceFor(font), text, int(count), dx, 0, nullptr};
  int width = Width(r);
  UINT align = c.dc()->textAlign;
  LONG left = x + c.dx();
  if ((align & TA_CENTER) == TA_CENTER) left -= width / 2;
  else if (align & TA_RIGHT) left -= width;
  LONG baseline = y + c.dy() + r.font->ascent;
  if ((align & TA_BASELINE) == TA_BASELINE) baseline = y + c.dy();
  else if (align & TA_BOTTOM) baseline = y + c.dy() - r.font->descent;
  RECT damage{0, 0, 0, 0};
  RECT limit = (options & ETO_CLIPPED) && rect ? c.ToSurface(*rect) : kNoLimit;
  uint32_t bk = ToPixel(c.dc()->bkColor);
  if ((options & ETO_OPAQUE) && rect) {
    RECT box = c.ToSurface(*rect);
    c.Fill(box, bk);
    damage = RectIntersect(box, kNoLimit);
  } else if (c.dc()->bkMode == OPAQUE) {
    RECT cell = RectIntersect(RECT{left, baseline - r.font->ascent, left + width, baseline + r.font->descent}, limit);
    c.Fill(cell, bk);
    damage = cell;
  }
  PaintRun(c, r, font, left, baseline, limit, &damage);
  c.Damage(damage);
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, const WCHAR* text, int count) {
  return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(TextLength(text, count)), nullptr);
}

BOOL GetTextExtentExPoint(HDC dc, const WCHAR* text, int count, int maxExtent, INT* fit,
                          INT* dx, SIZE* size) {
  Font* font = DcFont(FindDc(dc));
  if (!font || count < 0 || (count && !text)) return FALSE;
  Run r{InstanceFor(font), text, count, nullptr, 0, nullptr};
  int fitted = 0;
  int width = 0;
  int64_t width64 = 0;
  for (int i = 0; i < count;) {
    int first = i;
    const Glyph& g = GlyphFor(r.font, NextCodePoint(text, count, &i));
    width64 += g.advance64;
    width = Round64(width64);
    for (int k = first; k < i; ++k) {
      if (dx) dx[k] = width;
      if (width <= maxExtent) fitted = k + 1;
    }
  }
  if (fit) *fit = fitted;
  if (size) *size = SIZE{width, r.font->ascent + r.font->descent};
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, const WCHAR* text, int count, SIZE* size) {
  return GetTextExtentExPoint(dc, text, count, 0, nullptr, nullptr, size);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  Dc* d = FindDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF previous = d->textColor;
  d->textColor = color & 0x00FFFFFF;
  return previous;
}

COLORREF GetTextColor(HDC dc) { Dc* d = FindDc(dc); return d ? d->textColor : CLR_INVALID; }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  Dc* d = FindDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF previous = d->bkColor;
  d->bkColor = color & 0x00FFFFFF;
  return previous;
}

COLORREF GetBkColor(HDC dc) { Dc* d = FindDc(dc); return d ? d->bkColor : CLR_INVALID; }

int SetBkMode(HDC dc, int mode) {
  Dc* d = FindDc(dc);
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = d->bkMode;
  d->bkMode = mode;
  return previous;
}

int GetBkMode(HDC dc) { Dc* d = FindDc(dc); return d ? d->bkMode : 0; }

UINT SetTextAlign(HDC dc, UINT align) {
  Dc* d = FindDc(dc);
  if (!d) return 0xFFFFFFFF;  // GDI_ERROR
  UINT previous = d->textAlign;
  d->textAlign = align;
  return previous;
}

UINT GetTextAlign(HDC dc) { Dc* d = FindDc(dc); return d ? d->textAlign : 0xFFFFFFFF; }

