// The Today screen through the headless back end with the real item library: where the
// item stands in each shape and resolution and after a turn, the colours and background
// it is given, the refresh query on the host's timer, the options dialog from the menu
// with its flags kept across runs, libraries that cannot be had, and the unloading.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/controls/controls.h"
#include "platform/controls/internal.h"
#include "platform/shell/library.h"
#include "platform/shell/shell.h"
#include "platform/shell/todayhost/today_host.h"
#include "platform/system/clock.h"
#include "platform/system/device_path.h"
#include "platform/window/internal.h"
#include "platform/window/resources.h"
#include "tests/support/program_test.h"

namespace {

using namespace test_support;
using platform::headless::RotateStep;

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

HWND Host() { return FindWindow(u"TodayScreen", u"Today"); }
HWND Item() { return Host() ? GetWindow(Host(), GW_CHILD) : nullptr; }

// The menu bar's one button, then its item by keys: 0 "Item Options...", 1 "Quit".
void ChooseFromMenu(int item) {
  Push(TapStep(Scaled(20), ScreenHeight() - Scaled(13)));
  for (int i = 0; i <= item; ++i) Push(KeyStep("Down"));
  Push(KeyStep("Return"));
}

void TapOk() { Push(TapStep(ScreenWidth() - Scaled(19), Scaled(13))); }

class TodayHostTest : public ProgramTest {
 protected:
  TodayHostTest() : ProgramTest({"todayhost", RegisterTodayHostResources, TodayHostMain}) {}

  void Start(int width = 240, int height = 320, int dpi = 96) {
    ProgramTest::Start(width, height, dpi);
    platform::clock::SetLocalTimeZone("UTC");
  }

