// The shell services through the headless back end with real taps: full-screen shell
// dialogs and rotation, the navigation bar and its Done button, the menu bar, the input
// panel and the activation record, and shell execution (single instance: instance_test.cpp).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/gdi/surface.h"
#include "platform/shell/shell.h"
#include "platform/system/device_path.h"
#include "platform/system/handles.h"
#include "platform/system/threads.h"
#include "platform/window/internal.h"

extern char** environ;

using platform::headless::CallStep;
using platform::headless::Push;
using platform::headless::RotateStep;
using platform::headless::TapStep;
using platform::headless::WaitStep;
namespace win = platform::win;

namespace {

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
};
std::vector<Seen> seen;       // messages the test procedures care about, in order
DWORD initFlags = 0;          // what the next test dialog asks SHInitDialog for
HWND placeOwned = nullptr;    // an owner's WM_SIZE places this window itself

INT_PTR TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SHINITDLGINFO info{SHIDIM_FLAGS, dialog, initFlags};
      SHInitDialog(&info);
      return TRUE;
    }
    case WM_COMMAND:
    case WM_SETTINGCHANGE:
      seen.push_back({dialog, message, wParam});
      return TRUE;
    case WM_SIZE:
      seen.push_back({dialog, message, 0});
      if (placeOwned && GetWindow(placeOwned, GW_OWNER) == dialog)
        MoveWindow(placeOwned, 0, 40, 100, 50, TRUE);
      return TRUE;
  }
  return FALSE;
}

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR || message == WM_COMMAND) seen.push_back({window, message, wParam});
  return DefWindowProc(window, message, wParam, lParam);
}

SHACTIVATEINFO records[2];
HWND recordOwners[2];

LRESULT ActivationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE)
    for (int i = 0; i < 2; ++i)
      if (recordOwners[i] == window) SHHandleWMActivate(window, wParam, lParam, &records[i], 0);
  return DefWindowProc(window, message, wParam, lParam);
}

std::vector<uint8_t> Template(const WCHAR* title) {
  platform::layout::Dialog layout{900, 100, 60, title, 10, {}};
  return platform::layout::BuildTemplate(layout);
}

HWND ShellDialog(const std::vector<uint8_t>& bytes, DWORD flags, HWND owner = nullptr) {
  initFlags = flags;
  HWND d = CreateDialogIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner,
                                     TestDialogProc, 0);
  ShowWindow(d, SW_SHOW);
  return d;
}

RECT RectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

bool PanelUp() {
  SIPINFO info{};
  info.cbSize = sizeof info;
  SipGetInfo(&info);
  return (info.fdwFlags & SIPF_ON) != 0;
}

// Pixels of the screen in a rectangle that are (nearly) white.
int WhitePixels(const RECT& r) {
  const platform::gdi::Surface& screen = win::S().screen;
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if ((screen.At(x, y) & 0xE0E0E0) == 0xE0E0E0) ++count;
  return count;
}

uint64_t Fingerprint(const RECT& r) {
  const platform::gdi::Surface& screen = win::S().screen;
  uint64_t h = 1469598103934665603ull;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) h = (h ^ screen.At(x, y)) * 1099511628211ull;
  return h;
}

void Shot(const char* name) {
  const char* dir = std::getenv("WENDARO_SHOT_DIR");
  if (!dir) return;
  std::string path = std::string(dir) + "/" + name;
  EXPECT_TRUE(platform::gdi::WritePng(win::S().screen, path.c_str()));
}

int Count(UINT message, HWND window = nullptr) {
  int n = 0;
  for (const Seen& s : seen)
    if (s.message == message && (!window || s.window == window)) ++n;
  return n;
}

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    if (std::filesystem::exists(path)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
  return path;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(240, 320, 96); }
  void TearDown() override { platform::test::StopHeadless(); }

  void Start(int width, int height, int dpi) {
    seen.clear();
    placeOwned = nullptr;
    platform::test::StartHeadless(width, height, dpi);
    root_ = platform::test::DeviceRoot();
  }

  std::string root_;
};

