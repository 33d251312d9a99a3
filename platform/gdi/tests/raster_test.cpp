// Raster operations, colour-key copies, clipping of window DCs and damage boxes.
#include "platform/gdi/tests/screen.h"

using gditest::Same;
using gditest::Screen;
using gditest::Show;
namespace gdi = platform::gdi;

namespace {

// A memory DC holding a w x h bitmap filled with `pixel`; frees both on the way out.
struct Picture {
  HDC dc;
  HBITMAP bitmap;
  // The bitmap the DC came with. It has to be selected back before the picture's own bitmap can be
  // deleted.
  HGDIOBJ old;
  Picture(int w, int h, uint32_t pixel) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, w, h);
    old = SelectObject(dc, bitmap);
    // Pixels are written straight into the surface, so the test picture does not depend on the
    // drawing calls under test.
    for (uint32_t& p : gdi::BitmapSurface(bitmap)->pixels) p = pixel;
  }
  ~Picture() {
    // Deselect, delete the bitmap, then delete the DC: DeleteObject refuses a bitmap that is still
    // selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Returns a reference, so tests can set pixels as well as read them. Values are 0x00RRGGBB,
  // whereas a COLORREF has red in its low byte.
  uint32_t& At(int x, int y) { return gdi::BitmapSurface(bitmap)->At(x, y); }
};

}  // namespace

TEST(BitBlt, RasterOperations) {
  // Worked results: NOTSRCCOPY turns 0x0F5AA5 into 0xF0A55A, DSTINVERT turns 0xF0A050 into
  // 0x0F5FAF, and PATINVERT gives 0x336699 ^ 0xF0A050 = 0xC3C6C9. The complements are masked with
  // 0xFFFFFF because surface pixels keep a zero top byte.
  const uint32_t d = 0x00F0A050, s = 0x000F5AA5, p = 0x00336699;  // p is RGB(0x33, 0x66, 0x99)
  struct Case { const char* name; DWORD rop; uint32_t expect; } cases[] = {
      {"SRCCOPY", SRCCOPY, s},
      {"SRCPAINT", SRCPAINT, d | s},
      {"SRCAND", SRCAND, d & s},
      {"SRCINVERT", SRCINVERT, d ^ s},
      {"NOTSRCCOPY", NOTSRCCOPY, ~s & 0xFFFFFF},
      {"DSTINVERT", DSTINVERT, ~d & 0xFFFFFF},
      {"PATCOPY", PATCOPY, p},
      {"PATINVERT", PATINVERT, p ^ d},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
      {"BLACKNESS", BLACKNESS, 0},
  };
  for (const Case& c : cases) {
    // A new screen for each code, so that no result builds on the one before.
    Screen dst(4, 4);
    for (uint32_t& px : dst.surface.pixels) px = d;
    Picture src(4, 4, s);
    HBRUSH brush = CreateSolidBrush(RGB(0x33, 0x66, 0x99));
    // The pattern codes take their colour from the brush selected in the destination DC, not in
    // the source.
    HGDIOBJ old = SelectObject(dst.dc, brush);
    EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, c.rop)) << c.name;
    EXPECT_EQ(dst.At(1, 1), c.expect) << c.name << std::hex << " got " << dst.At(1, 1);
    // The copy covers (1,1)-(3,3), so the corner pixel must keep its old value whatever the code.
    EXPECT_EQ(dst.At(0, 0), d) << c.name;
    SelectObject(dst.dc, old);
    DeleteObject(brush);
  }
}

TEST(BitBlt, OverlappingCopyWithinOneSurface) {
  Screen s(6, 1);
  for (int x = 0; x < 6; ++x) s.surface.At(x, 0) = uint32_t(x);
  // Source columns 0-4 and target columns 1-5 overlap. Copying left to right in place would read
  // pixels already overwritten and spread the first 0 along the row; the right result is 0 0 1 2 3
  // 4.
  BitBlt(s.dc, 1, 0, 5, 1, s.dc, 0, 0, SRCCOPY);
  for (int x = 1; x < 6; ++x) EXPECT_EQ(s.At(x, 0), uint32_t(x - 1)) << x;
}

