// Every dialog template the program registers, created in the three screen shapes at both
// resolutions: each static text and button caption fits its control in one line, unless
// the control is tall enough to be meant to wrap, and then its lines fit its height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/internal.h"
#include "platform/window/resources.h"
#include "shell/main_window.h"

namespace {

struct Screen {
  int width, height, dpi;
};
const Screen kScreens[] = {{240, 320, 96}, {320, 240, 96}, {240, 240, 96},
                           {480, 640, 192}, {640, 480, 192}, {480, 480, 192}};

INT_PTR NoInitProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 128 ? char(c) : '?');
  return out;
}

std::u16string TextOf(HWND window) {
  WCHAR text[256] = {};
  GetWindowText(window, text, 256);
  return text;
}

// The room a control gives its text, in its client coordinates; empty for controls that
// show no text of their own.
RECT TextRoom(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  const DWORD style = DWORD(GetWindowLong(control, GWL_STYLE));
  const std::u16string cls = platform::win::FromHandle(control)->className;
  if (cls == WC_STATIC) {
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP) return client;
    return RECT{};
  }
  if (cls == WC_BUTTON) {
    const int scale = GetDeviceCaps(nullptr, LOGPIXELSX) / 96;
    switch (style & BS_TYPEMASK) {
      case BS_PUSHBUTTON: case BS_DEFPUSHBUTTON:
        return RECT{2 * scale, 1 * scale, client.right - 2 * scale, client.bottom - 1 * scale};
      case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
        return RECT{17 * scale, 0, client.right, client.bottom};
      case BS_GROUPBOX:
        return RECT{8 * scale, 0, client.right - 3 * scale, client.bottom};
    }
  }
  return RECT{};
}

// What is wrong with one control's text in its room, or "" when it fits.
std::string Misfit(HWND control) {
  const RECT room = TextRoom(control);
  const std::u16string text = TextOf(control);
  if (platform::RectEmpty(room) || text.empty()) return "";
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, HFONT(SendMessage(control, WM_GETFONT, 0, 0)));
  RECT line{0, 0, 0, 0};
  DrawText(dc, text.c_str(), int(text.size()), &line, DT_CALCRECT | DT_SINGLELINE);
  const int width = room.right - room.left, height = room.bottom - room.top;
  std::string why;
  if (height >= 2 * line.bottom) {  // room for two lines: meant to wrap
    RECT wrapped{0, 0, width, 0};
    DrawText(dc, text.c_str(), int(text.size()), &wrapped, DT_CALCRECT | DT_WORDBREAK);
    if (wrapped.bottom > height || wrapped.right > width)
      why = "wrapped text " + std::to_string(wrapped.right) + "x" + std::to_string(wrapped.bottom);
  } else if (line.right > width || line.bottom > height) {
    why = "text " + std::to_string(line.right) + "x" + std::to_string(line.bottom);
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  if (why.empty()) return "";
  return why + " in " + std::to_string(width) + "x" + std::to_string(height);
}

TEST(TextFit, EveryTemplateTextFitsItsControl) {
  for (const Screen& screen : kScreens) {
    platform::test::StartHeadless(screen.width, screen.height, screen.dpi);
    HINSTANCE module = platform::resources::CreateModule("wendaro");
    RegisterShellResources(module);
    const std::vector<UINT> ids = platform::resources::DialogIds(module);
    EXPECT_GE(ids.size(), 12u) << "the main dialog, the About box and the pages' templates";
    for (UINT id : ids) {
      HWND dialog = CreateDialogParam(module, MAKEINTRESOURCE(id), nullptr, NoInitProc, 0);
      ASSERT_TRUE(dialog) << "template " << id;
      for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const std::string why = Misfit(c);
        EXPECT_EQ(why, "") << "template " << id << ", control " << GetDlgCtrlID(c) << " \"" << Narrow(TextOf(c))
                           << "\" at " << screen.width << "x" << screen.height << ", " << screen.dpi << " dpi";
      }
      DestroyWindow(dialog);
    }
    platform::resources::DestroyModule(module);
    platform::test::StopHeadless();
  }
}

}  // namespace