// ---- shell dialogs ---------------------------------------------------------------------

TEST_F(ShellTest, FullScreenDialogsTakeTheWorkArea) {
  struct Case {
    int width, height, dpi;
    DWORD flags;
    RECT expected;
  } cases[] = {
      {240, 320, 96, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN, {0, 26, 240, 294}},
      {240, 320, 96, SHIDIF_SIZEDLG, {0, 26, 240, 294}},
      {240, 320, 96, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR, {0, 26, 240, 320}},
      {320, 240, 96, SHIDIF_SIZEDLGFULLSCREEN, {0, 26, 320, 214}},
      {480, 640, 192, SHIDIF_SIZEDLGFULLSCREEN, {0, 52, 480, 588}},
  };
  for (const Case& c : cases) {
    platform::test::StopHeadless();
    Start(c.width, c.height, c.dpi);
    auto bytes = Template(u"Sized");
    HWND d = ShellDialog(bytes, c.flags);
    const RECT r = RectOf(d);
    ExpectRect(r, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
  }
  // Without a sizing flag the dialog keeps its own size.
  platform::test::StopHeadless();
  Start(240, 320, 96);
  auto bytes = Template(u"Own size");
  HWND d = ShellDialog(bytes, SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN);
  const RECT r = RectOf(d);
  EXPECT_EQ(r.right - r.left, 174);  // 100 units × 160/23 / 4
  EXPECT_EQ(r.bottom - r.top, 105);
}

TEST_F(ShellTest, RotationResizesOwnedDialogsBeforeTheirOwnersAndTellsEveryone) {
  auto bytes = Template(u"Owner");
  HWND owner = ShellDialog(bytes, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
  auto pageBytes = Template(u"Page");
  HWND page = ShellDialog(pageBytes, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN, owner);
  auto mapBytes = Template(u"Keeps its size");
  HWND keeps = ShellDialog(mapBytes, SHIDIF_DONEBUTTON, owner);
  const RECT keptBefore = RectOf(keeps);
  placeOwned = page;
  seen.clear();
  Push(RotateStep());
  platform::test::RunScript();

  // The owner placed its page last, so its placement stands.
  ExpectRect(RectOf(owner), 0, 26, 320, 214);
  ExpectRect(RectOf(page), 0, 40, 100, 90);
  ExpectRect(RectOf(keeps), keptBefore.left, keptBefore.top, keptBefore.right, keptBefore.bottom);
  std::vector<HWND> sized;
  for (const Seen& s : seen)
    if (s.message == WM_SIZE) sized.push_back(s.window);
  ASSERT_GE(sized.size(), 2u);
  EXPECT_EQ(sized.front(), page) << "the owned dialog is resized first";
  EXPECT_EQ(sized.back(), page) << "then the owner, which places it again";
  EXPECT_NE(std::find(sized.begin(), sized.end(), owner), sized.end());

  // The notice comes after all the resizing, to every top-level window.
  size_t lastSize = 0, firstNotice = seen.size();
  for (size_t i = 0; i < seen.size(); ++i) {
    if (seen[i].message == WM_SIZE) lastSize = i;
    if (seen[i].message == WM_SETTINGCHANGE && firstNotice == seen.size()) firstNotice = i;
  }
  EXPECT_LT(lastSize, firstNotice);
  for (HWND d : {owner, page, keeps}) {
    int notices = 0;
    for (const Seen& s : seen)
      if (s.window == d && s.message == WM_SETTINGCHANGE && s.wParam == SETTINGCHANGE_RESET) ++notices;
    EXPECT_EQ(notices, 1);
  }
  // The bars follow the edges.
  HWND bar = FindWindow(u"ShellNavigationBar", nullptr);
  ExpectRect(RectOf(bar), 0, 0, 320, 26);
}

TEST_F(ShellTest, TheShellSaysItIsReady) {
  HANDLE ready = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"SYSTEM/ShellAPIReady");
  ASSERT_NE(ready, nullptr);
  EXPECT_EQ(WaitForSingleObject(ready, 0), WAIT_OBJECT_0);
  CloseHandle(ready);
}

// ---- navigation bar --------------------------------------------------------------------

TEST_F(ShellTest, NavigationBarShowsTheForegroundTitleAndOkForDoneDialogs) {
  const RECT title{6, 0, 150, 26}, ok{200, 0, 240, 26};
  auto firstBytes = Template(u"First");
  HWND first = ShellDialog(firstBytes, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
  platform::test::Pump();
  const uint64_t firstTitle = Fingerprint(title);
  EXPECT_GT(WhitePixels(title), 20) << "white title text on the bar";
  EXPECT_GT(WhitePixels(ok), 20) << "the ok button of a Done dialog";
  Shot("shell_navbar_done.png");

  auto secondBytes = Template(u"Second window");
  HWND second = ShellDialog(secondBytes, SHIDIF_SIZEDLGFULLSCREEN);
  platform::test::Pump();
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_NE(Fingerprint(title), firstTitle) << "the title follows activation";
  EXPECT_EQ(WhitePixels(ok), 0) << "no ok button without the Done flag";

  SetForegroundWindow(first);
  platform::test::Pump();
  EXPECT_EQ(Fingerprint(title), firstTitle);
  SetWindowText(first, u"Renamed");
  platform::test::Pump();
  EXPECT_NE(Fingerprint(title), firstTitle) << "the title follows the window's text";
}

TEST_F(ShellTest, TappingOkSendsIdokToTheForegroundDoneDialog) {
  auto otherBytes = Template(u"Behind");
  HWND behind = ShellDialog(otherBytes, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
  auto bytes = Template(u"Done");
  HWND done = ShellDialog(bytes, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
  seen.clear();
  Push(TapStep(220, 13));
  Push(TapStep(60, 13));  // the title is not a button
  platform::test::RunScript();
  ASSERT_EQ(Count(WM_COMMAND), 1);
  EXPECT_EQ(seen[0].window, done);
  EXPECT_EQ(LOWORD(seen[0].wParam), IDOK);
  EXPECT_EQ(Count(WM_COMMAND, behind), 0);
  EXPECT_EQ(GetActiveWindow(), done) << "the bar never takes the activation";
}

// ---- menu bar --------------------------------------------------------------------------

class MenuBarTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    module_ = platform::resources::CreateModule("menu bar test");
    using platform::resources::MenuItem;
    platform::resources::AddString(module_, 40006, u"Services");
    platform::resources::AddString(module_, 40019, u"Help");
    platform::resources::AddString(module_, 40031, u"Quit");
    platform::resources::AddMenu(module_, 106,
                                 {MenuItem{u"Services", 0, {{u"Clocks", 40007, {}}, {u"Weather", 40008, {}}}},
                                  MenuItem{u"Help", 0, {{u"&About...", 40022, {}}, {u"Manual", 40035, {}}}}});
    platform::resources::AddMenuBar(module_, 106, {106, {{40004, 40006, true, 0}, {40017, 40019, true, 1}}});
    // A plain button whose caption is missing, then one with a caption.
    platform::resources::AddMenuBar(module_, 107, {106, {{40028, 40030, false, 0}, {40029, 40031, false, 0}}});
  }
  void TearDown() override {
    ShellTest::TearDown();
    platform::resources::DestroyModule(module_);
  }

  HWND Bar(HWND owner, UINT id) {
    SHMENUBARINFO info{};
    info.cbSize = sizeof info;
    info.hwndParent = owner;
    info.nToolBarId = id;
    info.hInstRes = module_;
    if (!SHCreateMenuBar(&info)) return nullptr;
    return info.hwndMB;
  }

  HINSTANCE module_ = nullptr;
};

TEST_F(MenuBarTest, TheBarSitsAtTheBottomWhileItsOwnerIsInFrontAndDiesWithIt) {
  auto bytes = Template(u"Main");
  HWND main = ShellDialog(bytes, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
  HWND bar = Bar(main, 106);
  ASSERT_TRUE(bar);
  platform::test::Pump();
  ExpectRect(RectOf(bar), 0, 294, 240, 320);
  EXPECT_TRUE(IsWindowVisible(bar));
  Shot("shell_menubar.png");

  // Another shell dialog in front has no bar of its own: the empty bar shows instead.
  auto otherBytes = Template(u"Other");
  HWND other = ShellDialog(otherBytes, SHIDIF_SIZEDLGFULLSCREEN);
  EXPECT_FALSE(IsWindowVisible(bar));
  // A window owned by the bar's owner keeps the bar.
  auto pageBytes = Template(u"Page");
  HWND page = ShellDialog(pageBytes, SHIDIF_SIZEDLGFULLSCREEN, main);
  EXPECT_TRUE(IsWindowVisible(bar));
  (void)other;
  (void)page;
  DestroyWindow(main);
  EXPECT_FALSE(IsWindow(bar));
}

TEST_F(MenuBarTest, AMissingResourceFails) {
  auto bytes = Template(u"Main");
  HWND main = ShellDialog(bytes, SHIDIF_SIZEDLGFULLSCREEN);
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = main;
  info.nToolBarId = 999;
  info.hInstRes = module_;
  EXPECT_FALSE(SHCreateMenuBar(&info));
  EXPECT_EQ(info.hwndMB, nullptr);
  info.nToolBarId = 106;
  info.hwndParent = nullptr;
  EXPECT_FALSE(SHCreateMenuBar(&info)) << "a bar needs an owner";
}

TEST_F(MenuBarTest, PlainButtonsSendTheirCommandAndButtonsWithoutCaptionAreLeftOut) {
  auto bytes = Template(u"Main");
  HWND main = ShellDialog(bytes, SHIDIF_SIZEDLGFULLSCREEN);
  ASSERT_TRUE(Bar(main, 107));
  seen.clear();
  Push(TapStep(10, 307));
  platform::test::RunScript();
  ASSERT_EQ(Count(WM_COMMAND, main), 1);
  EXPECT_EQ(LOWORD(seen[0].wParam), 40029);
}

TEST_F(MenuBarTest, DropDownButtonsOpenTheirPopupAndTheChosenCommandReachesTheOwner) {
  auto bytes = Template(u"Main");
  HWND main = ShellDialog(bytes, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
  HWND bar = Bar(main, 106);
  ASSERT_TRUE(bar);
  HMENU services = HMENU(SendMessage(bar, SHCMBM_GETSUBMENU, 0, 40004));
  HMENU help = HMENU(SendMessage(bar, SHCMBM_GETSUBMENU, 0, 40017));
  HMENU whole = HMENU(SendMessage(bar, SHCMBM_GETMENU, 0, 0));
  ASSERT_TRUE(services && help && whole);
  EXPECT_EQ(services, GetSubMenu(whole, 0));
  EXPECT_EQ(help, GetSubMenu(whole, 1));
  EXPECT_EQ(SendMessage(bar, SHCMBM_GETSUBMENU, 0, 12345), 0);
  CheckMenuRadioItem(services, 40007, 40008, 40008, MF_BYCOMMAND);
  EXPECT_TRUE(GetMenuState(services, 40008, MF_BYCOMMAND) & MF_CHECKED);

  // Tap "Services", find the popup that opened above the bar, tap its second item.
  seen.clear();
  RECT popup{};
  Push(TapStep(20, 307));
  Push(CallStep([&] {
    for (win::Window* t : win::S().topLevels)
      if (ReallyVisible(t) && t->handle != bar && t->rect.bottom <= 294 && t->rect.top > 26 &&
          t->rect.right - t->rect.left < 240) {
        popup = t->rect;
        break;
      }
    Shot("shell_menu_open.png");
    const int itemHeight = (popup.bottom - popup.top) / 2;
    Push(TapStep(popup.left + 10, popup.top + itemHeight + itemHeight / 2));
  }));
  platform::test::RunScript();
  EXPECT_GT(popup.bottom, popup.top) << "a popup opened";
  EXPECT_LE(popup.bottom, 294) << "above the bar";
  ASSERT_EQ(Count(WM_COMMAND, main), 1);
  EXPECT_EQ(LOWORD(seen[0].wParam), 40008);
}

// ---- input panel -----------------------------------------------------------------------

TEST_F(ShellTest, TheInputPanelTypesIntoTheFocusedWindowWithoutTakingTheFocus) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = u"ShellTestTyping";
  RegisterClass(&wc);
  HWND top = CreateWindowEx(0, u"ShellTestTyping", u"Typing", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr,
                            nullptr, nullptr, nullptr);
  HWND field = CreateWindowEx(0, u"ShellTestTyping", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top,
                              HMENU(1), nullptr, nullptr);
  SetFocus(field);
  SHSipPreference(top, SIP_UP);
  ASSERT_TRUE(PanelUp());
  SIPINFO info{};
  info.cbSize = sizeof info;
  SipGetInfo(&info);
  ExpectRect(info.rcSipRect, 0, 214, 240, 294);
  EXPECT_EQ(info.rcVisibleDesktop.bottom, 214);
  platform::test::Pump();
  Shot("shell_keyboard.png");
  seen.clear();
  // 'q', '1', '.', space, backspace.
  for (POINT p : {POINT{20, 244}, POINT{10, 224}, POINT{210, 264}, POINT{205, 284}, POINT{220, 224}})
    Push(TapStep(p.x, p.y));
  platform::test::RunScript();
  std::u16string typed;
  for (const Seen& s : seen)
    if (s.message == WM_CHAR && s.window == field) typed.push_back(WCHAR(s.wParam));
  EXPECT_EQ(typed, std::u16string(u"q1. \b"));
  EXPECT_EQ(GetFocus(), field);
  EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(ShellTest, TheInputPanelTypesIntoAnEditBox) {
  auto bytes = Template(u"Edit");
  HWND d = ShellDialog(bytes, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN);
  HWND edit = CreateWindowEx(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 150,
                             22, d, HMENU(100), nullptr, nullptr);
  SetFocus(edit);
  SHSipPreference(d, SIP_UP);
  // 'h', 'i', '.', '.', backspace.
  for (POINT p : {POINT{130, 264}, POINT{160, 244}, POINT{210, 264}, POINT{210, 264}, POINT{220, 224}})
    Push(TapStep(p.x, p.y));
  platform::test::RunScript();
  WCHAR text[32] = {};
  GetWindowText(edit, text, 32);
  EXPECT_EQ(std::u16string(text), u"hi.");
  EXPECT_EQ(GetFocus(), edit);
}

TEST_F(ShellTest, LoweringWaitsForPendingMessagesAndARaiseCancelsIt) {
  SHSipPreference(nullptr, SIP_UP);
  SHSipPreference(nullptr, SIP_DOWN);
  EXPECT_TRUE(PanelUp()) << "not yet";
  SHSipPreference(nullptr, SIP_UP);  // focus moved on to the next edit box
  platform::test::Pump();
  EXPECT_TRUE(PanelUp());
  SHSipPreference(nullptr, SIP_DOWN);
  platform::test::Pump();
  EXPECT_FALSE(PanelUp());
  SipShowIM(SIPF_ON);
  EXPECT_TRUE(PanelUp());
  SHSipPreference(nullptr, SIP_FORCEDOWN);
  EXPECT_FALSE(PanelUp());
  auto bytes = Template(u"Lowers");
  SipShowIM(SIPF_ON);
  ShellDialog(bytes, SHIDIF_SIPDOWN);
  EXPECT_FALSE(PanelUp()) << "a shell dialog asking for it lowers the panel";
}

TEST_F(ShellTest, TheActivationRecordKeepsThePanelStatePerWindow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ActivationProc;
  wc.lpszClassName = u"ShellTestActivation";
  RegisterClass(&wc);
  for (auto& r : records) {
    r = SHACTIVATEINFO{};
    r.cbSize = sizeof r;
  }
  HWND a = CreateWindowEx(0, u"ShellTestActivation", u"A", WS_POPUP, 0, 26, 240, 100, nullptr, nullptr,
                          nullptr, nullptr);
  HWND b = CreateWindowEx(0, u"ShellTestActivation", u"B", WS_POPUP, 0, 126, 240, 100, nullptr, nullptr,
                          nullptr, nullptr);
  recordOwners[0] = a;
  recordOwners[1] = b;
  ShowWindow(a, SW_SHOW);
  SipShowIM(SIPF_ON);  // A types
  ShowWindow(b, SW_SHOW);
  EXPECT_TRUE(records[0].fSipOnDeactivation);
  EXPECT_FALSE(records[0].fActive);
  EXPECT_TRUE(records[1].fActive);
  EXPECT_FALSE(PanelUp()) << "B never had the panel";
  // Taps on the windows switch between them; each gets its own state back.
  Push(TapStep(100, 50));
  Push(CallStep([] { EXPECT_TRUE(PanelUp()) << "A gets its panel back"; }));
  Push(TapStep(100, 150));
  Push(CallStep([] { EXPECT_FALSE(PanelUp()) << "B is back without it"; }));
  platform::test::RunScript();
  EXPECT_EQ(GetActiveWindow(), b);
  recordOwners[0] = recordOwners[1] = nullptr;
}

TEST_F(MenuBarTest, TheBarsAndTheKeyboardScaleWithTheResolution) {
  for (int dpi : {96, 192}) {
    platform::test::StopHeadless();
    Start(240 * dpi / 96, 320 * dpi / 96, dpi);
    const int bar = 26 * dpi / 96, height = 320 * dpi / 96;
    auto bytes = Template(u"Tarvo Wendaro");
    HWND main = ShellDialog(bytes, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN);
    ASSERT_TRUE(Bar(main, 106));
    SHSipPreference(main, SIP_UP);
    platform::test::Pump();
    Shot(dpi == 96 ? "shell_look_96.png" : "shell_look_192.png");
    const platform::gdi::Surface& screen = win::S().screen;
    auto blue = [](uint32_t p) { return (p & 0xFF) > 0x60 && ((p >> 16) & 0xFF) < 0x40; };
    EXPECT_TRUE(blue(screen.At(2, bar - 1))) << "the navigation bar's foot";
    EXPECT_EQ(screen.At(2, bar + 1), 0xFFFFFFu) << "the dialog below it";
    EXPECT_EQ(screen.At(2, height - bar / 2), 0xE8ECF6u) << "the menu bar's face";
    const RECT keys = RECT{0, height - bar - 80 * dpi / 96, 240 * dpi / 96, height - bar};
    EXPECT_EQ(screen.At(0, keys.top + 1), 0xC6CBD6u) << "the keyboard's back";
    EXPECT_NE(screen.At(0, keys.top - 1), 0xC6CBD6u) << "and nothing above it";
  }
}

// ---- shell execution -------------------------------------------------------------------

class ExecuteTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    out_ = root_ + "/opener-out.txt";
    opener_ = WriteFile(root_ + "/fake opener.sh",
                        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out_ + "'\n");
    chmod(opener_.c_str(), 0755);
    setenv("WENDARO_OPENER", opener_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("WENDARO_OPENER");
    unsetenv("WENDARO_PROBE_OUT");
    ShellTest::TearDown();
  }

  BOOL Open(const WCHAR* file, ULONG mask, const WCHAR* parameters = nullptr) {
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.fMask = mask;
    info.lpVerb = u"open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteEx(&info);
  }

  std::string out_, opener_;
};

TEST_F(ExecuteTest, ADocumentGoesToTheOpenerAsOneArgumentWithoutAShell) {
  // A name a shell would take apart, or run.
  const std::string name = "my 'manual' $(touch pwned) `x`;.htm";
  const std::string host = WriteFile(root_ + "/Program Files/Tarvo/Wendaro/" + name, "<html></html>");
  const std::u16string device = u"\\Program Files\\Tarvo\\Wendaro\\" + platform::device::Utf16FromUtf8(name.c_str());
  ASSERT_TRUE(Open(device.c_str(), 0, u"\\Windows\\iexplore.exe"));
  ASSERT_TRUE(WaitForFile(out_));
  EXPECT_EQ(Lines(out_), std::vector<std::string>{host}) << "the host path alone, parameters ignored";
  EXPECT_FALSE(std::filesystem::exists(root_ + "/Program Files/Tarvo/Wendaro/pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ExecuteTest, MissingDocumentsAndBadRequestsFail) {
  struct Case {
    const WCHAR* file;
    const WCHAR* verb;
    DWORD error;
  } cases[] = {
      {u"\\Program Files\\Tarvo\\Wendaro\\Missing.htm", u"open", ERROR_FILE_NOT_FOUND},
      {u"\\Program Files\\Tarvo\\Wendaro\\..\\..\\..\\etc\\passwd", u"open", ERROR_FILE_NOT_FOUND},
      {u"relative.htm", u"open", ERROR_FILE_NOT_FOUND},
      {u"\\Program Files\\Tarvo\\Wendaro\\nosuchprogram.exe", u"open", ERROR_FILE_NOT_FOUND},
      {u"\\Program Files\\Tarvo\\Wendaro\\sub\\shell_test_helper.exe", u"open", ERROR_FILE_NOT_FOUND},
      {u"\\Program Files\\Tarvo\\Wendaro\\", u"open", ERROR_FILE_NOT_FOUND},
      {u"\\Program Files\\Tarvo\\Wendaro\\Wendaro_Manual.htm", u"print", ERROR_NO_ASSOCIATION},
      {u"\\Program Files\\Tarvo\\Wendaro\\linked.htm", u"open", ERROR_FILE_NOT_FOUND},  // a link out of the root
      {u"\\Program Files\\Tarvo\\Wendaro\\fifo.htm", u"open", ERROR_FILE_NOT_FOUND},
  };
  WriteFile(root_ + "/Program Files/Tarvo/Wendaro/Wendaro_Manual.htm", "x");
  std::filesystem::create_symlink("/etc/passwd", root_ + "/Program Files/Tarvo/Wendaro/linked.htm");
  mkfifo((root_ + "/Program Files/Tarvo/Wendaro/fifo.htm").c_str(), 0600);
  for (const Case& c : cases) {
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = c.verb;
    info.lpFile = c.file;
    SetLastError(0);
    EXPECT_FALSE(ShellExecuteEx(&info)) << platform::device::Utf8FromUtf16(c.file);
    EXPECT_EQ(GetLastError(), c.error) << platform::device::Utf8FromUtf16(c.file);
    EXPECT_LE(ULONG_PTR(info.hInstApp), 32u);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(out_)) << "the opener never ran";
}

TEST_F(ExecuteTest, AFailureShowsAMessageUnlessTold) {
  // Whatever is in front while the call runs is recorded, then dismissed.
  std::u16string shown;
  auto watch = [&] {
    Push(CallStep([&] {
      WCHAR text[64] = {};
      if (HWND box = GetActiveWindow()) GetWindowText(box, text, 64);
      shown = text;
      PostMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0);
    }));
  };
  watch();
  EXPECT_FALSE(Open(u"\\Program Files\\Tarvo\\Wendaro\\Missing.htm", SEE_MASK_FLAG_NO_UI));
  EXPECT_TRUE(shown.empty()) << "silent with SEE_MASK_FLAG_NO_UI";
  platform::test::RunScript();  // let the watcher run out
  shown.clear();
  watch();
  EXPECT_FALSE(Open(u"\\Program Files\\Tarvo\\Wendaro\\Missing.htm", 0));
  EXPECT_EQ(shown, u"Error");
}

TEST_F(ExecuteTest, AProgramOfThisBuildStartsWithThePlatformOptionsOfThisRun) {
  const std::string out = root_ + "/probe.txt";
  setenv("WENDARO_PROBE_OUT", out.c_str(), 1);
  ASSERT_TRUE(Open(u"\\Program Files\\Tarvo\\Wendaro\\shell_test_helper.exe", SEE_MASK_FLAG_NO_UI));
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(Lines(out), (std::vector<std::string>{"--root", platform::device::Root(), "--screen", "240x320", "--dpi",
                                                  "96", "--zoom", "2"}));
}

}  // namespace
