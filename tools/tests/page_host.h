// What the reference pages' tests share: the headless platform with the program's module,
// a page created as the shell creates it (owned by a main dialog that a hidden main window
// owns), input by taps and keys, and readers of the page's controls and of its template.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/window/dialog_template.h"
#include "platform/window/internal.h"
#include "platform/window/resources.h"

namespace pagetest {

using platform::headless::KeyStep;
using platform::headless::MakeStep;
using platform::headless::Step;
using platform::headless::TapStep;
using platform::headless::TypeStep;
using platform::headless::WaitStep;

// The program's module, made once per test program with the page's templates in it.
inline HINSTANCE ProgramModule(void (*registerLayouts)(HINSTANCE)) {
  static HINSTANCE module = [registerLayouts] {
    HINSTANCE m = platform::resources::CreateModule("wendaro");
    registerLayouts(m);
    return m;
  }();
  return module;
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

// ---- reading a page ------------------------------------------------------------------

inline std::u16string TextOf(HWND page, int id) {
  WCHAR buffer[128] = {};
  GetDlgItemText(page, id, buffer, 128);
  return buffer;
}
inline std::u16string SelectedOf(HWND page, int comboId) {
  const LRESULT i = SendDlgItemMessage(page, comboId, CB_GETCURSEL, 0, 0);
  if (i < 0) return u"(none)";
  WCHAR buffer[64] = {};
  SendDlgItemMessage(page, comboId, CB_GETLBTEXT, WPARAM(i), LPARAM(buffer));
  return buffer;
}
inline POINT CentreOf(HWND page, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(page, id), &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A control's rectangle in the page's client pixels. Combo boxes are compared by their
// left, top and right: a template's height for them includes the dropped list.
inline std::string PlacedOf(HWND page, int id, bool combo) {
  RECT r{};
  GetWindowRect(GetDlgItem(page, id), &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, combo ? r.top : r.bottom}};
  MapWindowPoints(nullptr, page, corners, 2);
  return Show(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
}

// Checks that every control of the page that template `templateId` of `module` names sits
// where the template puts it (dialog units through the page's own font); returns how many
// were checked.
inline int ExpectAtTemplate(HINSTANCE module, HWND page, int templateId, const std::string& what) {
  HRSRC found = FindResource(module, MAKEINTRESOURCE(templateId), RT_DIALOG);
  const void* data = found ? LockResource(LoadResource(module, found)) : nullptr;
  platform::layout::TemplateHeader header;
  std::vector<platform::layout::TemplateItem> items;
  EXPECT_TRUE(data && platform::layout::ReadTemplate(data, SizeofResource(module, found), &header, &items));
  int checked = 0;
  for (const auto& item : items) {
    if (!GetDlgItem(page, item.fixed.id)) continue;
    const bool combo = item.windowClass.isOrdinal && item.windowClass.ordinal == DIALOG_CLASS_COMBOBOX;
    RECT want{item.fixed.x, item.fixed.y, item.fixed.x + item.fixed.cx, item.fixed.y + item.fixed.cy};
    MapDialogRect(page, &want);
    if (combo) want.bottom = want.top;
    EXPECT_EQ(PlacedOf(page, item.fixed.id, combo), Show(want))
        << what << ": control " << item.fixed.id << " of template " << templateId;
    ++checked;
  }
  return checked;
}

// ---- a page on its own ---------------------------------------------------------------

class PageTest : public ::testing::Test {
 protected:
  void TearDown() override { Stop(); }

  void Start(int width = 240, int height = 320, int dpi = 96) {
    platform::test::StartHeadless(width, height, dpi);
    started = true;
  }
  void Stop() {
    if (!started) return;
    platform::test::StopHeadless();
    started = false;
    page = owner = hidden = nullptr;
  }

  // Creates the page from `templateId` as the shell does: owned by the main dialog, itself
  // owned by the hidden main window; shown, with everything due handled.
  void Open(HINSTANCE module, int templateId, DLGPROC proc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = u"PageTestOwner";
    RegisterClass(&wc);
    hidden = CreateWindowEx(0, u"PageTestOwner", u"hidden", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    owner = CreateWindowEx(0, u"PageTestOwner", u"main", WS_POPUP, 0, 0, 10, 10, hidden, nullptr, nullptr, nullptr);
    OwnerCloses() = 0;
    page = CreateDialogParam(module, MAKEINTRESOURCE(templateId), owner, proc, 0);
    ASSERT_NE(page, nullptr);
    ShowWindow(page, SW_SHOW);
    platform::test::Pump();
  }

  static void Run(std::vector<Step> steps) {
    platform::headless::Push(std::move(steps));
    EXPECT_TRUE(platform::test::RunScript());
  }

  HWND Item(int id) const { return GetDlgItem(page, id); }
  std::u16string Text(int id) const { return TextOf(page, id); }
  std::u16string Selected(int comboId) const { return SelectedOf(page, comboId); }
  std::vector<std::u16string> Entries(int comboId) const {
    std::vector<std::u16string> out;
    const int n = int(SendDlgItemMessage(page, comboId, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR buffer[64] = {};
      SendDlgItemMessage(page, comboId, CB_GETLBTEXT, WPARAM(i), LPARAM(buffer));
      out.push_back(buffer);
    }
    return out;
  }

  Step TapOn(int id) const {
    const POINT c = CentreOf(page, id);
    return TapStep(c.x, c.y);
  }

  // Chooses `entry` in a drop-down list as a person does: a tap opens the list, the arrow
  // keys move to the entry and Return closes the list on it.
  void Choose(int comboId, const std::u16string& entry) const {
    const LRESULT index = SendDlgItemMessage(page, comboId, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(entry.c_str()));
    ASSERT_GE(index, 0) << Narrow(entry) << " is not in list " << comboId;
    std::vector<Step> steps{TapOn(comboId), KeyStep("Home")};
    for (LRESULT i = 0; i < index; ++i) steps.push_back(KeyStep("Down"));
    steps.push_back(KeyStep("Return"));
    Run(steps);
    ASSERT_FALSE(SendDlgItemMessage(page, comboId, CB_GETDROPPEDSTATE, 0, 0));
  }

  std::string Placed(int id, bool combo) const { return PlacedOf(page, id, combo); }
  int ExpectAtTemplate(HINSTANCE module, int templateId, const char* what) const {
    return pagetest::ExpectAtTemplate(module, page, templateId, what);
  }

  // Screen pixels.
  static uint32_t Pixel(int x, int y) { return platform::win::S().screen.At(x, y) & 0xFFFFFF; }
  // The columns of a control, relative to its left edge, that hold ink (not white).
  std::vector<int> InkColumns(int id) const {
    RECT r{};
    GetWindowRect(Item(id), &r);
    std::vector<int> columns;
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y)
        if (Pixel(x, y) != 0xFFFFFF) {
          columns.push_back(x - r.left);
          break;
        }
    return columns;
  }

  // Done on the navigation bar asks the owner to close; a close message to the page ends
  // the program's message loop with exit code 0.
  void ExpectDoneAndClose() {
    Run({TapStep(GetSystemMetrics(SM_CXSCREEN) - 18, 12)});
    EXPECT_EQ(OwnerCloses(), 1);
    PostMessage(page, WM_CLOSE, 0, 0);
    int code = -1;
    EXPECT_FALSE(platform::test::RunScript(&code));
    EXPECT_EQ(code, 0);
  }

  // With WENDARO_SHOTS set to a folder, writes the screen there as NAME.png.
  static void Shot(const std::string& name) {
    const char* dir = std::getenv("WENDARO_SHOTS");
    if (!dir) return;
    platform::test::Pump();
    const std::string path = std::string(dir) + "/" + name + ".png";
    EXPECT_TRUE(platform::gdi::WritePng(platform::win::S().screen, path.c_str())) << path;
  }

  static int& OwnerCloses() {
    static int closes = 0;  // close requests the page passed on to its owner
    return closes;
  }
  static LRESULT OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_CLOSE) {
      ++OwnerCloses();
      return 0;
    }
    return DefWindowProc(w, m, wp, lp);
  }

  bool started = false;
  HWND hidden = nullptr;  // stands for the program's hidden main window
  HWND owner = nullptr;   // stands for the main dialog
  HWND page = nullptr;
};

}  // namespace pagetest
