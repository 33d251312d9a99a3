// Pictures of the controls for looking at: with WENDARO_SHOTS set, writes
// controls-96.png, controls-192.png and one PNG per message-box icon (into the folder
// WENDARO_SHOTS names, else /tmp). The same gallery proves that painting leaks nothing.
#include "platform/controls/tests/test_host.h"

namespace controls_test {
namespace {

using platform::headless::CallStep;
using platform::headless::KeyStep;
using platform::headless::WaitStep;
using platform::layout::Control;
using platform::layout::Kind;

class ShotsTest : public HostTest {
 protected:
  void SetUp() override {}  // each test starts the screen it wants
  void TearDown() override {}

  HWND Gallery() {
    HWND d = Host({{1158, Kind::Label, u"Country:", 7, 6, 36, 8},
                   {1087, Kind::LabelRight, u"Right:", 46, 6, 40, 8},
                   {1157, Kind::LabelCenter, u"%", 90, 6, 40, 8},
                   {1159, Kind::GroupBox, u"Referrence", 7, 18, 67, 44},
                   {1154, Kind::Label, u"Tip", 14, 32, 11, 8},
                   {1093, Kind::LabelCenter, u"fixed 5", 30, 32, 40, 8},
                   {1155, Kind::Label, u"Tax", 14, 44, 13, 8},
                   {1094, Kind::LabelCenter, u"7.6", 30, 44, 40, 8},
                   {1167, Kind::Label, u"Bill Amount:", 80, 20, 50, 8},
                   {1005, Kind::Edit, nullptr, 80, 30, 50, 12},
                   {1006, Kind::Edit, nullptr, 80, 46, 50, 12},
                   {1096, Kind::CheckBox, u"Add Tip  %:", 7, 68, 60, 10},
                   {1095, Kind::CheckBox, u"Add Tax %:", 7, 80, 60, 10},
                   {1000, Kind::RadioButton, u"Program Memory", 70, 68, 66, 10, WS_GROUP},
                   {1002, Kind::RadioButton, u"Storage Memory", 70, 80, 66, 10},
                   {1014, Kind::DefButton, u"Update", 7, 96, 44, 12},
                   {1131, Kind::Button, u"More infor", 56, 96, 44, 12},
                   {1151, Kind::Progress, nullptr, 7, 114, 72, 12},
                   {1015, Kind::Button, u"Cancel", 86, 114, 44, 12},
                   {1170, Kind::Label, u"A longer text that wraps over two lines of its label.", 7, 130, 120, 18}});
    SetDlgItemText(d, 1005, u"100");
    SetDlgItemText(d, 1006, u"12.5");
    CheckDlgButton(d, 1096, BST_CHECKED);
    CheckDlgButton(d, 1000, BST_CHECKED);
    SendDlgItemMessage(d, 1151, PBM_SETPOS, 40, 0);
    SendDlgItemMessage(d, 1131, BM_SETSTATE, TRUE, 0);  // drawn held down
    SetFocus(GetDlgItem(d, 1005));
    SendDlgItemMessage(d, 1005, EM_SETSEL, 1, 3);
    platform::test::Pump();
    return d;
  }
};

TEST_F(ShotsTest, ControlsAt96And192DotsPerInch) {
  for (int dpi : {96, 192}) {
    platform::test::StartHeadless(240 * dpi / 96, 320 * dpi / 96, dpi);
    Heard().clear();
    HWND d = Gallery();
    EXPECT_GT(InkIn(d), 1000);
    Shot(dpi == 96 ? "controls-96" : "controls-192");
    platform::test::StopHeadless();
  }
}

bool operator==(const platform::gdi::LiveObjects& a, const platform::gdi::LiveObjects& b) {
  return a.dcs == b.dcs && a.bitmaps == b.bitmaps && a.pens == b.pens && a.brushes == b.brushes &&
         a.fonts == b.fonts && a.icons == b.icons;
}

TEST_F(ShotsTest, PaintingAndMessageBoxesLeaveNoDrawingObjectsBehind) {
  platform::test::StartHeadless();
  HWND d = Gallery();
  const platform::gdi::LiveObjects before = platform::gdi::CountLiveObjects();
  for (int i = 0; i < 300; ++i) {
    InvalidateRect(d, nullptr, TRUE);
    SendDlgItemMessage(d, 1151, PBM_SETPOS, WPARAM(i % 100), 0);
    platform::test::Pump();
  }
  for (int i = 0; i < 20; ++i) {
    Push(CallStep([] { Push(KeyStep("Return")); Push(WaitStep(10)); }));
    MessageBox(d, u"Weather data update successfully", u"Prompt", MB_OK | MB_ICONWARNING);
  }
  EXPECT_TRUE(platform::gdi::CountLiveObjects() == before);
  platform::test::StopHeadless();
}

TEST_F(ShotsTest, MessageBoxesWithEachIcon) {
  platform::test::StartHeadless();
  struct Case { UINT type; const char* name; const WCHAR* text; } cases[] = {
      {MB_OK | MB_ICONINFORMATION, "message-box-information", u"Weather data update successfully"},
      {MB_OK | MB_ICONWARNING, "message-box-warning",
       u"If you can't open user manual, please open it under installation directory."},
      {MB_YESNO, "message-box-yes-no", u"Update needs several minutes, continue?"},
      {MB_OK | MB_ICONERROR, "message-box-error", u"SHCreateMenuBar Failed"},
  };
  for (const Case& c : cases) {
    const std::string name = c.name;
    Push(CallStep([name] {
      Shot(name.c_str());
      Push(KeyStep("Escape"));
      Push(WaitStep(10));
    }));
    MessageBox(nullptr, c.text, u"Prompt", c.type);
  }
  platform::test::StopHeadless();
}

}  // namespace
}  // namespace controls_test
