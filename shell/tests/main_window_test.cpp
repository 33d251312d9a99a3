// The program's main window driven as a user drives it: start-up, choosing pages by tab
// and by the Services menu, turning the screen, quitting, the About box, the manual and a
// second start. Every test runs WendaroMain on the headless screen with scripted input.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backends/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/controls/internal.h"
#include "platform/gdi/surface.h"
#include "platform/shell/shell.h"
#include "platform/system/device_path.h"
#include "platform/window/internal.h"
#include "platform/window/resources.h"
#include "shell/main_window.h"
#include "shell/page_table.h"
#include "shell/screen_layout.h"
#include "shell/shell_ids.h"
#include "tests/support/program_test.h"

namespace {

using namespace test_support;
using platform::headless::RotateStep;

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// ---- finding the shell's windows -------------------------------------------------------

HWND HiddenWindow() { return FindWindow(u"TARVO WENDARO", u"Tarvo Wendaro"); }

HWND MainDialog() {
  for (HWND w : TopLevelWindows())
    if (GetWindow(w, GW_OWNER) == HiddenWindow() && GetWindowLong(w, DWL_DLGPROC) == LONG_PTR(MainDialogProc))
      return w;
  return nullptr;
}

HWND Tabs() { return GetDlgItem(MainDialog(), IDC_TABS); }

bool IsPage(HWND w) {
  if (GetWindow(w, GW_OWNER) != MainDialog()) return false;
  for (const PageRow& row : pageTable)
    if (GetWindowLong(w, DWL_DLGPROC) == LONG_PTR(row.proc)) return true;
  return false;
}

std::vector<HWND> Pages() {
  std::vector<HWND> pages;
  for (HWND w : TopLevelWindows())
    if (IsPage(w)) pages.push_back(w);
  return pages;
}

// The page in front: the front-most visible page window.
HWND FrontPage() {
  for (HWND w : TopLevelWindows())
    if (IsPage(w) && IsWindowVisible(w)) return w;
  return nullptr;
}

HWND MenuBar() {
  HWND w = WindowFromPoint(POINT{20, ScreenHeight() - 13});
  while (w && (GetWindowLong(w, GWL_STYLE) & WS_CHILD)) w = GetParent(w);
  return w;
}

HMENU ServicesMenu() { return HMENU(SendMessage(MenuBar(), SHCMBM_GETSUBMENU, 0, IDM_SERVICES)); }

int CheckedService() {
  int checked = -1;
  for (int page = 0; page < kPageCount; ++page)
    if (GetMenuState(ServicesMenu(), UINT(IDM_FIRST_PAGE + page), MF_BYCOMMAND) & MF_CHECKED)
      checked = checked == -1 ? page : -2;
  return checked;  // -2: more than one
}

RECT PageArea() {
  RECT area{};
  GetClientRect(Tabs(), &area);
  return area;
}

// Where a page goes: in screen pixels, from the tab control's client rectangle.
std::string PageRect(int wider = 0, int scale = 1) {
  const RECT a = PageArea();
  return Show(RECT{a.left, a.top + 25 * scale, a.left + a.right + wider, a.top + 25 * scale + a.bottom - 18 * scale});
}

// A control's rectangle in its dialog's client pixels, and where a template puts it.
std::string Placed(HWND dialog, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, dialog, corners, 2);
  return Show(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
}

std::string FromTemplate(HWND dialog, int x, int y, int cx, int cy) {
  RECT r{x, y, x + cx, y + cy};
  MapDialogRect(dialog, &r);
  return Show(r);
}

// ---- input -----------------------------------------------------------------------------

// Chooses an item of the menu bar's Services (button 0) or Help (button 1) popup by keys.
void ChooseFromMenuBar(int button, int item) {
  const int scale = GetDeviceCaps(nullptr, LOGPIXELSX) / 96;
  Push(TapStep((button == 0 ? 20 : 70) * scale, ScreenHeight() - 13 * scale));
  for (int i = 0; i <= item; ++i) Push(KeyStep("Down"));
  Push(KeyStep("Return"));
}
void ChooseFromServices(int pageId) { ChooseFromMenuBar(0, pageId); }

// Taps a tab, first scrolling the row with its arrows so that the tab is in view.
void TapTab(int index) {
  HWND tabs = Tabs();
  RECT first{};
  SendMessage(tabs, TCM_GETITEMRECT, 0, LPARAM(&first));
  RECT client{};
  GetClientRect(tabs, &client);
  POINT arrow{index >= 5 ? client.right - 5 : client.right - 20, (first.top + first.bottom) / 2};
  ClientToScreen(tabs, &arrow);
  for (int i = 0; i < kPageCount; ++i) Push(TapStep(arrow.x, arrow.y));
  ThenAtOnce([index] {
    RECT r{};
    SendMessage(Tabs(), TCM_GETITEMRECT, WPARAM(index), LPARAM(&r));
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(Tabs(), &centre);
    Push(TapStep(centre.x, centre.y));
  });
}

void TapOk() { Push(TapStep(ScreenWidth() - 18, 12)); }

// ---- the fixture -------------------------------------------------------------------------

class MainWindowTest : public ProgramTest {
 protected:
  MainWindowTest() : ProgramTest({"wendaro", RegisterShellResources, WendaroMain}) {}
  void SetUp() override { Start(240, 320); }
};

TEST_F(MainWindowTest, StartUpShowsNineTabsAndTheClocksPageInThePageRectangle) {
  std::vector<HWND> pages;
  const int code = Run({
      [&] {
        ASSERT_TRUE(MainDialog());
        EXPECT_EQ(TextOf(MainDialog()), u"Tarvo Wendaro");
        EXPECT_FALSE(IsWindowVisible(HiddenWindow()));
        HWND tabs = Tabs();
        ASSERT_EQ(TabCtrl_GetItemCount(tabs), kPageCount);
        for (int i = 0; i < kPageCount; ++i) {
          WCHAR label[32] = {};
          TCITEM item{};
          item.mask = TCIF_TEXT;
          item.pszText = label;
          item.cchTextMax = 32;
          SendMessage(tabs, TCM_GETITEM, WPARAM(i), LPARAM(&item));
          EXPECT_EQ(std::u16string(label), std::u16string(pageTable[i].tabLabel)) << i;
        }
        EXPECT_EQ(std::u16string(pageTable[2].tabLabel), u"Map ");
        EXPECT_EQ(TabCtrl_GetCurSel(tabs), 0);
        EXPECT_EQ(CheckedService(), 0);
        pages = Pages();
        ASSERT_EQ(pages.size(), 1u) << "only the Clocks page at start";
        EXPECT_EQ(FrontPage(), pages[0]);
        EXPECT_EQ(WindowRectOf(pages[0]), PageRect());
        EXPECT_EQ(PageRect(), "0,25 238x246") << "the tab control of template 104";
        EXPECT_EQ(GetForegroundWindow(), MainDialog());
        TapOk();  // the main dialog's Done
      },
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(platform::headless::ScriptEnded());
  for (HWND page : pages) EXPECT_FALSE(IsWindow(page)) << "pages are destroyed at quit";
}

TEST_F(MainWindowTest, TheMenuAndTheTabsAgreeAndAPageKeepsItsWindow) {
  HWND clocks = nullptr, weather = nullptr;
  const int code = Run({
      [&] {
        clocks = FrontPage();
        ChooseFromServices(1);
      },
      [&] {
        weather = FrontPage();
        EXPECT_NE(weather, clocks);
        EXPECT_EQ(TabCtrl_GetCurSel(Tabs()), 1) << "the menu selects the tab";
        EXPECT_EQ(CheckedService(), 1);
        EXPECT_EQ(WindowRectOf(weather), PageRect());
        TapTab(0);
      },
      [&] {
        EXPECT_EQ(FrontPage(), clocks) << "the same window again";
        EXPECT_EQ(CheckedService(), 0) << "the tab moves the radio mark";
        EXPECT_EQ(TabCtrl_GetCurSel(Tabs()), 0);
        EXPECT_TRUE(IsWindowVisible(weather)) << "pages not chosen are covered, not hidden";
        TapTab(1);
      },
      [&] {
        EXPECT_EQ(FrontPage(), weather) << "by tab the same window as by menu";
        EXPECT_EQ(CheckedService(), 1);
        EXPECT_EQ(Pages().size(), 2u);
        ChooseFromServices(8);
      },
      [&] {
        EXPECT_EQ(TabCtrl_GetCurSel(Tabs()), 8);
        EXPECT_EQ(CheckedService(), 8);
        EXPECT_EQ(Pages().size(), 3u);
        ChooseFromMenuBar(1, 2);  // Quit
      },
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(IsWindow(clocks));
  EXPECT_FALSE(IsWindow(weather));
}

TEST_F(MainWindowTest, AreaCodesAndClothingSizeAreWiderOnlyWhenChosenByTab) {
  const int code = Run({
      [] { ChooseFromServices(6); },
      [] {
        EXPECT_EQ(WindowRectOf(FrontPage()), PageRect()) << "Area codes by menu";
        TapTab(7);
      },
      [] {
        EXPECT_EQ(WindowRectOf(FrontPage()), PageRect(3)) << "Clothing size by tab";
        TapTab(6);
      },
      [] {
        EXPECT_EQ(WindowRectOf(FrontPage()), PageRect(3)) << "Area codes by tab";
        TapTab(8);
      },
      [] {
        EXPECT_EQ(WindowRectOf(FrontPage()), PageRect()) << "Conversion by tab";
        ChooseFromServices(7);
      },
      [] {
        EXPECT_EQ(WindowRectOf(FrontPage()), PageRect()) << "Clothing size by menu";
        TapTab(6);
      },
      [] {
        EXPECT_EQ(WindowRectOf(FrontPage()), PageRect(3));
        Push(RotateStep());
      },
      [] {
        EXPECT_EQ(WindowRectOf(FrontPage()), PageRect()) << "Area codes after a resize";
        EXPECT_EQ(PageRect(), "0,25 318x165") << "the tab control of template 114";
        ChooseFromMenuBar(1, 2);
      },
  });
  EXPECT_EQ(code, 0);
}

TEST_F(MainWindowTest, ThePageRectangleGrowsWithTheResolution) {
  Stop();
  Start(480, 640, 192);
  const int code = Run({
      [] {
        EXPECT_EQ(WindowRectOf(FrontPage()), PageRect(0, 2));
        TapTab(6);
      },
      [] {
        EXPECT_EQ(WindowRectOf(FrontPage()), PageRect(6, 2)) << "Area codes by tab";
        TapOk();  // the page's Done
      },
  });
  EXPECT_EQ(code, 0);
}

// Records the size messages a page receives.
std::vector<std::pair<WPARAM, LPARAM>> sizesSeen;
WNDPROC pageProc;
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) sizesSeen.push_back({wParam, lParam});
  return CallWindowProc(pageProc, window, message, wParam, lParam);
}

TEST_F(MainWindowTest, ATurnRelaysTheMainDialogAndTheCurrentPageAndHidesTheOthers) {
  HWND clocks = nullptr, weather = nullptr;
  const int code = Run({
      [] { ChooseFromServices(1); },
      [&] {
        weather = FrontPage();
        ChooseFromServices(0);
      },
      [&] {
        clocks = FrontPage();
        sizesSeen.clear();
        pageProc = WNDPROC(SetWindowLong(clocks, GWL_WNDPROC, LONG_PTR(RecordingProc)));
        Push(RotateStep());
      },
      [&] {
        EXPECT_EQ(CurrentScreenLayout(), Landscape);
        EXPECT_EQ(Placed(MainDialog(), Tabs()), FromTemplate(MainDialog(), 0, 2, 183, 105)) << "template 114";
        ASSERT_FALSE(sizesSeen.empty());
        bool told = false;
        for (const auto& seen : sizesSeen) told = told || (seen.first == SIZE_RESTORED && seen.second == 0);
        EXPECT_TRUE(told) << "the current page is told to lay itself out again";
        EXPECT_EQ(FrontPage(), clocks);
        EXPECT_TRUE(IsWindowVisible(clocks));
        EXPECT_EQ(WindowRectOf(clocks), PageRect());
        EXPECT_FALSE(IsWindowVisible(weather)) << "hidden until chosen";
        EXPECT_EQ(TabCtrl_GetCurSel(Tabs()), 0);
        SetWindowLong(clocks, GWL_WNDPROC, LONG_PTR(pageProc));
        TapTab(1);
      },
      [&] {
        EXPECT_EQ(FrontPage(), weather);
        EXPECT_TRUE(IsWindowVisible(weather));
        EXPECT_EQ(WindowRectOf(weather), PageRect());
        Push(RotateStep());
      },
      [&] {
        EXPECT_EQ(Placed(MainDialog(), Tabs()), FromTemplate(MainDialog(), 0, 2, 137, 151)) << "template 104";
        EXPECT_EQ(WindowRectOf(weather), PageRect());
        EXPECT_FALSE(IsWindowVisible(clocks));
        EXPECT_EQ(TabCtrl_GetCurSel(Tabs()), 1);
        ChooseFromMenuBar(1, 2);
      },
  });
  EXPECT_EQ(code, 0);
}

// The Packing list page's visible list dialog: a top-level window the page owns.
HWND ShownListDialog(HWND packingPage) {
  for (HWND w : TopLevelWindows())
    if (GetWindow(w, GW_OWNER) == packingPage && IsWindowVisible(w)) return w;
  return nullptr;
}

// Taps tab `index` of the Packing list page's own tab control.
void TapListTab(HWND packingPage, int index) {
  HWND tabs = GetDlgItem(packingPage, 1080);
  RECT r{};
  SendMessage(tabs, TCM_GETITEMRECT, WPARAM(index), LPARAM(&r));
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tabs, &centre);
  Push(TapStep(centre.x, centre.y));
}

TEST_F(MainWindowTest, ThePackingListsDialogTurnsWithItsPageOnly) {
  HWND packing = nullptr, myList = nullptr;
  const int code = Run({
      [] { ChooseFromServices(4); },
      [&] {
        packing = FrontPage();
        ASSERT_TRUE(ShownListDialog(packing)) << "All Items comes with the page";
        EXPECT_TRUE(InFrontOf(ShownListDialog(packing), packing));
        TapListTab(packing, 1);
      },
      [&] {
        myList = ShownListDialog(packing);
        ASSERT_TRUE(myList);
        ChooseFromServices(1);
      },
      [&] {
        EXPECT_TRUE(InFrontOf(FrontPage(), myList)) << "the chosen page covers it";
        TapTab(4);
      },
      [&] {
        EXPECT_EQ(FrontPage(), packing);
        EXPECT_TRUE(IsWindowVisible(myList)) << "shown with its page";
        EXPECT_TRUE(InFrontOf(myList, packing));
        Push(RotateStep());
      },
      [&] {
        EXPECT_TRUE(IsWindowVisible(myList)) << "kept after a turn while its page is current";
        EXPECT_TRUE(InFrontOf(myList, packing));
        RECT tabs{};
        GetWindowRect(GetDlgItem(packing, 1080), &tabs);
        EXPECT_EQ(WindowRectOf(myList), Show(RECT{tabs.left + 2, tabs.top + 23, tabs.right - 3, tabs.bottom - 3}))
            << "over the page's tab control";
        ChooseFromServices(3);
      },
      [&] { Push(RotateStep()); },
      [&] {
        EXPECT_FALSE(IsWindowVisible(myList)) << "hidden by a turn while another page is current";
        TapTab(4);
      },
      [&] {
        EXPECT_EQ(ShownListDialog(packing), myList) << "back with its page";
        ChooseFromMenuBar(1, 2);
      },
  });
  EXPECT_EQ(code, 0);
}

TEST_F(MainWindowTest, EveryWayOutEndsWithExitCodeZero) {
  struct Case {
    const char* way;
    std::function<void()> leave;
    bool pagesDestroyedByShell;
  } cases[] = {
      {"the main dialog's Done", [] { TapOk(); }, true},
      {"Quit", [] { ChooseFromMenuBar(1, 2); }, true},
      {"a close request", [] { SendMessage(MainDialog(), WM_CLOSE, 0, 0); }, false},
      {"a page's Done", [] { TapOk(); }, false},
      // The hidden window shares the main dialog's procedure: what the system sends it to
      // close the program ends the program.
      {"a close request to the hidden window", [] { SendMessage(HiddenWindow(), WM_CLOSE, 0, 0); }, false},
  };
  for (const Case& c : cases) {
    Stop();
    Start(240, 320);
    std::vector<HWND> pages;
    const std::string way = c.way;
    const int code = Run({
        [] { ChooseFromServices(5); },
        [&] {
          if (way != "a page's Done") SetForegroundWindow(MainDialog());
          else EXPECT_TRUE(IsPage(GetForegroundWindow()));
          pages = Pages();
          EXPECT_EQ(pages.size(), 2u);
          c.leave();
        },
    });
    EXPECT_EQ(code, 0) << c.way;
    EXPECT_FALSE(platform::headless::ScriptEnded()) << c.way;
    EXPECT_FALSE(IsWindow(MainDialog())) << c.way;
    for (HWND page : pages) EXPECT_FALSE(IsWindow(page)) << c.way;
  }
}

// ---- the keyboard ------------------------------------------------------------------------

// What the screen shows, read from the dump of the window tree.
nlohmann::json Dump() { return nlohmann::json::parse(platform::headless::DumpWindows()); }

const nlohmann::json* NodeOf(const nlohmann::json& nodes, HWND window) {
  for (const nlohmann::json& n : nodes) {
    if (n["handle"].get<ULONG_PTR>() == ULONG_PTR(window)) return &n;
    if (const nlohmann::json* found = NodeOf(n["children"], window)) return found;
  }
  return nullptr;
}

TEST_F(MainWindowTest, AfterATappedTabLeftAndRightGoOnChoosingPages) {
  std::vector<int> selected;
  auto record = [&selected] {
    const nlohmann::json dump = Dump();
    const nlohmann::json* tabs = NodeOf(dump["windows"], Tabs());
    ASSERT_TRUE(tabs);
    EXPECT_EQ(dump["focus"].get<ULONG_PTR>(), ULONG_PTR(Tabs())) << "the keys stay with the tabs";
    selected.push_back((*tabs)["selected"].get<int>());
  };
  const int code = Run({
      [] {
        RECT map{};
        SendMessage(Tabs(), TCM_GETITEMRECT, 2, LPARAM(&map));
        POINT p{(map.left + map.right) / 2, (map.top + map.bottom) / 2};
        ClientToScreen(Tabs(), &p);
        Push(TapStep(p.x, p.y));
      },
      [&] { record(); Push(KeyStep("Right")); },
      [&] { record(); Push(KeyStep("Right")); },
      [&] { record(); Push(KeyStep("Left")); },
      [&] {
        record();
        EXPECT_EQ(CheckedService(), 3) << "the Tips page is the current page";
        ChooseFromMenuBar(1, 2);
      },
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(selected, (std::vector<int>{2, 3, 4, 3}));
}

// Where the focus is: "tabs", or the id of a control in the page in front (a list dialog
// over the Packing list page counts as part of it).
std::string FocusName() {
  HWND focus = GetFocus();
  if (focus == Tabs()) return "tabs";
  HWND top = focus;
  while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  const bool inPage = top == FrontPage() || GetWindow(top, GW_OWNER) == FrontPage();
  return (inPage ? "" : "elsewhere:") + std::to_string(GetDlgCtrlID(focus));
}

TEST_F(MainWindowTest, TabGoesFromTheTabsThroughThePageInFrontAndBack) {
  struct Case {
    int tab;                         // how many Right presses from Clocks
    std::vector<std::string> ring;   // the focus after each Tab, from the tabs round to them
  } cases[] = {
      {1, {"1140", "1131", "1139", "1132", "1014", "tabs"}},  // Weather: the city boxes, More infor, Update
      {4, {"1030", "1080", "1085", "tabs"}},                  // Packing list: its list dialog too
      {8, {"1024", "1025", "1026", "tabs"}},                  // Conversion
      {2, {"tabs"}},                                          // Map: nothing to stop at
  };
  for (const Case& c : cases) {
    Stop();
    Start(240, 320);
    std::vector<std::string> forward, backward;
    std::string afterReturn;
    const size_t n = c.ring.size();
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      SetFocus(Tabs());
      for (int i = 0; i < c.tab; ++i) Push(KeyStep("Right"));
    });
    for (size_t i = 0; i < n; ++i)
      steps.push_back([&] {
        Push(KeyStep("Tab"));
        ThenAtOnce([&] { forward.push_back(FocusName()); });
      });
    for (size_t i = 0; i < n; ++i)
      steps.push_back([&] {
        Push(KeyStep("Shift+Tab"));
        ThenAtOnce([&] { backward.push_back(FocusName()); });
      });
    // Return on the tabs goes into the page; it does not end the program.
    steps.push_back([&] { Push(KeyStep("Return")); });
    steps.push_back([&] {
      afterReturn = FocusName();
      ChooseFromMenuBar(1, 2);
    });
    EXPECT_EQ(Run(steps), 0);
    EXPECT_EQ(forward, c.ring) << "page " << c.tab;
    std::vector<std::string> back(c.ring.rbegin() + 1, c.ring.rend());
    back.push_back("tabs");
    EXPECT_EQ(backward, back) << "page " << c.tab << ", with Shift";
    EXPECT_EQ(afterReturn, c.ring[0]) << "page " << c.tab << ", Return on the tabs";
  }
}

TEST_F(MainWindowTest, ADialogAPageOpenedKeepsTheKeysThroughATurn) {
  HWND box = nullptr;
  bool closed = false;
  const int code = Run({
      [] { ChooseFromServices(1); },
      [] {
        RECT more{};
        GetWindowRect(GetDlgItem(FrontPage(), 1131), &more);  // "More infor" of the first city
        Push(TapStep((more.left + more.right) / 2, (more.top + more.bottom) / 2));
      },
      [&] {
        box = GetActiveWindow();  // the first city's forecast dialog
        ASSERT_NE(box, FrontPage());
        ASSERT_EQ(GetWindow(box, GW_OWNER), FrontPage());
        Push(RotateStep());
      },
      [&] {
        EXPECT_EQ(GetActiveWindow(), box) << "the page came back behind its dialog";
        EXPECT_TRUE(IsChild(box, GetFocus()) || GetFocus() == box);
        Push(KeyStep("Return"));
      },
      [&] {
        closed = !IsWindow(box) || !IsWindowVisible(box);
        ChooseFromMenuBar(1, 2);
      },
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(closed) << "Return closes the dialog after the turn";
}

// ---- menus -------------------------------------------------------------------------------

HWND AboutBox();

int OpenMenus() {
  int open = 0;
  for (HWND w : TopLevelWindows())
    if (IsWindowVisible(w) && platform::win::FromHandle(w)->className == u"#32768") ++open;
  return open;
}

TEST_F(MainWindowTest, WithServicesOpenATapOnHelpOpensHelp) {
  const int code = Run({
      [] { Push(TapStep(20, ScreenHeight() - 13)); },
      [] {
        EXPECT_EQ(OpenMenus(), 1) << "Services";
        Push(TapStep(70, ScreenHeight() - 13));
      },
      [] {
        EXPECT_EQ(OpenMenus(), 1) << "Help, in place of Services";
        Push(KeyStep("Down"));
        Push(KeyStep("Return"));  // its first item, About
      },
      [] {
        EXPECT_TRUE(AboutBox()) << "the Help menu was the one open";
        TapOk();
      },
      [] { ChooseFromMenuBar(1, 2); },
  });
  EXPECT_EQ(code, 0);
}

TEST_F(MainWindowTest, TheSoftKeysOpenServicesAndHelp) {
  int servicesOpen = 0, helpOpen = 0, chosen = -1;
  bool aboutShown = false;
  const int code = Run({
      [] { Push(KeyStep("F1")); },
      [&] {
        servicesOpen = OpenMenus();
        for (int i = 0; i < 3; ++i) Push(KeyStep("Down"));  // Day/Night Map
        Push(KeyStep("Return"));
      },
      [&] {
        chosen = CheckedService();
        Push(KeyStep("F2"));
      },
      [&] {
        helpOpen = OpenMenus();
        Push(TypeStep("a"));  // "&About..."
      },
      [&] {
        aboutShown = AboutBox() != nullptr;
        TapOk();
      },
      [] { ChooseFromMenuBar(1, 2); },
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(servicesOpen, 1) << "F1: the left button's menu";
  EXPECT_EQ(chosen, 2) << "the Map page, chosen by keys";
  EXPECT_EQ(helpOpen, 1) << "F2: the right button's menu";
  EXPECT_TRUE(aboutShown);
}

TEST_F(MainWindowTest, TurningTheScreenClosesAnOpenMenu) {
  const int code = Run({
      [] { Push(TapStep(20, ScreenHeight() - 13)); },
      [] {
        ASSERT_EQ(OpenMenus(), 1);
        Push(RotateStep());
      },
      [] {
        EXPECT_EQ(ScreenWidth(), 320);
        EXPECT_EQ(OpenMenus(), 0) << "no menu hangs at its old place";
        ChooseFromMenuBar(1, 2);  // the bar answers at its new place
      },
  });
  EXPECT_EQ(code, 0);
}

// ---- the About box -----------------------------------------------------------------------

struct AboutLayout {
  int width, height;
  int logo[2], title[3], build[2];
};

void ExpectAboutAt(HWND about, const AboutLayout& l, const char* shape) {
  EXPECT_EQ(Placed(about, GetDlgItem(about, IDC_ABOUT_LOGO)), FromTemplate(about, l.logo[0], l.logo[1], 31, 28))
      << shape;
  EXPECT_EQ(Placed(about, GetDlgItem(about, IDC_ABOUT_TITLE)),
            FromTemplate(about, l.title[0], l.title[1], l.title[2], 10))
      << shape;
  EXPECT_EQ(Placed(about, GetDlgItem(about, IDC_ABOUT_BUILD)), FromTemplate(about, l.build[0], l.build[1], 62, 9))
      << shape;
}

const AboutLayout kAboutPortrait{240, 320, {50, 18}, {27, 56, 97}, {37, 69}};
const AboutLayout kAboutLandscape{320, 240, {77, 9}, {51, 42, 98}, {61, 53}};
const AboutLayout kAboutSquare{240, 240, {48, 7}, {23, 38, 99}, {33, 50}};

HWND AboutBox() {
  HWND front = GetForegroundWindow();
  return GetWindowLong(front, DWL_DLGPROC) == LONG_PTR(AboutDialogProc) ? front : nullptr;
}

BITMAP Logo123() {
  BITMAP info{};
  HBITMAP logo = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDB_LOGO));
  GetObject(logo, sizeof info, &info);
  DeleteObject(logo);
  return info;
}

TEST_F(MainWindowTest, TheAboutBoxInEachShape) {
  // At 192 dpi the logo is the one drawn at twice the size, 108 x 96 for 54 x 48.
  struct Case { const char* shape; const AboutLayout* layout; const char16_t* title; int dpi; int logoWidth; } cases[] = {
      {"portrait", &kAboutPortrait, u"Tarvo Wendaro for PPC ", 96, 54},
      {"landscape", &kAboutLandscape, u"Tarvo Wendaro for PPC", 96, 54},
      {"square", &kAboutSquare, u"Tarvo Wendaro for PPC", 96, 54},
      {"portrait at 192 dpi", &kAboutPortrait, u"Tarvo Wendaro for PPC ", 192, 108},
  };
  for (const Case& c : cases) {
    Stop();
    Start(c.layout->width * c.dpi / 96, c.layout->height * c.dpi / 96, c.dpi);
    const std::string shape = c.shape;
    const int code = Run({
        [] { ChooseFromMenuBar(1, 0); },
        [&] {
          HWND about = AboutBox();
          ASSERT_TRUE(about) << shape;
          EXPECT_FALSE(IsWindowEnabled(MainDialog())) << "modal, owned by the main dialog";
          EXPECT_EQ(GetWindow(about, GW_OWNER), MainDialog());
          ExpectAboutAt(about, *c.layout, c.shape);
          WCHAR text[64] = {};
          GetDlgItemText(about, IDC_ABOUT_TITLE, text, 64);
          EXPECT_EQ(std::u16string(text), std::u16string(c.title)) << shape;
          GetDlgItemText(about, IDC_ABOUT_BUILD, text, 64);
          EXPECT_EQ(std::u16string(text), u"BUILD 1.1982 v1.0") << shape;
          HWND logo = GetDlgItem(about, IDC_ABOUT_LOGO);
          EXPECT_EQ(GetWindowLong(logo, GWL_STYLE) & SS_TYPEMASK, SS_BITMAP) << shape;
          BITMAP shown{};
          ASSERT_NE(GetObject(HBITMAP(SendMessage(logo, STM_GETIMAGE, IMAGE_BITMAP, 0)), sizeof shown, &shown), 0);
          const BITMAP logo123 = Logo123();
          EXPECT_EQ(logo123.bmWidth, c.logoWidth) << shape;
          EXPECT_EQ(shown.bmWidth, logo123.bmWidth) << shape;
          EXPECT_EQ(shown.bmHeight, logo123.bmHeight) << shape;
          TapOk();
        },
        [&] {
          EXPECT_FALSE(AboutBox()) << shape;
          EXPECT_TRUE(IsWindowEnabled(MainDialog()));
          ChooseFromMenuBar(1, 2);
        },
    });
    EXPECT_EQ(code, 0) << c.shape;
  }
}

TEST_F(MainWindowTest, TheAboutBoxFollowsATurnWithAFreshLogo) {
  HBITMAP before = nullptr;
  int liveBitmaps = 0;
  const int code = Run({
      [] { ChooseFromMenuBar(1, 0); },
      [&] {
        ASSERT_TRUE(AboutBox());
        before = HBITMAP(SendMessage(GetDlgItem(AboutBox(), IDC_ABOUT_LOGO), STM_GETIMAGE, IMAGE_BITMAP, 0));
        liveBitmaps = platform::gdi::CountLiveObjects().bitmaps;
        Push(RotateStep());
      },
      [&] {
        HWND about = AboutBox();
        ASSERT_TRUE(about) << "still in front after the turn";
        ExpectAboutAt(about, kAboutLandscape, "turned");
        HBITMAP after = HBITMAP(SendMessage(GetDlgItem(about, IDC_ABOUT_LOGO), STM_GETIMAGE, IMAGE_BITMAP, 0));
        EXPECT_NE(after, before);
        BITMAP info{};
        EXPECT_EQ(GetObject(before, sizeof info, &info), 0) << "the old logo is deleted";
        EXPECT_NE(GetObject(after, sizeof info, &info), 0);
        EXPECT_EQ(platform::gdi::CountLiveObjects().bitmaps, liveBitmaps);
        const std::vector<HWND> order = TopLevelWindows();
        const auto boxAt = std::find(order.begin(), order.end(), about);
        const auto pageAt = std::find(order.begin(), order.end(), FrontPage());
        EXPECT_TRUE(IsWindowVisible(FrontPage()));
        EXPECT_LT(boxAt - order.begin(), pageAt - order.begin()) << "the page comes back behind the box";
        EXPECT_EQ(GetForegroundWindow(), about);
        TapOk();
      },
      [] {
        EXPECT_FALSE(AboutBox());
        EXPECT_EQ(WindowRectOf(FrontPage()), PageRect());
        ChooseFromMenuBar(1, 2);
      },
  });
  EXPECT_EQ(code, 0);
}

// ---- the manual --------------------------------------------------------------------------

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Notes the open message box's caption and text, and answers it with Return.
void AnswerMessageBox(std::vector<std::u16string>* captions, std::vector<std::u16string>* texts) {
  HWND box = platform::controls::OpenMessageBox();
  ASSERT_TRUE(box);
  captions->push_back(TextOf(box));
  texts->push_back(MessageTextOf(box));
  Push(KeyStep("Return"));
}

TEST_F(MainWindowTest, TheManualOpensWithTheDesktopsOpener) {
  const std::string root = platform::test::DeviceRoot();
  const std::string dir = root + "/Program Files/Tarvo/Wendaro";
  std::filesystem::create_directories(dir);
  { std::ofstream(dir + "/Wendaro_Manual.htm") << "<html></html>"; }
  const std::string opener = root + "/opener.sh", record = root + "/opened.txt";
  {
    std::ofstream script(opener);
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << ".part' && mv '" << record << ".part' '" << record
           << "'\n";
  }
  chmod(opener.c_str(), 0700);
  setenv("WENDARO_OPENER", opener.c_str(), 1);
  const int code = Run({
      [] { ChooseFromMenuBar(1, 1); },
      [] {
        EXPECT_FALSE(platform::controls::OpenMessageBox()) << "no message when it opens";
        ChooseFromMenuBar(1, 2);
      },
  });
  unsetenv("WENDARO_OPENER");
  EXPECT_EQ(code, 0);
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::string opened = ReadAll(record);
  EXPECT_NE(opened.find("Program Files/Tarvo/Wendaro/Wendaro_Manual.htm"), std::string::npos) << opened;
  EXPECT_EQ(opened.find("iexplore"), std::string::npos) << "the device viewer means nothing here";
}

TEST_F(MainWindowTest, AMissingManualIsReported) {
  std::vector<std::u16string> captions, texts;
  auto answer = [&] { AnswerMessageBox(&captions, &texts); };
  const int code = Run({
      [] { ChooseFromMenuBar(1, 1); },
      answer,  // the platform's own notice: the call does not ask it to keep quiet
      answer,
      [] {
        EXPECT_FALSE(platform::controls::OpenMessageBox());
        ChooseFromMenuBar(1, 2);
      },
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions[1], u"Prompt");
  EXPECT_EQ(texts[1], u"If you can't open user manual, please open it under installation directory.");
}

TEST_F(MainWindowTest, WithNoOpenerInstalledTheManualSaysWhatIsMissing) {
  const std::string root = platform::test::DeviceRoot();
  const std::string dir = root + "/Program Files/Tarvo/Wendaro";
  std::filesystem::create_directories(dir);
  { std::ofstream(dir + "/Wendaro_Manual.htm") << "<html></html>"; }
  // A desktop without xdg-utils: nothing on the search path opens documents.
  const std::string emptyPath = root + "/no-programs";
  std::filesystem::create_directories(emptyPath);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", emptyPath.c_str(), 1);
  unsetenv("WENDARO_OPENER");
  std::vector<std::u16string> captions, texts;
  auto answer = [&] { AnswerMessageBox(&captions, &texts); };
  const int code = Run({[] { ChooseFromMenuBar(1, 1); }, answer, answer, [] { ChooseFromMenuBar(1, 2); }});
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], u"No program to open documents is installed: xdg-open was not found. Install xdg-utils, "
                      u"or name one in WENDARO_OPENER.");
  EXPECT_EQ(captions[1], u"Prompt");
}

TEST_F(MainWindowTest, AnOpenerThatFailsAtOnceIsReportedLikeAMissingOne) {
  // xdg-open on a desktop without a browser: it starts, and ends at once with an error.
  const std::string root = platform::test::DeviceRoot();
  const std::string dir = root + "/Program Files/Tarvo/Wendaro";
  std::filesystem::create_directories(dir);
  { std::ofstream(dir + "/Wendaro_Manual.htm") << "<html></html>"; }
  const std::string opener = root + "/failing-opener.sh";
  { std::ofstream(opener) << "#!/bin/sh\nexit 3\n"; }
  chmod(opener.c_str(), 0700);
  setenv("WENDARO_OPENER", opener.c_str(), 1);
  std::vector<std::u16string> captions, texts;
  auto answer = [&] { AnswerMessageBox(&captions, &texts); };
  const int code = Run({[] { ChooseFromMenuBar(1, 1); }, answer, answer, [] { ChooseFromMenuBar(1, 2); }});
  unsetenv("WENDARO_OPENER");
  EXPECT_EQ(code, 0);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], u"The document opener " + platform::device::Utf16FromUtf8(opener.c_str()) +
                          u" (WENDARO_OPENER) could not open the document: it ended with code 3.");
  EXPECT_EQ(captions[1], u"Prompt");
  EXPECT_EQ(texts[1], u"If you can't open user manual, please open it under installation directory.");
}

// ---- a second start ----------------------------------------------------------------------

TEST_F(MainWindowTest, ASecondStartBringsTheRunningCopyForwardAndEnds) {
  const std::string root = platform::test::DeviceRoot();
  const std::string script = root + "/second.script", shot = root + "/second.png";
  // A second copy that ran a main dialog of its own would reach this script.
  { std::ofstream(script) << "wait 100\nshot " << shot << "\nquit\n"; }
  HWND other = nullptr;
  int secondStatus = -1;
  double seconds = -1;
  const int code = Run({
      [&] {
        // Something else in front of the program, as when the user went elsewhere.
        other = CreateWindowEx(0, WC_STATIC, u"Elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, ScreenWidth(),
                               ScreenHeight(), nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(other);
        ASSERT_EQ(GetForegroundWindow(), other);
        const pid_t pid = StartProgram({WENDARO_PROGRAM, "--headless", "--root", root, "--script", script});
        ASSERT_GT(pid, 0);
        const auto start = std::chrono::steady_clock::now();
        // This process answers the second one's questions while it waits for it.
        int status = 0;
        for (int i = 0; i < 2000; ++i) {
          platform::test::Pump();
          if (waitpid(pid, &status, WNOHANG) == pid) {
            secondStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            break;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (secondStatus == -1) {
          kill(pid, SIGKILL);
          waitpid(pid, &status, 0);
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        platform::test::Pump();
      },
      [&] {
        HWND front = GetForegroundWindow();
        EXPECT_NE(front, other) << "the running copy came forward";
        EXPECT_TRUE(front == MainDialog() || GetWindow(front, GW_OWNER) == MainDialog());
        EXPECT_NE(TopLevelWindows().front(), other);
        DestroyWindow(other);
        ChooseFromMenuBar(1, 2);
      },
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(secondStatus, 0) << "the second start ends with exit code 0";
  EXPECT_LT(seconds, 5.0) << "at once";
  EXPECT_FALSE(std::filesystem::exists(shot)) << "the second start ran no main dialog of its own";
}

}  // namespace
