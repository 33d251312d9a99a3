// Inside the drawing layer: runs of glyphs in one font, measured and painted.
#pragma once

#include <vector>

#include "platform/gdi/fonts.h"
#include "platform/gdi/paint.h"

namespace platform::gdi {

constexpr RECT kNoLimit{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};  // no clipping rectangle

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

int Width(const Run& r);

// Draws the run with its pen starting at x on the baseline (surface coordinates), inside
// `limit` and the clip, with the font's underline and strike-out and the run's marks; adds
// what it painted to *damage.
void PaintRun(const Canvas& c, const Run& r, const Font* font, LONG x, LONG baseline,
              const RECT& limit, RECT* damage);

// The DC's font record, or null.
inline Font* DcFont(Dc* d) { return d ? static_cast<Font*>(d->font.record) : nullptr; }

// count, or the length up to the NUL when count is negative.
int TextLength(const WCHAR* text, int count);

}  // namespace platform::gdi
