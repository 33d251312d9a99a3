// Drawing objects: the handle table, selection and deletion rules, stock objects, system
// colours, device capabilities, and that painting leaks nothing.
#include "platform/gdi/tests/screen.h"

using gditest::Screen;
namespace gdi = platform::gdi;

namespace {

// Each kind is compared on its own, so a leaked pen cannot be balanced by a missing brush, as it
// could be if totals were compared.
bool SameCounts(const gdi::LiveObjects& a, const gdi::LiveObjects& b) {
  return a.dcs == b.dcs && a.bitmaps == b.bitmaps && a.pens == b.pens && a.brushes == b.brushes &&
         a.fonts == b.fonts && a.icons == b.icons;
}

std::string Counts(const gdi::LiveObjects& n) {
  return "dcs " + std::to_string(n.dcs) + " bitmaps " + std::to_string(n.bitmaps) + " pens " +
         std::to_string(n.pens) + " brushes " + std::to_string(n.brushes) + " fonts " +
         std::to_string(n.fonts) + " icons " + std::to_string(n.icons);
}

// One page paint as the clock pages do it: back buffer, picture, pen, text, copy, free.
void PaintOnce(HDC window) {
  HDC back = CreateCompatibleDC(window);
  HBITMAP frame = CreateCompatibleBitmap(window, 60, 60);
  // The displaced bitmap is kept because a bitmap that is still selected refuses DeleteObject.
  // Without something to select back, frame could not be freed while the DC lives.
  HGDIOBJ oldFrame = SelectObject(back, frame);
  PatBlt(back, 0, 0, 60, 60, WHITENESS);
  HDC pictures = CreateCompatibleDC(back);
  HBITMAP face = CreateCompatibleBitmap(back, 20, 20);
  HGDIOBJ oldFace = SelectObject(pictures, face);
  TransparentBlt(back, 1, 1, 20, 20, pictures, 0, 0, 20, 20, RGB(0, 0, 0));
  // Selecting the old bitmap back has to come before the delete. In the other order DeleteObject
  // would fail and the bitmap would stay in the count.
  SelectObject(pictures, oldFace);
  DeleteObject(face);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HGDIOBJ oldPen = SelectObject(back, pen);
  POINT p[2] = {{0, 0}, {30, 30}};
  Polyline(back, p, 2);
  SelectObject(back, oldPen);
  DeleteObject(pen);
  HFONT font = gdi::CreateDialogFont(u"System", 10, 96);
  HGDIOBJ oldFont = SelectObject(back, font);
  RECT r{0, 30, 60, 45};
  DrawText(back, u"12:00", -1, &r, DT_CENTER | DT_SINGLELINE);
  SelectObject(back, oldFont);
  DeleteObject(font);
  // FillRect takes the brush as an argument, so it is not selected into the DC and can be deleted
  // straight after the fill.
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  RECT f{0, 50, 10, 60};
  FillRect(back, &f, brush);
  DeleteObject(brush);
  BitBlt(window, 0, 0, 60, 60, back, 0, 0, SRCCOPY);
  // The frame stays selected until the copy to the window is done, because BitBlt reads its pixels
  // through the back DC.
  SelectObject(back, oldFrame);
  DeleteObject(frame);
  DeleteDC(pictures);
  DeleteDC(back);
}

}  // namespace

TEST(Objects, AThousandPaintsLeaveTheCountsWhereTheyWere) {
  Screen s(60, 60);
  PaintOnce(s.dc);  // let stock objects and caches come into being first
  gdi::LiveObjects before = gdi::CountLiveObjects();
  // Repeating the paint turns a small leak into a plain one: a single pen lost per paint would
  // raise the pen count by 1000.
  for (int i = 0; i < 1000; ++i) PaintOnce(s.dc);
  gdi::LiveObjects after = gdi::CountLiveObjects();
  EXPECT_TRUE(SameCounts(before, after)) << "before " << Counts(before) << "\nafter " << Counts(after);
}

TEST(Objects, CountsFollowCreationAndDeletion) {
  // Counts are compared with this base rather than with zero, since stock objects or objects from
  // earlier tests may already be alive.
  gdi::LiveObjects base = gdi::CountLiveObjects();
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HBRUSH brush = CreateSolidBrush(0);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  gdi::LiveObjects mid = gdi::CountLiveObjects();
  EXPECT_EQ(mid.pens, base.pens + 1);
  EXPECT_EQ(mid.brushes, base.brushes + 1);
  EXPECT_EQ(mid.bitmaps, base.bitmaps + 1);
  EXPECT_EQ(mid.dcs, base.dcs + 1);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EXPECT_TRUE(SameCounts(base, gdi::CountLiveObjects()));
}

