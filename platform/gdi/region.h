// Regions as lists of non-overlapping rectangles: clipping, update and visible areas.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/base/types.h"

namespace platform {

inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline RECT RectIntersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) return RECT{0, 0, 0, 0};
  return r;
}

inline RECT RectUnion(const RECT& a, const RECT& b) {
  if (RectEmpty(a)) return b;
  if (RectEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

inline RECT RectOffset(RECT r, LONG dx, LONG dy) {
  r.left += dx; r.right += dx; r.top += dy; r.bottom += dy;
  return r;
}

inline bool RectContains(const RECT& r, LONG x, LONG y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A set of pixels kept as disjoint rectangles. Small by nature here (a handful of
// overlapping windows), so the operations are simple and quadratic.
class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r) { if (!RectEmpty(r)) rects_.push_back(r); }

  const std::vector<RECT>& Rects() const { return rects_; }
  bool Empty() const { return rects_.empty(); }
  void Clear() { rects_.clear(); }

  RECT Bounds() const {
    RECT b{0, 0, 0, 0};
    for (const RECT& r : rects_) b = RectUnion(b, r);
    return b;
  }

  bool Contains(LONG x, LONG y) const {
    for (const RECT& r : rects_) if (RectContains(r, x, y)) return true;
    return false;
  }

  void Subtract(const RECT& cut) {
    if (RectEmpty(cut)) return;
    // Most cuts (a child window, a window above) touch one or two of the pieces, and
    // regions are made and cut at every paint: untouched regions stay as they are, and
    // the pieces are rebuilt in one buffer kept for the purpose.
    size_t first = 0;
    while (first < rects_.size() && RectEmpty(RectIntersect(rects_[first], cut))) ++first;
    if (first == rects_.size()) return;
    static thread_local std::vector<RECT> out;
    out.assign(rects_.begin(), rects_.begin() + std::ptrdiff_t(first));
    for (size_t i = first; i < rects_.size(); ++i) SubtractOne(rects_[i], cut, &out);
    rects_.swap(out);
  }

  void Subtract(const Region& other) { for (const RECT& r : other.rects_) Subtract(r); }

  void Add(const RECT& r) {
    if (RectEmpty(r)) return;
    Region piece(r);
    for (const RECT& have : rects_) piece.Subtract(have);
    rects_.insert(rects_.end(), piece.rects_.begin(), piece.rects_.end());
  }

  void Add(const Region& other) {
    if (rects_.empty()) {  // as when a window is invalidated afresh: its pieces are disjoint already
      rects_ = other.rects_;
      return;
    }
    for (const RECT& r : other.rects_) Add(r);
  }

  void Intersect(const RECT& keep) {
    std::vector<RECT> out;
    for (const RECT& r : rects_) {
      RECT i = RectIntersect(r, keep);
      if (!RectEmpty(i)) out.push_back(i);
    }
    rects_.swap(out);
  }

  void Intersect(const Region& keep) {
    if (SamePieces(keep)) return;  // a paint of a whole window: its update is what it shows
    std::vector<RECT> out;
    for (const RECT& r : rects_)
      for (const RECT& k : keep.rects_) {
        RECT i = RectIntersect(r, k);
        if (!RectEmpty(i)) out.push_back(i);
      }
    rects_.swap(out);
  }

  void Offset(LONG dx, LONG dy) { for (RECT& r : rects_) r = RectOffset(r, dx, dy); }

 private:
  bool SamePieces(const Region& other) const {
    return rects_.size() == other.rects_.size() &&
           std::equal(rects_.begin(), rects_.end(), other.rects_.begin(), [](const RECT& a, const RECT& b) {
             return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
           });
  }

  static void SubtractOne(const RECT& r, const RECT& cut, std::vector<RECT>* out) {
    RECT i = RectIntersect(r, cut);
    if (RectEmpty(i)) { out->push_back(r); return; }
    if (r.top < i.top) out->push_back(RECT{r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out->push_back(RECT{r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out->push_back(RECT{r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out->push_back(RECT{i.right, i.top, r.right, i.bottom});
  }

  std::vector<RECT> rects_;  // disjoint, none empty
};

}  // namespace platform
