// The window system through the headless back end: message order, timers on the
// virtual clock, painting and exposure, cross-thread sends, modal dialogs and dialog units.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/system/clock.h"
#include "platform/window/dialog.h"
#include "platform/window/internal.h"
#include "platform/window/resources.h"
#include "platform/window/window.h"

using platform::headless::CallStep;
using platform::headless::Push;
using platform::headless::WaitStep;

namespace {

std::vector<std::string> logged;  // messages seen by the recording procedure

std::string Name(UINT m) {
  switch (m) {
    case WM_CREATE: return "create";
    case WM_SIZE: return "size";
    case WM_MOVE: return "move";
    case WM_SHOWWINDOW: return "show";
    case WM_ACTIVATE: return "activate";
    case WM_SETFOCUS: return "setfocus";
    case WM_KILLFOCUS: return "killfocus";
    case WM_DESTROY: return "destroy";
    case WM_NCDESTROY: return "ncdestroy";
    case WM_ERASEBKGND: return "erase";
    case WM_PAINT: return "paint";
    case WM_TIMER: return "timer";
    case WM_LBUTTONDOWN: return "down";
    case WM_LBUTTONUP: return "up";
  }
  return "";
}

LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  std::string n = Name(m);
  if (!n.empty()) {
    WCHAR text[32];
    GetWindowText(w, text, 32);
    std::string who;
    for (WCHAR* p = text; *p; ++p) who.push_back(char(*p));
    logged.push_back(who + ":" + n);
  }
  return DefWindowProc(w, m, wp, lp);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::test::StartHeadless();
    logged.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"Recorder";
    RegisterClass(&wc);
  }
  void TearDown() override {
    UnregisterClass(u"Recorder", nullptr);
    platform::test::StopHeadless();
  }
  static std::vector<std::string> Only(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : logged)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(WindowTest, CreateShowAndDestroyArriveInOrder) {
  HWND top = CreateWindow(u"Recorder", u"t", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindow(u"Recorder", u"c", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top,
                            reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_TRUE(top && child);
  EXPECT_EQ(GetDlgItem(top, 7), child);
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(child));
  std::vector<std::string> want = {"t:create", "t:size", "t:move", "t:show", "t:activate", "t:setfocus",
                                   "c:create", "c:size", "c:move", "c:show",
                                   "t:destroy", "c:destroy", "c:ncdestroy", "t:ncdestroy"};
  std::vector<std::string> got;
  for (auto& l : logged)
    if (l.find("erase") == std::string::npos && l.find("paint") == std::string::npos && l.find("killfocus") == std::string::npos)
      got.push_back(l);
  EXPECT_EQ(got, want);
}

TEST_F(WindowTest, ResizeSendsSizeWithTheNewClientArea) {
  HWND top = CreateWindow(u"Recorder", u"t", WS_VISIBLE | WS_BORDER, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  RECT client;
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 98);
  logged.clear();
  SetWindowPos(top, nullptr, 0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(Only("t:size").size(), 1u);
  SetWindowPos(top, nullptr, 0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(Only("t:size").size(), 1u) << "no size message when the size stays";
  POINT p{0, 0};
  ClientToScreen(top, &p);
  EXPECT_EQ(p.x, 1);
}

TEST_F(WindowTest, TimersFollowTheVirtualClock) {
  HWND top = CreateWindow(u"Recorder", u"t", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  SetTimer(top, 3, 1000, nullptr);
  SYSTEMTIME before, after;
  GetSystemTime(&before);
  Push(WaitStep(3500));
  EXPECT_TRUE(platform::test::RunScript());
  GetSystemTime(&after);
  EXPECT_EQ(Only("t:timer").size(), 3u);
  EXPECT_EQ((after.wSecond + 60 - before.wSecond) % 60, 3);
  KillTimer(top, 3);
  logged.clear();
  Push(WaitStep(5000));
  platform::test::RunScript();
  EXPECT_TRUE(Only("t:timer").empty());
}

TEST_F(WindowTest, InvalidationPaintsWithOrWithoutErase) {
  HWND top = CreateWindow(u"Recorder", u"t", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  platform::test::Pump();
  logged.clear();
  InvalidateRect(top, nullptr, FALSE);
  platform::test::Pump();
  EXPECT_EQ(logged, (std::vector<std::string>{"t:paint"}));
  logged.clear();
  InvalidateRect(top, nullptr, TRUE);
  platform::test::Pump();
  EXPECT_EQ(logged, (std::vector<std::string>{"t:paint", "t:erase"}));
}

TEST_F(WindowTest, CoveredWindowsDoNotPaintAndHidingExposesThem) {
  HWND below = CreateWindow(u"Recorder", u"b", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND above = CreateWindow(u"Recorder", u"a", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  platform::test::Pump();
  logged.clear();
  InvalidateRect(below, nullptr, FALSE);
  platform::test::Pump();
  EXPECT_TRUE(Only("b:paint").empty());
  ShowWindow(above, SW_HIDE);
  platform::test::Pump();
  EXPECT_EQ(Only("b:paint").size(), 1u);
  EXPECT_EQ(Only("b:erase").size(), 1u);
}

// Every window clips its children, as on the handheld platform, whatever its style: its own
// invalidation leaves them alone, an exposure repaints them, and its drawing never covers them.
TEST_F(WindowTest, EveryWindowClipsItsChildrenWhateverItsStyle) {
  for (DWORD style : {DWORD(0), DWORD(WS_CLIPCHILDREN)}) {
    logged.clear();
    HWND top = CreateWindow(u"Recorder", u"t", style, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    CreateWindow(u"Recorder", u"c", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, nullptr, nullptr, nullptr);
    ShowWindow(top, SW_SHOW);
    platform::test::Pump();
    EXPECT_EQ(Only("c:paint").size(), 1u) << "showing the parent exposes the child, style " << style;
    logged.clear();
    InvalidateRect(top, nullptr, TRUE);
    platform::test::Pump();
    EXPECT_EQ(logged, (std::vector<std::string>{"t:paint", "t:erase"})) << "style " << style;

    HDC dc = GetDC(top);
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(top, dc);
    const platform::gdi::Surface& screen = platform::win::S().screen;
    EXPECT_EQ(screen.At(5, 5), 0x000000u) << "the parent draws around its child, style " << style;
    EXPECT_EQ(screen.At(15, 15), 0xFFFFFFu) << "but never over it, style " << style;
    DestroyWindow(top);
  }
}

// A window draws the same area frame after frame: what its drawing leaves out follows its
// children as they move, hide and come back, and the windows above it.
TEST_F(WindowTest, DrawingFollowsChildrenAndWindowsAboveAsTheyChange) {
  HWND top = CreateWindow(u"Recorder", u"t", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindow(u"Recorder", u"c", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, nullptr, nullptr, nullptr);
  platform::test::Pump();
  const platform::gdi::Surface& screen = platform::win::S().screen;
  auto drawBlack = [&] {
    HDC dc = GetDC(top);
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(top, dc);
  };
  auto whiten = [&] {
    InvalidateRect(nullptr, nullptr, TRUE);
    platform::test::Pump();
  };
  struct Step { const char* name; std::function<void()> change; std::vector<POINT> black, white; } steps[] = {
      {"as created", [] {}, {{50, 50}, {65, 65}}, {{15, 15}}},
      {"child moved", [&] { MoveWindow(child, 60, 60, 20, 20, TRUE); }, {{15, 15}}, {{65, 65}}},
      {"child hidden", [&] { ShowWindow(child, SW_HIDE); }, {{15, 15}, {65, 65}}, {}},
      {"child shown", [&] { ShowWindow(child, SW_SHOW); }, {{15, 15}}, {{65, 65}}},
  };
  for (const Step& step : steps) {
    step.change();
    whiten();
    drawBlack();
    for (POINT p : step.black) EXPECT_EQ(screen.At(p.x, p.y), 0x000000u) << step.name << " at " << p.x << "," << p.y;
    for (POINT p : step.white) EXPECT_EQ(screen.At(p.x, p.y), 0xFFFFFFu) << step.name << " at " << p.x << "," << p.y;
  }
  HWND above = CreateWindow(u"Recorder", u"a", WS_VISIBLE, 40, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  whiten();
  drawBlack();
  EXPECT_EQ(screen.At(45, 5), 0xFFFFFFu) << "a window above is left alone";
  DestroyWindow(above);
  whiten();
  drawBlack();
  EXPECT_EQ(screen.At(45, 5), 0x000000u) << "and drawn over once it is gone";
  DestroyWindow(top);
}

TEST_F(WindowTest, TapsReachTheWindowUnderThePointInClientCoordinates) {
  HWND top = CreateWindow(u"Recorder", u"t", WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindow(u"Recorder", u"c", WS_CHILD | WS_VISIBLE, 50, 50, 20, 20, top, nullptr, nullptr, nullptr);
  (void)child;
  logged.clear();
  Push(platform::headless::TapStep(55, 58));
  platform::test::RunScript();
  EXPECT_EQ(Only("c:down").size(), 1u);
  EXPECT_EQ(Only("c:up").size(), 1u);
  EXPECT_TRUE(Only("t:down").empty());
}

// Re-queues itself until `done` holds, giving other threads real time between steps.
void PollUntil(std::function<bool()> done) {
  Push(CallStep([done] {
    if (!done()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      PollUntil(done);
    }
  }));
}

LRESULT AnswerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) return LRESULT(wp * 2);
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(WindowTest, SendFromAnotherThreadRunsOnTheInterfaceThread) {
  WNDCLASS wc{};
  wc.lpfnWndProc = AnswerProc;
  wc.lpszClassName = u"Answer";
  RegisterClass(&wc);
  HWND w = CreateWindow(u"Answer", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  std::atomic<LRESULT> answer{0};
  std::thread worker([&] { answer = SendMessage(w, WM_USER, 21, 0); });
  PollUntil([&] { return answer != 0; });
  platform::test::RunScript();
  worker.join();
  EXPECT_EQ(answer, 42);
  UnregisterClass(u"Answer", nullptr);
}

// A "sleep" step waits in real time while another thread's sends are handled, and the
// virtual clock goes on with it, so that a scripted run sees work on other threads end.
TEST_F(WindowTest, SleepStepServesOtherThreadsAndMovesTheClockWithRealTime) {
  WNDCLASS wc{};
  wc.lpfnWndProc = AnswerProc;
  wc.lpszClassName = u"Answer";
  RegisterClass(&wc);
  HWND w = CreateWindow(u"Answer", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  std::atomic<int> answered{0};
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (SendMessage(w, WM_USER, 21, 0) == 42) ++answered;
    }
  });
  const int64_t before = platform::clock::NowMs();
  std::vector<platform::headless::Step> steps;
  std::string error;
  ASSERT_TRUE(platform::headless::ParseScript("sleep 300\n", &steps, &error)) << error;
  Push(steps);
  EXPECT_TRUE(platform::test::RunScript());
  worker.join();
  EXPECT_EQ(answered, 3);
  EXPECT_GE(platform::clock::NowMs() - before, 300) << "the device clock moved on with the real one";
  for (const char* bad : {"sleep\n", "sleep -5\n", "sleep soon\n"})
    EXPECT_FALSE(platform::headless::ParseScript(bad, &steps, &error)) << bad;
  UnregisterClass(u"Answer", nullptr);
}

TEST(WindowStop, ThreadsWaitingOnTheInterfaceThreadAreAnsweredWhenItStops) {
  platform::test::StartHeadless();
  WNDCLASS wc{};
  wc.lpfnWndProc = AnswerProc;
  wc.lpszClassName = u"Answer";
  RegisterClass(&wc);
  HWND w = CreateWindow(u"Answer", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  std::atomic<int> state{0};
  std::thread worker([&] {
    state = 1;
    LRESULT r = SendMessage(w, WM_USER, 21, 0);  // never handled: nobody pumps
    state = r == 0 ? 2 : 3;
  });
  while (state == 0) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  platform::test::StopHeadless();
  worker.join();
  EXPECT_EQ(state, 2);
  UnregisterClass(u"Answer", nullptr);
}

INT_PTR EndOnCommandProc(HWND d, UINT m, WPARAM wp, LPARAM) {
  if (m == WM_INITDIALOG) return TRUE;
  if (m == WM_COMMAND) {
    EndDialog(d, INT_PTR(LOWORD(wp)));
    return TRUE;
  }
  return FALSE;
}

TEST_F(WindowTest, ModalDialogReturnsItsResultAndServesOtherThreads) {
  platform::layout::Dialog layout{500, 100, 50, u"Modal", 10, {}};
  std::vector<uint8_t> bytes = platform::layout::BuildTemplate(layout);
  std::atomic<int> sentDuringModal{0};
  std::thread worker;
  Push(CallStep([&] {
    HWND dialog = GetActiveWindow();
    worker = std::thread([&, dialog] {
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(42, 0), 0);
      sentDuringModal = 1;
    });
  }));
  PollUntil([&] { return sentDuringModal == 1; });
  INT_PTR result = DialogBoxIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                          nullptr, EndOnCommandProc, 0);
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(sentDuringModal, 1);
}

TEST_F(WindowTest, DialogUnitsFollowTheFontAndTheResolution) {
  platform::layout::Dialog layout{501, 158, 168, u"Units", 10, {}};
  std::vector<uint8_t> bytes = platform::layout::BuildTemplate(layout);
  HWND d = CreateDialogIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr,
                                     EndOnCommandProc, 0);
  ASSERT_TRUE(d);
  struct Case { RECT units; RECT pixels; } cases[] = {
      {{0, 2, 137, 151}, {0, 4, 238, 264}},
      {{4, 8, 8, 16}, {7, 14, 14, 28}},
      {{-4, 0, 0, 0}, {-7, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    RECT r = c.units;
    MapDialogRect(d, &r);
    EXPECT_EQ(r.left, c.pixels.left);
    EXPECT_EQ(r.top, c.pixels.top);
    EXPECT_EQ(r.right, c.pixels.right);
    EXPECT_EQ(r.bottom, c.pixels.bottom);
  }
  RECT size;
  GetWindowRect(d, &size);
  EXPECT_EQ(size.right - size.left, 275);  // 158 × 160/23 / 4 = 274.8
  DestroyWindow(d);
  platform::win::SetScreen(480, 640, 192);
  HWND big = CreateDialogIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr,
                                       EndOnCommandProc, 0);
  RECT tab{0, 2, 137, 151};
  MapDialogRect(big, &tab);
  EXPECT_EQ(tab.right, 477);  // 137 × 320/23 / 4 = 476.5
  EXPECT_EQ(tab.bottom, 529);  // 151 × 3.5 = 528.5
}

LRESULT LeakyPainterProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 50, 50);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(memory, pen);
    POINT line[2] = {{0, 0}, {40, 40}};
    Polyline(memory, line, 2);
    BitBlt(dc, 0, 0, 50, 50, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldPen);
    DeleteObject(pen);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(WindowTest, AThousandPaintsLeaveNoDrawingObjectsBehind) {
  WNDCLASS wc{};
  wc.lpfnWndProc = LeakyPainterProc;
  wc.lpszClassName = u"Painter";
  RegisterClass(&wc);
  HWND w = CreateWindow(u"Painter", u"", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  platform::test::Pump();
  auto before = platform::gdi::CountLiveObjects();
  for (int i = 0; i < 1000; ++i) {
    InvalidateRect(w, nullptr, TRUE);
    platform::test::Pump();
  }
  auto after = platform::gdi::CountLiveObjects();
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.bitmaps, before.bitmaps);
  EXPECT_EQ(after.pens, before.pens);
  EXPECT_EQ(after.brushes, before.brushes);
  EXPECT_EQ(platform::win::S().screen.At(20, 20), 0x000000u) << "the line reached the screen";
  UnregisterClass(u"Painter", nullptr);
}

TEST_F(WindowTest, DestroyingAnActiveOwnedWindowGivesTheActivationBackToItsOwner) {
  HWND owner = CreateWindow(u"Recorder", u"o", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND other = CreateWindow(u"Recorder", u"x", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND owned = CreateWindow(u"Recorder", u"w", WS_VISIBLE, 10, 10, 50, 50, owner, nullptr, nullptr, nullptr);
  SetForegroundWindow(owned);
  ASSERT_EQ(GetActiveWindow(), owned);
  DestroyWindow(owned);
  EXPECT_EQ(GetActiveWindow(), owner) << "not the front-most window " << other;
}

TEST_F(WindowTest, FocusMovedIntoAnotherWindowIsLostByTheControlThatHadIt) {
  HWND a = CreateWindow(u"Recorder", u"a", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND inA = CreateWindow(u"Recorder", u"ca", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, a, nullptr, nullptr, nullptr);
  HWND b = CreateWindow(u"Recorder", u"b", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND inB = CreateWindow(u"Recorder", u"cb", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, b, nullptr, nullptr, nullptr);
  SetFocus(inA);
  ASSERT_EQ(GetFocus(), inA);
  logged.clear();
  SetFocus(inB);
  EXPECT_EQ(GetFocus(), inB);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(Only("ca:"), std::vector<std::string>{"ca:killfocus"}) << "a control that draws its focus must hear of it";
  EXPECT_EQ(Only("cb:"), std::vector<std::string>{"cb:setfocus"});
  // And back again.
  logged.clear();
  SetFocus(a);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(Only("cb:"), std::vector<std::string>{"cb:killfocus"});
}

TEST_F(WindowTest, QuitEndsTheLoopWithItsCode) {
  Push(CallStep([] { PostQuitMessage(7); }));
  int code = -1;
  EXPECT_FALSE(platform::test::RunScript(&code));
  EXPECT_EQ(code, 7);
}

TEST_F(WindowTest, AcceleratorsTurnKeysIntoCommands) {
  HWND top = CreateWindow(u"Recorder", u"t", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'A', 40022}, {FVIRTKEY | FCONTROL, 'Q', 1}};
  HACCEL accel = CreateAcceleratorTable(table, 2);
  std::vector<WPARAM> commands;
  Push(platform::headless::KeyStep("Ctrl+Q"));
  Push(platform::headless::KeyStep("a"));
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_KEYDOWN && msg.wParam != VK_CONTROL) {
      int before = int(logged.size());
      (void)before;
    }
    if (TranslateAccelerator(top, accel, &msg)) {
      commands.push_back(1);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_EQ(commands.size(), 1u) << "Ctrl+Q matches, a plain a does not";
  DestroyAcceleratorTable(accel);
}

}  // namespace
