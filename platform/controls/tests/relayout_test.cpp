// Statics under the dialog relayout: the style a relayout sets shows at the next paint,
// and the bitmap it reloads replaces the old one without leaking either.
#include "platform/controls/tests/test_host.h"
#include "platform/window/resources.h"
#include "shell/screen_layout.h"

namespace controls_test {
namespace {

using platform::layout::Control;
using platform::layout::Kind;

// A 24-bit BMP: 14 + 40 bytes of headers, then two rows of 2 x 3 = 6 bytes, each padded to 8,
// making 70 in all. The fields are little-endian, so setting the low byte is enough while every
// value stays under 256.
std::vector<uint8_t> Bmp2x2() {
  std::vector<uint8_t> f(54 + 16, 0);
  f[0] = 'B';
  f[1] = 'M';
  f[2] = uint8_t(f.size());
  f[10] = 54;
  f[14] = 40;
  f[18] = 2;
  f[22] = 2;
  f[26] = 1;
  f[28] = 24;
  for (size_t i = 54; i < f.size(); ++i) f[i] = 0x80;
  return f;
}

using RelayoutTest = HostTest;

TEST_F(RelayoutTest, StaticsTakeTheTemplatesStyleAndAFreshBitmap) {
  HINSTANCE module = platform::resources::CreateModule("relayout");
  const std::vector<uint8_t> bmp = Bmp2x2();
  platform::resources::AddBitmap(module, 123, bmp.data(), bmp.size());
  // Both templates use the same control ids and differ only in the label's kind and the logo's x.
  auto layout = [](WORD id, Kind label, short logoX) {
    return platform::layout::Dialog{id, 137, 100, u"About", 10,
                                    {{1163, Kind::Bitmap, nullptr, logoX, 4, 20, 20, 0, 123},
                                     {1164, label, u"Tarvo", 4, 40, 120, 10}},
                                    WS_VISIBLE};
  };
  platform::resources::AddDialog(module, 107, platform::layout::BuildTemplate(layout(107, Kind::Label, 4)));
  platform::resources::AddDialog(module, 110, platform::layout::BuildTemplate(layout(110, Kind::LabelRight, 60)));
  // Counted before the dialog exists: one bitmap more is expected while it is open, even after the
  // relayout, and none once it is destroyed.
  const int before = platform::gdi::CountLiveObjects().bitmaps;
  HWND d = CreateDialogParam(module, MAKEINTRESOURCE(107), nullptr, HostProc, 0);
  platform::test::Pump();
  HWND logo = GetDlgItem(d, 1163), title = GetDlgItem(d, 1164);
  HBITMAP first = HBITMAP(SendMessage(logo, STM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_TRUE(first);
  // Left-aligned text leaves ink in the first 40 pixels; once right-aligned, it must leave none
  // there.
  const int inkLeft = InkIn(title, RECT{0, 0, 40, 20});
  EXPECT_GT(inkLeft, 0);

  EXPECT_EQ(ApplyDialogLayout(module, d, 110), 1);
  // The new style shows only when the static paints again, so pump before measuring ink.
  platform::test::Pump();
  HBITMAP second = HBITMAP(SendMessage(logo, STM_GETIMAGE, IMAGE_BITMAP, 0));
  EXPECT_TRUE(second && second != first);
  BITMAP info;
  // GetObject returns 0 for a handle that is no longer a live object.
  EXPECT_EQ(GetObject(first, sizeof info, &info), 0);  // the relayout deleted the old one
  EXPECT_EQ(platform::gdi::CountLiveObjects().bitmaps, before + 1);
  EXPECT_EQ((GetWindowLong(title, GWL_STYLE) & SS_TYPEMASK), SS_RIGHT);
  EXPECT_EQ(InkIn(title, RECT{0, 0, 40, 20}), 0);  // the text moved to the right
  // Ink somewhere in the control rules out that the left side is empty because nothing was drawn.
  EXPECT_GT(InkIn(title), 0);

  DestroyWindow(d);
  EXPECT_EQ(platform::gdi::CountLiveObjects().bitmaps, before);
  platform::resources::DestroyModule(module);
}

}  // namespace
}  // namespace controls_test
