// The screen's shape and the relayout of live dialogs with real controls: a full turn
// and back, controls a template names but the dialog lacks, selections, a reloaded
// bitmap, a missing template and the unnamed id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/gdi/surface.h"
#include "platform/shell/shell.h"
#include "platform/window/resources.h"
#include "shell/screen_layout.h"

namespace {

using platform::layout::Control;
using platform::layout::Dialog;
using platform::layout::Kind;

const WORD kPortrait = 201, kLandscape = 202, kSquare = 203;
const WORD kTitle = 1001, kLogo = 1163, kChosen = 1002, kUnchosen = 1003, kTick = 1004, kName = 1005;

HINSTANCE testModule;  // the dialogs' resources

// One dialog in three shapes: the same controls, moved about.
std::vector<Control> Controls(short shift) {
  return {{kTitle, Kind::Label, u"Clothing size", short(4 + shift), 4, 80, 10},
          {kLogo, Kind::Bitmap, nullptr, short(90 + shift), 4, 31, 28, 0, 123},
          {kChosen, Kind::DropList, nullptr, 4, short(40 + shift), 70, 60},
          {kUnchosen, Kind::DropList, nullptr, short(80 + shift), short(40 + shift), 60, 60},
          {kTick, Kind::CheckBox, u"Add tip", 4, short(60 + shift), 50, 10},
          {kName, Kind::Edit, nullptr, short(4 + shift / 2), 76, 90, 12}};
}

Dialog Layout(WORD id, short shift) { return Dialog{id, 140, 120, u"Relayout", 10, Controls(shift)}; }

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A page as the program has them: full screen, and on a size message the template of the
// screen's shape.
INT_PTR TestPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
    SHInitDialog(&info);
    return TRUE;
  }
  if (message == WM_SIZE) {
    ApplyDialogLayout(testModule, dialog, TemplateForLayout(kPortrait, kLandscape, kSquare));
    return TRUE;
  }
  return FALSE;
}

class ScreenLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(240, 320); }
  void TearDown() override { Stop(); }

  void Start(int width, int height) {
    platform::test::StartHeadless(width, height);
    testModule = platform::resources::CreateModule("relayout");
    const char* source = std::getenv("WENDARO_SOURCE_DIR");
    logo_ = ReadFile(std::string(source ? source : ".") + "/data/resources/logo123.bmp");
    platform::resources::AddBitmap(testModule, 123, logo_.data(), logo_.size());
    Add(Layout(kPortrait, 0));
    Add(Layout(kLandscape, 30));
    Add(Layout(kSquare, 12));
  }
  void Stop() {
    platform::test::StopHeadless();
    platform::resources::DestroyModule(testModule);
  }
  static void Add(const Dialog& dialog) {
    platform::resources::AddDialog(testModule, dialog.id, platform::layout::BuildTemplate(dialog));
  }

  HWND Open(WORD id, DLGPROC proc = TestPageProc) {
    HWND dialog = CreateDialogParam(testModule, MAKEINTRESOURCE(id), nullptr, proc, 0);
    ShowWindow(dialog, SW_SHOW);
    platform::test::Pump();
    return dialog;
  }

  std::vector<uint8_t> logo_;
};