TEST(BitBlt, SourceOutsideItsBitmapLeavesTheDestination) {
  Screen dst(8, 8);
  Picture src(4, 4, 0);
  BitBlt(dst.dc, 0, 0, 8, 8, src.dc, 0, 0, SRCCOPY);
  // The source has 4 x 4 black pixels, so 16 of the 64 requested change; the rest have no source
  // pixel and stay white.
  EXPECT_EQ(dst.InkIn({0, 0, 8, 8}), 16);
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

TEST(TransparentBlt, BlackLeavesTheDestination) {
  Screen dst(10, 10);
  Picture pic(4, 4, 0);                 // black frame ...
  pic.At(1, 1) = pic.At(2, 2) = 0x00FF8000;  // ... with two coloured pixels
  EXPECT_TRUE(TransparentBlt(dst.dc, 3, 3, 4, 4, pic.dc, 0, 0, 4, 4, RGB(0, 0, 0)));
  // Source pixel (1,1) lands at (3 + 1, 3 + 1) = (4,4), and (2,2) at (5,5).
  EXPECT_EQ(dst.At(4, 4), 0x00FF8000u);
  EXPECT_EQ(dst.At(5, 5), 0x00FF8000u);
  EXPECT_EQ(dst.InkIn({0, 0, 10, 10}), 2);
  // Damage is the whole target box, although the colour key let two pixels through.
  EXPECT_TRUE(Same(dst.surface.damage, RECT{3, 3, 7, 7})) << Show(dst.surface.damage);
}

TEST(TransparentBlt, StretchesByNearestPixelAndTakesABitmap) {
  Screen dst(8, 8);
  Picture pic(2, 2, 0x00000000);
  pic.At(1, 0) = 0x00112233;
  EXPECT_TRUE(TransparentBlt(dst.dc, 0, 0, 4, 4, pic.dc, 0, 0, 2, 2, RGB(0, 0, 0)));
  // At twice the size, source pixel (1,0) covers columns 2-3 and rows 0-1, which is four pixels.
  // The second count shows that nothing else was drawn.
  EXPECT_EQ(dst.InkIn({2, 0, 4, 2}), 4);
  EXPECT_EQ(dst.InkIn({0, 0, 8, 8}), 4);
  // TransparentImage with the bitmap itself: it must not be selected anywhere.
  SelectObject(pic.dc, pic.old);
  // This copy is not stretched, so source pixel (1,0) lands at (4 + 1, 4 + 0) = (5,4).
  EXPECT_TRUE(TransparentImage(dst.dc, 4, 4, 2, 2, pic.bitmap, 0, 0, 2, 2, RGB(0, 0, 0)));
  EXPECT_EQ(dst.At(5, 4), 0x00112233u);
  // Puts the picture back into the state its destructor undoes.
  SelectObject(pic.dc, pic.bitmap);
}

TEST(StretchBlt, NearestPixel) {
  Screen dst(4, 4);
  Picture pic(2, 1, 0);
  pic.At(1, 0) = 0x00FF0000;
  StretchBlt(dst.dc, 0, 0, 4, 2, pic.dc, 0, 0, 2, 1, SRCCOPY);
  // Two columns become four: 0 and 1 come from the black pixel, 2 and 3 from the red one. The
  // single source row fills both target rows, and row 2 lies outside the target.
  EXPECT_EQ(dst.At(1, 1), 0u);
  EXPECT_EQ(dst.At(2, 1), 0x00FF0000u);
  EXPECT_EQ(dst.At(3, 0), 0x00FF0000u);
  EXPECT_EQ(dst.At(0, 2), gditest::kWhite);
}

TEST(SurfaceDc, DrawsAtItsOriginInsideItsClip) {
  // A window at (10, 20) whose visible part is (15, 25)-(40, 40) of the screen.
  Screen s(60, 60, POINT{10, 20}, RECT{15, 25, 40, 40});
  RECT r{0, 0, 50, 50};
  // The rectangle is in window coordinates. Moved by the origin it becomes (10,20)-(60,70) on the
  // surface, and the clip then cuts it to (15,25)-(40,40).
  FillRect(s.dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(Same(s.InkBox(), RECT{15, 25, 40, 40})) << Show(s.InkBox());
  EXPECT_TRUE(Same(s.surface.damage, RECT{15, 25, 40, 40})) << Show(s.surface.damage);
  RECT box{};
  EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
  // The clip minus the origin: 15 - 10 = 5, 25 - 20 = 5, 40 - 10 = 30, 40 - 20 = 20.
  EXPECT_TRUE(Same(box, RECT{5, 5, 30, 20})) << Show(box);  // logical coordinates
  EXPECT_EQ(SetPixel(s.dc, 0, 0, 0), CLR_INVALID);           // outside the clip
  EXPECT_EQ(GetPixel(s.dc, 5, 5), RGB(0, 0, 0));
}

TEST(SurfaceDc, ClipCallsNarrowTheClip) {
  Screen s(20, 20);
  EXPECT_EQ(ExcludeClipRect(s.dc, 5, 5, 10, 10), COMPLEXREGION);
  EXPECT_EQ(IntersectClipRect(s.dc, 0, 0, 15, 15), COMPLEXREGION);
  RECT all{0, 0, 20, 20};
  FillRect(s.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  // The clip is a 15 x 15 square with a 5 x 5 hole: 225 - 25 = 200 pixels.
  EXPECT_EQ(s.InkIn({0, 0, 20, 20}), 15 * 15 - 25);
  EXPECT_FALSE(s.Ink(7, 7));
  EXPECT_FALSE(s.Ink(16, 1));
  // Damage is a single box, so the hole in the clip does not show in it.
  EXPECT_TRUE(Same(s.surface.damage, RECT{0, 0, 15, 15})) << Show(s.surface.damage);
  // (6,6)-(9,9) lies wholly inside the hole cut earlier, so nothing is left of the clip and the
  // next fill may report no damage.
  EXPECT_EQ(IntersectClipRect(s.dc, 6, 6, 9, 9), NULLREGION);
  s.surface.ClearDamage();
  FillRect(s.dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(platform::RectEmpty(s.surface.damage));
}

TEST(SurfaceDc, EveryKindOfDrawingReportsDamage) {
  struct Case { const char* name; void (*draw)(HDC); RECT within; } cases[] = {
      {"PatBlt", [](HDC dc) { PatBlt(dc, 2, 3, 4, 5, BLACKNESS); }, {2, 3, 6, 8}},
      {"SetPixel", [](HDC dc) { SetPixel(dc, 7, 7, 0); }, {7, 7, 8, 8}},
      {"Rectangle", [](HDC dc) { Rectangle(dc, 1, 1, 9, 6); }, {1, 1, 9, 6}},
      {"Ellipse", [](HDC dc) { Ellipse(dc, 1, 1, 9, 6); }, {1, 1, 9, 6}},
      {"Polygon", [](HDC dc) { POINT p[3] = {{1, 1}, {8, 1}, {4, 6}}; Polygon(dc, p, 3); }, {1, 1, 9, 7}},
      {"TextOut", [](HDC dc) { TextOut(dc, 2, 2, u"Hi", 2); }, {2, 2, 30, 30}},
  };
  for (const Case& c : cases) {
    Screen s(30, 30);
    c.draw(s.dc);
    RECT ink = s.InkBox();
    RECT dmg = s.surface.damage;
    EXPECT_FALSE(platform::RectEmpty(ink)) << c.name;
    // A union that leaves the damage unchanged means it covers all the ink. The intersection below
    // checks the other side: damage must not reach beyond the expected box.
    EXPECT_TRUE(Same(platform::RectUnion(dmg, ink), dmg)) << c.name << ": damage " << Show(dmg) << " ink " << Show(ink);
    EXPECT_TRUE(Same(platform::RectIntersect(dmg, c.within), dmg)) << c.name << ": damage " << Show(dmg);
  }
}

TEST(Shapes, RectangleOutlineAndFillExcludeRightAndBottom) {
  Screen s(12, 12);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(s.dc, red);
  Rectangle(s.dc, 2, 2, 8, 6);
  EXPECT_EQ(s.At(2, 2), 0u);
  // With right and bottom left out, the outline's last column is 7 and its last row is 5, which
  // makes (7,5) its corner.
  EXPECT_EQ(s.At(7, 5), 0u);
  EXPECT_EQ(s.At(3, 3), 0x00FF0000u);
  EXPECT_FALSE(s.Ink(8, 5));
  EXPECT_FALSE(s.Ink(7, 6));
  SelectObject(s.dc, old);
  DeleteObject(red);
}

TEST(FillRect, SystemColourBrushValues) {
  Screen s(4, 4);
  RECT r{0, 0, 4, 4};
  // A small number in place of a brush handle means a system colour index plus one; the one keeps
  // index 0 apart from a null handle.
  EXPECT_TRUE(FillRect(s.dc, &r, (HBRUSH)(uintptr_t)(COLOR_HIGHLIGHT + 1)));
  EXPECT_EQ(GetPixel(s.dc, 1, 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG), GetSysColor(COLOR_HIGHLIGHT));
}

// The screen counts as damage only what a plain copy changes; other copies keep their box.
TEST(SurfaceDc, CopiesOntoTheScreenReportOnlyWhatTheyChange) {
  Screen s(12, 8);
  s.surface.exactCopyDamage = true;
  Picture frame(12, 8, 0x00FFFFFF);
  s.surface.ClearDamage();
  // White is copied onto white, so no pixel changes and no damage may be reported.
  BitBlt(s.dc, 0, 0, 12, 8, frame.dc, 0, 0, SRCCOPY);
  EXPECT_TRUE(platform::RectEmpty(s.surface.damage)) << Show(s.surface.damage);

  frame.At(3, 2) = frame.At(8, 5) = 0x00102030;
  BitBlt(s.dc, 0, 0, 12, 8, frame.dc, 0, 0, SRCCOPY);
  // The box round the changed pixels (3,2) and (8,5), with exclusive right and bottom: 8 + 1 = 9
  // and 5 + 1 = 6.
  EXPECT_TRUE(Same(s.surface.damage, RECT{3, 2, 9, 6})) << Show(s.surface.damage);
  EXPECT_EQ(s.At(3, 2), 0x00102030u);
  EXPECT_EQ(s.At(8, 5), 0x00102030u);
  EXPECT_EQ(s.InkIn({0, 0, 12, 8}), 2);

  s.surface.ClearDamage();
  BitBlt(s.dc, 0, 0, 12, 8, frame.dc, 0, 0, SRCINVERT);  // not a plain copy: the whole box
  EXPECT_TRUE(Same(s.surface.damage, RECT{0, 0, 12, 8})) << Show(s.surface.damage);
}

// Each row tells the display what copies changed in it, so that it compares only rows that
// were drawn on otherwise; what a row tells lasts until the damage is cleared.
TEST(SurfaceDc, RowsTellWhatCopiesChangedAndWhatWasDrawnOtherwise) {
  Screen s(12, 8);
  s.surface.exactCopyDamage = true;
  Picture frame(12, 8, 0x00FFFFFF);
  frame.At(0, 7) = 0x00102030;
  RECT dot{0, 0, 1, 1};
  // The fill comes before the copy so that row 0 is marked by drawing that was there first; the
  // copy must not wipe that mark.
  FillRect(s.dc, &dot, HBRUSH(GetStockObject(BLACK_BRUSH)));
  BitBlt(s.dc, 0, 0, 12, 8, frame.dc, 0, 0, SRCCOPY);
  ASSERT_EQ(s.surface.rowChanges.size(), 8u);
  EXPECT_TRUE(s.surface.rowChanges[0].drawn) << "drawn on before the first change";
  EXPECT_FALSE(s.surface.rowChanges[7].drawn);
  s.surface.ClearDamage();

  // The screen now matches the frame, so these three pixels are all that the next copy can change.
  frame.At(3, 2) = frame.At(8, 2) = frame.At(5, 4) = 0x00102030;
  BitBlt(s.dc, 0, 0, 12, 8, frame.dc, 0, 0, SRCCOPY);
  RECT line{0, 4, 2, 5};
  FillRect(s.dc, &line, HBRUSH(GetStockObject(BLACK_BRUSH)));
  // Row 2 changed at columns 3 and 8, giving [3,9). Row 4 changed at column 5, giving [5,6); the
  // later fill marks it as drawn but does not widen the span. Row 7 holds a dark pixel on both
  // sides, so it counts as unchanged.
  const struct { LONG y, left, right; bool drawn; } rows[] = {
      {0, 0, 0, false}, {2, 3, 9, false}, {4, 5, 6, true}, {7, 0, 0, false}};
  for (const auto& r : rows) {
    const platform::gdi::RowChange& change = s.surface.rowChanges[size_t(r.y)];
    EXPECT_EQ(change.left, r.left) << "row " << r.y;
    EXPECT_EQ(change.right, r.right) << "row " << r.y;
    EXPECT_EQ(change.drawn, r.drawn) << "row " << r.y;
  }
  // The copy's box (3,2)-(9,5) joined with the fill's (0,4)-(2,5).
  EXPECT_TRUE(Same(s.surface.damage, RECT{0, 2, 9, 5})) << Show(s.surface.damage);
  s.surface.ClearDamage();
  for (const platform::gdi::RowChange& change : s.surface.rowChanges)
    EXPECT_TRUE(change.left == change.right && !change.drawn);
}
