// The Map page through the headless back end with its real procedure: the UTC texts, the
// timer's life, what each screen shape shows, the clock hands, and that painting leaks
// no drawing objects. With WENDARO_SHOTS set to a folder it also writes screenshots of
// the page in the three shapes at a June and a December instant.
#include "daynight/map_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backends/headless/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/system/clock.h"
#include "platform/window/internal.h"
#include "platform/window/resources.h"
#include "shell/screen_layout.h"

namespace {

// The program's module, made once per process as the program's start makes it.
HINSTANCE ProgramModule() {
  static HINSTANCE module = platform::resources::CreateModule("wendaro");
  return module;
}

const uint32_t kWhite = 0xFFFFFF;
const uint32_t kBlack = 0x000000;

std::string Narrow(const WCHAR* text) {
  std::string out;
  for (; *text; ++text) out.push_back(*text < 128 ? char(*text) : '?');
  return out;
}

uint32_t MapPageTestPixel(int x, int y);

// The owner of the page, as the main dialog is; it notes whether timer 2 of the page was
// still registered when the page's close request arrived.
HWND mapPage = nullptr;
int closeRequests = 0;
bool timerAliveAtClose = false;

bool PageTimerRegistered() {
  for (const platform::win::Timer& t : platform::win::S().timers)
    if (t.window == mapPage && t.id == MAP_TIMER_ID) return true;
  return false;
}

LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    ++closeRequests;
    timerAliveAtClose = PageTimerRegistered();
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class MapPageTest : public ::testing::Test {
 protected:
  void TearDown() override { Stop(); }

  void Stop() {
    if (!started_) return;
    platform::test::StopHeadless();
    started_ = false;
    mapPage = nullptr;
  }

  // Starts the device with a screen of width x height at `utc`, installs the pictures and
  // creates the page from the template of the screen's shape, placed under the navigation
  // bar as the shell places pages. `show` false leaves it as created, before any message loop.
  HWND Start(int width, int height, const char* utc, bool show = true, int dpi = 96) {
    platform::test::StartHeadless(width, height, dpi, utc);
    started_ = true;
    platform::clock::SetLocalTimeZone("UTC");
    closeRequests = 0;
    timerAliveAtClose = false;
    Install();
    HINSTANCE module = ProgramModule();
    RegisterMapPageLayouts(module);
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = u"MapTestOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow(u"MapTestOwner", u"owner", 0, 0, 0, 10, 10, nullptr, nullptr, module, nullptr);
    const int id = TemplateForLayout(IDD_MAP_PORTRAIT, IDD_MAP_LANDSCAPE, IDD_MAP_SQUARE);
    mapPage = CreateDialogParam(module, MAKEINTRESOURCE(id), owner_, MapPageProc, 0);
    EXPECT_NE(mapPage, nullptr);
    if (show) {
      const int bar = 26 * dpi / 96;
      SetWindowPos(mapPage, HWND_TOP, 0, bar, width, height - 2 * bar, SWP_SHOWWINDOW);
      platform::test::Pump();
    }
    return mapPage;
  }

  // The installed pictures, in the device's program directory.
  static void Install() {
    const char* source = std::getenv("WENDARO_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through CTest, which sets WENDARO_SOURCE_DIR";
    const std::filesystem::path dir = platform::test::DeviceRoot() + "/Program Files/Tarvo/Wendaro";
    std::filesystem::create_directories(dir);
    for (const char* name : {"worldmap.bmp", "clock1_big.bmp", "clock1_small.bmp", "worldmap@2x.bmp",
                             "clock1_big@2x.bmp", "clock1_small@2x.bmp"})
      std::filesystem::copy_file(std::filesystem::path(source) / "data/install" / name, dir / name,
                                 std::filesystem::copy_options::overwrite_existing);
  }

  static std::string Text(int id) {
    WCHAR text[64];
    GetDlgItemText(mapPage, id, text, 64);
    return Narrow(text);
  }

  // The screen pixel at (x, y) of the page's client area.
  static uint32_t Pixel(int x, int y) {
    POINT p{x, y};
    ClientToScreen(mapPage, &p);
    return platform::win::S().screen.At(int(p.x), int(p.y)) & 0xFFFFFF;
  }

  // Pixels inside a control that are not white: its text drawn on the screen.
  static int InkOf(int id) {
    RECT r;
    GetWindowRect(GetDlgItem(mapPage, id), &r);
    const platform::gdi::Surface& screen = platform::win::S().screen;
    int ink = 0;
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, screen.height); ++y)
      for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, screen.width); ++x)
        if ((screen.At(int(x), int(y)) & 0xFFFFFF) != kWhite) ++ink;
    return ink;
  }

  // Lets the page tick once: the clock moves a second and the repaint is done.
  static void Tick() {
    platform::headless::Push(platform::headless::WaitStep(1000));
    platform::test::RunScript();
  }

  HWND owner_ = nullptr;
  bool started_ = false;
};

