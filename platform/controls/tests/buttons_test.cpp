// Buttons, statics and the progress bar, driven by real taps and keys: when push
// buttons click, check boxes and radio groups, group boxes letting taps through, static
// text and images, and progress positions.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/controls/tests/test_host.h"
#include "platform/window/resources.h"

namespace controls_test {
namespace {

using platform::layout::Control;
using platform::layout::Kind;

using ButtonTest = HostTest;

TEST_F(ButtonTest, PushButtonClicksOnlyWhenReleasedInside) {
  HWND d = Host({{100, Kind::Button, u"Go", 10, 10, 50, 14}});
  HWND button = GetDlgItem(d, 100);
  const POINT c = Centre(button);
  LRESULT held = 0, away = 0;
  Push({Down(c.x, c.y), platform::headless::CallStep([&] { held = SendMessage(button, BM_GETSTATE, 0, 0); }),
        Move(c.x + 200, c.y), platform::headless::CallStep([&] { away = SendMessage(button, BM_GETSTATE, 0, 0); }),
        Up(c.x + 200, c.y)});
  RunSteps();
  EXPECT_TRUE(held & BST_PUSHED);
  EXPECT_FALSE(away & BST_PUSHED);
  EXPECT_TRUE(Heard().empty());

  Push({Down(c.x, c.y), Move(c.x + 200, c.y), Move(c.x, c.y), Up(c.x, c.y)});
  RunSteps();
  EXPECT_EQ(Heard(), std::vector<std::string>{"100:0"});
  EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(GetFocus(), button);

  Key("Space");
  SendMessage(button, BM_CLICK, 0, 0);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"100:0", "100:0", "100:0"}));
}

TEST_F(ButtonTest, CheckBoxTogglesByTapAndBySpace) {
  HWND d = Host({{101, Kind::CheckBox, u"Add Tip  %:", 7, 94, 50, 10}});
  HWND box = GetDlgItem(d, 101);
  Tap(box);
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(GetFocus(), box);
  Key("Space");
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"101:0", "101:0"}));
  SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);  // setting from code tells nobody
  EXPECT_EQ(IsDlgButtonChecked(d, 101), UINT(BST_CHECKED));
  EXPECT_EQ(Heard().size(), 2u);
}

TEST_F(ButtonTest, RadioButtonsCheckOneOfTheirGroupOnly) {
  HWND d = Host({{200, Kind::Label, u"Display:", 7, 4, 94, 10},
                 {201, Kind::RadioButton, u"Program", 27, 16, 100, 12},
                 {202, Kind::RadioButton, u"Storage", 27, 30, 100, 12},
                 {203, Kind::RadioButton, u"Both", 27, 44, 100, 12},
                 {204, Kind::RadioButton, u"Other A", 27, 60, 100, 12, WS_GROUP},
                 {205, Kind::RadioButton, u"Other B", 27, 74, 100, 12}});
  CheckRadioButton(d, 201, 203, 201);
  CheckDlgButton(d, 204, BST_CHECKED);
  Tap(GetDlgItem(d, 202));
  EXPECT_EQ(IsDlgButtonChecked(d, 201), 0u);
  EXPECT_EQ(IsDlgButtonChecked(d, 202), 1u);
  EXPECT_EQ(IsDlgButtonChecked(d, 203), 0u);
  EXPECT_EQ(IsDlgButtonChecked(d, 204), 1u);  // another group
  Tap(GetDlgItem(d, 205));
  EXPECT_EQ(IsDlgButtonChecked(d, 204), 0u);
  EXPECT_EQ(IsDlgButtonChecked(d, 205), 1u);
  EXPECT_EQ(IsDlgButtonChecked(d, 202), 1u);
  SendDlgItemMessage(d, 203, BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(d, 202), 0u);
  EXPECT_EQ(IsDlgButtonChecked(d, 203), 1u);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"202:0", "205:0", "203:0"}));
}

