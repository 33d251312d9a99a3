// The Today item loaded by its device path into a small host window, through the headless
// back end: the library and its exports, the refresh query, the picture at 96 and 192 dots
// per inch, what it draws for missing or long entries, the minute's redraws, the options
// dialog, and the two ways it meets wendaro (a tap, and plugin.ini).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/library.h"
#include "platform/shell/shell.h"
#include "platform/shell/today.h"
#include "platform/system/clock.h"
#include "platform/system/handles.h"
#include "platform/system/memory.h"
#include "platform/system/threads.h"
#include "platform/window/internal.h"
#include "todayitem/tests/today_item_test.h"

namespace {

using platform::headless::CallStep;
using platform::headless::Push;
using platform::headless::TapStep;
using platform::headless::WaitStep;
using namespace today_test;

// ---- the library ---------------------------------------------------------------------------

TEST_F(ItemTest, TheLibraryExportsNothingButItsTwoOrdinals) {
  Start(240, 320, 96);
  HINSTANCE module = LoadLibrary(kItemLibrary);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, MAKEINTRESOURCE(240)), nullptr);
  EXPECT_NE(GetProcAddress(module, MAKEINTRESOURCE(241)), nullptr);
  EXPECT_EQ(GetProcAddress(module, u"InitializeCustomItem"), nullptr);
  WCHAR name[32] = {};
  EXPECT_GT(LoadString(module, 1, name, 32), 0);
  EXPECT_EQ(std::u16string(name), u"StorageLevel");
  WNDCLASS wc{};
  EXPECT_TRUE(GetClassInfo(module, u"StorageLevel", &wc)) << "registered on load";
  EXPECT_EQ(wc.style, 0u);
  EXPECT_EQ(wc.hbrBackground, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(GetClassInfo(module, u"StorageLevel", &wc)) << "unregistered on unload";

  // Not even the dynamic linker sees the procedures by name.
  void* image = dlopen(ItemLibraryFile().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(image, nullptr) << dlerror();
  for (const char* symbol : {"InitializeCustomItem", "_Z20InitializeCustomItemP13TODAYLISTITEMP6HWND__",
                             "CustomItemOptionsDlgProc", "TodayItemWndProc", "ReadProfileString", "DllMain"})
    EXPECT_EQ(dlsym(image, symbol), nullptr) << symbol;
  dlclose(image);
}

TEST_F(ItemTest, TheWindowIsAChildAsWideAsItsHostAndStartsWithNoHeight) {
  Start(320, 240, 96);
  HWND item = Create(/*query=*/false);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(GetParent(item), host_);
  EXPECT_TRUE(GetWindowLong(item, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(item));
  WCHAR title[32] = {};
  GetWindowText(item, title, 32);
  EXPECT_EQ(std::u16string(title), u"StorageLevel");
  const RECT r = WindowRect(item);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_EQ(r.bottom - r.top, 0);
}

// ---- the refresh query ---------------------------------------------------------------------

TEST_F(ItemTest, TheFirstQuerySetsTheHeightAndLaterOnesFollowMemoryAndStorage) {
  struct Case {
    int dpi;
    DWORD height;
  } cases[] = {{96, 50}, {192, 100}};
  for (const Case& c : cases) {
    Start(240 * c.dpi / 96, 320 * c.dpi / 96, c.dpi);
    HWND item = Create(/*query=*/false);
    EXPECT_EQ(SendMessage(item, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, 0), FALSE) << "no record";
    EXPECT_EQ(record_.cyp, 0u);
    EXPECT_EQ(Query(), TRUE) << c.dpi << " dpi";
    EXPECT_EQ(record_.cyp, c.height) << c.dpi << " dpi";
    // The machine's own figures: the answer is FALSE exactly when neither moved.
    int unchanged = 0;
    for (int i = 0; i < 20 && unchanged < 3; ++i) {
      const Figures before = ReadFigures();
      const LRESULT answer = Query();
      const Figures after = ReadFigures();
      if (!(before == after)) continue;  // moved while we looked: no conclusion
      ++unchanged;
      EXPECT_EQ(answer, FALSE) << "memory " << after.memoryLoad << "%, storage " << after.storageUse << "%";
    }
    EXPECT_GE(unchanged, 1);
    EXPECT_EQ(record_.cyp, c.height) << "a later query leaves the height";
    Stop();
  }
}

TEST_F(ItemTest, TheQueryWaitsForTheShellToBeReady) {
  Start(240, 320, 96);
  HWND item = Create(/*query=*/false);
  HANDLE ready = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"SYSTEM/ShellAPIReady");
  ASSERT_NE(ready, nullptr);
  ResetEvent(ready);
  EXPECT_EQ(Query(), FALSE);
  EXPECT_EQ(record_.cyp, 0u) << "not sized before the shell is ready";
  SetEvent(ready);
  EXPECT_EQ(Query(), TRUE);
  EXPECT_EQ(record_.cyp, 50u);
  CloseHandle(ready);
  (void)item;
}

// ---- the picture ---------------------------------------------------------------------------

TEST_F(ItemTest, ThePictureAt96And192DotsPerInch) {
  struct Case {
    int dpi;
    int height, icon, iconX, firstColumn, secondColumn, tops[3];
  } cases[] = {{96, 50, 16, 2, 30, 140, {0, 16, 33}}, {192, 100, 32, 4, 60, 280, {0, 32, 66}}};
  for (const Case& c : cases) {
    Start(240 * c.dpi / 96, 320 * c.dpi / 96, c.dpi, "2007-04-05T09:05:30Z");
    PutPlugin(Chosen(1, "Paris", FixedZone(-60)) + Chosen(2, "Tokyo", FixedZone(-540)));
    HWND item = Create();
    const RECT r = WindowRect(item);
    EXPECT_EQ(r.bottom - r.top, c.height) << c.dpi << " dpi";
    Expected want(r.right - r.left, c.height);
    want.Icon(c.iconX, 0, c.icon);
    want.Line(c.firstColumn, c.secondColumn, c.tops[0], u"Local Time:", u"09:05");
    want.Line(c.firstColumn, c.secondColumn, c.tops[1], u"Paris", u"10:05");
    want.Line(c.firstColumn, c.secondColumn, c.tops[2], u"Tokyo", u"18:05");
    ExpectPicture(item, want, c.dpi == 96 ? "item-96" : "item-192");
    Stop();
  }
}

TEST_F(ItemTest, EntriesThatCannotBeReadLeaveTheirLineEmpty) {
  // A city line is drawn when its "TZI" text was read; its name is what was read.
  const std::string paris = FixedZone(-60);
  struct Case {
    const char* what;
    bool file;
    std::string plugin;
    const char16_t* firstName;  // nullptr: the first city line stays empty
  } cases[] = {
      {"no plugin.ini", false, "", nullptr},
      {"only plugin1", true, Chosen(1, "Paris", paris), u"Paris"},
      {"names without their TZI", true, "[plugin1]\nname=Paris\n[plugin2]\nname=Tokyo\n", nullptr},
      {"a TZI without its name", true, "[plugin1]\nTZI=" + paris + "\n", u""},
      {"a malformed line before the keys", true, "[plugin1]\nParis\nname=Paris\nTZI=" + paris + "\n", nullptr},
  };
  for (const Case& c : cases) {
    Start(240, 320, 96, "2007-04-05T09:05:30Z");
    if (c.file) PutPlugin(c.plugin);
    HWND item = Create();
    Expected want(240, 50);
    Item96(want, u"09:05", c.firstName, u"10:05");
    ExpectPicture(item, want, nullptr, c.what);
    Stop();
  }
}

TEST_F(ItemTest, ALongNameIsCutBeforeTheTimeColumn) {
  Start(240, 320, 96, "2007-04-05T09:05:30Z");
  // Up to the line limit, far more than the 19 bytes of a catalogue name.
  const std::string longName(120, 'W');
  PutPlugin(Chosen(1, "Paris", FixedZone(-60)) + Chosen(2, longName, FixedZone(-540)));
  HWND item = Create();
  Expected want(240, 50);
  const std::u16string cut = platform::device::Utf16FromUtf8(longName.substr(0, 19).c_str());
  Item96(want, u"09:05", u"Paris", u"10:05", cut.c_str(), u"18:05");
  ExpectPicture(item, want, "item-long-name");
  const RECT r = WindowRect(item);
  EXPECT_GT(InkIn(RECT{r.left + 30, r.top + 33, r.left + 140, r.bottom}), 0) << "the name is there";
}

TEST_F(ItemTest, TheHostsColourAndBackgroundAreUsed) {
  Start(240, 320, 96);
  HWND item = Create();
  const RECT r = WindowRect(item);
  EXPECT_EQ(ScreenPixel(r.left + 200, r.top + 45), kWatermark) << "erased through the host";
  EXPECT_GT(CountColour(r, kTextColour), 0) << "text in the host's colour";
}

// ---- the minute ----------------------------------------------------------------------------

TEST_F(ItemTest, TheTimerRedrawsInTheFirstThreeSecondsOfEachMinuteOnly) {
  Start(240, 320, 96, "2007-04-05T11:59:58Z");
  HWND item = Create();
  CountPaints(item);
  std::vector<int> paintsAt(61, -1);  // by second after 12:00:00; 60 is 12:01:00
  std::vector<platform::headless::Step> steps;
  for (int second = -1; second <= 60; ++second) {
    steps.push_back(WaitStep(1000));
    if (second >= 0)
      steps.push_back(CallStep([&paintsAt, second] {
        SYSTEMTIME now;
        GetLocalTime(&now);
        EXPECT_EQ(now.wSecond, second % 60);
        paintsAt[size_t(second)] = TakePaints();
      }));
    else
      steps.push_back(CallStep([] { TakePaints(); }));
  }
  Push(std::move(steps));
  EXPECT_TRUE(platform::test::RunScript());
  for (int second = 0; second <= 60; ++second) {
    const bool redraw = second <= 2 || second == 60;
    EXPECT_EQ(paintsAt[size_t(second)], redraw ? 1 : 0) << "at 12:0" << (second / 60) << ":" << (second % 60);
  }
}

TEST_F(ItemTest, AResizeRedrawsTheWholeItem) {
  Start(240, 320, 96);
  HWND item = Create();
  CountPaints(item);
  TakePaints();
  MoveWindow(item, 0, 0, 200, 50, FALSE);
  platform::test::Pump();
  EXPECT_EQ(TakePaints(), 1);
}

// ---- the options dialog ----------------------------------------------------------------------

TEST_F(ItemTest, TheOptionsDialogShowsAndWritesTheMemoryType) {
  struct Case {
    bool record;
    DWORD flags;
    int checked;      // the choice shown
    int tap;          // 0: press OK at once; else the choice tapped first
    DWORD written;
  } cases[] = {
      {true, 3, 1000, 0, 1}, {true, 1, 1000, 0, 1},    {true, 2, 1002, 0, 2}, {true, 0, 1001, 0, 0},
      {true, 3, 1000, 1002, 2}, {true, 2, 1002, 1001, 0}, {false, 0, 1001, 1000, 0},
  };
  for (const Case& c : cases) {
    Start(240, 320, 96);
    Create();
    record_.grfFlags = c.flags;
    std::vector<int> shown;
    std::u16string label, caption;
    Push(CallStep([&] {
      HWND dialog = GetActiveWindow();
      for (int id : {1000, 1001, 1002})
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) shown.push_back(id);
      label = TextOf(GetDlgItem(dialog, 0xFFFF));
      caption = TextOf(dialog);
      if (c.tap) Push(TapStep(Centre(GetDlgItem(dialog, c.tap)).x, Centre(GetDlgItem(dialog, c.tap)).y));
      TapOk();
    }));
    const INT_PTR result = DialogBoxParam(module_, MAKEINTRESOURCE(500), host_, OptionsProc(),
                                          c.record ? LPARAM(&record_) : 0);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, std::vector<int>{c.checked}) << "flags " << c.flags;
    EXPECT_EQ(label, u"Display Memory Type:");
    EXPECT_EQ(caption, u"Dialog");
    EXPECT_EQ(record_.grfFlags, c.record ? c.written : c.flags) << "flags " << c.flags << ", tapped " << c.tap;
    Stop();
  }
}

