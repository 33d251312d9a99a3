// A dialog that hosts controls for the control tests, records what they tell it, and
// helpers that drive it with taps and keys through the headless back end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/controls/internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/window/internal.h"

namespace controls_test {

using platform::headless::Push;
using platform::headless::Step;

inline std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;  // "id:code" of WM_COMMAND, "down" for taps that reach the host
  return heard;
}

inline INT_PTR HostProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      Heard().push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
      return TRUE;
    case WM_LBUTTONDOWN: Heard().push_back("down"); return TRUE;
  }
  return FALSE;
}

inline POINT Centre(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void RunSteps() { platform::test::RunScript(); }

inline void Tap(HWND window) {
  const POINT c = Centre(window);
  Push(platform::headless::TapStep(c.x, c.y));
  RunSteps();
}

inline void Key(const std::string& name) {
  Push(platform::headless::KeyStep(name));
  RunSteps();
}

inline void Type(const std::string& text) {
  Push(platform::headless::TypeStep(text));
  RunSteps();
}

inline Step Down(int x, int y) { return Step{Step::Down, x, y, {}, {}}; }
inline Step Move(int x, int y) { return Step{Step::Move, x, y, {}, {}}; }
inline Step Up(int x, int y) { return Step{Step::Up, x, y, {}, {}}; }

inline std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 128 ? char(c) : '?');
  return out;
}

inline std::string TextOf(HWND window) {
  WCHAR text[256];
  GetWindowText(window, text, 256);
  return Narrow(text);
}

// Counts the pixels of the screen inside the window that are not white.
inline int InkIn(HWND window, RECT part = RECT{0, 0, 0, 0}) {
  RECT r;
  GetWindowRect(window, &r);
  if (!platform::RectEmpty(part)) r = RECT{r.left + part.left, r.top + part.top, r.left + part.right, r.top + part.bottom};
  const platform::gdi::Surface& screen = platform::win::S().screen;
  int ink = 0;
  for (LONG y = std::max<LONG>(0, r.top); y < std::min<LONG>(screen.height, r.bottom); ++y)
    for (LONG x = std::max<LONG>(0, r.left); x < std::min<LONG>(screen.width, r.right); ++x)
      if ((screen.At(int(x), int(y)) & 0xFFFFFF) != 0xFFFFFF) ++ink;
  return ink;
}

// Writes the screen to <WENDARO_SHOTS>/<name>.png when WENDARO_SHOTS names a folder, for
// looking at; with any other value to /tmp/<name>.png.
inline void Shot(const char* name) {
  const char* where = std::getenv("WENDARO_SHOTS");
  if (!where) return;
  const std::string folder = where[0] == '/' ? where : "/tmp";
  const std::string path = folder + "/" + name + ".png";
  platform::gdi::WritePng(platform::win::S().screen, path.c_str());
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::test::StartHeadless();
    Heard().clear();
  }
  void TearDown() override { platform::test::StopHeadless(); }

  // A visible dialog holding `controls`, at the top-left of the screen.
  HWND Host(std::vector<platform::layout::Control> controls, HINSTANCE module = nullptr, short cx = 137,
            short cy = 150) {
    platform::layout::Dialog layout{900, cx, cy, u"Host", 10, std::move(controls), WS_VISIBLE};
    bytes_ = platform::layout::BuildTemplate(layout);
    HWND dialog = CreateDialogIndirectParam(module, reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()), nullptr,
                                            HostProc, 0);
    platform::test::Pump();
    return dialog;
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace controls_test