TEST(Objects, StaleAndForeignHandlesFail) {
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  HPEN reused = CreatePen(PS_SOLID, 1, 0);  // may take the same slot, never the same handle
  EXPECT_NE(reused, pen);
  HDC dc = CreateCompatibleDC(nullptr);
  // The DC is live and the pen is dead here; further down the live pen goes to the dead DC.
  // Selection has to check both handles and returns null for either.
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(SelectObject(dc, reused), nullptr);
  EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, BLACKNESS));
  // A call with no points and a null array still has to report the dead DC as a failure.
  EXPECT_FALSE(Polyline(dc, nullptr, 0));
  RECT r{0, 0, 1, 1};
  EXPECT_EQ(DrawText(dc, u"x", 1, &r, 0), 0);
  // The address of a local is a real, readable address but no handle. It must be turned away
  // because it is not in the handle table, just like the invented values below.
  int local = 0;
  EXPECT_FALSE(DeleteObject(&local));
  EXPECT_FALSE(DeleteObject((HGDIOBJ)(uintptr_t)0x1234));
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_FALSE(DestroyIcon((HICON)(uintptr_t)0x5d00000100001));
  DeleteObject(reused);
}

TEST(Objects, SelectedObjectsCannotBeDeleted) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  HPEN pen = CreatePen(PS_SOLID, 2, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // A new memory DC already has a bitmap and the stock black pen selected, so the first selection
  // of each kind has an old object to return.
  EXPECT_NE(oldBitmap, nullptr);
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  // The refused deletes must leave both objects whole: further down, selecting the old ones back
  // still returns these same handles, and then the deletes succeed.
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(pen));
  // A bitmap lives in one memory DC at a time.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  DeleteDC(other);
  // Getting bitmap back as the previous selection also shows that the refused selection into the
  // other DC did not detach it from this one.
  EXPECT_EQ(SelectObject(dc, oldBitmap), bitmap);
  EXPECT_EQ(SelectObject(dc, oldPen), pen);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(Objects, DeletingADcFreesItsSelectionsForDeletion) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  // The bitmap is left selected on purpose. Deleting the DC must release it without destroying it,
  // so that the delete after that still finds a live object.
  SelectObject(dc, bitmap);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(Objects, StockObjectsSurviveDeletion) {
  for (int which : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                    WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT}) {
    HGDIOBJ h = GetStockObject(which);
    ASSERT_NE(h, nullptr) << which;
    // Deleting a stock object reports success but changes nothing: the next two checks find the
    // same handle, still with a type. Callers may therefore delete whatever SelectObject returned
    // without asking whether it was stock.
    EXPECT_TRUE(DeleteObject(h)) << which;
    EXPECT_EQ(GetStockObject(which), h) << which;
    EXPECT_NE(GetObjectType(h), 0u) << which;
  }
  EXPECT_EQ(GetStockObject(99), nullptr);
  LOGBRUSH lb{};
  // On success GetObject returns the number of bytes written, which is why the result is compared
  // with the record size and not with TRUE.
  EXPECT_EQ(GetObject(GetStockObject(GRAY_BRUSH), sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
  EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_WINDOW)));
}

// The records of deleted pens and brushes are used again for new ones; their handles
// never are, and a new object keeps nothing of the one before.
TEST(Objects, DeletedHandlesStayDeadWhenTheirRecordsAreUsedAgain) {
  const gdi::LiveObjects before = gdi::CountLiveObjects();
  // Style, width and colour all differ from those of the pen made below (dashed, 3 wide against
  // solid, 1 wide), so a field left over in a reused record would show.
  HPEN oldPen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  HBRUSH oldBrush = CreateSolidBrush(RGB(7, 8, 9));
  // Both deletes come before the new objects are made, so that the freed records are there to be
  // used again.
  ASSERT_TRUE(DeleteObject(oldPen));
  ASSERT_TRUE(DeleteObject(oldBrush));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
  HBRUSH brush = CreateSolidBrush(RGB(10, 11, 12));
  EXPECT_NE(pen, oldPen);
  EXPECT_NE(brush, oldBrush);
  for (HGDIOBJ dead : {HGDIOBJ(oldPen), HGDIOBJ(oldBrush)}) {
    EXPECT_EQ(GetObjectType(dead), 0u);
    EXPECT_FALSE(DeleteObject(dead));
  }
  LOGPEN lp{};
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_SOLID));
  EXPECT_EQ(lp.lopnWidth.x, 1);
  EXPECT_EQ(lp.lopnColor, RGB(4, 5, 6));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(brush, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(10, 11, 12));
  gdi::LiveObjects during = gdi::CountLiveObjects();
  // Two pens were made and one deleted, so the count is one above the start; a reused record must
  // count as one live object.
  EXPECT_EQ(during.pens, before.pens + 1);
  EXPECT_EQ(during.brushes, before.brushes + 1);
  DeleteObject(pen);
  DeleteObject(brush);
  EXPECT_TRUE(SameCounts(gdi::CountLiveObjects(), before)) << Counts(gdi::CountLiveObjects());
}

