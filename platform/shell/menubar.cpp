// The menu bar at the bottom of the screen, built from a menu-bar resource: buttons with
// captions from the string table, drop-down buttons that open their popup above the bar,
// the input-panel button at the right, and the empty bar under shell dialogs without one.
#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/internal.h"
#include "platform/window/resources.h"

namespace platform::shell {
namespace {

constexpr const WCHAR* kClass = u"ShellMenuBar";
constexpr int kCaptionRoom = 64;
constexpr UINT kPressButton = WM_APP + 0x51;  // wParam: the button a soft key pressed

struct Button {
  UINT command = 0;
  std::u16string caption;
  bool dropDown = false;
  int popupIndex = 0;
  HMENU replaced = nullptr;  // a popup set with SHCMBM_SETSUBMENU instead of the resource's
  RECT rect{};               // client coordinates, from the last layout
};

struct Bar {
  HWND window = nullptr;
  HWND owner = nullptr;      // where commands go
  HWND ownerTop = nullptr;   // its top-level window, which owns the bar: the bar dies with it
  HMENU menu = nullptr;      // the loaded menu whose popups the buttons open
  DWORD flags = 0;
  std::vector<Button> buttons;
  RECT sipButton{};          // empty with SHCMBF_HIDESIPBUTTON
  int pressed = -1;          // the button held down or open; -2: the input-panel button
};

std::map<HWND, std::unique_ptr<Bar>> bars;  // by bar window, the empty bar included
HWND emptyBar = nullptr;                    // the bar under shell dialogs that have none

Bar* BarOf(HWND window) {
  auto it = bars.find(window);
  return it == bars.end() ? nullptr : it->second.get();
}

Bar* BarOwnedBy(HWND owner) {
  for (auto& [window, b] : bars)
    if (b->ownerTop == owner && window != emptyBar) return b.get();
  return nullptr;
}

HFONT BarFont() { return gdi::CreateDialogFont(u"Tahoma", 9, win::S().dpi); }

// Buttons from the left, each as wide as its caption with room around it.
void Layout(Bar* b) {
  RECT client{};
  GetClientRect(b->window, &client);
  HDC dc = GetDC(b->window);
  HFONT font = BarFont();
  HGDIOBJ old = SelectObject(dc, font);
  int x = 0;
  for (Button& button : b->buttons) {
    SIZE size{};
    GetTextExtentPoint32(dc, button.caption.c_str(), int(button.caption.size()), &size);
    const int width = std::max(int(size.cx) + Scaled(16), Scaled(36));
    button.rect = RECT{x, 0, x + width, client.bottom};
    x += width;
  }
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(b->window, dc);
  b->sipButton = (b->flags & SHCMBF_HIDESIPBUTTON)
                     ? RECT{0, 0, 0, 0}
                     : RECT{client.right - Scaled(30), 0, client.right, client.bottom};
}

void DrawKeyboardGlyph(HDC dc, const RECT& r, COLORREF color) {
  const int w = Scaled(16), h = Scaled(10);
  const int left = (r.left + r.right - w) / 2, top = (r.top + r.bottom - h) / 2;
  HBRUSH ink = CreateSolidBrush(color);
  RECT frame{left, top, left + w, top + h};
  FrameRect(dc, &frame, ink);
  const int key = std::max(1, Scaled(2));
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 5; ++col) {
      RECT k{left + Scaled(2) + col * Scaled(3), top + Scaled(2) + row * Scaled(3), 0, 0};
      k.right = k.left + key;
      k.bottom = k.top + key;
      FillRect(dc, &k, ink);
    }
  RECT space{left + Scaled(4), top + Scaled(7), left + w - Scaled(4), top + Scaled(7) + key / 2 + 1};
  FillRect(dc, &space, ink);
  DeleteObject(ink);
}

void Paint(Bar* b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(b->window, &ps);
  RECT client{};
  GetClientRect(b->window, &client);
  HBRUSH face = CreateSolidBrush(RGB(0xE8, 0xEC, 0xF6));
  FillRect(dc, &client, face);
  DeleteObject(face);
  HBRUSH edge = CreateSolidBrush(RGB(0x84, 0x8C, 0xA4));
  RECT top{0, 0, client.right, 1};
  FillRect(dc, &top, edge);
  HBRUSH highlight = CreateSolidBrush(RGB(0x31, 0x6A, 0xC5));
  HFONT font = BarFont();
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < b->buttons.size(); ++i) {
    const Button& button = b->buttons[i];
    const bool down = b->pressed == int(i);
    RECT r = button.rect;
    if (down) {
      RECT inner{r.left, 1, r.right, r.bottom};
      FillRect(dc, &inner, highlight);
    }
    SetTextColor(dc, down ? RGB(0xFF, 0xFF, 0xFF) : RGB(0, 0, 0));
    DrawText(dc, button.caption.c_str(), int(button.caption.size()), &r,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RECT divider{r.right - 1, Scaled(5), r.right, client.bottom - Scaled(4)};
    FillRect(dc, &divider, edge);
  }
  if (b->sipButton.right > b->sipButton.left) {
    const bool down = b->pressed == -2 || InputPanelUp();
    RECT r{b->sipButton.left, 1, b->sipButton.right, b->sipButton.bottom};
    if (down) FillRect(dc, &r, highlight);
    RECT divider{r.left, Scaled(5), r.left + 1, client.bottom - Scaled(4)};
    FillRect(dc, &divider, edge);
    DrawKeyboardGlyph(dc, r, down ? RGB(0xFF, 0xFF, 0xFF) : RGB(0, 0, 0));
  }
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteObject(highlight);
  DeleteObject(edge);
  EndPaint(b->window, &ps);
}

HMENU PopupOf(Bar* b, const Button& button) {
  if (button.replaced) return button.replaced;
  return b->menu ? GetSubMenu(b->menu, button.popupIndex) : nullptr;
}

int ButtonAt(Bar* b, int x, int y) {
  POINT p{x, y};
  for (size_t i = 0; i < b->buttons.size(); ++i)
    if (RectContains(b->buttons[i].rect, p.x, p.y)) return int(i);
  if (RectContains(b->sipButton, p.x, p.y)) return -2;
  return -1;
}

void Redraw(Bar* b) {
  InvalidateRect(b->window, nullptr, FALSE);
  UpdateWindow(b->window);
}

// A menu that a tap beside it closed: when that tap is held on another drop-down button of
// the bar, the button is pressed as if the tap had begun there, so that its menu opens
// when the tap ends.
void TakeOverHeldTap(HWND window, Bar* b, int closed) {
  if (!win::S().pointerDown) return;
  const DWORD at = GetMessagePos();
  POINT p{short(LOWORD(at)), short(HIWORD(at))};
  ScreenToClient(window, &p);
  const int index = ButtonAt(b, p.x, p.y);
  if (index < 0 || index == closed || !b->buttons[size_t(index)].dropDown) return;
  b->pressed = index;
  SetCapture(window);
  Redraw(b);
}

// A tap ended on button `index`: a drop-down opens its popup above the bar and the
// chosen command goes to the owner; a plain button sends its own command.
void Activate(HWND window, int index) {
  Bar* b = BarOf(window);
  if (!b) return;
  if (index == -2) {
    SipShowIM(InputPanelUp() ? SIPF_OFF : SIPF_ON);
    return;
  }
  if (index < 0 || size_t(index) >= b->buttons.size()) return;
  const Button button = b->buttons[size_t(index)];
  const HWND owner = b->owner;
  if (!button.dropDown) {
    SendMessage(owner, WM_COMMAND, MAKEWPARAM(button.command, 0), 0);
    return;
  }
  HMENU popup = PopupOf(b, button);
  if (!popup) return;
  b->pressed = index;
  Redraw(b);
  RECT screen{};
  GetWindowRect(window, &screen);
  TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN, screen.left + button.rect.left, screen.top,
                   owner, nullptr);
  if ((b = BarOf(window)) != nullptr) {
    b->pressed = -1;
    InvalidateRect(window, nullptr, FALSE);
    TakeOverHeldTap(window, b, index);
  }
}