TEST_F(ButtonTest, GroupBoxLetsTapsThroughAndLeavesItsInsideAlone) {
  HWND d = Host({{300, Kind::GroupBox, u"Referrence", 7, 39, 100, 60},
                 {301, Kind::Label, u"Tip", 14, 60, 20, 8},
                 {302, Kind::CheckBox, u"Add", 40, 60, 50, 10},
                 {303, Kind::Label, nullptr, 14, 80, 20, 8, SS_BLACKRECT}});
  HWND group = GetDlgItem(d, 300);
  EXPECT_EQ(SendMessage(group, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  Tap(GetDlgItem(d, 302));
  EXPECT_EQ(IsDlgButtonChecked(d, 302), 1u);
  Tap(GetDlgItem(d, 301));  // a label under the box: the tap reaches the dialog
  EXPECT_EQ(Heard(), (std::vector<std::string>{"302:0", "down"}));

  InvalidateRect(group, nullptr, TRUE);
  platform::test::Pump();
  HWND black = GetDlgItem(d, 303);
  RECT r;
  GetWindowRect(black, &r);
  EXPECT_EQ(InkIn(black), (r.right - r.left) * (r.bottom - r.top));  // still black after the box painted
  EXPECT_GT(InkIn(group, RECT{0, 0, 200, 12}), 20);                   // caption and frame drawn
}

// Nobody else paints inside a group box (its dialog clips it out): whatever covered it,
// such as a list that was open over it, is gone once the box has painted again, and the
// controls inside it keep their pixels.
TEST_F(ButtonTest, AGroupBoxsInsideIsCleanAfterAWindowOverItCloses) {
  HWND d = Host({{300, Kind::GroupBox, u"Referrence", 7, 39, 100, 60},
                 {301, Kind::Label, nullptr, 14, 80, 20, 8, SS_BLACKRECT}});
  HWND group = GetDlgItem(d, 300);
  RECT box;
  GetWindowRect(group, &box);
  HWND cover = CreateWindow(u"STATIC", nullptr, WS_POPUP | WS_VISIBLE | SS_BLACKRECT, box.left, box.top,
                            box.right - box.left, box.bottom - box.top, d, nullptr, nullptr, nullptr);
  platform::test::Pump();
  DestroyWindow(cover);
  platform::test::Pump();
  HWND black = GetDlgItem(d, 301);
  RECT inner;
  GetWindowRect(black, &inner);
  MapWindowPoints(nullptr, group, reinterpret_cast<POINT*>(&inner), 2);
  const RECT aboveTheLabel{inner.left, 20, inner.right, inner.top - 2};
  EXPECT_EQ(InkIn(group, aboveTheLabel), 0) << "nothing of the closed window is left inside the box";
  EXPECT_EQ(InkIn(black), (inner.right - inner.left) * (inner.bottom - inner.top)) << "the label inside keeps its pixels";
}

TEST_F(ButtonTest, DialogCodesTellTheDialogManagerWhatEachControlIs) {
  HWND d = Host({{1, Kind::DefButton, u"OK", 0, 0, 30, 12},
                 {2, Kind::Button, u"Cancel", 40, 0, 30, 12},
                 {3, Kind::CheckBox, u"c", 0, 20, 30, 10},
                 {4, Kind::RadioButton, u"r", 0, 32, 30, 10},
                 {5, Kind::GroupBox, u"g", 0, 44, 30, 20},
                 {6, Kind::Edit, nullptr, 0, 70, 30, 12},
                 {7, Kind::Label, u"l", 0, 90, 30, 8}});
  struct Case { int id; LRESULT code; } cases[] = {
      {1, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {2, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {3, DLGC_BUTTON},
      {4, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {5, DLGC_STATIC},
      {6, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
      {7, DLGC_STATIC},
  };
  for (const Case& c : cases) EXPECT_EQ(SendDlgItemMessage(d, c.id, WM_GETDLGCODE, 0, 0), c.code) << c.id;
}

TEST_F(ButtonTest, ButtonsKeepTheImageTheyAreGiven) {
  HWND d = Host({{1, Kind::Button, u"img", 0, 0, 30, 12, BS_BITMAP}});
  HBITMAP a = CreateBitmap(4, 4, 1, 32, nullptr), b = CreateBitmap(4, 4, 1, 32, nullptr);
  EXPECT_EQ(SendDlgItemMessage(d, 1, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(a)), 0);
  EXPECT_EQ(HBITMAP(SendDlgItemMessage(d, 1, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(b))), a);
  EXPECT_EQ(HBITMAP(SendDlgItemMessage(d, 1, BM_GETIMAGE, IMAGE_BITMAP, 0)), b);
  EXPECT_EQ(SendDlgItemMessage(d, 1, BM_GETIMAGE, IMAGE_ICON, 0), 0);
  platform::test::Pump();
  DestroyWindow(d);
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
}

// ---- statics -------------------------------------------------------------------------------

// A 24-bit BMP file of one colour.
std::vector<uint8_t> Bmp(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  const int row = (width * 3 + 3) / 4 * 4;
  const uint32_t size = uint32_t(54 + row * height);
  std::vector<uint8_t> f(size, 0);
  auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i)); };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  f[26] = 1;
  f[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t at = size_t(54 + y * row + x * 3);
      f[at] = b;
      f[at + 1] = g;
      f[at + 2] = r;
    }
  return f;
}

using StaticTest = HostTest;

TEST_F(StaticTest, BitmapStaticLoadsItsBitmapAndOwnsOnlyWhatItHolds) {
  HINSTANCE module = platform::resources::CreateModule("statics");
  const std::vector<uint8_t> red = Bmp(20, 10, 0xFF, 0, 0);
  platform::resources::AddBitmap(module, 123, red.data(), red.size());
  const int before = platform::gdi::CountLiveObjects().bitmaps;
  HWND d = Host({{1163, Kind::Bitmap, nullptr, 4, 4, 60, 40, 0, 123}}, module);
  HWND logo = GetDlgItem(d, 1163);
  HBITMAP own = HBITMAP(SendMessage(logo, STM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_TRUE(own);
  RECT r;
  GetClientRect(logo, &r);
  EXPECT_EQ(r.right, 20);  // an image static takes its image's size
  EXPECT_EQ(r.bottom, 10);
  EXPECT_EQ(platform::win::S().screen.At(Centre(logo).x, Centre(logo).y), 0xFF0000u);

  HBITMAP fresh = LoadBitmap(module, MAKEINTRESOURCE(123));
  EXPECT_EQ(HBITMAP(SendMessage(logo, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(fresh))), own);
  EXPECT_EQ(HBITMAP(SendMessage(logo, STM_GETIMAGE, IMAGE_BITMAP, 0)), fresh);
  BITMAP info{};
  EXPECT_TRUE(GetObject(own, sizeof info, &info));  // the replaced one is the caller's to delete
  EXPECT_TRUE(DeleteObject(own));
  EXPECT_EQ(SendMessage(logo, STM_GETIMAGE, IMAGE_ICON, 0), 0);
  DestroyWindow(d);
  EXPECT_EQ(platform::gdi::CountLiveObjects().bitmaps, before);  // the held one went with the control
  platform::resources::DestroyModule(module);
}

TEST_F(StaticTest, IconStaticAnswersBothIconMessages) {
  platform::gdi::Surface picture;
  picture.Resize(16, 16);
  for (uint32_t& p : picture.pixels) p = 0x0000FF;
  char dir[] = "/tmp/wendaro-icon-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string path = std::string(dir) + "/i.png";
  ASSERT_TRUE(platform::gdi::WritePng(picture, path.c_str()));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  std::remove(dir);
  HINSTANCE module = platform::resources::CreateModule("icons");
  platform::resources::AddIcon(module, 101, png.data(), png.size());
  const int before = platform::gdi::CountLiveObjects().icons;
  HWND d = Host({{5, Kind::Icon, nullptr, 4, 4, 20, 20, 0, 101}}, module);
  HWND icon = GetDlgItem(d, 5);
  HICON own = HICON(SendMessage(icon, STM_GETICON, 0, 0));
  ASSERT_TRUE(own);
  EXPECT_EQ(HICON(SendMessage(icon, STM_GETIMAGE, IMAGE_ICON, 0)), own);
  EXPECT_EQ(platform::win::S().screen.At(Centre(icon).x, Centre(icon).y), 0x0000FFu);
  HICON fresh = LoadIcon(module, MAKEINTRESOURCE(101));
  EXPECT_EQ(HICON(SendMessage(icon, STM_SETICON, WPARAM(fresh), 0)), own);
  EXPECT_TRUE(DestroyIcon(own));
  DestroyWindow(d);
  EXPECT_EQ(platform::gdi::CountLiveObjects().icons, before);
  platform::resources::DestroyModule(module);
}

// Where a static's ink lies, as a fraction of its width: left edge, right edge.
std::pair<double, double> InkSpan(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  const platform::gdi::Surface& screen = platform::win::S().screen;
  LONG first = r.right, last = r.left;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      if ((screen.At(int(x), int(y)) & 0xFFFFFF) != 0xFFFFFF) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  const double width = double(r.right - r.left);
  return {double(first - r.left) / width, double(last + 1 - r.left) / width};
}

TEST_F(StaticTest, TextFollowsItsAlignmentAndStyleChangesShowAtTheNextPaint) {
  HWND d = Host({{1, Kind::Label, u"1", 4, 4, 120, 10},
                 {2, Kind::LabelCenter, u"1", 4, 20, 120, 10},
                 {3, Kind::LabelRight, u"1", 4, 36, 120, 10}});
  EXPECT_LT(InkSpan(GetDlgItem(d, 1)).second, 0.2);
  EXPECT_GT(InkSpan(GetDlgItem(d, 2)).first, 0.4);
  EXPECT_LT(InkSpan(GetDlgItem(d, 2)).second, 0.6);
  EXPECT_GT(InkSpan(GetDlgItem(d, 3)).first, 0.8);

  HWND left = GetDlgItem(d, 1);
  SetWindowLong(left, GWL_STYLE, GetWindowLong(left, GWL_STYLE) | SS_RIGHT);
  InvalidateRect(left, nullptr, TRUE);
  platform::test::Pump();
  EXPECT_GT(InkSpan(left).first, 0.8);
}

TEST_F(StaticTest, SettingTheTextRepaintsAndWrapsAtWordsAndLineBreaks) {
  HWND d = Host({{1, Kind::Label, u"", 4, 4, 60, 40}, {2, Kind::Label, u"", 4, 50, 60, 40, SS_LEFTNOWORDWRAP}});
  HWND wrap = GetDlgItem(d, 1), plain = GetDlgItem(d, 2);
  EXPECT_EQ(InkIn(wrap), 0);
  RECT r;
  GetClientRect(wrap, &r);
  const int line = r.bottom / 4;
  SetWindowText(wrap, u"Weather data update successfully");
  SetWindowText(plain, u"Weather data update successfully");
  platform::test::Pump();
  EXPECT_GT(InkIn(wrap, RECT{0, line + 2, r.right, r.bottom}), 0);  // wrapped below the first line
  EXPECT_EQ(InkIn(plain, RECT{0, line + 2, r.right, r.bottom}), 0);
  SetWindowText(plain, u"one\ntwo");
  platform::test::Pump();
  EXPECT_GT(InkIn(plain, RECT{0, line + 2, r.right, r.bottom}), 0);  // a line break is honoured
  SetWindowText(wrap, u"");
  platform::test::Pump();
  EXPECT_EQ(InkIn(wrap), 0);
}

// Pages set their labels at every tick: the same text again asks for no repaint.
TEST_F(StaticTest, OnlyANewTextAsksForARepaint) {
  HWND d = Host({{1, Kind::Label, u"14:05:09", 4, 4, 60, 10}});
  HWND label = GetDlgItem(d, 1);
  platform::test::Pump();
  struct Case { const char* text; bool repaint; } cases[] = {
      {"14:05:09", false}, {"14:05:10", true}, {"14:05:10", false}, {"", true}, {"", false}};
  for (const Case& c : cases) {
    std::u16string text(c.text, c.text + std::char_traits<char>::length(c.text));
    SetWindowText(label, text.c_str());
    WCHAR now[16];
    GetWindowText(label, now, 16);
    EXPECT_EQ(std::u16string(now), text) << c.text;
    EXPECT_EQ(GetUpdateRect(label, nullptr, FALSE) != FALSE, c.repaint) << "'" << c.text << "'";
    platform::test::Pump();
  }
}

TEST_F(StaticTest, AmpersandsAreShownAsTheyAreOnlyWithoutPrefixes) {
  HWND d = Host({{1, Kind::Label, u"&&&&", 4, 4, 60, 10}, {2, Kind::Label, u"&&&&", 4, 20, 60, 10, SS_NOPREFIX}});
  const int prefixed = InkIn(GetDlgItem(d, 1)), plain = InkIn(GetDlgItem(d, 2));
  EXPECT_GT(prefixed, 0);
  EXPECT_NEAR(double(plain) / prefixed, 2.0, 0.2);  // "&&&&" against "&&"
}

TEST_F(StaticTest, StaticsAreTransparentToTapsUnlessTheyNotify) {
  HWND d = Host({{1, Kind::Label, u"plain", 4, 4, 60, 10}, {2, Kind::Label, u"notify", 4, 20, 60, 10, SS_NOTIFY}});
  Tap(GetDlgItem(d, 1));
  Tap(GetDlgItem(d, 2));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"down", "2:0"}));
}

// ---- progress bar --------------------------------------------------------------------------

using ProgressTest = HostTest;

TEST_F(ProgressTest, PositionsStayInTheRangeAndEachCallAnswersTheOldValue) {
  HWND d = Host({{1151, Kind::Progress, nullptr, 5, 111, 72, 12}});
  HWND bar = GetDlgItem(d, 1151);
  struct Case { UINT message; WPARAM w; LPARAM l; LRESULT answer; int position; } cases[] = {
      {PBM_GETPOS, 0, 0, 0, 0},
      {PBM_SETPOS, 40, 0, 0, 40},
      {PBM_SETPOS, 250, 0, 40, 100},       // held at the top of the range
      {PBM_DELTAPOS, WPARAM(-30), 0, 100, 70},
      {PBM_SETRANGE, 0, MAKELPARAM(0, 50), MAKELRESULT(0, 100), 50},
      {PBM_SETSTEP, 20, 0, 10, 50},
      {PBM_SETPOS, 10, 0, 50, 10},
      {PBM_STEPIT, 0, 0, 10, 30},
      {PBM_STEPIT, 0, 0, 30, 50},
      {PBM_STEPIT, 0, 0, 50, 20},          // past the end it starts over
      {PBM_SETRANGE32, 10, 1000, MAKELRESULT(0, 50), 20},
      {PBM_SETPOS, 5, 0, 20, 10},          // held at the bottom
      {PBM_GETRANGE, TRUE, 0, 10, 10},
      {PBM_GETRANGE, FALSE, 0, 1000, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessage(bar, c.message, c.w, c.l), c.answer) << c.message;
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), c.position) << c.message;
  }
}

TEST_F(ProgressTest, TheBarFillsInProportionToThePosition) {
  HWND d = Host({{1151, Kind::Progress, nullptr, 5, 20, 100, 12}});
  HWND bar = GetDlgItem(d, 1151);
  RECT r;
  GetClientRect(bar, &r);
  auto blue = [&] {
    platform::test::Pump();
    return InkIn(bar, RECT{1, 1, r.right + 1, r.bottom + 1});
  };
  EXPECT_EQ(blue(), 0);
  SendMessage(bar, PBM_SETPOS, 50, 0);
  const int half = blue();
  SendMessage(bar, PBM_SETPOS, 100, 0);
  const int full = blue();
  EXPECT_GT(half, 0);
  EXPECT_NEAR(double(half) / full, 0.5, 0.05);
}

}  // namespace
}  // namespace controls_test