  std::string HostFile(const std::string& relative) const { return platform::test::DeviceRoot() + "/" + relative; }
  void PutSettings(const std::string& text) const {
    std::filesystem::create_directories(HostFile("Windows"));
    std::ofstream(HostFile("Windows/today.ini")) << text;
  }
  std::string Settings() const {
    std::ifstream in(HostFile("Windows/today.ini"));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// ---- where things stand ------------------------------------------------------------------

TEST_F(TodayHostTest, TheItemStandsUnderTheDateAcrossTheScreenInEveryShapeAndAfterATurn) {
  struct Case {
    int width, height, dpi;
  } cases[] = {{240, 320, 96}, {320, 240, 96}, {240, 240, 96}, {480, 640, 192}, {640, 480, 192}, {480, 480, 192}};
  for (const Case& c : cases) {
    Start(c.width, c.height, c.dpi);
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + std::to_string(c.dpi);
    auto expectPlaced = [&](const char* when) {
      const RECT host = WindowRect(Host());
      EXPECT_EQ(Show(host), Show(RECT{0, Scaled(26), ScreenWidth(), ScreenHeight() - Scaled(26)})) << name << when;
      EXPECT_EQ(Show(WindowRect(Item())), Show(RECT{0, host.top + Scaled(22), ScreenWidth(), host.top + Scaled(22 + 50)}))
          << name << when;
    };
    const int code = Run({
        [&] {
          expectPlaced("");
          EXPECT_EQ(TextOf(GetActiveWindow()), u"Today") << "the navigation bar's title";
          WriteShot("today-" + name);
          Push(RotateStep());
        },
        [&] {
          expectPlaced(", turned");
          WriteShot("today-" + name + "-turned");
          ChooseFromMenu(1);
        },
    });
    EXPECT_EQ(code, 0);
    Stop();
  }
}

TEST_F(TodayHostTest, TheHostAnswersTheItemsColourAndDrawsTheBackgroundBehindIt) {
  Start();
  Run({[] {
    EXPECT_EQ(COLORREF(SendMessage(Host(), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0)), RGB(0, 0, 0));
    // The item's background continues the host's: in a column no text reaches, the
    // rows just above and below the item's foot differ by at most one step of the shade.
    const RECT item = WindowRect(Item());
    const uint32_t inside = platform::win::S().screen.At(236, item.bottom - 1) & 0xFFFFFF;
    const uint32_t below = platform::win::S().screen.At(236, item.bottom) & 0xFFFFFF;
    for (int shift : {0, 8, 16})
      EXPECT_LE(std::abs(int((inside >> shift) & 0xFF) - int((below >> shift) & 0xFF)), 1) << std::hex << inside << " " << below;
    EXPECT_NE(inside, 0xFFFFFFu) << "not the item class's own white";
    ChooseFromMenu(1);
  }});
}

// ---- the refresh query -------------------------------------------------------------------

int queries = 0;
WNDPROC itemProc = nullptr;
LRESULT CountQueries(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_TODAYCUSTOM_QUERYREFRESHCACHE) ++queries;
  return CallWindowProc(itemProc, w, m, wp, lp);
}

TEST_F(TodayHostTest, TheRefreshQueryComesEveryTwoSeconds) {
  Start();
  Run({
      [] {
        itemProc = WNDPROC(SetWindowLong(Item(), GWL_WNDPROC, LONG_PTR(CountQueries)));
        queries = 0;
        Push(WaitStep(6000));
      },
      [] {
        EXPECT_EQ(queries, 3);
        ChooseFromMenu(1);
      },
  });
}

// ---- the options dialog --------------------------------------------------------------------

TEST_F(TodayHostTest, TheOptionsFromTheMenuKeepTheFlagsAcrossRuns) {
  Start();
  PutSettings("[Tarvo Wendaro]\nDLL=\\Program Files\\Tarvo\\Wendaro\\todayitem.dll\nFlags=3\n");
  auto optionsShow = [](int checked, int tap) {
    return [checked, tap] {
      HWND dialog = GetActiveWindow();
      EXPECT_EQ(TextOf(dialog), u"Dialog");
      EXPECT_EQ(IsDlgButtonChecked(dialog, checked), UINT(BST_CHECKED)) << checked;
      if (tap) {
        const RECT r = WindowRect(GetDlgItem(dialog, tap));
        Push(TapStep((r.left + r.right) / 2, (r.top + r.bottom) / 2));
      }
      TapOk();
    };
  };
  EXPECT_EQ(Run({[] { ChooseFromMenu(0); }, optionsShow(1000, 0), [] { ChooseFromMenu(1); }}), 0);
  EXPECT_NE(Settings().find("Flags=1\n"), std::string::npos) << Settings();
  EXPECT_NE(Settings().find("[Tarvo Wendaro]\n"), std::string::npos) << Settings();

  Stop();
  Start();
  PutSettings("[Tarvo Wendaro]\nDLL=\\Program Files\\Tarvo\\Wendaro\\todayitem.dll\nFlags=1\n");
  EXPECT_EQ(Run({[] { ChooseFromMenu(0); }, optionsShow(1000, 1002), [] { ChooseFromMenu(0); },
                 optionsShow(1002, 0), [] { ChooseFromMenu(1); }}),
            0);
  EXPECT_NE(Settings().find("Flags=2\n"), std::string::npos) << Settings();
}

TEST_F(TodayHostTest, WithoutASettingsFileTheInstalledItemIsShown) {
  Start();
  EXPECT_EQ(Run({[] {
              ASSERT_NE(Item(), nullptr);
              EXPECT_EQ(TextOf(Item()), u"StorageLevel");
              ChooseFromMenu(1);
            }}),
            0);
  EXPECT_FALSE(std::filesystem::exists(HostFile("Windows/today.ini"))) << "nothing changed, nothing written";
}

TEST_F(TodayHostTest, TheSettingsFileIsNeverReachedThroughALinkOrWaitedOn) {
  Start();
  const std::string outside = platform::test::DeviceRoot() + "-outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside + "/today.ini") << "[Elsewhere]\nDLL=\\elsewhere.dll\nFlags=7\n";
  std::filesystem::create_directories(HostFile("Windows"));
  // A link out of the root in the settings file's place: read as no file at all.
  std::filesystem::create_symlink(outside + "/today.ini", HostFile("Windows/today.ini"));
  EXPECT_EQ(ReadTodaySettings().name, u"Tarvo Wendaro");
  // A FIFO there: refused at once rather than waited on.
  std::filesystem::remove(HostFile("Windows/today.ini"));
  ASSERT_EQ(mkfifo(HostFile("Windows/today.ini").c_str(), 0600), 0);
  EXPECT_EQ(ReadTodaySettings().flags, 0u);
  std::filesystem::remove(HostFile("Windows/today.ini"));
  // A link planted under the scratch file's name: the write makes a file of its own.
  std::filesystem::create_symlink(outside + "/today.ini", HostFile("Windows/today.ini.new"));
  TodaySettings settings = ReadTodaySettings();
  settings.flags = 3;
  EXPECT_TRUE(WriteTodaySettings(settings));
  EXPECT_EQ(Settings(), "[Tarvo Wendaro]\nDLL=\\Program Files\\Tarvo\\Wendaro\\todayitem.dll\nFlags=3\n");
  std::ifstream kept(outside + "/today.ini");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()),
            "[Elsewhere]\nDLL=\\elsewhere.dll\nFlags=7\n");
  std::filesystem::remove_all(outside);
}