LRESULT MenuBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Bar* b = BarOf(window);
  switch (message) {
    case WM_PAINT:
      if (b) Paint(b); else DefWindowProc(window, message, wParam, lParam);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      if (b) Layout(b);
      return 0;
    case WM_LBUTTONDOWN:
      if (b) {
        b->pressed = ButtonAt(b, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (b->pressed != -1) {
          SetCapture(window);
          Redraw(b);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (b && b->pressed != -1) {
        const int held = b->pressed;
        const bool here = ButtonAt(b, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) == held;
        b->pressed = -1;
        ReleaseCapture();
        InvalidateRect(window, nullptr, FALSE);
        if (here) Activate(window, held);
      }
      return 0;
    case SHCMBM_GETSUBMENU:
      if (b)
        for (const Button& button : b->buttons)
          if (button.command == UINT(lParam) && button.dropDown) return LRESULT(PopupOf(b, button));
      return 0;
    case SHCMBM_SETSUBMENU:
      if (b)
        for (Button& button : b->buttons)
          if (button.command == UINT(wParam)) {
            HMENU old = PopupOf(b, button);
            button.replaced = HMENU(lParam);
            button.dropDown = true;
            return LRESULT(old);
          }
      return 0;
    case SHCMBM_GETMENU:
      return b ? LRESULT(b->menu) : 0;
    case kPressButton:
      if (b && b->pressed == -1) Activate(window, int(wParam));
      return 0;
    case WM_NCDESTROY: {
      auto it = bars.find(window);
      if (it != bars.end()) {
        if (it->second->menu) DestroyMenu(it->second->menu);
        bars.erase(it);
      }
      if (window == emptyBar) emptyBar = nullptr;
      return 0;
    }
  }
  return DefWindowProc(window, message, wParam, lParam);
}

HWND CreateBarWindow(HWND owner, HINSTANCE module, std::unique_ptr<Bar> b) {
  const win::State& s = win::S();
  const int height = Scaled(kBarHeight);
  HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClass, u"", WS_POPUP, 0,
                               s.screen.height - height, s.screen.width, height, owner, nullptr,
                               module, nullptr);
  if (!window) return nullptr;
  b->window = window;
  Bar* raw = b.get();
  bars[window] = std::move(b);
  Layout(raw);
  return window;
}

void EnsureEmptyBar() {
  if (emptyBar) return;
  auto b = std::make_unique<Bar>();
  b->flags = SHCMBF_EMPTYBAR;
  emptyBar = CreateBarWindow(nullptr, nullptr, std::move(b));
}

}  // namespace

