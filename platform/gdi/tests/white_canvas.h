// For tests that draw: a white memory drawing surface of a given size, freed with it.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

class WhiteCanvas {
 public:
  WhiteCanvas(int width, int height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    old_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, width, height, WHITENESS);
  }
  ~WhiteCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  WhiteCanvas(const WhiteCanvas&) = delete;
  WhiteCanvas& operator=(const WhiteCanvas&) = delete;

  HDC dc() const { return dc_; }
  bool Black(int x, int y) const { return (platform::gdi::DCSurface(dc_)->At(x, y) & 0xFFFFFF) == 0; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};