uint32_t MapPageTestPixel(int x, int y) {
  POINT p{x, y};
  ClientToScreen(mapPage, &p);
  return platform::win::S().screen.At(int(p.x), int(p.y)) & 0xFFFFFF;
}

TEST_F(MapPageTest, TextsShowUtcNotLocalTime) {
  Start(240, 320, "2007-04-05T09:05:03Z");
  platform::clock::SetLocalTimeZone("Asia/Kolkata");  // 14:35 local
  Tick();
  Tick();
  EXPECT_EQ(Text(IDC_MAP_TIME), "09:05:05");
  EXPECT_EQ(Text(IDC_MAP_DATE), "04/05 Thursday");
}

TEST_F(MapPageTest, InitialisationSetsTheTextsAtOnce) {
  struct Case { int width, height; } cases[] = {{240, 320}, {320, 240}, {240, 240}};
  for (const Case& c : cases) {
    Start(c.width, c.height, "2007-04-05T09:05:03Z", false);
    platform::clock::SetLocalTimeZone("Asia/Kolkata");
    EXPECT_EQ(Text(IDC_MAP_TIME), "09:05:03") << c.width << "x" << c.height;
    EXPECT_EQ(Text(IDC_MAP_DATE), "04/05 Thursday") << c.width << "x" << c.height;
    Stop();
  }
}

TEST_F(MapPageTest, DayNamesFollowTheWeek) {
  struct Case { const char* utc; const char* date; } cases[] = {
      {"2007-04-01T00:00:00Z", "04/01 Sunday"},    {"2007-04-02T23:59:59Z", "04/02 Monday"},
      {"2007-04-03T12:00:00Z", "04/03 Tuesday"},   {"2007-04-04T12:00:00Z", "04/04 Wednesday"},
      {"2007-04-06T12:00:00Z", "04/06 Friday"},    {"2007-12-29T12:00:00Z", "12/29 Saturday"},
  };
  for (const Case& c : cases) {
    Start(240, 320, c.utc, false);
    EXPECT_EQ(Text(IDC_MAP_DATE), c.date) << c.utc;
    Stop();
  }
}

// The longest dates the page writes stay on one line of their label, and the label on the
// screen, in every shape.
TEST_F(MapPageTest, TheLongestDatesFitTheirLabelOnTheScreen) {
  struct Case { int width, height; const char* utc; const char* date; int dpi; } cases[] = {
      {320, 240, "2006-06-21T12:00:00Z", "06/21 Wednesday", 96}, {320, 240, "2007-06-21T12:00:00Z", "06/21 Thursday", 96},
      {320, 240, "2008-06-21T12:00:00Z", "06/21 Saturday", 96},  {240, 320, "2006-06-21T12:00:00Z", "06/21 Wednesday", 96},
      {240, 240, "2006-06-21T12:00:00Z", "06/21 Wednesday", 96}, {640, 480, "2006-06-21T12:00:00Z", "06/21 Wednesday", 192},
  };
  for (const Case& c : cases) {
    Start(c.width, c.height, c.utc, true, c.dpi);
    ASSERT_EQ(Text(IDC_MAP_DATE), c.date);
    HWND label = GetDlgItem(mapPage, IDC_MAP_DATE);
    RECT client{}, onScreen{};
    GetClientRect(label, &client);
    GetWindowRect(label, &onScreen);
    WCHAR text[64];
    GetWindowText(label, text, 64);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, HFONT(SendMessage(label, WM_GETFONT, 0, 0)));
    RECT line{0, 0, 0, 0};
    DrawText(dc, text, -1, &line, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    EXPECT_LE(line.right, client.right) << c.date << " at " << c.width << "x" << c.height;
    EXPECT_LE(line.bottom, client.bottom) << c.date;
    EXPECT_LE(onScreen.right, c.width) << "the label ends on the screen, " << c.width << "x" << c.height;
    Stop();
  }
}

