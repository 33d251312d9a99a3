// Text: where DrawText puts ink, line breaking, measuring, metrics and backgrounds.
#include <string>

#include "platform/gdi/tests/screen.h"

using gditest::Screen;
using gditest::Show;
namespace gdi = platform::gdi;

namespace {

// A screen with the 10-point dialog font selected and a transparent background.
struct TextScreen : Screen {
  HFONT font;
  HGDIOBJ old;
  // The dpi sizes the font alone; the surface keeps the given width and height in pixels.
  explicit TextScreen(int w = 200, int h = 80, int dpi = 96) : Screen(w, h) {
    font = gdi::CreateDialogFont(u"System", 10, dpi);
    old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextScreen() {
    // This destructor runs before Screen's, so the DC is still alive here and can let go of the
    // font before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  int LineHeight() const {
    // Reads the font selected at the moment of the call, so the answer changes when a test selects
    // another font.
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    return tm.tmHeight;
  }
  int Width(const WCHAR* text) const {
    SIZE size{};
    // Measures the characters as they stand, ampersands included, which makes it the yardstick for
    // DrawText's prefix handling.
    GetTextExtentPoint32(dc, text, int(std::u16string(text).size()), &size);
    return size.cx;
  }
};

LONG MidX(const RECT& r) { return (r.left + r.right) / 2; }
LONG MidY(const RECT& r) { return (r.top + r.bottom) / 2; }

}  // namespace

TEST(DrawText, AlignsInkInTheBox) {
  const RECT box{10, 10, 190, 60};
  struct Case { const char* name; UINT format; LONG x; LONG y; } cases[] = {
      // x: 0 left edge, 1 centre, 2 right edge; y the same for top, centre, bottom.
      {"left top", DT_LEFT | DT_TOP | DT_SINGLELINE, 0, 0},
      {"centre", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 1, 1},
      {"right bottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 2, 2},
      {"right centre", DT_RIGHT | DT_VCENTER | DT_SINGLELINE, 2, 1},
      {"centre top", DT_CENTER | DT_SINGLELINE, 1, 0},
  };
  for (const Case& c : cases) {
    // A new screen for each case, because the ink box covers whatever has been drawn on the
    // surface.
    TextScreen s;
    RECT r = box;
    int h = s.LineHeight();
    DrawText(s.dc, u"Holiday 12:45", -1, &r, c.format);
    RECT ink = s.InkBox();
    SCOPED_TRACE(std::string(c.name) + " ink " + Show(ink));
    ASSERT_FALSE(platform::RectEmpty(ink));
    // Glyphs do not quite fill their advance widths, so the ink may sit a pixel or two away from
    // the exact edge.
    if (c.x == 0) { EXPECT_LE(std::abs(ink.left - box.left), 2); }
    if (c.x == 1) { EXPECT_LE(std::abs(MidX(ink) - MidX(box)), 2); }
    if (c.x == 2) { EXPECT_LE(std::abs(ink.right - box.right), 2); }
    // Ink does not fill the line height either, so vertical placement is checked by the ink
    // staying inside the first line, or the last one for bottom alignment.
    if (c.y == 0) { EXPECT_GE(ink.top, box.top); EXPECT_LE(ink.bottom, box.top + h); }
    if (c.y == 1) { EXPECT_LE(std::abs(MidY(ink) - MidY(box)), 3); }
    if (c.y == 2) { EXPECT_LE(ink.bottom, box.bottom); EXPECT_GE(ink.top, box.bottom - h); }
  }
}

TEST(DrawText, BreaksLinesAtNewlines) {
  struct Case { const char16_t* text; int lines; } cases[] = {
      {u"Dubai", 1}, {u"Dubai\nOslo", 2}, {u"Dubai\r\nOslo", 2}, {u"a\nb\nc", 3}, {u"a\n\nc", 3},
  };
  for (const Case& c : cases) {
    TextScreen s;
    int h = s.LineHeight();
    RECT r{0, 0, 200, 80};
    // DrawText returns the height of the text. A carriage return with its newline is one break,
    // and an empty line still takes a full line height, so "a\n\nc" measures three lines.
    EXPECT_EQ(DrawText(s.dc, c.text, -1, &r, DT_LEFT), c.lines * h) << std::string(c.text, c.text + 1);
    RECT ink = s.InkBox();
    EXPECT_GT(ink.bottom, (c.lines - 1) * h);
    EXPECT_LE(ink.bottom, c.lines * h);
    // Ink in the last line's band shows that the lines were really drawn one below the other, and
    // not just counted.
    EXPECT_GT(s.InkIn({0, (c.lines - 1) * h, 200, c.lines * h}), 0);
  }
  TextScreen s;
  RECT r{0, 0, 200, 80};
  // With DT_SINGLELINE a newline does not start a new line, so the height is that of one.
  EXPECT_EQ(DrawText(s.dc, u"Dubai\nOslo", -1, &r, DT_SINGLELINE), s.LineHeight());
}

TEST(DrawText, WordBreakKeepsLinesInsideTheWidth) {
  TextScreen s;
  const char16_t* text = u"Temperature and wind for the next days";
  RECT measure{20, 0, 90, 0};
  // The box is 90 - 20 = 70 pixels wide. DT_CALCRECT writes the measured size into the rectangle,
  // so the drawing below uses one of its own.
  int height = DrawText(s.dc, text, -1, &measure, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(height, 3 * s.LineHeight());
  EXPECT_LE(measure.right, 90);
  EXPECT_EQ(s.InkIn({0, 0, 200, 80}), 0);  // measuring draws nothing
  RECT r{20, 0, 90, 80};
  // DT_NOCLIP matters here: with clipping on, a line that ran too far would be cut at 90 and the
  // ink check would pass anyway.
  EXPECT_EQ(DrawText(s.dc, text, -1, &r, DT_WORDBREAK | DT_NOCLIP), height);
  RECT ink = s.InkBox();
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, 90) << Show(ink);
  EXPECT_LE(ink.bottom, height);
}

TEST(DrawText, EditControlWrappingBreaksAWordWiderThanTheLine) {
  TextScreen s;
  const char16_t* path = u"\\Program Files\\Tarvo\\Wendaro\\Wendaro_Manual.htm";
  RECT plain{20, 0, 90, 0}, broken{20, 0, 90, 0};
  const int two = DrawText(s.dc, path, -1, &plain, DT_WORDBREAK | DT_CALCRECT);
  const int many = DrawText(s.dc, path, -1, &broken, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
  // The path has a single space, after "Program", so breaking at words gives exactly two lines,
  // the second wider than the box.
  EXPECT_EQ(two, 2 * s.LineHeight());
  EXPECT_GT(plain.right, 90) << "without DT_EDITCONTROL the long word stays whole";
  EXPECT_GT(many, two) << "the path runs over more lines";
  // DT_EDITCONTROL lets a break fall inside a word, so the measured box stays within the limit at
  // the price of more lines.
  EXPECT_LE(broken.right, 90);
  RECT r{20, 0, 90, 200};
  DrawText(s.dc, path, -1, &r, DT_WORDBREAK | DT_EDITCONTROL);
  RECT ink = s.InkBox();
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, 90) << Show(ink);
}

TEST(DrawText, CalcRectMeasuresOneLine) {
  TextScreen s;
  // The box starts at 1 x 1 pixel, smaller than the text, so a correct size afterwards must come
  // from measuring.
  RECT r{5, 7, 6, 8};
  int h = DrawText(s.dc, u"Currencies", -1, &r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(h, s.LineHeight());
  EXPECT_EQ(r.right - r.left, s.Width(u"Currencies"));
  EXPECT_EQ(r.bottom - r.top, h);
}

TEST(DrawText, ClipsToTheBoxUnlessTold) {
  TextScreen s;
  RECT r{10, 10, 40, 30};
  DrawText(s.dc, u"A long city name", -1, &r, DT_SINGLELINE);
  EXPECT_LE(s.InkBox().right, 40);
  RECT loose{10, 40, 40, 60};
  DrawText(s.dc, u"A long city name", -1, &loose, DT_SINGLELINE | DT_NOCLIP);
  // The second text is drawn lower down, where the first left nothing, so ink right of column 40
  // can come from it alone.
  EXPECT_GT(s.InkIn({40, 40, 200, 60}), 0);
}

TEST(DrawText, EndEllipsisFitsTheWidth) {
  TextScreen s;
  RECT r{10, 10, 70, 30};
  // Measuring overwrites its rectangle, so it gets a copy and r keeps the box for drawing.
  RECT m = r;
  DrawText(s.dc, u"Rio de Janeiro, Brazil", -1, &m, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_LE(m.right, 70);
  // Without clipping, ink that ends by 70 shows that the text itself was shortened.
  DrawText(s.dc, u"Rio de Janeiro, Brazil", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(s.InkBox().right, 70);
  EXPECT_GT(s.InkIn({55, 10, 70, 30}), 0);  // the dots at the end
  RECT fits{10, 40, 190, 60};
  RECT same = fits;
  DrawText(s.dc, u"Rio", -1, &same, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  // Text that fits is measured at its plain width, with no room added for dots.
  EXPECT_EQ(same.right - same.left, s.Width(u"Rio"));
}

TEST(DrawText, PrefixesUnderlineAndDoubleAmpersandsStay) {
  TextScreen s;
  RECT a{0, 0, 200, 20}, b{0, 0, 200, 20};
  DrawText(s.dc, u"Fish && Chips", -1, &a, DT_SINGLELINE | DT_CALCRECT);
  // A doubled ampersand counts as one character, and a single one takes no width, unless
  // DT_NOPREFIX makes it ordinary text.
  EXPECT_EQ(a.right, s.Width(u"Fish & Chips"));
  DrawText(s.dc, u"&File", -1, &b, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(b.right, s.Width(u"File"));
  RECT c{0, 0, 200, 20};
  DrawText(s.dc, u"&File", -1, &c, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  EXPECT_EQ(c.right, s.Width(u"&File"));
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  // The two words are drawn 30 pixels apart, so the same band below the baseline can be checked in
  // each of them.
  RECT plain{0, 0, 200, 20}, marked{0, 30, 200, 50};
  DrawText(s.dc, u"File", -1, &plain, DT_SINGLELINE);
  DrawText(s.dc, u"&File", -1, &marked, DT_SINGLELINE);
  // Below the baseline "File" has no ink; the underline puts some under the F.
  EXPECT_EQ(s.InkIn({0, tm.tmAscent + 1, 200, tm.tmHeight}), 0);
  EXPECT_GT(s.InkIn({0, 30 + tm.tmAscent + 1, 8, 30 + tm.tmHeight}), 0);
}

TEST(TextExtent, GrowsWithTheText) {
  TextScreen s;
  const std::u16string text = u"Packing list: passport, tickets";
  LONG last = 0;
  for (size_t n = 1; n <= text.size(); ++n) {
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32(s.dc, text.data(), int(n), &size));
    EXPECT_GE(size.cx, last) << n;
    // A space may leave the width as it was; any other character has to make it larger.
    if (text[n - 1] != u' ') { EXPECT_GT(size.cx, last) << n; }
    EXPECT_EQ(size.cy, s.LineHeight());
    last = size.cx;
  }
}

TEST(TextExtent, CaretPositionsAndFit) {
  TextScreen s;
  const char16_t* text = u"Oslo";
  INT dx[4] = {};
  INT fit = -1;
  SIZE size{};
  // The limit equals the width of "Os" exactly, so a fit of 2 shows that a character ending right
  // on the limit still counts.
  ASSERT_TRUE(GetTextExtentExPoint(s.dc, text, 4, s.Width(u"Os"), &fit, dx, &size));
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(dx[0], s.Width(u"O"));
  EXPECT_EQ(dx[1], s.Width(u"Os"));
  EXPECT_EQ(dx[3], size.cx);
  // A character outside the basic plane is two units with one caret position after both.
  INT pair[3] = {};
  // The limit is 0, yet positions are filled in for all three units; the limit bears on the fit
  // count, which is not asked for here. Null is accepted for both the fit and the size.
  GetTextExtentExPoint(s.dc, u"\U0001F600a", 3, 0, nullptr, pair, nullptr);
  EXPECT_EQ(pair[0], pair[1]);
  EXPECT_GT(pair[2], pair[1]);
}

TEST(TextMetrics, DialogFontFitsEightDialogUnits) {
  struct Case { int points; int dpi; int minHeight; int maxHeight; } cases[] = {
      {8, 96, 9, 12}, {9, 96, 10, 13}, {10, 96, 12, 14}, {10, 192, 24, 28},
  };
  for (const Case& c : cases) {
    Screen s(4, 4);
    HFONT f = gdi::CreateDialogFont(u"System", c.points, c.dpi);
    HGDIOBJ old = SelectObject(s.dc, f);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    EXPECT_GE(tm.tmHeight, c.minHeight) << c.points << " pt at " << c.dpi;
    EXPECT_LE(tm.tmHeight, c.maxHeight) << c.points << " pt at " << c.dpi;
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    SelectObject(s.dc, old);
    DeleteObject(f);
  }
}

TEST(Fonts, LogicalHeightBoldAndDefaults) {
  TextScreen s;
  LOGFONT lf{};
  // A negative height asks for the character height, a positive one for the whole cell including
  // internal leading.
  lf.lfHeight = -11;
  lf.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirect(&lf);
  lf.lfWeight = FW_NORMAL;
  lf.lfHeight = 26;  // a cell height
  HFONT cell = CreateFontIndirect(&lf);
  // Measured while the dialog font is still selected, since Width uses the current font.
  int regular = s.Width(u"Weather");
  SelectObject(s.dc, bold);
  EXPECT_GT(s.Width(u"Weather"), regular);
  SelectObject(s.dc, cell);
  EXPECT_NEAR(s.LineHeight(), 26, 2);
  LOGFONT back{};
  EXPECT_EQ(GetObject(cell, sizeof back, &back), int(sizeof back));
  // GetObject gives back the height that was asked for, even if the font drawn with comes out a
  // pixel or two different.
  EXPECT_EQ(back.lfHeight, 26);
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(s.Width(u"Weather"), regular);  // the stock font is the 10-point dialog font
  // Neither new font is selected any more, so both can be deleted, and the fixture's destructor
  // finds its own font in place.
  SelectObject(s.dc, s.font);
  DeleteObject(bold);
  DeleteObject(cell);
}

// A face name picks a family the host has; the device's own faces and names the host does
// not know draw with the dialog's face. The regular-width family used by name keeps a space
// at half a digit, as runs of spaces that line numbers up need.
TEST(Fonts, AFaceNameChoosesAHostFamily) {
  TextScreen s;
  const int dialogDigits = s.Width(u"0123456789");
  struct Case {
    const WCHAR* face;
    bool dialogFace;
  } cases[] = {{u"System", true}, {u"Tahoma", true}, {u"", true}, {u"No Such Face", true}, {u"Liberation Sans", false}};
  for (const Case& c : cases) {
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    // The terminator is not copied; the zeroed LOGFONT supplies it, and these names are all
    // shorter than the field.
    for (int i = 0; c.face[i]; ++i) lf.lfFaceName[i] = c.face[i];
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(s.dc, font);
    const std::string face(c.face, c.face + std::u16string(c.face).size());
    if (c.dialogFace) {
      // Equal widths also rely on the height: -11 at normal weight has to match the fixture's
      // 10-point font at 96 dpi.
      EXPECT_EQ(s.Width(u"0123456789"), dialogDigits) << face;
    } else {
      EXPECT_GT(s.Width(u"0123456789"), dialogDigits) << face << " is wider than the dialog's narrow face";
      EXPECT_NEAR(s.Width(u"          "), s.Width(u"00000"), 1) << face << ": ten spaces are five digits";
    }
    // The font must be out of the DC before it can be deleted.
    SelectObject(s.dc, s.font);
    DeleteObject(font);
  }
}

TEST(TextOut, ColoursAndBackgrounds) {
  TextScreen s;
  SetTextColor(s.dc, RGB(255, 0, 0));
  TextOut(s.dc, 2, 2, u"HIL", 3);
  bool pure = false, stray = false;
  for (uint32_t p : s.surface.pixels) {
    pure |= p == 0x00FF0000;
    // Blending red into white keeps the red byte at 0xFF while green and blue fall, so 0x00FF8080
    // passes and a grey such as 0x00808080 counts as stray.
    stray |= p != 0x00FFFFFF && (p & 0xFF0000) != 0xFF0000;  // blends of red on white only
  }
  EXPECT_TRUE(pure);
  EXPECT_FALSE(stray);

  SetBkMode(s.dc, OPAQUE);
  SetBkColor(s.dc, RGB(0, 0, 255));
  TextOut(s.dc, 2, 40, u"H", 1);
  EXPECT_EQ(s.At(2, 40), 0x000000FFu);  // the cell's corner takes the background

  RECT box{100, 40, 150, 60};
  ExtTextOut(s.dc, 100, 40, ETO_OPAQUE | ETO_CLIPPED, &box, u"Clipped text here", 17, nullptr);
  // ETO_OPAQUE fills the whole box, down to its last pixel at (149,59), and ETO_CLIPPED keeps the
  // longer text from running past column 150.
  EXPECT_EQ(s.At(149, 59), 0x000000FFu);
  EXPECT_EQ(s.InkIn({150, 40, 200, 60}), 0);
}

TEST(TextOut, AlignmentReferencePoints) {
  TextScreen s;
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  // The point (100,40) is now the right end of the baseline instead of the top left corner.
  SetTextAlign(s.dc, TA_RIGHT | TA_BASELINE);
  TextOut(s.dc, 100, 40, u"Ex", 2);
  RECT ink = s.InkBox();
  EXPECT_LE(ink.right, 100);
  EXPECT_GE(ink.right, 98);
  // Neither letter of "Ex" goes below the baseline, so the ink has to end at row 40 or above.
  EXPECT_LE(ink.bottom, 40);
  EXPECT_GE(ink.top, 40 - tm.tmAscent);
}
