// Inside the drawing layer: clipped pixel access to the surface behind a device context.
#pragma once

#include "platform/gdi/objects.h"

namespace platform::gdi {

// Row loops (rows.cpp): `count` pixels set to `pixel`; `count` pixels copied but those
// of colour `key` (rows that do not overlap).
void FillRow(uint32_t* row, LONG count, uint32_t pixel);
void KeyedRow(uint32_t* to, const uint32_t* from, LONG count, uint32_t key);

// One drawing call's view of a DC: logical-to-surface offset and the clip. Every call that
// paints builds one, paints through it, and reports its damage through it; one that only
// reads (a copy's source) says so, and a picture's lent pixels stay shared.
class Canvas {
 public:
  enum Use { kWrites, kReads };
  explicit Canvas(HDC handle, Use use = kWrites) : dc_(FindDc(handle)) {
    if (!dc_ || !dc_->target) { dc_ = nullptr; return; }
    if (use == kWrites) OwnPixels(static_cast<Bitmap*>(dc_->bitmap.record));
    if (dc_->target->pixels.empty()) { dc_ = nullptr; return; }
    s_ = dc_->target;
    dx_ = dc_->origin.x + dc_->viewport.x;
    dy_ = dc_->origin.y + dc_->viewport.y;
    bounds_ = RectIntersect(dc_->clip.Bounds(), RECT{0, 0, s_->width, s_->height});
    oneRect_ = dc_->clip.Rects().size() == 1;
  }
  bool Ok() const { return dc_ != nullptr; }
  Dc* dc() const { return dc_; }
  Surface* surface() const { return s_; }
  LONG dx() const { return dx_; }
  LONG dy() const { return dy_; }
  const RECT& bounds() const { return bounds_; }
  RECT ToSurface(RECT r) const { return RectOffset(r, dx_, dy_); }

  // Calls f(piece) for each part of the surface rectangle r inside the clip.
  template <typename F> void ForEachPiece(const RECT& r, F f) const {
    RECT outer = RectIntersect(r, bounds_);
    if (RectEmpty(outer)) return;
    for (const RECT& c : dc_->clip.Rects()) {
      RECT piece = RectIntersect(outer, c);
      if (!RectEmpty(piece)) f(piece);
    }
  }

  bool Visible(LONG x, LONG y) const {
    if (!RectContains(bounds_, x, y)) return false;
    if (oneRect_) return true;
    for (const RECT& c : dc_->clip.Rects()) if (RectContains(c, x, y)) return true;
    return false;
  }

  void Fill(const RECT& r, uint32_t pixel) const {
    ForEachPiece(r, [&](const RECT& p) {
      if (p.right - p.left == 1) {  // a column, as upright lines are
        for (LONG y = p.top; y < p.bottom; ++y) s_->At(p.left, y) = pixel;
        return;
      }
      for (LONG y = p.top; y < p.bottom; ++y) FillRow(&s_->At(p.left, y), p.right - p.left, pixel);
    });
  }

  void Plot(LONG x, LONG y, uint32_t pixel) const { if (Visible(x, y)) s_->At(x, y) = pixel; }

  // Marks the clipped surface rectangle r as changed.
  void Damage(const RECT& r) const { s_->AddDamage(RectIntersect(r, bounds_)); }

 private:
  Dc* dc_ = nullptr;
  Surface* s_ = nullptr;
  LONG dx_ = 0, dy_ = 0;
  RECT bounds_{0, 0, 0, 0};  // clip bounds within the surface
  bool oneRect_ = false;     // the clip is the one rectangle bounds_
};

// The ternary raster operation `rop` (its index byte) on destination, source and pattern.
inline uint32_t ApplyRop3(uint8_t rop, uint32_t d, uint32_t s, uint32_t p) {
  uint32_t out = 0;
  for (int b = 0; b < 8; ++b) {
    if (!(rop & (1u << b))) continue;
    out |= ((b & 4) ? p : ~p) & ((b & 2) ? s : ~s) & ((b & 1) ? d : ~d);
  }
  return out & 0x00FFFFFF;
}

// Blends a colour onto a pixel with coverage a (0..255).
inline uint32_t Blend(uint32_t dst, uint32_t src, uint32_t a) {
  uint32_t rb = ((src & 0xFF00FF) * a + (dst & 0xFF00FF) * (255 - a) + 0x800080) ;
  uint32_t g = ((src & 0x00FF00) * a + (dst & 0x00FF00) * (255 - a) + 0x008000);
  // Dividing by 255 with the add-and-shift trick, per channel.
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  g = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
  return rb | g;
}

}  // namespace platform::gdi
