// A page of the main window on the headless screen, created the way the shell creates it
// (owned by a window, from the template of the screen's shape, then shown), with helpers
// that drive it by taps, keys and typing and read what its controls show.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/shell/shell.h"
#include "platform/window/internal.h"
#include "platform/window/resources.h"
#include "shell/screen_layout.h"

namespace page_test {

using platform::headless::Push;
using platform::headless::Step;

struct Shape {
  const char* name;
  int width, height;
};
inline const Shape kPortrait{"portrait", 240, 320};
inline const Shape kLandscape{"landscape", 320, 240};
inline const Shape kSquare{"square", 240, 240};

inline int ownerCloses = 0;  // close requests the page passed on to its owner

inline LRESULT OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_CLOSE) {
    ++ownerCloses;
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

inline std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 128 ? char(c) : '?');
  return out;
}

inline std::string Show(const RECT& r) {
  std::ostringstream out;
  out << r.left << "," << r.top << " " << (r.right - r.left) << "x" << (r.bottom - r.top);
  return out.str();
}

inline std::string WindowRectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return Show(r);
}

class PageHarness : public ::testing::Test {
 protected:
  void TearDown() override { Stop(); }

  // The page's templates go into the program's module here.
  virtual void RegisterLayouts(HINSTANCE module) = 0;

  void Start(const Shape& shape = kPortrait, int dpi = 96) {
    Stop();
    platform::test::StartHeadless(shape.width * dpi / 96, shape.height * dpi / 96, dpi);
    module_ = platform::resources::CreateModule("wendaro");
    RegisterLayouts(module_);
    programDir_ = platform::test::DeviceRoot() + "/Program Files/Tarvo/Wendaro/";
    std::filesystem::create_directories(programDir_);
    started_ = true;
  }

  void Stop() {
    if (!started_) return;
    if (IsWindow(page_)) DestroyWindow(page_);
    if (IsWindow(owner_)) DestroyWindow(owner_);
    page_ = owner_ = nullptr;
    platform::test::StopHeadless();
    platform::resources::DestroyModule(module_);
    started_ = false;
  }

  // Creates the page as the shell does and handles everything due.
  HWND Open(DLGPROC proc, int portrait, int landscape, int square) {
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = u"PageTestOwner";
    RegisterClass(&wc);
    owner_ = CreateWindowEx(0, u"PageTestOwner", u"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    ownerCloses = 0;
    page_ = CreateDialogParam(module_, MAKEINTRESOURCE(TemplateForLayout(portrait, landscape, square)), owner_, proc,
                              0);
    EXPECT_NE(page_, nullptr);
    SetWindowPos(page_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    platform::test::Pump();
    return page_;
  }

  static void Run(std::vector<Step> steps) {
    Push(std::move(steps));
    EXPECT_TRUE(platform::test::RunScript());
  }
  static POINT Centre(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static void TapAt(POINT p) { Run({platform::headless::TapStep(p.x, p.y)}); }
  static void Tap(HWND w) { TapAt(Centre(w)); }
  static void Key(const std::string& name, int times = 1) {
    for (int i = 0; i < times; ++i) Run({platform::headless::KeyStep(name)});
  }
  static void Type(const std::string& text) { Run({platform::headless::TypeStep(text)}); }
  static void Rotate() { Run({platform::headless::RotateStep()}); }
  static void TapOk() { TapAt(POINT{GetSystemMetrics(SM_CXSCREEN) - 18, 12}); }

  HWND Item(int id) const { return GetDlgItem(page_, id); }
  // A control under the raised input panel is tapped as a person does: first the panel
  // goes down, as the menu bar's input-panel button does it.
  void Tap(int id) const {
    const POINT at = Centre(Item(id));
    if (InputPanelUp() && PtInRect(InputPanelRect(), at)) {
      SipShowIM(SIPF_OFF);
      platform::test::Pump();
    }
    TapAt(at);
  }
  std::string Text(int id) const { return TextOf(Item(id)); }
  static std::string TextOf(HWND w) {
    WCHAR text[256] = {};
    GetWindowText(w, text, 256);
    return Narrow(text);
  }

  // Empties an edit box and types `text` into it, as a person does: tap, End, backspaces.
  void Retype(int id, const std::string& text) const {
    Tap(id);
    Key("End");
    Key("Backspace", int(Text(id).size()));
    if (!text.empty()) Type(text);
  }

  // The entries of a drop-down list and its selected entry.
  std::vector<std::string> Entries(int id) const {
    std::vector<std::string> out;
    const int n = int(SendDlgItemMessage(page_, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[64] = {};
      SendDlgItemMessage(page_, id, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
      out.push_back(Narrow(text));
    }
    return out;
  }
  std::string Selected(int id) const {
    const LRESULT i = SendDlgItemMessage(page_, id, CB_GETCURSEL, 0, 0);
    if (i < 0) return "(none)";
    WCHAR text[64] = {};
    SendDlgItemMessage(page_, id, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
    return Narrow(text);
  }
  // Opens a drop-down list by a tap, moves to entry `index` with the keys and closes it.
  void Choose(int id, int index) const {
    Tap(id);
    Key("Home");
    Key("Down", index);
    Key("Return");
  }

  // A control's rectangle in the page's client pixels, and where a template puts it.
  std::string Placed(int id) const {
    RECT r{};
    GetWindowRect(Item(id), &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, page_, corners, 2);
    return Show(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
  }
  std::string FromTemplate(int x, int y, int cx, int cy) const {
    RECT r{x, y, x + cx, y + cy};
    MapDialogRect(page_, &r);
    return Show(r);
  }

  static bool InputPanelUp() {
    SIPINFO info{};
    info.cbSize = sizeof info;
    SipGetInfo(&info);
    return (info.fdwFlags & SIPF_ON) != 0;
  }
  static bool PtInRect(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  }
  static RECT InputPanelRect() {
    SIPINFO info{};
    info.cbSize = sizeof info;
    SipGetInfo(&info);
    return info.rcSipRect;
  }

  void Put(const char* file, const std::string& text) const {
    std::ofstream(programDir_ + file, std::ios::binary) << text;
  }
  std::string Get(const char* file) const {
    std::ifstream in(programDir_ + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const char* file) const { return std::filesystem::exists(programDir_ + file); }

  // Writes the screen to <WENDARO_SHOTS>/<name>.png when WENDARO_SHOTS names a folder.
  static void Shot(const std::string& name) {
    const char* dir = std::getenv("WENDARO_SHOTS");
    if (!dir) return;
    platform::test::Pump();
    platform::gdi::WritePng(platform::win::S().screen, (std::string(dir) + "/" + name + ".png").c_str());
  }

  bool started_ = false;
  HINSTANCE module_ = nullptr;
  std::string programDir_;
  HWND owner_ = nullptr;
  HWND page_ = nullptr;
};

}  // namespace page_test
