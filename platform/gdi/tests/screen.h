// Test helpers: a white surface with a device context over it, and pixel questions.
#pragma once

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace gditest {

constexpr uint32_t kWhite = 0x00FFFFFF;

// A surface of w x h with one DC covering all of it; both go away with the object.
struct Screen {
  platform::gdi::Surface surface;
  HDC dc = nullptr;
  Screen(int w, int h, POINT origin = {0, 0}, RECT clip = {0, 0, 1 << 20, 1 << 20}) {
    surface.Resize(w, h);
    surface.ClearDamage();
    dc = platform::gdi::CreateSurfaceDC(&surface, origin, platform::Region(clip));
  }
  ~Screen() { platform::gdi::DeleteSurfaceDC(dc); }
  uint32_t At(int x, int y) const { return surface.At(x, y); }
  bool Ink(int x, int y) const { return surface.At(x, y) != kWhite; }
  // Pixels in [l, r) x [t, b) that are not white.
  int InkIn(RECT r) const {
    int n = 0;
    for (int y = std::max(0, int(r.top)); y < std::min(surface.height, int(r.bottom)); ++y)
      for (int x = std::max(0, int(r.left)); x < std::min(surface.width, int(r.right)); ++x) n += Ink(x, y);
    return n;
  }
  // The bounding box of everything not white (empty when nothing is).
  RECT InkBox() const {
    RECT b{0, 0, 0, 0};
    for (int y = 0; y < surface.height; ++y)
      for (int x = 0; x < surface.width; ++x)
        if (Ink(x, y)) b = platform::RectUnion(b, RECT{x, y, x + 1, y + 1});
    return b;
  }
};

inline std::string Show(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

inline bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace gditest