TEST(Objects, WindowDcsRefuseBitmapsAndDeleteDc) {
  Screen s(4, 4);
  HBITMAP bitmap = CreateCompatibleBitmap(s.dc, 2, 2);
  EXPECT_EQ(SelectObject(s.dc, bitmap), nullptr);
  // A DC made over a surface is not DeleteDC's to free. Screen's destructor releases it with
  // DeleteSurfaceDC, so it must still be a live DC after this refusal, as the next check shows.
  EXPECT_FALSE(DeleteDC(s.dc));
  EXPECT_EQ(GetObjectType(s.dc), UINT(OBJ_DC));
  DeleteObject(bitmap);
}

TEST(Objects, GetObjectDescribesABitmap) {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 7, 3);
  BITMAP bm{};
  ASSERT_EQ(GetObject(bitmap, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 7);
  EXPECT_EQ(bm.bmHeight, 3);
  // Rows hold 4 bytes a pixel: 7 pixels x 4 = 28 bytes.
  EXPECT_EQ(bm.bmWidthBytes, 28);
  EXPECT_EQ(bm.bmPlanes, 1);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // The record points at the bitmap's own pixels rather than a copy, so the pointer is good only
  // while the bitmap lives.
  EXPECT_EQ(bm.bmBits, gdi::BitmapSurface(bitmap)->pixels.data());
  EXPECT_EQ(GetObject(bitmap, 4, &bm), 0);  // too small a record
  DeleteObject(bitmap);
  EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), 0);
}

TEST(Objects, BitmapSizesAreChecked) {
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -3, 5), nullptr);
  // The two sides multiply to 10,000,000,000 pixels, more than 32 bits can hold, so a size check
  // done in 32-bit arithmetic could wrap and let it through.
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 100000), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 16, nullptr), nullptr);
  // The top byte of a source pixel is dropped: 0xFF112233 is stored as 0x00112233. Tests can then
  // compare whole pixels without masking.
  const uint32_t bits[4] = {0xFF112233, 0x00445566, 0, 0};
  HBITMAP b = CreateBitmap(2, 2, 1, 32, bits);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(gdi::BitmapSurface(b)->At(0, 0), 0x00112233u);
  EXPECT_EQ(gdi::BitmapSurface(b)->At(1, 0), 0x00445566u);
  DeleteObject(b);
}

TEST(DeviceCaps, FollowTheDisplayMetrics) {
  // The metrics are shared by the whole process and are read here with a null DC. The second set
  // of values shows that answers follow the latest call, and it is what stays in force after this
  // test.
  gdi::SetDisplayMetrics(480, 640, 192);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 192);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 192);
  EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 480);
  EXPECT_EQ(GetDeviceCaps(nullptr, VERTRES), 640);
  gdi::SetDisplayMetrics(240, 320, 96);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(nullptr, PLANES), 1);
}

TEST(SysColors, HandheldLook) {
  struct Case { int index; COLORREF expect; } cases[] = {
      {COLOR_WINDOW, RGB(255, 255, 255)},     {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_BTNFACE, RGB(255, 255, 255)},    {COLOR_BTNTEXT, RGB(0, 0, 0)},
      {COLOR_HIGHLIGHT, RGB(0x31, 0x6A, 0xC5)}, {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
      {COLOR_GRAYTEXT, RGB(0x80, 0x80, 0x80)},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.expect) << c.index;
  LOGBRUSH lb{};
  GetObject(GetSysColorBrush(COLOR_HIGHLIGHT), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(0x31, 0x6A, 0xC5));
  // Valid indexes stop below COLOR_COUNT, so the count itself has no brush.
  EXPECT_EQ(GetSysColorBrush(COLOR_COUNT), nullptr);
}