void RegisterMenuBarClasses() {
  if (GetClassInfo(nullptr, kClass, nullptr)) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = MenuBarProc;
  wc.lpszClassName = kClass;
  RegisterClass(&wc);
}

// The bar in front is the one of the foreground window or of the nearest of its owners
// that has one; none while a window on the way is disabled (a modal dialog runs over it).
void UpdateMenuBars() {
  if (!BarsInUse()) return;
  Bar* chosen = nullptr;
  win::Window* front = win::S().active;
  for (win::Window* w = front; w; w = w->owner) {
    if (w->style & WS_DISABLED) break;
    if ((chosen = BarOwnedBy(w->handle)) != nullptr) break;
  }
  DWORD flags = 0;
  const bool noBar = front && IsShellDialog(front->handle, &flags) && (flags & SHIDIF_FULLSCREENNOMENUBAR);
  if (!chosen && !noBar) EnsureEmptyBar();
  std::vector<HWND> windows;
  for (auto& [window, b] : bars) windows.push_back(window);
  for (HWND window : windows) {
    Bar* b = BarOf(window);
    if (!b) continue;
    bool show = window == emptyBar ? (!chosen && !noBar) : b == chosen;
    if (b->flags & SHCMBF_HIDDEN) show = false;
    if (show && !IsWindowVisible(window)) ShowWindow(window, SW_SHOWNA);
    if (!show && IsWindowVisible(window)) ShowWindow(window, SW_HIDE);
    if (show) InvalidateRect(window, nullptr, FALSE);
  }
}

