// Text: drawing runs of glyphs, measuring them, and DrawText's formatting of lines.
#include <algorithm>
#include <string>

#include "platform/gdi/fonts.h"
#include "platform/gdi/paint.h"

using namespace platform;
using namespace platform::gdi;

namespace {

constexpr RECT kNoLimit{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};

// A run of text in one font: units of UTF-16, optional per-unit advances, and marks of
// which units are underlined (DrawText's '&' prefixes).
struct Run {
  FontInstance* font = nullptr;
  const WCHAR* text = nullptr;
  int count = 0;
  const INT* dx = nullptr;
  int tabWidth = 0;                          // 0: a tab is an ordinary character
  const std::vector<bool>* marks = nullptr;  // per unit, or null
};

// Calls f(first unit, pen x, glyph) for each character; returns the run's width.
template <typename F> int Walk(const Run& r, F f) {
  int x = 0;
  for (int i = 0; i < r.count;) {
    int first = i;
    char32_t c = NextCodePoint(r.text, r.count, &i);
    if (c == U'\t' && r.tabWidth > 0 && !r.dx) { x = (x / r.tabWidth + 1) * r.tabWidth; continue; }
    const Glyph& g = GlyphFor(r.font, c);
    f(first, x, g);
    if (r.dx) for (int k = first; k < i; ++k) x += r.dx[k];
    else x += g.advance;
  }
  return x;
}

int Width(const Run& r) { return Walk(r, [](int, int, const Glyph&) {}); }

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

// Draws the run with its pen starting at x on the baseline (surface coordinates), with
// the font's underline and strike-out and the run's marks.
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

Font* DcFont(Dc* d) { return d ? FindFont(d->font) : nullptr; }

int Length(const WCHAR* text, int count) {
  if (!text) return 0;
  if (count >= 0) return count;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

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
  return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(Length(text, count)), nullptr);
}