// The page's pixels at (x, y) and their colours, over `box` of the client area.
std::vector<uint32_t> Pixels(RECT box) {
  std::vector<uint32_t> out;
  for (LONG y = box.top; y < box.bottom; ++y)
    for (LONG x = box.left; x < box.right; ++x) out.push_back(MapPageTestPixel(int(x), int(y)));
  return out;
}

// At 192 dpi the map comes from its own 480 x 280 picture, the overlay and the clock stand
// at twice their places, and every black pixel (lines, hands) has its counterpart in the
// 96-dpi frame within a pixel, both ways.
TEST_F(MapPageTest, At192DpiThePageIsItsDoubleWithinAPixel) {
  const RECT area{0, 0, 240, 240};  // the map and the portrait clock
  std::vector<uint32_t> frame[2];
  for (int scale : {1, 2}) {
    Start(240 * scale, 320 * scale, "2007-06-21T12:00:00Z", true, 96 * scale);
    Tick();
    frame[scale - 1] = Pixels(RECT{0, 0, area.right * scale, area.bottom * scale});
    if (scale == 2) {
      HBITMAP map = SHLoadDIBitmap(u"\\Program Files\\Tarvo\\Wendaro\\worldmap.bmp");
      BITMAP info{};
      GetObject(map, sizeof info, &info);
      EXPECT_EQ(info.bmWidth, 480) << "the map drawn for 192 dpi";
      const uint32_t* bits = static_cast<const uint32_t*>(info.bmBits);
      int same = 0, counted = 0;
      for (int y = 0; y < 280; y += 3)
        for (int x = 0; x < 480; x += 3) {
          const uint32_t p = Pixel(x, y);
          if (p == kBlack) continue;  // the overlay
          ++counted;
          same += p == (bits[y * 480 + x] & 0xFFFFFF);
        }
      EXPECT_GT(same, counted * 9 / 10) << "the 480 x 280 picture, not the small one enlarged";
      DeleteObject(map);
    }
    Stop();
  }
  // The map and the clock's square; the texts beside the clock are drawn by the font anew.
  auto pictured = [](int x, int y) { return y < 140 || x < 101; };
  auto black = [&](int scale, int x, int y) {
    return pictured(x / scale, y / scale) && frame[scale - 1][size_t(y) * size_t(area.right * scale) + size_t(x)] == kBlack;
  };
  int strays = 0, counted = 0;
  for (int y = 1; y < area.bottom - 1; ++y)
    for (int x = 1; x < area.right - 1; ++x) {
      if (!black(1, x, y)) continue;
      ++counted;
      bool near = false;
      for (int dy = -2; dy <= 3 && !near; ++dy)
        for (int dx = -2; dx <= 3 && !near; ++dx) near = black(2, 2 * x + dx, 2 * y + dy);
      strays += !near;
    }
  for (int y = 2; y < 2 * area.bottom - 2; ++y)
    for (int x = 2; x < 2 * area.right - 2; ++x) {
      if (!black(2, x, y)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = black(1, x / 2 + dx, y / 2 + dy);
      strays += !near;
    }
  EXPECT_GT(counted, 500) << "the overlay and the hands";
  EXPECT_EQ(strays, 0);
}

TEST_F(MapPageTest, CloseEndsTheLoopAndTheTimerStays) {
  Start(240, 320, "2007-04-05T09:05:03Z");
  EXPECT_TRUE(PageTimerRegistered());
  platform::headless::Push(platform::headless::CallStep([] { SendMessage(mapPage, WM_CLOSE, 0, 0); }));
  int exitCode = -1;
  EXPECT_FALSE(platform::test::RunScript(&exitCode));  // the quit message ended the loop
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(PageTimerRegistered());
  EXPECT_EQ(closeRequests, 0);  // the page's own close does not involve the main window
}

TEST_F(MapPageTest, OkStopsTheTimerBeforeClosingTheMainWindow) {
  Start(240, 320, "2007-04-05T09:05:03Z");
  SendMessage(mapPage, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(closeRequests, 1);
  EXPECT_FALSE(timerAliveAtClose);
  EXPECT_FALSE(PageTimerRegistered());
  // Other commands leave the timer running and the main window alone.
  SetTimer(mapPage, MAP_TIMER_ID, MAP_TIMER_PERIOD, nullptr);
  SendMessage(mapPage, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  EXPECT_EQ(closeRequests, 1);
  EXPECT_TRUE(PageTimerRegistered());
}

TEST_F(MapPageTest, TimerRepaintsAndRewritesTheTexts) {
  Start(240, 320, "2007-04-05T09:05:03Z");
  SetDlgItemText(mapPage, IDC_MAP_TIME, u"x");
  Tick();
  EXPECT_EQ(Text(IDC_MAP_TIME), "09:05:04");
  EXPECT_GT(InkOf(IDC_MAP_TIME), 0);
  // Any timer id does it.
  SetDlgItemText(mapPage, IDC_MAP_TIME, u"x");
  SendMessage(mapPage, WM_TIMER, 7, 0);
  EXPECT_EQ(Text(IDC_MAP_TIME), "09:05:04");
}

// The map's water colour where the overlay draws nothing at this instant.
bool MapShown(int x, int y) {
  const uint32_t p = [&] {
    POINT pt{x, y};
    ClientToScreen(mapPage, &pt);
    return platform::win::S().screen.At(int(pt.x), int(pt.y)) & 0xFFFFFF;
  }();
  return p != kWhite && p != kBlack;
}

TEST_F(MapPageTest, SquareScreenShowsMapOverlayAndTextsButNoClock) {
  Start(240, 240, "2007-06-21T12:00:00Z");
  Tick();
  EXPECT_EQ(Text(IDC_MAP_TIME), "12:00:01");
  EXPECT_GT(InkOf(IDC_MAP_TIME), 0);
  EXPECT_GT(InkOf(IDC_MAP_DATE), 0);
  EXPECT_GT(InkOf(65535), 0);  // "GMT London, Dubin"
  // The map, with the dashes of the arctic circle on it (x 0-1 of every 4, row 17).
  EXPECT_TRUE(MapShown(30, 5));
  EXPECT_EQ(Pixel(1, 17), kBlack);
  EXPECT_TRUE(MapShown(3, 17) || Pixel(3, 17) == kBlack);
  // Nothing where the portrait clock would stand, below the texts.
  RECT client;
  GetClientRect(mapPage, &client);
  int ink = 0;
  for (int y = 160; y < std::min<int>(240, client.bottom); ++y)
    for (int x = 1; x < 101; ++x) ink += Pixel(x, y) != kWhite;
  EXPECT_EQ(ink, 0);
}

TEST_F(MapPageTest, LandscapeShowsTheSmallClock) {
  Start(320, 240, "2007-06-21T12:00:00Z");
  const int label = InkOf(65535);
  Tick();
  Tick();
  // The label reaches past the map's edge; the frames leave the part out there as it was.
  EXPECT_GT(label, 0);
  EXPECT_EQ(InkOf(65535), label);
  // The small face's dial (not white) beside the map; its black corners leave white.
  EXPECT_NE(Pixel(270, 40), kWhite);
  EXPECT_EQ(Pixel(245, 25), kWhite);
  // The small hands, all near twelve at 12:00:02, stand on the centre (270, 50).
  EXPECT_EQ(Pixel(270, 35), kBlack);
  EXPECT_NE(Pixel(270, 65), kBlack);
}

TEST_F(MapPageTest, AFrameOfNoSizeDrawsNothingAndLeaksNothing) {
  // The shell's size message before it moves the page carries 0 x 0.
  Start(240, 320, "2007-06-21T12:00:00Z");
  const platform::gdi::LiveObjects before = platform::gdi::CountLiveObjects();
  SendMessage(mapPage, WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
  InvalidateRect(mapPage, nullptr, TRUE);
  UpdateWindow(mapPage);
  const platform::gdi::LiveObjects after = platform::gdi::CountLiveObjects();
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.bitmaps, before.bitmaps);
  RECT client;
  GetClientRect(mapPage, &client);
  SendMessage(mapPage, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  Tick();
  EXPECT_TRUE(MapShown(30, 5));
}

TEST_F(MapPageTest, PortraitClockHandsStandAtTheirCentre) {
  // The second hand points right at 15 s and left at 45 s, 40 pixels long from (50, 190).
  struct Case { const char* utc; int x; } cases[] = {
      {"2007-04-05T12:00:14Z", 85}, {"2007-04-05T12:00:44Z", 15}};
  for (const Case& c : cases) {
    Start(240, 320, c.utc);
    Tick();
    EXPECT_EQ(Pixel(c.x, 190), kBlack) << c.utc;
    EXPECT_NE(Pixel(100 - c.x, 190), kBlack) << c.utc;  // the other side holds no hand
    EXPECT_NE(Pixel(50, 150), kWhite) << c.utc;         // the big face above the hands
    Stop();
  }
}

TEST_F(MapPageTest, AThousandPaintsLeakNoDrawingObjects) {
  Start(240, 320, "2007-06-21T12:00:00Z");
  Tick();
  const platform::gdi::LiveObjects before = platform::gdi::CountLiveObjects();
  for (int i = 0; i < 1000; ++i) {
    InvalidateRect(mapPage, nullptr, TRUE);
    UpdateWindow(mapPage);
  }
  const platform::gdi::LiveObjects after = platform::gdi::CountLiveObjects();
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.bitmaps, before.bitmaps);
  EXPECT_EQ(after.pens, before.pens);
  EXPECT_EQ(after.brushes, before.brushes);
  EXPECT_EQ(after.fonts, before.fonts);
  EXPECT_EQ(after.icons, before.icons);
}

TEST_F(MapPageTest, WithoutPicturesTheOverlayStandsOnWhite) {
  Start(240, 320, "2007-06-21T12:00:00Z");
  std::filesystem::remove_all(platform::test::DeviceRoot() + "/Program Files/Tarvo/Wendaro");
  Tick();
  EXPECT_EQ(Pixel(30, 5), kWhite);
  EXPECT_EQ(Pixel(1, 17), kBlack);
  EXPECT_EQ(Pixel(50, 150), kWhite);
}

// Screenshots for looking at, when WENDARO_SHOTS names a folder.
TEST_F(MapPageTest, Screenshots) {
  const char* folder = std::getenv("WENDARO_SHOTS");
  if (folder == nullptr) GTEST_SKIP() << "set WENDARO_SHOTS to a folder to write them";
  struct Shape { const char* name; int width, height; } shapes[] = {
      {"portrait", 240, 320}, {"landscape", 320, 240}, {"square", 240, 240}};
  struct Instant { const char* name; const char* utc; } instants[] = {
      {"june", "2007-06-21T11:59:59Z"}, {"december", "2007-12-20T23:59:59Z"}};
  for (const Instant& i : instants)
    for (const Shape& s : shapes) {
      Start(s.width, s.height, i.utc);
      Tick();  // the frame of the instant itself
      const std::string path = std::string(folder) + "/map_" + s.name + "_" + i.name + ".png";
      EXPECT_TRUE(platform::gdi::WritePng(platform::win::S().screen, path.c_str())) << path;
      Stop();
    }
}

}  // namespace