// The soft keys under the screen: F1 presses the shown bar's first button, F2 its second,
// as a tap there does. The press waits in the bar's queue, so that its menu runs in the
// ordinary flow of messages.
bool PressSoftKey(UINT key) {
  const int index = key == VK_F1 ? 0 : 1;
  for (auto& [window, b] : bars)
    if (window != emptyBar && IsWindowVisible(window) && size_t(index) < b->buttons.size()) {
      PostMessage(window, kPressButton, WPARAM(index), 0);
      return true;
    }
  return false;
}

void PlaceMenuBars() {
  const win::State& s = win::S();
  const int height = Scaled(kBarHeight);
  std::vector<HWND> windows;
  for (auto& [window, b] : bars) windows.push_back(window);
  for (HWND window : windows)
    MoveWindow(window, 0, s.screen.height - height, s.screen.width, height, TRUE);
}

void ForgetMenuBars() {
  std::vector<HWND> windows;
  for (auto& [window, b] : bars) windows.push_back(window);
  for (HWND window : windows)
    if (win::FromHandle(window)) DestroyWindow(window);
  bars.clear();
  emptyBar = nullptr;
}

// Repaints the input-panel buttons after the panel went up or down.
void RefreshSipButtons() {
  for (auto& [window, b] : bars)
    if (IsWindowVisible(window)) InvalidateRect(window, &b->sipButton, FALSE);
}

}  // namespace platform::shell

#define ERROR_RESOURCE_NAME_NOT_FOUND 1814

using namespace platform::shell;
namespace resources = platform::resources;

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
  if (!info || info->cbSize < offsetof(SHMENUBARINFO, hwndMB) + sizeof(HWND) ||
      !IsWindow(info->hwndParent) || !platform::win::FromHandle(info->hwndParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->hwndMB = nullptr;
  auto b = std::make_unique<Bar>();
  b->owner = info->hwndParent;
  b->ownerTop = platform::win::TopLevelOf(platform::win::FromHandle(info->hwndParent))->handle;
  b->flags = info->dwFlags;
  if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
    const resources::MenuBar* resource = resources::FindMenuBar(info->hInstRes, info->nToolBarId);
    if (!resource) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return FALSE;
    }
    bool anyDropDown = false;
    for (const resources::MenuBarButton& r : resource->buttons) anyDropDown |= r.dropDown;
    if (anyDropDown) {
      b->menu = LoadMenu(info->hInstRes, MAKEINTRESOURCE(resource->menuId));
      if (!b->menu) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return FALSE;
      }
    }
    for (const resources::MenuBarButton& r : resource->buttons) {
      WCHAR caption[kCaptionRoom] = {};
      // A button whose caption is not in the string table is not shown.
      if (LoadString(info->hInstRes, r.captionString, caption, kCaptionRoom) <= 0) continue;
      Button button;
      button.command = r.command;
      button.caption = caption;
      button.dropDown = r.dropDown;
      button.popupIndex = r.popupIndex;
      b->buttons.push_back(std::move(button));
    }
  }
  // One bar per owner: a new one replaces the old.
  if (Bar* old = BarOwnedBy(b->ownerTop)) DestroyWindow(old->window);
  HMENU menu = b->menu;
  HWND window = CreateBarWindow(info->hwndParent, info->hInstRes, std::move(b));
  if (!window) {
    if (menu) DestroyMenu(menu);
    return FALSE;
  }
  info->hwndMB = window;
  UseBars();
  UpdateMenuBars();
  return TRUE;
}