// The control's rectangle in its dialog's client pixels.
RECT Placed(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, dialog, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Where the template puts the control, in the dialog's pixels.
RECT Expected(HWND dialog, const Control& c) {
  RECT r{c.x, c.y, c.x + c.cx, c.y + c.cy};
  MapDialogRect(dialog, &r);
  return r;
}

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

// A drop-down combo box's window is as tall as its closed box; the template's height also
// holds the list it opens, so only its top edge, left edge and width are compared.
void ExpectAt(HWND dialog, const std::vector<Control>& controls, const char* shape) {
  for (const Control& c : controls) {
    RECT placed = Placed(dialog, c.id), expected = Expected(dialog, c);
    if (c.kind == Kind::DropList) placed.bottom = expected.bottom;
    EXPECT_EQ(Show(placed), Show(expected)) << shape << ", control " << c.id;
  }
}

std::u16string TextOf(HWND dialog, int id) {
  WCHAR text[64] = {};
  GetDlgItemText(dialog, id, text, 64);
  return text;
}

TEST_F(ScreenLayoutTest, TheShapeComesFromTheWholeScreen) {
  struct Case { int width, height; ScreenLayout shape; } cases[] = {
      {240, 320, Portrait}, {320, 240, Landscape}, {240, 240, Square}, {480, 640, Portrait}};
  for (const Case& c : cases) {
    Stop();
    Start(c.width, c.height);
    EXPECT_EQ(CurrentScreenLayout(), c.shape) << c.width << "x" << c.height;
    EXPECT_EQ(TemplateForLayout(1, 2, 3), int(c.shape) + 1) << c.width << "x" << c.height;
  }
}

TEST_F(ScreenLayoutTest, TurningAndTurningBackMovesEveryControlAndKeepsWhatTheyHold) {
  HWND d = Open(kPortrait);
  HWND chosen = GetDlgItem(d, kChosen);
  for (const WCHAR* size : {u"XS", u"S", u"M", u"L", u"XL"}) SendMessage(chosen, CB_ADDSTRING, 0, LPARAM(size));
  SendMessage(GetDlgItem(d, kUnchosen), CB_ADDSTRING, 0, LPARAM(u"US"));
  SendMessage(chosen, CB_SETCURSEL, 3, 0);
  CheckDlgButton(d, kTick, BST_CHECKED);
  SetDlgItemText(d, kName, u"Lisbon");
  ExpectAt(d, Controls(0), "portrait");

  const char* shapes[] = {"landscape", "portrait"};
  const short shifts[] = {30, 0};
  for (int turn = 0; turn < 2; ++turn) {
    platform::headless::Push(platform::headless::RotateStep());
    platform::test::RunScript();
    ExpectAt(d, Controls(shifts[turn]), shapes[turn]);
    EXPECT_EQ(SendMessage(chosen, CB_GETCURSEL, 0, 0), 3) << shapes[turn];
    EXPECT_EQ(SendMessage(GetDlgItem(d, kUnchosen), CB_GETCURSEL, 0, 0), CB_ERR) << shapes[turn];
    EXPECT_EQ(IsDlgButtonChecked(d, kTick), UINT(BST_CHECKED)) << shapes[turn];
    EXPECT_EQ(TextOf(d, kName), u"Lisbon") << shapes[turn];
    EXPECT_EQ(TextOf(d, kTitle), u"Clothing size") << shapes[turn];
    EXPECT_EQ(SendMessage(chosen, CB_GETCOUNT, 0, 0), 5) << shapes[turn];
  }
  DestroyWindow(d);
}

TEST_F(ScreenLayoutTest, AControlTheDialogLacksIsSkippedAndTheOthersMove) {
  // The square template names 1048 where the dialog has 1008.
  Add(Dialog{301, 140, 120, u"Sizes", 10,
             {{1001, Kind::Label, u"Chart", 4, 4, 60, 10}, {1008, Kind::DropList, nullptr, 4, 20, 60, 60},
              {1010, Kind::Label, u"Size", 4, 40, 60, 10}}});
  const std::vector<Control> square = {{1001, Kind::Label, u"Chart", 30, 8, 60, 10},
                                       {1048, Kind::DropList, nullptr, 30, 24, 60, 60},
                                       {1010, Kind::Label, u"Size", 30, 44, 60, 10}};
  Add(Dialog{302, 140, 100, u"Sizes", 10, square});
  HWND d = Open(301, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
  const RECT before = Placed(d, 1008);
  EXPECT_EQ(ApplyDialogLayout(testModule, d, 302), 0);
  EXPECT_EQ(Show(Placed(d, 1001)), Show(Expected(d, square[0])));
  EXPECT_EQ(Show(Placed(d, 1010)), Show(Expected(d, square[2])));
  EXPECT_EQ(Show(Placed(d, 1008)), Show(before)) << "a control the template does not name stays";
  DestroyWindow(d);
}

TEST_F(ScreenLayoutTest, ABitmapStaticGetsAFreshBitmapAndTheOldOneIsDeleted) {
  HWND d = Open(kPortrait, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
  HWND logo = GetDlgItem(d, kLogo);
  HBITMAP old = HBITMAP(SendMessage(logo, STM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_TRUE(old);
  BITMAP shown{};
  ASSERT_NE(GetObject(old, sizeof shown, &shown), 0);
  const int live = platform::gdi::CountLiveObjects().bitmaps;
  EXPECT_EQ(ApplyDialogLayout(testModule, d, kLandscape), 1);
  HBITMAP fresh = HBITMAP(SendMessage(logo, STM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, old);
  BITMAP info{};
  EXPECT_EQ(GetObject(old, sizeof info, &info), 0) << "the old bitmap is deleted";
  ASSERT_NE(GetObject(fresh, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, shown.bmWidth);
  EXPECT_EQ(info.bmHeight, shown.bmHeight);
  EXPECT_EQ(platform::gdi::CountLiveObjects().bitmaps, live);
  DestroyWindow(d);
}

TEST_F(ScreenLayoutTest, ATemplateThatIsNotThereMovesNothing) {
  HWND d = Open(kPortrait, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
  std::vector<std::string> before;
  for (const Control& c : Controls(0)) before.push_back(Show(Placed(d, c.id)));
  EXPECT_EQ(ApplyDialogLayout(testModule, d, 999), 0);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Show(Placed(d, Controls(0)[i].id)), before[i]);
  DestroyWindow(d);
}

TEST_F(ScreenLayoutTest, AtMostOneMovedControlMayHaveTheUnnamedId) {
  struct Case { int unnamed; int result; } cases[] = {{0, 1}, {1, 1}, {2, 0}};
  for (const Case& c : cases) {
    std::vector<Control> controls = {{1001, Kind::Label, u"Tips", 4, 4, 60, 10}};
    for (int i = 0; i < c.unnamed; ++i)
      controls.push_back({65535, Kind::Label, u"%", short(70 + 10 * i), 4, 8, 10});
    Add(Dialog{401, 140, 120, u"Tips", 10, controls});
    for (Control& moved : controls) moved.y += 20;
    Add(Dialog{402, 140, 120, u"Tips", 10, controls});
    HWND d = Open(401, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
    EXPECT_EQ(ApplyDialogLayout(testModule, d, 402), c.result) << c.unnamed << " unnamed";
    EXPECT_EQ(Show(Placed(d, 1001)), Show(Expected(d, controls[0]))) << c.unnamed << " unnamed";
    DestroyWindow(d);
  }
}

}  // namespace