TEST_F(ItemTest, TheOptionsTemplateHoldsItsLabelAndChoicesWhereTheyBelong) {
  Start(240, 320, 96);
  Create();
  struct Control {
    int id;
    const char16_t* text;
    LONG x, y, cx, cy;  // dialog units
  } controls[] = {{0xFFFF, u"Display Memory Type:", 7, 14, 94, 11},
                  {1000, u"Program Memory", 27, 28, 106, 15},
                  {1002, u"Storage Memory", 27, 44, 106, 15},
                  {1001, u"Both", 27, 60, 106, 15}};
  Push(CallStep([&] {
    HWND dialog = GetActiveWindow();
    for (const Control& c : controls) {
      HWND control = GetDlgItem(dialog, c.id);
      ASSERT_NE(control, nullptr) << c.id;
      EXPECT_EQ(TextOf(control), c.text);
      RECT place{c.x, c.y, 0, 0}, size{0, 0, c.cx, c.cy};
      MapDialogRect(dialog, &place);
      MapDialogRect(dialog, &size);
      RECT got = WindowRect(control);
      POINT origin{0, 0};
      ClientToScreen(dialog, &origin);
      EXPECT_EQ(got.left - origin.x, place.left) << c.id;
      EXPECT_EQ(got.top - origin.y, place.top) << c.id;
      EXPECT_EQ(got.right - got.left, size.right) << c.id;
      EXPECT_EQ(got.bottom - got.top, size.bottom) << c.id;
    }
    test_support::WriteShot("item-options");
    TapOk();
  }));
  DialogBoxParam(module_, MAKEINTRESOURCE(500), host_, OptionsProc(), LPARAM(&record_));
}

}  // namespace