BOOL GetTextExtentExPoint(HDC dc, const WCHAR* text, int count, int maxExtent, INT* fit,
                          INT* dx, SIZE* size) {
  Font* font = DcFont(FindDc(dc));
  if (!font || count < 0 || (count && !text)) return FALSE;
  Run r{InstanceFor(font), text, count, nullptr, 0, nullptr};
  int fitted = 0;
  int width = 0;
  for (int i = 0; i < count;) {
    int first = i;
    const Glyph& g = GlyphFor(r.font, NextCodePoint(text, count, &i));
    width += g.advance;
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

// ---- DrawText --------------------------------------------------------------------------

namespace {

struct Line {
  std::u16string text;
  std::vector<bool> marks;  // underlined units
  int width = 0;
};

// Removes '&' prefixes: "&&" stays one '&', "&x" marks x for underlining.
void StripPrefixes(const WCHAR* text, int count, bool prefixes, Line* out) {
  for (int i = 0; i < count; ++i) {
    bool mark = false;
    if (prefixes && text[i] == u'&') {
      if (++i >= count) break;
      mark = text[i] != u'&';
    }
    out->text.push_back(text[i]);
    out->marks.push_back(mark);
  }
}

Line Slice(const Line& from, size_t begin, size_t end) {
  Line l;
  l.text = from.text.substr(begin, end - begin);
  l.marks.assign(from.marks.begin() + ptrdiff_t(begin), from.marks.begin() + ptrdiff_t(end));
  return l;
}

int MeasureLine(FontInstance* f, const Line& l, int tabWidth) {
  return Width(Run{f, l.text.data(), int(l.text.size()), nullptr, tabWidth, nullptr});
}

// Breaks one hard line between words so that each piece fits `width`; a word wider than
// that stands alone on its line.
void WrapInto(FontInstance* f, const Line& hard, int width, int tabWidth, std::vector<Line>* out) {
  size_t start = 0, n = hard.text.size();
  while (true) {
    size_t end = start, fitEnd = start;
    bool any = false;
    while (end < n) {
      size_t wordEnd = end;
      while (wordEnd < n && hard.text[wordEnd] == u' ') ++wordEnd;
      while (wordEnd < n && hard.text[wordEnd] != u' ') ++wordEnd;
      if (any && MeasureLine(f, Slice(hard, start, wordEnd), tabWidth) > width) break;
      any = true;
      end = fitEnd = wordEnd;
    }
    Line piece = Slice(hard, start, fitEnd);
    while (!piece.text.empty() && piece.text.back() == u' ') { piece.text.pop_back(); piece.marks.pop_back(); }
    out->push_back(std::move(piece));
    start = fitEnd;
    while (start < n && hard.text[start] == u' ') ++start;
    if (start >= n) break;
  }
}

// Shortens a line that is wider than `width` to the longest start that fits with "...".
void Ellipsize(FontInstance* f, Line* l, int width, int tabWidth) {
  if (MeasureLine(f, *l, tabWidth) <= width) return;
  Line dots;
  dots.text = u"...";
  dots.marks.assign(3, false);
  int dotsWidth = MeasureLine(f, dots, 0);
  while (!l->text.empty() && MeasureLine(f, *l, tabWidth) + dotsWidth > width) {
    l->text.pop_back();
    l->marks.pop_back();
  }
  l->text += dots.text;
  l->marks.insert(l->marks.end(), 3, false);
}

std::vector<Line> Layout(FontInstance* f, const WCHAR* text, int count, UINT format, int width, int tabWidth) {
  Line all;
  StripPrefixes(text, count, !(format & DT_NOPREFIX), &all);
  std::vector<Line> hard;
  if (format & DT_SINGLELINE) {
    Line one;
    for (size_t i = 0; i < all.text.size(); ++i)
      if (all.text[i] != u'\r' && all.text[i] != u'\n') { one.text.push_back(all.text[i]); one.marks.push_back(all.marks[i]); }
    hard.push_back(std::move(one));
  } else {
    size_t start = 0;
    for (size_t i = 0; i <= all.text.size(); ++i) {
      if (i < all.text.size() && all.text[i] != u'\n' && all.text[i] != u'\r') continue;
      hard.push_back(Slice(all, start, i));
      if (i + 1 < all.text.size() && all.text[i] == u'\r' && all.text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  std::vector<Line> lines;
  for (Line& h : hard) {
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) WrapInto(f, h, width, tabWidth, &lines);
    else lines.push_back(std::move(h));
  }
  for (Line& l : lines) {
    if (format & DT_END_ELLIPSIS) Ellipsize(f, &l, width, tabWidth);
    l.width = MeasureLine(f, l, tabWidth);
  }
  return lines;
}

}  // namespace

int DrawText(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format) {
  Canvas c(dc);
  Font* font = DcFont(FindDc(dc));
  if (!font || !rect) return 0;
  count = Length(text, count);
  FontInstance* f = InstanceFor(font);
  int tabWidth = (format & DT_EXPANDTABS) ? 8 * std::max(1, f->aveWidth) : 0;
  std::vector<Line> lines = Layout(f, text, count, format, rect->right - rect->left, tabWidth);
  int lineHeight = f->ascent + f->descent;
  int total = int(lines.size()) * lineHeight;
  LONG top = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) top = rect->bottom - lineHeight;
  }
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  if (!c.Ok()) return 0;
  RECT limit = (format & DT_NOCLIP) ? kNoLimit : c.ToSurface(*rect);
  RECT damage{0, 0, 0, 0};
  uint32_t bk = ToPixel(c.dc()->bkColor);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    LONG x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - l.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - l.width;
    LONG y = top + LONG(i) * lineHeight;
    RECT cell = c.ToSurface(RECT{x, y, x + l.width, y + lineHeight});
    if (c.dc()->bkMode == OPAQUE) {
      cell = RectIntersect(cell, limit);
      c.Fill(cell, bk);
      damage = RectUnion(damage, cell);
    }
    Run r{f, l.text.data(), int(l.text.size()), nullptr, tabWidth, &l.marks};
    PaintRun(c, r, font, x + c.dx(), y + c.dy() + f->ascent, limit, &damage);
  }
  c.Damage(damage);
  return top - rect->top + total;
}