// ---- libraries that cannot be had ----------------------------------------------------------

TEST_F(TodayHostTest, ALibraryThatCannotBeHadIsToldAndTheScreenGoesOn) {
  struct Case {
    const char* library;
    const char16_t* why;
  } cases[] = {
      {"nosuchitem", u"There is no such library."},
      {"loaderplain", u"It is not a Today item library."},
      {"loadertest", u"It has no InitializeCustomItem (ordinal 240)."},
  };
  for (const Case& c : cases) {
    Start();
    PutSettings(std::string("[Broken]\nDLL=\\Program Files\\Tarvo\\Wendaro\\") + c.library + ".dll\nFlags=0\n");
    std::u16string caption, text;
    const int code = Run({
        [&] {
          HWND box = platform::controls::OpenMessageBox();
          ASSERT_NE(box, nullptr) << c.library;
          caption = TextOf(box);
          text = MessageTextOf(box);
          Push(KeyStep("Return"));
        },
        [&] {
          EXPECT_EQ(platform::controls::OpenMessageBox(), nullptr);
          EXPECT_NE(Host(), nullptr) << "the screen is there";
          EXPECT_EQ(Item(), nullptr);
          ChooseFromMenu(0);  // options of no item
        },
        [&] {
          HWND box = platform::controls::OpenMessageBox();
          ASSERT_NE(box, nullptr);
          EXPECT_EQ(MessageTextOf(box), u"There is no item on the Today screen.");
          Push(KeyStep("Return"));
        },
        [] { ChooseFromMenu(1); },
    });
    EXPECT_EQ(code, 0) << c.library;
    EXPECT_EQ(caption, u"Today");
    const std::u16string library = u"\\Program Files\\Tarvo\\Wendaro\\" +
                                   platform::device::Utf16FromUtf8(c.library) + u".dll";
    EXPECT_EQ(text, u"The Today item could not be shown.\n" + library + u"\n" + c.why);
    Stop();
  }
}

// ---- the end --------------------------------------------------------------------------------

TEST_F(TodayHostTest, QuittingDestroysTheItemAndUnloadsItsLibrary) {
  Start();
  HINSTANCE library = nullptr;
  HWND item = nullptr;
  EXPECT_EQ(Run({[&] {
              item = Item();
              library = HINSTANCE(GetWindowLong(item, GWL_HINSTANCE));
              EXPECT_NE(GetProcAddress(library, MAKEINTRESOURCE(240)), nullptr);
              ChooseFromMenu(1);
            }}),
            0);
  EXPECT_FALSE(IsWindow(item));
  EXPECT_FALSE(IsWindow(Host()));
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(240)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE)) << "the library is no longer loaded";
}

}  // namespace
