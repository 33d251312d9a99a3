// Test harness for the list-like controls: a headless screen, a host window that records
// the notices its controls send, helpers to run scripted input and to take screenshots.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/internal.h"

namespace harness {

using platform::headless::Push;
using platform::headless::Step;

// One notice the host received: WM_COMMAND (id, code) or WM_NOTIFY (id, code).
struct Notice {
  UINT message;
  UINT id;
  UINT code;
  bool operator==(const Notice& o) const { return message == o.message && id == o.id && code == o.code; }
};

inline std::vector<Notice>& Log() {
  static std::vector<Notice> log;
  return log;
}
inline LRESULT& NotifyAnswer() {  // what the host answers to WM_NOTIFY
  static LRESULT answer = 0;
  return answer;
}
// Called for WM_USER on the host, so that tests can run code inside the message loop.
inline std::function<void(HWND)>& OnUser() {
  static std::function<void(HWND)> call;
  return call;
}

inline LRESULT HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_COMMAND: Log().push_back({WM_COMMAND, LOWORD(wp), HIWORD(wp)}); return 0;
    case WM_NOTIFY: {
      const NMHDR* h = reinterpret_cast<const NMHDR*>(lp);
      Log().push_back({WM_NOTIFY, UINT(h->idFrom), h->code});
      return NotifyAnswer();
    }
    case WM_USER:
      if (OnUser()) OnUser()(w);
      return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

inline std::vector<UINT> Codes(UINT message) {
  std::vector<UINT> out;
  for (const Notice& n : Log())
    if (n.message == message) out.push_back(n.code);
  return out;
}

inline std::vector<UINT> CodesExcept(UINT message, std::vector<UINT> ignore) {
  std::vector<UINT> out;
  for (UINT c : Codes(message))
    if (std::find(ignore.begin(), ignore.end(), c) == ignore.end()) out.push_back(c);
  return out;
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::test::StartHeadless(240 * Dpi() / 96, 320 * Dpi() / 96, Dpi());
    WNDCLASS wc{};
    wc.lpfnWndProc = HostProc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"ListsTestHost";
    RegisterClass(&wc);  // once per process; later calls fail harmlessly
    host = CreateWindowEx(0, u"ListsTestHost", u"host", WS_POPUP | WS_VISIBLE, 0, 0, 240 * Dpi() / 96, 320 * Dpi() / 96, nullptr, nullptr,
                          nullptr, nullptr);
    font = platform::gdi::CreateDialogFont(u"System", 10, Dpi());
    Log().clear();
    NotifyAnswer() = 0;
    OnUser() = nullptr;
  }
  void TearDown() override {
    platform::test::StopHeadless();
    DeleteObject(font);
  }
  virtual int Dpi() const { return 96; }

  HWND Child(const WCHAR* cls, DWORD style, int x, int y, int w, int h, int id, DWORD ex = 0) {
    HWND c = CreateWindowEx(ex, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, w, h, host, HMENU(UINT_PTR(id)),
                            nullptr, nullptr);
    SendMessage(c, WM_SETFONT, WPARAM(font), FALSE);
    return c;
  }

  // Runs the steps through the headless back end until they are used up.
  static void Run(std::vector<Step> steps) {
    Push(std::move(steps));
    EXPECT_TRUE(platform::test::RunScript());
  }

  // With WENDARO_SHOTS set, paints everything and writes /tmp/wendaro-<name>.png.
  static void Shot(const std::string& name) {
    if (!std::getenv("WENDARO_SHOTS")) return;
    platform::test::Pump();
    const std::string path = "/tmp/wendaro-" + name + ".png";
    EXPECT_TRUE(platform::gdi::WritePng(platform::win::S().screen, path.c_str())) << path;
  }

  // The top-level window of a class other than the host's (the drop-down list, a menu).
  static HWND TopLevelOfClass(const std::u16string& cls) {
    for (platform::win::Window* t : platform::win::S().topLevels)
      if (t->className == cls && (t->style & WS_VISIBLE)) return t->handle;
    return nullptr;
  }

  static RECT WindowRect(HWND w) {
    RECT r{0, 0, 0, 0};
    GetWindowRect(w, &r);
    return r;
  }

  HWND host = nullptr;
  HFONT font = nullptr;
};

inline platform::headless::Step Tap(int x, int y) { return platform::headless::TapStep(x, y); }
inline platform::headless::Step Key(const char* k) { return platform::headless::KeyStep(k); }
inline platform::headless::Step Type(const char* t) { return platform::headless::TypeStep(t); }
inline platform::headless::Step Wait(int ms) { return platform::headless::WaitStep(ms); }
inline platform::headless::Step Call(std::function<void()> f) { return platform::headless::CallStep(std::move(f)); }

}  // namespace harness
