// DrawText: breaking text into lines, shortening them, and placing them in a rectangle.
#include <algorithm>
#include <string>

#include "platform/gdi/text.h"

using namespace platform;
using namespace platform::gdi;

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
// that stands alone on its line, or with `breakWords` (DT_EDITCONTROL, as a multiline
// edit control does) is broken after its last character that fits.
void WrapInto(FontInstance* f, const Line& hard, int width, int tabWidth, bool breakWords, std::vector<Line>* out) {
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
    if (breakWords)
      while (fitEnd > start + 1 && MeasureLine(f, Slice(hard, start, fitEnd), tabWidth) > width) --fitEnd;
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
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
      WrapInto(f, h, width, tabWidth, (format & DT_EDITCONTROL) != 0, &lines);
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
  count = TextLength(text, count);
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
