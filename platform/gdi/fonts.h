// Inside the drawing layer: font faces from fontconfig, sized instances and their glyphs.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gdi/objects.h"

namespace platform::gdi {

struct Glyph {
  int left = 0;                    // from the pen position to the first column
  int top = 0;                     // from the baseline up to the first row
  int width = 0;
  int height = 0;
  int advance = 0;                 // whole pixels
  int advance64 = 0;               // 1/64 pixels, unrounded: pens move by this and round once
  std::vector<uint8_t> coverage;   // width * height, 0..255
};

// One face at one em size, with the glyphs drawn so far.
struct FontInstance {
  int family = 0;         // 0 the dialog's; others asked for by face name
  int style = 0;          // bit 0 bold, bit 1 italic
  int em = 0;
  int ascent = 0;
  int descent = 0;
  int aveWidth = 0;
  int maxWidth = 0;
  bool synthBold = false; // no bold file: thicken the regular outlines
  bool synthItalic = false;
  std::unordered_map<char32_t, Glyph> glyphs;
};

// The instance that draws `font` (a Font record); never null, though without any font
// file its glyphs are empty. Valid until the next call.
FontInstance* InstanceFor(const Font* font);
const Glyph& GlyphFor(FontInstance* instance, char32_t c);

// The em size the dialog font takes for a point size at a resolution.
int DialogEm(int pointSize, int dpi);

// Next code point of UTF-16 text at *i (advancing *i); lone surrogates come out as U+FFFD.
char32_t NextCodePoint(const WCHAR* text, int count, int* i);

}  // namespace platform::gdi
